/*
 * Checks how the application object handles re-opening, closing, activation, menu lookups, the
 * choice of database folder and database errors. Tests that need an open database call
 * startProgram, which runs the start-up with a ProbeApp and returns once the event loop has ended;
 * the others build a ProbeApp directly, without any start-up. Preferences, the clipboard and the
 * main window are shared rather than owned by the application object, so a test sets them up
 * itself before the call it checks.
 */
#include "AppProbe.h"

#include "core/SupPrefs.h"
#include "framework/app/ModalTestHook.h"
#include "framework/controls/PushButton.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/SpecialFolder.h"
#include "framework/menus/MenuBar.h"
#include "framework/platform/SystemClipboard.h"
#include "mainwindow/MainWindow.h"
#include "support/DatabaseFixture.h"
#include "support/FileMode.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

// ---- The re-open event ----------------------------------------------------------

namespace {

// One row of the table: the state before the event, then, from answer on, what the event must
// return and leave behind.
struct ReOpenCase {
    const char* name;
    bool loggingIn;
    bool wasClosed;
    QString master; // the preference Master
    bool keySet;    // the database has a master password
    QString eventID;
    bool answer;
    bool prompted;
    bool shown;
    bool wasClosedAfter;
};

void PrintTo(const ReOpenCase& reOpenCase, std::ostream* os)
{
    *os << reOpenCase.name;
}

class ReOpenTest : public ::testing::TestWithParam<ReOpenCase> {};

} // namespace

TEST_P(ReOpenTest, ReLocksOnlyAClosedWindowGuardedByAMasterPassword)
{
    const ReOpenCase& c = GetParam();
    // The keyed database has to exist before start-up, where the probe's prompt connects with
    // kPassword. The handle is not kept, so it is released before the program opens the file.
    if (c.keySet) {
        ASSERT_NE(bwtest::createNotesDatabase(bwtest::defaultDatabaseFile(), ProbeApp::kPassword),
                  nullptr);
    }
    ProbeApp* app = startProgram();
    SupPrefs::PutPref("Master", c.master);
    app->setLoggingIn(c.loggingIn);
    app->setWasClosed(c.wasClosed);
    // Hidden first, so that Visible() below tells whether the event showed the window.
    MainWindow::instance()->Hide();
    // The journal is static and already holds the lines of start-up; only what the event adds
    // counts.
    ProbeApp::journal().clear();

    const bool answer = app->deliverAppleEvent(AppleEvent{"aevt", c.eventID});

    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(ProbeApp::journal().contains("prompt on re-open"), c.prompted);
    EXPECT_EQ(MainWindow::instance()->Visible(), c.shown);
    EXPECT_EQ(app->WasClosed(), c.wasClosedAfter);
}

// Each other row changes one input of ClosedWithMasterAndKeyAsksFirst. Only that row prompts, and
// only there does WasClosed go from true to false; MasterFalseOnlyShows shows the window and
// leaves it true. The preference has to be the exact word, so "true" in lower case does not
// prompt.
INSTANTIATE_TEST_SUITE_P(
    App, ReOpenTest,
    ::testing::Values(ReOpenCase{"IgnoredWhileLoggingIn", true, true, "True", true, "rapp", false,
                                 false, false, true},
                      ReOpenCase{"ClosedWithMasterAndKeyAsksFirst", false, true, "True", true,
                                 "rapp", true, true, true, false},
                      ReOpenCase{"NotClosedOnlyShows", false, false, "True", true, "rapp", true,
                                 false, true, false},
                      ReOpenCase{"MasterFalseOnlyShows", false, true, "False", true, "rapp", true,
                                 false, true, true},
                      ReOpenCase{"MasterNotTheWordTrueOnlyShows", false, true, "true", true, "rapp",
                                 true, false, true, true},
                      ReOpenCase{"NoKeyOnlyShows", false, true, "True", false, "rapp", true, false,
                                 true, true},
                      ReOpenCase{"OtherEventIsNotHandled", false, true, "True", true, "oapp", false,
                                 false, false, true}),
    [](const ::testing::TestParamInfo<ReOpenCase>& info) { return std::string(info.param.name); });

TEST(App, ReOpenBeforeTheDatabaseExistsIsAnsweredFalse)
{
    ProbeApp app;
    ASSERT_EQ(app.DB(), nullptr);
    EXPECT_FALSE(app.deliverAppleEvent(AppleEvent{"aevt", "rapp"}));
}

// ---- Close and Activate --------------------------------------------------------------

