/*
 * Runs the program's main window on databases filled beforehand and checks what the category and
 * note lists hold after a load: the selected row, the sort order, the pictures and which notes are
 * taken. The tests add their records first, call startProgram(), and then drive the window through
 * LoadCats and LoadNotes. A row carries its name or description in column 0 and its ID as text in
 * column 1, which is how list rows are matched to records. The later tests compare a load that
 * follows another one with what the database and the list should give at that moment, using
 * listed() to take a picture of the whole note list.
 */
#include "support/NotesProgram.h"

#include "core/App.h"
#include "core/Pictures.h"
#include "core/SupPrefs.h"
#include "framework/controls/Listbox.h"
#include "framework/database/SQLDatabase.h"
#include "mainwindow/MainWindow.h"
#include "notes/History.h"

#include <functional>

using NotesTest = bwtest::NotesProgramTest;

namespace {

// One request for a row and the row that must end up selected. The same table is run against
// LoadCats and LoadNotes, so a change to the rule in one of them alone makes the test fail.
struct SelectionCase {
    const char* name;
    int rowToSelect;
    int expectedRow; // -1: nothing selected
};

// The numbers hold only for lists of exactly three rows: 2 is the last row and 3 equals the count.
// A request of -1 is kept as no selection, while other values outside 0 to 2 fall back to row 0,
// so 7, 3 and -5 all give 0.
const std::vector<SelectionCase> kSelectionCases = {
    {"-1 selects none", -1, -1}, {"in range", 1, 1},     {"last row", 2, 2},
    {"past the end", 7, 0},      {"at the count", 3, 0}, {"negative below -1", -5, 0},
};

} // namespace

TEST_F(NotesTest, LoadCatsAndLoadNotesSelectByTheSameRule)
{
    // Three categories and three notes in "beta" give both lists the three rows that the case
    // table is written for.
    const qint64 beta = addCategory("beta");
    addCategory("Alpha");
    addCategory("gamma");
    for (const char* description : {"pear", "Apple", "fig"})
        addNote(beta, description);
    startProgram();

    for (const SelectionCase& c : kSelectionCases) {
        SCOPED_TRACE(c.name);
        window->LoadCats(c.rowToSelect);
        EXPECT_EQ(window->CatList()->ListIndex(), c.expectedRow);
        // The index and the number of selected rows are checked apart: -1 must go with no selected
        // row, and a real index with exactly one, so that no earlier case's row stays selected
        // beside the new one.
        EXPECT_EQ(window->CatList()->SelCount(), c.expectedRow == -1 ? 0 : 1);
    }
    // The last case above left row 0, "Alpha", selected, and that category has no notes. Without
    // this load the note list would be empty and no row could be chosen below.
    window->LoadCats(1); // "beta": its notes, three of them
    for (const SelectionCase& c : kSelectionCases) {
        SCOPED_TRACE(std::string("notes: ") + c.name);
        window->LoadNotes(c.rowToSelect, false);
        EXPECT_EQ(window->NoteList()->ListIndex(), c.expectedRow);
        EXPECT_EQ(window->NoteList()->SelCount(), c.expectedRow == -1 ? 0 : 1);
    }
}

TEST_F(NotesTest, LoadCatsOnAnEmptyDatabaseSelectsNothing)
{
    startProgram();
    // Row 0 is also the fallback for bad requests, but in an empty list there is no such row, so
    // the result has to be -1.
    window->LoadCats(0);
    EXPECT_EQ(window->CatList()->ListCount(), 0);
    EXPECT_EQ(window->CatList()->ListIndex(), -1);
    EXPECT_EQ(window->NoteList()->ListCount(), 0);
}

