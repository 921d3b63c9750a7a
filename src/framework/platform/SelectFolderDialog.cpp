/*
 * Lets the user pick a folder, with a stored test answer taking the place of the QFileDialog when
 * one is set. Either way the wait runs inside Window::runModalDialog.
 */
#include "framework/platform/SelectFolderDialog.h"

#include "framework/app/Window.h"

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
    if (testAnswer()) {
        FolderItem answer;
        Window::runModalDialog(nullptr, [&] { answer = testAnswer()(m_title); });
        // Returned as the test gave it; the checks below apply only to the real dialog.
        return answer;
    }
    // As QFileDialog::getExistingDirectory makes it, run where the program
    // can count it.
    QFileDialog dialog(QApplication::activeWindow(), m_title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    int result = QDialog::Rejected;
    Window::runModalDialog(&dialog, [&] { result = dialog.exec(); });
    // Cancel, an empty selection and an empty path all give the same nil item, so callers have one
    // case to test.
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    if (chosen.isEmpty())
        return {};
    return FolderItem(chosen);
}
