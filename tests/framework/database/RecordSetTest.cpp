/*
 * Tests record sets against a real database file: reading fields by name or position, editing a
 * row, counting, listing a table's columns and failed queries. A SELECT answers a record set that
 * stands on its first row. Edit, then setting fields, then Update writes that row inside a
 * transaction, and only Commit makes it last. Tests that care about what lasts drop their record
 * set, close the connection and read the file again through a new one.
 */
#include "framework/database/SQLDatabase.h"
#include "support/DatabaseFixture.h"
#include "support/FreshHome.h"

#include <gtest/gtest.h>

namespace {

class RecordSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = bwtest::createNotesDatabase(file);
        ASSERT_TRUE(db);
        category = bwtest::addCategory(*db, "Work");
    }

    // Closes the old connection before opening the new one, so uncommitted changes are lost and
    // whatever is read afterwards comes from the file.
    std::unique_ptr<SQLDatabase> reopen()
    {
        db.reset();
        auto fresh = std::make_unique<SQLDatabase>();
        fresh->setDatabaseFile(file);
        EXPECT_TRUE(fresh->Connect());
        return fresh;
    }

    bwtest::FreshHome home;
    FolderItem file{home.path() + "/Brindlewick Notes.db"};
    std::unique_ptr<SQLDatabase> db;
    qint64 category = 0;
};

TEST_F(RecordSetTest, UserTextWithQuotesRoundTripsThroughInsertAndUpdate)
{
    // The apostrophe would end an SQL string early if the text were pasted into a statement
    // unescaped, and the rest would then be read as SQL.
    const QString name = "O'Hara's \"best\" notes; DROP TABLE Notes; --";
    const qint64 id = bwtest::addCategory(*db, name);
    ASSERT_GT(id, 0);

    auto rs = db->SQLSelect(QString("SELECT * FROM Categories WHERE ID = '%1'").arg(id));
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->EOF());
    EXPECT_EQ(rs->Field("Category").StringValue(), name);
    ASSERT_TRUE(rs->Edit());
    rs->Field("Category").setStringValue(name + " 'renamed'");
    ASSERT_TRUE(rs->Update()) << db->ErrorMessage().toStdString();
    // The record set itself answers the new value after Update, without another SELECT.
    EXPECT_EQ(rs->Field("Category").StringValue(), name + " 'renamed'");
    ASSERT_TRUE(db->Commit());
    rs.reset();

    db = reopen();
    rs = db->SQLSelect(QString("SELECT Category FROM Categories WHERE ID = '%1'").arg(id));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->IdxField(1).StringValue(), name + " 'renamed'");
    auto notes = db->SQLSelect("SELECT count(*) FROM Notes");
    EXPECT_TRUE(notes) << "the Notes table is still there";
}

TEST_F(RecordSetTest, QuotedIdFindsTheRow)
{
    // SetUp already made the category with ID 1, so counting from 2 keeps names and IDs in step:
    // "Category 5" gets ID 5.
    for (int i = 2; i <= 7; ++i)
        bwtest::addCategory(*db, QString("Category %1").arg(i));
    // ID is an integer column, so SQLite converts the quoted '5' to a number before it compares.
    auto rs = db->SQLSelect("SELECT * FROM Categories WHERE ID = '5'");
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->EOF());
    EXPECT_EQ(rs->Field("ID").StringValue(), "5");
    EXPECT_EQ(rs->Field("Category").StringValue(), "Category 5");
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF());
}

TEST_F(RecordSetTest, FieldsReadAsText)
{
    // The note body goes in as a blob of UTF-8 bytes, as older files hold it.
    ASSERT_TRUE(db->SQLExecute("INSERT INTO Notes (Description, Note, CategoryID) "
                               "VALUES (NULL, X'436166C3A90A6C696E6532', 42)"));
    ASSERT_TRUE(db->Commit());
    auto rs = db->SQLSelect("SELECT * FROM Notes");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->FieldCount(), 7);
    EXPECT_EQ(rs->IdxField(1).Name(), "Description");
    EXPECT_EQ(rs->IdxField(1).StringValue(), "") << "NULL reads as empty text";
    EXPECT_FALSE(rs->IdxField(1).Value().isValid());
    EXPECT_EQ(rs->IdxField(2).StringValue(), "Café\nline2");
    // Column names are matched without regard to case.
    EXPECT_EQ(rs->Field("categoryid").StringValue(), "42");
    EXPECT_EQ(rs->Field("CategoryID").IntegerValue(), 42);
    EXPECT_TRUE(rs->IdxField(0).isNull());
    // The table has seven columns and positions run from 1 to 7, so 0 and 8 are the nearest ones
    // outside. They give a null field, as an unknown name does.
    EXPECT_TRUE(rs->IdxField(8).isNull());
    EXPECT_TRUE(rs->Field("NoSuchColumn").isNull());
    EXPECT_EQ(rs->Field("NoSuchColumn").StringValue(), "");
}

