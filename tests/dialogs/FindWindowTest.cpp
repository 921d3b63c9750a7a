/*
 * Tests the find window from its controls inward: a search sets the term and the options, the hits
 * fill Listbox1, and Go to hands the ids of the chosen row to MainWindow. Matching and conversion
 * are checked against simple references, such as splitting a text at spaces or what the note
 * editor itself returns. The window tests fill the database, start the program and then do their
 * steps in the callback given to runFindWindow; what the window leaves in MainWindow and SupPrefs
 * is read after that returns. The body conversion is tested on a plain window without database or
 * program.
 */
#include "support/NotesProgram.h"

#include "support/DatabaseFixture.h"
#include "support/Mouse.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/SupPrefs.h"
#include "dialogs/FindWindow.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/FileLock.h"
#include "mainwindow/MainWindow.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <random>

namespace {

class FindWindowTest : public bwtest::NotesProgramTest {};

QString id(qint64 value)
{
    return QString::number(value);
}

} // namespace

// ---------------------------------------------------------------------------
// What matches

TEST_F(FindWindowTest, Search_WholeWordAndCaseSensitiveDecideWhatMatches)
{
    makeDatabase();
    const qint64 pets = addCategory("Pets");
    // The bodies stay empty, so a hit on one of these can come from the description alone. The
    // spellings of "cat" put it as a word of its own, inside a longer one, before a comma and in
    // capitals.
    for (const char* description :
         {"the cat sat", "cats", "cat,", "concatenate", "CAT", "Cat", "Straße", "Café au lait"})
        addNote(pets, QString::fromUtf8(description), "");
    // These three bodies test the edge of a word. "cat\nsat" and the pair joined by a no-break
    // space are each one word to the search, while "cat \r\n" has a space before the line end, so
    // there "cat" stands alone.
    addNote(pets, "joined lines", "the line ends with cat\nsat starts the next");
    addNote(pets, "kept space", QString::fromUtf8("a cat\u00A0sat here"));
    addNote(pets, "line end", "ends with cat \r\nthen more");
    startProgram();

    struct Case {
        const char* name;
        QString term;
        bool wholeWord;
        bool caseSensitive;
        QStringList hits; // description|area
    };
    // Whole word means equal to one of the pieces between spaces, so "cat," and "cats" drop out
    // and a term with a space cannot fit. Without case sensitivity both sides are upper-cased:
    // "strasse" and "Straße" both become "STRASSE". The hits are listed in the order the notes
    // were added.
    const std::vector<Case> cases = {
        {"anywhere, any case",
         "cat",
         false,
         false,
         {"the cat sat|Description", "cats|Description", "cat,|Description",
          "concatenate|Description", "CAT|Description", "Cat|Description", "joined lines|Note",
          "kept space|Note", "line end|Note"}},
        {"whole word, any case",
         "cat",
         true,
         false,
         {"the cat sat|Description", "CAT|Description", "Cat|Description", "line end|Note"}},
        {"anywhere, exact case",
         "cat",
         false,
         true,
         {"the cat sat|Description", "cats|Description", "cat,|Description",
          "concatenate|Description", "joined lines|Note", "kept space|Note", "line end|Note"}},
        {"whole word, exact case", "cat", true, true, {"the cat sat|Description", "line end|Note"}},
        {"upper-case term, exact case", "CAT", true, true, {"CAT|Description"}},
        {"a term with a space never matches a whole word", "cat sat", true, false, {}},
        {"a term with a space matches anywhere",
         "cat sat",
         false,
         false,
         {"the cat sat|Description"}},
        {"only a space ends a word, not a line end",
         "sat",
         true,
         false,
         {"the cat sat|Description"}},
        {"sharp s upper-cases to SS", "strasse", false, false, {"Straße|Description"}},
        {"sharp s as a whole word", "strasse", true, false, {"Straße|Description"}},
        {"sharp s is no SS in exact case", "strasse", false, true, {}},
        {"accented letters upper-cased",
         QString::fromUtf8("CAFÉ"),
         true,
         false,
         {"Café au lait|Description"}},
        {"accented letters in exact case", QString::fromUtf8("CAFÉ"), false, true, {}},
        {"surrounding spaces are trimmed",
         "  cat\t",
         true,
         true,
         {"the cat sat|Description", "line end|Note"}},
    };
    runFindWindow([&](FindWindow* find) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            search(find, c.term, c.wholeWord, c.caseSensitive);
            QStringList hits;
            for (const QString& row : rowsOf(find->Listbox1(), 3))
                hits << row.section('|', 1);
            EXPECT_EQ(hits, c.hits);
        }
    });
}

