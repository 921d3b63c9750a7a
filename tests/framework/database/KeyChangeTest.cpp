/*
 * Tests setting, changing and removing the key of a notes database, and what the file, its folder
 * and the connection are like when that succeeds, is refused or breaks midway. A test makes a
 * small database in its own folder, changes the key on the live connection, then opens the file
 * again through a second connection or straight on the engine to see which key it really has.
 * Faults and rival connections come in through a static hook that ChangeKey calls midway. The
 * numbers compared with ErrorCode are SQLite result codes: 5 busy, 8 read-only, 10 I/O error, 26
 * not a database.
 */
#include "framework/database/SQLDatabase.h"
#include "support/DatabaseFixture.h"
#include "support/FileSizeLimit.h"
#include "support/FreshHome.h"
#include "support/OtherCopy.h"
#include "support/QtPrinters.h"
#include "support/ReadLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The settings every keyed file of the program uses, and SQLCipher 3's own.
constexpr int ProgramKdf = 256000, ProgramPageSize = 4096;
constexpr int DefaultKdf = 64000, DefaultPageSize = 1024;

struct KeyChange {
    const char* name;
    QString from;
    QString to;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const KeyChange& c, std::ostream* os)
{
    *os << c.name;
}

const auto keyChanges = ::testing::Values(KeyChange{"set_first_key", "", "first secret"},
                                          KeyChange{"change_key", "old secret", "new secret"},
                                          KeyChange{"remove_key", "old secret", ""});

// gtest wants these names unique and made of letters, digits and underscores only, which a new
// case has to respect.
std::string keyChangeName(const ::testing::TestParamInfo<KeyChange>& info)
{
    return info.param.name;
}

// Runs each test once for every KeyChange, starting from a connected database that has the key in
// from and holds two notes. Nothing may be left uncommitted by the setup, since ChangeKey refuses
// to run while changes wait for a commit.
class KeyChangeTest : public ::testing::TestWithParam<KeyChange> {
protected:
    void SetUp() override
    {
        db = bwtest::createNotesDatabase(file, GetParam().from);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use db
        // without checking it for null.
        ASSERT_TRUE(db);
        const qint64 category = bwtest::addCategory(*db, "Work");
        bwtest::addNote(*db, category, "Plan", "Ship it");
        bwtest::addNote(*db, category, "Ideas", "More notes");
    }

    // The hook is static and would go on into the next test, also when an assertion ended this one
    // early.
    void TearDown() override { SQLDatabase::setKeyChangeHookForTesting({}); }

    // Opens the file in a connection of its own, with this key only.
    std::unique_ptr<SQLDatabase> openFresh(const QString& key, int* errorCode = nullptr)
    {
        auto fresh = std::make_unique<SQLDatabase>();
        fresh->setDatabaseFile(file);
        fresh->setEncryptionKey(key);
        const bool ok = fresh->Connect();
        // Taken while the connection still exists: on failure the caller gets null and has nothing
        // left to ask for the code.
        if (errorCode)
            *errorCode = fresh->ErrorCode();
        return ok ? std::move(fresh) : nullptr;
    }

    // IdxField counts from 1, so this reads the only column selected. A failed SELECT gives an
    // empty list, which then shows up as a mismatch in the caller's comparison.
    static QStringList descriptions(SQLDatabase& db)
    {
        QStringList values;
        auto rs = db.SQLSelect("SELECT Description FROM Notes ORDER BY ID");
        for (; rs && !rs->EOF(); rs->MoveNext())
            values << rs->IdxField(1).StringValue();
        return values;
    }

    // Hidden files are included because the working copies of a key change have names that begin
    // with a dot.
    QStringList folderEntries() const
    {
        return QDir(home.path()).entryList(QDir::Files | QDir::Hidden);
    }

    // The order of these members matters: file takes its path from home, and as members are
    // destroyed in reverse, db closes its connection before the other two go.
    bwtest::FreshHome home;
    FolderItem file{home.path() + "/Brindlewick Notes.db"};
    std::unique_ptr<SQLDatabase> db;
    const QStringList rows{"Plan", "Ideas"};
};

