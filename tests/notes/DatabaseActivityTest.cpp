// What the program asks of the engine per operation, counted on its own
// connection: statements run, pages read from the file, commits. Times vary
// from one machine to the next; these counts do not, so they are what guards
// the program against doing the same work twice (a list or a search that
// reads the notes once per category, say).

#include "support/NotesProgram.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/SupPrefs.h"
#include "dialogs/FindWindow.h"
#include "framework/controls/Listbox.h"
#include "framework/database/DatabaseRecord.h"
#include "framework/database/SQLDatabase.h"
#include "mainwindow/MainWindow.h"

#include <QApplication>
#include <QMap>
#include <functional>
#include <string>

namespace {

using Activity = SQLDatabase::Activity;

Activity operator-(const Activity& after, const Activity& before)
{
    return {after.statements - before.statements, after.pagesRead - before.pagesRead,
            after.commits - before.commits};
}

std::string text(const Activity& a)
{
    return "statements " + std::to_string(a.statements) + ", pages read " +
           std::to_string(a.pagesRead) + ", commits " + std::to_string(a.commits);
}

// A scan of the notes may read a few pages more than a bare SELECT does: the
// categories, the schema, the first note shown after the list is filled.
constexpr double kScanSlack = 1.2;

const QString kCommonTerm = "meeting";

class DatabaseActivityTest : public bwtest::NotesProgramTest {
protected:
    // Four categories of very different sizes, 480 notes in all; every other
    // note has a 20 KB body (spread over overflow pages), so that the file
    // is a few times larger than the engine's page cache and a scan of it
    // reads nearly every page from the file whatever was read before.
    void SetUp() override
    {
        NotesProgramTest::SetUp();
        SQLDatabase& db = makeDatabase();
        const QList<QPair<QString, int>> categories = {
            {"Work", 240}, {"Home", 160}, {"Travel", 72}, {"Misc", 8}};
        QString big;
        for (int line = 0; big.size() < 20 * 1024; ++line)
            big += QString("line %1 of the %2 minutes, with words enough to fill eighty columns\n")
                       .arg(line, 4)
                       .arg(kCommonTerm);
        int n = 0;
        for (const auto& [name, count] : categories) {
            const qint64 category = addCategory(name);
            ids[name] = category;
            for (int i = 0; i < count; ++i, ++n) {
                DatabaseRecord note;
                note.Column("Description",
                            QString("%1 note %2").arg(name).arg(i, 3, 10, QChar('0')));
                note.Column("Note", n % 2 ? "a short note" : big + QString::number(n));
                note.Column("Created", "Sun 5 Jun 2011 @ 9:5:3");
                note.Column("Modified", "Sun 5 Jun 2011 @ 9:5:3");
                note.Column("SecureCode", "");
                note.IntegerColumn("CategoryID", category);
                ASSERT_TRUE(db.InsertRecord("Notes", note)) << db.ErrorMessage().toStdString();
            }
        }
        ASSERT_TRUE(db.Commit()) << db.ErrorMessage().toStdString();
    }

    // What the program's connection did while body ran (its events handled).
    static Activity activityOf(const std::function<void()>& body)
    {
        const Activity before = db()->activity();
        body();
        QApplication::processEvents();
        return db()->activity() - before;
    }

    // The pages that stepping through every row of select, every field read
    // as text, reads on the program's connection as it is now.
    static qint64 pagesOf(const QString& select)
    {
        return activityOf([&] {
                   auto rows = db()->SQLSelect(select);
                   ASSERT_NE(rows, nullptr) << db()->ErrorMessage().toStdString();
                   for (; !rows->EOF(); rows->MoveNext())
                       for (int i = 1; i <= rows->FieldCount(); ++i)
                           rows->IdxField(i).StringValue();
               })
            .pagesRead;
    }
    // One full scan of the notes.
    static qint64 scanPages() { return pagesOf("SELECT * FROM Notes"); }
    // The note list's own SELECT, run once: it reads no body, so on
    // this file it reads about half the pages a full scan reads, and one
    // reading of the list is told from two only against it.
    static qint64 listPages()
    {
        return pagesOf("SELECT N.ID, N.Description, N.CategoryID, C.ID, N.SecureCode FROM Notes N, "
                       "Categories C WHERE N.CategoryID = C.ID");
    }
    // The bounds below mean something only when a scan reads the file's
    // pages from the file, not from the connection's cache.
    static void expectScanReadsTheFile(qint64 scan)
    {
        auto rows = db()->SQLSelect("PRAGMA page_count");
        ASSERT_TRUE(rows && !rows->EOF());
        const qint64 pages = rows->IdxField(1).StringValue().toLongLong();
        EXPECT_GE(scan, 0.9 * pages) << "of " << pages << " pages";
    }

    void selectCategory(const QString& name)
    {
        window->CatList()->setListIndex(rowOf(window->CatList(), name));
    }

    QMap<QString, qint64> ids;
};

} // namespace

