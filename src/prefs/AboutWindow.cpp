#include "prefs/AboutWindow.h"

#include "core/Globals.h"
#include "core/Pictures.h"
#include "framework/controls/Canvas.h"
#include "framework/controls/Label.h"
#include "framework/controls/PushButton.h"
#include "framework/graphics/Cursor.h"
#include "framework/platform/Desktop.h"
#include "version.h"

namespace {
const QString kCopyright =
    QStringLiteral("Copyright \u00A9 Brindlewick Notes. All rights reserved.");
const QString kWebsite = QString::fromUtf8(BuildInfo::WebsiteURL);
const QString kEmail = QString::fromUtf8(BuildInfo::ContactEmail);
} // namespace

void AboutWindow::Layout()
{
    setFrame(MovableModalFrame);
    setBoxes(true, false, false);
    setDesignSize(401, 228);
    setResizeable(false);
    setPlacement(PlacementParent);
    setTitle(QStringLiteral("About"));
}

void AboutWindow::CreateControls()
{
    _CreateControls0();
}

void AboutWindow::_CreateControls0()
{
    // Gives every label the same height, font, alignment and colour. What differs, such as the
    // bold name and the look of the links, is set afterwards on the returned label.
    auto label = [this](const char* name, int left, int top, int width, double size) {
        Label* l = addNew<Label>(QLatin1String(name), left, top, width, 20);
        l->setTextFont(QStringLiteral("System"));
        l->setTextSize(size);
        l->setTextAlign(Label::AlignLeft);
        l->setTextColor(Qt::black);
        return l;
    };
    // This label ends at 315, short of the canvas that starts at 333 on the same height.
    m_stProgramName = label("stProgramName", 20, 14, 295, 14);
    m_stProgramName->setBold(true);
    m_stVersion = label("stVersion", 20, 46, 295, 12);
    m_stCopyright = label("stCopyright", 20, 68, 361, 12);
    m_stEmail = label("stEmail", 20, 100, 191, 12);
    m_stEmail->setHelpTag(QStringLiteral("Open default email application to compose an email"));
    m_stURL = label("stURL", 20, 124, 271, 12);
    m_stURL->setHelpTag(QStringLiteral("Open default web browser and go to applications' website"));
    for (Label* link : {m_stEmail, m_stURL}) {
        // The font is changed as a copy and set back, so that the family and size chosen above
        // stay and only the underline is added.
        QFont font = link->widget()->font();
        font.setUnderline(true);
        link->widget()->setFont(font);
        link->setTextColor(QColor(0x00, 0x00, 0xFF));
    }

    m_Canvas1 = addNew<Canvas>(QStringLiteral("Canvas1"), 333, 14, 48, 48);

    m_btnOk = addNew<PushButton>(QStringLiteral("btnOk"), 160, 188, 80, 20);
    m_btnOk->setCaption(QStringLiteral("OK"));

    // The handlers capture the window itself and read its members when they run, so they must not
    // be called once the window is gone.
    m_stEmail->MouseDown = [this](int x, int y) { return stEmail_MouseDown(m_stEmail, x, y); };
    m_stEmail->MouseEnter = [this] { stEmail_MouseEnter(m_stEmail); };
    m_stEmail->MouseExit = [this] { stEmail_MouseExit(m_stEmail); };
    m_stURL->MouseDown = [this](int x, int y) { return stURL_MouseDown(m_stURL, x, y); };
    m_stURL->MouseEnter = [this] { stURL_MouseEnter(m_stURL); };
    m_stURL->MouseExit = [this] { stURL_MouseExit(m_stURL); };
    m_btnOk->Action = [this] { btnOk_Action(m_btnOk); };
}

void AboutWindow::Event_Open()
{
    m_Canvas1->setBackdrop(App48());
    m_stCopyright->setText(kCopyright);
    m_stProgramName->setText(QStringLiteral("Brindlewick Notes"));
    m_stVersion->setText(QStringLiteral("Version ") + Globals::GetVersionStr());
    m_stEmail->setText(kEmail);
    m_stURL->setText(kWebsite);
    // The addresses are build settings and the font the desktop's: no text
    // is cut off at the design width.
    for (Label* text : {m_stCopyright, m_stEmail, m_stURL})
        text->fitCaption();
}

bool AboutWindow::stEmail_MouseDown(Label* control, int x, int y)
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    // The address is taken from the caption, so the label must hold the bare address: a lead-in
    // such as "Email: " would end up in the mailto link. The website handler uses its constant
    // instead, whatever its label says.
    Desktop::ShowURL(QStringLiteral("mailto:") + control->Text());
    return false;
}

void AboutWindow::stEmail_MouseEnter(Label* control)
{
    control->setMouseCursor(System::Cursors::FingerPointer);
}

void AboutWindow::stEmail_MouseExit(Label* control)
{
    // The pointer set on entering stays with the label until it is changed, so leaving has to put
    // the standard one back.
    control->setMouseCursor(System::Cursors::StandardPointer);
}

bool AboutWindow::stURL_MouseDown(Label* control, int x, int y)
{
    Q_UNUSED(control);
    Q_UNUSED(x);
    Q_UNUSED(y);
    Desktop::ShowURL(kWebsite);
    return false;
}

void AboutWindow::stURL_MouseEnter(Label* control)
{
    control->setMouseCursor(System::Cursors::FingerPointer);
}

void AboutWindow::stURL_MouseExit(Label* control)
{
    control->setMouseCursor(System::Cursors::StandardPointer);
}

void AboutWindow::btnOk_Action(PushButton* control)
{
    Q_UNUSED(control);
    Close();
}
