// The Database tab's file actions: moving the notes database to another
// folder, backing it up, and compacting it. Each acts at once, whatever
// button later closes the window.

#include "prefs/PrefsWindow.h"

#include "core/App.h"
#include "core/Globals.h"
#include "core/SupPrefs.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/FolderItem.h"
#include "framework/files/SpecialFolder.h"
#include "framework/platform/SelectFolderDialog.h"
#include "mainwindow/MainWindow.h"

#include <cerrno>

namespace {

const QString kDatabaseName = QStringLiteral("Brindlewick Notes.db");
const QString kRescueFolderName = QStringLiteral("Brindlewick Notes rescued");

// Whether two folder texts name one folder on disk. Folder names differ by
// letter case on Linux, and a link is another way to the same folder: only
// the folder itself tells.
bool sameFolder(const FolderItem& chosen, const QString& folderText)
{
    return chosen.SameFileAs(FolderItem(folderText));
}

// Whether the connected file holds the notes' tables: a file that opens may
// still be another (emptied, or overwritten in place).
bool holdsNotes(SQLDatabase& db)
{
    std::unique_ptr<RecordSet> tables = db.SQLSelect(
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                       "lower(name) IN ('categories', 'notes')"));
    return tables && !tables->EOF() && tables->IdxField(1).IntegerValue() == 2;
}

// Writes the notes to file, which nothing has the name of: the old file's
// bytes, which the copy still holds open, or else what the connection still
// reads (the file it opened, even when that has gone from its folder since).
// Answers whether a connection of its own finds the notes there; a file
// that does not hold them goes again.
bool writeNotesTo(SQLDatabase& db, FolderItem& copy, FolderItem file)
{
    const auto holdsThem = [&db, &file] {
        SQLDatabase check;
        check.setDatabaseFile(file);
        check.setEncryptionKey(db.EncryptionKey());
        return check.Connect() && holdsNotes(check);
    };
    if (copy.PutSourceAt(file)) {
        if (holdsThem())
            return true;
        SQLDatabase::DeleteDatabaseFile(file);
    }
    if (db.isConnected() && db.ExportTo(file)) {
        if (holdsThem())
            return true;
        SQLDatabase::DeleteDatabaseFile(file);
    }
    return false;
}

// For a move that could use neither its copy nor the old file, with the
// notes still in what the program holds: they go to the first of folders
// that can be written, under the database's own name where that is free,
// else in a new folder of their own there (a file of that name is someone
// else's, and is never used). Answers the file written, or a nil item.
FolderItem rescueNotes(SQLDatabase& db, FolderItem& copy, const QList<FolderItem>& folders)
{
    for (const FolderItem& folder : folders) {
        if (!folder.Directory())
            continue;
        // A journal or log of that name would be played into the file at
        // its next opening: the name is free only without them.
        const FolderItem own = folder.Child(kDatabaseName);
        if (!own.Exists() && !SQLDatabase::HasSideFiles(own) && writeNotesTo(db, copy, own))
            return own;
        for (int attempt = 1; attempt <= 20; ++attempt) {
            FolderItem made = folder.Child(
                attempt == 1 ? kRescueFolderName
                             : kRescueFolderName + u' ' + QString::number(attempt));
            if (made.Exists())
                continue;
            // A folder in which nothing can be made: the next one.
            if (!made.CreateAsFolder(FolderItem::Access::OwnerOnly))
                break;
            if (writeNotesTo(db, copy, made.Child(kDatabaseName)))
                return made.Child(kDatabaseName);
            made.Delete();
            break;
        }
    }
    return {};
}

} // namespace

void PrefsWindow::reconnect(const QString& key)
{
    App* app = App::instance();
    SQLDatabase* db = app->DB();
    db->setEncryptionKey(key);
    if (!db->Connect()) {
        app->DisplayDatabaseError(false);
        app->Quit(0);
    }
}

