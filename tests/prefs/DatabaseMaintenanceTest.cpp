#include "PrefsFixture.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/SupPrefs.h"
#include "framework/app/Application.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/PendingFile.h"
#include "framework/platform/SelectFolderDialog.h"
#include "prefs/PrefsWindow.h"
#include "support/DatabaseFixture.h"
#include "support/FileMode.h"
#include "support/FileSizeLimit.h"
#include "support/OtherCopy.h"
#include "support/ReadLock.h"
#include "support/SpilledWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <iostream>

#include "support/QtPrinters.h"

namespace {

const QString kName = "Brindlewick Notes.db";

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The categories a fresh connection finds in the file with key; empty when
// it does not open.
QStringList categoriesIn(const QString& path, const QString& key = {})
{
    SQLDatabase db;
    db.setDatabaseFile(FolderItem(path));
    db.setEncryptionKey(key);
    if (!db.Connect())
        return {};
    QStringList names;
    auto rows = db.SQLSelect("SELECT Category FROM Categories ORDER BY Category");
    for (; rows && !rows->EOF(); rows->MoveNext())
        names << rows->IdxField(1).StringValue();
    rows.reset();
    db.Close();
    return names;
}

// The chooser answers folder (a nil item: cancelled) and notes its title.
void chooseFolder(const QString& folder, QString* title = nullptr)
{
    setSelectFolderAnswerForTesting([folder, title](const QString& shownTitle) {
        if (title)
            *title = shownTitle;
        return folder.isEmpty() ? FolderItem() : FolderItem(folder);
    });
}

class DatabaseMaintenanceTest : public PrefsTest {
protected:
    QString makeFolder(const QString& name)
    {
        const QString path = home->path() + "/" + name;
        QDir().mkpath(path);
        return FolderItem(path).AbsolutePath();
    }
    QString livePath() const { return databaseFile().AbsolutePath(); }
    QString liveFolder() const { return databaseFile().Parent().AbsolutePath(); }

    // The database connection still works and holds the kept category.
    void expectConnectedToKept()
    {
        auto rows = App::instance()->DB()->SQLSelect("SELECT Category FROM Categories");
        ASSERT_TRUE(rows) << "not connected";
        EXPECT_EQ(rows->IdxField(1).StringValue(), "Kept");
    }

    // Pushes the button on the Database tab; inner queues the answers to
    // the windows the button puts up.
    void pushOnDatabaseTab(PushButton* (PrefsWindow::*button)() const,
                           const std::function<void()>& inner = {})
    {
        withPrefs([button, inner](PrefsWindow* p) {
            if (inner)
                inner();
            (p->*button)()->Push();
            p->btnCancel()->Push();
        });
    }
};

} // namespace

// Unencrypted and encrypted: the moved file is the same file, connected
// again with the same key and no password prompt.
class MoveTest : public DatabaseMaintenanceTest,
                 public ::testing::WithParamInterface<const char*> {};

TEST_P(MoveTest, MoveTakesTheDatabaseAlongAndReconnectsWithoutAPrompt)
{
    const QString key = GetParam();
    makeKeptDatabase(databaseFile(), key);
    // A journal the engine no longer takes for one (its header cleared) but
    // never removed either: what it still holds of the notes goes with the
    // file it was written for.
    {
        QFile journal(livePath() + "-journal");
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write(QByteArray(1, '\0') + "pages of every note");
    }
    App* app = startProgram(key);
    ASSERT_TRUE(QFile::exists(livePath() + "-journal"));
    const QString target = makeFolder("moved here");
    const QByteArray before = bytesOf(livePath());
    chooseFolder(target);
    withPrefs([&](PrefsWindow* p) {
        p->btnBrowse()->Push();
        EXPECT_EQ(p->edLocation()->Text(), target);
        p->btnCancel()->Push();
    });
    EXPECT_EQ(SupPrefs::GetPref("Location"), target) << "stored even though Cancel closed";
    EXPECT_FALSE(QFile::exists(livePath())) << "the old folder holds no database";
    EXPECT_FALSE(QFile::exists(livePath() + "-journal")) << "nor its journal";
    EXPECT_EQ(bytesOf(target + kName), before) << "the file itself, enciphered alike";
    EXPECT_EQ(bwtest::fileMode(target + kName), 0600);
    EXPECT_EQ(entriesOf(target), QStringList{kName}) << "no temporary file is left";
    EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), target + kName);
    EXPECT_EQ(app->DB()->EncryptionKey(), key);
    expectConnectedToKept();
    EXPECT_EQ(app->LocationFolder(), target);
    EXPECT_EQ(categoriesIn(target + kName, key), QStringList{"Kept"});
}

// A file another SQLite tool left in WAL mode: the program's saves are in
// the file itself, so a backup and a move take every one of them along.
TEST_P(MoveTest, ADatabaseLeftInWalModeIsBackedUpAndMovedWithEverySave)
{
    const QString key = GetParam();
    makeKeptDatabase(databaseFile(), key);
    ASSERT_EQ(bwtest::leaveInWalMode(livePath(), key.toUtf8()), 0);
    App* app = startProgram(key);
    bwtest::addCategory(*app->DB(), "Later");
    const QStringList saved{"Kept", "Later"};

    const QString backups = makeFolder("backups");
    chooseFolder(backups);
    pushOnDatabaseTab(&PrefsWindow::btnBackup, [] {
        ModalTestHook::expect(message("Database was successfully backed up."));
    });
    EXPECT_EQ(categoriesIn(backups + kName, key), saved);

    const QString target = makeFolder("moved here");
    chooseFolder(target);
    pushOnDatabaseTab(&PrefsWindow::btnBrowse);
    EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), target + kName);
    EXPECT_EQ(storedCategories(), saved) << "what the program reads";
    EXPECT_EQ(categoriesIn(target + kName, key), saved);
    EXPECT_EQ(entriesOf(target), QStringList{kName});
}

INSTANTIATE_TEST_SUITE_P(Keys, MoveTest, ::testing::Values("", "secret"), [](const auto& info) {
    return std::string(*info.param ? "Encrypted" : "Unencrypted");
});

TEST_F(DatabaseMaintenanceTest, MoveReloadsTheListsAndKeepsUnsavedEdits)
{
    makeKeptDatabase(databaseFile());
    startProgram();
    ASSERT_GT(window->CatList()->ListCount(), 0) << "the lists are filled at start-up";
    ASSERT_GE(window->NoteList()->ListIndex(), 0);
    window->edNote()->setText("typed before the move");
    ASSERT_TRUE(window->Modified());
    const int shownNote = window->SaveThisRecord();

    const QString target = makeFolder("moved");
    chooseFolder(target);
    window->CatList()->setCell(0, 0, "stale"); // so that the reload shows
    pushOnDatabaseTab(&PrefsWindow::btnBrowse);

    EXPECT_GT(window->CatList()->ListCount(), 0) << "reloaded from the moved file";
    EXPECT_EQ(window->CatList()->Cell(window->CatList()->ListIndex(), 0), "Kept");
    // The edit is either still in the editor or already saved into the
    // moved file, but it is nowhere lost.
    window->SaveNote();
    SQLDatabase db;
    db.setDatabaseFile(FolderItem(target + kName));
    ASSERT_TRUE(db.Connect());
    auto rows = db.SQLSelect("SELECT Note FROM Notes WHERE ID = " + QString::number(shownNote));
    ASSERT_TRUE(rows && !rows->EOF());
    EXPECT_EQ(rows->IdxField(1).StringValue(), "typed before the move");
}