// The body is searched as the note editor holds it, so the conversion must
// give exactly what the editor's Text gives for the same stored text.
TEST(FindWindowBody, IsSearchedAsTheEditorHoldsIt)
{
    class EditorWindow : public Window {
    public:
        undoEditFieldClass* editor = nullptr;

    protected:
        void CreateControls() override
        {
            editor = addNew<undoEditFieldClass>("edNote", 0, 0, 200, 100);
        }
    };
    auto* window = Window::Create<EditorWindow>();

    // No expected text is written out: the editor's own Text is the reference for each input. Qt's
    // text documents use U+2028, U+2029, U+FDD0 and U+FDD1 for their own line, block and frame
    // marks, so a text that already holds them is a likely place for the two conversions to
    // differ.
    const std::vector<std::pair<const char*, QString>> cases = {
        {"plain", "one line"},
        {"LF", "a\nb\n"},
        {"CRLF", "a\r\nb\r\n"},
        {"CR", "a\rb\r"},
        {"CR CR LF", "a\r\r\nb"},
        {"LF CR", "a\n\rb"},
        {"line separator", QString("a") + QChar(0x2028) + "b"},
        {"paragraph separator", QString("a") + QChar(0x2029) + "b"},
        {"non-breaking space kept", QString("a") + QChar(0x00A0) + "b"},
        {"tab kept", "a\tb"},
        {"frame marks", QString("a") + QChar(0xFDD0) + "b" + QChar(0xFDD1) + "c"},
        {"object replacement kept", QString("a") + QChar(0xFFFC) + "b"},
        {"non-BMP letter", QString::fromUtf8("a\U0001F600b")},
        {"NUL", QString("a") + QChar(0) + "b"},
        {"empty", ""},
        {"line ends only", "\r\n\r\n\n\r"},
    };
    for (const auto& [name, stored] : cases) {
        SCOPED_TRACE(name);
        window->editor->setText(stored);
        EXPECT_EQ(FindWindow::NoteText(stored), window->editor->Text());
    }
    window->Close();
}

// ---------------------------------------------------------------------------
// The result list

