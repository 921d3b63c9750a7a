// Another program on the display that owns the clipboard and the primary
// selection, as an editor or a browser would: it offers what its argument
// says, prints "ready" once it owns both, and quits when its standard input
// closes or says "quit" -- the clipboard's contents then leave with it, as
// they do when the user closes a program they copied from.
//
// It tells of every question it is asked ("asked SELECTION TARGET
// REQUESTOR", the requestor being the window the answer goes to, in
// decimal). With "slow:MS" it takes that long over every answer, as a
// program over a remote display might; with "silent" it answers nothing.
// Told "hold" (it replies "holding"), it keeps every answer but the one to
// TARGETS until told "release" (it replies "released"): a test then decides
// when a late text comes, whatever the load on the machine.
// "as:FORMAT:WORDS" offers the words in that one format alone (no
// UTF8_STRING, no STRING), encoded in the charset the format names (UTF-8
// when it names none), as programs of other toolkits may.
// "typed:TARGET:TYPE:CHARSET:WORDS" offers the words as TARGET alone and
// answers with a property of TYPE, whatever the target, as some programs
// do: the words encoded in CHARSET (a name QStringEncoder knows, "+bom"
// after it to begin with a byte order mark, or "compound" for
// COMPOUND_TEXT).
//
//   clipboard_owner text:WORDS | as:FORMAT:WORDS | typed:TARGET:TYPE:CHARSET:WORDS
//                   | large:BYTES | image | nothing
//                   [slow:MS | silent]

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QImage>
#include <QMimeData>
#include <QSocketNotifier>
#include <QStringEncoder>
#include <QThread>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

// After Qt's headers: Xlib's names (None, Bool) would clash with them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The lines of the standard input read so far and not yet taken.
QByteArray& pendingInput()
{
    static QByteArray pending;
    return pending;
}

// The next line of the standard input, without its line end; "quit" once
// the input has closed. Waits for it only when wait is set, else answers
// an empty line when no whole line is in yet.
QByteArray nextCommand(bool wait)
{
    QByteArray& pending = pendingInput();
    while (!pending.contains('\n')) {
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        if (!wait && ::poll(&fd, 1, 0) <= 0)
            return QByteArray();
        char buffer[64];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0)
            return QByteArrayLiteral("quit");
        pending.append(buffer, int(got));
    }
    const qsizetype end = pending.indexOf('\n');
    const QByteArray line = pending.left(end).trimmed();
    pending.remove(0, end + 1);
    return line;
}

void reply(const char* line)
{
    std::puts(line);
    std::fflush(stdout);
}

QMimeData* offer(const QString& what)
{
    auto* data = new QMimeData;
    if (what.startsWith(QLatin1String("text:"))) {
        data->setText(what.mid(5));
    } else if (what.startsWith(QLatin1String("as:"))) {
        const qsizetype colon = what.indexOf(QLatin1Char(':'), 3);
        const QString format = what.mid(3, colon - 3);
        const QString words = what.mid(colon + 1);
        const qsizetype charset = format.indexOf(QLatin1String("charset="));
        const QByteArray name = charset < 0 ? "UTF-8" : format.mid(charset + 8).toLatin1();
        QStringEncoder encoder(name.constData());
        if (!encoder.isValid()) {
            std::fprintf(stderr, "no encoder for %s\n", qPrintable(format));
            std::exit(2);
        }
        // Qt offers a format named by the mime data under that name alone.
        data->setData(format, encoder.encode(words));
    } else if (what.startsWith(QLatin1String("large:"))) {
        // Lines of letters, so that a paste that cuts anything short shows.
        const qsizetype size = what.mid(6).toLongLong();
        QByteArray text;
        text.reserve(size);
        for (qsizetype i = 0; text.size() < size; ++i)
            text.append(i % 80 == 79 ? '\n' : char('a' + i % 26));
        text.truncate(size);
        data->setText(QString::fromLatin1(text));
    } else if (what == QLatin1String("image")) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor(Qt::red));
        data->setImageData(image);
    }
    // "nothing": an owner that offers no format at all.
    return data;
}

QByteArray atomName(xcb_connection_t* connection, xcb_atom_t atom)
{
    xcb_get_atom_name_reply_t* reply =
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr);
    if (!reply)
        return "?";
    const QByteArray name(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply));
    std::free(reply);
    return name;
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const QByteArray& name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_NONE);
    std::free(reply);
    return atom;
}