// The lists come back from the moved file with the category and the note
// the user had chosen, not with the rows the program started on.
TEST_F(DatabaseMaintenanceTest, MoveKeepsTheChosenCategoryAndNoteShown)
{
    {
        auto db = bwtest::createNotesDatabase(databaseFile());
        ASSERT_TRUE(db);
        const qint64 alpha = bwtest::addCategory(*db, "Alpha");
        bwtest::addNote(*db, alpha, "A1", "alpha's note");
        const qint64 beta = bwtest::addCategory(*db, "Beta");
        bwtest::addNote(*db, beta, "B1", "beta's first");
        bwtest::addNote(*db, beta, "B2", "beta's second");
        db->Close();
    }
    App* app = startProgram();
    Listbox* cats = window->CatList();
    Listbox* notes = window->NoteList();
    ASSERT_EQ(cats->Cell(cats->ListIndex(), 0), "Alpha") << "the start shows the first row";
    cats->setListIndex(1);
    ASSERT_EQ(cats->Cell(cats->ListIndex(), 0), "Beta");
    for (int row = 0; row < notes->ListCount(); ++row)
        if (notes->Cell(row, 0) == "B2") {
            notes->setListIndex(row);
            window->DisplayNote(row, false);
        }
    ASSERT_EQ(window->edNote()->Text(), "beta's second");

    const QString target = makeFolder("moved");
    chooseFolder(target);
    pushOnDatabaseTab(&PrefsWindow::btnBrowse);

    ASSERT_EQ(app->LocationFolder(), target);
    EXPECT_EQ(cats->Cell(cats->ListIndex(), 0), "Beta");
    EXPECT_EQ(notes->Cell(notes->ListIndex(), 0), "B2");
    EXPECT_EQ(window->edNote()->Text(), "beta's second");
}

TEST_F(DatabaseMaintenanceTest, MoveToTheSameFolderDoesNothing)
{
    // The database in a folder of its own, with a folder beside it whose
    // name differs only in letter case: on Linux that is another folder.
    const QString notes = makeFolder("notes");
    const QString other = makeFolder("NOTES");
    QFile::link(home->path() + "/notes", home->path() + "/link to notes");
    SupPrefs::PutPref("Location", notes);
    makeKeptDatabase(FolderItem(notes + kName));
    App* app = startProgram();

    struct Case {
        const char* name;
        QString chosen;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"cancelled", QString(), false},
        {"the same folder", notes, false},
        {"the same folder spelt without the separator", home->path() + "/notes", false},
        {"a link to it", home->path() + "/link to notes/", false},
        {"a file, not a folder", notes + kName, false},
        {"a folder differing in letter case", other, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An open transaction survives only if the connection is never
        // closed.
        ASSERT_TRUE(app->DB()->SQLExecute("INSERT INTO Categories (Category) VALUES ('pending')"));
        chooseFolder(c.chosen);
        withPrefs([](PrefsWindow* p) {
            p->btnBrowse()->Push();
            p->btnCancel()->Push();
        });
        auto rows =
            app->DB()->SQLSelect("SELECT COUNT(*) FROM Categories WHERE Category = 'pending'");
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->IdxField(1).IntegerValue(), c.moves ? 0 : 1);
        app->DB()->Rollback();
        EXPECT_EQ(QFile::exists(notes + kName), !c.moves);
        EXPECT_EQ(SupPrefs::GetPref("Location"), c.moves ? other : notes);
        expectConnectedToKept();
    }
}

TEST_F(DatabaseMaintenanceTest, MoveOntoAFileOfTheSameNameAsksFirst)
{
    makeKeptDatabase(databaseFile());
    App* app = startProgram();
    const QString target = makeFolder("occupied");
    makeKeptDatabase(FolderItem(target + kName));
    SQLDatabase mark;
    mark.setDatabaseFile(FolderItem(target + kName));
    ASSERT_TRUE(mark.Connect());
    mark.SQLExecute("UPDATE Categories SET Category = 'Theirs'");
    mark.Commit();
    mark.Close();
    const QByteArray theirs = bytesOf(target + kName);
    const QByteArray ours = bytesOf(livePath());
    chooseFolder(target);

    pushOnDatabaseTab(&PrefsWindow::btnBrowse, [] { expectOverwriteQuestion(false); });
    EXPECT_EQ(bytesOf(target + kName), theirs) << "No leaves their file alone";
    EXPECT_EQ(bytesOf(livePath()), ours);
    EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), livePath());
    expectConnectedToKept();

    pushOnDatabaseTab(&PrefsWindow::btnBrowse, [] { expectOverwriteQuestion(true); });
    EXPECT_EQ(categoriesIn(target + kName), QStringList{"Kept"})
        << "Yes replaces it with the moved database";
    EXPECT_FALSE(QFile::exists(livePath()));
    EXPECT_EQ(entriesOf(target), QStringList{kName});
    expectConnectedToKept();
}

TEST_F(DatabaseMaintenanceTest, FailedMoveKeepsBothFilesAndSaysWhy)
{
    struct Case {
        const char* name;
        bool targetIsFolder; // else a file the copy cannot be written over
        QString message;
    };
    const std::vector<Case> cases = {
        {"the copy is refused", false, "Unable to move the notes database."},
        {"the file there cannot be replaced", true, "Unable to overwrite the file."},
    };
    makeKeptDatabase(databaseFile());
    App* app = startProgram();
    // Big enough for a size limit to stop its copy.
    auto db = app->DB();
    for (int i = 0; i < 40; ++i)
        db->SQLExecute("INSERT INTO Notes (Description, Note) VALUES ('padding', '" +
                       QString(1000, 'x') + "')");
    ASSERT_TRUE(db->Commit());
    const QByteArray ours = bytesOf(livePath());
    ASSERT_GT(ours.size(), 40000);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = makeFolder(c.name);
        if (c.targetIsFolder)
            QDir().mkpath(target + kName + "/inside");
        else
            makeKeptDatabase(FolderItem(target + kName));
        const QStringList entries = entriesOf(target);
        const QByteArray theirs = bytesOf(target + kName);
        chooseFolder(target);
        withPrefs([&](PrefsWindow* p) {
            expectOverwriteQuestion(true);
            ModalTestHook::expect(message(c.message));
            {
                std::unique_ptr<bwtest::FileSizeLimit> limit;
                if (!c.targetIsFolder)
                    limit = std::make_unique<bwtest::FileSizeLimit>(16 * 1024);
                p->btnBrowse()->Push();
            }
            EXPECT_EQ(p->edLocation()->Text(), liveFolder());
            p->btnCancel()->Push();
        });
        EXPECT_EQ(bytesOf(livePath()), ours);
        EXPECT_EQ(entriesOf(target), entries) << "their file whole, no temporary file left";
        EXPECT_EQ(bytesOf(target + kName), theirs);
        EXPECT_EQ(SupPrefs::GetPref("Location"), liveFolder());
        EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), livePath());
        expectConnectedToKept();
    }
}

// The old file goes only once the preferences name the new folder: a move
// whose folder cannot be stored there would leave the next start on a new
// empty database, with the notes in a folder nothing looks in.
TEST_F(DatabaseMaintenanceTest, MoveWhoseFolderCannotBeStoredKeepsTheOldDatabase)
{
    struct Case {
        const char* name;
        const char* folder;
        bool prefsCannotGrow; // a full disk under the preferences
    };
    const std::vector<Case> cases = {
        {"a line end in the folder's name", "two\nlines", false},
        {"the preferences cannot be rewritten", "elsewhere", true},
    };
    makeKeptDatabase(databaseFile());
    App* app = startProgram();
    // Bigger than the database, so that a cap on file sizes lets the copy
    // through and stops the rewrite of the preferences.
    ASSERT_TRUE(SupPrefs::PutPref("Padding", QString(64 * 1024, 'x')));
    const qint64 cap = 32 * 1024;
    const QByteArray ours = bytesOf(livePath());
    ASSERT_LT(ours.size(), cap);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = makeFolder(c.folder);
        chooseFolder(target);
        withPrefs([&](PrefsWindow* p) {
            ModalTestHook::expect(message("Unable to move the notes database."));
            {
                std::unique_ptr<bwtest::FileSizeLimit> limit;
                if (c.prefsCannotGrow)
                    limit = std::make_unique<bwtest::FileSizeLimit>(cap);
                p->btnBrowse()->Push();
            }
            EXPECT_EQ(p->edLocation()->Text(), liveFolder());
            p->btnCancel()->Push();
        });
        EXPECT_EQ(bytesOf(livePath()), ours) << "the old database is where it was";
        EXPECT_EQ(entriesOf(target), QStringList()) << "and the copy is gone";
        EXPECT_EQ(SupPrefs::GetPref("Location"), liveFolder());
        EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), livePath());
        expectConnectedToKept();
    }
}

