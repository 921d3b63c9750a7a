#pragma once

#include <QString>

// The system clipboard as the program's services see it: whether it holds
// text, and emptying it. A SystemClipboard is made for a task and closed
// after it; all of them share the one system clipboard. No question keeps
// the program waiting on the clipboard's owner longer than ClipboardWatch's
// bounds.
class SystemClipboard {
public:
    SystemClipboard() = default;

    // True when the clipboard offers text (Paste has something to paste).
    // Known from the owner's answer since the clipboard last changed.
    bool TextAvailable() const;
    // Empty when the owner does not hand it over within
    // ClipboardWatch::kPasteBoundMs.
    QString Text() const;
    void setText(const QString& text);

    // Empties the clipboard, whichever program put the contents there.
    void Clear();

    // Lets go of the clipboard; nothing stays open between uses.
    void Close() {}
};
