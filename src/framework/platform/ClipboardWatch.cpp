#include "framework/platform/ClipboardWatch.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QtGui/qguiapplication_platform.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <poll.h>
#include <utility>
#include <xcb/xcb.h>

namespace {

// The name of the display Qt is connected to (it may have been given with
// -display rather than in $DISPLAY).
QByteArray qtDisplayName();
// COMPOUND_TEXT as Xlib reads it; nothing when Xlib cannot.
std::optional<QString> fromCompoundText(const QByteArray& data);

// The charset a MIME type of text names ("text/plain;charset=UTF-8",
// "text/plain; charset=\"utf-16\""), in lower case; empty when the type is
// not plain text or names none.
QByteArray plainTextCharset(const QByteArray& mime)
{
    const QList<QByteArray> parts = mime.split(';');
    if (parts.first().trimmed().toLower() != "text/plain")
        return QByteArray();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        const qsizetype equals = part.indexOf('=');
        if (equals < 0 || part.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray name = part.mid(equals + 1).trimmed();
        if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"'))
            name = name.mid(1, name.size() - 2);
        return name.toLower();
    }
    return QByteArray();
}

bool knownCharset(const QByteArray& name)
{
    return !name.isEmpty() && QStringDecoder(name.constData()).isValid();
}

// Bytes in a charset QStringDecoder knows. A UTF-16 or UTF-32 text says its
// byte order by its first character; without one it is the sender's own,
// which on X is all but always this machine's.
QString decodeCharset(const QByteArray& name, const QByteArray& data)
{
    QStringDecoder decoder(name.constData());
    QString text = decoder.decode(data);
    // A terminating NUL, as C programs send, is no part of the text.
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

QNativeInterface::QX11Application* qtX11()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
}

xcb_atom_t selectionAtomFor(QClipboard::Mode mode, xcb_atom_t clipboard)
{
    return mode == QClipboard::Selection ? xcb_atom_t(XCB_ATOM_PRIMARY) : clipboard;
}

// A list of links as Qt's text of it: one per line, the last line without
// its line end when there is only one.
QString linksAsText(const QList<QUrl>& urls)
{
    QString text;
    for (const QUrl& url : urls)
        text += url.toDisplayString() + QLatin1Char('\n');
    if (urls.size() == 1)
        text.chop(1);
    return text;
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
    xcb_atom_t incr = XCB_NONE;
    xcb_atom_t utf8 = XCB_NONE;
    xcb_atom_t text = XCB_NONE;
    xcb_atom_t plain = XCB_NONE;
    xcb_atom_t plainUtf8 = XCB_NONE;
    xcb_atom_t uriList = XCB_NONE;
    xcb_atom_t mozUrl = XCB_NONE;
    xcb_atom_t compoundText = XCB_NONE;
    // The targets read as text, in the order Qt prefers them (QClipboard::
    // text, or QMimeData::hasText for the links). A text/plain that names
    // another charset QStringDecoder knows, however spelt, comes after
    // UTF8_STRING, and COMPOUND_TEXT, which Qt does not read, last of all:
    // programs of other toolkits may offer nothing else.
    QList<xcb_atom_t> textTargets;
    // The names of the targets owners offered, asked of the server once.
    QHash<xcb_atom_t, QByteArray> names;
    // The windows of Qt's own connection carry these bits.
    uint32_t qtIdBase = 0;
    uint32_t qtIdMask = 0;
    QPointer<QSocketNotifier> notifier;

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

        const char* const names[] = {
            "CLIPBOARD",   "TARGETS", "_CLIPBOARD_WATCH_TARGETS", "INCR",
            "UTF8_STRING", "TEXT",    "text/plain",               "text/plain;charset=utf-8",
            "text/uri-list", "text/x-moz-url", "COMPOUND_TEXT"};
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
        x->incr = atoms[3];
        x->utf8 = atoms[4];
        x->text = atoms[5];
        x->plain = atoms[6];
        x->plainUtf8 = atoms[7];
        x->uriList = atoms[8];
        x->mozUrl = atoms[9];
        x->compoundText = atoms[10];
        x->textTargets = {x->plainUtf8, x->utf8,    XCB_ATOM_STRING, x->text,
                          x->plain,     x->uriList, x->mozUrl};
        for (size_t i = 0; i < std::size(names); ++i)
            x->names.insert(atoms[i], names[i]);
        return x;
    }

