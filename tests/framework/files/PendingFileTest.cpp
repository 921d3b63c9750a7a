/*
 * Checks what PendingFile leaves in a folder when a write meets trouble: no nameless files, a
 * killed or still running writer, a failing folder flush, a very long name. The writes come
 * through TextOutputStream, through FolderItem's copies and renames, or from PendingFile directly.
 * Errors are injected through static setters of PendingFile, which hold beyond a single call until
 * set back, so the fixture clears them after each test. A second process run by OtherCopy serves
 * as the rival or the killed writer.
 */
#include "framework/files/PendingFile.h"
#include "framework/files/FolderItem.h"
#include "framework/files/TextOutputStream.h"
#include "support/FileMode.h"
#include "support/FreshHome.h"
#include "support/KillAtStep.h"
#include "support/OtherCopy.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The marker text keeps a missing file apart from an empty one, so a failed comparison shows which
// it was.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Close gives the verdict on the whole write: the folder flush test relies on it to return false
// when the folder could not be flushed, even if the bytes went out well.
bool writeText(const FolderItem& file, const QByteArray& bytes)
{
    auto out = TextOutputStream::Create(file);
    if (!out)
        return false;
    out->WriteBytes(bytes);
    return out->Close();
}

class PendingFileTest : public ::testing::Test {
protected:
    // gtest runs this also when an ASSERT has ended a test early, so an injected error cannot leak
    // into the next test. An error of 0 means that nothing is injected.
    void TearDown() override
    {
        PendingFile::setUnnamedErrorForTesting(0);
        PendingFile::setFolderFlushErrorForTesting(0);
        PendingFile::setStepHookForTesting({});
    }

    bwtest::FreshHome home;
    FolderItem root{home.path()};
    FolderItem source{home.path() + "/notes.db"};
    FolderItem backups{home.path() + "/backups"};
};

// How a kernel or a file system says it makes no nameless files.
struct RefusalCase {
    const char* name;
    int error;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of RefusalCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedNamelessTest : public PendingFileTest,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedNamelessTest, CopyIsHiddenBesideItsTargetUntilRenamed)
{
    PendingFile::setUnnamedErrorForTesting(GetParam().error);
    writeFile(source.AbsolutePath(), QByteArray(100000, 'n'));
    ASSERT_TRUE(backups.CreateAsFolder());

    FolderItem copy = source.CopyToTemporaryFileIn(backups);
    ASSERT_FALSE(copy.isNull()) << source.LastErrorCode();
    EXPECT_EQ(bwtest::temporariesIn(backups.AbsolutePath()), QStringList{copy.Name()});
    // The temporary's name is a dot, the name notes.db, the mark .part- and an ending; CleanUpTest
    // depends on this shape to know leftovers.
    EXPECT_TRUE(copy.Name().startsWith(".notes.db.part-")) << copy.Name().toStdString();
    EXPECT_EQ(bwtest::fileMode(copy.AbsolutePath()), 0600);
    EXPECT_EQ(readFile(copy.AbsolutePath()), readFile(source.AbsolutePath()));

    // Another file written there meanwhile (the folder named another way)
    // takes it for no leftover.
    ASSERT_TRUE(QFile::link(backups.AbsolutePath(), home.path() + "/link"));
    ASSERT_TRUE(writeText(FolderItem(home.path() + "/link/next.txt"), "next"));
    ASSERT_TRUE(copy.RenameTo(backups.Child("notes.db"), false)) << copy.LastErrorCode();
    EXPECT_EQ(bwtest::entriesOf(backups.AbsolutePath()).join(", "), "next.txt, notes.db");
    EXPECT_EQ(readFile(backups.AbsolutePath() + "notes.db"), QByteArray(100000, 'n'));

    // This time next.txt exists, so the write has to replace it, and that must leave no second
    // name behind either.
    ASSERT_TRUE(writeText(backups.Child("next.txt"), "replaced"));
    EXPECT_EQ(readFile(backups.AbsolutePath() + "next.txt"), "replaced");
    EXPECT_EQ(bwtest::entriesOf(backups.AbsolutePath()).join(", "), "next.txt, notes.db");
}

// The case names become part of the test names, where gtest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedNamelessTest,
                         ::testing::Values(RefusalCase{"file_system", EOPNOTSUPP},
                                           RefusalCase{"old_kernel", EISDIR},
                                           RefusalCase{"invalid", EINVAL}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PendingFileTest, AnyOtherFailureOfTheNamelessFileIsTheAnswer)
{
    // ENOSPC does not say that nameless files are unsupported, so there must be no falling back to
    // a named one: the error goes to the caller and the folder stays empty.
    PendingFile::setUnnamedErrorForTesting(ENOSPC);
    writeFile(source.AbsolutePath(), "rows");
    ASSERT_TRUE(backups.CreateAsFolder());
    EXPECT_TRUE(source.CopyToTemporaryFileIn(backups).isNull());
    EXPECT_EQ(source.LastErrorCode(), ENOSPC);
    EXPECT_TRUE(bwtest::entriesOf(backups.AbsolutePath()).isEmpty());
}

