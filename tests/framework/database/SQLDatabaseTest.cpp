#include "framework/database/SQLDatabase.h"
#include "framework/files/PendingFile.h"
#include "support/DatabaseFixture.h"
#include "support/FreshHome.h"
#include "support/KillAtStep.h"
#include "support/OtherCopy.h"
#include "support/QtPrinters.h"
#include "support/ReadLock.h"
#include "support/SpilledWrite.h"

#include <QDir>
#include <sqlcipher/sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class SQLDatabaseTest : public ::testing::Test {
protected:
    std::unique_ptr<SQLDatabase> reopen(const QString& key = {})
    {
        auto db = std::make_unique<SQLDatabase>();
        db->setDatabaseFile(file);
        db->setEncryptionKey(key);
        EXPECT_TRUE(db->Connect()) << db->ErrorMessage().toStdString();
        return db;
    }

    // A notes database at file, keyed with key, holding the category "Work".
    void makeWorkDatabase(const QString& key)
    {
        auto made = bwtest::createNotesDatabase(file, key);
        ASSERT_TRUE(made);
        bwtest::addCategory(*made, "Work");
    }

    QStringList column(SQLDatabase& db, const QString& sql)
    {
        QStringList values;
        auto rs = db.SQLSelect(sql);
        EXPECT_TRUE(rs) << db.ErrorMessage().toStdString();
        for (; rs && !rs->EOF(); rs->MoveNext())
            values << rs->IdxField(1).StringValue();
        return values;
    }

    // The categories of a copy of the file at path alone, without what
    // lies beside it (a log, a journal), opened with key.
    QStringList categoriesInTheFileAlone(const QString& path, const QString& key)
    {
        const QString copy = home.path() + "/copy.db";
        QFile::remove(copy);
        if (!QFile::copy(path, copy)) {
            ADD_FAILURE() << "the file could not be copied";
            return {};
        }
        SQLDatabase copied;
        copied.setDatabaseFile(FolderItem(copy));
        copied.setEncryptionKey(key);
        if (!copied.Connect()) {
            ADD_FAILURE() << copied.ErrorMessage().toStdString();
            return {};
        }
        return column(copied, "SELECT Category FROM Categories ORDER BY ID");
    }

    bwtest::FreshHome home;
    FolderItem file{home.path() + "/Brindlewick Notes.db"};
};

