#include "framework/printing/StyledTextPrinter.h"

#include "framework/graphics/Graphics.h"
#include "framework/printing/PrintDialog.h"
#include "framework/printing/PrinterSetup.h"

#include <QDir>
#include <QFont>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <vector>

#include "support/Pdf.h"
#include "support/QtPrinters.h"

namespace {

QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QString("Line %1").arg(i);
    return lines.join('\n');
}

QStringList words(const QString& text)
{
    return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// count words of four characters, joined by spaces.
QString wordsOfFour(int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QString("w%1").arg(i % 1000, 3, 10, QChar('0'));
    return words.join(' ');
}

// count words of 1 to longest letters, joined by spaces: a word cut short
// at the end of a chunk may fit where the whole word does not.
QString wordsOfManyLengths(int count, int longest = 11)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << QString(1 + i * 7 % longest, QChar('a' + i % 26));
    return words.join(' ');
}

// count Hebrew words with a Latin one every fifth word.
QString hebrewWithLatin(int count)
{
    const QStringList hebrew = {QString::fromUtf8("שלום"), QString::fromUtf8("עולם"),
                                QString::fromUtf8("ספר"), QString::fromUtf8("מים"),
                                QString::fromUtf8("אור")};
    QStringList words;
    for (int i = 0; i < count; ++i)
        words << (i % 5 == 4 ? QString("latin%1").arg(i) : hebrew[i % hebrew.size()]);
    return words.join(' ');
}

// The same words in the same places, page by page, to a hundredth of a
// point (arithmetic on coordinates hundreds of pages down the text shows in
// the last digits).
void expectSamePlaces(const QList<QList<bwtest::PdfWord>>& actual,
                      const QList<QList<bwtest::PdfWord>>& expected)
{
    ASSERT_EQ(actual.size(), expected.size()) << "pages";
    for (qsizetype page = 0; page < actual.size(); ++page) {
        ASSERT_EQ(actual[page].size(), expected[page].size()) << "words on page " << page + 1;
        for (qsizetype i = 0; i < actual[page].size(); ++i) {
            const bwtest::PdfWord& a = actual[page][i];
            const bwtest::PdfWord& e = expected[page][i];
            ASSERT_EQ(a.text, e.text) << "page " << page + 1;
            const QRectF& p = a.box;
            const QRectF& q = e.box;
            const double apart = qMax(qMax(qAbs(p.left() - q.left()), qAbs(p.top() - q.top())),
                                      qMax(qAbs(p.right() - q.right()), qAbs(p.bottom() - q.bottom())));
            ASSERT_LT(apart, 0.01) << a.text.toStdString() << " on page " << page + 1;
        }
    }
}

struct BlockCase {
    const char* name;
    QString text;
    double pointSize;
    int width;
    int blockHeight;
};

} // namespace

class StyledTextPrinterTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        setPrintDialogAnswerForTesting(nullptr);
        setStyledTextChunkLengthForTesting(0);
    }

    // Prints text block after block, one a page, to a new PDF file and
    // answers its pages' text; blocks, when given, counts them.
    QStringList printBlocks(const QString& text, double pointSize, int width, int blockHeight,
                            int* blocks = nullptr)
    {
        QFile::remove(pdf);
        PrinterSetup setup;
        setPrintDialogAnswerForTesting([this](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        std::unique_ptr<Graphics> g = OpenPrinterDialog(setup, nullptr);
        if (!g) {
            ADD_FAILURE() << "no printer";
            return {};
        }
        QFont font("DejaVu Sans");
        font.setPointSizeF(pointSize);
        int drawn = 0;
        {
            StyledTextPrinter printer(*g, text, font, Qt::black, width);
            // Far more blocks than the text has lines means no progress.
            const int limit = int(text.size()) + 10;
            while (!printer.EOF() && drawn < limit) {
                if (drawn > 0)
                    g->NextPage();
                printer.DrawBlock(0, 0, blockHeight);
                ++drawn;
            }
            EXPECT_TRUE(printer.EOF());
        }
        g.reset();
        if (blocks)
            *blocks = drawn;
        return bwtest::pdfPageTexts(pdf);
    }

    const QString pdf = QDir::home().filePath("out.pdf");
};

// Block after block, one a page, every line of the text is printed once, in
// order, and the drawing comes to an end.
TEST_F(StyledTextPrinterTest, BlocksPrintEveryLineOnceAndEnd)
{
    const BlockCase cases[] = {
        {"many lines a page", numberedLines(120), 12, 400, 200},
        {"one line a page", numberedLines(5), 12, 400, 20},
        {"lines taller than the page", numberedLines(4), 72, 400, 10},
        {"a word wider than the page", "Start " + QString(300, 'x') + " End", 12, 100, 300},
        {"empty lines kept", "Top\n\n\nBottom", 12, 400, 14},
        // A letter a line, 1,500 lines of 300 points: past the height of
        // the pages Qt lays a document out on.
        {"a paragraph taller than Qt lays out", wordsOfManyLengths(1500, 1), 300, 50, 700},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        int blocks = 0;
        const QStringList pages = printBlocks(c.text, c.pointSize, c.width, c.blockHeight, &blocks);
        EXPECT_EQ(pages.size(), blocks);
        EXPECT_EQ(words(pages.join(' ')).join("").remove(' '), words(c.text).join(""));
    }
}

// The text is laid out a few paragraphs at a time, and a paragraph longer
// than that in parts cut where a line starts: the lines, the pages and the
// glyphs' places are those of the text laid out whole, wherever the edges
// fall, within a page or within a line.
TEST_F(StyledTextPrinterTest, ChunkEdgesMoveNoLineAndNoPage)
{
    struct Case {
        const char* name;
        QString text;
        int width;
        std::vector<int> chunkLengths;
    } cases[] = {
        {"short paragraphs, pages across the edges", numberedLines(90), 400, {25, 33}},
        {"a long paragraph cut within its lines", wordsOfManyLengths(300), 200,
         {40, 41, 42, 43, 44, 45, 46, 47}},
        {"a chunk shorter than a line", wordsOfFour(250), 400, {7}},
        {"a word longer than a chunk", "Start " + QString(700, 'x') + " End", 150, {90}},
        {"long and short paragraphs, empty ones, CR LF",
         "Top\r\n" + wordsOfFour(80) + "\n\n\n" + numberedLines(12) + "\r\n" +
             wordsOfManyLengths(150) + "\n",
         250, {40, 50}},
        // A part that starts with a left-to-right word keeps the paragraph's
        // direction.
        {"a right-to-left paragraph", hebrewWithLatin(300), 200, {40, 60, 80}},
        // Qt shapes a paragraph in items of 4,096 characters, and does not
        // kern across their edges: here between A and V.
        {"a pair not kerned across Qt's items",
         wordsOfManyLengths(900).left(4095) + "AVATAR " + wordsOfFour(200), 400, {300, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStyledTextChunkLengthForTesting(0);
        const QStringList whole = printBlocks(c.text, 12, c.width, 100);
        ASSERT_GT(whole.size(), 2);
        const QList<QList<bwtest::PdfWord>> places = bwtest::pdfPageWords(pdf);
        for (int length : c.chunkLengths) {
            SCOPED_TRACE(length);
            setStyledTextChunkLengthForTesting(length);
            EXPECT_EQ(printBlocks(c.text, 12, c.width, 100), whole);
            expectSamePlaces(bwtest::pdfPageWords(pdf), places);
        }
    }
}
