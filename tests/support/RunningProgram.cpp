/*
 * Runs the program's real start-up inside a test and answers the modal windows it raises. A test
 * fills the database first, then starts the program. Answers are queued with ModalTestHook before
 * the step that opens the window, because that step does not return until the window is closed.
 * TearDown() checks that no queued answer is left over.
 */
#include "support/RunningProgram.h"

#include "support/DatabaseFixture.h"

#include "core/StartUp.h"
#include "dialogs/FindWindow.h"
#include "framework/app/Application.h"
#include "framework/app/ProductInfo.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/files/SpecialFolder.h"

void RunningProgramTest::SetUp()
{
    home = std::make_unique<bwtest::FreshHome>();
    ProductInfo::setExecutablePathForTesting(QString(BW_TEST_RESOURCES_DIR) +
                                             "/../bin/brindlewick-notes");
    ModalTestHook::clearShownWindows();
}

void RunningProgramTest::TearDown()
{
    // The checks inside a queued answer run only when its window comes; without this line a test
    // whose window never came would pass.
    EXPECT_EQ(ModalTestHook::pendingActions(), 0) << "a modal window the test expected never came";
}

FolderItem RunningProgramTest::databaseFile()
{
    FolderItem folder = SpecialFolder::Preferences().Child("Brindlewick");
    // The folder must exist before a database file can be created in it.
    folder.CreateAsFolder(FolderItem::Access::OwnerOnly);
    return folder.Child("Brindlewick Notes.db");
}

std::unique_ptr<SQLDatabase> RunningProgramTest::makeDatabase()
{
    auto db = bwtest::createNotesDatabase(databaseFile());
    EXPECT_NE(db, nullptr);
    return db;
}

void RunningProgramTest::startProgram()
{
    Application::Start([] { StartUp(); });
}

void RunningProgramTest::runFindWindow(const std::function<void(FindWindow*)>& body)
{
    // Queued before ShowModal(), which blocks until the dialog closes. The ASSERT inside leaves
    // only this lambda, not the test.
    ModalTestHook::expect([body](Window* window) {
        auto* find = qobject_cast<FindWindow*>(window);
        ASSERT_NE(find, nullptr) << window->metaObject()->className();
        body(find);
        // The body may have closed the dialog itself; otherwise it is closed here so that
        // ShowModal() returns.
        if (!find->isClosed())
            find->btnClose()->Push();
    });
    FindWindow::instance()->ShowModal();
}

namespace {

// Takes a window for a message box when it has both named controls. The text is checked before OK
// is pushed, while the box is still up.
void answerMessage(Window* window, const std::function<void(const QString&)>& check)
{
    auto* label = qobject_cast<Label*>(window->controlNamed("stMsg"));
    auto* ok = qobject_cast<PushButton*>(window->controlNamed("btnOk"));
    ASSERT_TRUE(label && ok) << "not a message box: " << window->metaObject()->className();
    check(label->Text());
    ok->Push();
}

} // namespace

void RunningProgramTest::expectMessage(const QString& text)
{
    // The text is captured by value because the answer runs after this method has returned. The
    // inner lambda may use references, as it is called at once.
    ModalTestHook::expect([text](Window* window) {
        answerMessage(window, [&](const QString& shown) { EXPECT_EQ(shown, text); });
    });
}

void RunningProgramTest::expectMessageStartingWith(const QString& prefix)
{
    ModalTestHook::expect([prefix](Window* window) {
        answerMessage(window, [&](const QString& shown) {
            EXPECT_TRUE(shown.startsWith(prefix)) << shown.toStdString();
        });
    });
}

void RunningProgramTest::search(FindWindow* find, const QString& term, bool wholeWord,
                                bool caseSensitive)
{
    // The options and the term must be in place before the push that starts the search.
    find->cbWhole()->setValue(wholeWord);
    find->cbCase()->setValue(caseSensitive);
    find->edFind()->setText(term);
    find->btnFind()->Push();
}

QStringList RunningProgramTest::rowsOf(Listbox* list, int columns)
{
    QStringList rows;
    for (int row = 0; row < list->ListCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < columns; ++column)
            cells << list->Cell(row, column);
        // Empty cells keep their separators, so "a||c" is a row whose middle cell is empty.
        rows << cells.join('|');
    }
    return rows;
}