TEST_F(FindWindowTest, Search_ListsCategoriesInQueryOrderDescriptionFirstWithoutOrphans)
{
    makeDatabase();
    // The categories are added out of alphabetical order and the results below keep this order,
    // Work before Home. Attic has no notes and gives no row.
    const qint64 work = addCategory("Work");
    const qint64 home = addCategory("Home");
    addCategory("Attic");
    const qint64 food = addNote(home, "cat food", "buy cat food");
    const qint64 locked = addNote(work, "meeting", "the cat ate the minutes", "1234");
    // Both its fields match, but category 99 does not exist, so it must not be listed.
    addNote(99, "cat without a category", "cat");
    const qint64 catalogue = addNote(work, "catalogue", "");
    startProgram();

    runFindWindow([&](FindWindow* find) {
        EXPECT_EQ(find->Listbox1()->ColumnCount(), 5);
        EXPECT_EQ(find->Listbox1()->Heading(0), "Category");
        EXPECT_EQ(find->Listbox1()->Heading(1), "Note description");
        EXPECT_EQ(find->Listbox1()->Heading(2), "Area");

        search(find, "cat");
        // A note gets one row for each area that matches: "cat food" gives two, while "meeting"
        // matches through "the cat ate" in its body alone. The last two cells are the category id
        // and the note id that Go to hands back.
        EXPECT_EQ(rowsOf(find->Listbox1(), 5),
                  QStringList({"Work|meeting|Note|" + id(work) + "|" + id(locked),
                               "Work|catalogue|Description|" + id(work) + "|" + id(catalogue),
                               "Home|cat food|Description|" + id(home) + "|" + id(food),
                               "Home|cat food|Note|" + id(home) + "|" + id(food)}));
        EXPECT_EQ(find->Listbox1()->ListIndex(), 0);
        EXPECT_TRUE(find->btnGoTo()->Enabled());
        EXPECT_EQ(find->widget()->focusWidget(), find->Listbox1()->widget());

        // No hits: an empty list, nothing to go to, no message, the focus
        // back in the field for the next try.
        find->edFind()->SetFocus();
        search(find, "dog");
        EXPECT_EQ(find->Listbox1()->ListCount(), 0);
        EXPECT_FALSE(find->btnGoTo()->Enabled());
        EXPECT_EQ(find->widget()->focusWidget(), find->edFind()->widget());
        find->btnGoTo()->Push();
        EXPECT_FALSE(find->isClosed()) << "Go to without a hit does nothing";
    });
}

