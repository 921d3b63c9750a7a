#pragma once

#include <QString>
#include <QStringList>

namespace bwtest {

// What the real save-file dialog (Qt's own, not the test seam) showed and
// what became of it.
struct SaveDialogSeen {
    bool shown = false;
    QString proposed;        // the name field's text when the dialog came up
    QStringList highlighted; // the files its list highlights as Save is pressed
    QStringList questions;   // the questions about replacing a file, as asked
    bool leftOpen = false;   // still up after Save: then cancelled
};

// Answers the next real save-file dialog once it is up, as the user does:
// types typed over the proposed name and presses Return, or, when typed is
// null, clicks Save on the proposed name; then answers every question
// about replacing a file with replace. A dialog that Save did not close is
// cancelled, so that the caller never hangs.
void answerRealSaveDialog(SaveDialogSeen* seen, const QString& typed = {}, bool replace = false);

} // namespace bwtest