    ~XConnection()
    {
        // A descriptor closed under a notifier would wake the event loop
        // for ever.
        if (notifier) {
            notifier->setEnabled(false);
            notifier->deleteLater();
        }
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

    // Learns the names of the atoms offered that it does not know yet: a
    // round trip to the server, not to the owner.
    void learnNames(const QList<quint32>& atoms)
    {
        QList<xcb_atom_t> unknown;
        QList<xcb_get_atom_name_cookie_t> cookies;
        for (xcb_atom_t atom : atoms) {
            if (atom == XCB_NONE || names.contains(atom) || unknown.contains(atom))
                continue;
            unknown.append(atom);
            cookies.append(xcb_get_atom_name(connection, atom));
        }
        for (qsizetype i = 0; i < unknown.size(); ++i) {
            xcb_get_atom_name_reply_t* reply =
                xcb_get_atom_name_reply(connection, cookies[i], nullptr);
            names.insert(unknown[i], reply ? QByteArray(xcb_get_atom_name_name(reply),
                                                        xcb_get_atom_name_name_length(reply))
                                           : QByteArray());
            std::free(reply);
        }
    }

    // The charset a text/plain target names, when QStringDecoder knows it.
    QByteArray charsetOf(xcb_atom_t target) const
    {
        const QByteArray charset = plainTextCharset(names.value(target));
        return knownCharset(charset) ? charset : QByteArray();
    }

    // The format a paste asks for among those the owner offers; none when
    // it offers no text.
    xcb_atom_t textTarget(const QList<quint32>& offered) const
    {
        for (xcb_atom_t target : textTargets) {
            if (offered.contains(target))
                return target;
            // UTF-8 under another spelling goes first of the others.
            if (target == utf8) {
                for (xcb_atom_t other : offered)
                    if (charsetOf(other) == "utf-8")
                        return other;
                for (xcb_atom_t other : offered)
                    if (!charsetOf(other).isEmpty())
                        return other;
            }
        }
        if (offered.contains(compoundText))
            return compoundText;
        return XCB_NONE;
    }

    // The owner's bytes in format target, answered as type, as text: by
    // the type the owner answered with where that says how the bytes are
    // encoded (a TEXT may come as any of them), else by the charset the
    // target names.
    QString decode(xcb_atom_t target, xcb_atom_t type, QByteArray data) const
    {
        if (target == uriList) {
            QList<QUrl> urls;
            for (const QByteArray& line : data.split('\n')) {
                const QByteArray link = line.trimmed();
                if (!link.isEmpty() && !link.startsWith('#'))
                    urls.append(QUrl::fromEncoded(link));
            }
            return linksAsText(urls);
        }
        if (target == mozUrl) {
            // Lines of UTF-16, each link followed by its title.
            const QStringList lines =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()),
                                   data.size() / 2)
                    .split(QLatin1Char('\n'));
            QList<QUrl> urls;
            for (qsizetype i = 0; i < lines.size(); i += 2)
                if (!lines[i].trimmed().isEmpty())
                    urls.append(QUrl(lines[i].trimmed()));
            return linksAsText(urls);
        }
        if (type == utf8)
            return decodeCharset("utf-8", data);
        if (type == XCB_ATOM_STRING)
            return decodeCharset("iso-8859-1", data);
        if (type == compoundText) {
            if (const std::optional<QString> text = fromCompoundText(data))
                return *text;
            // Without Xlib's help its ASCII and Latin-1 still read right.
            return decodeCharset("iso-8859-1", data);
        }
        // By the charset each names: STRING and TEXT are Latin-1 (ICCCM),
        // UTF8_STRING UTF-8, and a text/plain what it names.
        if (target == XCB_ATOM_STRING || target == text)
            return decodeCharset("iso-8859-1", data);
        const QByteArray charset = charsetOf(target);
        // Qt reads a text/plain that names none as UTF-8.
        return decodeCharset(charset.isEmpty() ? QByteArrayLiteral("utf-8") : charset, data);
    }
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
    connectToDisplay();
}

