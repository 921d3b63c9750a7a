/*
 * Exercises FolderItem on a real file system: building paths, making and deleting folders and
 * files, plain copies and moves, and the two-stage copy in which CopyToTemporaryFileIn makes a
 * private file and RenameTo gives it its final name. gtest builds the fixture anew for each test,
 * and the tests build their files as children of its root. A failure is read back through
 * LastErrorCode of the item whose method was called, before that item's next operation. The later
 * tests follow a copy further: what it can tell once placed, what a kill leaves, and which locks
 * survive it.
 */
#include "framework/files/FolderItem.h"
#include "support/DatabaseFixture.h"
#include "support/FileMode.h"
#include "support/FileSizeLimit.h"
#include "support/FreshHome.h"
#include "support/KillAtStep.h"
#include "support/ReadLock.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// An ASSERT here ends only this helper, not the test that called it. Opening with WriteOnly
// truncates a file that is already there, and QFile's destructor writes out the buffer and closes
// the file, so the bytes can be read back as soon as this returns.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty here, so a missing file and an empty one look alike;
// only a match with non-empty bytes proves that the file is there.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FolderItemTest : public ::testing::Test {
protected:
    bwtest::FreshHome home;
    // home must stay declared before root: members are initialised in that order, and root takes
    // its path from home.
    FolderItem root{home.path()};
};

TEST_F(FolderItemTest, FolderPathsEndWithSeparatorFilePathsDoNot)
{
    EXPECT_EQ(root.AbsolutePath(), home.path() + "/");
    FolderItem file = root.Child("notes.txt");
    writeFile(file.AbsolutePath(), "x");
    EXPECT_EQ(file.AbsolutePath(), home.path() + "/notes.txt");
    EXPECT_EQ(file.Name(), "notes.txt");
    EXPECT_EQ(file.Parent().AbsolutePath(), root.AbsolutePath());
    EXPECT_FALSE(file.Directory());
    EXPECT_TRUE(FolderItem("/").Parent().isNull());
}

TEST_F(FolderItemTest, ChildNeverLeavesItsFolder)
{
    // Child takes one plain name: an empty name or a dot would mean the folder itself, two dots
    // its parent, and a slash would reach a level further down.
    for (const char* name : {"", ".", "..", "a/b"})
        EXPECT_TRUE(root.Child(name).isNull()) << name;
    EXPECT_TRUE(FolderItem().Child("x").isNull());
}

TEST_F(FolderItemTest, CreateAsFolderMakesPrivateFoldersAndLeavesExistingOnesAlone)
{
    FolderItem privateFolder = root.Child("Brindlewick");
    ASSERT_TRUE(privateFolder.CreateAsFolder(FolderItem::Access::OwnerOnly));
    EXPECT_EQ(bwtest::fileMode(privateFolder.AbsolutePath()), 0700);
    EXPECT_EQ(privateFolder.LastErrorCode(), 0);

    FolderItem shared = root.Child("Shared");
    ASSERT_TRUE(QDir().mkdir(shared.AbsolutePath()));
    // Owner 7, group 0 and others 5 make 0705, which differs from the 0700 that OwnerOnly gives a
    // new folder, so tightening an existing folder would show in the check below.
    QFile::setPermissions(shared.AbsolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadOther | QFileDevice::ExeOther);
    EXPECT_TRUE(shared.CreateAsFolder(FolderItem::Access::OwnerOnly));
    EXPECT_EQ(bwtest::fileMode(shared.AbsolutePath()), 0705);
}

TEST_F(FolderItemTest, FailuresLeaveTheSystemErrorNumber)
{
    FolderItem file = root.Child("plain");
    writeFile(file.AbsolutePath(), "x");

    // A path below a regular file fails for root too.
    FolderItem below = file.Child("sub");
    EXPECT_FALSE(below.CreateAsFolder());
    EXPECT_EQ(below.LastErrorCode(), ENOTDIR);

    FolderItem missing = root.Child("missing");
    EXPECT_FALSE(missing.Delete());
    EXPECT_EQ(missing.LastErrorCode(), ENOENT);

    EXPECT_FALSE(file.CreateAsFolder());
    EXPECT_EQ(file.LastErrorCode(), EEXIST);
    EXPECT_TRUE(file.Delete());
    // Success sets the code back to 0, clearing the EEXIST that this same item held from the call
    // before.
    EXPECT_EQ(file.LastErrorCode(), 0);
    EXPECT_FALSE(file.Exists());
}