// The old file goes only once the copy is known to be where the next start
// will look: a copy gone since it was placed (a removable or network disk
// unplugged, its folder removed) leaves the old database in use, and the
// preferences naming its folder.
TEST_F(DatabaseMaintenanceTest, MoveWhoseCopyVanishedKeepsTheOldDatabase)
{
    struct Case {
        const char* name;
        bool anotherFileThere; // the folder made again, with a file of that name
    };
    const std::vector<Case> cases = {
        {"the folder removed", false},
        {"another file in its place", true},
    };
    makeKeptDatabase(databaseFile());
    App* app = startProgram();
    const QString oldLocation = SupPrefs::GetPref("Location");
    const QByteArray ours = bytesOf(livePath());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = makeFolder(c.name);
        FolderItem::setPlacedCheckHookForTesting([&] {
            QDir(target).removeRecursively();
            if (c.anotherFileThere) {
                QDir().mkpath(target);
                QFile other(target + kName);
                ASSERT_TRUE(other.open(QIODevice::WriteOnly));
                other.write("another file");
            }
        });
        chooseFolder(target);
        withPrefs([&](PrefsWindow* p) {
            ModalTestHook::expect(message("Unable to move the notes database."));
            p->btnBrowse()->Push();
            EXPECT_EQ(p->edLocation()->Text(), liveFolder());
            p->btnCancel()->Push();
        });
        FolderItem::setPlacedCheckHookForTesting({});
        EXPECT_EQ(bytesOf(livePath()), ours) << "the old database is where it was";
        EXPECT_EQ(SupPrefs::GetPref("Location"), oldLocation);
        EXPECT_EQ(app->LocationFolder(), liveFolder()) << "where the next start looks";
        EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), livePath());
        expectConnectedToKept();
        if (c.anotherFileThere) {
            EXPECT_EQ(bytesOf(target + kName), "another file") << "left as it is";
        }
    }
}

// The program works on the copy and has made sure of it before the old file
// goes: it is connected to it, finds the notes in it, and it is still the
// file placed. A copy changed since it was placed (emptied or written over
// where it stands, which leaves it the same file; another folder with
// another database put in its place) leaves the old file and its folder in
// use, and what is there as it is.
TEST_F(DatabaseMaintenanceTest, MoveConnectsToTheCopyAndChecksItBeforeTheOldFileGoes)
{
    enum class Change { None, Emptied, WrittenOver, AnotherDatabase };
    struct Case {
        const char* name;
        Change change;
    };
    const std::vector<Case> cases = {
        {"emptied where it stands", Change::Emptied},
        {"written over where it stands", Change::WrittenOver},
        {"another folder with another database in its place", Change::AnotherDatabase},
        {"left alone", Change::None},
    };
    makeKeptDatabase(databaseFile());
    App* app = startProgram();
    // Closing the program with no window to answer would end the test
    // process as if it had passed.
    Application::setExitFunctionForTesting([](int) {
        std::cerr << "the program quit\n";
        std::abort();
    });
    const QString oldLocation = SupPrefs::GetPref("Location");
    const QByteArray ours = bytesOf(livePath());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = makeFolder(c.name);
        const QString placed = target + kName;
        // Written over between its placing and the connection (the first
        // step of storing the new folder), which the check of the placed
        // file cannot see.
        bool changed = false;
        PendingFile::setStepHookForTesting([&](PendingFile::Step step) {
            if (changed || step != PendingFile::Step::Opened || !QFile::exists(placed))
                return;
            changed = true;
            QFile file(placed);
            if (c.change == Change::Emptied) {
                ASSERT_TRUE(file.resize(0));
            } else if (c.change == Change::WrittenOver) {
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(QByteArray(4096, 'x'));
            }
        });
        QString connectedAtCheck;
        FolderItem::setPlacedCheckHookForTesting([&] {
            auto rows = app->DB()->SQLSelect("SELECT Category FROM Categories");
            connectedAtCheck = app->DB()->DatabaseFile().AbsolutePath() + " " +
                               (rows ? rows->IdxField(1).StringValue() : "not connected");
            if (c.change == Change::AnotherDatabase) {
                QDir(target).removeRecursively();
                QDir().mkpath(target);
                makeKeptDatabase(FolderItem(placed));
                SQLDatabase mark;
                mark.setDatabaseFile(FolderItem(placed));
                ASSERT_TRUE(mark.Connect());
                mark.SQLExecute("UPDATE Categories SET Category = 'Theirs'");
                mark.Commit();
            }
        });
        chooseFolder(target);
        const bool moves = c.change == Change::None;
        withPrefs([&](PrefsWindow* p) {
            if (!moves)
                ModalTestHook::expect(message("Unable to move the notes database."));
            p->btnBrowse()->Push();
            p->btnCancel()->Push();
        });
        PendingFile::setStepHookForTesting({});
        FolderItem::setPlacedCheckHookForTesting({});
        if (moves) {
            EXPECT_EQ(connectedAtCheck, placed + " Kept");
            EXPECT_FALSE(QFile::exists(livePath()));
            EXPECT_EQ(SupPrefs::GetPref("Location"), target);
            EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), placed);
            expectConnectedToKept();
            continue;
        }
        EXPECT_EQ(bytesOf(livePath()), ours) << "the old database is where it was";
        EXPECT_EQ(SupPrefs::GetPref("Location"), oldLocation);
        EXPECT_EQ(app->LocationFolder(), liveFolder()) << "where the next start looks";
        EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), livePath());
        expectConnectedToKept();
        if (c.change == Change::Emptied) {
            EXPECT_EQ(bytesOf(placed), QByteArray()) << "left as it is";
        } else if (c.change == Change::WrittenOver) {
            EXPECT_EQ(bytesOf(placed), QByteArray(4096, 'x')) << "left as it is";
        } else {
            EXPECT_EQ(categoriesIn(placed), QStringList{"Theirs"}) << "left as it is";
        }
    }
    Application::setExitFunctionForTesting(nullptr);
}

// A copy that opens only for reading (the disk failed the open for
// writing, and the engine fell back without a word) is no move: every later
// save would fail. The old file stays in use, and saves go on.
TEST_F(DatabaseMaintenanceTest, MoveOntoACopyThatOpensOnlyForReadingKeepsTheOldDatabase)
{
    makeKeptDatabase(databaseFile());
    App* app = startProgram();
    const QString oldLocation = SupPrefs::GetPref("Location");
    const QString target = makeFolder("failing disk");
    SQLDatabase::setReadWriteOpenFailureForTesting(
        [placed = target + kName](const QString& path) { return path == placed; });
    chooseFolder(target);
    pushOnDatabaseTab(&PrefsWindow::btnBrowse, [] {
        ModalTestHook::expect(message("Unable to move the notes database."));
    });
    SQLDatabase::setReadWriteOpenFailureForTesting({});
    EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), livePath());
    EXPECT_EQ(SupPrefs::GetPref("Location"), oldLocation);
    EXPECT_TRUE(QFile::exists(livePath()));
    EXPECT_EQ(entriesOf(target), QStringList()) << "the copy that replaced nothing went";
    EXPECT_TRUE(app->DB()->SQLExecute("INSERT INTO Categories (Category) VALUES ('Saved')"))
        << app->DB()->ErrorMessage().toStdString();
    EXPECT_TRUE(app->DB()->Commit()) << app->DB()->ErrorMessage().toStdString();
}

