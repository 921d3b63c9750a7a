// makehelp: turns the user manual, written in Markdown, into the PDF that the
// program opens from its Resources folder.
//
//   makehelp MANUAL.md OUTPUT.pdf
//
// Runs at build time on machines without a display, so it always uses Qt's
// offscreen platform. Pages are A4 with a footer. A paragraph that reads
// {{contents}} becomes a table of the level-2 headings with their page
// numbers. Pictures are referenced relative to the Markdown file and need an
// alt text (Qt's importer drops an image without one); a picture that cannot
// be read fails the run rather than leaving a hole in the manual. The output
// is written through a temporary file, so a failed run never leaves a partial
// PDF for the build to take as up to date.

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Resolution of the PDF writer; at this resolution text metrics are not
// visibly rounded. The page size and the footer are in its pixels.
constexpr int kDpi = 600;
// Lengths in text formats (margins, padding, borders) are in document units,
// which the layout scales to the device: pixels at 96 per inch, pinned by
// Qt::AA_Use96Dpi so that no screen setting changes the manual.
constexpr double kDocDpi = 96;
constexpr double kPictureDpi = 144;

constexpr double kMarginLeftMm = 22;
constexpr double kMarginRightMm = 22;
constexpr double kMarginTopMm = 20;
constexpr double kMarginBottomMm = 24;

constexpr int kMaxPasses = 3;
// Room that a heading needs under it on its page: about three lines of text.
constexpr double kRoomUnderHeadingPt = 44;

const QString kContentsMarker = QStringLiteral("{{contents}}");
const QString kFooterTitle = QStringLiteral("Brindlewick Notes — User manual");

const QColor kHeadingColour(0x20, 0x4a, 0x87);
const QColor kRuleColour(0xba, 0xbd, 0xb6);
const QColor kFooterColour(0x55, 0x57, 0x53);
const QColor kHeaderColour(0xee, 0xee, 0xec);

// Document units, for text formats.
double mm(double v)
{
    return v * kDocDpi / 25.4;
}
double pt(double v)
{
    return v * kDocDpi / 72.0;
}
// Device pixels, for painting.
double deviceMm(double v)
{
    return v * kDpi / 25.4;
}
double devicePt(double v)
{
    return v * kDpi / 72.0;
}

void report(const QString& message)
{
    std::fprintf(stderr, "makehelp: %s\n", qPrintable(message));
}

void formatFragment(const QTextBlock& block, const QTextFragment& fragment,
                    const QTextCharFormat& format, bool merge)
{
    QTextCursor cursor(block);
    cursor.setPosition(fragment.position());
    cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
    if (merge)
        cursor.mergeCharFormat(format);
    else
        cursor.setCharFormat(format);
}

// Pictures are printed at 144 pixels to the inch: a toolbar icon of 32 pixels
// stands about two lines high. Every picture must load, or the importer
// would leave an empty box and the build would pass.
bool preparePictures(QTextDocument& doc)
{
    bool ok = true;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QList<QTextFragment> pictures;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictures.append(it.fragment());
        for (const QTextFragment& fragment : pictures) {
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QString path = doc.baseUrl().resolved(QUrl(format.name())).toLocalFile();
            const QImage image(path);
            if (image.isNull()) {
                report(QStringLiteral("cannot read the picture %1").arg(path));
                ok = false;
                continue;
            }
            format.setWidth(image.width() * kDocDpi / kPictureDpi);
            format.setHeight(image.height() * kDocDpi / kPictureDpi);
            formatFragment(block, fragment, format, false);
        }
    }
    return ok;
}

void styleHeading(const QTextBlock& block)
{
    QTextBlockFormat blockFormat = block.blockFormat();
    double pointSize = 11.5;
    switch (blockFormat.headingLevel()) {
    case 1:
        pointSize = 22;
        blockFormat.setTopMargin(0);
        blockFormat.setBottomMargin(pt(12));
        break;
    case 2:
        pointSize = 15;
        blockFormat.setTopMargin(pt(18));
        blockFormat.setBottomMargin(pt(6));
        break;
    default:
        blockFormat.setTopMargin(pt(10));
        blockFormat.setBottomMargin(pt(3));
        break;
    }
    QTextCursor(block).setBlockFormat(blockFormat);

    // The importer sizes headings by a size adjustment, which outranks any
    // point size merged on top; it has to go from each fragment's format.
    QList<QTextFragment> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        fragments.append(it.fragment());
    for (const QTextFragment& fragment : fragments) {
        QTextCharFormat format = fragment.charFormat();
        format.clearProperty(QTextFormat::FontSizeAdjustment);
        format.setFontPointSize(pointSize);
        format.setFontWeight(QFont::Bold);
        format.setForeground(kHeadingColour);
        formatFragment(block, fragment, format, false);
    }
}