void PrefsWindow::btnBrowse_Action(PushButton* control)
{
    Q_UNUSED(control);
    // This window may be closed while the chooser or a question below is up
    // (through the accessibility interface, which they do not block): the
    // move, once chosen, goes on without it, and shows nothing in it.
    const QString oldFolder = m_edLocation->Text();
    const FolderItem chosen = SelectFolderDialog().ShowModal();
    if (chosen.isNull() || !chosen.Directory())
        return;
    if (sameFolder(chosen, oldFolder))
        return;

    App* app = App::instance();
    SQLDatabase* db = app->DB();
    const QString newFolder = chosen.AbsolutePath();
    // The old file may go only once the next start is sure to look in the
    // new folder; a folder the preferences cannot name would leave the notes
    // where nothing looks for them.
    if (!SupPrefs::CanStoreValue(newFolder)) {
        Globals::ErrorMsg(QStringLiteral("Unable to move the notes database."));
        return;
    }
    // From the close on, a log-out would find no database to save the shown
    // note's edits into, and the questions below give it time to come.
    MainWindow* window = MainWindow::instance();
    if (window->Modified())
        window->SaveNote();
    // The moved file holds the same notes: the lists come back with the same
    // category and note chosen, wherever their rows are.
    const int catRow = window->CatList()->ListIndex();
    const int noteRow = window->NoteList()->ListIndex();
    const int catId = MainWindow::SelectedId(window->CatList());
    const int noteId = MainWindow::SelectedId(window->NoteList());

    FolderItem source(oldFolder + kDatabaseName);
    const bool sourceIsFile = !source.isNull() && source.Exists() && !source.Directory();
    // A write lock, taken before the database is closed (while another
    // program writes to the file, the program could not connect to it again
    // and would have to quit) and held until the old file is gone: a writer
    // that had already begun, or began during the copy, would commit into
    // the old file after it was copied, and its change would be lost with it.
    // Changes of the program's own connection that were never committed
    // would keep it out; the close below discards them anyway.
    std::unique_ptr<FileTransaction> writeLock;
    if (sourceIsFile) {
        db->Rollback();
        // Another program may have switched the file to WAL mode since the
        // start: the copy would then lack what its log holds.
        if (!db->EnsureSoleUse()) {
            app->DisplayDatabaseError(false);
            return;
        }
        writeLock = db->BeginWriteTransaction(source);
        if (!writeLock) {
            app->DisplayDatabaseError(false);
            return;
        }
    }
    const QString savedKey = db->EncryptionKey();
    db->Close();

    if (!sourceIsFile) {
        reconnect(savedKey);
        return;
    }
    const FolderItem target(newFolder + kDatabaseName);
    const bool replacing = target.Exists();
    if (replacing &&
        !Globals::AskUser(QStringLiteral(
            "A file of the same name already exists in the chosen location, overwrite?"))) {
        writeLock.reset();
        reconnect(savedKey);
        return;
    }

    // The database goes to the new folder as a complete copy under a
    // temporary name, which then takes the target's name in one step: a
    // file already there is replaced only by that rename, and whatever
    // fails, the database is still whole in its old place.
    FolderItem copy = source.CopyToTemporaryFileIn(chosen);
    // The copy holds the old file open, and closing it drops the lock
    // (see FolderItem): the lock ends first.
    const auto release = [&writeLock, &copy] {
        writeLock.reset();
        copy = FolderItem();
    };
    const auto stop = [&](const QString& message) {
        release();
        Globals::ErrorMsg(message);
        reconnect(savedKey);
    };
    if (copy.isNull()) {
        stop(QStringLiteral("Unable to move the notes database."));
        return;
    }
    const int placeError = SQLDatabase::PlaceCopy(copy, target, replacing);
    if (placeError && !copy.Placed()) {
        copy.Delete();
        stop(replacing ? QStringLiteral("Unable to overwrite the file.")
                       : QStringLiteral("Unable to move the notes database."));
        return;
    }
    // From here on the copy is the target: a file it replaced is gone, so
    // the copy stays whatever fails after. Only one that replaced nothing
    // goes, which leaves the folder as it was; and only while it is still
    // the file placed, as it was written: whatever has its name otherwise
    // is someone else's.
    const auto discardCopy = [&copy, replacing] {
        if (!replacing && copy.StillPlaced())
            copy.Delete();
    };
    // Its name is there, but its folder could not be flushed: a power cut may
    // still take it away, so the old file stays the one in use.
    if (placeError) {
        discardCopy();
        stop(QStringLiteral("Unable to move the notes database."));
        return;
    }

    // The next start looks in the new folder before the old file goes, so
    // that no moment leaves the preferences pointing at a folder without
    // the database. When the new folder cannot be stored, the old file is
    // the one the next start opens: it stays, and a copy that replaced
    // nothing goes.
    const QString oldLocation = SupPrefs::GetPref(QStringLiteral("Location"));
    // Whether the preferences name the old folder again, as they must
    // whenever the old file stays the one in use.
    const auto restoreLocation = [&oldLocation] {
        SupPrefs::PutPref(QStringLiteral("Location"), oldLocation);
        return SupPrefs::GetPref(QStringLiteral("Location")) == oldLocation;
    };
    // The old file stays in use while the preferences name the new folder:
    // the next start would open the copy, without what is saved from now
    // on. The user is told where the notes are.
    const auto stopNamingTheOldFile = [&] {
        stop(QStringLiteral("Unable to move the notes database. The notes stay in \"") +
             source.AbsolutePath() +
             QStringLiteral("\", but the preferences could not be changed back to its folder."));
    };
    // A write that failed only at its flush has stored the new folder all
    // the same: then the move goes on to the copy, which the next start
    // will open, unless the old folder can be stored again.
    if (!SupPrefs::PutPref(QStringLiteral("Location"), newFolder) &&
        (SupPrefs::GetPref(QStringLiteral("Location")) != newFolder || restoreLocation())) {
        discardCopy();
        stop(QStringLiteral("Unable to move the notes database."));
        return;
    }
    // The program connects to the copy, and makes sure it holds the notes and
    // is still the file placed, as it was copied (a removable or network
    // disk unplugged, the folder removed, another put in its place, or the
    // file emptied or written over would leave the old file the only one),
    // all before the old file goes. Otherwise the old file stays in use, and
    // the next start must look for it where it is. The copy is read again
    // only once, after the old file went, which settles it (whatever this
    // check cannot see then costs a writing back, not the notes): on a
    // network disk each read is the whole file over the wire.
    db->setDatabaseFile(target);
    db->setEncryptionKey(savedKey);
    if (!db->Connect() || !holdsNotes(*db) ||
        !copy.StillPlaced(FolderItem::PlacedCheck::WithoutReading)) {
        db->Close();
        db->setDatabaseFile(source);
        if (!restoreLocation()) {
            stopNamingTheOldFile();
            return;
        }
        discardCopy();
        stop(QStringLiteral("Unable to move the notes database."));
        return;
    }
    // The copy is made sure of once more after the old file went: in the
    // instant between, it may have gone or changed all the same. Until the
    // copy and the lock are let go, the old file's bytes are still held
    // open, and go back under its name then.
    const bool oldDeleted = SQLDatabase::DeleteDatabaseFile(source);
    if (!copy.StillPlaced()) {
        if (oldDeleted && !copy.PutSourceBack()) {
            keepRescuedNotes(copy, oldFolder, newFolder, savedKey);
            release();
            return;
        }
        db->Close();
        db->setDatabaseFile(source);
        if (!restoreLocation()) {
            stopNamingTheOldFile();
            return;
        }
        stop(QStringLiteral("Unable to move the notes database."));
        return;
    }
    if (!isClosed())
        m_edLocation->setText(newFolder);
    release();
    // The user keeps a second copy of every note (under the old password,
    // if one was set), and should know where.
    if (!oldDeleted)
        Globals::ErrorMsg(
            QStringLiteral("The notes database was moved, but the old file could not be "
                           "deleted: \"") +
            source.AbsolutePath() + u'"');
    window->LoadCats(catRow, catId);
    window->LoadNotes(noteRow, true, noteId);
}

