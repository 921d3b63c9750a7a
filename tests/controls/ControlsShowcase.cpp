// A window with the split view and three colour wells (normal, pressed,
// disabled), for looking at them. With BW_SCREENSHOT_DIR set it saves a grab
// of the window there and ends; otherwise it stays up for
// BW_SCREENSHOT_HOLD_MS milliseconds (4000 by default), long enough to take
// a picture of the screen.
#include "controls/SmartColorWell.h"
#include "controls/Splitview.h"
#include "framework/app/Window.h"
#include "framework/controls/Label.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace {

// The bundle's divider dot when the Resources folder has it, else one drawn
// like it: a grey dot and its mask side by side.
PicturePtr dividerDot()
{
    // A null PicturePtr from OpenFile means the bundle's picture could not be had, and control
    // falls through to the drawn strip.
    if (PicturePtr dot =
            Picture::OpenFile(QStringLiteral(BW_TEST_RESOURCES_DIR "/PicSeparatorDot.gif")))
        return dot;
    // Columns 0 to 3 hold the dot and 4 to 7 its mask. The fills overlap, so their order counts:
    // the darker 2 by 2 centre goes over the grey square.
    auto strip = std::make_shared<Picture>(8, 4);
    Graphics& g = strip->graphics();
    g.setForeColor(Color::RGB(136, 138, 133));
    g.FillRect(0, 0, 4, 4);
    g.setForeColor(Color::RGB(85, 87, 83));
    g.FillRect(1, 1, 2, 2);
    g.setForeColor(Color::RGB(0, 0, 0));
    g.FillRect(4, 0, 4, 4);
    g.setForeColor(Color::RGB(255, 255, 255));
    // Columns 0 and 3 are the dot's outer ones, 4 and 7 the mask's, so with rows 0 and 3 this
    // whitens the four corners of both halves. It has to follow the larger fills, which would
    // cover it.
    for (int x : {0, 3, 4, 7})
        for (int y : {0, 3})
            g.FillRect(x, y, 1, 1);
    return strip;
}

// The cast is unchecked, so it relies on Label being backed by a QLabel. Setting the Base role
// alone would not paint the background; autoFillBackground makes Qt fill it.
Label* listLike(const QString& text)
{
    auto* label = new Label;
    label->setText(text);
    auto* frame = static_cast<QLabel*>(label->widget());
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::Base);
    return label;
}

class ShowcaseWindow : public Window {
public:
    Splitview* Splitview1 = nullptr;
    SmartColorWell* wellNormal = nullptr;
    SmartColorWell* wellPressed = nullptr;
    SmartColorWell* wellDisabled = nullptr;

protected:
    void Layout() override
    {
        setDesignSize(420, 353);
        setTitle("Custom controls");
    }
    void CreateControls() override
    {
        Splitview1 = new Splitview;
        Splitview1->setBounds(8, 0, 244, 353);
        addControl(Splitview1, "Splitview1");
        Splitview1->Open = [this] { Splitview1->setVertical(false); };
        Splitview1->MinSizeOfSubview = [](Control*, int& size) {
            size = 50;
            return true;
        };
        Splitview1->CanCollapseSubview = [](Control*) { return true; };
        Label* cats = listLike(" Categories");
        // Both lists use window coordinates although Splitview1 is their parent: 8 is its left
        // edge, and 261 + 92 ends at its bottom, 353.
        cats->setBounds(8, 0, 244, 249);
        addControl(cats, "CatList", Splitview1);
        Label* notes = listLike(" Notes");
        notes->setBounds(8, 261, 244, 92);
        addControl(notes, "NoteList", Splitview1);

        int top = 20;
        // Each tuple carries the address of a member pointer, so the loop can store the new well
        // in it. The tops come out as 20, 60 and 100.
        for (auto [well, name, caption, color] :
             {std::tuple{&wellNormal, "wellNormal", "normal", Color::RGB(220, 40, 30)},
              std::tuple{&wellPressed, "wellPressed", "pressed", Color::RGB(30, 90, 220)},
              std::tuple{&wellDisabled, "wellDisabled", "disabled", Color::RGB(40, 170, 60)}}) {
            *well = new SmartColorWell;
            (*well)->setBounds(270, top, 27, 22);
            (*well)->setColorSelected(color);
            addControl(*well, name);
            auto* label = new Label;
            label->setBounds(305, top + 3, 100, 18);
            label->setText(caption);
            addControl(label, QString(name) + "Label");
            top += 40;
        }
        // Has to wait for the loop, since wellDisabled is null before it.
        wellDisabled->setEnabled(false);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Splitview::setDividerDotSource(dividerDot);
    auto* window = Window::Create<ShowcaseWindow>();
    window->Show();
    QApplication::processEvents();

    // Hold the middle well down.
    QWidget* pressed = window->wellPressed->widget();
    // (13, 11) is about the middle of the 27 by 22 well. With no release sent, the well stays in
    // its pressed look for the picture.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(13, 11),
                      pressed->mapToGlobal(QPointF(13, 11)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(pressed, &press);
    QApplication::processEvents();

    const QString dir = qEnvironmentVariable("BW_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        const bool saved = window->widget()->grab().save(dir + "/controls.png");
        return saved ? 0 : 1;
    }
    // A value that is set but is no number reads as 0, so the window closes as soon as the event
    // loop runs.
    const int hold = qEnvironmentVariableIsSet("BW_SCREENSHOT_HOLD_MS")
                         ? qEnvironmentVariableIntValue("BW_SCREENSHOT_HOLD_MS")
                         : 4000;
    QTimer::singleShot(hold, &app, &QApplication::quit);
    return app.exec();
}
