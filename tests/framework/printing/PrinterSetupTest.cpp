/*
 * Checks that a setup prints to PDF where no printer is installed, and that the page setup dialog,
 * answered by code, changes the page size when confirmed and leaves it alone when cancelled.
 */
#include "framework/printing/PrinterSetup.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <gtest/gtest.h>

class PrinterSetupTest : public ::testing::Test {
protected:
    // The answer captures a loop variable by reference, so it must not stay installed after the
    // test.
    void TearDown() override { setPageSetupAnswerForTesting(nullptr); }
};

TEST_F(PrinterSetupTest, WithNoPrinterInstalledPrintsToPdf)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    PrinterSetup setup;
    EXPECT_EQ(setup.printer()->outputFormat(), QPrinter::PdfFormat);
}

TEST_F(PrinterSetupTest, PageSetupDialogSetsThePageOnlyWhenConfirmed)
{
    struct Case {
        const char* name;
        bool confirmed;
    } cases[] = {{"confirmed", true}, {"cancelled", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new setup for each pass keeps the confirmed page from reaching the cancelled one.
        PrinterSetup setup;
        const int width = setup.Width();
        const int height = setup.Height();
        ASSERT_LT(width, height) << "a new setup is upright";
        // The layout is changed before the answer is given, so the cancelled case shows that real
        // edits are thrown away.
        setPageSetupAnswerForTesting([&c](QPageLayout& page) {
            page.setPageSize(QPageSize(QPageSize::A5));
            page.setOrientation(QPageLayout::Landscape);
            // Without margins the printable area is the whole sheet: A5 is 420 by 595 points
            // upright, and landscape swaps the sides.
            page.setMargins(QMarginsF(0, 0, 0, 0));
            return c.confirmed;
        });
        EXPECT_EQ(setup.PageSetupDialog(nullptr), c.confirmed);
        if (c.confirmed) {
            // A5 across, in whole points as Qt defines the size.
            EXPECT_EQ(setup.Width(), 595);
            EXPECT_EQ(setup.Height(), 420);
        } else {
            EXPECT_EQ(setup.Width(), width);
            EXPECT_EQ(setup.Height(), height);
        }
    }
}