TEST_F(SQLDatabaseTest, CreatedTablesAreInTheFileAfterCloseWithoutCommit)
{
    {
        auto db = bwtest::createNotesDatabase(file);
        ASSERT_TRUE(db);
        EXPECT_TRUE(db->isConnected());
    }
    auto db = reopen();
    EXPECT_EQ(column(*db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
              QStringList({"Categories", "Notes"}));
    EXPECT_EQ(column(*db, "SELECT sql FROM sqlite_master WHERE name = 'Notes'"),
              QStringList({"CREATE TABLE Notes (Description varchar, Note blob, Created varchar, "
                           "Modified varchar, SecureCode varchar, ID integer NOT NULL PRIMARY KEY, "
                           "CategoryID integer)"}));
    EXPECT_EQ(bwtest::fileMode(file.AbsolutePath()), 0600);
    EXPECT_EQ(bwtest::openRaw(file.AbsolutePath(), {}, 0, 0), 0) << "a keyless file is plaintext";
}

TEST_F(SQLDatabaseTest, ConnectNeverCreatesAFile)
{
    SQLDatabase db;
    db.setDatabaseFile(file);
    EXPECT_FALSE(db.Connect());
    EXPECT_TRUE(db.Error());
    EXPECT_EQ(db.ErrorCode(), 14);
    EXPECT_EQ(db.ErrorMessage(), "unable to open database file");
    EXPECT_FALSE(file.Exists());
    EXPECT_FALSE(db.isConnected());
}

TEST_F(SQLDatabaseTest, CreateDatabaseFileNeverEmptiesAnExistingFile)
{
    {
        auto db = bwtest::createNotesDatabase(file);
        ASSERT_TRUE(db);
        ASSERT_GT(bwtest::addCategory(*db, "Kept"), 0);
    }
    SQLDatabase db;
    db.setDatabaseFile(file);
    ASSERT_TRUE(db.CreateDatabaseFile());
    EXPECT_EQ(column(db, "SELECT Category FROM Categories"), QStringList({"Kept"}));
}

TEST_F(SQLDatabaseTest, CreateDatabaseFileFailsBelowARegularFile)
{
    QFile blocker(home.path() + "/plain");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SQLDatabase db;
    db.setDatabaseFile(FolderItem(home.path() + "/plain/Brindlewick Notes.db"));
    EXPECT_FALSE(db.CreateDatabaseFile());
    EXPECT_TRUE(db.Error());
    EXPECT_FALSE(db.isConnected());
}

TEST_F(SQLDatabaseTest, CreationKilledBeforeItEndsLeavesNoDatabase)
{
    home.shareWithChildProcesses();
    EXPECT_EXIT(
        {
            // The tables are in the new file: the last moment before it
            // takes its name.
            SQLDatabase::setCreationHookForTesting([] {
                ::raise(SIGKILL);
                return true;
            });
            SQLDatabase db;
            db.setDatabaseFile(file);
            db.CreateDatabaseFile(bwtest::notesSchema());
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_FALSE(file.Exists());

    // The next start makes the file afresh, and the killed one's leftovers go.
    auto db = bwtest::createNotesDatabase(file);
    ASSERT_TRUE(db);
    EXPECT_EQ(column(*db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
              QStringList({"Categories", "Notes"}));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"Brindlewick Notes.db"}));
}

// Before it makes or rekeys a database, the library removes what a killed
// creation or key change left beside it, and only that: a new file another
// copy of the program is making right now (on a second machine sharing the
// folder), and files that only bear the name, stay.
TEST_F(SQLDatabaseTest, CleanUpLeavesWhatAnotherCopyIsMakingAndWhatIsNotItsOwn)
{
    const QString folder = home.path() + "/";
    const QString own = folder + ".Brindlewick Notes.db";
    const QString letter = folder + "letter.txt";
    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    writeFile(letter, "the user's letter");

    bwtest::OtherCopy making({"create", file.AbsolutePath()});
    ASSERT_EQ(making.readLine(), "ready");
    const QStringList theirs = QDir(folder).entryList({".Brindlewick Notes.db.new-*"},
                                                      QDir::Files | QDir::Hidden);
    ASSERT_EQ(theirs.size(), 1) << theirs.join(", ").toStdString();

    struct Leftover {
        QString name;
        bool goes;
        const char* shows;
    };
    std::vector<Leftover> leftovers = {
        {theirs.first(), false, "another copy is making it"},
        {".Brindlewick Notes.db.new-Dead01", true, "a killed creation's file"},
        {".Brindlewick Notes.db.new-Dead01-journal", true, "and its journal"},
        {".Brindlewick Notes.db.newkey-Gone01-journal", true, "a journal whose file is gone"},
        {".Brindlewick Notes.db.new-Hard01", false, "another name of the user's letter"},
        {".Brindlewick Notes.db.newkey-Link01", false, "a link to the user's letter"},
    };
    writeFile(own + ".new-Dead01", "killed");
    writeFile(own + ".new-Dead01-journal", "killed");
    writeFile(own + ".newkey-Gone01-journal", "killed");
    ASSERT_EQ(::link(QFile::encodeName(letter).constData(),
                     QFile::encodeName(own + ".new-Hard01").constData()),
              0);
    ASSERT_TRUE(QFile::link(letter, own + ".newkey-Link01"));
    writeFile(own + ".new-Other1", "another user's");
    if (::chown(QFile::encodeName(own + ".new-Other1").constData(), ::geteuid() + 1000,
                ::getegid() + 1000) == 0)
        leftovers.push_back({".Brindlewick Notes.db.new-Other1", false, "another user's file"});
    else
        QFile::remove(own + ".new-Other1"); // only the superuser can give one away

    ASSERT_TRUE(bwtest::createNotesDatabase(file));
    for (const Leftover& leftover : leftovers) {
        const QFileInfo info(folder + leftover.name);
        EXPECT_EQ(info.exists() || info.isSymLink(), !leftover.goes) << leftover.shows;
    }
    QFile read(letter);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), "the user's letter");
    EXPECT_EQ(making.ask("go"), "created 0") << "the other copy opens the file made meanwhile";
}

struct CreationFault {
    const char* name;
    QStringList schema;
    bool stopBeforeRename;
};

void PrintTo(const CreationFault& c, std::ostream* os)
{
    *os << c.name;
}

class CreationFaultTest : public SQLDatabaseTest,
                          public ::testing::WithParamInterface<CreationFault> {
protected:
    void TearDown() override { SQLDatabase::setCreationHookForTesting({}); }
};