// Code spans come out of the importer as "fixed pitch", which fontconfig may
// map to any monospace family; the manual's one matches its text font.
void useMonospaceFont(const QTextBlock& block)
{
    QList<QTextFragment> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().fontFixedPitch())
            fragments.append(it.fragment());
    for (const QTextFragment& fragment : fragments) {
        QTextCharFormat format;
        format.setFontFamilies({QStringLiteral("DejaVu Sans Mono")});
        format.setFontPointSize(9);
        formatFragment(block, fragment, format, true);
    }
}

void styleDocument(QTextDocument& doc)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() > 0) {
            styleHeading(block);
            continue;
        }
        useMonospaceFont(block);
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(118, QTextBlockFormat::ProportionalHeight);
        if (!cursor.currentList() && !cursor.currentTable()) {
            format.setTopMargin(0);
            format.setBottomMargin(pt(6));
        }
        cursor.setBlockFormat(format);
    }

    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        QTextTableFormat format = table->format();
        format.setBorder(pt(0.75));
        format.setBorderBrush(kRuleColour);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setCellPadding(pt(3));
        format.setCellSpacing(0);
        format.setTopMargin(pt(2));
        format.setBottomMargin(pt(10));
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setHeaderRowCount(1); // repeated on every page the table runs onto
        table->setFormat(format);
        // Only the heading row is shaded. Cells keep their text at the top:
        // a row split across two pages puts vertically centred text below
        // the end of the page.
        for (int column = 0; column < table->columns(); ++column) {
            QTextTableCell cell = table->cellAt(0, column);
            QTextCharFormat cellFormat = cell.format();
            cellFormat.setBackground(kHeaderColour);
            cell.setFormat(cellFormat);
        }
    }
}

QList<QTextBlock> headings(const QTextDocument& doc, int level = 0)
{
    QList<QTextBlock> result;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const int blockLevel = block.blockFormat().headingLevel();
        if (blockLevel > 0 && (level == 0 || blockLevel == level))
            result.append(block);
    }
    return result;
}

QList<QTextBlock> chapterHeadings(const QTextDocument& doc)
{
    return headings(doc, 2);
}

int pageAt(const QTextDocument& doc, const QTextBlock& block)
{
    const double top = doc.documentLayout()->blockBoundingRect(block).top();
    return int(std::floor(top / doc.pageSize().height())) + 1;
}

// A heading at the foot of a page with too little room under it for a few
// lines of what it heads (or a table's heading row alone).
bool stranded(const QTextDocument& doc, const QTextBlock& heading)
{
    const QTextBlock next = heading.next();
    if (!next.isValid())
        return false;
    const int page = pageAt(doc, heading);
    if (pageAt(doc, next) > page)
        return true;
    const double textEnd = page * doc.pageSize().height() - deviceMm(kMarginBottomMm);
    const double room = textEnd - doc.documentLayout()->blockBoundingRect(heading).bottom();
    return room < devicePt(kRoomUnderHeadingPt);
}

void breakBefore(QTextDocument& doc, const QSet<int>& headingNumbers)
{
    const QList<QTextBlock> list = headings(doc);
    for (int i : headingNumbers) {
        QTextBlockFormat format = list[i].blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(list[i]).setBlockFormat(format);
    }
}

// Replaces the marker paragraph by a two-column table of chapter titles and
// page numbers. Without numbers yet, each gets a placeholder of one line, as
// the real number will have.
void insertContents(QTextDocument& doc, const QList<int>& pages)
{
    QTextBlock marker;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        if (block.text().trimmed() == kContentsMarker)
            marker = block;
    if (!marker.isValid())
        return;

    const QList<QTextBlock> chapters = chapterHeadings(doc);
    QTextCursor cursor(marker);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    if (chapters.isEmpty())
        return;

    QTextTableFormat tableFormat;
    tableFormat.setBorder(0);
    tableFormat.setCellPadding(pt(1.5));
    tableFormat.setCellSpacing(0);
    tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    tableFormat.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 92),
                                           QTextLength(QTextLength::PercentageLength, 8)});
    tableFormat.setTopMargin(pt(6));
    tableFormat.setBottomMargin(pt(6));
    QTextTable* table = cursor.insertTable(int(chapters.size()), 2, tableFormat);

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    for (int row = 0; row < chapters.size(); ++row) {
        table->cellAt(row, 0).firstCursorPosition().insertText(chapters[row].text());
        QTextCursor number = table->cellAt(row, 1).firstCursorPosition();
        number.setBlockFormat(right);
        number.insertText(row < pages.size() ? QString::number(pages[row]) : QStringLiteral("0"));
    }
}

// What the layout of one pass decided for the next.
struct Pagination {
    QSet<int> breaks; // headings, numbered in document order, that start a page
    QList<int> chapterPages;
};

