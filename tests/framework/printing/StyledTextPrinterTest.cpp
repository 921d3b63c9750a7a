#include "framework/printing/StyledTextPrinter.h"

#include "framework/graphics/Graphics.h"
#include "framework/printing/PrintDialog.h"
#include "framework/printing/PrinterSetup.h"

#include <QDir>
#include <QFont>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>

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
    void TearDown() override { setPrintDialogAnswerForTesting(nullptr); }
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
    };
    const QString pdf = QDir::home().filePath("out.pdf");
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        PrinterSetup setup;
        setPrintDialogAnswerForTesting([&pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        std::unique_ptr<Graphics> g = OpenPrinterDialog(setup, nullptr);
        ASSERT_NE(g, nullptr);
        QFont font("DejaVu Sans");
        font.setPointSizeF(c.pointSize);
        int blocks = 0;
        {
            StyledTextPrinter printer(*g, c.text, font, Qt::black, c.width);
            // Far more blocks than the text has lines means no progress.
            const int limit = int(c.text.size()) + 10;
            while (!printer.EOF() && blocks < limit) {
                if (blocks > 0)
                    g->NextPage();
                printer.DrawBlock(0, 0, c.blockHeight);
                ++blocks;
            }
            ASSERT_TRUE(printer.EOF());
        }
        g.reset();
        const QStringList pages = bwtest::pdfPageTexts(pdf);
        EXPECT_EQ(pages.size(), blocks);
        EXPECT_EQ(words(pages.join(' ')).join("").remove(' '), words(c.text).join(""));
    }
}