namespace {

// Bytes this process has read from files so far.
qint64 bytesReadSoFar()
{
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace

// The move reads the file to copy it, and reads the placed copy once more
// to make sure of it: on a network disk each read is the whole file over the
// wire.
TEST_F(DatabaseMaintenanceTest, MoveReadsTheFileOnceToCopyItAndOnceToCheckTheCopy)
{
    makeKeptDatabase(databaseFile());
    {
        SQLDatabase db;
        db.setDatabaseFile(databaseFile());
        ASSERT_TRUE(db.Connect());
        // Bytes the program never reads itself.
        ASSERT_TRUE(db.SQLExecute("CREATE TABLE Ballast (b blob)"));
        ASSERT_TRUE(db.SQLExecute("INSERT INTO Ballast VALUES (randomblob(8000000))"));
        ASSERT_TRUE(db.Commit());
    }
    App* app = startProgram();
    const qint64 size = QFileInfo(livePath()).size();
    const QString target = makeFolder("moved");
    chooseFolder(target);
    const qint64 before = bytesReadSoFar();
    ASSERT_GE(before, 0);
    pushOnDatabaseTab(&PrefsWindow::btnBrowse);
    const qint64 read = bytesReadSoFar() - before;
    ASSERT_EQ(app->DB()->DatabaseFile().AbsolutePath(), target + kName);
    EXPECT_GE(read, 2 * size);
    EXPECT_LT(read, 2 * size + size / 4) << "read " << double(read) / size << " times";
}

// Another program's session that has begun to write (BEGIN IMMEDIATE, a
// change pending) would commit into the old file after it was copied, and
// the change would go with it: the move is refused, and the commit lands in
// the file that stays in use. While a move runs, no writer can begin until
// the old file is gone.
TEST_F(DatabaseMaintenanceTest, MoveMeetsNoWriterAndLetsNoneBeginUntilTheOldFileIsGone)
{
    makeKeptDatabase(databaseFile(), "secret");
    App* app = startProgram("secret");
    // Closing the program with no window to answer would end the test
    // process as if it had passed.
    Application::setExitFunctionForTesting([](int) {
        std::cerr << "the program quit\n";
        std::abort();
    });
    const QString oldFile = livePath();
    const QString oldLocation = SupPrefs::GetPref("Location");
    const QString target = makeFolder("moved");
    chooseFolder(target);
    {
        bwtest::OtherCopy session({"sql", oldFile, "secret"});
        ASSERT_EQ(session.readLine(), "connected 0");
        ASSERT_EQ(session.ask("BEGIN IMMEDIATE"), "0");
        ASSERT_EQ(session.ask("UPDATE Categories SET Category = 'Theirs'"), "0");
        withPrefs([&](PrefsWindow* p) {
            ModalTestHook::expect(message(App::InUseElsewhereMessage()));
            p->btnBrowse()->Push();
            EXPECT_EQ(p->edLocation()->Text(), liveFolder());
            p->btnCancel()->Push();
        });
        EXPECT_EQ(entriesOf(target), QStringList()) << "nothing copied";
        EXPECT_EQ(session.ask("COMMIT"), "0");
    }
    EXPECT_EQ(SupPrefs::GetPref("Location"), oldLocation);
    auto rows = app->DB()->SQLSelect("SELECT Category FROM Categories");
    ASSERT_TRUE(rows) << "not connected";
    EXPECT_EQ(rows->IdxField(1).StringValue(), "Theirs") << "the other session's change is kept";
    rows.reset();

    bwtest::OtherCopy session({"sql", oldFile, "secret"});
    ASSERT_EQ(session.readLine(), "connected 0");
    QStringList begun;
    PendingFile::setStepHookForTesting([&](PendingFile::Step step) {
        if (step == PendingFile::Step::Wrote && begun.isEmpty())
            begun << "while copying: " + session.ask("BEGIN IMMEDIATE");
    });
    // The copy is checked before the old file goes, and again once it is
    // gone (its name still open to a writer that had it open already).
    FolderItem::setPlacedCheckHookForTesting([&] {
        begun << (begun.size() == 1 ? "before the old file goes: " : "once it is gone: ") +
                     session.ask("BEGIN IMMEDIATE");
    });
    pushOnDatabaseTab(&PrefsWindow::btnBrowse);
    PendingFile::setStepHookForTesting({});
    FolderItem::setPlacedCheckHookForTesting({});
    EXPECT_EQ(begun.join("\n"),
              "while copying: 5\nbefore the old file goes: 5\nonce it is gone: 5");
    EXPECT_EQ(app->LocationFolder(), target);
    EXPECT_FALSE(QFile::exists(oldFile));
    EXPECT_EQ(categoriesIn(target + kName, "secret"), QStringList{"Theirs"});
    Application::setExitFunctionForTesting(nullptr);
}

// While the move waits on the user, the database is closed; a log-out then
// must still find the shown note's edits saved.
struct SessionEndCase {
    const char* name;
    bool targetIsFolder; // the file there cannot be replaced: an error is up
    const char* shown;   // what is on screen when the session ends
};

void PrintTo(const SessionEndCase& c, std::ostream* os)
{
    *os << c.name;
}

class SessionEndDuringMoveTest : public DatabaseMaintenanceTest,
                                 public ::testing::WithParamInterface<SessionEndCase> {};

TEST_P(SessionEndDuringMoveTest, SavesTheShownNote)
{
    home->shareWithChildProcesses();
    const SessionEndCase c = GetParam();
    EXPECT_EXIT(
        {
            makeKeptDatabase(databaseFile());
            startProgram();
            Application::handleTermination();
            const QString target = makeFolder("occupied");
            if (c.targetIsFolder)
                QDir().mkpath(target + kName + "/inside");
            else
                makeKeptDatabase(FolderItem(target + kName));
            chooseFolder(target);
            window->edNote()->setText("typed before the log-out");
            Application::setExitFunctionForTesting([](int) { std::cerr << "@ended@"; });
            withPrefs([&](PrefsWindow* p) {
                if (c.targetIsFolder)
                    expectOverwriteQuestion(true);
                ModalTestHook::expect([](Window* shown) {
                    std::cerr << "@" << textOf(shown).toStdString() << "@";
                    std::raise(SIGTERM);
                    for (;;)
                        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                });
                p->btnBrowse()->Push();
            });
        },
        ::testing::ExitedWithCode(0), std::string("@") + c.shown + "@.*@ended@");

    SQLDatabase check;
    check.setDatabaseFile(databaseFile());
    ASSERT_TRUE(check.Connect());
    auto rows =
        check.SQLSelect("SELECT COUNT(*) FROM Notes WHERE Note = 'typed before the log-out'");
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->IdxField(1).IntegerValue(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionEndDuringMoveTest,
    ::testing::Values(
        SessionEndCase{
            "OverwriteQuestion", false,
            "A file of the same name already exists in the chosen location, overwrite\\?"},
        SessionEndCase{"ErrorMessage", true, "Unable to overwrite the file\\."}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program in the middle of writing has pages in the file that are
// not committed: a copy taken then is torn. Both copies wait for a moment
// when the file holds one committed state, and say so when there is none.
TEST_F(DatabaseMaintenanceTest, CopiesAreRefusedWhileAnotherWriterHasPagesInTheFile)
{
    struct Case {
        const char* name;
        PushButton* (PrefsWindow::*button)() const;
    };
    const std::vector<Case> cases = {
        {"backup", &PrefsWindow::btnBackup},
        {"move", &PrefsWindow::btnBrowse},
    };
    makeKeptDatabase(databaseFile());
    App* app = startProgram();
    // Closing the program with no window to answer would end the test
    // process as if it had passed.
    Application::setExitFunctionForTesting([](int) {
        std::cerr << "the program quit\n";
        std::abort();
    });
    const QByteArray ours = bytesOf(livePath());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = makeFolder(c.name);
        chooseFolder(target);
        {
            // Nothing here may open the file itself: closing it would drop
            // the writer's lock, which belongs to this process.
            bwtest::SpilledWrite writer(databaseFile());
            ASSERT_TRUE(writer.spilled());
            withPrefs([&](PrefsWindow* p) {
                ModalTestHook::expect(message(App::InUseElsewhereMessage()));
                (p->*c.button)()->Push();
                EXPECT_EQ(p->edLocation()->Text(), liveFolder());
                p->btnCancel()->Push();
            });
            EXPECT_EQ(entriesOf(target), QStringList()) << "nothing copied";
            EXPECT_TRUE(app->DB()->isConnected());
        }
        EXPECT_EQ(bytesOf(livePath()), ours);
        EXPECT_EQ(SupPrefs::GetPref("Location"), liveFolder());
        EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), livePath());
        expectConnectedToKept();
    }
    Application::setExitFunctionForTesting(nullptr);
}

TEST_F(DatabaseMaintenanceTest, BackupIsRefusedIntoTheDatabasesOwnFolder)
{
    makeKeptDatabase(databaseFile());
    startProgram();
    QFile::link(databaseFile().Parent().AbsolutePath(), home->path() + "/link");
    for (const QString& chosen : {liveFolder(), home->path() + "/link"}) {
        SCOPED_TRACE(chosen.toStdString());
        QString title;
        chooseFolder(chosen, &title);
        pushOnDatabaseTab(&PrefsWindow::btnBackup, [] {
            ModalTestHook::expect(message("You must select a different folder."));
        });
        EXPECT_EQ(title, "Chose a folder for backup");
        EXPECT_EQ(entriesOf(liveFolder()).filter(kName), QStringList{kName});
        EXPECT_TRUE(entriesOf(liveFolder()).filter(QRegularExpression("^\\.")).isEmpty());
    }
}

TEST_F(DatabaseMaintenanceTest, BackupCopiesTheEncryptedFileAndReplacesAnOldOneOnlyWhenAsked)
{
    makeKeptDatabase(databaseFile(), "secret");
    App* app = startProgram("secret");
    const QString backups = makeFolder("backups");
    chooseFolder(backups);

    pushOnDatabaseTab(&PrefsWindow::btnBackup, [] {
        ModalTestHook::expect(message("Database was successfully backed up."));
    });
    EXPECT_EQ(bytesOf(backups + kName), bytesOf(livePath()));
    EXPECT_EQ(bwtest::fileMode(backups + kName), 0600);
    EXPECT_EQ(categoriesIn(backups + kName, "secret"), QStringList{"Kept"})
        << "the backup opens with the same password";
    EXPECT_TRUE(categoriesIn(backups + kName).isEmpty()) << "and only with it";
    expectConnectedToKept();

    bwtest::addCategory(*app->DB(), "Later");
    const QByteArray first = bytesOf(backups + kName);
    pushOnDatabaseTab(&PrefsWindow::btnBackup, [] { expectOverwriteQuestion(false); });
    EXPECT_EQ(bytesOf(backups + kName), first);

    pushOnDatabaseTab(&PrefsWindow::btnBackup, [] {
        expectOverwriteQuestion(true);
        ModalTestHook::expect(message("Database was successfully backed up."));
    });
    EXPECT_EQ(categoriesIn(backups + kName, "secret"), (QStringList{"Kept", "Later"}));
    EXPECT_EQ(entriesOf(backups), QStringList{kName});
}

TEST_F(DatabaseMaintenanceTest, FailedBackupKeepsTheOldBackupWhole)
{
    makeKeptDatabase(databaseFile());
    App* app = startProgram();
    const QString backups = makeFolder("backups");
    makeKeptDatabase(FolderItem(backups + kName));
    const QByteArray old = bytesOf(backups + kName);
    for (int i = 0; i < 40; ++i)
        app->DB()->SQLExecute("INSERT INTO Notes (Description, Note) VALUES ('padding', '" +
                              QString(1000, 'x') + "')");
    ASSERT_TRUE(app->DB()->Commit());

    chooseFolder(backups);
    withPrefs([](PrefsWindow* p) {
        expectOverwriteQuestion(true);
        ModalTestHook::expect(
            message("An error occurred during backup/copy - error code 27")); // EFBIG
        {
            bwtest::FileSizeLimit limit(16 * 1024);
            p->btnBackup()->Push();
        }
        p->btnCancel()->Push();
    });
    EXPECT_EQ(bytesOf(backups + kName), old);
    EXPECT_EQ(entriesOf(backups), QStringList{kName});
    expectConnectedToKept();
}

// A copy that has taken the target's name is the target: when flushing its
// folder fails after, it is never deleted (a backup or a file it replaced is
// gone by then), the failure is reported, and the program stays connected to
// a file that is there. A move stops there, on the old file; the preferences
// name its folder even when storing the new one failed only at its flush.
TEST_F(DatabaseMaintenanceTest, FailedFolderFlushNeverDeletesThePlacedFile)
{
    enum class Action { Backup, Move };
    struct Case {
        const char* name;
        Action action;
        bool replacing;
        bool onlyThePreferences; // the folders flush until the preferences are written
        QString message;
        bool copyStays;
    };
    const QString backupFailed = "An error occurred during backup/copy - error code 5"; // EIO
    const QString moveFailed = "Unable to move the notes database.";
    const std::vector<Case> cases = {
        {"backup over an old backup", Action::Backup, true, false, backupFailed, true},
        {"backup into an empty folder", Action::Backup, false, false, backupFailed, true},
        {"move over a file", Action::Move, true, false, moveFailed, true},
        {"move into an empty folder", Action::Move, false, false, moveFailed, false},
        {"move whose new folder is stored unflushed", Action::Move, false, true, moveFailed,
         false},
    };
    makeKeptDatabase(databaseFile());
    App* app = startProgram();
    Application::setExitFunctionForTesting([](int) {
        std::cerr << "the program quit\n";
        std::abort();
    });
    const QString oldLocation = SupPrefs::GetPref("Location");
    const QByteArray ours = bytesOf(livePath());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = makeFolder(c.name);
        if (c.replacing) {
            makeKeptDatabase(FolderItem(target + kName));
            SQLDatabase mark;
            mark.setDatabaseFile(FolderItem(target + kName));
            ASSERT_TRUE(mark.Connect());
            mark.SQLExecute("UPDATE Categories SET Category = 'Theirs'");
            mark.Commit();
        }
        if (c.onlyThePreferences) {
            PendingFile::setStepHookForTesting([&](PendingFile::Step step) {
                if (step == PendingFile::Step::Opened && QFile::exists(target + kName))
                    PendingFile::setFolderFlushErrorForTesting(EIO);
            });
        } else {
            PendingFile::setFolderFlushErrorForTesting(EIO);
        }
        chooseFolder(target);
        withPrefs([&](PrefsWindow* p) {
            if (c.replacing)
                expectOverwriteQuestion(true);
            ModalTestHook::expect(message(c.message));
            (c.action == Action::Backup ? p->btnBackup() : p->btnBrowse())->Push();
            EXPECT_EQ(p->edLocation()->Text(), liveFolder());
            p->btnCancel()->Push();
        });
        PendingFile::setStepHookForTesting({});
        PendingFile::setFolderFlushErrorForTesting(0);

        EXPECT_EQ(entriesOf(target), c.copyStays ? QStringList{kName} : QStringList());
        if (c.copyStays) {
            EXPECT_EQ(bytesOf(target + kName), ours) << "the copy, whole";
        }
        EXPECT_EQ(bytesOf(livePath()), ours) << "the database is where it was";
        EXPECT_EQ(SupPrefs::GetPref("Location"), oldLocation);
        EXPECT_EQ(app->LocationFolder(), liveFolder()) << "where the next start looks";
        EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), livePath());
        expectConnectedToKept();
    }
    Application::setExitFunctionForTesting(nullptr);
}

