/*
 * Builds the message box: Layout sets the frame and size, CreateControls adds the button, text and
 * icon area, and opening sets the real title. Text and icon are filled in from outside before the
 * box is shown.
 */
#include "core/NotifyBoxWindow.h"

#include "framework/controls/Canvas.h"
#include "framework/controls/Label.h"
#include "framework/controls/PushButton.h"

void NotifyBoxWindow::Layout()
{
    setDesignSize(387, 146);
    setFrame(MovableModalFrame);
    setPlacement(PlacementMainScreen);
    setBoxes(false, false, false);
    setResizeable(false);
    setTitle(QStringLiteral("Untitled"));
}

void NotifyBoxWindow::CreateControls()
{
    // The button stays at the bottom right corner and the message takes
    // whatever room the box grows by.
    m_btnOk = addNew<PushButton>(QStringLiteral("btnOk"), 287, 106, 80, 20);
    m_btnOk->setCaption(QStringLiteral("OK"));
    m_btnOk->setDefault(true);
    m_btnOk->setTabIndex(0);
    // At the design size the button ends at 287 + 80 = 367 and 106 + 20 = 126, which leaves a
    // margin of 20 on both sides.
    m_btnOk->setLocks(false, false, true, true);
    m_btnOk->Action = [this] { btnOk_Action(); };

    m_stMsg = addNew<Label>(QStringLiteral("stMsg"), 80, 14, 287, 80);
    m_stMsg->setText(QStringLiteral("Message"));
    m_stMsg->setTextAlign(Label::AlignLeft);
    m_stMsg->setTabIndex(2);
    m_stMsg->setLocks(true, true, true, true);
    m_stMsg->setGrowsWindow(true);

    m_Canvas1 = addNew<Canvas>(QStringLiteral("Canvas1"), 20, 14, 48, 48);
    m_Canvas1->setTabIndex(4);
}

void NotifyBoxWindow::Event_Open()
{
    // Replaces the "Untitled" that Layout put there.
    setTitle(QStringLiteral("Brindlewick Notes"));
}

void NotifyBoxWindow::btnOk_Action()
{
    Close();
}
