/*
 * Builds the yes/no question box and carries its answer out through Globals::Yes. Opening resets
 * the answer to false, each button stores its own and closes the window, and AskUser, which also
 * supplies the question text, reads it once the modal run ends.
 */
#include "core/YesNoWindow.h"

#include "core/Globals.h"
#include "core/Pictures.h"
#include "framework/controls/Canvas.h"
#include "framework/controls/Label.h"
#include "framework/controls/PushButton.h"

void YesNoWindow::Layout()
{
    setDesignSize(411, 125);
    // A document window in the design, made a sheet by its window definition.
    setFrame(SheetFrame);
    setPlacement(PlacementParent);
    setBoxes(true, true, false);
    setResizeable(false);
    setTitle(QStringLiteral("Untitled"));
}

void YesNoWindow::CreateControls()
{
    // The buttons stay at the bottom right, and the question takes whatever
    // room the window grows by.
    m_stMsg = addNew<Label>(QStringLiteral("stMsg"), 80, 14, 311, 59);
    m_stMsg->setText(QStringLiteral("Untitled"));
    m_stMsg->setTextAlign(Label::AlignLeft);
    m_stMsg->setSelectable(false);
    m_stMsg->setTabIndex(1);
    m_stMsg->setLocks(true, true, true, true);
    m_stMsg->setGrowsWindow(true);

    // 311 + 80 = 391 and 85 + 20 = 105 leave a margin of 20 to the right and below in the 411 x
    // 125 design.
    m_btnNo = addNew<PushButton>(QStringLiteral("btnNo"), 311, 85, 80, 20);
    m_btnNo->setCaption(QStringLiteral("No"));
    m_btnNo->setTabIndex(0);
    m_btnNo->setLocks(false, false, true, true);
    m_btnNo->Action = [this] { btnNo_Action(); };

    // Ends at 219 + 80 = 299, 12 short of the No button.
    m_btnYes = addNew<PushButton>(QStringLiteral("btnYes"), 219, 85, 80, 20);
    m_btnYes->setCaption(QStringLiteral("Yes"));
    m_btnYes->setTabIndex(2);
    m_btnYes->setLocks(false, false, true, true);
    m_btnYes->Action = [this] { btnYes_Action(); };

    m_Canvas1 = addNew<Canvas>(QStringLiteral("Canvas1"), 20, 14, 48, 48);
    m_Canvas1->setTabIndex(3);
}

void YesNoWindow::Event_Open()
{
    m_Canvas1->setBackdrop(help_48());
    // An answer left from an earlier question must not stand in for this one.
    Globals::Yes = false;
}

void YesNoWindow::btnNo_Action()
{
    Globals::Yes = false;
    Close();
}

void YesNoWindow::btnYes_Action()
{
    // Stored before Close, so that the answer is in place when the modal run ends.
    Globals::Yes = true;
    Close();
}