namespace {

class CloseTest : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(CloseTest, ClosesTheDatabaseAndEmptiesTheClipboardOnlyWhenClearAfterQuitIsTrue)
{
    ProbeApp* app = startProgram();
    SupPrefs::PutPref("ClearAfterQuit", GetParam());
    SystemClipboard().setText("secret note text");
    app->Event_Close();
    EXPECT_FALSE(app->DB()->isConnected());
    // Only the exact word "True" empties the clipboard. The parameter is made a QString so that
    // characters are compared, not two pointers.
    EXPECT_EQ(SystemClipboard().TextAvailable(), QString(GetParam()) != "True");
}

INSTANTIATE_TEST_SUITE_P(App, CloseTest, ::testing::Values("True", "False", "true", ""),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // A test name may not be empty, so the empty value gets a word of its
                             // own.
                             return *info.param ? std::string(info.param) : std::string("Empty");
                         });

TEST(App, CloseBeforeTheDatabaseExistsStillEmptiesTheClipboard)
{
    ProbeApp app;
    SupPrefs::PutPref("ClearAfterQuit", "True");
    SystemClipboard().setText("copied");
    // No start-up has made a database here, so closing has to do without one and still reach the
    // clipboard.
    app.Event_Close();
    EXPECT_FALSE(SystemClipboard().TextAvailable());
}

TEST(App, ActivationGivesTheMainWindowTheProductName)
{
    ProbeApp* app = startProgram();
    MainWindow::instance()->setTitle("Something else");
    app->Event_Activate();
    EXPECT_EQ(MainWindow::instance()->Title(), "Brindlewick Notes");
}

// ---- Lookups --------------------------------------------------------------------------

TEST(App, EditLookupsFindTheirItemsAnywhereInTheApplicationsMenuBar)
{
    EXPECT_EQ(EditUndo(), nullptr) << "no application yet";
    // The application does not own its menu bar; this one outlives it.
    const auto ownedBar = std::make_unique<MenuBar>();
    ProbeApp app;
    MenuBar* bar = ownedBar.get();
    auto* edit = new MenuItem("EditMenu", "Edit");
    auto* more = new MenuItem("MoreMenu", "More");
    edit->Append(new MenuItem("EditUndo", "Undo"));
    more->Append(new MenuItem("EditSelectAll", "Select All"));
    edit->Append(more);
    bar->Append(edit);
    app.setMenuBar(bar);
    EXPECT_EQ(EditMenu(), edit);
    ASSERT_NE(EditUndo(), nullptr);
    EXPECT_EQ(EditUndo()->Text(), "Undo");
    ASSERT_NE(EditSelectAll(), nullptr);
    EXPECT_EQ(EditSelectAll()->Text(), "Select All");
    // The item was found just before, so null now shows that the lookup goes by the current name
    // and does not hold on to an earlier result.
    bar->find("EditSelectAll")->setName("SomethingElse");
    EXPECT_EQ(EditSelectAll(), nullptr) << "no item of that name";
}

// ---- The database folder -----------------------------------------------------------------

namespace {

QString defaultFolder()
{
    return SpecialFolder::Preferences().AbsolutePath() + "Brindlewick/";
}

// The paths are functions because the scratch folder is worked out only when the test runs, after
// the table is built.
struct LocationCase {
    const char* name;
    std::function<QString(const QString& scratch)> prepare; // answers the preference
    std::function<QString(const QString& scratch)> expected;
};

void PrintTo(const LocationCase& locationCase, std::ostream* os)
{
    *os << locationCase.name;
}

class LocationFolderTest : public ::testing::TestWithParam<LocationCase> {};

} // namespace

TEST_P(LocationFolderTest, IsTheChosenFolderOrTheDefaultOne)
{
    const QString scratch = QDir::homePath() + "/scratch";
    QDir().mkpath(scratch);
    const QString location = GetParam().prepare(scratch);
    // A null string stands for a preference never set; an empty one would be stored.
    if (!location.isNull())
        SupPrefs::PutPref("Location", location);
    ProbeApp app;
    EXPECT_EQ(app.LocationFolder(), GetParam().expected(scratch));
    // QString compares null and empty as equal, so a preference never set may read back as either.
    EXPECT_EQ(SupPrefs::GetPref("Location"), location) << "the preference is not changed here";
}

// The folder comes back with a slash at its end even when the preference has none: "moved here"
// becomes "moved here/". A path that is gone or names a file gives the default folder.
INSTANTIATE_TEST_SUITE_P(
    App, LocationFolderTest,
    ::testing::Values(LocationCase{"NoPreference", [](const QString&) { return QString(); },
                                   [](const QString&) { return defaultFolder(); }},
                      LocationCase{"ExistingFolder",
                                   [](const QString& scratch) {
                                       QDir().mkpath(scratch + "/moved here");
                                       return scratch + "/moved here";
                                   },
                                   [](const QString& scratch) { return scratch + "/moved here/"; }},
                      LocationCase{"FolderThatIsGone",
                                   [](const QString& scratch) { return scratch + "/gone"; },
                                   [](const QString&) { return defaultFolder(); }},
                      LocationCase{"File",
                                   [](const QString& scratch) {
                                       QFile file(scratch + "/a file");
                                       file.open(QIODevice::WriteOnly);
                                       return scratch + "/a file";
                                   },
                                   [](const QString&) { return defaultFolder(); }}),
    [](const ::testing::TestParamInfo<LocationCase>& info) {
        return std::string(info.param.name);
    });