ClipboardWatch::~ClipboardWatch() = default;

void ClipboardWatch::connectToDisplay()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_x = XConnection::open();
    if (!m_x)
        return;
    m_x->notifier = new QSocketNotifier(xcb_get_file_descriptor(m_x->connection),
                                        QSocketNotifier::Read, this);
    connect(m_x->notifier, &QSocketNotifier::activated, this, &ClipboardWatch::readAnswers);
}

void ClipboardWatch::connectionBroke()
{
    // The server closed our connection (a window of ours was killed, say).
    // Until the clipboard next changes, when a new connection is made, the
    // questions go to Qt; what was asked on this one is lost.
    m_x.reset();
    m_questions.clear();
    m_pastes.clear();
    for (QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        const quint64 generation = m_modes[mode].generation;
        m_modes[mode] = ModeState();
        m_modes[mode].generation = generation;
        announce(mode);
    }
}

bool ClipboardWatch::watched(QClipboard::Mode mode) const
{
    return m_x && (mode == QClipboard::Clipboard || mode == QClipboard::Selection);
}

bool ClipboardWatch::asksOwner(QClipboard::Mode mode)
{
    if (!watched(mode))
        return false;
    // The server is asked, not Qt: Qt hears of a new owner only when its
    // event loop comes round, and would meanwhile ask that owner itself.
    // Nobody or this program holding it, Qt answers without asking anyone.
    const xcb_window_t owner = m_x->owner(mode);
    const bool answeredByQt = owner == XCB_NONE || m_x->ownedByQt(owner);
    // Answers that came in with the server's reply wait in xcb's queue,
    // where the socket notifier no longer sees them.
    readAnswers();
    return !answeredByQt && m_x;
}

bool ClipboardWatch::holdsText(QClipboard::Mode mode)
{
    if (!asksOwner(mode)) {
        // An empty clipboard answers no mime data at all on some platforms
        // (offscreen) and mime data without any format on others (X11).
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
        return data && data->hasText();
    }
    ModeState& state = m_modes[mode];
    if (state.overdue)
        return false;
    if (!state.targets) {
        if (!state.asking)
            state.asking = ask(mode, XCB_NONE);
        waitForAnswer(mode, kTextBoundMs);
        state.overdue = m_x && !state.targets;
    }
    return m_x && state.targets && m_x->textTarget(*state.targets) != XCB_NONE;
}

bool ClipboardWatch::paste(QClipboard::Mode mode, PasteTarget target)
{
    if (!asksOwner(mode))
        return false;
    ModeState& state = m_modes[mode];
    const PasteSpot spot = target.spot();
    const quint64 id = ++m_lastPaste;
    m_pastes.push_back(
        {id, mode, state.generation, QDeadlineTimer(kPasteKeptMs), std::move(target), spot});
    fetchText(mode);
    const QDeadlineTimer deadline(kPasteBoundMs);
    for (;;) {
        // Text that is in goes in now, before the next key.
        handOver(mode);
        if (!m_x || !waiting(id))
            return true;
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            break;
        pollfd fd{xcb_get_file_descriptor(m_x->connection), POLLIN, 0};
        ::poll(&fd, 1, int(left));
        readAnswers();
    }
    state.overdue = true;
    announce(mode);
    return true;
}

bool ClipboardWatch::waiting(quint64 paste) const
{
    return std::any_of(m_pastes.begin(), m_pastes.end(),
                       [paste](const Paste& waiting) { return waiting.id == paste; });
}