TEST_P(CreationFaultTest, FailedCreationLeavesNoFileBehind)
{
    const bool stop = GetParam().stopBeforeRename;
    SQLDatabase::setCreationHookForTesting([stop] { return !stop; });
    SQLDatabase db;
    db.setDatabaseFile(file);
    EXPECT_FALSE(db.CreateDatabaseFile(GetParam().schema));
    EXPECT_TRUE(db.Error());
    EXPECT_FALSE(db.isConnected());
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreationFaultTest,
    ::testing::Values(
        CreationFault{"second_statement_fails",
                      {"create table Categories (Category varchar, ID integer NOT NULL PRIMARY "
                       "KEY)",
                       "create table Categories (Category varchar)"},
                      false},
        CreationFault{"stopped_before_the_rename", bwtest::notesSchema(), true}),
    [](const ::testing::TestParamInfo<CreationFault>& info) { return info.param.name; });

struct WrongKeyCase {
    const char* name;
    QString madeWithKey;
    bool notADatabase;
    QString connectKey;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const WrongKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConnectWrongKeyTest : public SQLDatabaseTest,
                            public ::testing::WithParamInterface<WrongKeyCase> {};

TEST_P(ConnectWrongKeyTest, FailsWithCode26)
{
    if (GetParam().notADatabase) {
        QFile text(file.AbsolutePath());
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(QByteArray("These are my notes, not a database.\n").repeated(200));
    } else {
        ASSERT_TRUE(bwtest::createNotesDatabase(file, GetParam().madeWithKey));
    }
    SQLDatabase db;
    db.setDatabaseFile(file);
    db.setEncryptionKey(GetParam().connectKey);
    EXPECT_FALSE(db.Connect());
    EXPECT_EQ(db.ErrorCode(), 26);
    EXPECT_FALSE(db.isConnected());
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectWrongKeyTest,
                         ::testing::Values(WrongKeyCase{"wrong_key", "right", false, "wrong"},
                                           WrongKeyCase{"no_key", "right", false, ""},
                                           WrongKeyCase{"key_on_plaintext", "", false, "right"},
                                           WrongKeyCase{"not_a_database", "", true, ""},
                                           WrongKeyCase{"not_a_database_keyed", "", true, "k"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SQLDatabaseTest, ConnectAgainClosesTheFirstConnection)
{
    auto db = bwtest::createNotesDatabase(file);
    ASSERT_TRUE(db);
    bwtest::addCategory(*db, "One");
    bwtest::addCategory(*db, "Two");
    auto rs = db->SQLSelect("SELECT * FROM Categories");
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->EOF());
    ASSERT_TRUE(db->Connect());
    EXPECT_TRUE(rs->EOF()) << "a record set does not outlive its connection";
    rs->MoveNext();
    EXPECT_EQ(rs->IdxField(1).StringValue(), "");
    EXPECT_EQ(column(*db, "SELECT Category FROM Categories"), QStringList({"One", "Two"}));
}

TEST_F(SQLDatabaseTest, DataChangesWaitForCommit)
{
    auto db = bwtest::createNotesDatabase(file);
    ASSERT_TRUE(db);
    DatabaseRecord record;
    record.Column("Category", "Discarded by close");
    ASSERT_TRUE(db->InsertRecord("Categories", record));
    db->Close();
    db = reopen();
    EXPECT_TRUE(column(*db, "SELECT Category FROM Categories").isEmpty());

    ASSERT_TRUE(db->SQLExecute("INSERT INTO Categories (Category) VALUES ('Rolled back')"));
    ASSERT_TRUE(db->Rollback());
    ASSERT_TRUE(db->SQLExecute("INSERT INTO Categories (Category) VALUES ('Committed')"));
    ASSERT_TRUE(db->Commit());
    ASSERT_TRUE(db->SQLExecute("DELETE FROM Categories"));
    db.reset();
    db = reopen();
    EXPECT_EQ(column(*db, "SELECT Category FROM Categories"), QStringList({"Committed"}));
}

TEST_F(SQLDatabaseTest, FailedCommitIsReportedAndCanBeRetried)
{
    auto db = bwtest::createNotesDatabase(file);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->SQLExecute("INSERT INTO Categories (Category) VALUES ('Waiting')"));
    {
        bwtest::ReadLock reader(file);
        ASSERT_TRUE(reader.held());
        EXPECT_FALSE(db->Commit());
        EXPECT_TRUE(db->Error());
        EXPECT_EQ(db->ErrorCode(), 5);
    }
    EXPECT_TRUE(db->Commit());
    EXPECT_FALSE(db->Error());
    db.reset();
    db = reopen();
    EXPECT_EQ(column(*db, "SELECT Category FROM Categories"), QStringList({"Waiting"}));
}

TEST_F(SQLDatabaseTest, RollbackAndCommitWithoutTransactionKeepTheError)
{
    auto db = bwtest::createNotesDatabase(file);
    ASSERT_TRUE(db);
    EXPECT_FALSE(db->SQLExecute("SELECT * FROM NoSuchTable"));
    const int code = db->ErrorCode();
    const QString message = db->ErrorMessage();
    ASSERT_EQ(code, 1);
    EXPECT_FALSE(db->Rollback());
    EXPECT_FALSE(db->Commit());
    EXPECT_TRUE(db->Error());
    EXPECT_EQ(db->ErrorCode(), code);
    EXPECT_EQ(db->ErrorMessage(), message);
}

TEST_F(SQLDatabaseTest, VacuumRunsOutsideTransactions)
{
    auto db = bwtest::createNotesDatabase(file, "pw");
    ASSERT_TRUE(db);
    const qint64 category = bwtest::addCategory(*db, "Work");
    for (int i = 0; i < 50; ++i)
        bwtest::addNote(*db, category, QString("Note %1").arg(i), QString(2000, u'x'));
    ASSERT_TRUE(db->SQLExecute("DELETE FROM Notes WHERE ID > '10'"));
    EXPECT_FALSE(db->SQLExecute("VACUUM")) << "VACUUM cannot run inside the open transaction";
    ASSERT_TRUE(db->Commit());
    EXPECT_TRUE(db->SQLExecute("VACUUM")) << db->ErrorMessage().toStdString();
    db.reset();

    EXPECT_EQ(bwtest::fileMode(file.AbsolutePath()), 0600);
    db = reopen("pw");
    EXPECT_EQ(column(*db, "SELECT count(*) FROM Notes"), QStringList({"10"}));
}

// The file alone holds every commit, so that a copy of it (a backup, a
// move) holds them too: also a file another SQLite tool left in WAL mode,
// whose latest commits may be only in the "-wal" file beside it.
TEST_F(SQLDatabaseTest, KeepsTheRollbackJournalAndTakesAFileOutOfWalMode)
{
    struct Case {
        const char* name;
        bool walMode;
        QString inLogOnly; // a category committed only to the "-wal" file
    };
    const std::vector<Case> cases = {
        {"a file of its own", false, {}},
        {"a file another tool put in WAL mode", true, {}},
        {"commits left in the log beside it", true, "Logged"},
    };
    for (const QString& key : {QString(), QStringLiteral("pw")}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (key.isEmpty() ? "" : ", keyed"));
            QFile::remove(file.AbsolutePath());
            makeWorkDatabase(key);
            const QString path = file.AbsolutePath();
            if (c.walMode) {
                ASSERT_EQ(bwtest::leaveInWalMode(path, key.toUtf8(), c.inLogOnly), 0);
            }
            if (!c.inLogOnly.isEmpty()) {
                ASSERT_TRUE(QFile::exists(path + "-wal"));
            }

            auto db = reopen(key);
            EXPECT_EQ(column(*db, "PRAGMA journal_mode"), QStringList({"delete"}));
            EXPECT_FALSE(QFile::exists(path + "-wal"));
            EXPECT_FALSE(QFile::exists(path + "-shm"));
            bwtest::addCategory(*db, "Mine");
            QStringList expected{"Work"};
            if (!c.inLogOnly.isEmpty())
                expected << c.inLogOnly;
            expected << "Mine";

            // The file alone, copied while the connection is open.
            EXPECT_EQ(categoriesInTheFileAlone(path, key), expected);
        }
    }
}

