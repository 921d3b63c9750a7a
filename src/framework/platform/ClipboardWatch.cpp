#include "framework/platform/ClipboardWatch.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <poll.h>
#include <xcb/xcb.h>

namespace {

// The name of the display Qt is connected to (it may have been given with
// -display rather than in $DISPLAY).
QByteArray qtDisplayName();

QNativeInterface::QX11Application* qtX11()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
}

xcb_atom_t selectionAtomFor(QClipboard::Mode mode, xcb_atom_t clipboard)
{
    return mode == QClipboard::Selection ? xcb_atom_t(XCB_ATOM_PRIMARY) : clipboard;
}

} // namespace

// A connection of our own to Qt's display: its questions and answers never
// mix with Qt's, and waiting on it runs nothing of the program.
struct ClipboardWatch::XConnection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_atom_t clipboard = XCB_NONE;
    xcb_atom_t targets = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    // The targets Qt reads as text: QMimeData::hasText is true for them.
    QList<xcb_atom_t> textTargets;
    // The windows of Qt's own connection carry these bits.
    uint32_t qtIdBase = 0;
    uint32_t qtIdMask = 0;
    std::unique_ptr<QSocketNotifier> notifier;

    static std::unique_ptr<XConnection> open()
    {
        QNativeInterface::QX11Application* qt = qtX11();
        if (!qt || !qt->connection())
            return nullptr;
        auto x = std::make_unique<XConnection>();
        const xcb_setup_t* qtSetup = xcb_get_setup(qt->connection());
        x->qtIdBase = qtSetup->resource_id_base;
        x->qtIdMask = qtSetup->resource_id_mask;
        const QByteArray display = qtDisplayName();
        int screenNumber = 0;
        x->connection =
            xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
        if (xcb_connection_has_error(x->connection))
            return nullptr;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x->connection));
        for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
            xcb_screen_next(&screens);
        x->root = screens.data->root;

        const char* const names[] = {"CLIPBOARD",     "TARGETS",       "_CLIPBOARD_WATCH_TARGETS",
                                     "UTF8_STRING",   "TEXT",          "text/plain",
                                     "text/uri-list", "text/x-moz-url"};
        xcb_intern_atom_cookie_t cookies[std::size(names)];
        for (size_t i = 0; i < std::size(names); ++i)
            cookies[i] =
                xcb_intern_atom(x->connection, 0, uint16_t(std::strlen(names[i])), names[i]);
        xcb_atom_t atoms[std::size(names)] = {};
        for (size_t i = 0; i < std::size(names); ++i) {
            xcb_intern_atom_reply_t* reply =
                xcb_intern_atom_reply(x->connection, cookies[i], nullptr);
            if (!reply)
                return nullptr;
            atoms[i] = reply->atom;
            std::free(reply);
        }
        x->clipboard = atoms[0];
        x->targets = atoms[1];
        x->property = atoms[2];
        x->textTargets = {XCB_ATOM_STRING, atoms[3], atoms[4], atoms[5], atoms[6], atoms[7]};
        return x;
    }

    ~XConnection()
    {
        notifier.reset();
        if (connection)
            xcb_disconnect(connection);
    }

    bool broken() const { return xcb_connection_has_error(connection) != 0; }

    // The window that owns the selection now, as the server says; a round
    // trip to the server only.
    xcb_window_t owner(QClipboard::Mode mode) const
    {
        xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, selectionAtomFor(mode, clipboard)),
            nullptr);
        const xcb_window_t window = reply ? reply->owner : xcb_window_t(XCB_NONE);
        std::free(reply);
        return window;
    }

    bool ownedByQt(xcb_window_t window) const { return (window & ~qtIdMask) == qtIdBase; }
};

ClipboardWatch* ClipboardWatch::instance()
{
    static QPointer<ClipboardWatch> watch;
    if (!watch)
        watch = new ClipboardWatch(QCoreApplication::instance());
    return watch;
}

ClipboardWatch::ClipboardWatch(QObject* parent) : QObject(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
            &ClipboardWatch::clipboardChanged);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_x = XConnection::open();
    if (!m_x)
        return;
    m_x->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_x->connection),
                                                      QSocketNotifier::Read);
    connect(m_x->notifier.get(), &QSocketNotifier::activated, this, &ClipboardWatch::readAnswers);
}

ClipboardWatch::~ClipboardWatch() = default;

bool ClipboardWatch::watched(QClipboard::Mode mode) const
{
    return m_x && !m_x->broken() &&
           (mode == QClipboard::Clipboard || mode == QClipboard::Selection);
}

