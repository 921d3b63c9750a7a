/*
 * Drives the save dialog both as the real Qt widget and through an answer set by code, and checks
 * the file that comes back. ShowModal blocks, so the reply to the real widget is arranged before
 * the call and runs from an event once the dialog is up. The last test goes through a table of
 * names with quotes, using a new temporary folder per row in which files that a wrongly split name
 * would match already exist.
 */
#include "framework/platform/SaveAsDialog.h"

#include "support/RealSaveDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

FileType plainText()
{
    FileType type;
    type.setName("text/plain");
    type.setExtensions(".txt;.text");
    return type;
}

// Copied while the dialog is open, so that the test can check it after ShowModal has returned.
struct Seen {
    QString title;
    QString directory;
    QStringList files;
    QStringList filters;
};

// Answers the real dialog once it is up: accepts what it proposes, or
// cancels it.
void answerRealDialog(Seen* seen, bool accept)
{
    // A zero timer fires when an event loop next runs, which here is the dialog's own; queued
    // after ShowModal it would come too late. Because seen is kept as a pointer, it has to outlive
    // that call.
    QTimer::singleShot(0, [seen, accept] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen->title = dialog->windowTitle();
        seen->directory = dialog->directory().absolutePath();
        seen->files = dialog->selectedFiles();
        seen->filters = dialog->nameFilters();
        // accept is protected in QFileDialog, so it is reached by name through the meta-object;
        // reject is public.
        if (accept)
            QMetaObject::invokeMethod(dialog, "accept");
        else
            dialog->reject();
    });
}

} // namespace

TEST(SaveAsDialog, ShowsItsSettingsAndAnswersTheChosenFile)
{
    QTemporaryDir folder;
    SaveAsDialog dialog;
    dialog.setTitle("Saving the text data as text");
    dialog.setInitialDirectory(FolderItem(folder.path()));
    dialog.setSuggestedFileName("Plan.txt");
    dialog.setFilter({plainText()});

    Seen seen;
    answerRealDialog(&seen, true);
    const FolderItem chosen = dialog.ShowModal();
    EXPECT_EQ(seen.title, "Saving the text data as text");
    EXPECT_EQ(seen.directory, folder.path());
    // The type's name leads, and its list ".txt;.text" turns into the patterns "*.txt *.text".
    EXPECT_EQ(seen.filters, QStringList{"text/plain (*.txt *.text)"});
    EXPECT_EQ(chosen.AbsolutePath(), folder.path() + "/Plan.txt");

    answerRealDialog(&seen, false);
    EXPECT_TRUE(dialog.ShowModal().isNull()) << "cancel gives nil";
}

TEST(SaveAsDialog, TestsAnswerInPlaceOfTheUser)
{
    SaveAsDialog dialog;
    dialog.setSuggestedFileName("x.txt");
    SaveAsDialog::setAnswerForTesting(
        [](const SaveAsDialog& shown) { return FolderItem("/tmp/" + shown.SuggestedFileName()); });
    EXPECT_EQ(dialog.ShowModal().AbsolutePath(), "/tmp/x.txt");
    // The answer is static and so holds for later dialogs too; left in place, it would answer for
    // tests that want the real one.
    SaveAsDialog::setAnswerForTesting(nullptr);
}

// Qt's own dialog reads double quotes in its name field as a list of names;
// saving takes one file, the one whose name the field shows.
TEST(SaveAsDialog, AnswersTheFileWhoseNameTheFieldShowsQuotesIncluded)
{
    struct Case {
        const char* name;
        QString proposed;
        QString typed; // null: the proposed name is kept
        QString chosen;
        bool replace = false;
        QStringList questions = {};
    };
    // Rows that stop early take the defaults: no replacement, and no question expected.
    const std::vector<Case> cases = {
        {"quotes in the proposed name", R"(Notes on "Hamlet" act 1.txt)", {},
         R"(Notes on "Hamlet" act 1.txt)"},
        {"a typed name in quotes", "Plan.txt", R"("Hamlet")", R"("Hamlet")"},
        {"two names in quotes", "Plan.txt", R"("Hamlet" "Plan.txt")", R"("Hamlet" "Plan.txt")"},
        {"an unpaired quote", R"(He said "Hamlet.txt)", {}, R"(He said "Hamlet.txt)"},
        {"two quotes in a row", R"(A "" B.txt)", {}, R"(A "" B.txt)"},
        {"quotes in a folder below", "Plan.txt", R"(below/"Hamlet".txt)",
         R"(below/"Hamlet".txt)"},
        {"an existing file with quotes, replaced", R"(Kept "as is".txt)", {},
         R"(Kept "as is".txt)", true,
         {"Kept \"as is\".txt already exists.\nDo you want to replace it?"}},
        {"an existing file with quotes, kept", R"(Kept "as is".txt)", {}, {}, false,
         {"Kept \"as is\".txt already exists.\nDo you want to replace it?"}},
        {"no quotes", "Plan.txt", {}, "Plan.txt"},
        {"no quotes, an existing file replaced", "Hamlet", {}, "Hamlet", true,
         {"Hamlet already exists.\nDo you want to replace it?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(QDir(folder.path()).mkdir("below"));
        // Hamlet is the file that a typed "Hamlet" would hit if its quotes were stripped; the
        // other one makes the question about replacing come up. Opening for writing is enough to
        // create them.
        for (const char* decoy : {"Hamlet", "Kept \"as is\".txt"}) {
            QFile file(folder.filePath(decoy));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        SaveAsDialog dialog;
        dialog.setInitialDirectory(FolderItem(folder.path()));
        dialog.setSuggestedFileName(c.proposed);
        dialog.setFilter({plainText()});

        bwtest::SaveDialogSeen seen;
        bwtest::answerRealSaveDialog(&seen, c.typed, c.replace);
        const FolderItem chosen = dialog.ShowModal();
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.proposed, c.proposed);
        // A null typed name means that the proposed one stays. fileName drops the folder part, so
        // below/"Hamlet".txt is expected to highlight "Hamlet".txt.
        const QString named = QFileInfo(c.typed.isNull() ? c.proposed : c.typed).fileName();
        for (const QString& highlighted : seen.highlighted)
            EXPECT_EQ(highlighted, named) << "the list shows no other file as the one chosen";
        EXPECT_EQ(seen.questions, c.questions);
        // Both sides turn "no file" into an empty string, so a refused replace compares equal
        // without asking a nil item for its path.
        EXPECT_EQ(chosen.isNull() ? QString() : chosen.AbsolutePath(),
                  c.chosen.isEmpty() ? QString() : folder.filePath(c.chosen));
        EXPECT_EQ(seen.leftOpen, c.chosen.isEmpty()) << "only a refused replace leaves it open";
    }
}
