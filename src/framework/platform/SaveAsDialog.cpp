#include "framework/platform/SaveAsDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace {

SaveAsDialog::Answer& testAnswer()
{
    static SaveAsDialog::Answer answer;
    return answer;
}

// "text/plain (*.txt *.text)": the type's name and its extensions as Qt's
// dialog filters them.
QString filterText(const FileType& type)
{
    QStringList patterns;
    for (QString extension : type.Extensions().split(u';', Qt::SkipEmptyParts)) {
        extension = extension.trimmed();
        if (extension.startsWith(u'.'))
            extension.remove(0, 1);
        patterns << QStringLiteral("*.") + extension;
    }
    return type.Name() + QStringLiteral(" (") + patterns.join(u' ') + QLatin1Char(')');
}

} // namespace

void SaveAsDialog::setAnswerForTesting(Answer answer)
{
    testAnswer() = std::move(answer);
}

FolderItem SaveAsDialog::ShowModal()
{
    if (testAnswer())
        return testAnswer()(*this);

    QFileDialog dialog(QApplication::activeWindow(), m_title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!m_initialDirectory.isNull())
        dialog.setDirectory(m_initialDirectory.AbsolutePath());
    QStringList filters;
    for (const FileType& type : m_filter)
        filters << filterText(type);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!m_suggestedFileName.isEmpty())
        dialog.selectFile(m_suggestedFileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return FolderItem(QDir::cleanPath(dialog.selectedFiles().constFirst()));
}
