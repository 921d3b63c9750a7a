/*
 * Prints to PDF files through a print dialog answered by code, then reads the files back to see
 * which pages were kept and what a failed or interrupted job leaves. The answer is installed
 * first; OpenPrinterDialog applies it to the setup's printer and gives a Graphics, or null if the
 * answer is false. Drawing collects on the page in progress until NextPage keeps it or clearing
 * the whole page drops it. Ending the job, by EndPrintJob or by destroying the Graphics, keeps the
 * last page and gives the file its name. Answers and PendingFile hooks outlive a call, so they are
 * reset after use.
 */
#include "framework/files/PendingFile.h"
#include "framework/graphics/Graphics.h"
#include "framework/platform/TerminationSignal.h"
#include "framework/printing/PrintDialog.h"
#include "framework/printing/PrinterSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <climits>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "support/FileMode.h"
#include "support/FileSizeLimit.h"
#include "support/FreshHome.h"
#include "support/KillAtStep.h"
#include "support/Pdf.h"
#include "support/QtPrinters.h"

namespace {

class PrintDialogTest : public ::testing::Test {
protected:
    // The installed answer captures the fixture, so it has to be removed before the fixture is
    // destroyed.
    void TearDown() override { setPrintDialogAnswerForTesting(nullptr); }

    // The print dialog answered as a user printing to a PDF file would.
    std::unique_ptr<Graphics> printToPdf(const std::function<void(QPrinter&)>& choose = {})
    {
        // The answer stays installed after this method returns, so choose is captured by copy. It
        // runs after the defaults are set and can therefore override them, the file name included.
        setPrintDialogAnswerForTesting([this, choose](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            if (choose)
                choose(printer);
            return true;
        });
        return OpenPrinterDialog(setup, nullptr);
    }

    PrinterSetup setup;
    const QString pdf = QDir::home().filePath("out.pdf");
};

// Draws text that names the page, so that the pages printed can be told
// apart in the file.
void label(Graphics& g, const QString& name)
{
    // The name is captured by value because the drawing is held until its page is kept, when the
    // caller's string may already be gone.
    g.paint([name](QPainter& painter) { painter.drawText(20, 40, name); });
}

void clearPage(Graphics& g)
{
    // The rectangle has to cover the full width and height to drop the page; a smaller one just
    // blanks its own area.
    g.ClearRect(0, 0, g.Width(), g.Height());
}

struct PageCase {
    const char* name;
    std::function<void(Graphics&)> draw;
    QStringList printed; // empty: no file at all
    // Whether a NextPage keeps a page while the case still draws. A page kept by the end of the
    // job does not count here.
    bool keptBeforeTheEnd;
};

} // namespace

TEST_F(PrintDialogTest, CancelledDialogAnswersNoGraphics)
{
    // Sets up the printer just as for a real print and then refuses, so the test fails if the
    // settings are acted on in spite of the false.
    setPrintDialogAnswerForTesting([this](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return false;
    });
    EXPECT_EQ(OpenPrinterDialog(setup, nullptr), nullptr);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintDialogTest, RangeAskedForReachesTheGraphics)
{
    struct RangeCase {
        const char* name;
        std::function<void(QPrinter&)> choose;
        int firstPage, lastPage;
    } cases[] = {
        // Qt reads "All" back as 0 to 0.
        {"all pages", [](QPrinter& p) { p.setPrintRange(QPrinter::AllPages); }, 1, INT_MAX},
        {"pages 2 to 3", [](QPrinter& p) {
             p.setPrintRange(QPrinter::PageRange);
             p.setFromTo(2, 3);
         }, 2, 3},
        {"one page", [](QPrinter& p) {
             p.setPrintRange(QPrinter::PageRange);
             p.setFromTo(4, 4);
         }, 4, 4},
    };
    // The passes share one setup, and its printer may still hold the range of the pass before, so
    // each case chooses its own.
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Graphics> g = printToPdf(c.choose);
        ASSERT_NE(g, nullptr);
        // For all pages, 0 to 0 has to come out as 1 to INT_MAX: a program looping from FirstPage
        // to LastPage would otherwise see a page 0 and nothing after it.
        EXPECT_EQ(g->FirstPage(), c.firstPage);
        EXPECT_EQ(g->LastPage(), c.lastPage);
    }
}

