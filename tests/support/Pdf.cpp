/*
 * Each reader runs one command line tool through run() and parses what it prints: text cut at form
 * feeds, XML word boxes or a font table. Only the page picture comes back through a file. A tool
 * that fails gives no output, which the parsers turn into an empty result.
 */
#include "support/Pdf.h"
#include "support/Timeouts.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace bwtest {

namespace {

// Gives the standard output only after a normal exit with code 0, so a caller cannot tell a
// failure from a tool that printed nothing.
QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(scaledMs(60000)) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace

QStringList pdfPageTexts(const QString& path)
{
    const QString text = QString::fromUtf8(run("pdftotext", {path, "-"}));
    // "A\fB\f" splits into "A", "B" and "". A blank page stays in as an empty string, so index + 1
    // is the page number.
    QStringList pages = text.split('\f');
    // Every page ends with a form feed, so the last piece is what follows
    // the last page.
    if (!pages.isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.trimmed();
    return pages;
}

QList<QList<PdfWord>> pdfPageWords(const QString& path)
{
    QList<QList<PdfWord>> pages;
    QXmlStreamReader xml(run("pdftotext", {"-bbox", path, "-"}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            pages.append(QList<PdfWord>());
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            // Taken before readElementText(), which moves the reader on to the word's end tag.
            const QXmlStreamAttributes a = xml.attributes();
            const QPointF topLeft(a.value("xMin").toDouble(), a.value("yMin").toDouble());
            const QPointF bottomRight(a.value("xMax").toDouble(), a.value("yMax").toDouble());
            pages.last().append({xml.readElementText(), QRectF(topLeft, bottomRight)});
        }
    }
    return pages;
}

QStringList pdfFontNames(const QString& path)
{
    QStringList names;
    const QStringList lines = QString::fromUtf8(run("pdffonts", {path})).split('\n');
    // A heading line and a rule, then one font a line, its name first.
    for (int i = 2; i < lines.size(); ++i) {
        const QString name = lines[i].section(' ', 0, 0, QString::SectionSkipEmpty);
        // "ABCDEF+Sans" is cut after index 6; without a plus indexOf() gives -1 and the whole name
        // stays.
        if (!name.isEmpty())
            names << name.mid(name.indexOf('+') + 1);
    }
    return names;
}

QImage pdfPageImage(const QString& path, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath("page");
    // With -singlefile no page number is added, so the file is exactly prefix.png.
    run("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l",
                     QString::number(page), "-singlefile", path, prefix});
    return QImage(prefix + ".png");
}

} // namespace bwtest