TEST_F(FolderItemTest, CopyKeepsModeAndNeverOverwrites)
{
    FolderItem source = root.Child("Brindlewick Notes.db");
    writeFile(source.AbsolutePath(), "secret rows");
    // The mode is set by hand because a new file commonly gets wider rights from the umask; a copy
    // made with such default rights would then fail the 0600 check.
    QFile::setPermissions(source.AbsolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    FolderItem backups = root.Child("backups");
    ASSERT_TRUE(backups.CreateAsFolder());
    ASSERT_TRUE(source.CopyFileTo(backups));
    const QString copy = backups.Child(source.Name()).AbsolutePath();
    EXPECT_EQ(readFile(copy), "secret rows");
    EXPECT_EQ(bwtest::fileMode(copy), 0600);

    writeFile(copy, "older backup");
    EXPECT_FALSE(source.CopyFileTo(backups));
    EXPECT_EQ(source.LastErrorCode(), EEXIST);
    EXPECT_EQ(readFile(copy), "older backup");
}

TEST_F(FolderItemTest, MoveKeepsTheSameFileAndNeverOverwrites)
{
    FolderItem source = root.Child("data.db");
    writeFile(source.AbsolutePath(), "rows");
    // A separate item keeps the old path, because MoveFileTo makes source itself point to the new
    // place.
    const FolderItem original = source;
    FolderItem elsewhere = root.Child("elsewhere");
    ASSERT_TRUE(elsewhere.CreateAsFolder());
    FolderItem sameSpot = elsewhere.Child("data.db");

    // Hard link: another name of the same file; a copy is not the same file.
    ASSERT_EQ(::link(QFile::encodeName(source.AbsolutePath()).constData(),
                     QFile::encodeName(root.Child("alias.db").AbsolutePath()).constData()),
              0);
    EXPECT_TRUE(source.SameFileAs(root.Child("alias.db")));
    ASSERT_TRUE(source.CopyFileTo(root.Child("copy.db")));
    EXPECT_FALSE(source.SameFileAs(root.Child("copy.db")));

    ASSERT_TRUE(source.MoveFileTo(elsewhere));
    EXPECT_FALSE(original.Exists());
    EXPECT_EQ(source.AbsolutePath(), sameSpot.AbsolutePath());
    // The hard link made before the move still names the same file, which a copy followed by a
    // delete would not give.
    EXPECT_TRUE(sameSpot.SameFileAs(root.Child("alias.db")));

    FolderItem second = root.Child("copy.db");
    EXPECT_FALSE(second.MoveFileTo(sameSpot));
    EXPECT_EQ(second.LastErrorCode(), EEXIST);
    EXPECT_EQ(readFile(sameSpot.AbsolutePath()), "rows");
    EXPECT_TRUE(second.Exists());
}

} // namespace

