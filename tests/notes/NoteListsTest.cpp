#include "NotesFixture.h"

#include "core/Pictures.h"
#include "framework/controls/Listbox.h"
#include "mainwindow/MainWindow.h"

namespace {

struct SelectionCase {
    const char* name;
    int rowToSelect;
    int expectedRow; // -1: nothing selected
};

const std::vector<SelectionCase> kSelectionCases = {
    {"-1 selects none", -1, -1}, {"in range", 1, 1},     {"last row", 2, 2},
    {"past the end", 7, 0},      {"at the count", 3, 0}, {"negative below -1", -5, 0},
};

} // namespace

TEST_F(NotesTest, LoadCatsAndLoadNotesSelectByTheSameRule)
{
    const qint64 beta = addCategory("beta");
    addCategory("Alpha");
    addCategory("gamma");
    for (const char* description : {"pear", "Apple", "fig"})
        addNote(beta, description);
    start();

    for (const SelectionCase& c : kSelectionCases) {
        SCOPED_TRACE(c.name);
        window->LoadCats(c.rowToSelect);
        EXPECT_EQ(window->CatList()->ListIndex(), c.expectedRow);
        EXPECT_EQ(window->CatList()->SelCount(), c.expectedRow == -1 ? 0 : 1);
    }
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
    start();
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
    start();

    window->LoadCats(rowOf(window->CatList(), work));
    Listbox* notes = window->NoteList();
    ASSERT_EQ(notes->ListCount(), 3);
    EXPECT_EQ(notes->Cell(0, 0), "Bank") << "sorted without regard to case";
    EXPECT_EQ(notes->Cell(1, 0), "meeting");
    EXPECT_EQ(notes->Cell(2, 0), "Zebra");
    EXPECT_EQ(idAt(notes, 0), locked);
    EXPECT_EQ(idAt(notes, 1), plain);
    EXPECT_EQ(idAt(notes, 2), upper);
    EXPECT_EQ(notes->RowPicture(0), padlock_16());
    EXPECT_EQ(notes->RowPicture(1), document_16());
    ASSERT_NE(padlock_16(), nullptr) << "the pictures come from the Resources folder";
}

TEST_F(NotesTest, EscapeSQLDataDoublesEverySingleQuote)
{
    start();
    const std::vector<std::pair<QString, QString>> cases = {
        {"42", "42"}, {"it's", "it''s"}, {"''", "''''"}, {"", ""}, {"'a'b'", "''a''b''"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(window->EscapeSQLData(text), escaped) << text.toStdString();
}