// Every note is read once and its hits grouped by category; the rows must be
// those of reading all notes again for every category, in the same order.
TEST_F(FindWindowTest, Search_OneReadGivesTheRowsOfAReadPerCategory)
{
    {
        // The tables are made by hand, since the test needs a CategoryID column without a type.
        // The block ends with a commit and a close before the program opens the same file.
        SQLDatabase db;
        db.setDatabaseFile(databaseFile());
        ASSERT_TRUE(db.CreateDatabaseFile());
        // CategoryID without a type keeps each value as it was written:
        // integers, texts and reals side by side, as older files hold them.
        db.SQLExecute(
            "create table Categories (Category varchar, ID integer NOT NULL PRIMARY KEY)");
        db.SQLExecute(
            "create table Notes (Description varchar, Note blob, Created varchar, Modified "
            "varchar, SecureCode varchar, ID integer NOT NULL PRIMARY KEY, CategoryID)");
        // The ids run from 1 to 5 in this order. "Beta" is there twice, as 1 and 3, so grouping by
        // name instead of id would mix their notes.
        for (const char* name : {"Beta", "alpha", "Beta", "gamma", "Delta"})
            db.SQLExecute(QString("INSERT INTO Categories (Category) VALUES ('%1')").arg(name));
        // SQL literals, with their own quotes. Compared as text, 1 and '1' both belong to the
        // first category, while '03' and ' 4' belong to none, though as numbers they would equal 3
        // and 4.
        const QStringList categoryIds = {"1",   "'1'", "2",   "'3'", "'03'", "' 4'",
                                         "4.0", "5",   "'5'", "99",  "NULL", "'x'"};
        const QStringList descriptions = {"cat", "Cat notes", "the cat sat", "dog",
                                          "CAT", "catalogue", "notes"};
        // The characters beside the letters in ASCII ('@', '[', '`', '{')
        // must not be taken for letters by any upper-casing.
        const QStringList words = {"cat", "CAT", "sat", "dog", "Cat,", "concatenate", "the",
                                   "c@t", "[CAT]", "cAt`", "sat{", QString::fromUtf8("Ca\u0301t")};
        const QStringList gaps = {
            " ", "  ", "\n", "\r\n", "\t", QString(QChar(0x00A0)), QString(QChar(0x2029))};
        // The fixed seed gives the same notes on each run, so a failure can be repeated.
        std::mt19937 random(12);
        auto pick = [&random](const QStringList& list) {
            return list.at(int(random() % unsigned(list.size())));
        };
        for (int n = 0; n < 400; ++n) {
            QString body;
            for (int w = int(random() % 8); w > 0; --w)
                body += pick(words) + pick(gaps);
            body.replace('\'', "''");
            // The category id goes in without quotes because the literal brings its own. This form
            // of arg fills its places in one pass, so a "%1" inside a body would not be taken for
            // a place.
            db.SQLExecute(QString("INSERT INTO Notes (Description, Note, SecureCode, CategoryID) "
                                  "VALUES ('%1', '%2', '', %3)")
                              .arg(pick(descriptions), body, pick(categoryIds)));
        }
        ASSERT_TRUE(db.Commit()) << db.ErrorMessage().toStdString();
        db.Close();
    }
    startProgram();
    SQLDatabase* db = App::instance()->DB();

    // The slow reference: it reads the notes again for each category and compares the ids as text.
    // It uses the window's own CheckMatch and NoteText, so what it verifies is the reading, the
    // grouping and the row order, not the matching. The term is trimmed and, unless case counts,
    // upper-cased before CheckMatch gets it, while the texts go in as read.
    auto perCategory = [db](FindWindow* find, QString term) {
        term = term.trimmed();
        if (!find->cbCase()->Value())
            term = term.toUpper();
        QStringList rows;
        auto cats = db->SQLSelect("SELECT ID, Category FROM Categories");
        for (; !cats->EOF(); cats->MoveNext()) {
            const QString catId = cats->Field("ID").StringValue();
            auto notes = db->SQLSelect(
                "SELECT ID, CategoryID, Description, Note, Created, Modified FROM Notes");
            for (; !notes->EOF(); notes->MoveNext()) {
                if (notes->Field("CategoryID").StringValue() != catId)
                    continue;
                const QString prefix = cats->Field("Category").StringValue() + "|" +
                                       notes->Field("Description").StringValue() + "|";
                const QString suffix = "|" + catId + "|" + notes->Field("ID").StringValue();
                if (find->CheckMatch(term, notes->Field("Description").StringValue()))
                    rows << prefix + "Description" + suffix;
                if (find->CheckMatch(term,
                                     FindWindow::NoteText(notes->Field("Note").StringValue())))
                    rows << prefix + "Note" + suffix;
            }
        }
        return rows;
    };

    runFindWindow([&](FindWindow* find) {
        int compared = 0;
        for (const QString term : {"cat", "Cat", "the", "sat", "cat,", "notes", "dog", "[cat]",
                                   "at`", "C@T", "sat{", "t s"}) {
            // Bit 0 is whole word and bit 1 is case sensitive, so 0 to 3 cover the four
            // combinations.
            for (int options = 0; options < 4; ++options) {
                SCOPED_TRACE((term + " options " + QString::number(options)).toStdString());
                search(find, term, options & 1, options & 2);
                // Must come after the search, because the reference goes by the check boxes that
                // the search has just set.
                const QStringList expected = perCategory(find, term);
                EXPECT_EQ(rowsOf(find->Listbox1(), 5), expected);
                compared += int(expected.size());
            }
        }
        // Two empty lists compare equal, so without this a fixture that gives no hits would pass
        // unnoticed.
        EXPECT_GT(compared, 1000) << "the fixture should give many hits to compare";
    });
}

