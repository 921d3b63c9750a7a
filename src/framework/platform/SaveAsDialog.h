#pragma once

#include "framework/files/FileType.h"
#include "framework/files/FolderItem.h"

#include <QList>
#include <QString>
#include <functional>

// The save-file dialog: the user picks a folder and a name for a new file.
// ShowModal waits until the dialog is closed and answers the chosen file, or
// nil when the user cancelled. The file is the one whose name the dialog
// shows, whatever characters it holds (double quotes too). Choosing a file
// that exists has the user confirm replacing it first.
class SaveAsDialog {
public:
    QString Title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    FolderItem InitialDirectory() const { return m_initialDirectory; }
    void setInitialDirectory(const FolderItem& folder) { m_initialDirectory = folder; }
    QString SuggestedFileName() const { return m_suggestedFileName; }
    void setSuggestedFileName(const QString& name) { m_suggestedFileName = name; }
    // The kinds of file offered; the first is chosen at the start.
    QList<FileType> Filter() const { return m_filter; }
    void setFilter(const QList<FileType>& types) { m_filter = types; }

    FolderItem ShowModal();

    // Tests answer the dialog in place of the user: the answer gets the
    // dialog as set up and returns the chosen file, or nil for Cancel.
    // nullptr restores the dialog.
    using Answer = std::function<FolderItem(const SaveAsDialog& dialog)>;
    static void setAnswerForTesting(Answer answer);

private:
    QString m_title;
    FolderItem m_initialDirectory;
    QString m_suggestedFileName;
    QList<FileType> m_filter;
};