TEST(App, DefaultFolderIsMadePrivate)
{
    ProbeApp app;
    // The call also creates the folder, so it has to come before the mode is read; 0700 is octal
    // and gives access to the owner alone.
    const QString folder = app.LocationFolder();
    EXPECT_EQ(folder, defaultFolder());
    EXPECT_EQ(bwtest::fileMode(folder), 0700);
}

TEST(App, DocumentsFolderWhenTheDefaultFolderCannotBeMade)
{
    // "Brindlewick" is taken by a file in the Preferences folder.
    QFile blocker(SpecialFolder::Preferences().AbsolutePath() + "Brindlewick");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProbeApp app;
    EXPECT_EQ(app.LocationFolder(), SpecialFolder::Documents().AbsolutePath());
}

// ---- Database errors ---------------------------------------------------------------------

namespace {

// The text of the one message box that run shows, after pressing its OK.
QString messageShownBy(const std::function<void()>& run)
{
    ModalTestHook::clearShownWindows();
    // Has to be in place before run, which blocks in the modal box until its OK is pressed.
    ModalTestHook::expect([](Window* w) {
        EXPECT_STREQ(w->metaObject()->className(), "NotifyBoxWindow");
        static_cast<PushButton*>(w->controlNamed("btnOk"))->Push();
    });
    run();
    const auto& shown = ModalTestHook::shownWindows();
    if (shown.size() != 1)
        return "(no message)";
    // Entries read name=text; "stMsg=" is 6 characters long, so mid(6) is the bare message.
    for (const QString& text : shown.front().texts)
        if (text.startsWith("stMsg="))
            return text.mid(6);
    return {};
}

// A failed query gives -1, which no real count can equal. IdxField counts columns from 1.
int noteCount(SQLDatabase& db)
{
    auto rows = db.SQLSelect("SELECT count(*) FROM Notes");
    return rows ? int(rows->IdxField(1).IntegerValue()) : -1;
}

} // namespace

TEST(App, DisplayDatabaseErrorShowsCode26AsAWrongPassword)
{
    ASSERT_NE(bwtest::createNotesDatabase(bwtest::defaultDatabaseFile(), ProbeApp::kPassword),
              nullptr);
    ProbeApp* app = startProgram();
    // Start-up has connected with the right password. Connecting again with a wrong one fails with
    // 26, SQLite's code for a file that is not a database, which is how an encrypted file looks
    // under the wrong key.
    app->DB()->setEncryptionKey("wrong");
    ASSERT_FALSE(app->DB()->Connect());
    ASSERT_EQ(app->DB()->ErrorCode(), 26);
    EXPECT_EQ(messageShownBy([app] { app->DisplayDatabaseError(false); }),
              "You entered an incorrect password.");
}

TEST(App, DisplayDatabaseErrorShowsOtherCodesWithTheEnginesMessage)
{
    ProbeApp* app = startProgram();
    EXPECT_FALSE(app->DB()->SQLExecute("SELECT * FROM NoSuchTable"));
    // Put together before the box is shown, so nothing DisplayDatabaseError does to the error
    // state can alter the expected text.
    const QString expected = "Database error: " + QString::number(app->DB()->ErrorCode()) + "\n" +
                             app->DB()->ErrorMessage();
    EXPECT_EQ(app->DB()->ErrorCode(), 1);
    EXPECT_TRUE(app->DB()->ErrorMessage().contains("NoSuchTable"));
    EXPECT_EQ(messageShownBy([app] { app->DisplayDatabaseError(false); }), expected);
}

TEST(App, DisplayDatabaseErrorRollsBackOnlyWhenAsked)
{
    ProbeApp* app = startProgram();
    SQLDatabase& db = *app->DB();
    // Leaves an uncommitted row and then a current error to display. A failed ASSERT_TRUE returns
    // from the lambda only, not from the test.
    auto insert = [&db] {
        ASSERT_TRUE(db.SQLExecute("INSERT INTO Notes (Description) VALUES ('pending')"));
        EXPECT_FALSE(db.SQLExecute("SELECT * FROM NoSuchTable"));
    };
    insert();
    messageShownBy([app] { app->DisplayDatabaseError(false); });
    ASSERT_TRUE(db.Commit());
    EXPECT_EQ(noteCount(db), 1) << "False leaves the open transaction alone";

    insert();
    // A connection sees its own uncommitted rows, so without the rollback the count would be 2:
    // the committed row and the pending one.
    messageShownBy([app] { app->DisplayDatabaseError(true); });
    EXPECT_EQ(noteCount(db), 1) << "True rolls the insert back";
}