namespace {
// Hidden entries are asked for because a temporary file may have a name that starts with a dot;
// without that flag a leftover would go unseen.
QStringList entriesOf(const FolderItem& folder)
{
    return QDir(folder.AbsolutePath())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

TEST_F(FolderItemTest, TemporaryCopyIsPrivateCompleteAndRenamedIntoPlace)
{
    FolderItem source = root.Child("notes.db");
    writeFile(source.AbsolutePath(), QByteArray(200000, 'n'));
    // The source gets 0644, so the 0600 expected of the copy cannot have been taken over from it.
    QFile::setPermissions(source.AbsolutePath(), QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ReadGroup | QFile::ReadOther);
    FolderItem other = root.Child("other");
    ASSERT_TRUE(other.CreateAsFolder());
    FolderItem target = other.Child("notes.db");
    writeFile(target.AbsolutePath(), "the previous copy");

    FolderItem copy = source.CopyToTemporaryFileIn(other);
    ASSERT_FALSE(copy.isNull()) << source.LastErrorCode();
    EXPECT_EQ(entriesOf(other), QStringList{"notes.db"}) << "the copy has no name there yet";
    EXPECT_EQ(bwtest::fileMode(copy.AbsolutePath()), 0600) << "private whatever the source's mode";
    EXPECT_EQ(readFile(copy.AbsolutePath()), readFile(source.AbsolutePath()));

    // Without leave to replace, a file of that name stays as it is.
    EXPECT_FALSE(copy.RenameTo(target, false));
    EXPECT_EQ(copy.LastErrorCode(), EEXIST);
    EXPECT_FALSE(copy.Placed()) << "a failure that placed nothing";
    EXPECT_EQ(readFile(target.AbsolutePath()), "the previous copy");

    // The refused rename did not use up the copy: the same item can be renamed again, this time
    // with leave to replace.
    ASSERT_TRUE(copy.RenameTo(target, true));
    EXPECT_TRUE(copy.Placed());
    EXPECT_EQ(copy.AbsolutePath(), target.AbsolutePath());
    EXPECT_EQ(readFile(target.AbsolutePath()), QByteArray(200000, 'n'));
    EXPECT_EQ(bwtest::fileMode(target.AbsolutePath()), 0600);
    EXPECT_EQ(entriesOf(other), QStringList{"notes.db"}) << "no temporary file is left";
    EXPECT_TRUE(source.Exists()) << "a copy, not a move";

    FolderItem fresh = source.CopyToTemporaryFileIn(root);
    ASSERT_FALSE(fresh.isNull());
    EXPECT_TRUE(fresh.RenameTo(root.Child("new.db"), false)) << "nothing to replace";
}

// A placed copy that was changed is told, with or without reading it; only
// a reading check tells a file written over in the clock tick of its
// placing. A copy left alone passes both.
TEST_F(FolderItemTest, StillPlacedTellsAChangedCopyWithOrWithoutReading)
{
    enum class Change { None, Removed, Replaced, Emptied, WrittenOverLater };
    struct Case {
        const char* name;
        Change change;
    };
    const std::vector<Case> cases = {
        {"left alone", Change::None},
        {"removed", Change::Removed},
        {"another file in its place", Change::Replaced},
        {"emptied where it stands", Change::Emptied},
        {"written over where it stands, a moment later", Change::WrittenOverLater},
    };
    const QByteArray bytes(100000, 'n');
    FolderItem source = root.Child("notes.db");
    writeFile(source.AbsolutePath(), bytes);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FolderItem folder = root.Child(QString("copy %1").arg(++n));
        ASSERT_TRUE(folder.CreateAsFolder());
        const QString placed = folder.Child("notes.db").AbsolutePath();
        FolderItem copy = source.CopyToTemporaryFileIn(folder);
        ASSERT_TRUE(copy.RenameTo(folder.Child("notes.db"), false));
        if (c.change == Change::Removed) {
            QFile::remove(placed);
        } else if (c.change == Change::Replaced) {
            const QString other = root.Child("other").AbsolutePath();
            // The other file has the same bytes, so comparing contents alone would not tell the
            // two apart. The placed file must be removed first, since QFile::rename does not
            // overwrite.
            writeFile(other, bytes);
            ASSERT_TRUE(QFile::remove(placed));
            ASSERT_TRUE(QFile::rename(other, placed));
        } else if (c.change == Change::Emptied) {
            QFile(placed).resize(0);
        } else if (c.change == Change::WrittenOverLater) {
            // Once the clock that stamps the file's times has moved on.
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(placed).constData(), &info), 0);
            timespec now {};
            // Linux commonly stamps file times from this coarse clock, which moves in ticks. A
            // write in the tick of the placing would leave the same change time, and
            // WithoutReading could not notice it, so the loop spins until the clock differs from
            // the st_ctim read above.
            do
                ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
            while (now.tv_sec == info.st_ctim.tv_sec && now.tv_nsec == info.st_ctim.tv_nsec);
            const int fd = ::open(QFile::encodeName(placed).constData(), O_WRONLY);
            ASSERT_GE(fd, 0);
            // One byte goes in at offset 500 with no truncation: the size stays 100000 and the
            // file is the same one, leaving only its times and its contents to show the change.
            ASSERT_EQ(::pwrite(fd, "x", 1, 500), 1);
            ::close(fd);
        }
        const bool untouched = c.change == Change::None;
        EXPECT_EQ(copy.StillPlaced(FolderItem::PlacedCheck::WithoutReading), untouched);
        EXPECT_EQ(copy.StillPlaced(FolderItem::PlacedCheck::Reading), untouched);
    }
}