TEST_F(RecordSetTest, EditWritesBackOnlyTheFetchedRow)
{
    const qint64 first = bwtest::addNote(*db, category, "First", "one");
    const qint64 second = bwtest::addNote(*db, category, "Second", "two");
    // The ID is not among the selected columns, so Update has to know which row it came from by
    // other means than the fields shown.
    auto rs =
        db->SQLSelect(QString("SELECT Description, Note FROM Notes WHERE ID = '%1'").arg(second));
    ASSERT_TRUE(rs);
    ASSERT_TRUE(rs->Edit());
    rs->Field("Note").setStringValue("two, edited");
    rs->Field("Description").setStringValue("");
    ASSERT_TRUE(rs->Update());
    ASSERT_TRUE(db->Commit());
    rs.reset();

    auto all = db->SQLSelect("SELECT ID, Description, Note FROM Notes ORDER BY ID");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->IdxField(1).IntegerValue(), first);
    EXPECT_EQ(all->IdxField(2).StringValue(), "First");
    EXPECT_EQ(all->IdxField(3).StringValue(), "one");
    all->MoveNext();
    EXPECT_EQ(all->IdxField(2).StringValue(), "");
    EXPECT_EQ(all->IdxField(3).StringValue(), "two, edited");
}

TEST_F(RecordSetTest, UpdateBeginsATransactionThatCloseDiscards)
{
    const qint64 id = bwtest::addNote(*db, category, "Title", "text");
    auto rs = db->SQLSelect(QString("SELECT * FROM Notes WHERE ID = '%1'").arg(id));
    ASSERT_TRUE(rs && rs->Edit());
    rs->Field("Description").setStringValue("Never committed");
    // Succeeds, but only within the open transaction. No Commit follows before reopen() closes the
    // connection, so the file still says "Title".
    ASSERT_TRUE(rs->Update());
    rs.reset();
    db = reopen();
    rs = db->SQLSelect(QString("SELECT Description FROM Notes WHERE ID = '%1'").arg(id));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->IdxField(1).StringValue(), "Title");
}

TEST_F(RecordSetTest, OnlySingleTableRowsCanBeEdited)
{
    bwtest::addNote(*db, category, "Title", "text");
    auto joined = db->SQLSelect("SELECT N.ID, N.Description, N.CategoryID, C.ID, N.SecureCode FROM "
                                "Notes N, Categories C WHERE N.CategoryID = C.ID");
    ASSERT_TRUE(joined);
    ASSERT_FALSE(joined->EOF());
    // Two of the columns are called ID, so this one is read by position: the fourth is C.ID.
    EXPECT_EQ(joined->IdxField(4).StringValue(), QString::number(category));
    EXPECT_FALSE(joined->Edit());
    EXPECT_TRUE(db->Error());

    auto counted = db->SQLSelect("SELECT count(*) FROM Notes");
    ASSERT_TRUE(counted);
    // A count belongs to no row of a table, so there is nothing Update could write back to.
    EXPECT_FALSE(counted->Edit());

    auto plain = db->SQLSelect("SELECT * FROM Notes");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->Update()) << "Update without Edit";
    EXPECT_TRUE(db->Error());
}

TEST_F(RecordSetTest, RecordCountCountsWithoutMoving)
{
    for (int i = 0; i < 5; ++i)
        bwtest::addNote(*db, category, QString("Note %1").arg(i), "x");
    // The semicolon is part of the case: a count made by wrapping this text in another SELECT
    // would be a syntax error if it were left in.
    auto rs = db->SQLSelect("SELECT * FROM Notes;");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 5);
    // Still the first note, so counting did not step the record set forward.
    EXPECT_EQ(rs->Field("Description").StringValue(), "Note 0");
}

TEST_F(RecordSetTest, FieldSchemaNamesEachColumnFirst)
{
    auto rs = db->FieldSchema("Notes");
    ASSERT_TRUE(rs) << db->ErrorMessage().toStdString();
    QStringList names;
    for (; !rs->EOF(); rs->MoveNext())
        names << rs->IdxField(1).StringValue();
    EXPECT_EQ(names, QStringList({"Description", "Note", "Created", "Modified", "SecureCode", "ID",
                                  "CategoryID"}));
    rs = db->FieldSchema("Notes");
    EXPECT_EQ(rs->RecordCount(), 7);
    // An unknown table is no failure here: the answer is a record set that is at its end from the
    // start, not null.
    rs = db->FieldSchema("NoSuchTable");
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->EOF());
}

TEST_F(RecordSetTest, FailingSelectAnswersNil)
{
    EXPECT_EQ(db->SQLSelect("SELECT * FROM NoSuchTable"), nullptr);
    EXPECT_TRUE(db->Error());
    EXPECT_EQ(db->ErrorCode(), 1);
    auto rs = db->SQLSelect("SELECT * FROM Notes");
    ASSERT_TRUE(rs);
    // A statement that succeeds clears the earlier error. An empty result is a record set at EOF,
    // so callers can tell it from the null of a failed SELECT.
    EXPECT_FALSE(db->Error());
    EXPECT_TRUE(rs->EOF());
}

TEST_F(RecordSetTest, InsertRecordBindsIntegersAndAnswersTheNewRowId)
{
    DatabaseRecord record;
    record.Column("Description", "Bound");
    record.IntegerColumn("CategoryID", category);
    record.Column("Note", "");
    ASSERT_TRUE(db->InsertRecord("Notes", record));
    // ID is the integer primary key, which SQLite makes the same as the row id, so this value can
    // be looked up in the ID column.
    const qint64 id = db->LastRowID();
    ASSERT_TRUE(db->Commit());
    auto rs = db->SQLSelect(
        QString("SELECT typeof(CategoryID), Note FROM Notes WHERE ID = '%1'").arg(id));
    ASSERT_TRUE(rs);
    ASSERT_FALSE(rs->EOF());
    EXPECT_EQ(rs->IdxField(1).StringValue(), "integer");
    EXPECT_EQ(rs->IdxField(2).StringValue(), "");
}

} // namespace