// What an older database of the same name left beside it in the chosen
// folder belongs to that file: a hot journal of a writer that died, or a
// log with commits not yet in the file. A copy that takes the file's name
// never inherits them (the engine would play them into it). A file another
// program still has at work is its own: it is not replaced.
TEST_F(DatabaseMaintenanceTest, WhatTheReplacedFileLeftBesideItNeverGoesIntoTheCopy)
{
    enum class Left { HotJournal, Log, AWriterAtWork };
    enum class Action { Backup, Move };
    struct Case {
        const char* name;
        Action action;
        Left left;
    };
    const std::vector<Case> cases = {
        {"backup over a file with a hot journal", Action::Backup, Left::HotJournal},
        {"backup over a file with a log", Action::Backup, Left::Log},
        {"backup over a file another program writes", Action::Backup, Left::AWriterAtWork},
        {"move over a file with a hot journal", Action::Move, Left::HotJournal},
        {"move over a file with a log", Action::Move, Left::Log},
        {"move over a file another program writes", Action::Move, Left::AWriterAtWork},
    };
    makeKeptDatabase(databaseFile());
    App* app = startProgram();
    Application::setExitFunctionForTesting([](int) {
        std::cerr << "the program quit\n";
        std::abort();
    });

    // Their database, its one category "Theirs".
    const auto makeTheirs = [this](const QString& path) {
        makeKeptDatabase(FolderItem(path));
        SQLDatabase mark;
        mark.setDatabaseFile(FolderItem(path));
        ASSERT_TRUE(mark.Connect());
        mark.SQLExecute("UPDATE Categories SET Category = 'Theirs'");
        ASSERT_TRUE(mark.Commit());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = makeFolder(c.name);
        const QString theirs = target + kName;
        std::unique_ptr<bwtest::OtherCopy> writer;
        if (c.left == Left::HotJournal) {
            // A writer in the middle of a large change, its two files as
            // they stand when it dies.
            const QString scratch = makeFolder(QString(c.name) + " scratch") + kName;
            makeTheirs(scratch);
            {
                bwtest::SpilledWrite write{FolderItem(scratch)};
                ASSERT_TRUE(write.spilled());
                ASSERT_TRUE(QFile::copy(scratch, theirs));
                ASSERT_TRUE(QFile::copy(scratch + "-journal", theirs + "-journal"));
            }
        } else if (c.left == Left::Log) {
            makeTheirs(theirs);
            ASSERT_EQ(bwtest::leaveInWalMode(theirs, {}, "Logged"), 0);
            ASSERT_TRUE(QFile::exists(theirs + "-wal"));
        } else {
            makeTheirs(theirs);
            writer = std::make_unique<bwtest::OtherCopy>(QStringList{"sql", theirs});
            ASSERT_EQ(writer->readLine(), "connected 0");
            ASSERT_EQ(writer->ask("BEGIN IMMEDIATE"), "0");
            ASSERT_EQ(writer->ask("UPDATE Categories SET Category = 'Busy'"), "0");
        }
        const bool refused = c.left == Left::AWriterAtWork;
        const QString location = app->LocationFolder();
        chooseFolder(target);
        withPrefs([&](PrefsWindow* p) {
            expectOverwriteQuestion(true);
            if (refused)
                ModalTestHook::expect(message("Unable to overwrite the file."));
            else if (c.action == Action::Backup)
                ModalTestHook::expect(message("Database was successfully backed up."));
            (c.action == Action::Backup ? p->btnBackup() : p->btnBrowse())->Push();
            p->btnCancel()->Push();
        });
        if (refused) {
            EXPECT_EQ(writer->ask("COMMIT"), "0") << "their change goes into their file";
            writer.reset();
            EXPECT_EQ(categoriesIn(theirs), QStringList{"Busy"});
            EXPECT_EQ(app->LocationFolder(), location);
        } else {
            EXPECT_EQ(entriesOf(target), QStringList{kName}) << "nothing of theirs is left";
            EXPECT_EQ(categoriesIn(theirs), QStringList{"Kept"});
        }
        if (c.action == Action::Move && !refused) {
            EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), theirs);
            EXPECT_EQ(app->LocationFolder(), target);
        }
        expectConnectedToKept();
    }
    Application::setExitFunctionForTesting(nullptr);
}