TEST_F(DatabaseActivityTest, StartUpReadsTheNotesOnce)
{
    startProgram();
    // Everything the connection did since the start-up opened it.
    const Activity startUp = db()->activity();
    ASSERT_EQ(window->NoteList()->ListCount(), 160) << "Home, the first category by name, is shown";
    const qint64 scan = scanPages();
    expectScanReadsTheFile(scan);
    const qint64 list = listPages();
    // The note list is filled twice at start-up (by the log-in and once the
    // window is open); the second time takes the rows the first read, as
    // nothing can have changed the file in between.
    EXPECT_LE(startUp.pagesRead, kScanSlack * list)
        << text(startUp) << "; the list alone reads " << list;
    EXPECT_LE(startUp.pagesRead, kScanSlack * scan) << text(startUp) << "; a scan reads " << scan;
}

TEST_F(DatabaseActivityTest, CategorySwitchReadsTheNotesOnce)
{
    struct Case {
        const char* from;
        const char* to;
    };
    const std::vector<Case> cases = {{"Misc", "Work"},
                                     {"Work", "Home"},
                                     {"Home", "Travel"},
                                     {"Travel", "Misc"},
                                     {"Work", "Misc"}};
    startProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("from ") + c.from + " to " + c.to);
        selectCategory(c.from);
        const Activity a = activityOf([&] { selectCategory(c.to); });
        ASSERT_EQ(window->NoteList()->ListCount(), storedNotes(ids[c.to]).size());
        // The Created line of the note shown before, which the save (nothing
        // to write) brings up to date on its way out; the list's SELECT; the
        // first note's row and its Created line as it is shown; that line
        // again once the list is in place. One statement more is one more
        // reading of something on every switch.
        EXPECT_EQ(a.statements, 5) << text(a);
        EXPECT_EQ(a.commits, 0);
        const qint64 scan = scanPages();
        EXPECT_LE(a.pagesRead, kScanSlack * scan) << text(a) << "; a scan reads " << scan;
        const qint64 list = listPages();
        EXPECT_LE(a.pagesRead, kScanSlack * list) << text(a) << "; the list alone reads " << list;
    }
}

TEST_F(DatabaseActivityTest, FindRunsItsStatementsOnceWhateverTheCategories)
{
    const qint64 matching = 240; // every 20 KB body holds the term
    startProgram();
    runFindWindow([&](FindWindow* find) {
        for (int categories : {4, 40}) {
            SCOPED_TRACE(std::to_string(categories) + " categories");
            while (storedCategories().size() < categories) {
                ASSERT_TRUE(db()->SQLExecute("INSERT INTO Categories (Category) VALUES ('Empty')"));
                ASSERT_TRUE(db()->Commit());
            }
            const Activity a = activityOf([&] { search(find, kCommonTerm); });
            ASSERT_EQ(find->Listbox1()->ListCount(), matching);
            // Whether there is a note at all, the categories, the notes: the
            // notes are read once and grouped by category in memory, so
            // neither count grows with the categories.
            EXPECT_EQ(a.statements, 3) << text(a);
            const qint64 scan = scanPages();
            expectScanReadsTheFile(scan);
            EXPECT_LE(a.pagesRead, kScanSlack * scan) << text(a) << "; a scan reads " << scan;
        }
    });
}

TEST_F(DatabaseActivityTest, DeletingNotesCommitsOncePerNote)
{
    SupPrefs::PutPref("ConfirmDelete", "False");
    startProgram();
    selectCategory("Work");
    qint64 remaining = storedCount();
    for (int k : {1, 3, 10}) {
        SCOPED_TRACE(std::to_string(k) + " selected");
        QList<int> rows;
        for (int row = 0; row < k; ++row)
            rows << row;
        selectRows(window->NoteList(), rows);
        const Activity a = activityOf([&] { window->DeleteNote(); });
        remaining -= k;
        ASSERT_EQ(storedCount(), remaining);
        // Each note goes in a transaction of its own, so that a failure
        // part-way leaves the notes already deleted gone and the rest whole.
        EXPECT_EQ(a.commits, k) << text(a);
    }
}

TEST_F(DatabaseActivityTest, ShowingANoteRunsThreeStatements)
{
    startProgram();
    selectCategory("Work");
    // A 20 KB note and a short one, each shown after the other.
    for (int row : {1, 0, 1}) {
        SCOPED_TRACE("row " + std::to_string(row));
        const Activity a = activityOf([&] { window->DisplayNote(row, false); });
        ASSERT_EQ(window->SaveThisRecord(), idAt(window->NoteList(), row));
        // The note's row, its Created line below the editor, and the line of
        // the note shown before, which the save (nothing to write) brings up
        // to date on its way out.
        EXPECT_EQ(a.statements, 3) << text(a);
        EXPECT_EQ(a.commits, 0);
    }
}

TEST_F(DatabaseActivityTest, SavingAModifiedNoteCommitsOnce)
{
    struct Case {
        const char* name;
        std::function<void()> save;
    };
    const std::vector<Case> cases = {
        {"the save command", [this] { window->SaveNote(); }},
        {"showing another note", [this] { window->DisplayNote(2, false); }},
        {"switching category", [this] { selectCategory("Home"); }},
    };
    startProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectCategory("Work");
        window->DisplayNote(1, false);
        const qint64 id = window->SaveThisRecord();
        const QString edited = QString("edited by %1").arg(c.name);
        window->edNote()->setText(edited);
        const Activity a = activityOf(c.save);
        EXPECT_EQ(stored(id, "Note"), edited);
        EXPECT_EQ(a.commits, 1) << text(a);
    }
}