TEST_F(NotesTest, LoadNotesListsOnlyTheSelectedCategorySortedWithPadlocks)
{
    const qint64 work = addCategory("Work");
    const qint64 home = addCategory("Home");
    const qint64 plain = addNote(work, "meeting");
    const qint64 locked = addNote(work, "Bank", "pin", "1234");
    const qint64 upper = addNote(work, "Zebra");
    addNote(home, "meeting"); // same description, other category
    addNote(999, "orphan");   // its category does not exist
    startProgram();

    // The row is looked up by ID because the list is sorted: "Home" comes before "Work" although
    // it was added later.
    window->LoadCats(rowOfId(window->CatList(), work));
    Listbox* notes = window->NoteList();
    ASSERT_EQ(notes->ListCount(), 3);
    EXPECT_EQ(notes->Cell(0, 0), "Bank") << "sorted without regard to case";
    EXPECT_EQ(notes->Cell(1, 0), "meeting");
    // Order by character code would put "Zebra" before "meeting", since capitals come first there,
    // so these three rows tell the two kinds of sorting apart.
    EXPECT_EQ(notes->Cell(2, 0), "Zebra");
    // The ID settles which record is listed; the text "meeting" alone would fit the note in "Home"
    // just as well.
    EXPECT_EQ(idAt(notes, 0), locked);
    EXPECT_EQ(idAt(notes, 1), plain);
    EXPECT_EQ(idAt(notes, 2), upper);
    EXPECT_EQ(notes->RowPicture(0), padlock_16());
    EXPECT_EQ(notes->RowPicture(1), document_16());
    // If the pictures failed to load, both sides of the comparisons above could be null and still
    // be equal.
    ASSERT_NE(padlock_16(), nullptr) << "the pictures come from the Resources folder";
}

