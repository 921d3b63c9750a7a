#include "framework/platform/SaveAsDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

FileType plainText()
{
    FileType type;
    type.setName("text/plain");
    type.setExtensions(".txt;.text");
    return type;
}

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
    QTimer::singleShot(0, [seen, accept] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen->title = dialog->windowTitle();
        seen->directory = dialog->directory().absolutePath();
        seen->files = dialog->selectedFiles();
        seen->filters = dialog->nameFilters();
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
    SaveAsDialog::setAnswerForTesting(nullptr);
}
