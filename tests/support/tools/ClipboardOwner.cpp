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
//
//   clipboard_owner text:WORDS | as:FORMAT:WORDS | large:BYTES | image | nothing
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
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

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

// Sees each question before Qt answers it.
class Questions : public QAbstractNativeEventFilter {
public:
    Questions(int delayMs, bool silent) : m_delayMs(delayMs), m_silent(silent) {}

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
        return m_silent;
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
    int m_delayMs;
    bool m_silent;
    bool m_held = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fputs("usage: clipboard_owner text:WORDS | as:FORMAT:WORDS | large:BYTES | image"
                   " | nothing [slow:MS | silent]\n",
                   stderr);
        return 2;
    }
    const QString what = QString::fromLocal8Bit(argv[1]);
    const QString answers = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    Questions questions(answers.startsWith(QLatin1String("slow:")) ? answers.mid(5).toInt() : 0,
                        answers == QLatin1String("silent"));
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