// Another program that has the file open in WAL mode keeps it there: the
// file is refused rather than used in a mode whose commits a copy of the
// file would miss.
TEST_F(SQLDatabaseTest, ConnectRefusesAFileAnotherConnectionKeepsInWalMode)
{
    makeWorkDatabase({});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file.AbsolutePath()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode = WAL; SELECT count(*) FROM Categories",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    SQLDatabase db;
    db.setDatabaseFile(file);
    EXPECT_FALSE(db.Connect());
    EXPECT_EQ(db.ErrorCode(), 5);
    EXPECT_EQ(db.ErrorMessage(), "database is locked");
    EXPECT_FALSE(db.isConnected());
    sqlite3_close(other);
    EXPECT_TRUE(db.Connect()) << "once it is closed";
}

// A file that does not open for writing (a disk that failed the open) is
// refused at once, rather than used until every save fails; a file made
// anew goes the same way.
TEST_F(SQLDatabaseTest, ConnectRefusesAFileThatOpensOnlyForReading)
{
    makeWorkDatabase("");
    const QString path = file.AbsolutePath();
    SQLDatabase::setReadWriteOpenFailureForTesting(
        [path](const QString& opened) { return opened == path; });
    SQLDatabase db;
    db.setDatabaseFile(file);
    EXPECT_FALSE(db.Connect());
    EXPECT_EQ(db.ErrorCode(), 8);
    EXPECT_EQ(db.ErrorMessage(), "The database file can be read but not written.");
    EXPECT_FALSE(db.isConnected());

    SQLDatabase made;
    made.setDatabaseFile(FolderItem(home.path() + "/new.db"));
    SQLDatabase::setReadWriteOpenFailureForTesting(
        [](const QString& opened) { return opened.endsWith("/new.db"); });
    EXPECT_FALSE(made.CreateDatabaseFile({"CREATE TABLE t (x)"}));
    EXPECT_EQ(made.ErrorCode(), 8);
    SQLDatabase::setReadWriteOpenFailureForTesting({});

    ASSERT_TRUE(db.Connect()) << "once the disk opens it again";
    EXPECT_TRUE(db.SQLExecute("INSERT INTO Categories (Category) VALUES ('Saved')"));
    EXPECT_TRUE(db.Commit());
}