TEST_F(PrintDialogTest, ProgramDrawsTheCopiesThatPdfOutputCannotMake)
{
    std::unique_ptr<Graphics> g = printToPdf([](QPrinter& p) { p.setCopyCount(3); });
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Copies(), 3);
    // Three copies take two NextPage calls, made before copies 2 and 3; destroying the Graphics
    // keeps the third.
    for (int copy = 1; copy <= g->Copies(); ++copy) {
        if (copy > 1)
            g->NextPage();
        label(*g, QString("copy %1").arg(copy));
    }
    g.reset();
    EXPECT_EQ(bwtest::pdfPageTexts(pdf), QStringList({"copy 1", "copy 2", "copy 3"}));
}

TEST_F(PrintDialogTest, PagesKeptAreTheOnesPrinted)
{
    const PageCase cases[] = {
        {"a new page between two", [](Graphics& g) {
             label(g, "A");
             g.NextPage();
             label(g, "B");
         }, {"A", "B"}, true},
        {"whole page cleared is dropped", [](Graphics& g) {
             label(g, "A");
             clearPage(g);
             label(g, "B");
         }, {"B"}, false},
        {"part of a page cleared keeps it", [](Graphics& g) {
             label(g, "A");
             g.ClearRect(300, 300, 50, 50);
         }, {"A"}, false},
        {"last page cleared is not printed", [](Graphics& g) {
             label(g, "A");
             g.NextPage();
             label(g, "B");
             clearPage(g);
         }, {"A"}, true},
        {"a dropped page leaves no blank page behind", [](Graphics& g) {
             label(g, "A");
             g.NextPage();
             label(g, "B");
             clearPage(g);
             // The page is empty after the clear, so this call must add nothing: A was kept by the
             // first NextPage, B is gone, and C is kept at the end, which makes two pages and not
             // three.
             g.NextPage();
             label(g, "C");
         }, {"A", "C"}, true},
        {"nothing kept writes no file", [](Graphics& g) {
             label(g, "A");
             clearPage(g);
             label(g, "B");
             clearPage(g);
         }, {}, false},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A file left by the case before would break the check that the name is still free while
        // the job runs.
        QFile::remove(pdf);
        int filesOpened = 0;
        // Counts how often a file is opened: once for a job however many pages it keeps, and not
        // at all while no page is kept.
        PendingFile::setStepHookForTesting([&filesOpened](PendingFile::Step step) {
            filesOpened += int(step == PendingFile::Step::Opened);
        });
        std::unique_ptr<Graphics> g = printToPdf();
        ASSERT_NE(g, nullptr);
        c.draw(*g);
        // Taken off before the job ends, because keeping the last page may open the file then and
        // the count is about the drawing phase alone. The hook also refers to a local of this
        // pass.
        PendingFile::setStepHookForTesting({});
        EXPECT_EQ(filesOpened, c.keptBeforeTheEnd ? 1 : 0)
            << "a page reaches the printer once it is kept, and none before";
        EXPECT_FALSE(QFile::exists(pdf)) << "the file takes its name only once the job ended";
        g.reset();
        if (c.printed.isEmpty())
            EXPECT_FALSE(QFile::exists(pdf));
        else
            EXPECT_EQ(bwtest::pdfPageTexts(pdf), c.printed);
    }
}