TEST_F(FindWindowTest, Search_RefusalsComeInOrderAndKeepTheEarlierResults)
{
    makeDatabase();
    const qint64 pets = addCategory("Pets");
    addNote(pets, "cat", "");
    addNote(pets, "cart", "");
    startProgram();
    // A second connection changes the file behind the program's back.
    SQLDatabase other;
    other.setDatabaseFile(databaseFile());
    ASSERT_TRUE(other.Connect());

    const QString tooShort = "You need to enter something more than that.";
    const QString noNotes = "There are no notes to search.";
    struct Case {
        const char* name;
        QString term;
        QString message;
    };
    // The length is counted after trimming, in characters, and before upper-casing: " c " is one,
    // "ß" is one although it becomes "SS", and U+1D49C is one although a QString stores it as two
    // units.
    const std::vector<Case> withNotes = {
        {"spaces only", "   ", tooShort},
        {"one letter after trimming", " c ", tooShort},
        {"sharp s is one character before upper-casing", QString::fromUtf8("ß"), tooShort},
        {"a letter outside the basic plane is one character", QString::fromUtf8("\U0001D49C"),
         tooShort},
    };
    // "c" is too short as well, so getting the other message shows that the check for notes comes
    // first.
    const std::vector<Case> withoutNotes = {
        {"no notes comes before a short term", "c", noNotes},
        {"no notes with a fine term", "cat", noNotes},
    };

    runFindWindow([&](FindWindow* find) {
        search(find, "cat");
        const QStringList earlier = rowsOf(find->Listbox1(), 5);
        ASSERT_EQ(earlier.size(), 1);

        // Expects a refusal to leave the rows of the first search for "cat" in place, so the list
        // must hold that result whenever this runs.
        auto refuse = [&](const Case& c) {
            SCOPED_TRACE(c.name);
            find->edFind()->setText(c.term);
            EXPECT_TRUE(find->btnFind()->Enabled()) << "any text enables Find";
            ModalTestHook::expect(message(c.message));
            find->btnFind()->Push();
            EXPECT_EQ(rowsOf(find->Listbox1(), 5), earlier);
        };
        for (const Case& c : withNotes)
            refuse(c);

        search(find, "ca");
        EXPECT_EQ(find->Listbox1()->ListCount(), 2) << "two characters are enough";
        // The search for "ca" put two rows in the list; this brings back the single one that the
        // refusals are compared with.
        search(find, "cat");

        other.SQLExecute("DELETE FROM Notes");
        ASSERT_TRUE(other.Commit());
        for (const Case& c : withoutNotes)
            refuse(c);

        // With the table under another name the query itself fails. 1 is SQLite's general error
        // code, and even then the old rows have to stay.
        other.SQLExecute("ALTER TABLE Notes RENAME TO Gone");
        find->edFind()->setText("cat");
        ModalTestHook::expect(messageStartingWith("Database error: 1\n"));
        find->btnFind()->Push();
        EXPECT_EQ(rowsOf(find->Listbox1(), 5), earlier);
    });
}

// ---------------------------------------------------------------------------
// Keys, buttons and the hand-back

