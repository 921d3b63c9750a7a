#pragma once

#include "framework/app/Control.h"
#include "framework/platform/ClipboardWatch.h"

#include <QColor>

class QLineEdit;

// A one-line text field. TextChange is raised once for each real change of
// the text, by the user or by program, and never for setting the same text.
//
// A paste whose text comes late (ClipboardWatch) goes in only if the field
// still holds the same text it was asked for, not merely one that reads the
// same: setting the text, even to an equal one, or another contentId
// drops it. A field that shows one record after another says which record
// with setContentId, and sets each record's text as it shows it.
class TextField : public Control {
    Q_OBJECT
public:
    TextField();

    QString Text() const;
    void setText(const QString& text);

    // What the program says the text is (a record's ID, say); 0 until set.
    qint64 contentId() const;
    void setContentId(qint64 id);
    // Where a paste goes now, as a late paste checks it.
    ClipboardWatch::PasteSpot pasteSpot() const;

    // Shown and selectable, but the user cannot change it.
    bool ReadOnly() const;
    void setReadOnly(bool readOnly);

    // Masked entry (typed characters show as bullets).
    bool Password() const;
    void setPassword(bool masked);

    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;
    void setSelText(const QString& text);
    void SelectAll();

    void setTextFont(const QString& font) { applyTextFont(font); }
    void setTextSize(double size) { applyTextSize(size); }
    void setBold(bool bold);
    void setBackColor(const QColor& color);
    void setTextColor(const QColor& color);

    std::function<void()> TextChange;
    std::function<void()> SelChange;

    bool builtInMenuAction(const QString& itemName) override;
    QString snapshotText() const override { return Text(); }

protected:
    virtual void Event_TextChange();
    virtual void Event_SelChange();
    QLineEdit* lineEdit() const;

private:
    QString m_lastText;
};

// The standard edit items of a text control, shared by every text control.
// Clear deletes the selection and nothing else.
namespace StandardEditItems {
bool perform(QWidget* textWidget, const QString& itemName);
}
