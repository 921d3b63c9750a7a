#pragma once

#include "framework/platform/ClipboardWatch.h"

#include <QLineEdit>

// The line edit under the one-line text controls. Qt's own undo and redo
// keys are dead here: undoing is the program's menu command, and a second,
// hidden undo history would undo behind its back.
//
// A selection made while the focus arrives by a mouse press (a GotFocus
// handler that selects all) survives that press: Qt would put the caret
// where the press was and drop it.
//
// Every paste (the keys, the Edit menu, the middle button) from another
// program's clipboard reads it through ClipboardWatch, which keeps the
// program waiting at most ClipboardWatch::kPasteBoundMs and inserts a later
// answer if the field has not changed; Qt would wait on a stopped owner
// many seconds.
class LineEditWidget : public QLineEdit {
    Q_OBJECT
public:
    LineEditWidget();

    // QLineEdit::paste, for any line edit, in that way.
    static void pasteInto(QLineEdit* edit);
    // Where a paste into edit goes now (see ClipboardWatch::PasteSpot).
    static ClipboardWatch::PasteSpot pasteSpot(const QLineEdit* edit);

    // What the text is, beyond its looks, for a paste that comes late: the
    // control above counts every text the program sets (an equal one too),
    // and keeps the ID the program gives to what the text is.
    void countTextSet() { ++m_textSets; }
    qint64 contentId() const { return m_contentId; }
    void setContentId(qint64 id) { m_contentId = id; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_focusByPress = false;
    bool m_keepSelection = false;
    quint64 m_textSets = 0;
    qint64 m_contentId = 0;
};