// The move stopped at each step from its copy on to the old file's going
// (each step of a file written, each check of the copy), while the copy
// is removed, replaced by another database, or emptied where it stands:
// the notes are never lost. The program goes on with a file that holds
// them, the one the preferences name, and a database put in the copy's
// place is left as it is.
TEST_F(DatabaseMaintenanceTest, NoInstantOfTheMoveLosesTheNotes)
{
    enum class Change { Removed, Replaced, Emptied };
    makeKeptDatabase(databaseFile());
    App* app = startProgram();
    Application::setExitFunctionForTesting([](int) {
        std::cerr << "the program quit\n";
        std::abort();
    });
    QStringList shown;
    ModalTestHook::install([&shown](Window* window) {
        shown << textOf(window);
        window->Hide();
    });
    // Runs atEachStep at each step of a move (a step of a file written, a
    // check of the copy, a file deleted), told whether it is a check or a
    // deletion.
    const auto moveTo = [&](const QString& target,
                            const std::function<void(bool checkOrDelete)>& atEachStep) {
        PendingFile::setStepHookForTesting([&](PendingFile::Step) { atEachStep(false); });
        FolderItem::setPlacedCheckHookForTesting([&] { atEachStep(true); });
        FolderItem::setDeleteHookForTesting([&] {
            atEachStep(true);
            return 0;
        });
        chooseFolder(target);
        pushOnDatabaseTab(&PrefsWindow::btnBrowse);
        PendingFile::setStepHookForTesting({});
        FolderItem::setPlacedCheckHookForTesting({});
        FolderItem::setDeleteHookForTesting({});
    };

    // The steps of a move that nothing disturbs, up to its last check of
    // the copy or the old file's deletion, whichever comes last: what comes
    // after happens to the file in use, as it might at any time.
    int steps = 0;
    int last = -1;
    moveTo(makeFolder("undisturbed"), [&](bool checkOrDelete) {
        if (checkOrDelete)
            last = steps;
        ++steps;
    });
    ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
    ASSERT_GT(last, 0);

    const QString elsewhere = makeFolder("theirs");
    for (const Change change : {Change::Removed, Change::Replaced, Change::Emptied}) {
        const char* changeName = change == Change::Removed    ? "removed"
                                 : change == Change::Replaced ? "replaced"
                                                              : "emptied";
        for (int at = 0; at <= last; ++at) {
            SCOPED_TRACE(QString("%1 at step %2").arg(changeName).arg(at).toStdString());
            const QString target = makeFolder(QString("%1 %2").arg(changeName).arg(at));
            const QString placed = target + kName;
            bool theirsPut = false;
            int step = 0;
            shown.clear();
            moveTo(target, [&](bool) {
                if (step++ != at)
                    return;
                if (change == Change::Removed) {
                    QFile::remove(placed);
                } else if (change == Change::Emptied) {
                    if (QFile::exists(placed))
                        QFile(placed).resize(0);
                } else {
                    QFile::remove(elsewhere + kName);
                    makeKeptDatabase(FolderItem(elsewhere + kName));
                    SQLDatabase mark;
                    mark.setDatabaseFile(FolderItem(elsewhere + kName));
                    if (mark.Connect()) {
                        mark.SQLExecute("UPDATE Categories SET Category = 'Theirs'");
                        mark.Commit();
                    }
                    mark.Close();
                    theirsPut = QFile::rename(elsewhere + kName, placed) ||
                                (QFile::remove(placed) && QFile::rename(elsewhere + kName, placed));
                }
            });
            for (const QString& text : shown)
                EXPECT_EQ(text, "Unable to move the notes database.");
            const QString inUse = app->DB()->DatabaseFile().AbsolutePath();
            EXPECT_EQ(inUse, app->LocationFolder() + kName)
                << "the file in use is the one the next start opens";
            expectConnectedToKept();
            EXPECT_EQ(categoriesIn(inUse), QStringList{"Kept"}) << "the notes are in that file";
            if (theirsPut) {
                EXPECT_NE(inUse, placed);
                EXPECT_EQ(categoriesIn(placed), QStringList{"Theirs"}) << "theirs, left as it is";
            }
        }
    }
    ModalTestHook::install([](Window* window) {
        ADD_FAILURE() << "unexpected modal window " << window->metaObject()->className();
        window->Hide();
    });
    Application::setExitFunctionForTesting(nullptr);
}