// Builds the whole document and lays it out on the writer's pages, or answers
// null when a picture is missing. Nothing may change the document after the
// page size is set: Qt's layout of a document edited after pagination loses
// text.
std::unique_ptr<QTextDocument> buildDocument(const QString& markdown, const QUrl& baseUrl,
                                             QPdfWriter& writer, const Pagination& pagination)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    doc->setBaseUrl(baseUrl);
    doc->setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    if (!preparePictures(*doc))
        return nullptr;
    styleDocument(*doc);
    breakBefore(*doc, pagination.breaks);
    insertContents(*doc, pagination.chapterPages);

    QTextFrameFormat root = doc->rootFrame()->frameFormat();
    root.setLeftMargin(mm(kMarginLeftMm));
    root.setRightMargin(mm(kMarginRightMm));
    root.setTopMargin(mm(kMarginTopMm));
    root.setBottomMargin(mm(kMarginBottomMm));
    doc->rootFrame()->setFrameFormat(root);
    doc->documentLayout()->setPaintDevice(&writer);
    doc->setPageSize(QSizeF(writer.width(), writer.height()));
    return doc;
}

QList<int> chapterPages(const QTextDocument& doc)
{
    QList<int> pages;
    for (const QTextBlock& block : chapterHeadings(doc))
        pages.append(pageAt(doc, block));
    return pages;
}

void paintFooter(QPainter& painter, const QTextDocument& doc, int page, int pages)
{
    const QSizeF pageSize = doc.pageSize();
    const double left = deviceMm(kMarginLeftMm);
    const double right = pageSize.width() - deviceMm(kMarginRightMm);
    const double ruleY = pageSize.height() - deviceMm(kMarginBottomMm) + deviceMm(8);

    painter.save();
    painter.setPen(QPen(kRuleColour, devicePt(0.5)));
    painter.drawLine(QPointF(left, ruleY), QPointF(right, ruleY));

    QFont font = doc.defaultFont();
    font.setPointSizeF(8);
    painter.setFont(font);
    painter.setPen(kFooterColour);
    const QRectF band(left, ruleY + devicePt(3), right - left, devicePt(12));
    painter.drawText(band, Qt::AlignLeft | Qt::AlignTop, kFooterTitle);
    painter.drawText(band, Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("Page %1 of %2").arg(page).arg(pages));
    painter.restore();
}

bool paintPages(QTextDocument& doc, QPdfWriter& writer)
{
    QPainter painter;
    if (!painter.begin(&writer)) {
        report(QStringLiteral("cannot start the PDF"));
        return false;
    }
    const int pages = doc.pageCount();
    const QSizeF pageSize = doc.pageSize();
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        const double top = pageSize.height() * (page - 1);
        painter.save();
        painter.translate(0, -top);
        doc.drawContents(&painter, QRectF(QPointF(0, top), pageSize));
        painter.restore();
        paintFooter(painter, doc, page, pages);
    }
    return painter.end();
}

bool makeManual(const QString& inputPath, const QString& outputPath)
{
    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly)) {
        report(QStringLiteral("cannot read %1: %2").arg(inputPath, input.errorString()));
        return false;
    }
    const QString markdown = QString::fromUtf8(input.readAll());
    const QUrl baseUrl =
        QUrl::fromLocalFile(QFileInfo(inputPath).absolutePath() + QLatin1Char('/'));

    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly)) {
        report(QStringLiteral("cannot write %1: %2").arg(outputPath, output.errorString()));
        return false;
    }
    {
        QPdfWriter writer(&output);
        writer.setResolution(kDpi);
        // The margins belong to the document, so that the footer can be
        // painted into the bottom one.
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(QStringLiteral("Brindlewick Notes user manual"));
        writer.setCreator(QStringLiteral("Brindlewick Notes"));

        // Breaks and page numbers depend on the layout, which depends on
        // them. Headings are taken in order, each moved to a new page when
        // the layout so far strands it; a break changes nothing before it,
        // so no earlier decision goes stale. The contents' numbers come last:
        // each takes one line, whatever its value, so writing them moves
        // nothing (checked all the same).
        Pagination pagination;
        std::unique_ptr<QTextDocument> doc = buildDocument(markdown, baseUrl, writer, pagination);
        if (!doc)
            return false;
        const qsizetype headingCount = headings(*doc).size();
        for (int i = 0; i < headingCount; ++i) {
            if (!stranded(*doc, headings(*doc).at(i)))
                continue;
            pagination.breaks.insert(i);
            doc = buildDocument(markdown, baseUrl, writer, pagination);
        }
        for (int pass = 0;; ++pass) {
            const QList<int> pages = chapterPages(*doc);
            if (pages == pagination.chapterPages)
                break;
            if (pass == kMaxPasses) {
                report(QStringLiteral("the page numbers of the contents do not settle"));
                return false;
            }
            pagination.chapterPages = pages;
            doc = buildDocument(markdown, baseUrl, writer, pagination);
        }
        if (!paintPages(*doc, writer))
            return false;
    }
    if (!output.commit()) {
        report(QStringLiteral("cannot write %1: %2").arg(outputPath, output.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Build machines often have no session: give Qt a private runtime folder
    // rather than have it warn on every build.
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    QGuiApplication::setAttribute(Qt::AA_Use96Dpi);
    QGuiApplication app(argc, argv);

    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3) {
        report(QStringLiteral("usage: makehelp MANUAL.md OUTPUT.pdf"));
        return 2;
    }
    return makeManual(args.at(1), args.at(2)) ? 0 : 1;
}
