// Another program on the display that owns the clipboard and the primary
// selection, as an editor or a browser would: it offers what its argument
// says, prints "ready" once it owns both, and quits when its standard input
// closes or says "quit" -- the clipboard's contents then leave with it, as
// they do when the user closes a program they copied from.
//
//   clipboard_owner text:WORDS | large:BYTES | image | nothing

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QImage>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

QMimeData* offer(const QString& what)
{
    auto* data = new QMimeData;
    if (what.startsWith(QLatin1String("text:"))) {
        data->setText(what.mid(5));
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

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: clipboard_owner text:WORDS | large:BYTES | image | nothing\n", stderr);
        return 2;
    }
    const QString what = QString::fromLocal8Bit(argv[1]);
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
        char buffer[64];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0 || QByteArray(buffer, int(got)).contains("quit"))
            app.quit();
    });
    return app.exec();
}