TEST_F(FindWindowTest, Keys_ReturnFindsFromTheFieldAndGoesToFromTheListOtherKeysTypeAhead)
{
    makeDatabase();
    QList<qint64> categoryIds, noteIds;
    // One note per category, so row n of the result is entry n of both id lists: banana 0, Apple
    // 1, 7 dwarfs 2, Cherry 3, Zebra 4.
    for (const char* name : {"banana", "Apple", "7 dwarfs", "Cherry", "Zebra"}) {
        categoryIds << addCategory(name);
        noteIds << addNote(categoryIds.last(), "note", "");
    }
    startProgram();

    runFindWindow([&](FindWindow* find) {
        auto* field = qobject_cast<QLineEdit*>(find->edFind()->widget());
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(find->widget()->focusWidget(), field);
        EXPECT_FALSE(find->btnFind()->Enabled());
        EXPECT_FALSE(find->btnGoTo()->Enabled());

        // Return in an empty field: Find is disabled and nothing happens.
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, "no");
        EXPECT_TRUE(find->btnFind()->Enabled());
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_FALSE(find->btnFind()->Enabled());

        QTest::keyClicks(field, "note");
        QTest::keyClick(field, Qt::Key_Return);
        // Find moved the focus to the results, so the framework gives the
        // field no Return of its own; the handler itself consumes nothing.
        EXPECT_FALSE(find->edFind_KeyDown(QString(QChar(13)))) << "Return is not consumed";
        ASSERT_EQ(find->Listbox1()->ListCount(), 5);
        EXPECT_EQ(find->Listbox1()->ListIndex(), 0);

        QWidget* list = find->Listbox1()->widget();
        ASSERT_EQ(find->widget()->focusWidget(), list);
        struct KeyCase {
            const char* name;
            int key;
            Qt::KeyboardModifiers modifiers;
            int from;
            int to;
        };
        // Traced on the rows above: C goes from 0 to Cherry at 3, and Shift+B from 3 to banana at
        // 0. Z stays at 1 although Zebra is at 4. Down would go from 1 to 2 if the list got it,
        // and Ctrl+A stays at 0, where a plain A would go to Apple at 1.
        const std::vector<KeyCase> keys = {
            {"a letter selects the first row of that letter", Qt::Key_C, Qt::NoModifier, 0, 3},
            {"lower-case names answer upper-case letters", Qt::Key_B, Qt::ShiftModifier, 3, 0},
            {"digits", Qt::Key_7, Qt::NoModifier, 0, 2},
            {"a letter without a row keeps the selection", Qt::Key_Q, Qt::NoModifier, 1, 1},
            {"Z is no type-ahead key", Qt::Key_Z, Qt::NoModifier, 1, 1},
            {"arrows are swallowed", Qt::Key_Down, Qt::NoModifier, 1, 1},
            {"Ctrl with a letter is left to the list", Qt::Key_A, Qt::ControlModifier, 0, 0},
        };
        for (const KeyCase& k : keys) {
            SCOPED_TRACE(k.name);
            find->Listbox1()->setListIndex(k.from);
            QTest::keyClick(list, Qt::Key(k.key), k.modifiers);
            EXPECT_EQ(find->Listbox1()->ListIndex(), k.to);
        }

        auto* view = qobject_cast<QAbstractItemView*>(list);
        ASSERT_NE(view, nullptr);
        // Qt's item views normally emit activated when they get Return, so a count of zero shows
        // that the key was consumed before it reached the list.
        QSignalSpy listGotReturn(view, &QAbstractItemView::activated);
        find->Listbox1()->setListIndex(3);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_TRUE(find->isClosed()) << "Return in the list goes to the selected hit";
        EXPECT_EQ(listGotReturn.count(), 0) << "and the list never sees it";
    });
    EXPECT_EQ(MainWindow::instance()->returnP(), noteIds.at(3));
    EXPECT_EQ(MainWindow::instance()->returnC(), categoryIds.at(3));
}