// The source's bytes, which a copy holds open, go to a new file wherever
// they are asked to, never over a file that has the name, and only while
// they are still what was copied.
TEST_F(FolderItemTest, PutSourceAtWritesTheHeldBytesUnderANewName)
{
    FolderItem source = root.Child("notes.db");
    writeFile(source.AbsolutePath(), QByteArray(100000, 'n'));
    FolderItem other = root.Child("other");
    ASSERT_TRUE(other.CreateAsFolder());
    FolderItem copy = source.CopyToTemporaryFileIn(other);
    ASSERT_TRUE(copy.RenameTo(other.Child("notes.db"), false));
    // With the source's name gone, PutSourceAt cannot go by its path any more and must read from
    // what copy holds open.
    ASSERT_TRUE(source.Delete());

    writeFile(root.Child("taken.db").AbsolutePath(), "theirs");
    EXPECT_FALSE(copy.PutSourceAt(root.Child("taken.db")));
    EXPECT_EQ(copy.LastErrorCode(), EEXIST);
    EXPECT_EQ(readFile(root.Child("taken.db").AbsolutePath()), "theirs");

    // Child gives an item even below a folder that does not exist, so it is PutSourceAt that
    // fails; the call after it shows that failures leave the held bytes usable.
    EXPECT_FALSE(copy.PutSourceAt(root.Child("gone").Child("notes.db")));
    EXPECT_TRUE(copy.PutSourceAt(root.Child("rescued.db"))) << copy.LastErrorCode();
    EXPECT_EQ(readFile(root.Child("rescued.db").AbsolutePath()), QByteArray(100000, 'n'));
    EXPECT_EQ(bwtest::fileMode(root.Child("rescued.db").AbsolutePath()), 0600);
}

TEST_F(FolderItemTest, FailedTemporaryCopyLeavesNothingBehind)
{
    FolderItem source = root.Child("notes.db");
    writeFile(source.AbsolutePath(), QByteArray(64 * 1024, 'n'));
    FolderItem other = root.Child("other");
    ASSERT_TRUE(other.CreateAsFolder());

    struct Case {
        const char* name;
        FolderItem from, into;
        int error;
    };
    const std::vector<Case> cases = {
        {"missing source", root.Child("missing.db"), other, ENOENT},
        {"source is a folder", other, root, EISDIR},
        {"missing folder", source, root.Child("nowhere"), ENOENT},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.from.CopyToTemporaryFileIn(c.into).isNull());
        EXPECT_EQ(c.from.LastErrorCode(), c.error);
    }
    {
        SCOPED_TRACE("the disk refuses the bytes");
        // The limit of 16 KiB is below the 64 KiB of the source, so the writing breaks off part
        // way with EFBIG.
        bwtest::FileSizeLimit limit(16 * 1024);
        EXPECT_TRUE(source.CopyToTemporaryFileIn(other).isNull());
        EXPECT_EQ(source.LastErrorCode(), EFBIG);
    }
    EXPECT_TRUE(entriesOf(other).isEmpty()) << entriesOf(other).join(",").toStdString();
    EXPECT_EQ(readFile(source.AbsolutePath()).size(), 64 * 1024);
}

TEST_F(FolderItemTest, DeletedTemporaryCopyNeverAppears)
{
    FolderItem source = root.Child("notes.db");
    writeFile(source.AbsolutePath(), QByteArray(1000, 'n'));
    FolderItem other = root.Child("other");
    ASSERT_TRUE(other.CreateAsFolder());
    FolderItem copy = source.CopyToTemporaryFileIn(other);
    ASSERT_FALSE(copy.isNull());
    EXPECT_TRUE(copy.Delete());
    EXPECT_FALSE(copy.RenameTo(other.Child("notes.db"), false)) << "nothing is left to rename";
    EXPECT_TRUE(entriesOf(other).isEmpty());
}