// Where files must be named while written, a killed write leaves its
// temporary behind, and the next write of that file in that folder removes
// it: only that, of all that looks like it, and never a temporary that
// another copy of the program (on a second machine sharing the folder) or
// this process is still writing.
class CleanUpTest : public PendingFileTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CleanUpTest, NextWriteRemovesWhatAKilledOneLeftAndNothingLikeIt)
{
    ASSERT_TRUE(backups.CreateAsFolder());
    const QString folder = backups.AbsolutePath();
    writeFile(source.AbsolutePath(), "the user's own file");
    // Cuts the six characters of the word ready and its space, then the folders: ready
    // /x/.notes.db.part-Ab12cd gives .notes.db.part-Ab12cd.
    const auto temporaryOf = [](const QString& ready) {
        EXPECT_TRUE(ready.startsWith("ready ")) << ready.toStdString();
        return QFileInfo(ready.mid(6)).fileName();
    };

    // Two writes of the file that go on, in another copy and in this
    // process, and one killed (last: each write begins with the clean-up).
    bwtest::OtherCopy writing({"write", folder, "notes.db"});
    const QString theirs = temporaryOf(writing.readLine());
    // Makes this process name its temporary, so that ours is an entry in the folder which the
    // clean-up could wrongly take.
    PendingFile::setUnnamedErrorForTesting(EOPNOTSUPP);
    int error = 0;
    auto ours = PendingFile::Create(folder, "notes.db", 0600, &error);
    ASSERT_TRUE(ours) << error;
    ASSERT_EQ(ours->Write("ours", 4), 0);
    const QString mine = QFileInfo(ours->Path()).fileName();
    QString killed;
    {
        bwtest::OtherCopy other({"write", folder, "notes.db"});
        killed = temporaryOf(other.readLine());
        // readLine has returned, so the temporary's name is known by now, and a killed process
        // gets no chance to tidy up after itself.
        other.kill();
    }
    ASSERT_TRUE(QFile::exists(folder + killed)) << "the killed copy's temporary";

    struct Decoy {
        QString name;
        const char* shows;
    };
    // A leftover of notes.db is a dot, that name, .part- and exactly six letters or digits. The
    // entries here miss that shape, so their names alone must spare them.
    std::vector<Decoy> alike = {
        {".thesis.tex.part-final2", "the shape, for another file's name"},
        {".old.prefs.part-keep01", "the shape, for another file's name"},
        {".other.txt.part-Zz0099", "another file's leftover"},
        {".notes.db.part-abc12", "five letters"},
        {".notes.db.part-abc1234", "seven"},
        {"notes.db.part-abc123", "not hidden"},
        {".notes.db.part-abc_12", "not only letters and digits"},
        {".notes.db.PART-abc123", "another mark"},
        {".notes.db.abc123", "no mark: what other tools make"},
        {".notes.db.part-abc123.txt", "more after it"},
        {".part-abc123", "no name before the mark"},
    };
    for (const Decoy& decoy : alike)
        writeFile(folder + decoy.name, "theirs");
    std::vector<Decoy> decoys = alike;
    decoys.push_back({theirs, "another copy is writing it"});
    decoys.push_back({mine, "this process is writing it"});
    // This entry and the three that follow have fitting names, with six letters or digits after
    // the mark, so what the entry is must spare it: its type, its second hard link or its owner.
    ASSERT_TRUE(QFile::link(source.AbsolutePath(), folder + ".notes.db.part-Link01"));
    decoys.push_back({".notes.db.part-Link01", "a link"});
    ASSERT_TRUE(QDir(folder).mkdir(".notes.db.part-Folder"));
    decoys.push_back({".notes.db.part-Folder", "a folder"});
    ASSERT_EQ(::link(QFile::encodeName(source.AbsolutePath()).constData(),
                     QFile::encodeName(folder + ".notes.db.part-Hard01").constData()),
              0);
    decoys.push_back({".notes.db.part-Hard01", "another name of the user's file"});
    writeFile(folder + ".notes.db.part-Other1", "another user's");
    // If chown fails, the file remains our own under a fitting name, a true leftover to the
    // clean-up, so it is removed rather than expected to stay.
    if (::chown(QFile::encodeName(folder + ".notes.db.part-Other1").constData(),
                ::geteuid() + 1000, ::getegid() + 1000) == 0)
        decoys.push_back({".notes.db.part-Other1", "another user's file"});
    else
        QFile::remove(folder + ".notes.db.part-Other1"); // only the superuser can give one away

    // Only now comes the case's own setting: the clean-up must happen even with 0, where the new
    // write itself needs no named temporary.
    PendingFile::setUnnamedErrorForTesting(GetParam().error);
    ASSERT_TRUE(writeText(backups.Child("notes.db"), "next"));