TEST_F(FindWindowTest, GoTo_ButtonAndDoubleClickOnARowHandBackItsIds)
{
    makeDatabase();
    const qint64 pets = addCategory("Pets");
    const qint64 garden = addCategory("Garden");
    addNote(pets, "cat", "");
    const qint64 second = addNote(garden, "catmint", "");
    startProgram();
    MainWindow* main = MainWindow::instance();

    enum class Way { Button, DoubleClick, DoubleClickBelowTheRows };
    struct Case {
        const char* name;
        Way way;
        bool handsBack;
    };
    const std::vector<Case> cases = {
        {"Go to", Way::Button, true},
        {"double click on a row", Way::DoubleClick, true},
        {"double click below the last row", Way::DoubleClickBelowTheRows, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 7 stands for a leftover from earlier: since it is not -1, the check after opening
        // shows that the window itself resets both.
        main->setReturnC(7);
        main->setReturnP(7);
        runFindWindow([&](FindWindow* find) {
            const QPointer<FindWindow> shown(find);
            EXPECT_EQ(main->returnC(), -1) << "opening clears the hand-back";
            EXPECT_EQ(main->returnP(), -1);
            search(find, "cat");
            ASSERT_EQ(find->Listbox1()->ListCount(), 2);
            find->Listbox1()->setListIndex(1);
            auto* view = qobject_cast<QTreeWidget*>(find->Listbox1()->widget());
            // visualItemRect is in viewport coordinates, while the mouse helper takes a point
            // within the whole control, so the offset of the viewport, such as a header above the
            // rows, has to be added.
            const QPoint onSecond =
                view->viewport()->mapTo(view, view->visualItemRect(view->topLevelItem(1)).center());
            switch (c.way) {
            case Way::Button:
                find->btnGoTo()->Push();
                break;
            case Way::DoubleClick:
                // Row 0 is selected first, so getting the second note's ids proves that the
                // clicked row counts, not the one selected before.
                find->Listbox1()->setListIndex(0);
                bwtest::mouseDoubleClick(find->Listbox1(), onSecond.x(), onSecond.y());
                break;
            case Way::DoubleClickBelowTheRows:
                // Ten pixels above the lower edge lies below the two rows. Row 1 is still selected
                // here, yet nothing may be handed back.
                bwtest::mouseDoubleClick(find->Listbox1(), onSecond.x(),
                                         find->Listbox1()->Height() - 10);
                break;
            }
            // The closed window may already be deleted.
            EXPECT_EQ(!shown || shown->isClosed(), c.handsBack);
        });
        EXPECT_EQ(main->returnC(), c.handsBack ? garden : -1);
        EXPECT_EQ(main->returnP(), c.handsBack ? second : -1);
    }
}

// Another copy of the program that holds the preferences keeps the closing
// find window waiting once, not once for each option.
TEST_F(FindWindowTest, Close_WaitsOnceForACopyThatHoldsThePreferences)
{
    makeDatabase();
    addNote(addCategory("Pets"), "cat", "");
    startProgram();
    const QString before = SupPrefs::GetPref("Whole");
    int waits = 0;
    // The hook is shared by the whole process and refers to the local counter, so it has to be
    // removed before the test ends.
    FileLock::setWaitHookForTesting([&waits] { ++waits; });
    runFindWindow([&](FindWindow* find) {
        // Both options are turned on, so there are two values to store and a wait for each would
        // count 2.
        search(find, "cat", true, true);
        // A lock of its own in this process stands for the other copy's, as
        // the locks belong to open files, not processes.
        const FileLock held(SupPrefs::PrefFileName() + ".lock");
        // The lock lives until the callback ends, so the close meets it, while the preference is
        // read after it has been released.
        find->btnClose()->Push();
        EXPECT_TRUE(find->isClosed());
    });
    FileLock::setWaitHookForTesting({});
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(SupPrefs::GetPref("Whole"), before) << "nothing stored";
}

TEST_F(FindWindowTest, Close_EveryWayStoresTheOptionsAndReopeningStartsAfresh)
{
    makeDatabase();
    addNote(addCategory("Pets"), "cat", "");
    startProgram();

    enum class Way { GoTo, CloseButton, CloseBox };
    struct Case {
        const char* name;
        Way way;
        bool wholeWord;
        bool caseSensitive;
    };
    // The cases build on one another, as each opening expects the options stored by the one
    // before. After "Go to" stores whole word on and case off, the "Close" case has to find them
    // so. The last case turns both off, which shows that a stored "True" is overwritten.
    const std::vector<Case> cases = {
        {"Go to", Way::GoTo, true, false},
        {"Close", Way::CloseButton, false, true},
        {"close box", Way::CloseBox, true, true},
        {"close box again", Way::CloseBox, false, false},
    };
    bool wasWhole = false;
    bool wasCase = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runFindWindow([&](FindWindow* find) {
            EXPECT_EQ(find->edFind()->Text(), "");
            EXPECT_EQ(find->Listbox1()->ListCount(), 0);
            EXPECT_EQ(find->cbWhole()->Value(), wasWhole);
            EXPECT_EQ(find->cbCase()->Value(), wasCase);
            search(find, "cat", c.wholeWord, c.caseSensitive);
            switch (c.way) {
            case Way::GoTo:
                find->btnGoTo()->Push();
                break;
            case Way::CloseButton:
                find->btnClose()->Push();
                break;
            case Way::CloseBox:
                find->widget()->close();
                break;
            }
            EXPECT_TRUE(find->isClosed());
        });
        EXPECT_EQ(SupPrefs::GetPref("Whole"), c.wholeWord ? "True" : "False");
        EXPECT_EQ(SupPrefs::GetPref("Case"), c.caseSensitive ? "True" : "False");
        // Opening resets returnC to -1, so the ways that close without going to a hit must still
        // leave -1.
        EXPECT_EQ(MainWindow::instance()->returnC() != -1, c.way == Way::GoTo);
        wasWhole = c.wholeWord;
        wasCase = c.caseSensitive;
    }
}