// The export writes what the connection reads, under the same key, also
// when the file it opened has gone from its folder since; never over a file.
TEST_F(SQLDatabaseTest, ExportWritesWhatTheConnectionReadsUnderItsKey)
{
    for (const QString& key : {QString(), QString("secret")}) {
        SCOPED_TRACE(key.toStdString());
        QFile::remove(file.AbsolutePath());
        makeWorkDatabase(key);
        auto db = reopen(key);
        ASSERT_TRUE(QFile::remove(file.AbsolutePath()));
        const FolderItem exported(home.path() + "/exported " + key + ".db");
        ASSERT_TRUE(db->ExportTo(exported)) << db->ErrorMessage().toStdString();
        SQLDatabase check;
        check.setDatabaseFile(exported);
        check.setEncryptionKey(key);
        ASSERT_TRUE(check.Connect());
        EXPECT_EQ(column(check, "SELECT Category FROM Categories"), QStringList{"Work"});
        if (!key.isEmpty()) {
            check.setEncryptionKey({});
            EXPECT_FALSE(check.Connect()) << "keyed as the file was";
        }
        check.Close();
        const QByteArray before = [&] {
            QFile f(exported.AbsolutePath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        EXPECT_FALSE(db->ExportTo(exported));
        QFile f(exported.AbsolutePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << "left as it was";
        EXPECT_EQ(QDir(home.path()).entryList(QStringList{".*new-*"}, QDir::Files | QDir::Hidden),
                  QStringList()) << "nothing left behind";
    }
}

// A copy of the file taken under it is one committed state: no writer can
// commit while it is held, and it is not had while a writer's pages are in
// the file.
TEST_F(SQLDatabaseTest, ReadTransactionKeepsWritersOutAndWaitsForNone)
{
    makeWorkDatabase("pw");
    // Neither connected nor pointed at the file: only the key is its own.
    SQLDatabase owner;
    owner.setEncryptionKey("pw");
    auto writer = reopen("pw");
    {
        auto transaction = owner.BeginReadTransaction(file);
        ASSERT_TRUE(transaction) << owner.ErrorMessage().toStdString();
        EXPECT_FALSE(owner.Error());
        EXPECT_FALSE(owner.isConnected());
        ASSERT_TRUE(writer->SQLExecute("INSERT INTO Categories (Category) VALUES ('Later')"));
        EXPECT_FALSE(writer->Commit());
        EXPECT_EQ(writer->ErrorCode(), 5);
    }
    EXPECT_TRUE(writer->Commit()) << "the lock ends with the transaction";
    writer.reset();

    {
        bwtest::SpilledWrite spilled(file, "pw");
        ASSERT_TRUE(spilled.spilled());
        EXPECT_EQ(owner.BeginReadTransaction(file), nullptr);
        EXPECT_EQ(owner.ErrorCode(), 5);
        EXPECT_EQ(owner.ErrorMessage(), "database is locked");
    }
    EXPECT_NE(owner.BeginReadTransaction(file), nullptr);

    SQLDatabase keyless;
    EXPECT_EQ(keyless.BeginReadTransaction(file), nullptr);
    EXPECT_EQ(keyless.ErrorCode(), 26);
    EXPECT_EQ(keyless.BeginReadTransaction(FolderItem(home.path() + "/missing.db")), nullptr);
    EXPECT_EQ(keyless.ErrorCode(), 14) << "never makes a file";
    EXPECT_FALSE(QFile::exists(home.path() + "/missing.db"));
}

// A caller about to take the file's place (a move) must meet no writer
// that has begun, whose commit would go into the old file after it was
// copied, and let none begin until it is done; readers may go on.
TEST_F(SQLDatabaseTest, WriteTransactionRefusesABegunWriterAndKeepsOthersFromBeginning)
{
    makeWorkDatabase("pw");
    SQLDatabase owner;
    owner.setEncryptionKey("pw");
    auto other = reopen("pw");
    ASSERT_TRUE(other->SQLExecute("BEGIN IMMEDIATE"));
    ASSERT_TRUE(other->SQLExecute("UPDATE Categories SET Category = 'Changed'"));
    EXPECT_NE(owner.BeginReadTransaction(file), nullptr) << "a read lock would let it through";
    EXPECT_EQ(owner.BeginWriteTransaction(file), nullptr);
    EXPECT_EQ(owner.ErrorCode(), 5);
    EXPECT_EQ(owner.ErrorMessage(), "database is locked");
    ASSERT_TRUE(other->Commit());
    {
        auto transaction = owner.BeginWriteTransaction(file);
        ASSERT_TRUE(transaction) << owner.ErrorMessage().toStdString();
        EXPECT_EQ(column(*other, "SELECT Category FROM Categories"), QStringList{"Changed"});
        EXPECT_FALSE(other->SQLExecute("BEGIN IMMEDIATE"));
        EXPECT_EQ(other->ErrorCode(), 5);
    }
    EXPECT_TRUE(other->SQLExecute("BEGIN IMMEDIATE")) << "the lock ends with the transaction";
    other->Rollback();
}

TEST_F(SQLDatabaseTest, NothingWorksWithoutAConnection)
{
    SQLDatabase db;
    EXPECT_FALSE(db.SQLExecute("VACUUM"));
    EXPECT_TRUE(db.Error());
    EXPECT_EQ(db.SQLSelect("SELECT 1"), nullptr);
    EXPECT_FALSE(db.ChangeKey("x"));
    EXPECT_EQ(db.EncryptionKey(), "");
}

} // namespace

// The activity counters are what the benchmark guards regressions with:
// a statement counts once however many rows it steps through, a page read
// from the file once until the connection's cache drops it, and only a
// commit that reaches the file counts.
TEST_F(SQLDatabaseTest, ActivityCountsStatementsPagesAndCommits)
{
    {
        auto db = bwtest::createNotesDatabase(file);
        const qint64 category = bwtest::addCategory(*db, "Work");
        for (int i = 0; i < 40; ++i)
            bwtest::addNote(*db, category, "note", QString(2000, QChar('a' + i % 26)));
    }
    auto db = reopen();
    EXPECT_EQ(db->activity().statements, 0);

    EXPECT_EQ(column(*db, "SELECT Note FROM Notes").size(), 40);
    const SQLDatabase::Activity afterScan = db->activity();
    EXPECT_EQ(afterScan.statements, 1);
    EXPECT_GE(afterScan.pagesRead, 40 * 2000 / 4096) << "every note's pages";
    EXPECT_EQ(afterScan.commits, 0);

    column(*db, "SELECT Note FROM Notes");
    EXPECT_EQ(db->activity().pagesRead, afterScan.pagesRead) << "read again from the cache";

    ASSERT_TRUE(db->SQLExecute("UPDATE Notes SET Description = 'x'"));
    ASSERT_TRUE(db->Commit());
    EXPECT_EQ(db->activity().commits, 1);

    {
        bwtest::ReadLock lock(file);
        ASSERT_TRUE(db->SQLExecute("UPDATE Notes SET Description = 'y'"));
        EXPECT_FALSE(db->Commit());
        db->Rollback();
    }
    EXPECT_EQ(db->activity().commits, 1) << "a failed commit wrote nothing";

    db->Close();
    EXPECT_EQ(db->activity().statements, 0);
}

// Callers keep rows they read while dataVersion stays the same; anything
// that may change what a SELECT answers must move it.
TEST(SQLDatabaseDataVersionTest, MovesOnWhatMayWriteAndNotOnReads)
{
    bwtest::FreshHome home;
    const QString path = QDir(home.path()).filePath("version.db");
    SQLDatabase db;
    db.setDatabaseFile(FolderItem(path));
    ASSERT_TRUE(db.CreateDatabaseFile());
    ASSERT_TRUE(db.SQLExecute("CREATE TABLE Notes (Description varchar)"));
    ASSERT_TRUE(db.Commit());

    struct Case {
        const char* name;
        std::function<void()> action;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"a SELECT", [&] { db.SQLSelect("SELECT * FROM Notes"); }, false},
        {"an INSERT", [&] { db.SQLExecute("INSERT INTO Notes VALUES ('a')"); }, true},
        {"a commit of it", [&] { db.Commit(); }, false},
        {"an UPDATE that matches nothing", [&] { db.SQLExecute("UPDATE Notes SET Description = 'b' WHERE 0"); }, true},
        {"a record set's update",
         [&] {
             auto rs = db.SQLSelect("SELECT * FROM Notes");
             rs->Edit();
             rs->Field("Description").setStringValue("c");
             rs->Update();
             db.Commit();
         },
         true},
        {"closing and opening again",
         [&] {
             db.Close();
             db.Connect();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 before = db.dataVersion();
        c.action();
        EXPECT_EQ(db.dataVersion() != before, c.moves);
    }
}

// Another program may switch the file to WAL mode at any time between the
// program's transactions, and the program's connection then follows it.
// Before the file is copied, replaced or rekeyed as a whole, it is made
// sure to be in the rollback journal with no other program at work on it;
// while one is, nothing changes and the failure says so. Once the other
// program has ended, the file is had again on the same connection.
TEST_F(SQLDatabaseTest, SoleUseIsRefusedWhileAnotherProgramHoldsTheFileAndHadOnceItEnds)
{
    struct Case {
        const char* name;
        QStringList theirs; // their statements, each answered with 0
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"in WAL mode",
         {"PRAGMA journal_mode = WAL; INSERT INTO Categories (Category) VALUES ('Theirs')"},
         {"Work", "Theirs", "Mine"}},
        {"in a write transaction",
         {"BEGIN IMMEDIATE", "INSERT INTO Categories (Category) VALUES ('Unfinished')"},
         {"Work", "Mine"}},
    };
    for (const QString& key : {QString(), QStringLiteral("pw")}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (key.isEmpty() ? "" : ", keyed"));
            QFile::remove(file.AbsolutePath());
            makeWorkDatabase(key);
            const QString path = file.AbsolutePath();
            auto db = reopen(key);
            {
                QStringList arguments{"engine", path};
                if (!key.isEmpty())
                    arguments << key;
                bwtest::OtherCopy other(arguments);
                ASSERT_EQ(other.readLine(), "connected 0");
                for (const QString& statement : c.theirs) {
                    other.send(statement);
                    QString answer = other.readLine();
                    if (answer == "wal")
                        answer = other.readLine();
                    ASSERT_EQ(answer, "0") << statement.toStdString();
                }
                if (c.name == std::string("in WAL mode")) {
                    // A save of the program's goes into their log.
                    bwtest::addCategory(*db, "Mine");
                    ASSERT_TRUE(QFile::exists(path + "-wal"));
                }
                const QByteArray before = [&] {
                    QFile f(path + "-wal");
                    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                }();
                EXPECT_FALSE(db->EnsureSoleUse());
                EXPECT_EQ(db->ErrorCode(), 5);
                EXPECT_TRUE(db->InUseElsewhere());
                EXPECT_EQ(
                    [&] {
                        QFile f(path + "-wal");
                        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                    }(),
                    before)
                    << "their log left as it was";
            }
            if (c.name != std::string("in WAL mode"))
                bwtest::addCategory(*db, "Mine");

            EXPECT_TRUE(db->EnsureSoleUse()) << db->ErrorMessage().toStdString();
            EXPECT_FALSE(db->InUseElsewhere());
            EXPECT_EQ(column(*db, "PRAGMA journal_mode"), QStringList({"delete"}));
            EXPECT_FALSE(QFile::exists(path + "-wal"));
            EXPECT_FALSE(QFile::exists(path + "-shm"));
            EXPECT_NE(db->BeginWriteTransaction(file), nullptr)
                << "a copy can be had again: " << db->ErrorMessage().toStdString();

            // The file alone holds every commit.
            EXPECT_EQ(categoriesInTheFileAlone(path, key), c.expected);
        }
    }
}