TEST_P(KeyChangeTest, NewKeyAloneOpensTheFileAfterwards)
{
    ASSERT_TRUE(db->ChangeKey(GetParam().to)) << db->ErrorMessage().toStdString();
    EXPECT_FALSE(db->Error());
    EXPECT_EQ(db->EncryptionKey(), GetParam().to);

    // The connection goes on with the new file: a later change lands in it.
    ASSERT_TRUE(db->SQLExecute("UPDATE Notes SET Description = 'Plan B' WHERE ID = '1'"));
    // Closing discards what was not committed, so without this the fresh connection below would
    // still read "Plan".
    ASSERT_TRUE(db->Commit());
    db.reset();

    EXPECT_EQ(bwtest::fileMode(file.AbsolutePath()), 0600);
    EXPECT_EQ(folderEntries(), QStringList({"Brindlewick Notes.db"}));
    int code = 0;
    EXPECT_EQ(openFresh(GetParam().from, &code), nullptr);
    // The engine answers 26 when it cannot read the content as a database with what it was given:
    // a wrong key, no key on a keyed file, or a key on a plaintext one.
    EXPECT_EQ(code, 26);
    auto fresh = openFresh(GetParam().to);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(descriptions(*fresh), QStringList({"Plan B", "Ideas"}));
}

TEST_P(KeyChangeTest, KeyedFileNeedsTheProgramsCipherSettings)
{
    ASSERT_TRUE(db->ChangeKey(GetParam().to));
    db.reset();
    const QString path = file.AbsolutePath();
    // With no new key the file is plaintext, so it has to open without one and the cipher settings
    // do not apply.
    if (GetParam().to.isEmpty()) {
        EXPECT_EQ(bwtest::openRaw(path, {}, 0, 0), 0);
        return;
    }
    const QByteArray key = GetParam().to.toUtf8();
    EXPECT_EQ(bwtest::openRaw(path, key, ProgramKdf, ProgramPageSize), 0);
    EXPECT_EQ(bwtest::openRaw(path, key, 0, 0), 26);
    EXPECT_EQ(bwtest::openRaw(path, key, DefaultKdf, DefaultPageSize), 26);
    // The right KDF count with the wrong page size fails too. Both settings have to match, so
    // changing either of them in the program would leave its existing keyed files unreadable.
    EXPECT_EQ(bwtest::openRaw(path, key, ProgramKdf, DefaultPageSize), 26);
}

TEST_P(KeyChangeTest, FailedChangeLeavesFileKeyAndConnectionWorking)
{
    // A hook that answers false makes ChangeKey give up midway.
    SQLDatabase::setKeyChangeHookForTesting([] { return false; });
    EXPECT_FALSE(db->ChangeKey(GetParam().to));
    EXPECT_TRUE(db->Error());
    EXPECT_EQ(db->EncryptionKey(), GetParam().from);

    EXPECT_EQ(descriptions(*db), rows);
    // The old connection must still write, not just read. Only the body of the second note
    // changes, so the descriptions read after reopening still equal rows.
    ASSERT_TRUE(db->SQLExecute("UPDATE Notes SET Note = 'still writable' WHERE ID = '2'"));
    ASSERT_TRUE(db->Commit());
    db.reset();

    EXPECT_EQ(bwtest::fileMode(file.AbsolutePath()), 0600);
    EXPECT_EQ(folderEntries(), QStringList({"Brindlewick Notes.db"}));
    auto fresh = openFresh(GetParam().from);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(descriptions(*fresh), rows);
}

// gtest expands the cases when it starts up, so a TEST_P of this fixture defined further down,
// such as the WAL mode one, runs with these three cases too.
INSTANTIATE_TEST_SUITE_P(Cases, KeyChangeTest, keyChanges, keyChangeName);

// Starts from a keyed database with one category. Going from one key to another rewrites the file
// itself, while setting or removing a key puts a new file in its place; hence the tests here look
// at locks, faults and reopening around the rewrite.
class KeyChangeInPlaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = bwtest::createNotesDatabase(file, "old secret");
        ASSERT_TRUE(db);
        bwtest::addCategory(*db, "Work");
    }
    void TearDown() override { SQLDatabase::setKeyChangeHookForTesting({}); }

    // Tries the new key first, since a file that opened with both would prove nothing, then
    // connects the same object with the old key. A failed ASSERT in here ends only this helper and
    // not the test that called it, so the tests call it last.
    void expectOldKeyStillOpensTheFile()
    {
        SQLDatabase fresh;
        fresh.setDatabaseFile(file);
        fresh.setEncryptionKey("new secret");
        EXPECT_FALSE(fresh.Connect());
        fresh.setEncryptionKey("old secret");
        ASSERT_TRUE(fresh.Connect()) << fresh.ErrorMessage().toStdString();
        auto rs = fresh.SQLSelect("SELECT Category FROM Categories");
        ASSERT_TRUE(rs);
        EXPECT_EQ(rs->IdxField(1).StringValue(), "Work");
    }

    bwtest::FreshHome home;
    FolderItem file{home.path() + "/Brindlewick Notes.db"};
    std::unique_ptr<SQLDatabase> db;
};