// WORDS as the bytes of a typed answer.
QByteArray encodeTyped(const QByteArray& charset, const QString& words)
{
    if (charset == "compound") {
        Display* display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
        QByteArray utf8 = words.toUtf8();
        char* list[] = {utf8.data()};
        XTextProperty property{};
        if (Xutf8TextListToTextProperty(display, list, 1, XCompoundTextStyle, &property) !=
            Success) {
            std::fprintf(stderr, "no compound text for %s\n", utf8.constData());
            std::exit(2);
        }
        const QByteArray bytes(reinterpret_cast<const char*>(property.value),
                               int(property.nitems));
        XFree(property.value);
        return bytes;
    }
    const bool bom = charset.endsWith("+bom");
    const QByteArray name = bom ? charset.chopped(4) : charset;
    QStringEncoder encoder(name.constData(), bom ? QStringConverter::Flag::WriteBom
                                                 : QStringConverter::Flag::Default);
    if (!encoder.isValid()) {
        std::fprintf(stderr, "no encoder for %s\n", name.constData());
        std::exit(2);
    }
    return encoder.encode(words);
}

// An answer this program gives itself rather than Qt: the target it offers
// alone, the type it answers with, and the bytes.
struct TypedAnswer {
    QByteArray target;
    QByteArray type;
    QByteArray bytes;
};

// Sees each question before Qt answers it.
class Questions : public QAbstractNativeEventFilter {
public:
    Questions(int delayMs, bool silent, std::optional<TypedAnswer> typed)
        : m_delayMs(delayMs), m_silent(silent), m_typed(std::move(typed))
    {
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
            return false;
        const auto* request = static_cast<const xcb_selection_request_event_t*>(message);
        xcb_connection_t* connection =
            qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        const QByteArray target = atomName(connection, request->target);
        std::printf("asked %s %s %u\n", atomName(connection, request->selection).constData(),
                    target.constData(), request->requestor);
        std::fflush(stdout);
        // Held here, the answer waits while this program hears nothing
        // else: only the test's word moves it on.
        while (m_held && target != "TARGETS")
            if (!obey(nextCommand(true)))
                return false;
        if (m_delayMs > 0)
            QThread::msleep(m_delayMs);
        if (m_silent)
            return true;
        if (m_typed)
            answerTyped(connection, request, target);
        return m_typed.has_value();
    }

    // Acts on a command from the test; false when it says to quit.
    bool obey(const QByteArray& command)
    {
        if (command == "hold") {
            m_held = true;
            reply("holding");
        } else if (command == "release") {
            m_held = false;
            reply("released");
        } else if (command == "quit") {
            m_held = false;
            QCoreApplication::quit();
            return false;
        }
        return true;
    }

private:
    void answerTyped(xcb_connection_t* c, const xcb_selection_request_event_t* request,
                     const QByteArray& target)
    {
        // ICCCM: a requestor that names no property gets the target's.
        const xcb_atom_t property =
            request->property != XCB_NONE ? request->property : request->target;
        xcb_atom_t answered = property;
        if (target == "TARGETS") {
            const xcb_atom_t atoms[] = {request->target, atomNamed(c, m_typed->target)};
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                XCB_ATOM_ATOM, 32, 2, atoms);
        } else if (target == m_typed->target) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, request->requestor, property,
                                atomNamed(c, m_typed->type), 8, uint32_t(m_typed->bytes.size()),
                                m_typed->bytes.constData());
        } else {
            answered = XCB_NONE;
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request->time;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = answered;
        xcb_send_event(c, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(c);
    }

    int m_delayMs;
    bool m_silent;
    std::optional<TypedAnswer> m_typed;
    bool m_held = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fputs("usage: clipboard_owner text:WORDS | as:FORMAT:WORDS"
                   " | typed:TARGET:TYPE:CHARSET:WORDS | large:BYTES | image"
                   " | nothing [slow:MS | silent]\n",
                   stderr);
        return 2;
    }
    const QString what = QString::fromLocal8Bit(argv[1]);
    const QString answers = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    std::optional<TypedAnswer> typed;
    if (what.startsWith(QLatin1String("typed:"))) {
        const QStringList parts = what.split(QLatin1Char(':'));
        if (parts.size() < 5) {
            std::fputs("typed:TARGET:TYPE:CHARSET:WORDS\n", stderr);
            return 2;
        }
        typed = TypedAnswer{parts[1].toLatin1(), parts[2].toLatin1(),
                            encodeTyped(parts[3].toLatin1(), parts.mid(4).join(QLatin1Char(':')))};
    }
    Questions questions(answers.startsWith(QLatin1String("slow:")) ? answers.mid(5).toInt() : 0,
                        answers == QLatin1String("silent"), std::move(typed));
    app.installNativeEventFilter(&questions);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(offer(what), QClipboard::Clipboard);
    clipboard->setMimeData(offer(what), QClipboard::Selection);

    // Ownership is taken on the server asynchronously: report ready only
    // once the server answers with this program as the owner.
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (clipboard->ownsClipboard() && clipboard->ownsSelection()) {
            ready.stop();
            std::puts("ready");
            std::fflush(stdout);
        }
    });
    ready.start(10);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        for (QByteArray command = nextCommand(true); !command.isEmpty();
             command = nextCommand(false))
            if (!questions.obey(command))
                return;
    });
    return app.exec();
}
