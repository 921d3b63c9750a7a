/*
 * Starts the program inside the test process through startProgram and inspects what start-up did,
 * by the journal ProbeApp keeps and by the database it opened. The plain tests cover the order of
 * events, a first run and an enciphered file. SchemaUpgradeTest and DamagedFileTest first lay down
 * a database in an earlier state, close it, start the program and compare tables, columns and rows
 * afterwards. Table definitions are compared as the text SQLite stores for them, so a change in
 * wording or column order shows as well.
 */
#include "AppProbe.h"

#include "framework/database/SQLDatabase.h"
#include "mainwindow/MainWindow.h"
#include "support/DatabaseFixture.h"
#include "support/FileMode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Keeps the order in which FieldSchema gives the columns, which the tests compare too, so a column
// added at the end shows as such. A null result gives an empty list.
QStringList columnsOf(SQLDatabase& db, const QString& table)
{
    QStringList names;
    auto rows = db.FieldSchema(table);
    for (; rows && !rows->EOF(); rows->MoveNext())
        names << rows->IdxField(1).StringValue();
    return names;
}

QStringList tablesOf(SQLDatabase& db)
{
    QStringList names;
    auto rows = db.SQLSelect("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    for (; rows && !rows->EOF(); rows->MoveNext())
        names << rows->IdxField(1).StringValue();
    return names;
}

// SQLite keeps the text of the create statement and rewrites it when a column is added, so
// comparing this text shows whether a table was altered. A table that does not exist gives a null
// string. The name goes into the query unescaped, so it must hold no single quote.
QString tableSql(SQLDatabase& db, const QString& table)
{
    auto rows = db.SQLSelect("SELECT sql FROM sqlite_master WHERE name = '" + table + "'");
    return rows && !rows->EOF() ? rows->IdxField(1).StringValue() : QString();
}

// A newly created table has SecureCode in fifth place; one that gained it later has it last, so
// the two lists differ in order.
const QStringList kNotesColumns = {"Description", "Note", "Created",   "Modified",
                                   "SecureCode",  "ID",   "CategoryID"};

} // namespace

TEST(StartUp, RunsTheMainWindowsOpenThenEventOpenThenTheLogIn)
{
    // The journal is static and outlives a single start, so earlier entries would otherwise stand
    // in front of the three expected here.
    ProbeApp::journal().clear();
    ProbeApp* app = startProgram();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(ProbeApp::journal(), (QStringList{"Event_Open begins after the main window was made",
                                                "log-in ends", "Event_Open ends"}));
    EXPECT_EQ(app->defaultWindow(), MainWindow::instance());
    EXPECT_TRUE(MainWindow::instance()->Visible());
    EXPECT_FALSE(app->WasClosed());
}

TEST(StartUp, FirstRunMakesAPrivateUnencryptedDatabaseWithBothTables)
{
    const FolderItem file = bwtest::defaultDatabaseFile();
    ASSERT_TRUE(file.Parent().Delete()) << "the program must make the folder itself";
    ProbeApp* app = startProgram();

    EXPECT_EQ(app->DB()->DatabaseFile().AbsolutePath(), file.AbsolutePath());
    EXPECT_TRUE(app->DB()->isConnected());
    EXPECT_EQ(bwtest::fileMode(file.Parent().AbsolutePath()), 0700);
    EXPECT_EQ(bwtest::fileMode(file.AbsolutePath()), 0600);
    EXPECT_EQ(bwtest::openRaw(file.AbsolutePath(), {}, 0, 0), 0) << "not enciphered";

    // A connection of its own sees only what has been committed to the file, not what the
    // program's connection may still hold open.
    SQLDatabase check;
    check.setDatabaseFile(file);
    ASSERT_TRUE(check.Connect());
    EXPECT_EQ(tablesOf(check), (QStringList{"Categories", "Notes"}));
    EXPECT_EQ(columnsOf(check, "Categories"), (QStringList{"Category", "ID"}));
    EXPECT_EQ(columnsOf(check, "Notes"), kNotesColumns);
    auto rows = check.SQLSelect("SELECT count(*) FROM Notes");
    EXPECT_EQ(rows->IdxField(1).IntegerValue(), 0);
    EXPECT_TRUE(ProbeApp::journal().filter("prompt").isEmpty()) << "a new file asks nothing";
}