// The copy lost after the old file went, and the old file cannot be written
// back either (its folder gone, or another database put at its name): the
// notes the program still holds are written where they can be kept, under
// the same key, the preferences name that folder, and the user is told
// where. What another put at either name is left as it is and never used.
TEST_F(DatabaseMaintenanceTest, AMoveThatCanWriteBackNeitherFileKeepsTheNotesElsewhere)
{
    enum class Copy { Removed, RemovedLeavingAJournal, Replaced, FolderRemoved };
    enum class Old { NameTaken, FolderRemoved };
    struct Case {
        const char* name;
        Copy copy;
        Old old;
        // Where the notes end up: "new" (the chosen folder), "old", or
        // "configuration", with the rescue folder or without.
        const char* folder;
        bool ownFolder;
        // The old file's bytes, still held, no longer what was copied: the
        // notes come from the connection.
        bool sourceChanged = false;
    };
    const std::vector<Case> cases = {
        {"the copy removed, another database at the old name", Copy::Removed, Old::NameTaken,
         "old", true},
        {"the copy replaced, another database at the old name", Copy::Replaced, Old::NameTaken,
         "old", true},
        {"the copy removed, the old folder removed", Copy::Removed, Old::FolderRemoved, "new",
         false},
        {"the copy replaced, the old folder removed", Copy::Replaced, Old::FolderRemoved, "new",
         true},
        // A journal of that name would be played into a file put there.
        {"the copy removed but for a journal, the old folder removed",
         Copy::RemovedLeavingAJournal, Old::FolderRemoved, "new", true},
        {"both folders removed", Copy::FolderRemoved, Old::FolderRemoved, "configuration", false},
        {"the old file's bytes changed", Copy::Replaced, Old::NameTaken, "old", true, true},
    };
    makeKeptDatabase(databaseFile(), "secret");
    App* app = startProgram("secret");
    Application::setExitFunctionForTesting([](int) {
        std::cerr << "the program quit\n";
        std::abort();
    });
    const QString configuration = liveFolder();
    // Another database, marked as theirs, put at path.
    const auto putTheirs = [](const QString& path) {
        makeKeptDatabase(FolderItem(path));
        SQLDatabase mark;
        mark.setDatabaseFile(FolderItem(path));
        ASSERT_TRUE(mark.Connect());
        mark.SQLExecute("UPDATE Categories SET Category = 'Theirs'");
        mark.Commit();
    };

    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // From a folder of its own, which a case may remove.
        const QString start = makeFolder(QString("start %1").arg(n));
        chooseFolder(start);
        pushOnDatabaseTab(&PrefsWindow::btnBrowse);
        ASSERT_EQ(app->DB()->DatabaseFile().AbsolutePath(), start + kName);

        const QString target = makeFolder(QString("target %1").arg(n));
        int fd = -1;
        FolderItem::setDeleteHookForTesting([&] {
            if (c.sourceChanged && fd < 0)
                fd = ::open(QFile::encodeName(start + kName).constData(), O_RDWR);
            return 0;
        });
        int checks = 0;
        // The second check comes once the old file has gone.
        FolderItem::setPlacedCheckHookForTesting([&] {
            if (++checks != 2)
                return;
            if (c.copy == Copy::FolderRemoved) {
                QDir(target).removeRecursively();
            } else {
                QFile::remove(target + kName);
                if (c.copy == Copy::Replaced)
                    putTheirs(target + kName);
                if (c.copy == Copy::RemovedLeavingAJournal) {
                    QFile journal(target + kName + "-journal");
                    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
                    journal.write(QByteArray(512, 'j'));
                }
            }
            if (c.old == Old::FolderRemoved)
                QDir(start).removeRecursively();
            else
                putTheirs(start + kName);
            if (fd >= 0) {
                ASSERT_EQ(::pwrite(fd, "changed", 7, 200), 7);
                ::close(fd);
            }
        });
        const QString base = QString(c.folder) == "new"   ? target
                             : QString(c.folder) == "old" ? start
                                                          : configuration;
        const QString kept =
            base + (c.ownFolder ? QString("Brindlewick Notes rescued/") : QString()) + kName;
        chooseFolder(target);
        pushOnDatabaseTab(&PrefsWindow::btnBrowse, [&] {
            ModalTestHook::expect(
                message("Unable to move the notes database, and its old file could not be "
                        "written back. The notes were saved in \"" +
                        kept + "\", which is used from now on."));
        });
        FolderItem::setDeleteHookForTesting({});
        FolderItem::setPlacedCheckHookForTesting({});
        EXPECT_EQ(checks, 2);
        EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), kept);
        EXPECT_EQ(app->LocationFolder() + kName, kept) << "where the next start looks";
        expectConnectedToKept();
        EXPECT_EQ(categoriesIn(kept, "secret"), QStringList{"Kept"}) << "under the same key";
        EXPECT_EQ(categoriesIn(kept), QStringList()) << "never without it";
        if (c.copy == Copy::Replaced) {
            EXPECT_EQ(categoriesIn(target + kName), QStringList{"Theirs"});
        }
        if (c.old == Old::NameTaken) {
            EXPECT_EQ(categoriesIn(start + kName), QStringList{"Theirs"});
        }
    }
    EXPECT_EQ(ModalTestHook::pendingActions(), 0);
    Application::setExitFunctionForTesting(nullptr);
}