void ClipboardWatch::fetchText(QClipboard::Mode mode)
{
    ModeState& state = m_modes[mode];
    if (state.handover)
        return;
    if (!state.targets) {
        // The text is asked for once the owner has said what it offers.
        if (!state.asking)
            state.asking = ask(mode, XCB_NONE);
        return;
    }
    const xcb_atom_t target = m_x->textTarget(*state.targets);
    if (target == XCB_NONE) {
        state.handover = Handover{};
        return;
    }
    // Pastes asked while the owner converts join the question out; one out
    // longer than a paste waits is given up, and the owner asked anew.
    if (state.fetching && !state.fetchKept.hasExpired())
        return;
    state.fetching = ask(mode, target);
    state.fetchKept.setRemainingTime(kPasteKeptMs);
}

void ClipboardWatch::clipboardChanged(QClipboard::Mode mode)
{
    if (mode != QClipboard::Clipboard && mode != QClipboard::Selection)
        return;
    if (!m_x)
        connectToDisplay();
    ModeState& state = m_modes[mode];
    // A question still out is about the owner before: its answer, if it
    // ever comes, is dropped, and so are the pastes waiting on it.
    const quint64 generation = state.generation + 1;
    state = ModeState();
    state.generation = generation;
    std::erase_if(m_pastes, [mode](const Paste& paste) { return paste.mode == mode; });
    // A Paste button shows the clipboard's text: ask the new owner at once,
    // so that the answer is usually in before anything needs it.
    if (mode == QClipboard::Clipboard && asksOwner(mode))
        state.asking = ask(mode, XCB_NONE);
    else
        announce(mode);
}

quint32 ClipboardWatch::ask(QClipboard::Mode mode, quint32 target)
{
    xcb_connection_t* c = m_x->connection;
    // A window per question tells the answers apart, also those of owners
    // that answer long after they were asked. A large text comes in
    // chunks, each announced by a change of the window's property.
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, m_x->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_convert_selection(c, window, selectionAtomFor(mode, m_x->clipboard),
                          target != XCB_NONE ? target : m_x->targets, m_x->property,
                          XCB_CURRENT_TIME);
    xcb_flush(c);
    Question question;
    question.mode = mode;
    question.generation = m_modes[mode].generation;
    question.target = target;
    m_questions.insert(window, question);
    return window;
}

void ClipboardWatch::waitForAnswer(QClipboard::Mode mode, int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    const ModeState& state = m_modes[mode];
    for (;;) {
        readAnswers();
        const qint64 left = deadline.remainingTime();
        if (!m_x || !state.asking || left <= 0)
            return;
        pollfd fd{xcb_get_file_descriptor(m_x->connection), POLLIN, 0};
        ::poll(&fd, 1, int(left));
    }
}

void ClipboardWatch::readAnswers()
{
    if (!m_x)
        return;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_x->connection)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
            takeAnswer(notify->requestor, notify->property);
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (notify->state == XCB_PROPERTY_NEW_VALUE && notify->atom == m_x->property)
                takeChunk(notify->window);
        }
        std::free(event);
    }
    if (m_x->broken())
        connectionBroke();
}

void ClipboardWatch::takeAnswer(quint32 window, quint32 property)
{
    const auto question = m_questions.find(window);
    if (question == m_questions.end())
        return;
    xcb_connection_t* c = m_x->connection;
    // No property: the owner refused, or there was none.
    xcb_get_property_reply_t* reply = nullptr;
    if (property != XCB_NONE)
        reply = xcb_get_property_reply(
            c,
            xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
            nullptr);

    if (question->target != XCB_NONE) {
        if (reply && reply->type == m_x->incr) {
            // Deleting the property (done above) asks for the first chunk.
            question->chunked = true;
            std::free(reply);
            return;
        }
        const bool offered = reply != nullptr;
        if (reply) {
            question->type = reply->type;
            question->data = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                        xcb_get_property_value_length(reply));
        }
        std::free(reply);
        finishText(window, offered);
        return;
    }

    QList<quint32> targets;
    if (reply && reply->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        targets = QList<quint32>(atoms, atoms + count);
    }
    std::free(reply);
    const Question asked = m_questions.take(window);
    xcb_destroy_window(c, window);
    xcb_flush(c);
    m_x->learnNames(targets);

    ModeState& state = m_modes[asked.mode];
    if (asked.generation != state.generation || state.asking != window)
        return;
    state.targets = targets;
    state.asking = 0;
    state.overdue = false;
    announce(asked.mode);
    if (std::any_of(m_pastes.begin(), m_pastes.end(),
                    [&asked](const Paste& paste) { return paste.mode == asked.mode; }))
        fetchText(asked.mode);
}