TEST(StartUp, EncipheredFileIsOpenedThroughThePrompt)
{
    ASSERT_NE(bwtest::createNotesDatabase(bwtest::defaultDatabaseFile(), ProbeApp::kPassword),
              nullptr);
    ProbeApp::journal().clear();
    ProbeApp* app = startProgram();
    EXPECT_TRUE(ProbeApp::journal().contains("prompt at start-up"));
    EXPECT_EQ(app->DB()->EncryptionKey(), ProbeApp::kPassword);
    EXPECT_TRUE(app->DB()->isConnected());
}

namespace {

// One older Notes table and what start-up must make of it. When altered is false, the stored
// definition has to stay the same letter for letter.
struct SchemaCase {
    const char* name;
    QString notesTable; // as an older program made it
    QStringList columnsAfter;
    bool altered;
};

void PrintTo(const SchemaCase& schemaCase, std::ostream* os)
{
    *os << schemaCase.name;
}

class SchemaUpgradeTest : public ::testing::TestWithParam<SchemaCase> {};

} // namespace

TEST_P(SchemaUpgradeTest, AddsSecureCodeOnlyWhereNoColumnHasThatName)
{
    const SchemaCase& c = GetParam();
    {
        // The block ends the old connection before the program starts. The inserted note names no
        // SecureCode, so the same statement fits all three tables, with the column and without it.
        SQLDatabase old;
        old.setDatabaseFile(bwtest::defaultDatabaseFile());
        ASSERT_TRUE(old.CreateDatabaseFile());
        old.SQLExecute(
            "create table Categories (Category varchar, ID integer NOT NULL PRIMARY KEY)");
        ASSERT_TRUE(old.SQLExecute(c.notesTable));
        ASSERT_TRUE(old.SQLExecute("INSERT INTO Categories (Category, ID) VALUES ('Home', 1)"));
        ASSERT_TRUE(old.SQLExecute("INSERT INTO Notes (Description, Note, Created, Modified, ID, "
                                   "CategoryID) VALUES ('Keys', 'Under the mat', 'c', 'm', 7, 1)"));
        ASSERT_TRUE(old.Commit());
    }
    SQLDatabase before;
    before.setDatabaseFile(bwtest::defaultDatabaseFile());
    ASSERT_TRUE(before.Connect());
    const QString sqlBefore = tableSql(before, "Notes");
    before.Close();

    ProbeApp* app = startProgram();
    SQLDatabase& db = *app->DB();
    EXPECT_EQ(columnsOf(db, "Notes"), c.columnsAfter);
    EXPECT_EQ(tableSql(db, "Notes") != sqlBefore, c.altered);
    // ID is an integer column, so SQLite turns the text '7' into a number before it compares.
    auto note = db.SQLSelect("SELECT * FROM Notes WHERE ID = '7'");
    ASSERT_TRUE(note && !note->EOF());
    EXPECT_EQ(note->Field("Description").StringValue(), "Keys");
    EXPECT_EQ(note->Field("Note").StringValue(), "Under the mat");
    EXPECT_EQ(note->Field("CategoryID").IntegerValue(), 1);
    // In the first case the column has just been added, in the other two the insert left it unset.
    // Field must also find it under the name securecode, so the lookup cannot depend on case.
    EXPECT_EQ(note->Field("SecureCode").StringValue(), "") << "no secure code after the upgrade";
}

