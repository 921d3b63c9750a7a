/*
 * Drives the main window's printing from end to end, with both dialogs answered by hooks and the
 * output read back from a PDF file. The fixture installs a page setup answer and a print dialog
 * answer; HandlePrint calls them in that order, and a false from either ends the print with no
 * file. Tests put text in the editor, print, then compare the text of the pages, the message
 * windows shown or the dialog counters. The hooks are global to the process, so a test's own
 * answer replaces the fixture's until TearDown clears it.
 */
#include "mainwindow/MainWindow.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "framework/app/ModalTestHook.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/printing/PrintDialog.h"
#include "framework/printing/PrinterSetup.h"
#include "framework/printing/StyledTextPrinter.h"
#include "mainwindow/MenuBar1.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <gtest/gtest.h>

#include "support/FreshHome.h"
#include "support/KillAtStep.h"
#include "support/Pdf.h"
#include "support/QtPrinters.h"

namespace {

// The lists are filled by hand here: printing reads only what they show.
class PrintingMainWindow : public MainWindow {
public:
    // With both handlers empty, adding or selecting a row leaves the editor as the test filled it.
    void CatList_Change(Listbox*) override {}
    void NoteList_Change(Listbox*) override {}
};

// What the user chooses in the print dialog; first 0 is "All".
struct PrintChoice {
    // last counts only when first is above 0. {4, 9, 1} asks for pages 4 to 9 once, and {0, 0, 2}
    // for the whole note twice.
    int first = 0;
    int last = 0;
    int copies = 1;
};

QString numberedLines(int from, int to)
{
    QStringList lines;
    for (int i = from; i <= to; ++i)
        lines << QString("Line %1").arg(i);
    return lines.join('\n');
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<App>();
        app->setMenuBar(MenuBar1::instance());
        window = Window::Create<PrintingMainWindow>();
        ModalTestHook::clearShownWindows();
        // A page of its own size, whatever the default printer's paper.
        setPageSetupAnswerForTesting([this](QPageLayout& page) {
            // Counts calls to this answer alone: a test that installs its own page setup answer
            // leaves the counter where it was.
            ++pageSetupsShown;
            page.setPageSize(QPageSize(QPageSize::A5));
            page.setMargins(QMarginsF(36, 36, 36, 36));
            return true;
        });
        // An empty choice means the whole note, one copy.
        setPrintDialogAnswerForTesting([this](QPrinter& printer) { return choose(printer, {}); });
    }
    void TearDown() override
    {
        // The answers capture the fixture, so they must be gone before it is destroyed. Resetting
        // the chunk length here also covers a test that stops at a failed ASSERT before its own
        // reset.
        setPageSetupAnswerForTesting(nullptr);
        setPrintDialogAnswerForTesting(nullptr);
        setStyledTextChunkLengthForTesting(0);
        window->Hide();
    }

    // A category and a selected note whose editor holds text.
    void showNote(const QString& text)
    {
        // Rows are added without clearing the lists, so a second call leaves two of each; row 0 is
        // selected either way and the editor takes the new text.
        window->CatList()->AddRow("Work");
        window->NoteList()->AddRow("Plans");
        window->NoteList()->setListIndex(0);
        window->edNote()->setEnabled(true);
        window->edNote()->setTextFont("DejaVu Sans");
        window->edNote()->setTextSize(12);
        window->edNote()->setText(text);
    }

    // Acts as an accepted print dialog: counts the call, sends the output to the PDF file and
    // applies the choice. A test that wants another output file must set the name after this call,
    // since it is set here each time.
    bool choose(QPrinter& printer, const PrintChoice& choice)
    {
        ++printDialogsShown;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setCopyCount(choice.copies);
        // With first at 0 the printer's range is left untouched, which prints the whole note.
        if (choice.first > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(choice.first, choice.last);
        }
        return true;
    }

    // Prints the shown note to a new PDF file and answers its pages' text.
    QStringList print(const PrintChoice& choice)
    {
        // Without this, a print that writes nothing would be judged by the file of the print
        // before. With no file the tests expect an empty list of pages.
        QFile::remove(pdf);
        // The choice is captured by value because the hook stays installed after this call
        // returns. It replaces whatever print dialog answer a test had set, so tests with their
        // own answer call HandlePrint directly.
        setPrintDialogAnswerForTesting([this, choice](QPrinter& p) { return choose(p, choice); });
        window->HandlePrint();
        return bwtest::pdfPageTexts(pdf);
    }

