/*
 * Drives a Label inside a real window to check how its text changes the layout and how the mouse
 * reaches it. The tests create a BoxWindow, whose label is told to grow its window, then set text
 * and read back the sizes of label, button and window. expectNothingClipped holds the geometry
 * rules that the two growth tests share. The link test instead installs mouse handlers and sends
 * pointer moves, for which the window must first be shown and exposed.
 */
#include "framework/controls/Label.h"
#include "framework/app/Window.h"
#include "framework/controls/PushButton.h"

#include "support/Mouse.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A message box design: the message above an OK button at the bottom right.
class BoxWindow : public Window {
public:
    Label* stMsg = nullptr;
    PushButton* btnOk = nullptr;

protected:
    void Layout() override
    {
        setDesignSize(387, 146);
        setResizeable(false);
    }
    void CreateControls() override
    {
        btnOk = new PushButton;
        // The right edge is at 287 + 80 = 367 of 387 and the bottom at 106 + 20 = 126 of 146,
        // which gives the margins of 20 that expectNothingClipped measures.
        btnOk->setBounds(287, 106, 80, 20);
        btnOk->setLocks(false, false, true, true);
        addControl(btnOk, "btnOk");
        stMsg = new Label;
        stMsg->setBounds(80, 14, 287, 80);
        // Locked on all four sides, the label stretches with the window, while the button above is
        // tied to two sides and just moves.
        stMsg->setLocks(true, true, true, true);
        addControl(stMsg, "stMsg");
        stMsg->setGrowsWindow(true);
    }
};

QSize contentSize(Window* window)
{
    return QSize(window->Width(), window->Height());
}

// The label shows all of its text: no line is cut at the bottom or the side.
void expectNothingClipped(BoxWindow* window)
{
    auto* label = static_cast<QLabel*>(window->stMsg->widget());
    EXPECT_GE(window->stMsg->Height(), label->heightForWidth(window->stMsg->Width()));
    const QFontMetrics metrics(label->font());
    // Wrapping cannot break inside a word, so a word wider than the label would be cut at the
    // side. The split is at spaces alone, so "14\nunable" is measured as one piece.
    for (const QString& word : window->stMsg->Text().split(' ', Qt::SkipEmptyParts))
        EXPECT_LE(metrics.horizontalAdvance(word), window->stMsg->Width()) << word.toStdString();
    // The button keeps its place below the text and at the corner.
    EXPECT_GE(window->btnOk->Top(), window->stMsg->Top() + window->stMsg->Height());
    EXPECT_EQ(window->Width() - (window->btnOk->Left() + window->btnOk->Width()), 20);
    EXPECT_EQ(window->Height() - (window->btnOk->Top() + window->btnOk->Height()), 20);
}

} // namespace

TEST(Label, MessageThatFitsKeepsTheDesignSize)
{
    auto* window = Window::Create<BoxWindow>();
    window->stMsg->setText("Unable to open database.");
    EXPECT_EQ(contentSize(window), QSize(387, 146));
    EXPECT_EQ(window->stMsg->Height(), 80);
    window->Close();
}

TEST(Label, LongMessageWrapsAndTheWindowGrows)
{
    auto* window = Window::Create<BoxWindow>();
    QString message = "Database error: 14\n";
    for (int i = 0; i < 12; ++i)
        message += "unable to open the database file because of a reason that takes words ";
    window->stMsg->setText(message);
    // The words are short enough for the 287 wide label, so wrapping is enough and the window
    // gains height alone.
    EXPECT_EQ(window->Width(), 387);
    EXPECT_GT(window->Height(), 146);
    expectNothingClipped(window);

    window->Show();
    expectNothingClipped(window);

    // A shorter message brings the box back to its design size, never below.
    window->stMsg->setText("");
    EXPECT_EQ(contentSize(window), QSize(387, 146));
    window->Close();
}

TEST(Label, WordLongerThanALineWidensTheWindow)
{
    auto* window = Window::Create<BoxWindow>();
    // The path has no space to wrap at: 5 * 17 + 9 = 94 characters in one word, so the width has
    // to give way.
    window->stMsg->setText("Cannot read " + QString("/very/long/folder").repeated(5) + "/notes.db");
    EXPECT_GT(window->Width(), 387);
    expectNothingClipped(window);
    window->Close();
}

TEST(Label, LinkLabelHearsTheMouseComeAndGoAndShowsItsCursor)
{
    auto* window = Window::Create<BoxWindow>();
    Label* link = window->stMsg;
    QStringList log;
    link->MouseEnter = [&] {
        log << "enter";
        link->setMouseCursor(System::Cursors::FingerPointer);
    };
    link->MouseExit = [&] {
        log << "exit";
        link->setMouseCursor(System::Cursors::StandardPointer);
    };
    link->MouseDown = [&](int x, int y) {
        log << QString("down %1,%2").arg(x).arg(y);
        return false;
    };
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
    EXPECT_TRUE(link->MouseCursor().isNull());

    // Starting on the button makes the next move cross into the label, which is what raises
    // MouseEnter.
    bwtest::mouseMove(window->btnOk, 5, 5);
    bwtest::mouseMove(link, 10, 10);
    EXPECT_EQ(link->widget()->cursor().shape(), Qt::PointingHandCursor);
    bwtest::mouseClick(link, 12, 11);
    bwtest::mouseMove(window->btnOk, 5, 5);
    EXPECT_EQ(log, (QStringList{"enter", "down 12,11", "exit"}));
    EXPECT_EQ(link->MouseCursor(), System::Cursors::StandardPointer);
    EXPECT_EQ(link->widget()->cursor().shape(), Qt::ArrowCursor);

    link->setMouseCursor(nullptr);
    // Qt keeps this attribute set while a widget has a cursor of its own; once cleared, the widget
    // takes its parent's cursor.
    EXPECT_FALSE(link->widget()->testAttribute(Qt::WA_SetCursor)) << "nil is the normal cursor";
    window->Close();
}

TEST(Label, FitCaptionShowsEveryLineOfAMultiLineLabel)
{
    auto* window = Window::Create<BoxWindow>();
    auto* label = new Label;
    label->setBounds(10, 10, 120, 20);
    window->addControl(label, "StaticText1");
    label->setMultiline(true);
    label->setText("A text of many words that this narrow label must wrap over several lines.");
    label->fitCaption();
    EXPECT_EQ(label->Width(), 120) << "a wrapped label keeps its width";
    EXPECT_GE(label->Height(), static_cast<QLabel*>(label->widget())->heightForWidth(120));
    EXPECT_GT(label->Height(), 20);
    window->Close();
}