void ClipboardWatch::takeChunk(quint32 window)
{
    const auto question = m_questions.find(window);
    if (question == m_questions.end() || !question->chunked)
        return;
    xcb_connection_t* c = m_x->connection;
    // Deleting the chunk asks for the next one; an empty chunk ends the text.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c,
        xcb_get_property(c, 1, window, m_x->property, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4),
        nullptr);
    const int length = reply ? xcb_get_property_value_length(reply) : 0;
    if (length > 0) {
        // The chunks carry the text's own type; the first answer said INCR.
        question->type = reply->type;
        question->data.append(static_cast<const char*>(xcb_get_property_value(reply)), length);
    }
    std::free(reply);
    xcb_flush(c);
    if (!reply || length == 0)
        finishText(window, reply != nullptr);
}

void ClipboardWatch::finishText(quint32 window, bool offered)
{
    const Question asked = m_questions.take(window);
    xcb_connection_t* c = m_x->connection;
    xcb_destroy_window(c, window);
    xcb_flush(c);

    const QClipboard::Mode mode = asked.mode;
    ModeState& state = m_modes[mode];
    if (asked.generation != state.generation || state.fetching != window)
        return;
    state.fetching = 0;
    state.overdue = false;
    state.handover =
        Handover{offered ? std::optional<QString>(m_x->decode(asked.target, asked.type, asked.data))
                         : std::nullopt};
    announce(mode);
    // Handed over from the event loop, never from inside another question.
    QTimer::singleShot(0, this, [this, mode] { handOver(mode); });
}

void ClipboardWatch::handOver(QClipboard::Mode mode)
{
    ModeState& state = m_modes[mode];
    if (!state.handover || m_handingOver[mode])
        return;
    const Handover handover = *std::exchange(state.handover, std::nullopt);
    std::vector<Paste> pastes;
    for (auto paste = m_pastes.begin(); paste != m_pastes.end();) {
        if (paste->mode == mode) {
            pastes.push_back(std::move(*paste));
            paste = m_pastes.erase(paste);
        } else {
            ++paste;
        }
    }
    m_handingOver[mode] = true;
    for (size_t i = 0; i < pastes.size(); ++i) {
        Paste& paste = pastes[i];
        if (paste.generation != state.generation || paste.kept.hasExpired() ||
            !paste.target.widget || paste.target.spot() != paste.spot)
            continue;
        paste.target.insert(handover.text);
        if (!paste.target.widget)
            continue;
        // The next paste asked at the same spot goes after this one.
        const PasteSpot after = paste.target.spot();
        for (size_t j = i + 1; j < pastes.size(); ++j)
            if (pastes[j].target.widget == paste.target.widget && pastes[j].spot == paste.spot)
                pastes[j].spot = after;
    }
    m_handingOver[mode] = false;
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
#include <X11/Xutil.h>

namespace {

QByteArray qtDisplayName()
{
    if (Display* display = qtX11()->display())
        return QByteArray(DisplayString(display));
    return qgetenv("DISPLAY");
}

std::optional<QString> fromCompoundText(const QByteArray& data)
{
    Display* display = qtX11()->display();
    if (!display)
        return std::nullopt;
    XTextProperty property{};
    property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(data.constData()));
    property.encoding = XInternAtom(display, "COMPOUND_TEXT", False);
    property.format = 8;
    property.nitems = static_cast<unsigned long>(data.size());
    char** list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) < Success || !list)
        return std::nullopt;
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString::fromUtf8(list[i]);
    XFreeStringList(list);
    return text;
}

} // namespace
