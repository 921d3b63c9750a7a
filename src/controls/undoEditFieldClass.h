#pragma once

#include "controls/UndoTexts.h"
#include "framework/controls/TextArea.h"

// The note editor: a text area that keeps its own typing undo list of whole
// texts. Before every key it keeps a copy of the text; Undo (the Edit menu's
// "EditUndo" item, bound to _EditUndo_Action by the owner) puts the latest
// copy back, one key at a time. Pasting, dropping and setting the text by
// program record nothing.
//
// KeyDown and EnableMenuItems are taken here and never reach the owner.
class undoEditFieldClass : public TextArea {
    Q_OBJECT
public:
    undoEditFieldClass();

    // Index 0 is the base entry (the text when the owner last reset the list,
    // or the oldest copy kept); the top is the text just before the last key.
    // The list is never empty: an owner that empties it appends the text it
    // loads at once.
    UndoTexts& undoString() { return m_undoString; }
    const UndoTexts& undoString() const { return m_undoString; }
    // The highest index kept after a key: 100 keeps 101 entries.
    int MaxUndos() const { return m_maxUndos; }
    void setMaxUndos(int maxUndos) { m_maxUndos = maxUndos; }

    // Restores the latest copy; always handled.
    virtual bool _EditUndo_Action();
    virtual void NoUndo();
    virtual void YesUndo();

protected:
    bool Event_KeyDown(const QString& key) override;
    void Event_EnableMenuItems() override;

private:
    UndoTexts m_undoString{QStringList{QString()}};
    int m_maxUndos = 100;
    bool m_undoing = true;
};