TEST_F(KeyChangeInPlaceTest, ReaderHoldingTheFileStopsTheChangeBeforeItStarts)
{
    // A shared lock is enough to stop the change, because ChangeKey needs the file to itself.
    bwtest::ReadLock reader(file, "old secret");
    ASSERT_TRUE(reader.held());
    EXPECT_FALSE(db->ChangeKey("new secret"));
    EXPECT_EQ(db->ErrorCode(), 5);
    EXPECT_EQ(db->EncryptionKey(), "old secret");
    // Let go before the next write, whose commit would otherwise fail with 5 as well.
    reader.release();
    EXPECT_TRUE(bwtest::addCategory(*db, "Still usable") > 0);
    db.reset();
    expectOldKeyStillOpensTheFile();
}

// One way to break the rewrite, with the code and message that ChangeKey must report for it. The
// object strike returns stands for the fault: a shared_ptr<void> remembers how to destroy what it
// was made from, so resetting it ends the fault.
struct RewriteFault {
    const char* name;
    // Breaks things while the engine rewrites the file; answers what keeps
    // them broken.
    std::function<std::shared_ptr<void>(const FolderItem& file)> strike;
    int code;
    QString message;
};

void PrintTo(const RewriteFault& c, std::ostream* os)
{
    *os << c.name;
}

// The base fixture is already a gtest Test, so only WithParamInterface is added. TestWithParam
// would bring in a second Test base.
class KeyChangeRewriteFaultTest : public KeyChangeInPlaceTest,
                                  public ::testing::WithParamInterface<RewriteFault> {};

TEST_P(KeyChangeRewriteFaultTest, IsReportedWithTheEnginesReasonAndTheOldKeyKept)
{
    // Lives outside the hook so that the fault lasts after the hook has returned, while the engine
    // rewrites the file. Held only inside the lambda, it would be over before the rewrite began.
    std::shared_ptr<void> fault;
    SQLDatabase::setKeyChangeHookForTesting([&] {
        fault = GetParam().strike(file);
        return fault != nullptr;
    });
    EXPECT_FALSE(db->ChangeKey("new secret"));
    EXPECT_EQ(db->ErrorCode(), GetParam().code);
    EXPECT_EQ(db->ErrorMessage(), GetParam().message);
    EXPECT_EQ(db->EncryptionKey(), "old secret");
    // Ends the fault before the connection is used again, so the write below shows that the failed
    // change left it in working order.
    fault.reset();
    EXPECT_TRUE(bwtest::addCategory(*db, "Still usable") > 0);
    db.reset();
    EXPECT_EQ(bwtest::fileMode(file.AbsolutePath()), 0600);
    expectOldKeyStillOpensTheFile();
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyChangeRewriteFaultTest,
                         ::testing::Values(
                             // The journal of the rewrite needs about the file's size again, and
                             // the system refuses the write that passes the cap (EFBIG, where a
                             // full disk would give 13).
                             RewriteFault{"the_journal_cannot_grow",
                                          [](const FolderItem& file) -> std::shared_ptr<void> {
                                              // For a file of 8192 bytes the cap is 8448. Pages
                                              // rewritten in place stay below it, but a journal of
                                              // all the pages holds those 8192 bytes plus its own
                                              // header and a few bytes for each page, and so
                                              // passes it.
                                              return std::make_shared<bwtest::FileSizeLimit>(
                                                  QFileInfo(file.AbsolutePath()).size() + 256);
                                          },
                                          10, "disk I/O error"}),
                         [](const ::testing::TestParamInfo<RewriteFault>& info) {
                             return info.param.name;
                         });