    // How many lines of the shown font fill one page.
    int linesPerPage()
    {
        // The count is right as long as 200 lines overflow one page. The long note stays in the
        // editor afterwards, so callers show their own text next.
        showNote(numberedLines(1, 200));
        const QStringList pages = print({});
        return pages.isEmpty() ? 0 : int(pages.first().split('\n').size());
    }

    std::unique_ptr<App> app;
    MainWindow* window = nullptr;
    int pageSetupsShown = 0;
    int printDialogsShown = 0;
    // The path is fixed when the fixture is constructed.
    const QString pdf = QDir::home().filePath("note.pdf");
};

} // namespace

// The second case has a selected note but no category, and still expects the message about
// categories: that check comes first. The editor holds text throughout, so the refusal cannot come
// from an empty note.
TEST_F(PrintTest, NothingToPrintIsToldAndNoDialogShows)
{
    struct Case {
        const char* name;
        int categories;
        int notes;
        int selected;
        QString message;
    } cases[] = {
        {"no categories", 0, 0, -1, "There are no categories to print."},
        {"no categories, notes listed", 0, 2, 1, "There are no categories to print."},
        {"no note selected", 1, 2, -1, "There is no selected note to print."},
        {"no notes", 1, 0, -1, "There is no selected note to print."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->CatList()->DeleteAllRows();
        window->NoteList()->DeleteAllRows();
        for (int i = 0; i < c.categories; ++i)
            window->CatList()->AddRow(QString("Category %1").arg(i));
        for (int i = 0; i < c.notes; ++i)
            window->NoteList()->AddRow(QString("Note %1").arg(i));
        window->NoteList()->setListIndex(c.selected);
        window->edNote()->setText("Some text");
        ModalTestHook::clearShownWindows();
        // Set before HandlePrint because the notice is modal and is answered while that call is
        // still running.
        ModalTestHook::expect([](Window* w) { static_cast<PushButton*>(w->controlNamed("btnOk"))->Push(); });
        window->HandlePrint();
        const auto& shown = ModalTestHook::shownWindows();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front().className, "NotifyWindow");
        EXPECT_TRUE(shown.front().texts.contains("stMsg=" + c.message)) << shown.front().texts.join(" | ").toStdString();
        // The counter is not reset between cases, so 0 here covers the earlier cases too.
        EXPECT_EQ(pageSetupsShown, 0);
    }
    EXPECT_FALSE(QFile::exists(pdf));
}

// The note is still selected and the editor still holds its text; hiding the editor alone must
// stop the print, and without the notice that a missing selection gets.
TEST_F(PrintTest, HiddenNoteIsNotPrintedAndNothingIsSaid)
{
    showNote("Secret plans");
    // The note's secure code was not given: its text is not on show.
    window->edNote()->setVisible(false);
    window->HandlePrint();
    EXPECT_TRUE(ModalTestHook::shownWindows().empty());
    EXPECT_EQ(pageSetupsShown, 0);
    EXPECT_EQ(printDialogsShown, 0);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintTest, CancelledPageSetupShowsNoPrintDialog)
{
    showNote("Plans");
    setPageSetupAnswerForTesting([](QPageLayout&) { return false; });
    window->HandlePrint();
    EXPECT_EQ(printDialogsShown, 0);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintTest, CancelledPrintDialogPrintsNothing)
{
    showNote("Plans");
    setPrintDialogAnswerForTesting([this](QPrinter& printer) {
        // The printer is fully set up, file name included, so the false returned next is the one
        // thing that stops the file from being written.
        choose(printer, {});
        return false;
    });
    window->HandlePrint();
    EXPECT_EQ(printDialogsShown, 1);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintTest, EachPrintStartsFromANewPageSetup)
{
    showNote("Plans");
    QList<QPageLayout::Orientation> seen;
    // The first print leaves its layout in landscape. If that layout were kept for the next print,
    // the second entry in seen would be Landscape.
    setPageSetupAnswerForTesting([&seen](QPageLayout& page) {
        seen << page.orientation();
        page.setOrientation(QPageLayout::Landscape);
        return true;
    });
    print({});
    print({});
    EXPECT_EQ(seen, QList<QPageLayout::Orientation>({QPageLayout::Portrait, QPageLayout::Portrait}));
}

TEST_F(PrintTest, UnsavedChangesInTheEditorArePrinted)
{
    showNote("As it was saved");
    window->edNote()->SelectAll();
    // Replaces the selected text, here the whole note, so the old wording must not appear in the
    // PDF.
    window->edNote()->setSelText("Changed since");
    window->setModified(true);
    EXPECT_EQ(print({}), QStringList{"Changed since"});
}

