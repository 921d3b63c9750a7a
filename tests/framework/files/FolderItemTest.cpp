#include "framework/files/FolderItem.h"
#include "support/FileMode.h"
#include "support/FreshHome.h"

#include <QDir>
#include <QFile>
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

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FolderItemTest : public ::testing::Test {
protected:
    bwtest::FreshHome home;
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
    EXPECT_EQ(file.LastErrorCode(), 0);
    EXPECT_FALSE(file.Exists());
}

TEST_F(FolderItemTest, CopyKeepsModeAndNeverOverwrites)
{
    FolderItem source = root.Child("Brindlewick Notes.db");
    writeFile(source.AbsolutePath(), "secret rows");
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
    EXPECT_TRUE(sameSpot.SameFileAs(root.Child("alias.db")));

    FolderItem second = root.Child("copy.db");
    EXPECT_FALSE(second.MoveFileTo(sameSpot));
    EXPECT_EQ(second.LastErrorCode(), EEXIST);
    EXPECT_EQ(readFile(sameSpot.AbsolutePath()), "rows");
    EXPECT_TRUE(second.Exists());
}

} // namespace
