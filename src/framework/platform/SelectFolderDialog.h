#pragma once

#include "framework/files/FolderItem.h"

#include <QString>
#include <functional>

// The system's folder chooser. ShowModal waits until the user closes it and
// answers the chosen folder, or a nil item when the user cancelled. An empty
// Title leaves the system's own title.
class SelectFolderDialog {
public:
    QString Title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    FolderItem ShowModal() const;

private:
    QString m_title;
};

// Tests answer the chooser in place of the user: the answer gets the title
// and returns what the user would choose (a nil item to cancel). nullptr
// restores the chooser.
using SelectFolderAnswer = std::function<FolderItem(const QString& title)>;
void setSelectFolderAnswerForTesting(SelectFolderAnswer answer);