// A job of any length holds one page at a time: what a page's drawing holds
// is let go once the page is kept, or dropped.
TEST_F(PrintDialogTest, PageKeptOrDroppedLetsGoOfItsDrawing)
{
    struct Case {
        const char* name;
        std::function<void(Graphics&)> end;
        QStringList printed;
    } cases[] = {
        {"kept", [](Graphics& g) { g.NextPage(); }, {"A", "B"}},
        {"dropped", [](Graphics& g) { clearPage(g); }, {"B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Graphics> g = printToPdf();
        ASSERT_NE(g, nullptr);
        auto held = std::make_shared<QString>("A");
        const std::weak_ptr<QString> watch = held;
        g->paint([held](QPainter& painter) { painter.drawText(20, 40, *held); });
        // From here the drawing holds the last strong reference, so watch expires when the page
        // lets go of it.
        held.reset();
        EXPECT_FALSE(watch.expired()) << "the page in progress is kept until it is kept or dropped";
        // The check after this comes before the job ends, since destroying the Graphics would
        // release the drawing anyway and prove nothing.
        c.end(*g);
        EXPECT_TRUE(watch.expired());
        label(*g, "B");
        g.reset();
        EXPECT_EQ(bwtest::pdfPageTexts(pdf), c.printed);
    }
}

TEST_F(PrintDialogTest, PartOfAPageClearedIsBlankPaper)
{
    std::unique_ptr<Graphics> g = printToPdf();
    ASSERT_NE(g, nullptr);
    g->setForeColor(Color::RGB(0, 0, 255));
    g->FillRect(0, 0, 144, 144);
    // The fill covers 0 to 144 both ways and this blanks its lower right quarter, from 72 on. The
    // point at 36, 36 therefore stays blue and the one at 108, 108 turns white.
    g->ClearRect(72, 72, 72, 72);
    g.reset();
    // 72 dpi: one pixel a point, from the printable area's top left, which
    // sits inside the page's margins.
    const QImage page = bwtest::pdfPageImage(pdf, 1, 72);
    ASSERT_FALSE(page.isNull());
    const QPoint origin(setup.printer()->pageLayout().paintRect(QPageLayout::Point).topLeft().toPoint());
    EXPECT_EQ(page.pixelColor(origin + QPoint(36, 36)), QColor(0, 0, 255));
    EXPECT_EQ(page.pixelColor(origin + QPoint(108, 108)), QColor(Qt::white));
}

TEST_F(PrintDialogTest, EndPrintJobAnswersWhetherThePrinterTookThePages)
{
    // Root may write anywhere but cannot make a folder of a regular file.
    QFile regular(QDir::home().filePath("a-file"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    struct Case {
        const char* name;
        QString output;
        bool draws;
        // The answer expected from EndPrintJob, which is separate from whether a file exists: a
        // job with no pages succeeds without one, while a failed folder flush is a failure
        // although the file is there.
        bool printed;
        bool named; // whether a file has the output's name afterwards
        qint64 diskSpace = 0; // 0: as much as it takes
        // The errno value that flushing the folder is made to report; 0 forces no error.
        int folderFlushError = 0;
    } cases[] = {
        {"a writable file", pdf, true, true, true},
        {"under a regular file", regular.fileName() + "/x.pdf", true, false, false},
        {"in a folder that does not exist", QDir::home().filePath("missing/x.pdf"), true, false,
         false},
        {"a folder of that name", QDir::home().filePath("folder.pdf"), true, false, true},
        // The file cut short is no PDF file: it never takes the name.
        {"a disk that fills up while the file is written", pdf, true, false, false, 1000},
        // The file has its name, but a power cut may yet take it away.
        {"a folder that cannot be flushed once the file is in it", pdf, true, false, true, 0, EIO},
        {"no page kept: nothing to write, nothing wrong", regular.fileName() + "/x.pdf", false,
         true, false},
    };
    // A folder already has the output's name, so the finished file cannot take it. The folder
    // itself stays, which is why that row expects the name to exist after a failure.
    ASSERT_TRUE(QDir::home().mkpath("folder.pdf"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pdf);
        std::unique_ptr<Graphics> g =
            printToPdf([&c](QPrinter& p) { p.setOutputFileName(c.output); });
        ASSERT_NE(g, nullptr);
        label(*g, "A");
        if (!c.draws)
            clearPage(*g);
        {
            // Lives in this block so that the limit is lifted before the checks below touch files
            // again.
            std::optional<bwtest::FileSizeLimit> limit;
            if (c.diskSpace > 0)
                limit.emplace(c.diskSpace);
            PendingFile::setFolderFlushErrorForTesting(c.folderFlushError);
            EXPECT_EQ(g->EndPrintJob(), c.printed);
            PendingFile::setFolderFlushErrorForTesting(0);
        }
        // The limit and the forced error are gone by now, so a second attempt could turn out
        // differently; the same answer shows that the first result is remembered.
        EXPECT_EQ(g->EndPrintJob(), c.printed) << "asked again";
        EXPECT_EQ(QFileInfo::exists(c.output), c.named);
        EXPECT_EQ(setup.printer()->outputFileName(), c.output)
            << "the printer is left with the name chosen";
        if (c.printed && c.draws) {
            EXPECT_EQ(bwtest::pdfPageTexts(c.output), QStringList{"A"});
        }
        // Neither drawing on a finished job nor destroying its Graphics may add a page or write
        // the file again.
        label(*g, "after the end");
        g.reset();
        EXPECT_FALSE(QFile::exists(regular.fileName() + "/x.pdf"));
        if (c.printed && c.draws) {
            EXPECT_EQ(bwtest::pdfPageTexts(c.output), QStringList{"A"}) << "nothing printed twice";
        }
    }
}

// A print to a file that ends part way, killed or ended at log-out while its
// pages still come (the grace runs out on a main thread busy printing),
// leaves the file of that name as it was, or none: never a PDF file cut
// short. What it wrote goes with it, or, where the file system makes no
// nameless files, lies under a hidden temporary name that the next print of
// that name removes; that print is whole.
TEST(PrintEndedPartWayTest, LeavesTheFileOfItsNameAsItWasAndTheNextPrintWhole)
{
    bwtest::FreshHome home;
    home.shareWithChildProcesses();
    const QString folder = home.path() + "/prints";
    const QString out = folder + "/out.pdf";
    // Stands for an earlier print and is compared byte for byte; it is not read as a PDF, so it
    // need not be a whole one.
    const QByteArray old = "%PDF-1.4 printed earlier";
    struct Case {
        bool atLogOut; // else killed
        bool replacing;
        bool namelessFiles;
    };
    // Two ways to end, with or without a file to replace, with or without nameless files: 2 * 2 *
    // 2 = 8 cases.
    std::vector<Case> cases;
    for (const bool atLogOut : {false, true})
        for (const bool replacing : {false, true})
            for (const bool namelessFiles : {true, false})
                cases.push_back({atLogOut, replacing, namelessFiles});
    PrinterSetup setup;
    setPrintDialogAnswerForTesting([&out](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return true;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.atLogOut ? "ended at log-out" : "killed") << ", "
                     << (c.replacing ? "replacing a file" : "a new file") << ", "
                     << (c.namelessFiles ? "nameless files" : "no nameless files"));
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.replacing) {
            QFile file(out);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
            file.close();
            // Owner read and write plus group read make 0400 + 0200 + 0040 = 0640, the mode that
            // the file printed at the end has to carry over.
            ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup));
        }
        // EOPNOTSUPP makes this system act like one without nameless files. It is set before the
        // child process starts, so that the child has it too, and still holds for the print that
        // follows.
        PendingFile::setUnnamedErrorForTesting(c.namelessFiles ? 0 : EOPNOTSUPP);

        // The grace ends the process as a normal exit would.
        const std::function<bool(int)> ended =
            c.atLogOut ? std::function<bool(int)>(::testing::ExitedWithCode(0))
                       : std::function<bool(int)>(::testing::KilledBySignal(SIGKILL));
        // The statement runs in a child process, whose files the parent then inspects. Its loop
        // has no end of its own: SIGKILL stops it on page 3, while after SIGTERM it goes on
        // drawing without returning to the event loop until the grace runs out.
        EXPECT_EXIT(
            {
                if (c.atLogOut)
                    TerminationSignal::instance()->setGracePeriod(1000);
                std::unique_ptr<Graphics> g = OpenPrinterDialog(setup, nullptr);
                for (int page = 1;; ++page) {
                    if (page > 1)
                        g->NextPage();
                    label(*g, QString("page %1").arg(page));
                    // Pages 1 and 2 are in the file by now.
                    if (page == 3)
                        std::raise(c.atLogOut ? SIGTERM : SIGKILL);
                }
            },
            ended, "");

        QFile file(out);
        if (c.replacing) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), old);
            file.close();
        } else {
            EXPECT_FALSE(file.exists());
        }
        const QStringList left = bwtest::temporariesIn(folder);
        // A nameless file vanishes with the process that had it open, while a named temporary
        // stays behind.
        EXPECT_EQ(left.size(), c.namelessFiles ? 0 : 1) << left.join(", ").toStdString();
        // Takes the temporaries and the output itself off the folder's listing; whatever remains
        // is a file that the print should not have left.
        QStringList others = bwtest::entriesOf(folder);
        for (const QString& name : left + QStringList{"out.pdf"})
            others.removeAll(name);
        EXPECT_EQ(others, QStringList());

        // The child's job did not touch this process's setup, so this is an ordinary new print to
        // the same name.
        std::unique_ptr<Graphics> g = OpenPrinterDialog(setup, nullptr);
        ASSERT_NE(g, nullptr);
        label(*g, "whole");
        EXPECT_TRUE(g->EndPrintJob());
        g.reset();
        EXPECT_EQ(bwtest::pdfPageTexts(out), QStringList{"whole"});
        // The output being the sole entry shows that the temporary left by the ended print was
        // removed as well.
        EXPECT_EQ(bwtest::entriesOf(folder), QStringList{"out.pdf"});
        if (c.replacing) {
            EXPECT_EQ(bwtest::fileMode(out), 0640) << "the file replaced keeps its mode";
        }
    }
    // This test does not use the fixture, so it has to undo both settings itself.
    PendingFile::setUnnamedErrorForTesting(0);
    setPrintDialogAnswerForTesting(nullptr);
}
