/*
 * Runs scripted edits on an UndoTexts and a QStringList side by side and compares the two after
 * each step. A step is a closure that applies one change to both lists, so the plain list is the
 * expected result and no expected texts are written out. Both lists start empty for each run, so a
 * run must not remove more entries than it has added.
 */
#include "controls/UndoTexts.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

// The compact undo list reads back exactly what a plain list of the same
// texts would, after every step of a run of typing, undoing and trimming.

namespace {

struct Run {
    const char* name;
    std::vector<std::function<void(UndoTexts&, QStringList&)>> steps;
};

// The text is captured by value because the step runs long after the argument, often a temporary,
// is gone.
auto add(const QString& text)
{
    return [text](UndoTexts& compact, QStringList& plain) {
        compact.append(text);
        plain.append(text);
    };
}

auto dropOldest()
{
    return [](UndoTexts& compact, QStringList& plain) {
        compact.removeFirst();
        plain.removeFirst();
    };
}

auto dropNewest()
{
    return [](UndoTexts& compact, QStringList& plain) {
        compact.removeLast();
        plain.removeLast();
    };
}

// The repeated line has 20 characters with its line end, so this text has 20 * 500 = 10000.
const QString kLong = QString("a long line of text\n").repeated(500);

class UndoTextsTest : public ::testing::TestWithParam<Run> {};

void PrintTo(const Run& run, std::ostream* os)
{
    *os << run.name;
}

} // namespace

TEST_P(UndoTextsTest, ReadsBackWhatAPlainListWould)
{
    UndoTexts compact;
    QStringList plain;
    int stepNumber = 0;
    for (const auto& step : GetParam().steps) {
        SCOPED_TRACE(++stepNumber);
        step(compact, plain);
        // Fatal, because at(i) below would run past the end if compact were the shorter list; the
        // remaining steps are then skipped.
        ASSERT_EQ(compact.size(), plain.size());
        EXPECT_TRUE(compact == plain);
        for (qsizetype i = 0; i < plain.size(); ++i)
            EXPECT_EQ(compact.at(i), plain.at(i)) << "entry " << i;
        // A run may empty the lists, and first() and last() need at least one entry.
        if (!plain.isEmpty()) {
            EXPECT_EQ(compact.first(), plain.first());
            EXPECT_EQ(compact.last(), plain.last());
        }
    }
}

// Several runs change a text at or next to a multiple of 256 characters: kLong.left(256) +
// kLong.mid(257) drops the character at index 256 and leaves 9999. The two four-byte characters
// differ only in their last byte, so their surrogate pairs share the first unit.
INSTANTIATE_TEST_SUITE_P(
    Runs, UndoTextsTest,
    ::testing::Values(
        Run{"TypingAtTheEnd", {add(""), add("T"), add("Ta"), add("Tab"), dropNewest(), add("Tax")}},
        Run{"TypingInTheMiddleOfALongText",
            {add(kLong), add(kLong.left(300) + "x" + kLong.mid(300)),
             add(kLong.left(300) + "xy" + kLong.mid(300)), dropNewest(), dropNewest(), add(kLong + "!")}},
        Run{"ErasingAndReplacingEverything",
            {add("abcdef"), add("abdef"), add("f"), add(""), add("something else"), dropOldest(), dropOldest(),
             dropNewest()}},
        Run{"TheSameTextAgain", {add("same"), add("same"), add(QString("same")), add("same!"), dropNewest()}},
        Run{"RepeatedCharactersAtBothEnds",
            {add("aaaa"), add("aaaaa"), add("aa"), add("abba"), add("abbba"), dropOldest(), dropNewest()}},
        Run{"CharactersOutsideTheBasicPlane",
            {add(QString::fromUtf8("note \xF0\x9F\x98\x80 end")), add(QString::fromUtf8("note \xF0\x9F\x98\x81 end")),
             add(QString::fromUtf8("note \xF0\x9F\x98\x81\xF0\x9F\x98\x80 end"))}},
        Run{"ChangesAtEveryPlaceOfALongText",
            {add(kLong), add(kLong.left(255) + "x" + kLong.mid(255)),
             add(kLong.left(256) + kLong.mid(257)), add("y" + kLong),
             add(kLong.left(kLong.size() - 256) + "z" + kLong.right(256)),
             add(kLong.left(kLong.size() - 1)), add(kLong + kLong.left(512)), add(kLong.left(1000)),
             add(kLong.left(512) + kLong.right(512)), dropNewest(), dropOldest()}},
        Run{"RepeatedBlocksAtBothEnds",
            {add("x" + QString(255, 'a')), add("xx" + QString(255, 'a')), add(QString(600, 'a')),
             add(QString(856, 'a')), add(QString(300, 'a')),
             add(QString(256, 'a') + "b" + QString(256, 'a'))}},
        Run{"EmptiedToNothingAndRefilled",
            {add("one"), dropNewest(), add("two"), add("twos"), dropOldest(), dropOldest(), add("three")}}),
    [](const ::testing::TestParamInfo<Run>& info) { return std::string(info.param.name); });