// The file is held from the check on: a reader that comes while the engine
// rewrites it (whose lock would make the rekey fail to commit, yet answer
// OK) is kept out, and the change goes through.
TEST_F(KeyChangeInPlaceTest, NoOtherConnectionGetsInWhileTheKeyChanges)
{
    // Starts as true so that the check below also fails if the hook was never called.
    bool readerHeld = true;
    SQLDatabase::setKeyChangeHookForTesting([&] {
        bwtest::ReadLock reader(file, "old secret");
        readerHeld = reader.held();
        return true;
    });
    EXPECT_TRUE(db->ChangeKey("new secret")) << db->ErrorMessage().toStdString();
    EXPECT_FALSE(readerHeld);
    EXPECT_EQ(db->EncryptionKey(), "new secret");
    EXPECT_TRUE(bwtest::addCategory(*db, "Still usable") > 0);
    // The program's connection is still open here, so this shows that the exclusive hold ends with
    // the key change and not only when the connection closes.
    bwtest::ReadLock after(file, "new secret");
    EXPECT_TRUE(after.held()) << "and the file is let go after";
}

// The file is rekeyed, but opens afterwards only for reading (a disk that
// failed the open for writing): the program is left unconnected, yet with
// the key the file has, so that it opens its file again once the disk does.
TEST_F(KeyChangeInPlaceTest, AReopenRefusedAfterTheRekeyLeavesTheKeyTheFileHas)
{
    const QString path = file.AbsolutePath();
    SQLDatabase::setKeyChangeHookForTesting([path] {
        // Set from inside the hook so that only opens from this point on are refused. The inner
        // callback holds its own copy of the path, because it is still called after the hook has
        // returned.
        SQLDatabase::setReadWriteOpenFailureForTesting(
            [path](const QString& opened) { return opened == path; });
        return true;
    });
    // False does not mean that nothing changed: the file already has the new key here. A caller
    // has to ask EncryptionKey() which key to use from now on.
    EXPECT_FALSE(db->ChangeKey("new secret"));
    // Cleared by hand, since TearDown resets only the key change hook, and Connect below needs the
    // file to open for writing again.
    SQLDatabase::setReadWriteOpenFailureForTesting({});
    EXPECT_EQ(db->ErrorCode(), 8);
    EXPECT_EQ(db->EncryptionKey(), "new secret");
    ASSERT_TRUE(db->Connect()) << db->ErrorMessage().toStdString();
    auto rs = db->SQLSelect("SELECT Category FROM Categories");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->IdxField(1).StringValue(), "Work");
}

TEST_F(KeyChangeInPlaceTest, RefusedWhileChangesWaitForCommit)
{
    ASSERT_TRUE(db->SQLExecute("DELETE FROM Categories"));
    EXPECT_FALSE(db->ChangeKey("new secret"));
    EXPECT_TRUE(db->Error());
    EXPECT_EQ(db->EncryptionKey(), "old secret");
    // Undoes the DELETE, which brings back the "Work" category that the helper below looks for.
    ASSERT_TRUE(db->Rollback());
    db.reset();
    expectOldKeyStillOpensTheFile();
}

TEST_F(KeyChangeInPlaceTest, EncryptAndDecryptAreKeyChanges)
{
    ASSERT_TRUE(db->Decrypt());
    EXPECT_EQ(db->EncryptionKey(), "");
    EXPECT_EQ(bwtest::openRaw(file.AbsolutePath(), {}, 0, 0), 0);
    // Goes on from the plaintext file on the same connection, so removing a key and setting one
    // must both leave it usable.
    ASSERT_TRUE(db->Encrypt("again"));
    EXPECT_EQ(db->EncryptionKey(), "again");
    db.reset();
    EXPECT_EQ(bwtest::openRaw(file.AbsolutePath(), "again", ProgramKdf, ProgramPageSize), 0);
}