TEST_F(NotesTest, EscapeSQLDataDoublesEverySingleQuote)
{
    startProgram();
    // Quotes are doubled one by one, with no look at whether they come in pairs: two quotes become
    // four. The result has no quotes put around it.
    const std::vector<std::pair<QString, QString>> cases = {
        {"42", "42"}, {"it's", "it''s"}, {"''", "''''"}, {"", ""}, {"'a'b'", "''a''b''"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(window->EscapeSQLData(text), escaped) << text.toStdString();
}

namespace {

// What a note list shows: each row's description, ID and picture, and the
// selected row.
struct ListedNotes {
    QStringList descriptions;
    QStringList ids;
    std::vector<PicturePtr> pictures;
    int selected = -1;
    // The comparison takes in the selected row as well as the contents, so two lists with equal
    // rows but another selection are unequal.
    bool operator==(const ListedNotes&) const = default;
};

ListedNotes listed(Listbox* list)
{
    ListedNotes notes;
    for (int row = 0; row < list->ListCount(); ++row) {
        notes.descriptions << list->Cell(row, 0);
        notes.ids << list->Cell(row, 1);
        notes.pictures.push_back(list->RowPicture(row));
    }
    notes.selected = list->ListIndex();
    return notes;
}

} // namespace

// Start-up loads the list twice in a row; the second load may take the rows
// the first one read, and must show exactly what reading them again shows.
TEST_F(NotesTest, StartUpListsWhatAFreshReadOfTheSameCategoryLists)
{
    // The first category in the new database is expected to get ID 1; the loop below uses the
    // literal 1 for the other category's notes.
    addCategory("Alpha");
    const qint64 work = addCategory("Work");
    // Equal descriptions in other cases, locked notes, another category's
    // notes between them: order and pictures must come out the same.
    const char* const descriptions[] = {"pear", "Apple", "apple", "fig", "APPLE", "zeta", "Fig"};
    // Notes 0, 3 and 6 ("pear", "fig" and "Fig") get a secure code, so of the two notes that
    // differ only in case as "fig", both are locked, while the three spellings of "apple" are not.
    for (int i = 0; i < 7; ++i) {
        addNote(work, descriptions[i], QString("text %1").arg(i), i % 3 == 0 ? "1234" : "");
        addNote(1, QString("other %1").arg(i));
    }
    // The stored rows must be written before the program starts and reads them. Category row 1 is
    // "Work", after "Alpha", and note row 3 is the first one after the three spellings of "apple".
    SupPrefs::PutPref("CIdx", "1");
    SupPrefs::PutPref("NIdx", "3");
    startProgram();
    ASSERT_EQ(window->CatList()->Cell(window->CatList()->ListIndex(), 1).toLongLong(), work);
    const ListedNotes atStartUp = listed(window->NoteList());
    // A copy is taken here because the second load could add to the shared history list.
    const QStringList historyAtStartUp = History::HistList;
    ASSERT_EQ(atStartUp.ids.size(), 7);
    EXPECT_EQ(atStartUp.selected, 3);

    window->LoadNotes(3, true); // a load of its own reads the file
    EXPECT_EQ(listed(window->NoteList()), atStartUp);
    EXPECT_EQ(History::HistList, historyAtStartUp) << "the same visit is not recorded twice";
}

namespace {
// One thing done between the two loads and the descriptions the second load must list, in sorted
// order. The category IDs are passed to the function because the cases are built before the
// categories exist.
struct ChangeBetweenLoadsCase {
    const char* name;
    // Runs between LoadCats and the next LoadNotes.
    std::function<void(MainWindow* window, qint64 work, qint64 home)> change;
    QStringList expected;
};
} // namespace

// Rows kept from the load inside LoadCats, or left on the list by it, are
// never taken once anything could have changed what the SELECT gives back
// or what the list holds.
TEST_F(NotesTest, TheLoadAfterLoadCatsSeesEveryChangeMadeInBetween)
{
    const std::vector<ChangeBetweenLoadsCase> cases = {
        {"nothing changed", [](MainWindow*, qint64, qint64) {}, {"bravo", "charlie"}},
        {"a note added",
         [](MainWindow*, qint64 work, qint64) {
             App::instance()->DB()->SQLExecute(
                 QString("INSERT INTO Notes (Description, CategoryID) VALUES ('alpha', %1)")
                     .arg(work));
             App::instance()->DB()->Commit();
         },
         {"alpha", "bravo", "charlie"}},
        {"a note renamed without a commit",
         [](MainWindow*, qint64, qint64) {
             // The open transaction is visible to a SELECT on the same connection, so the new name
             // must be listed even though no commit has happened.
             App::instance()->DB()->SQLExecute("UPDATE Notes SET Description = 'delta' "
                                               "WHERE Description = 'bravo'");
         },
         {"charlie", "delta"}},
        {"another category selected",
         [](MainWindow* window, qint64, qint64 home) {
             // Selecting the row changes the category by itself; the LoadNotes(0, false) that
             // follows must then list the notes of "Home", not rows read for "Work".
             window->CatList()->setListIndex(rowOfId(window->CatList(), home));
         },
         {"hotel"}},
        {"a row taken off the list",
         [](MainWindow* window, qint64, qint64) { window->NoteList()->RemoveRow(0); },
         {"bravo", "charlie"}},
        {"a row's text changed on the list",
         [](MainWindow* window, qint64, qint64) { window->NoteList()->setCell(1, 0, "zulu"); },
         {"bravo", "charlie"}},
        {"the list emptied and filled again",
         [](MainWindow* window, qint64, qint64) {
             // The list ends up with two rows and the same two texts as before, only in the other
             // order, so neither the row count nor the set of texts gives the change away.
             window->NoteList()->DeleteAllRows();
             window->NoteList()->AddRow("charlie");
             window->NoteList()->AddRow("bravo");
         },
         {"bravo", "charlie"}},
        {"the database reopened",
         [](MainWindow*, qint64, qint64) {
             SQLDatabase* db = App::instance()->DB();
             // The same SQLDatabase object is closed and connected again, so a comparison of its
             // address shows no difference.
             db->Close();
             ASSERT_TRUE(db->Connect());
         },
         {"bravo", "charlie"}},
    };
    const qint64 work = addCategory("Work");
    const qint64 home = addCategory("Home");
    addNote(work, "charlie");
    addNote(work, "bravo");
    addNote(home, "hotel");
    startProgram();
    for (const ChangeBetweenLoadsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each turn starts from a fresh load of "Work", which also undoes the change of category
        // and the altered list rows of earlier cases.
        window->LoadCats(rowOfId(window->CatList(), work));
        c.change(window, work, home);
        window->LoadNotes(0, false);
        EXPECT_EQ(listed(window->NoteList()).descriptions, c.expected);
        // Back to the seeded notes for the next case.
        App::instance()->DB()->SQLExecute("DELETE FROM Notes WHERE Description = 'alpha'");
        App::instance()->DB()->SQLExecute("UPDATE Notes SET Description = 'bravo' "
                                          "WHERE Description = 'delta'");
        // This commit also ends the transaction that the rename case left open. After cases that
        // changed no record, the two statements above find nothing to alter.
        App::instance()->DB()->Commit();
    }
}

// Older files keep CategoryID without a type: integers, texts and reals side
// by side. A note belongs to the category whose ID its CategoryID reads as,
// written out as text; the list must hold exactly those notes.
TEST_F(NotesTest, LoadNotesTakesTheNotesWhoseCategoryIdReadsAsTheCategorysId)
{
    {
        // This connection is used before the program starts and is closed at the end of the block,
        // so the program opens a finished file.
        SQLDatabase db;
        db.setDatabaseFile(databaseFile());
        ASSERT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute(
            "create table Categories (Category varchar, ID integer NOT NULL PRIMARY KEY)");
        db.SQLExecute("create table Notes (Description varchar, Note blob, Created varchar, "
                      "Modified varchar, SecureCode varchar, ID integer NOT NULL PRIMARY KEY, "
                      "CategoryID)");
        for (const char* name : {"One", "Two", "Big"})
            db.SQLExecute(QString("INSERT INTO Categories (Category) VALUES ('%1')").arg(name));
        // This ID is 2^53 + 1, which a double cannot hold: it would round to 9007199254740992. A
        // comparison that goes through floating point would therefore mix up the neighbouring
        // values below.
        db.SQLExecute("INSERT INTO Categories (Category, ID) VALUES ('Huge', 9007199254740993)");
        // These are SQL literals, put into the statement as they stand, so their quotes decide the
        // stored type. The column has no declared type, and SQLite then keeps text, integer, real
        // and blob values unconverted. The index becomes the note's name, from "note 00" to "note
        // 15".
        const QStringList values = {"2",
                                    "'2'",
                                    "'02'",
                                    "' 2'",
                                    "2.0",
                                    "2.5",
                                    "'2.0'",
                                    "1",
                                    "NULL",
                                    "'x'",
                                    "-2",
                                    "9007199254740993",
                                    "'9007199254740993'",
                                    "9007199254740992.0",
                                    "X'32'",
                                    "9007199254740992"};
        for (int i = 0; i < values.size(); ++i)
            db.SQLExecute(QString("INSERT INTO Notes (Description, SecureCode, CategoryID) "
                                  "VALUES ('note %1', '', %2)")
                              .arg(i, 2, 10, QChar('0'))
                              .arg(values[i]));
        ASSERT_TRUE(db.Commit()) << db.ErrorMessage().toStdString();
        db.Close();
    }
    startProgram();
    SQLDatabase* db = App::instance()->DB();
    int listedInAll = 0;
    for (int catRow = 0; catRow < window->CatList()->ListCount(); ++catRow) {
        const QString catId = window->CatList()->Cell(catRow, 1);
        SCOPED_TRACE(catId.toStdString());
        QStringList expected;
        // The join compares by SQLite's rules, and the check on the text then narrows the result.
        // Fields count from 1, so field 3 is N.CategoryID. The text '02', for instance, equals ID
        // 2 in the join because it is compared as a number, but it reads as "02" and not "2", so
        // that note is not expected.
        auto rows = db->SQLSelect("SELECT N.ID, N.Description, N.CategoryID, C.ID, N.SecureCode "
                                  "FROM Notes N, Categories C WHERE N.CategoryID = C.ID");
        for (; !rows->EOF(); rows->MoveNext())
            if (rows->IdxField(3).StringValue() == catId)
                expected << rows->IdxField(2).StringValue();
        // The SELECT gives no order. Two-digit numbers make the plain text sort agree with the
        // order of the list.
        expected.sort();
        window->LoadCats(catRow);
        EXPECT_EQ(listed(window->NoteList()).descriptions, expected);
        listedInAll += int(expected.size());
    }
    // Guards against a run in which both sides are empty for nearly every category and the
    // comparisons prove little.
    EXPECT_GE(listedInAll, 6) << "the fixture should list notes of several kinds";
}