TEST_F(FindWindowTest, Layout_ButtonsWiderThanTheDesignStayInsideTheWindow)
{
    makeDatabase();
    startProgram();
    runFindWindow([](FindWindow* find) {
        for (int i = 0; i < find->ControlCount(); ++i) {
            Control* control = find->ControlAt(i);
            SCOPED_TRACE(control->Name().toStdString());
            EXPECT_GE(control->Left(), 0);
            EXPECT_LE(control->Left() + control->Width(), find->Width());
            EXPECT_LE(control->Top() + control->Height(), find->Height());
        }
        // A wider Find button takes room from the field: the two may touch but not overlap.
        EXPECT_LE(find->edFind()->Left() + find->edFind()->Width(), find->btnFind()->Left());
    });
}

// A whole word is a field of the text split at spaces: the search must
// answer as splitting does, for terms and texts of every shape.
TEST_F(FindWindowTest, Search_WholeWordMatchesExactlyTheFieldsBetweenSpaces)
{
    addNote(addCategory("Pets"), "cat");
    startProgram();

    // "cat" and " " are listed twice so that they are drawn more often, which makes whole words
    // likely. The tab, the no-break space and the comma do not split, so "cat,cat" is one field.
    const QStringList pieces = {"cat", " ", "cat", " ", "  ", "ca", "t", "c", "catcat", "\t",
                                QString(QChar(0x00A0)), ","};
    const QStringList terms = {"cat", "ca", "at", "catcat", "cat cat", "c", ",", "cat,", "t c", "x"};
    runFindWindow([&](FindWindow* find) {
        find->cbWhole()->setValue(true);
        find->cbCase()->setValue(true);
        std::mt19937 random(7);
        int matches = 0;
        // Chosen by hand for the places where a search can go wrong: a word at the start, at the
        // end or before a closing space, and "catcat cat", where the first two finds of "cat" are
        // no whole word but the third is.
        QStringList texts = {"cat cat", "x cat cat", "cat cat ", "the cat", "cat\tcat", "catcat cat"};
        for (int n = 0; n < 3000; ++n) {
            QString text;
            for (int p = int(random() % 7); p > 0; --p)
                text += pieces.at(int(random() % unsigned(pieces.size())));
            texts << text;
        }
        for (const QString& text : texts) {
            for (const QString& term : terms) {
                // SkipEmptyParts drops the empty pieces that double spaces give. "cat  ca" becomes
                // "cat" and "ca", so "ca" is found, while "at" and "cat cat" are not.
                const bool expected = text.split(u' ', Qt::SkipEmptyParts).contains(term);
                ASSERT_EQ(find->CheckMatch(term, text), expected)
                    << "term \"" << term.toStdString() << "\" in \"" << text.toStdString() << "\"";
                matches += expected;
            }
        }
        // If the texts held hardly any whole words, a CheckMatch that always answered false could
        // pass.
        EXPECT_GT(matches, 500) << "the texts should hold many whole words to find";
    });
}