// Nothing on disk holds the notes any more: the copy is gone or changed, and
// the old file could not be written back (its folder may not be written, or
// another file has taken its name, which is someone else's and never used).
// The program still holds them, and they go where they can be kept.
void PrefsWindow::keepRescuedNotes(FolderItem& copy, const QString& oldFolder,
                                   const QString& newFolder, const QString& key)
{
    App* app = App::instance();
    SQLDatabase* db = app->DB();
    QList<FolderItem> folders = {FolderItem(oldFolder), FolderItem(newFolder)};
    // Where the program keeps the database when no folder was chosen.
    FolderItem configuration = SpecialFolder::Preferences().Child(QStringLiteral("Brindlewick"));
    if (!configuration.isNull() && configuration.CreateAsFolder(FolderItem::Access::OwnerOnly))
        folders << configuration;
    const FolderItem rescued = rescueNotes(*db, copy, folders);
    const QString lost = QStringLiteral(
        "Unable to move the notes database, and its old file could not be written back.");
    if (rescued.isNull()) {
        // The connection still reads the notes, as long as the program runs:
        // none to a file that may be another's.
        Globals::ErrorMsg(lost + QStringLiteral(" The notes could not be saved in any folder."));
        return;
    }
    const QString folder = rescued.Parent().AbsolutePath();
    SupPrefs::PutPref(QStringLiteral("Location"), folder);
    const bool named = SupPrefs::GetPref(QStringLiteral("Location")) == folder;
    if (named && !isClosed())
        m_edLocation->setText(folder);
    db->setDatabaseFile(rescued);
    reconnect(key);
    Globals::ErrorMsg(lost + QStringLiteral(" The notes were saved in \"") +
                      rescued.AbsolutePath() +
                      (named ? QStringLiteral("\", which is used from now on.")
                             : QStringLiteral("\", but the preferences could not be changed to "
                                              "its folder.")));
}