bool ClipboardWatch::answeredByQt(QClipboard::Mode mode)
{
    // The server is asked, not Qt: Qt hears of a new owner only when its
    // event loop comes round, and would meanwhile ask that owner itself.
    const xcb_window_t owner = m_x->owner(mode);
    // Answers that came in with the server's reply wait in xcb's queue,
    // where the socket notifier no longer sees them.
    readAnswers();
    return owner == XCB_NONE || m_x->ownedByQt(owner);
}

bool ClipboardWatch::holdsText(QClipboard::Mode mode)
{
    if (!watched(mode) || answeredByQt(mode)) {
        // An empty clipboard answers no mime data at all on some platforms
        // (offscreen) and mime data without any format on others (X11).
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
        return data && data->hasText();
    }
    ModeState& state = m_modes[mode];
    if (state.holdsText)
        return *state.holdsText;
    if (state.overdue)
        return false;
    if (!state.asking)
        ask(mode);
    waitForAnswer(mode, kTextBoundMs);
    state.overdue = !state.holdsText;
    return state.holdsText.value_or(false);
}

bool ClipboardWatch::readable(QClipboard::Mode mode)
{
    if (!watched(mode) || answeredByQt(mode))
        return true;
    ModeState& state = m_modes[mode];
    // An answer kept from before says nothing of now: the owner may have
    // stopped since.
    if (!state.asking)
        ask(mode);
    waitForAnswer(mode, kPasteBoundMs);
    if (!state.asking)
        return true;
    state.overdue = true;
    state.holdsText.reset();
    announce(mode);
    return false;
}

void ClipboardWatch::clipboardChanged(QClipboard::Mode mode)
{
    if (mode != QClipboard::Clipboard && mode != QClipboard::Selection)
        return;
    ModeState& state = m_modes[mode];
    // A question still out is about the owner before: its answer, if it
    // ever comes, is dropped.
    const quint64 generation = state.generation + 1;
    state = ModeState();
    state.generation = generation;
    // A Paste button shows the clipboard's text: ask the new owner at once,
    // so that the answer is usually in before anything needs it.
    if (mode == QClipboard::Clipboard && watched(mode) && !answeredByQt(mode))
        ask(mode);
    else
        announce(mode);
}

void ClipboardWatch::ask(QClipboard::Mode mode)
{
    xcb_connection_t* c = m_x->connection;
    // A window per question tells the answers apart, also those of owners
    // that answer long after they were asked.
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, m_x->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_convert_selection(c, window, selectionAtomFor(mode, m_x->clipboard), m_x->targets,
                          m_x->property, XCB_CURRENT_TIME);
    xcb_flush(c);
    ModeState& state = m_modes[mode];
    m_questions.insert(window, {mode, state.generation});
    state.asking = window;
}

void ClipboardWatch::waitForAnswer(QClipboard::Mode mode, int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    const ModeState& state = m_modes[mode];
    for (;;) {
        readAnswers();
        const qint64 left = deadline.remainingTime();
        if (!state.asking || left <= 0 || m_x->broken())
            return;
        pollfd fd{xcb_get_file_descriptor(m_x->connection), POLLIN, 0};
        ::poll(&fd, 1, int(left));
    }
}

void ClipboardWatch::readAnswers()
{
    if (!m_x || m_x->broken())
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_x->connection)) {
        if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            takeAnswer(notify->requestor, notify->property);
        }
        std::free(event);
    }
}

void ClipboardWatch::takeAnswer(quint32 window, quint32 property)
{
    const auto question = m_questions.constFind(window);
    if (question == m_questions.constEnd())
        return;
    const Question asked = *question;
    m_questions.erase(question);

    xcb_connection_t* c = m_x->connection;
    // No property: the owner refused, or there was none.
    bool text = false;
    if (property != XCB_NONE) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
            nullptr);
        if (reply && reply->format == 32) {
            const auto* targets = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / 4;
            for (int i = 0; i < count && !text; ++i)
                text = m_x->textTargets.contains(targets[i]);
        }
        std::free(reply);
    }
    xcb_destroy_window(c, window);
    xcb_flush(c);

    ModeState& state = m_modes[asked.mode];
    if (asked.generation != state.generation)
        return;
    state.holdsText = text;
    state.asking = 0;
    state.overdue = false;
    announce(asked.mode);
}

void ClipboardWatch::announce(QClipboard::Mode mode)
{
    // Announced from the event loop, never from inside a question someone
    // is waiting on.
    if (m_announcing[mode])
        return;
    m_announcing[mode] = true;
    QTimer::singleShot(0, this, [this, mode] {
        m_announcing[mode] = false;
        emit textAvailabilityChanged(mode);
    });
}

// Xlib's names (None, Bool, Status) would clash with the code above.
#include <X11/Xlib.h>

namespace {

QByteArray qtDisplayName()
{
    if (Display* display = qtX11()->display())
        return QByteArray(DisplayString(display));
    return qgetenv("DISPLAY");
}

} // namespace
