#pragma once

#include <QLineEdit>

// The line edit under the one-line text controls. Qt's own undo and redo
// keys are dead here: undoing is the program's menu command, and a second,
// hidden undo history would undo behind its back.
class LineEditWidget : public QLineEdit {
    Q_OBJECT
public:
    LineEditWidget();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