void PrefsWindow::btnBackup_Action(PushButton* control)
{
    Q_UNUSED(control);
    SelectFolderDialog dialog;
    dialog.setTitle(QStringLiteral("Chose a folder for backup"));
    const FolderItem chosen = dialog.ShowModal();
    if (chosen.isNull() || !chosen.Directory())
        return;
    App* app = App::instance();
    const QString location = app->LocationFolder();
    if (sameFolder(chosen, location)) {
        Globals::ErrorMsg(QStringLiteral("You must select a different folder."));
        return;
    }
    FolderItem source(location + kDatabaseName);
    if (source.isNull() || !source.Exists())
        return;
    const FolderItem target(chosen.AbsolutePath() + kDatabaseName);
    const bool replacing = target.Exists();
    if (replacing &&
        !Globals::AskUser(QStringLiteral(
            "A file of the same name already exists in the chosen location, overwrite?")))
        return;

    // The file's bytes as they are on disk (still enciphered with the master
    // password), copied beside the old backup and renamed over it only once
    // complete: a failed copy leaves the previous backup whole.
    auto failed = [](int code) {
        Globals::ErrorMsg(QStringLiteral("An error occurred during backup/copy - error code ") +
                          QString::number(code));
    };
    // Copied under a read lock, so that no other writer can change the file
    // or leave uncommitted pages in it while it is read; and in the rollback
    // journal, so that the file alone holds every commit.
    if (!app->DB()->EnsureSoleUse()) {
        app->DisplayDatabaseError(false);
        return;
    }
    std::unique_ptr<FileTransaction> readLock = app->DB()->BeginReadTransaction(source);
    if (!readLock) {
        app->DisplayDatabaseError(false);
        return;
    }
    FolderItem copy = source.CopyToTemporaryFileIn(chosen);
    readLock.reset();
    if (copy.isNull()) {
        failed(source.LastErrorCode());
        return;
    }
    const int code = SQLDatabase::PlaceCopy(copy, target, replacing);
    const bool renamed = code == 0;
    // A copy that has taken the target's name stays even when flushing its
    // folder failed after: the old backup it replaced is gone, and the copy
    // is the only backup left.
    if (!renamed && !copy.Placed())
        copy.Delete();
    // The copy holds the database file open, and closing it drops the
    // program's own locks on it (see FolderItem): it goes before anything
    // else can reach the database.
    copy = FolderItem();
    // Another program at work on the file there keeps it.
    if (code == EBUSY) {
        Globals::ErrorMsg(QStringLiteral("Unable to overwrite the file."));
        return;
    }
    if (!renamed) {
        failed(code);
        return;
    }
    Globals::InfoMsg(QStringLiteral("Database was successfully backed up."));
}

void PrefsWindow::btnVacuum_Action(PushButton* control)
{
    Q_UNUSED(control);
    App* app = App::instance();
    // Compacted only in the rollback journal, with no other program at
    // work on the file: in WAL mode every page it rewrites would go into the
    // other program's log rather than into the file.
    if (app->DB()->EnsureSoleUse())
        app->DB()->SQLExecute(QStringLiteral("VACUUM"));
    if (app->DB()->Error()) {
        app->DisplayDatabaseError(false);
        return;
    }
    Globals::InfoMsg(QStringLiteral("Defragmentation complete."));
}
