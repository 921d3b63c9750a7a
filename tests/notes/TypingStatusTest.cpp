/*
 * Drives the main window's editor through a table of edits and compares the word count in the
 * position line with the expected one after each. The steps run in order on one window, so each
 * starts from what the one before it left. UpdatePos is called after every change, and the line is
 * then read back as text.
 */
#include "support/NotesProgram.h"

#include "controls/undoEditFieldClass.h"
#include "core/Globals.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "mainwindow/MainWindow.h"

#include <QApplication>
#include <QTest>
#include <functional>

using NotesTest = bwtest::NotesProgramTest;

// The word count in the position line follows every kind of change to the
// shown text, however it is made, and whichever note is shown: a count kept
// from an earlier text would show a stale number.

TEST_F(NotesTest, TheWordCountFollowsEveryChangeToTheText)
{
    const qint64 cat = addCategory("Work");
    addNote(cat, "A first", "one two three");
    addNote(cat, "B second", "alpha beta");
    startProgram();
    Globals::WordCount = true;
    ASSERT_EQ(window->edNote()->Text(), "one two three");
    QWidget* editor = window->edNote()->widget();
    editor->setFocus();

    // Takes what follows "Words " (6 characters) up to the line's end, so the count has to come
    // last in the line.
    auto words = [this] {
        QApplication::processEvents();
        const QString line = window->stPos()->Text();
        return line.mid(line.indexOf("Words ") + 6);
    };
    auto showRow = [this](int row) {
        window->NoteList()->setListIndex(row);
        window->DisplayNote(row, false);
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        QString words;
    };
    // A space after the last word adds nothing (4 stays 4) until a letter follows it (5), while
    // the two spaces inside "a  b" count as one word more, giving 3.
    const std::vector<Step> steps = {
        {"shown", [] {}, "3"},
        {"a word typed", [&] { QTest::keyClicks(editor, " four"); }, "4"},
        {"a space typed", [&] { QTest::keyClick(editor, Qt::Key_Space); }, "4"},
        {"a letter typed after it", [&] { QTest::keyClick(editor, Qt::Key_X); }, "5"},
        {"the last letter erased", [&] { QTest::keyClick(editor, Qt::Key_Backspace); }, "4"},
        {"a line added", [&] { QTest::keyClicks(editor, "\rsix seven"); }, "6"},
        {"text set", [&] { window->edNote()->setText("a  b"); }, "3"},
        {"another note shown", [&] { showRow(1); }, "2"},
        {"the first shown again", [&] { showRow(0); }, "3"},
        {"text set to the same words anew", [&] { window->edNote()->setText(QString("a  b")); },
         "3"},
        {"emptied", [&] { window->edNote()->setText(QString()); }, "0"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        window->UpdatePos();
        EXPECT_EQ(words(), step.words);
    }
}
