#pragma once

#include "framework/app/Control.h"

#include <QColor>

class QLineEdit;

// A one-line text field. TextChange is raised once for each real change of
// the text, by the user or by program, and never for setting the same text.
class TextField : public Control {
    Q_OBJECT
public:
    TextField();

    QString Text() const;
    void setText(const QString& text);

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