// A move whose end cannot go as planned says so: an old file that cannot be
// deleted is named (the user keeps a second copy of every note, under the
// old password if one was set); a copy that replaced nothing and could not
// be connected to goes again; and when the preferences cannot be made to
// name the old folder again, the user is told where the notes are.
TEST_F(DatabaseMaintenanceTest, AMoveThatCannotEndAsPlannedSaysSoAndLeavesNoStrayCopy)
{
    makeKeptDatabase(databaseFile());
    App* app = startProgram();
    Application::setExitFunctionForTesting([](int) {
        std::cerr << "the program quit\n";
        std::abort();
    });

    {
        SCOPED_TRACE("the old file cannot be deleted");
        const QString oldFile = app->DB()->DatabaseFile().AbsolutePath();
        const QString target = makeFolder("moved");
        FolderItem::setDeleteHookForTesting([] { return EIO; });
        chooseFolder(target);
        pushOnDatabaseTab(&PrefsWindow::btnBrowse, [&] {
            ModalTestHook::expect(
                message("The notes database was moved, but the old file could not be deleted: \"" +
                        oldFile + "\""));
        });
        FolderItem::setDeleteHookForTesting({});
        EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), target + kName);
        EXPECT_EQ(app->LocationFolder(), target);
        EXPECT_TRUE(QFile::exists(oldFile));
        expectConnectedToKept();
    }
    {
        SCOPED_TRACE("the copy cannot be connected to");
        const QString oldFile = app->DB()->DatabaseFile().AbsolutePath();
        const QString target = makeFolder("locked");
        std::unique_ptr<bwtest::OtherCopy> locker;
        PendingFile::setStepHookForTesting([&](PendingFile::Step step) {
            if (locker || step != PendingFile::Step::Opened || !QFile::exists(target + kName))
                return;
            locker = std::make_unique<bwtest::OtherCopy>(QStringList{"sql", target + kName});
            ASSERT_EQ(locker->readLine(), "connected 0");
            ASSERT_EQ(locker->ask("BEGIN EXCLUSIVE"), "0");
        });
        chooseFolder(target);
        pushOnDatabaseTab(&PrefsWindow::btnBrowse, [&] {
            ModalTestHook::expect(message("Unable to move the notes database."));
        });
        PendingFile::setStepHookForTesting({});
        locker.reset();
        EXPECT_EQ(entriesOf(target), QStringList()) << "the copy that replaced nothing went";
        EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), oldFile);
        EXPECT_EQ(app->LocationFolder() + kName, oldFile);
        expectConnectedToKept();
    }
    {
        SCOPED_TRACE("the old folder cannot be stored again");
        const QString oldFile = app->DB()->DatabaseFile().AbsolutePath();
        const QString target = makeFolder("emptied");
        FolderItem::setPlacedCheckHookForTesting([&] {
            QFile(target + kName).resize(0);
            PendingFile::setFolderFlushErrorForTesting(EIO);
        });
        chooseFolder(target);
        pushOnDatabaseTab(&PrefsWindow::btnBrowse, [&] {
            ModalTestHook::expect(
                message("Unable to move the notes database. The notes stay in \"" + oldFile +
                        "\", but the preferences could not be changed back to its folder."));
        });
        FolderItem::setPlacedCheckHookForTesting({});
        PendingFile::setFolderFlushErrorForTesting(0);
        EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), oldFile);
        expectConnectedToKept();
    }
    EXPECT_EQ(ModalTestHook::pendingActions(), 0);
    Application::setExitFunctionForTesting(nullptr);
}

TEST_F(DatabaseMaintenanceTest, DefragReportsSuccessAndFailureAsTheyAre)
{
    makeKeptDatabase(databaseFile());
    startProgram();
    pushOnDatabaseTab(&PrefsWindow::btnVacuum,
                      [] { ModalTestHook::expect(message("Defragmentation complete.")); });

    // Another reader keeps the file from being rewritten.
    bwtest::ReadLock lock(databaseFile());
    ASSERT_TRUE(lock.held());
    pushOnDatabaseTab(&PrefsWindow::btnVacuum, [] {
        // Only the error, no word of success after it.
        ModalTestHook::expect(message(App::InUseElsewhereMessage(), "NotifyBoxWindow"));
    });
    expectConnectedToKept();
}

// Another SQLite program that switched the file to WAL mode while the
// program runs (the program's saves then go into its log) keeps backup,
// move and compaction from starting: the user is told to close it, and
// nothing is copied or changed. Once it has ended, each works at once, on
// the same connection, with every save in the copy.
TEST_F(DatabaseMaintenanceTest, AnotherProgramHoldingTheFileStopsBackupMoveAndCompactionUntilItEnds)
{
    enum class Action { Backup, Compaction, Move };
    struct Case {
        const char* name;
        Action action;
    };
    // The move last: it takes the file elsewhere.
    const std::vector<Case> cases = {
        {"backup", Action::Backup},
        {"compaction", Action::Compaction},
        {"move", Action::Move},
    };
    makeKeptDatabase(databaseFile());
    App* app = startProgram();
    Application::setExitFunctionForTesting([](int) {
        std::cerr << "the program quit\n";
        std::abort();
    });
    const auto push = [&](const Case& c, const QString& target,
                          const std::function<void()>& expect) {
        chooseFolder(target);
        pushOnDatabaseTab(c.action == Action::Backup       ? &PrefsWindow::btnBackup
                          : c.action == Action::Compaction ? &PrefsWindow::btnVacuum
                                                           : &PrefsWindow::btnBrowse,
                          expect);
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString live = app->DB()->DatabaseFile().AbsolutePath();
        const QString target = makeFolder(c.name);
        const QString theirs = QString("Theirs %1").arg(++round);
        const QString mine = QString("Mine %1").arg(round);
        {
            bwtest::OtherCopy other({"engine", live});
            ASSERT_EQ(other.readLine(), "connected 0");
            ASSERT_EQ(other.ask("PRAGMA journal_mode = WAL"), "wal");
            ASSERT_EQ(other.readLine(), "0");
            ASSERT_EQ(other.ask("INSERT INTO Categories (Category) VALUES ('" + theirs + "')"),
                      "0");
            bwtest::addCategory(*app->DB(), mine);
            ASSERT_TRUE(QFile::exists(live + "-wal"));

            push(c, target, [] { ModalTestHook::expect(message(App::InUseElsewhereMessage())); });
            EXPECT_EQ(entriesOf(target), QStringList()) << "nothing copied";
            EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), live);
            EXPECT_EQ(app->LocationFolder() + kName, live);
            EXPECT_EQ(other.ask("SELECT count(*) FROM Categories"), QString::number(round * 2 + 1))
                << "their connection works on";
            EXPECT_EQ(other.readLine(), "0");
        }

        push(c, target, [&] {
            if (c.action == Action::Backup)
                ModalTestHook::expect(message("Database was successfully backed up."));
            else if (c.action == Action::Compaction)
                ModalTestHook::expect(message("Defragmentation complete."));
        });
        const QString copied = c.action == Action::Backup ? target + kName
                                                          : app->DB()->DatabaseFile().AbsolutePath();
        if (c.action == Action::Move) {
            EXPECT_EQ(copied, target + kName);
            EXPECT_EQ(app->LocationFolder(), target);
        }
        EXPECT_TRUE(categoriesIn(copied).contains(theirs)) << categoriesIn(copied).join(", ").toStdString();
        EXPECT_TRUE(categoriesIn(copied).contains(mine));
        expectConnectedToKept();
    }
    EXPECT_EQ(ModalTestHook::pendingActions(), 0);
    Application::setExitFunctionForTesting(nullptr);
}

// A backup whose copy replaced an old one but could not remove what the
// old one left beside it (set aside, hidden) says so rather than report
// plain success; the next backup there removes it.
TEST_F(DatabaseMaintenanceTest, BackupThatCouldNotRemoveWhatTheOldFileLeftSaysSo)
{
    makeKeptDatabase(databaseFile());
    startProgram();
    const QString backups = makeFolder("backups");
    makeKeptDatabase(FolderItem(backups + kName));
    {
        bwtest::SpilledWrite write{FolderItem(backups + kName)};
        ASSERT_TRUE(write.spilled());
        // A writer that died: its journal stays beside the file.
        ASSERT_TRUE(QFile::copy(backups + kName + "-journal", backups + "journal.kept"));
    }
    ASSERT_TRUE(QFile::rename(backups + "journal.kept", backups + kName + "-journal"));

    chooseFolder(backups);
    SQLDatabase::setPlacingHookForTesting([](SQLDatabase::PlacingStep step) {
        return step == SQLDatabase::PlacingStep::Removing ? EIO : 0;
    });
    pushOnDatabaseTab(&PrefsWindow::btnBackup, [] {
        expectOverwriteQuestion(true);
        ModalTestHook::expect(message("An error occurred during backup/copy - error code 5"));
    });
    SQLDatabase::setPlacingHookForTesting({});
    EXPECT_EQ(entriesOf(backups).size(), 2) << entriesOf(backups).join(", ").toStdString();
    EXPECT_EQ(bytesOf(backups + kName), bytesOf(livePath())) << "the copy is in place";

    pushOnDatabaseTab(&PrefsWindow::btnBackup, [] {
        expectOverwriteQuestion(true);
        ModalTestHook::expect(message("Database was successfully backed up."));
    });
    EXPECT_EQ(entriesOf(backups), QStringList{kName});
    expectConnectedToKept();
}
