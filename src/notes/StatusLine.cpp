#include "mainwindow/MainWindow.h"

#include "controls/undoEditFieldClass.h"
#include "core/Globals.h"
#include "core/SupMisc.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "framework/text/TextFunctions.h"

void MainWindow::UpdatePos()
{
    stPos()->setText(QString());
    if (NoteList()->ListIndex() < 0 || !edNote()->Enabled())
        return;
    // The editor counts characters from 0, so the caret's own position names
    // the character after it: its line and the line's start give line and
    // column counted from 1, also with the caret past the last character.
    // Its positions are UTF-16 units, in which an emoji is two: the column
    // counts the characters between the line's start and the caret.
    const int caret = edNote()->SelStart();
    const int line = edNote()->LineNumAtCharPos(caret);
    const int lineStart = edNote()->CharPosAtLineNum(line);
    const QString noteText = edNote()->Text();
    const int column = characterCount(QStringView(noteText).mid(lineStart, caret - lineStart)) + 1;
    QString text = QStringLiteral("Line ") + QString::number(line + 1) + QStringLiteral(" Col ") +
                   QString::number(column);
    if (Globals::WordCount)
        text += QStringLiteral(" Words ") + QString::number(GetWordCount());
    stPos()->setText(text);
}

namespace {
// The position line asks for the count several times per key, and counting
// a long note each time makes typing lag. The editor hands out the same
// shared text until it changes, so a count is reused while the text it was
// made from is still the editor's.
struct WordCountCache {
    QString text;
    int count = 0;
};
WordCountCache& wordCountCache()
{
    static WordCountCache cache;
    return cache;
}
} // namespace

int MainWindow::GetWordCount()
{
    const QString text = edNote()->Text();
    WordCountCache& cache = wordCountCache();
    if (!text.isEmpty() && text.isSharedWith(cache.text))
        return cache.count;
    // Only the space separates words, and each space starts a field of its
    // own: two spaces between two words make three.
    int count = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            count += int(trimmed.count(QLatin1Char(' '))) + 1;
    }
    cache.text = text;
    cache.count = count;
    return count;
}

void MainWindow::ShowWordCount()
{
    const int row = NoteList()->ListIndex();
    if (row < 0)
        return;
    Globals::InfoMsg(QStringLiteral("There are ") + Format(GetWordCount(), QStringLiteral(",#")) +
                     QStringLiteral(" word(s) in the note ") +
                     SupMisc::QStr(NoteList()->Cell(row, 0)));
}