// A kill (a crash, a power cut) at any step of a backup leaves the backup
// folder as it was or with the whole new file, and nothing else; what the
// instant between the temporary name and the rename of a replacement can
// leave goes with the next backup.
TEST_F(FolderItemTest, CopyKilledAtAnyStepLeavesTheOldOrTheNewTargetAndNothingElse)
{
    home.shareWithChildProcesses();
    const QByteArray ours(200000, 'n'); // several writes
    const QByteArray theirs("the previous backup");
    FolderItem source = root.Child("notes.db");
    FolderItem backups = root.Child("backups");
    FolderItem target = backups.Child("notes.db");
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "over an old backup" : "a new backup");
        const auto prepare = [&] {
            QDir(backups.AbsolutePath()).removeRecursively();
            ASSERT_TRUE(backups.CreateAsFolder());
            writeFile(source.AbsolutePath(), ours);
            if (replacing)
                writeFile(target.AbsolutePath(), theirs);
        };
        const auto backUp = [&] {
            FolderItem copy = source.CopyToTemporaryFileIn(backups);
            ASSERT_FALSE(copy.isNull()) << source.LastErrorCode();
            ASSERT_TRUE(copy.RenameTo(target, replacing)) << copy.LastErrorCode();
        };
        bwtest::killAtEachStep(prepare, backUp, [&](PendingFile::Step step) {
            // With no old backup the permitted outcomes are no target or the whole new one, hence
            // nullopt; when replacing, they are the old bytes or the new.
            bwtest::expectKilledWriteLeft(target.AbsolutePath(),
                                          replacing ? std::optional(theirs) : std::nullopt, ours,
                                          step);
            EXPECT_EQ(readFile(source.AbsolutePath()), ours);

            FolderItem next = source.CopyToTemporaryFileIn(backups);
            // Leave to replace is given in both rounds, because a kill after the placing has left
            // a target even where there was none before.
            ASSERT_TRUE(next.RenameTo(target, true)) << next.LastErrorCode();
            EXPECT_EQ(bwtest::entriesOf(backups.AbsolutePath()).join(", "), "notes.db")
                << "the next backup takes what the kill left";
            EXPECT_EQ(readFile(target.AbsolutePath()), ours);
        });
    }
}

namespace {
// Whether another process would be kept from writing the file: an open
// file description's lock conflicts with every POSIX lock this process
// holds, as another process's would. The probe stays open: closing it
// would drop those locks.
bool lockedAgainstWriters(int probe)
{
    // The braces zero the rest: l_start and l_len of 0 cover the whole file, and l_pid must be 0
    // for the OFD commands.
    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    // F_OFD_GETLK takes no lock. It sets l_type to F_UNLCK if the write lock could be had and
    // otherwise describes the lock in its way. A failing fcntl counts as not locked, so it fails
    // the tests instead of passing them.
    return ::fcntl(probe, F_OFD_GETLK, &query) == 0 && query.l_type != F_UNLCK;
}
} // namespace

TEST_F(FolderItemTest, TemporaryCopyKeepsTheSourcesLocksWhileTheCallerHoldsIt)
{
    FolderItem source = root.Child("Brindlewick Notes.db");
    ASSERT_TRUE(bwtest::createNotesDatabase(source));
    FolderItem other = root.Child("other");
    ASSERT_TRUE(other.CreateAsFolder());
    // Opened before the first lock and closed after the last: when a process closes any descriptor
    // of a file, its POSIX locks on that file are gone. The same rule would cost the caller its
    // locks if CopyToTemporaryFileIn opened the source and closed it again.
    const int probe = ::open(QFile::encodeName(source.AbsolutePath()).constData(), O_RDWR);
    ASSERT_GE(probe, 0);

    struct Case {
        const char* name;
        FolderItem into;
        bool copied;
    };
    for (const Case& c :
         {Case{"a copy", other, true}, Case{"a failed copy", root.Child("nowhere"), false}}) {
        SCOPED_TRACE(c.name);
        bwtest::ReadLock lock(source);
        ASSERT_TRUE(lock.held());
        // This shows that the lock is there and that the probe sees it; without it, a failure of
        // the later check could not be blamed on the copy.
        ASSERT_TRUE(lockedAgainstWriters(probe));
        FolderItem copy = source.CopyToTemporaryFileIn(c.into);
        EXPECT_EQ(copy.isNull(), !c.copied);
        EXPECT_TRUE(lockedAgainstWriters(probe)) << "the database could change under the copy";
        if (c.copied) {
            EXPECT_TRUE(copy.RenameTo(other.Child(source.Name()), false));
        }
    }
    ::close(probe);
}
