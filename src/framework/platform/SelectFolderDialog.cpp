#include "framework/platform/SelectFolderDialog.h"

#include <QApplication>
#include <QFileDialog>

namespace {
SelectFolderAnswer& testAnswer()
{
    static SelectFolderAnswer answer;
    return answer;
}
} // namespace

void setSelectFolderAnswerForTesting(SelectFolderAnswer answer)
{
    testAnswer() = std::move(answer);
}

FolderItem SelectFolderDialog::ShowModal() const
{
    if (testAnswer())
        return testAnswer()(m_title);
    const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), m_title,
                                                             QString(), QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return {};
    return FolderItem(chosen);
}