// The text is taken when printing is asked for, before either dialog:
// whatever the editor shows by the time they answer is not printed.
TEST_F(PrintTest, TheTextShownWhenPrintingWasAskedIsPrinted)
{
    for (const bool inPageSetup : {true, false}) {
        SCOPED_TRACE(inPageSetup ? "changed while Page Setup is up" : "while the print dialog is up");
        showNote("The note asked for");
        QFile::remove(pdf);
        setPageSetupAnswerForTesting([&](QPageLayout&) {
            if (inPageSetup)
                window->edNote()->setText("Another note");
            return true;
        });
        // Both answers accept in both rounds, so the print goes through and the file shows which
        // text was taken.
        setPrintDialogAnswerForTesting([&](QPrinter& p) {
            if (!inPageSetup)
                window->edNote()->setText("Another note");
            return choose(p, {});
        });
        window->HandlePrint();
        EXPECT_EQ(bwtest::pdfPageTexts(pdf), QStringList{"The note asked for"});
    }
}

TEST_F(PrintTest, PagesAndCopiesAskedForArePrinted)
{
    const int perPage = linesPerPage();
    ASSERT_GT(perPage, 4);
    // Four full pages and a half: with 30 lines to a page this is 135 lines, the fifth page
    // holding 15. The check above keeps perPage / 2 at 2 or more.
    const QString fivePages = numberedLines(1, 4 * perPage + perPage / 2);
    const QString onePage = numberedLines(1, perPage / 2);

    // The whole note first: every line once, on the pages the range cases
    // are compared with.
    showNote(fivePages);
    const QStringList all = print({});
    ASSERT_EQ(all.size(), 5);
    // Joining the pages with newlines gives the input back, so no line is lost, doubled or moved
    // at a page break.
    EXPECT_EQ(all.join('\n'), fivePages);

    // Page numbers start at 1 while the list starts at 0, so pages 2 to 3 are all[1] and all[2]. A
    // range is cut at the last page: 4 to 9 of five pages gives 4 and 5, and 6 to 7 gives no file.
    // Copies come out collated: 2, 3, 2, 3.
    struct Case {
        const char* name;
        PrintChoice choice;
        QStringList pages; // empty: no file written
    } cases[] = {
        {"all pages", {}, all},
        {"pages 2 to 3", {2, 3, 1}, {all[1], all[2]}},
        {"one page", {4, 4, 1}, {all[3]}},
        {"range running past the end", {4, 9, 1}, {all[3], all[4]}},
        {"range after the last page", {6, 7, 1}, {}},
        {"two copies of pages 2 to 3", {2, 3, 2}, {all[1], all[2], all[1], all[2]}},
        {"two copies of all", {0, 0, 2}, all + all},
    };
    // The same again with the text laid out a few lines at a time, the
    // edges of the chunks within the pages.
    for (int chunkLength : {0, 23}) {
        SCOPED_TRACE(chunkLength);
        setStyledTextChunkLengthForTesting(chunkLength);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(print(c.choice), c.pages);
            // An empty list of pages alone would not tell a missing file from one without text, so
            // the file itself is checked.
            if (c.pages.isEmpty()) {
                EXPECT_FALSE(QFile::exists(pdf));
            }
        }
    }
    setStyledTextChunkLengthForTesting(0);

    window->edNote()->setText(onePage);
    EXPECT_EQ(print({}), QStringList{onePage});
    EXPECT_EQ(print({2, 3, 1}), QStringList{}) << "the range starts after the only page";
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintTest, EditorsFontAndColourArePrinted)
{
    struct Case {
        const char* name;
        QString font;
        QString fontInFile;
        QColor colour;
    } cases[] = {
        {"serif in red", "DejaVu Serif", "DejaVuSerif", QColor(255, 0, 0)},
        {"monospace in blue", "DejaVu Sans Mono", "DejaVuSansMono", QColor(0, 0, 255)},
    };
    showNote("Colourful plans");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->edNote()->setTextFont(c.font);
        // Large glyphs have solid strokes, which give enough pixels of the full colour for the
        // count below.
        window->edNote()->setTextSize(36);
        window->edNote()->setTextColor(c.colour);
        ASSERT_EQ(print({}), QStringList{"Colourful plans"});
        EXPECT_EQ(bwtest::pdfFontNames(pdf), QStringList{c.fontInFile});

        const QImage page = bwtest::pdfPageImage(pdf, 1, 50);
        ASSERT_FALSE(page.isNull());
        int inColour = 0;
        int inOtherInk = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QColor pixel = page.pixelColor(x, y);
                // The lowest channel tells how far a pixel is from white paper. For red text, an
                // edge pixel of (255, 100, 100) has 100, below 128, but keeps red's hue of 0 and
                // passes. Black also has 0, but its hue is -1, so it counts as other ink.
                const int darkest = qMin(pixel.red(), qMin(pixel.green(), pixel.blue()));
                if (qAbs(pixel.red() - c.colour.red()) < 40 && qAbs(pixel.green() - c.colour.green()) < 40 &&
                    qAbs(pixel.blue() - c.colour.blue()) < 40)
                    ++inColour;
                // Glyph edges blend the colour with the paper, which keeps
                // its hue; ink of any other hue (black has none) is wrong.
                else if (darkest < 128 && pixel.hue() != c.colour.hue())
                    ++inOtherInk;
            }
        }
        EXPECT_GT(inColour, 50);
        EXPECT_EQ(inOtherInk, 0);
    }
}