// A copy takes a database's name only once what the file there left beside
// it (a hot journal of a writer that died, a log with commits of its own)
// is out of the way; stopped at any step of that (killed, or the copy's
// rename and the putting back both failing), the file at the target is
// either the one it was, whose side files the next connection to it puts
// back, or the whole copy, and nothing of the placing stays behind.
TEST_F(SQLDatabaseTest, PlacingStoppedAtAnyStepLeavesTheTargetAsItWasOrTheCopy)
{
    enum class Left { HotJournal, Log };
    const QString source = home.path() + "/source/Brindlewick Notes.db";
    const QString folder = home.path() + "/target";
    const QString target = folder + "/Brindlewick Notes.db";
    QDir().mkpath(QFileInfo(source).absolutePath());
    // A death test's child runs the test again up to its statement.
    if (!QFile::exists(source)) {
        auto made = bwtest::createNotesDatabase(FolderItem(source));
        ASSERT_TRUE(made);
        bwtest::addCategory(*made, "Kept");
    }
    home.shareWithChildProcesses();

    // Their database at the target, as a writer that died left it.
    const auto prepare = [&](Left left) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString scratch = home.path() + "/scratch/Brindlewick Notes.db";
        QDir(QFileInfo(scratch).absolutePath()).removeRecursively();
        QDir().mkpath(QFileInfo(scratch).absolutePath());
        {
            auto made = bwtest::createNotesDatabase(FolderItem(scratch));
            ASSERT_TRUE(made);
            bwtest::addCategory(*made, "Theirs");
        }
        if (left == Left::HotJournal) {
            bwtest::SpilledWrite write{FolderItem(scratch)};
            ASSERT_TRUE(write.spilled());
            ASSERT_TRUE(QFile::copy(scratch, target));
            ASSERT_TRUE(QFile::copy(scratch + "-journal", target + "-journal"));
        } else {
            ASSERT_TRUE(QFile::copy(scratch, target));
            ASSERT_EQ(bwtest::leaveInWalMode(target, {}, "Logged"), 0);
            ASSERT_TRUE(QFile::exists(target + "-wal"));
        }
    };
    const auto place = [&] {
        FolderItem copy = FolderItem(source).CopyToTemporaryFileIn(FolderItem(folder));
        return copy.isNull() ? -1 : SQLDatabase::PlaceCopy(copy, FolderItem(target), true);
    };
    // What the next connection to the target finds; the folder must hold
    // nothing else after it (but the hidden name a killed write of the copy
    // leaves, which the next write there removes).
    const auto check = [&](Left left) {
        const QStringList theirs = left == Left::HotJournal ? QStringList{"Theirs"}
                                                            : QStringList{"Theirs", "Logged"};
        SQLDatabase there;
        there.setDatabaseFile(FolderItem(target));
        ASSERT_TRUE(there.Connect()) << there.ErrorMessage().toStdString();
        EXPECT_EQ(column(there, "PRAGMA integrity_check"), QStringList{"ok"});
        const QStringList found = column(there, "SELECT Category FROM Categories ORDER BY ID");
        EXPECT_TRUE(found == theirs || found == QStringList{"Kept"}) << found.join(", ").toStdString();
        EXPECT_EQ(column(there, "SELECT count(*) FROM sqlite_master WHERE name = 'bw_spill'"),
                  QStringList{"0"})
            << "nothing of the unfinished write";
        there.Close();
        QStringList rest = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        rest.removeAll("Brindlewick Notes.db");
        for (const QString& entry : bwtest::temporariesIn(folder))
            rest.removeAll(entry);
        EXPECT_EQ(rest, QStringList());
    };

    for (const Left left : {Left::HotJournal, Left::Log}) {
        SCOPED_TRACE(left == Left::HotJournal ? "a hot journal" : "a log");
        // The steps of a placing nothing disturbs: its own, and those of the
        // copy's write.
        prepare(left);
        int steps = 0;
        SQLDatabase::setPlacingHookForTesting([&](SQLDatabase::PlacingStep) {
            ++steps;
            return 0;
        });
        PendingFile::setStepHookForTesting([&](PendingFile::Step) { ++steps; });
        ASSERT_EQ(place(), 0);
        SQLDatabase::setPlacingHookForTesting({});
        PendingFile::setStepHookForTesting({});
        ASSERT_GE(steps, 4);

        for (int at = 1; at <= steps; ++at) {
            SCOPED_TRACE(testing::Message() << "killed at step " << at << " of " << steps);
            prepare(left);
            EXPECT_EXIT(
                {
                    int seen = 0;
                    const auto step = [&] {
                        if (++seen == at)
                            ::raise(SIGKILL);
                    };
                    SQLDatabase::setPlacingHookForTesting([&](SQLDatabase::PlacingStep) {
                        step();
                        return 0;
                    });
                    PendingFile::setStepHookForTesting([&](PendingFile::Step) { step(); });
                    place();
                },
                ::testing::KilledBySignal(SIGKILL), "");
            check(left);
        }

        SCOPED_TRACE("the copy's rename and the putting back fail");
        prepare(left);
        SQLDatabase::setPlacingHookForTesting([](SQLDatabase::PlacingStep step) {
            return step == SQLDatabase::PlacingStep::Placing ||
                           step == SQLDatabase::PlacingStep::PuttingBack
                       ? EIO
                       : 0;
        });
        EXPECT_EQ(place(), EIO);
        SQLDatabase::setPlacingHookForTesting({});
        check(left);
    }
}
