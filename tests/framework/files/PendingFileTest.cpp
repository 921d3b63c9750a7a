#include "framework/files/PendingFile.h"
#include "framework/files/FolderItem.h"
#include "framework/files/TextOutputStream.h"
#include "support/FileMode.h"
#include "support/FreshHome.h"
#include "support/KillAtStep.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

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
    void TearDown() override
    {
        PendingFile::setUnnamedErrorForTesting(0);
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

    ASSERT_TRUE(writeText(backups.Child("next.txt"), "replaced"));
    EXPECT_EQ(readFile(backups.AbsolutePath() + "next.txt"), "replaced");
    EXPECT_EQ(bwtest::entriesOf(backups.AbsolutePath()).join(", "), "next.txt, notes.db");
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedNamelessTest,
                         ::testing::Values(RefusalCase{"file_system", EOPNOTSUPP},
                                           RefusalCase{"old_kernel", EISDIR},
                                           RefusalCase{"invalid", EINVAL}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PendingFileTest, AnyOtherFailureOfTheNamelessFileIsTheAnswer)
{
    PendingFile::setUnnamedErrorForTesting(ENOSPC);
    writeFile(source.AbsolutePath(), "rows");
    ASSERT_TRUE(backups.CreateAsFolder());
    EXPECT_TRUE(source.CopyToTemporaryFileIn(backups).isNull());
    EXPECT_EQ(source.LastErrorCode(), ENOSPC);
    EXPECT_TRUE(bwtest::entriesOf(backups.AbsolutePath()).isEmpty());
}

// Where files must be named while written, a kill leaves one behind; the
// next file written in that folder removes it, and only names of exactly
// its shape.
TEST_F(PendingFileTest, NextWriteRemovesWhatAKilledOneLeftAndNothingLikeIt)
{
    home.shareWithChildProcesses();
    writeFile(source.AbsolutePath(), QByteArray(200000, 'n'));
    ASSERT_TRUE(backups.CreateAsFolder());
    const QString folder = backups.AbsolutePath();
    EXPECT_EXIT(
        {
            PendingFile::setUnnamedErrorForTesting(EOPNOTSUPP);
            PendingFile::setStepHookForTesting([](PendingFile::Step step) {
                if (step == PendingFile::Step::Wrote)
                    ::raise(SIGKILL);
            });
            source.CopyToTemporaryFileIn(backups);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    const QStringList killed = bwtest::temporariesIn(folder);
    ASSERT_EQ(killed.size(), 1) << "the killed copy's hidden file";

    const QStringList alike = {
        ".notes.db.part-abc12",      // five letters
        ".notes.db.part-abc1234",    // seven
        "notes.db.part-abc123",      // not hidden
        ".notes.db.part-abc_12",     // not only letters and digits
        ".notes.db.PART-abc123",     // another mark
        ".notes.db.abc123",          // no mark: what other tools make
        ".notes.db.part-abc123.txt", // more after it
        ".part-abc123",              // no name before the mark
    };
    for (const QString& name : alike)
        writeFile(folder + name, "theirs");
    ASSERT_TRUE(QDir(folder).mkdir(".notes.db.part-Folder"));
    ASSERT_TRUE(QFile::link(source.AbsolutePath(), folder + ".notes.db.part-Link01"));
    writeFile(folder + ".other.txt.part-Zz0099", "another file's leftover");

    ASSERT_TRUE(writeText(backups.Child("next.txt"), "next"));
    QStringList expected = alike;
    expected << ".notes.db.part-Folder"
             << ".notes.db.part-Link01"
             << "next.txt";
    expected.sort();
    QStringList left = bwtest::entriesOf(folder);
    left.sort();
    EXPECT_EQ(left.join("\n"), expected.join("\n"));
    for (const QString& name : alike)
        EXPECT_EQ(readFile(folder + name), "theirs") << name.toStdString();
    EXPECT_EQ(readFile(source.AbsolutePath()).size(), 200000) << "the link's target stays";
}

// A replacement passes through a temporary name, which must fit in a
// folder however long the target's name is.
TEST_F(PendingFileTest, LongNamesAreReplacedToo)
{
    const QString name = QString(83, QChar(0x20AC)) + ".txt"; // 253 bytes
    const FolderItem target = root.Child(name);
    for (const bool nameless : {true, false}) {
        SCOPED_TRACE(nameless ? "nameless" : "named");
        PendingFile::setUnnamedErrorForTesting(nameless ? 0 : EOPNOTSUPP);
        writeFile(target.AbsolutePath(), "old");
        ASSERT_TRUE(writeText(target, "new"));
        EXPECT_EQ(readFile(target.AbsolutePath()), "new");
        EXPECT_TRUE(bwtest::temporariesIn(home.path()).isEmpty());
    }
}

} // namespace
