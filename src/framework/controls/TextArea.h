#pragma once

#include "framework/app/Control.h"
#include "framework/files/FileType.h"
#include "framework/platform/ClipboardWatch.h"

#include <QColor>
#include <QPalette>
#include <memory>

class DragItem;
class FolderItem;
class Graphics;
class QLineEdit;
class QPlainTextEdit;
class StyledTextPrinter;

// A text area: several lines of plain text, or one line (Return then adds
// no line). TextChange is raised once for each real change of the text, by
// the user or by program; SelChange for every move of the caret or change of
// the selection.
//
// Departures from Qt that callers rely on:
// - Text gives back exactly the characters the area holds (non-breaking
//   spaces stay), with "\n" between lines. It is kept between changes, so
//   asking for it on every key costs nothing.
// - Qt's own undo is off: Ctrl+Z is the program's menu command.
// - Colours go through the palette, so applying them changes no text.
// - The font name "System" is the default font; TextSize 0 is the default
//   size and a control at the default size reads back 0. Sizes are points.
// - Lines are the text's own lines, whatever the wrapping shows.
// - A paste whose text comes late (ClipboardWatch) goes in only if the area
//   still holds the same text it was asked for, not merely one that reads
//   the same: setting the text, even to an equal one, or another contentId
//   drops it. An area that shows one record after another says which record
//   with setContentId, and sets each record's text as it shows it.
class TextArea : public Control {
    Q_OBJECT
public:
    explicit TextArea(bool multiline = true);

    bool Multiline() const { return m_multiline; }

    QString Text() const;
    void setText(const QString& text);

    // What the program says the text is (a record's ID, say); 0 until set.
    qint64 contentId() const;
    void setContentId(qint64 id);
    // Where a paste goes now, as a late paste checks it.
    ClipboardWatch::PasteSpot pasteSpot() const;

    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;
    void setSelText(const QString& text);
    void SelectAll();

    // Logical line of a character position, and the position where a line
    // starts (both from 0).
    int LineNumAtCharPos(int position) const;
    int CharPosAtLineNum(int line) const;

    // The first line shown at the top.
    int ScrollPosition() const;
    void setScrollPosition(int line);
    // Scrolls as little as needed to show the caret, and keeps it in view
    // while the lines wrap anew (the window is shown or sized, the scroll
    // bar comes or goes) until the user scrolls, or the text or the
    // ScrollPosition is set.
    void ScrollToCaret();

    QString TextFont() const { return m_textFont; }
    void setTextFont(const QString& font);
    double TextSize() const { return m_textSize; }
    void setTextSize(double size);
    bool Bold() const;
    void setBold(bool bold);
    QColor TextColor() const;
    void setTextColor(const QColor& color);
    QColor BackColor() const;
    void setBackColor(const QColor& color);
    // While the control has no focus its selection is not shown.
    void setHideSelection(bool hide);
    // Whether Tab is typed into the text (multi-line only) or moves on.
    void setAcceptTabs(bool accept);

    void Copy();
    void Paste();

    // A printer of the text as it stands now, in the control's font and text
    // colour, wrapped to width points, drawing on g.
    std::unique_ptr<StyledTextPrinter> styledTextPrinter(Graphics& g, int width) const;
    // Writes the text to file as UTF-8, replacing the file atomically; true
    // when it was written. The text is unstyled, so styled makes no
    // difference.
    bool Save(const FolderItem& file, bool styled);

    // Files of this type dropped on the area are offered to DropObject, also
    // while the area is disabled (Qt gives a disabled widget no drops). A
    // drag of files the area does not accept is refused: it never inserts
    // the files' addresses as text, as Qt would.
    void AcceptFileDrop(const FileType& type);
    void setEnabled(bool enabled) override;
    std::function<void(DragItem& item, int action)> DropObject;

    std::function<void()> TextChange;
    std::function<void()> SelChange;
    std::function<bool(int x, int y)> MouseDown;

    bool builtInMenuAction(const QString& itemName) override;
    QList<QWidget*> inputWidgets() const override;
    QString snapshotText() const override { return Text(); }

protected:
    virtual void Event_TextChange();
    virtual void Event_SelChange();
    virtual bool Event_MouseDown(int x, int y);
    virtual void Event_DropObject(DragItem& item, int action);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPlainTextEdit* plainEdit() const;
    QLineEdit* lineEdit() const;

private:
    void documentChanged(int from, int removed, int added);
    bool patchText(int from, int removed, int added);
    void keepLongLayouts(int from, int added);
    void textMayHaveChanged();
    void selectionMayHaveChanged();
    void applyFont();

    bool m_multiline;
    QString m_lastText;
    // Text() of the multi-line area, valid while the two revisions agree.
    quint64 m_textRevision = 1;
    mutable quint64 m_cachedRevision = 0;
    mutable QString m_cachedText;
    // The last answer of each line lookup, for one revision of the text.
    struct LineLookup {
        quint64 revision = 0;
        int question = 0;
        int answer = 0;
    };
    mutable LineLookup m_lineAtPosition;
    mutable LineLookup m_startOfLine;
    int m_lastSelStart = 0;
    int m_lastSelLength = 0;
    QString m_textFont = QStringLiteral("System");
    double m_textSize = 0;
    bool m_bold = false;
    bool m_hideSelection = false;
    void applyPalette(QPalette::ColorRole role, const QColor& color);

    friend class FileDropFilter;
    QList<FileType> m_dropTypes;
    QObject* m_dropFilter = nullptr;
    void updateDropTargets();
};