// What a key change killed before its rename leaves beside the database,
// and names that only look like it.
class StaleCopiesTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        auto db = bwtest::createNotesDatabase(file, "old secret");
        ASSERT_TRUE(db);
        bwtest::addNote(*db, bwtest::addCategory(*db, "Work"), "Plan", "Ship it");
    }

    QString inFolder(const QString& name) const { return home.path() + "/" + name; }

    // Leaves two groups of files: copies and journals that the library must remove, and the names
    // in notOurs, which it must not touch. The remove_key case calls this twice; opening for
    // writing empties a file that exists, so the surviving names are just written again.
    void leaveStaleCopies()
    {
        // The removal of the key was under way: the copy holds the notes
        // in plaintext.
        auto copy = bwtest::createNotesDatabase(FolderItem(inFolder(plaintextCopy)));
        ASSERT_TRUE(copy);
        bwtest::addNote(*copy, bwtest::addCategory(*copy, "Work"), "Plan", "Ship it");
        copy.reset();
        for (const QString& name : QStringList{plaintextCopy + "-journal", emptyCopy,
                                               ".Brindlewick Notes.db.new-Qq1Ww2"} +
                                       notOurs)
            writeFile(name, "left behind");
    }

    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile out(inFolder(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // A missing or unreadable file gives empty bytes, so a check that it contains some text fails.
    QByteArray bytesOf(const QString& name) const
    {
        QFile in(inFolder(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QStringList folderEntries() const
    {
        return QDir(home.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    bwtest::FreshHome home;
    FolderItem file{home.path() + "/Brindlewick Notes.db"};
    const QString plaintextCopy = ".Brindlewick Notes.db.newkey-a1B2c3";
    const QString emptyCopy = ".Brindlewick Notes.db.newkey-Zz9Yy8";
    // Each name misses the pattern of a stale copy in its own way: no leading dot, three
    // characters at the end instead of six, something after the six, another database's name, and
    // a plain file.
    const QStringList notOurs{
        "Brindlewick Notes.db.newkey-a1B2c3", ".Brindlewick Notes.db.newkey-abc",
        ".Brindlewick Notes.db.newkey-a1B2c3.txt", ".Other.db.newkey-a1B2c3", "notes.txt"};
};

TEST_P(StaleCopiesTest, AreRemovedAndNothingElse)
{
    leaveStaleCopies();
    ASSERT_TRUE(bytesOf(plaintextCopy).contains("Ship it")) << "the copy is readable";
    const QByteArray database = bytesOf("Brindlewick Notes.db");

    SQLDatabase db;
    db.setDatabaseFile(file);
    db.setEncryptionKey("old secret");
    ASSERT_TRUE(db.Connect());
    // The std::string makes this a comparison of text; two const char pointers would be compared
    // by address.
    if (GetParam() == std::string("connect")) {
        EXPECT_EQ(bytesOf("Brindlewick Notes.db"), database) << "the database is untouched";
    } else {
        // Copies left after this connection was made go before the export.
        leaveStaleCopies();
        ASSERT_TRUE(db.Decrypt()) << db.ErrorMessage().toStdString();
    }
    db.Close();
    QStringList expected = notOurs;
    expected << "Brindlewick Notes.db";
    expected.sort();
    EXPECT_EQ(folderEntries(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StaleCopiesTest, ::testing::Values("connect", "remove_key"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST(CreateDatabaseFile, KeyedFileUsesTheProgramsCipherSettings)
{
    bwtest::FreshHome home;
    const FolderItem file(home.path() + "/Brindlewick Notes.db");
    // The returned connection is a temporary that closes at the end of this statement, so the
    // checks below look at a file nobody has open.
    ASSERT_TRUE(bwtest::createNotesDatabase(file, "secret"));
    EXPECT_EQ(bwtest::fileMode(file.AbsolutePath()), 0600);
    EXPECT_EQ(bwtest::openRaw(file.AbsolutePath(), "secret", ProgramKdf, ProgramPageSize), 0);
    EXPECT_EQ(bwtest::openRaw(file.AbsolutePath(), "secret", 0, 0), 26);
    EXPECT_EQ(bwtest::openRaw(file.AbsolutePath(), {}, 0, 0), 26);
}

} // namespace

// Another program that holds the file in WAL mode (switched while the
// program was connected, its own commit in its log) stops a key change
// before anything changes: the file keeps its key and every commit, theirs
// too, and the program stays connected with that key. Once the other
// program has ended, the same connection changes the key.
TEST_P(KeyChangeTest, AnotherProgramHoldingTheFileInWalModeStopsTheChangeUntilItEnds)
{
    const QString path = file.AbsolutePath();
    {
        QStringList arguments{"engine", path};
        if (!GetParam().from.isEmpty())
            arguments << GetParam().from;
        // The other program lives as long as this object. It ends with the enclosing block, and
        // only after that can the same connection change the key.
        bwtest::OtherCopy other(arguments);
        ASSERT_EQ(other.readLine(), "connected 0");
        ASSERT_EQ(other.ask("PRAGMA journal_mode = WAL"), "wal");
        ASSERT_EQ(other.readLine(), "0");
        ASSERT_EQ(other.ask("INSERT INTO Notes (Description) VALUES ('Theirs')"), "0");

        EXPECT_FALSE(db->ChangeKey(GetParam().to));
        EXPECT_EQ(db->ErrorCode(), 5);
        EXPECT_TRUE(db->InUseElsewhere());
        EXPECT_EQ(db->EncryptionKey(), GetParam().from);
        EXPECT_EQ(descriptions(*db), QStringList({"Plan", "Ideas", "Theirs"}))
            << "still connected, with the key the file has";

        other.send("SELECT Description FROM Notes ORDER BY ID");
        EXPECT_EQ(other.readLine(), "Plan");
        EXPECT_EQ(other.readLine(), "Ideas");
        EXPECT_EQ(other.readLine(), "Theirs");
        EXPECT_EQ(other.readLine(), "0") << "their connection works on";
        other.send("PRAGMA integrity_check");
        EXPECT_EQ(other.readLine(), "ok");
        EXPECT_EQ(other.readLine(), "0");
        // Straight on the engine, as the file is while they hold it.
        const auto opens = [&](const QString& key) {
            // openFresh would not do here, because Connect refuses with 5 a file that another
            // connection keeps in WAL mode.
            return key.isEmpty() ? bwtest::openRaw(path, {}, 0, 0)
                                 : bwtest::openRaw(path, key.toUtf8(), ProgramKdf, ProgramPageSize);
        };
        EXPECT_EQ(opens(GetParam().from), 0) << "the file keeps its key";
        EXPECT_EQ(opens(GetParam().to), 26);
    }

    ASSERT_TRUE(db->ChangeKey(GetParam().to)) << db->ErrorMessage().toStdString();
    EXPECT_EQ(db->EncryptionKey(), GetParam().to);
    db.reset();
    EXPECT_EQ(folderEntries(), QStringList({"Brindlewick Notes.db"}));
    auto fresh = openFresh(GetParam().to);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(descriptions(*fresh), QStringList({"Plan", "Ideas", "Theirs"}));
    auto check = fresh->SQLSelect("PRAGMA integrity_check");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->IdxField(1).StringValue(), "ok");
}

// Setting or removing a key gives a new file the database's name: what lies
// beside the old file under that name (a log with commits of another file
// of the name, here) belongs to the old file, and never goes into the new
// one.
TEST(KeyChangeByNewFile, WhatLiesBesideTheOldFileNeverGoesIntoTheNewOne)
{
    // Just the two changes that build a new file; from one key to another the old file is
    // rewritten and keeps its name.
    for (const auto& [from, to] : {std::pair<QString, QString>{"", "first secret"},
                                   std::pair<QString, QString>{"old secret", ""}}) {
        SCOPED_TRACE(to.isEmpty() ? "removing the key" : "setting a key");
        bwtest::FreshHome home;
        const FolderItem file(home.path() + "/Brindlewick Notes.db");
        const QString path = file.AbsolutePath();
        const QString other = home.path() + "/other.db";
        {
            auto made = bwtest::createNotesDatabase(FolderItem(other));
            ASSERT_TRUE(made);
        }
        ASSERT_EQ(bwtest::leaveInWalMode(other, {}, "Logged"), 0);
        auto db = bwtest::createNotesDatabase(file, from);
        ASSERT_TRUE(db);
        bwtest::addCategory(*db, "Work");
        // Puts the other database's log where the engine would look for this one's. QFile::copy
        // never overwrites, so if a log already lay there, the hook would answer false and the
        // change would fail the assertion below.
        SQLDatabase::setKeyChangeHookForTesting([&] {
            return QFile::copy(other + "-wal", path + "-wal");
        });
        const bool changed = db->ChangeKey(to);
        // Cleared before the assertion, which may leave the test at once. There is no fixture to
        // do it, and the hook refers to locals of this loop.
        SQLDatabase::setKeyChangeHookForTesting({});
        ASSERT_TRUE(changed) << db->ErrorMessage().toStdString();
        auto rows = db->SQLSelect("SELECT Category FROM Categories ORDER BY ID");
        ASSERT_TRUE(rows) << db->ErrorMessage().toStdString();
        EXPECT_EQ(rows->IdxField(1).StringValue(), "Work");
        rows->MoveNext();
        EXPECT_TRUE(rows->EOF()) << "nothing of the other file's log";
        rows.reset();
        db.reset();
        // The planted log must be gone from beside the database, while other.db and its own log,
        // which nothing has opened since, stay.
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"Brindlewick Notes.db", "other.db", "other.db-wal"}));
    }
}
