#include "support/RealSaveDialog.h"
#include "support/Timeouts.h"
#include "support/WhenModal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace bwtest {

void answerRealSaveDialog(SaveDialogSeen* seen, const QString& typed, bool replace)
{
    *seen = {};
    whenModal<QFileDialog>([seen, typed, replace](QFileDialog* dialog) {
        seen->shown = true;
        auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(nameField, nullptr) << "Qt's own dialog, not a native one";
        ASSERT_NE(buttons, nullptr);
        seen->proposed = nameField->text();
        if (!typed.isNull()) {
            // The completion list comes and goes as Qt's other thread reads
            // the folder, and takes keys when it is up: what landed in the
            // field would be a matter of timing.
            QCompleter* completer = nameField->completer();
            nameField->setCompleter(nullptr);
            // Qt writes a file picked in the list over the name unless the
            // field has the focus, as it has while the user types.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, scaledMs(5000)));
            nameField->setFocus();
            ASSERT_TRUE(nameField->hasFocus());
            nameField->selectAll();
            QTest::keyClick(nameField, Qt::Key_Backspace);
            QTest::keyClicks(nameField, typed);
            nameField->setCompleter(completer);
        }

        // Every question Save raises is answered while Save's click is
        // still being handled.
        auto* questions = new QTimer(dialog);
        QObject::connect(questions, &QTimer::timeout, [seen, replace] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen->questions << box->text();
            QAbstractButton* answer = box->button(replace ? QMessageBox::Yes : QMessageBox::No);
            if (!answer)
                answer = box->buttons().value(0);
            QTest::mouseClick(answer, Qt::LeftButton);
        });
        questions->start(10);

        if (auto* files = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView")))
            for (const QModelIndex& row : files->selectionModel()->selectedRows())
                seen->highlighted << row.data().toString();

        QPointer<QFileDialog> guard(dialog);
        QPushButton* save = buttons->button(QDialogButtonBox::Save);
        ASSERT_NE(save, nullptr);
        // Typing ends with Return, as it mostly does; a proposed name is
        // taken with a click on Save.
        if (typed.isNull())
            QTest::mouseClick(save, Qt::LeftButton);
        else
            QTest::keyClick(nameField, Qt::Key_Return);
        if (!guard)
            return;
        questions->stop();
        if (guard->isVisible()) {
            seen->leftOpen = true;
            guard->reject();
        }
    });
}

} // namespace bwtest