// SQLite column names ignore case, so adding SecureCode beside securecode would fail as a
// duplicate; the third case therefore expects no change, just like the second.
INSTANTIATE_TEST_SUITE_P(
    StartUp, SchemaUpgradeTest,
    ::testing::Values(
        SchemaCase{"OlderFileGainsTheColumnAtTheEnd",
                   "create table Notes (Description varchar, Note blob, Created varchar, Modified "
                   "varchar, ID integer NOT NULL PRIMARY KEY, CategoryID integer)",
                   {"Description", "Note", "Created", "Modified", "ID", "CategoryID", "SecureCode"},
                   true},
        SchemaCase{"CurrentFileIsLeftAlone",
                   "create table Notes (Description varchar, Note blob, Created varchar, Modified "
                   "varchar, SecureCode varchar, ID integer NOT NULL PRIMARY KEY, CategoryID "
                   "integer)",
                   kNotesColumns, false},
        SchemaCase{"ColumnNameInOtherCaseCounts",
                   "create table Notes (Description varchar, Note blob, Created varchar, Modified "
                   "varchar, securecode varchar, ID integer NOT NULL PRIMARY KEY, CategoryID "
                   "integer)",
                   {"Description", "Note", "Created", "Modified", "securecode", "ID", "CategoryID"},
                   false}),
    [](const ::testing::TestParamInfo<SchemaCase>& info) { return std::string(info.param.name); });

namespace {

struct DamagedFileCase {
    const char* name;
    QStringList statements; // run on a zero-length file
    QStringList tablesAfter;
    QStringList categoriesAfter;
};

void PrintTo(const DamagedFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedFileTest : public ::testing::TestWithParam<DamagedFileCase> {};

QStringList categories(SQLDatabase& db)
{
    QStringList names;
    auto rows = db.SQLSelect("SELECT Category FROM Categories ORDER BY ID");
    for (; rows && !rows->EOF(); rows->MoveNext())
        names << rows->IdxField(1).StringValue();
    return names;
}

} // namespace

// Files that a crash during creation left before creation became one step.
TEST_P(DamagedFileTest, GainsTheMissingTablesAsCreationMakesThemAndKeepsItsRows)
{
    const DamagedFileCase& c = GetParam();
    const FolderItem file = bwtest::defaultDatabaseFile();
    {
        // Opening for writing creates the file with no bytes in it, and the block closes it again.
        // SQLite takes a file of length zero for an empty database, so the connection that follows
        // can run statements on it.
        QFile empty(file.AbsolutePath());
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    {
        SQLDatabase old;
        old.setDatabaseFile(file);
        ASSERT_TRUE(old.Connect());
        for (const QString& statement : c.statements)
            ASSERT_TRUE(old.SQLExecute(statement)) << statement.toStdString();
        ASSERT_TRUE(old.Commit());
    }
    // The model to compare with: a database made in one go from the schema, outside the program's
    // folder. A Categories table that was already there passes only if its definition matches this
    // one exactly.
    SQLDatabase fresh;
    fresh.setDatabaseFile(FolderItem(QDir::homePath() + "/fresh.db"));
    ASSERT_TRUE(fresh.CreateDatabaseFile(bwtest::notesSchema()));

    ProbeApp* app = startProgram();
    SQLDatabase& db = *app->DB();
    EXPECT_EQ(tablesOf(db), c.tablesAfter);
    for (const char* table : {"Categories", "Notes"})
        EXPECT_EQ(tableSql(db, table), tableSql(fresh, table)) << table;
    EXPECT_EQ(categories(db), c.categoriesAfter);

    // The program can keep a note in it.
    const qint64 category = bwtest::addCategory(db, "New");
    EXPECT_GT(bwtest::addNote(db, category, "Kept", "text"), 0);
}

// With no statements both tables must appear. In the other two cases Categories exists with one
// row, so only Notes is added, and Extra has to survive beside them.
INSTANTIATE_TEST_SUITE_P(
    StartUp, DamagedFileTest,
    ::testing::Values(
        DamagedFileCase{"ZeroLength", {}, {"Categories", "Notes"}, {}},
        DamagedFileCase{
            "CategoriesOnly",
            {"create table Categories (Category varchar, ID integer NOT NULL PRIMARY KEY)",
             "INSERT INTO Categories (Category, ID) VALUES ('Home', 1)"},
            {"Categories", "Notes"},
            {"Home"}},
        DamagedFileCase{
            "OtherTablesAreLeftAlone",
            {"create table Categories (Category varchar, ID integer NOT NULL PRIMARY KEY)",
             "INSERT INTO Categories (Category, ID) VALUES ('Home', 1)",
             "create table Extra (Anything text)"},
            {"Categories", "Extra", "Notes"},
            {"Home"}}),
    [](const ::testing::TestParamInfo<DamagedFileCase>& info) { return info.param.name; });