TEST_F(PrintTest, PrintThatCannotBeWrittenIsTold)
{
    // Root may write anywhere but cannot make a folder of a regular file.
    QFile regular(QDir::home().filePath("a-file"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    struct Case {
        const char* name;
        QString output;
        bool fails;
    } cases[] = {
        {"under a regular file", regular.fileName() + "/note.pdf", true},
        {"in a folder that does not exist", QDir::home().filePath("missing/note.pdf"), true},
        {"in the home folder", pdf, false},
    };
    showNote("Plans");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pdf);
        ModalTestHook::clearShownWindows();
        // An answer is queued just for the failing cases. The check for no pending actions then
        // shows that the notice came up and used it, while the successful case must show no window
        // at all.
        if (c.fails) {
            ModalTestHook::expect(
                [](Window* w) { static_cast<PushButton*>(w->controlNamed("btnOk"))->Push(); });
        }
        setPrintDialogAnswerForTesting([this, &c](QPrinter& printer) {
            // Called first because it sets the usual file name, which the next line replaces.
            choose(printer, {});
            printer.setOutputFileName(c.output);
            return true;
        });
        window->HandlePrint();
        EXPECT_EQ(ModalTestHook::pendingActions(), 0);
        const auto& shown = ModalTestHook::shownWindows();
        if (c.fails) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown.front().className, "NotifyWindow");
            EXPECT_TRUE(shown.front().texts.contains("stMsg=Unable to print the note."))
                << shown.front().texts.join(" | ").toStdString();
            EXPECT_FALSE(QFile::exists(c.output));
        } else {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(bwtest::pdfPageTexts(c.output), QStringList{"Plans"});
        }
    }
}

// The note's print to a PDF file, killed at any step of putting its file in
// place: the file of that name is as it was (or absent) until the new one
// took its place, then the whole new one; a temporary name beside it only
// for the instant a file is replaced.
TEST_F(PrintTest, PrintKilledAtAnyStepLeavesTheOldFileOrTheWholeNewOne)
{
    bwtest::FreshHome home;
    home.shareWithChildProcesses();
    const QString folder = home.path() + "/prints";
    const QString out = folder + "/note.pdf";
    // Compared byte for byte, so it need not be a readable PDF.
    const QByteArray old = "%PDF-1.4 printed earlier";
    setPrintDialogAnswerForTesting([this, &out](QPrinter& printer) {
        choose(printer, {});
        printer.setOutputFileName(out);
        return true;
    });
    showNote("Plans");
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing a file" : "a new file");
        bwtest::killAtEachStep(
            [&] {
                // The folder is built anew for each run, so leftovers of one killed run cannot be
                // counted in the next.
                QDir(folder).removeRecursively();
                ASSERT_TRUE(QDir().mkpath(folder));
                if (replacing) {
                    QFile file(out);
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
                }
            },
            [this] { window->HandlePrint(); },
            [&](PendingFile::Step step) {
                // For a new file, the Linked step already finds the whole PDF under its name and
                // no temporary. When replacing, Linked and Renaming find one temporary beside the
                // old file, whose bytes are unchanged. At the other steps there is no temporary,
                // and the name holds the old file or nothing.
                const bool placed = !replacing && step == PendingFile::Step::Linked;
                const bool named = replacing && (step == PendingFile::Step::Linked ||
                                                 step == PendingFile::Step::Renaming);
                EXPECT_EQ(bwtest::temporariesIn(folder).size(), named ? 1 : 0);
                QFile file(out);
                if (placed) {
                    EXPECT_EQ(bwtest::pdfPageTexts(out), QStringList{"Plans"});
                } else if (replacing) {
                    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                    EXPECT_EQ(file.readAll(), old);
                } else {
                    EXPECT_FALSE(file.exists());
                }
            });
    }
}
