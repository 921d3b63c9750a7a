#include "support/Pdf.h"

#include <QProcess>
#include <QTemporaryDir>

namespace bwtest {

namespace {

QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace

QStringList pdfPageTexts(const QString& path)
{
    const QString text = QString::fromUtf8(run("pdftotext", {path, "-"}));
    QStringList pages = text.split('\f');
    // Every page ends with a form feed, so the last piece is what follows
    // the last page.
    if (!pages.isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.trimmed();
    return pages;
}

QStringList pdfFontNames(const QString& path)
{
    QStringList names;
    const QStringList lines = QString::fromUtf8(run("pdffonts", {path})).split('\n');
    // A heading line and a rule, then one font a line, its name first.
    for (int i = 2; i < lines.size(); ++i) {
        const QString name = lines[i].section(' ', 0, 0, QString::SectionSkipEmpty);
        if (!name.isEmpty())
            names << name.mid(name.indexOf('+') + 1);
    }
    return names;
}

QImage pdfPageImage(const QString& path, int page, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath("page");
    run("pdftoppm", {"-png", "-r", QString::number(dpi), "-f", QString::number(page), "-l",
                     QString::number(page), "-singlefile", path, prefix});
    return QImage(prefix + ".png");
}

} // namespace bwtest