    QStringList left = bwtest::entriesOf(folder);
    left.sort();
    EXPECT_FALSE(left.contains(killed)) << "the killed copy's temporary goes";
    QStringList expected{"notes.db"};
    for (const Decoy& decoy : decoys) {
        EXPECT_TRUE(left.contains(decoy.name)) << decoy.shows;
        expected << decoy.name;
    }
    expected.sort();
    EXPECT_EQ(left.join("\n"), expected.join("\n")) << "and nothing else";
    for (const Decoy& decoy : alike)
        EXPECT_EQ(readFile(folder + decoy.name), "theirs") << decoy.shows;
    EXPECT_EQ(readFile(source.AbsolutePath()), "the user's own file");

    // Both writers end what they began.
    ASSERT_EQ(ours->Flush(), 0);
    // Leave to replace is needed, for notes.db now holds the bytes of the write above; the other
    // copy then places its own file over ours in turn.
    EXPECT_EQ(ours->Place(folder + "notes.db", true), 0);
    EXPECT_EQ(readFile(folder + "notes.db"), "ours");
    EXPECT_EQ(writing.ask("go"), "placed 0");
    EXPECT_EQ(readFile(folder + "notes.db"), QByteArray(128 * 1024, 'o'));
}

INSTANTIATE_TEST_SUITE_P(Cases, CleanUpTest,
                         ::testing::Values(RefusalCase{"nameless_files", 0},
                                           RefusalCase{"no_nameless_files", EOPNOTSUPP}),
                         [](const auto& info) { return std::string(info.param.name); });

// A new or renamed entry lasts only once its folder is flushed: a flush that
// fails is the write's failure, never a success that a power cut undoes.
TEST_F(PendingFileTest, FailedFolderFlushFailsTheWrite)
{
    ASSERT_TRUE(backups.CreateAsFolder());
    writeFile(source.AbsolutePath(), "rows");
    const FolderItem target = backups.Child("notes.db");
    enum class Kind { Stream, Copy, Rename };
    struct Case {
        const char* name;
        Kind kind;
        int unnamedError;
        bool replacing;
    };
    const std::vector<Case> cases = {
        {"a new file", Kind::Stream, 0, false},
        {"a replaced file", Kind::Stream, 0, true},
        {"a new file written under a name", Kind::Stream, EOPNOTSUPP, false},
        {"a file replaced by one written under a name", Kind::Stream, EOPNOTSUPP, true},
        {"a copy put in place", Kind::Copy, 0, true},
        {"a file renamed", Kind::Rename, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target.AbsolutePath());
        if (c.replacing)
            writeFile(target.AbsolutePath(), "old");
        FolderItem renamed(home.path() + "/renamed");
        writeFile(renamed.AbsolutePath(), "rows");
        // Made before the flush error is set, so that the failure can only come from putting the
        // copy in place.
        FolderItem copy = source.CopyToTemporaryFileIn(backups);
        PendingFile::setUnnamedErrorForTesting(c.unnamedError);
        PendingFile::setFolderFlushErrorForTesting(EIO);
        switch (c.kind) {
        case Kind::Stream:
            EXPECT_FALSE(writeText(target, "new"));
            break;
        case Kind::Copy:
            EXPECT_FALSE(copy.RenameTo(target, c.replacing));
            EXPECT_EQ(copy.LastErrorCode(), EIO);
            EXPECT_EQ(copy.AbsolutePath(), target.AbsolutePath()) << "it names what it put there";
            EXPECT_TRUE(copy.Placed()) << "a caller must not delete it as if nothing was placed";
            EXPECT_EQ(readFile(target.AbsolutePath()), "rows");
            break;
        case Kind::Rename:
            EXPECT_FALSE(renamed.RenameTo(target, c.replacing));
            EXPECT_EQ(renamed.LastErrorCode(), EIO);
            break;
        }
        // Cleared here and not only in TearDown, so that the next case's preparations run without
        // it.
        PendingFile::setFolderFlushErrorForTesting(0);
    }
}

// A replacement passes through a temporary name, which must fit in a
// folder however long the target's name is.
TEST_F(PendingFileTest, LongNamesAreReplacedToo)
{
    // The character takes 3 bytes in UTF-8: 83 * 3 + 4 = 253, just under the usual limit of 255
    // for a name. A leading dot, .part- and six more characters would make 266, so the temporary
    // name cannot hold the whole target name.
    const QString name = QString(83, QChar(0x20AC)) + ".txt"; // 253 bytes
    const FolderItem target = root.Child(name);
    for (const bool nameless : {true, false}) {
        SCOPED_TRACE(nameless ? "nameless" : "named");
        // Both ways are tried because both need a temporary name to replace a file: a nameless
        // file gets one just before the rename, a named one has it from the start.
        PendingFile::setUnnamedErrorForTesting(nameless ? 0 : EOPNOTSUPP);
        writeFile(target.AbsolutePath(), "old");
        ASSERT_TRUE(writeText(target, "new"));
        EXPECT_EQ(readFile(target.AbsolutePath()), "new");
        EXPECT_TRUE(bwtest::temporariesIn(home.path()).isEmpty());
    }
}

} // namespace
