#include "framework/platform/SaveAsDialog.h"

#include "framework/app/Window.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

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

// Qt's own dialog (the one used where the desktop offers none) reads double
// quotes in its name field as a list of names, "a" "b", and has no way to
// escape one: the name Notes on "Hamlet" act 1.txt would save to the file
// Hamlet, after asking to replace it when it exists; the list highlights
// Hamlet, and a name it reads as no file at all leaves Save disabled.
// Saving takes exactly one file, so here a name with a quote names one
// file, quotes and all: the one the user sees. Names without a quote are
// left to Qt. (Without Q_OBJECT the desktop's own dialog is still used
// where there is one; it reads the name as it stands.)
class OneFileSaveDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The file chosen through a name with a quote, else empty.
    QString quotedChoice() const { return m_quotedChoice; }

    void accept() override
    {
        if (!hasQuotedName()) {
            QFileDialog::accept();
            return;
        }
        // Relative to the folder shown, "~" for the home folder, as Qt reads
        // a name without quotes.
        const QString name = m_nameField->text();
        QString path = directory().absoluteFilePath(name);
        if ((name == u"~" || name.startsWith(QStringLiteral("~/"))) && !QFileInfo::exists(path))
            path = QDir::homePath() + name.mid(1);
        const QFileInfo file(QDir::cleanPath(path));
        if (file.isDir()) {
            setDirectory(file.absoluteFilePath());
            return;
        }
        if (file.exists() && !testOption(DontConfirmOverwrite) &&
            QMessageBox::warning(
                this, windowTitle(),
                tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName()),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        m_quotedChoice = file.absoluteFilePath();
        QDialog::accept();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QFileDialog::showEvent(event);
        if (m_nameField)
            return;
        // Qt's own widgets, by the names its form gives them; a desktop's
        // dialog has none.
        m_nameField = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        m_files = findChild<QAbstractItemView*>(QStringLiteral("listView"));
        const auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        m_save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
        if (!m_nameField || !m_files || !m_save)
            return;
        // After Qt's own handling of the change, which picks the list's
        // file and sets Save by its reading of the name.
        connect(m_nameField, &QLineEdit::textChanged, this, [this] { followQuotedName(); });
        m_save->installEventFilter(this);
        followQuotedName();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_save && event->type() == QEvent::EnabledChange)
            followQuotedName();
        return QFileDialog::eventFilter(watched, event);
    }

private:
    bool hasQuotedName() const
    {
        return m_nameField && m_nameField->isVisible() && m_nameField->text().contains(u'"');
    }

    // The list highlights only the file the name names, and Save takes it.
    void followQuotedName()
    {
        if (!m_files || !m_save || !hasQuotedName())
            return;
        QItemSelectionModel* selection = m_files->selectionModel();
        const QModelIndexList rows = selection->selectedRows();
        if (!rows.isEmpty() &&
            (rows.size() > 1 || rows.constFirst().data().toString() != m_nameField->text()))
            selection->clearSelection();
        if (!m_save->isEnabled())
            m_save->setEnabled(true);
    }

    QPointer<QLineEdit> m_nameField;
    QPointer<QAbstractItemView> m_files;
    QPointer<QPushButton> m_save;
    QString m_quotedChoice;
};

} // namespace

void SaveAsDialog::setAnswerForTesting(Answer answer)
{
    testAnswer() = std::move(answer);
}

FolderItem SaveAsDialog::ShowModal()
{
    if (testAnswer()) {
        FolderItem answer;
        Window::runModalDialog(nullptr, [&] { answer = testAnswer()(*this); });
        return answer;
    }

    OneFileSaveDialog dialog(QApplication::activeWindow(), m_title);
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
    int result = QDialog::Rejected;
    Window::runModalDialog(&dialog, [&] { result = dialog.exec(); });
    if (result != QDialog::Accepted)
        return {};
    if (!dialog.quotedChoice().isEmpty())
        return FolderItem(dialog.quotedChoice());
    if (dialog.selectedFiles().isEmpty())
        return {};
    return FolderItem(QDir::cleanPath(dialog.selectedFiles().constFirst()));
}
