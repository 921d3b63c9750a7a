/*
 * Checks how windows are built, sized, closed and shown modally, using small window classes that
 * record what happens to them. One logs its construction and control events, one takes its frame
 * and boxes as data, and one has a button handler that waits in a nested event loop. The log is a
 * single list for the whole process, which the fixture clears before each test. ShowModal blocks
 * until its window is hidden or closed, so a test queues its actions with ModalTestHook::expect
 * beforehand, and they run in that order while a modal window is up.
 */
#include "framework/app/Window.h"
#include "framework/app/Application.h"
#include "framework/app/ModalTestHook.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/menus/MenuBar.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The list is static and belongs to no window, so a handler can still write to it after its window
// has been deleted.
QStringList& journal()
{
    static QStringList entries;
    return entries;
}

// Logs when a button is opened. The two buttons of ProbeWindow are of this type, its other
// controls are not, so the construction log has two control entries.
class ProbeButton : public PushButton {
protected:
    void Event_Open() override
    {
        journal() << "control Open " + Name();
        // The base class still gets the event, so the button behaves as it would without the log.
        PushButton::Event_Open();
    }
};

// A small dialog whose hooks and control actions write to the journal. Its OK button closes it and
// its Cancel button hides it, the two ways in which ShowModal can end.
class ProbeWindow : public Window {
public:
    // Logged ahead of "Layout" because a virtual call reaches this class's overrides only once the
    // base constructor is done, so the layout has to run after construction.
    ProbeWindow() { journal() << "properties"; }

    PushButton* btnOk = nullptr;
    PushButton* btnCancel = nullptr;
    TextField* edText = nullptr;
    Label* stMsg = nullptr;
    CheckBox* cbBox = nullptr;
    // Counts how often the window was asked, whatever the answer was.
    int cancelCloseAnswers = 0;
    // Handed back by Event_CancelClose; true keeps the window open.
    bool refuseClose = false;
    QStringList keysSeen;
    // The field's text at the latest KeyDown, before that key has changed it.
    QString textAtKeyDown;

protected:
    void Layout() override
    {
        journal() << "Layout";
        setDesignSize(300, 120);
        setFrame(MovableModalFrame);
        setPlacement(PlacementMainScreen);
        setTitle("Untitled");
    }
    void CreateControls() override
    {
        journal() << "CreateControls";
        btnOk = new ProbeButton;
        btnOk->setBounds(200, 90, 80, 20);
        btnOk->setCaption("OK");
        addControl(btnOk, "btnOk");
        btnOk->Action = [this] {
            journal() << "btnOk_Action";
            Close();
        };
        btnCancel = new ProbeButton;
        btnCancel->setBounds(110, 90, 80, 20);
        btnCancel->setCaption("Cancel");
        addControl(btnCancel, "btnCancel");
        // Hides without closing, so the same window can be shown modally again.
        btnCancel->Action = [this] { Hide(); };
        edText = new TextField;
        edText->setBounds(10, 10, 200, 22);
        edText->setTabIndex(0);
        addControl(edText, "edText");
        edText->TextChange = [] { journal() << "TextChange"; };
        edText->KeyDown = [this](const QString& key) {
            keysSeen << key;
            // Read inside the handler: by the time the test looks, the key has already been
            // inserted.
            textAtKeyDown = edText->Text();
            return key == "x"; // takes "x" for itself
        };
        stMsg = new Label;
        stMsg->setBounds(10, 40, 200, 40);
        addControl(stMsg, "stMsg");
        cbBox = new CheckBox;
        cbBox->setBounds(10, 90, 80, 20);
        addControl(cbBox, "cbBox");
        cbBox->Action = [] { journal() << "cbBox_Action"; };
    }
    void AddMenuHandlers() override { journal() << "AddMenuHandlers"; }
    void Event_Open() override { journal() << "window Open"; }
    bool Event_CancelClose(bool) override
    {
        ++cancelCloseAnswers;
        return refuseClose;
    }
};

// A design with a menu bar and a button kept at the bottom right corner.
class MenuBarWindow : public Window {
public:
    PushButton* btnCorner = nullptr;

protected:
    void Layout() override
    {
        setDesignSize(320, 140);
        auto* bar = new MenuBar;
        bar->Append(new MenuItem("FileMenu", "File"));
        setMenuBar(bar);
    }
    void CreateControls() override
    {
        btnCorner = new PushButton;
        btnCorner->setBounds(230, 110, 80, 20);
        btnCorner->setLocks(false, false, true, true);
        addControl(btnCorner, "btnCorner");
    }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The journal outlives each test, so entries left by the one before have to go.
        journal().clear();
        // The product name is global state, and the title test expects exactly this text for an
        // untitled window.
        Application::setProductName("Brindlewick Notes");
    }
};

} // namespace

TEST_F(WindowTest, ConstructionRunsInDesignOrder)
{
    auto* window = Window::Create<ProbeWindow>();
    // The constructor comes first, then the three design steps. The controls are opened in the
    // order they were added, and the window itself is opened last, when its controls are ready.
    EXPECT_EQ(journal(),
              (QStringList{"properties", "Layout", "CreateControls", "AddMenuHandlers",
                           "control Open btnOk", "control Open btnCancel", "window Open"}));
    EXPECT_FALSE(window->widget()->isVisible()) << "constructing must not show a window";
    window->Close();
}

TEST_F(WindowTest, DesignSizeSetBeforeShowingIsTheContentSize)
{
    auto* window = new Window;
    window->setDesignSize(200, 120);
    // Set twice before showing: the second size must replace the first, so the content is 250 by
    // 150.
    window->setDesignSize(250, 150);
    EXPECT_EQ(window->content()->size(), QSize(250, 150));
    window->Show();
    EXPECT_EQ(window->Width(), 250);
    EXPECT_EQ(window->Height(), 150);
    window->Close();
}

TEST_F(WindowTest, ImplicitInstanceIsDiscardedWhenClosedAndMadeAfresh)
{
    ProbeWindow* first = ImplicitInstance<ProbeWindow>();
    // As long as the window is not closed, asking again must give the same one.
    EXPECT_EQ(first, ImplicitInstance<ProbeWindow>());
    first->Close();
    ProbeWindow* second = ImplicitInstance<ProbeWindow>();
    EXPECT_NE(second, nullptr);
    // The new pointer is not compared with first, since a freed address may be used again. What
    // tells a fresh window from the old one is that it is not closed.
    EXPECT_FALSE(second->isClosed());
    second->Close();
}

TEST_F(WindowTest, ShowModalReturnsWhenTheWindowIsHiddenOrClosed)
{
    auto* window = Window::Create<ProbeWindow>();
    // Queued before ShowModal, which does not return until the window is hidden or closed.
    ModalTestHook::expect([](Window* w) { static_cast<ProbeWindow*>(w)->btnCancel->Push(); });
    window->ShowModal();
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(window->isClosed());

    ModalTestHook::expect([](Window* w) { static_cast<ProbeWindow*>(w)->btnOk->Push(); });
    // The window hidden above is shown a second time, so hiding must have left it usable.
    window->ShowModal();
    // Closing does not delete the object at once, so its state can still be read here.
    EXPECT_TRUE(window->isClosed());
    // A leftover action would run on a modal window of a later test.
    EXPECT_EQ(ModalTestHook::pendingActions(), 0);
}

TEST_F(WindowTest, UntitledDesignTitleShowsTheProductName)
{
    auto* window = Window::Create<ProbeWindow>();
    // The design says "Untitled", which is replaced by the product name. A title set later is
    // shown as given.
    EXPECT_EQ(window->widget()->windowTitle(), "Brindlewick Notes");
    window->setTitle("Master Password");
    EXPECT_EQ(window->widget()->windowTitle(), "Master Password");
    window->Close();
}

TEST_F(WindowTest, ReturnAndEscapePressNoButtonOnTheirOwn)
{
    auto* window = Window::Create<ProbeWindow>();
    window->Show();
    window->btnOk->widget()->setFocus();
    QTest::keyClick(window->btnOk->widget(), Qt::Key_Return);
    QTest::keyClick(window->btnOk->widget(), Qt::Key_Escape);
    QTest::keyClick(window->edText->widget(), Qt::Key_Return);
    QTest::keyClick(window->edText->widget(), Qt::Key_Escape);
    EXPECT_FALSE(journal().contains("btnOk_Action"));
    EXPECT_TRUE(window->Visible());
    EXPECT_FALSE(window->isClosed());
    // Qt makes a push button inside a QDialog auto-default unless told otherwise, and Return would
    // then press it.
    EXPECT_FALSE(static_cast<QPushButton*>(window->btnOk->widget())->autoDefault());
    window->Close();
}

TEST_F(WindowTest, ProgrammaticChangesRaiseEventsLikeTheUsers)
{
    auto* window = Window::Create<ProbeWindow>();
    // Drops the entries of the construction, so that the comparison covers the changes below
    // alone.
    journal().clear();
    window->edText->setText("abc");
    // The same text again is no change and must not raise a second TextChange.
    window->edText->setText("abc");
    window->btnCancel->Push();
    window->cbBox->setValue(true);
    // Pushing Cancel merely hides the window and logs nothing, so two entries remain.
    EXPECT_EQ(journal(), (QStringList{"TextChange", "cbBox_Action"}));
    window->Close();
}

TEST_F(WindowTest, KeyDownComesBeforeTheKeyAndTrueConsumesIt)
{
    auto* window = Window::Create<ProbeWindow>();
    window->Show();
    window->edText->SetFocus();
    QTest::keyClicks(window->edText->widget(), "ab");
    // Two keys were typed and the value is from the second: at "b" the field still held "a".
    EXPECT_EQ(window->textAtKeyDown, "a") << "KeyDown must see the text before the key";
    // The handler answers true for "x", so the key is seen but never reaches the text.
    QTest::keyClick(window->edText->widget(), Qt::Key_X);
    EXPECT_EQ(window->edText->Text(), "ab") << "a KeyDown answering True consumes the key";
    QTest::keyClick(window->edText->widget(), Qt::Key_Shift);
    EXPECT_EQ(window->keysSeen, (QStringList{"a", "b", "x"})) << "modifier presses are no keys";
    window->Close();
}

TEST_F(WindowTest, LabelsShowMarkupAsPlainText)
{
    auto* window = Window::Create<ProbeWindow>();
    window->stMsg->setText("<b>not bold</b>");
    // A QLabel guesses the format by default and would show this text in bold.
    EXPECT_EQ(static_cast<QLabel*>(window->stMsg->widget())->textFormat(), Qt::PlainText);
    EXPECT_EQ(window->stMsg->Text(), "<b>not bold</b>");
    window->Close();
}

TEST_F(WindowTest, CloseBoxAsksCancelCloseAndARefusalKeepsTheWindow)
{
    auto* window = Window::Create<ProbeWindow>();
    window->Show();
    window->refuseClose = true;
    // Goes through Qt's close event, as the title bar's box does, and not through Window::Close.
    window->widget()->close();
    EXPECT_EQ(window->cancelCloseAnswers, 1);
    EXPECT_FALSE(window->isClosed());
    window->refuseClose = false;
    window->widget()->close();
    EXPECT_TRUE(window->isClosed());
}

TEST_F(WindowTest, ModalTestHookRecordsWindowsAndTheirTexts)
{
    // The records are shared by all tests in the process, so earlier windows have to be dropped
    // before counting.
    ModalTestHook::clearShownWindows();
    auto* window = Window::Create<ProbeWindow>();
    window->stMsg->setText("Hello");
    ModalTestHook::expect([](Window* w) { static_cast<ProbeWindow*>(w)->btnOk->Push(); });
    window->ShowModal();
    // An ASSERT, because front() below needs a non-empty list.
    ASSERT_EQ(ModalTestHook::shownWindows().size(), 1u);
    const auto& record = ModalTestHook::shownWindows().front();
    // The record keeps the title of the design, not the product name shown in its place.
    EXPECT_EQ(record.title, "Untitled");
    EXPECT_EQ(record.frame, int(Window::MovableModalFrame));
    // Each text is recorded as the control's name, an equals sign and the text.
    EXPECT_TRUE(record.texts.contains("stMsg=Hello"));
}

TEST_F(WindowTest, DesignSizeIsTheContentSizeBeforeAndAfterShowing)
{
    auto* window = Window::Create<MenuBarWindow>();
    EXPECT_EQ(QSize(window->Width(), window->Height()), QSize(320, 140));
    window->Show();
    EXPECT_EQ(QSize(window->Width(), window->Height()), QSize(320, 140));
    window->setWidth(400);
    window->setHeight(200);
    // The button ends at 310 of 320 and at 130 of 140, so it keeps 10 pixels on both sides: 400 -
    // 10 - 80 = 310 and 200 - 10 - 20 = 170. The size is written in as a constant, so the position
    // alone is compared.
    EXPECT_EQ(QRect(window->btnCorner->Left(), window->btnCorner->Top(), 80, 20),
              QRect(310, 170, 80, 20))
        << "a control locked right and bottom keeps its distance to those edges";
    window->Close();
}

TEST_F(WindowTest, ReturnAndEnterPressOnlyAButtonTheDesignMakesDefault)
{
    auto* window = Window::Create<ProbeWindow>();
    window->btnOk->setDefault(true);
    window->Show();
    window->edText->SetFocus();
    // Cleared after the window is shown, so that the construction entries do not count as key
    // presses.
    journal().clear();
    QTest::keyClick(window->edText->widget(), Qt::Key_Escape);
    EXPECT_TRUE(journal().isEmpty()) << "Escape presses nothing";
    // The focus is in the text field, so the key has to find the default button from there.
    QTest::keyClick(window->edText->widget(), Qt::Key_Return);
    EXPECT_EQ(journal(), (QStringList{"btnOk_Action"}));
    EXPECT_TRUE(window->isClosed());

    auto* second = Window::Create<ProbeWindow>();
    second->btnOk->setDefault(true);
    second->btnOk->setEnabled(false);
    second->Show();
    journal().clear();
    // The Enter key of the keypad is a key of its own in Qt and is tested apart from Return.
    QTest::keyClick(second->edText->widget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(journal().isEmpty()) << "a disabled default button is not pressed";
    second->btnOk->setEnabled(true);
    QTest::keyClick(second->edText->widget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(journal(), (QStringList{"btnOk_Action"}));
}

namespace {

// A window built from a design's frame, boxes and resizeability.
struct Design {
    Window::Frame frame;
    bool close, minimize, maximize;
    bool resizeable;
};

// A window whose frame, boxes and resizeability come from a Design, so that one class serves all
// the cases below.
class DesignWindow : public Window {
public:
    // The design has to be stored by the constructor, since Layout reads it as soon as
    // construction is done.
    explicit DesignWindow(Design design) : m_design(design) {}

    Label* stMsg = nullptr;
    PushButton* btnOk = nullptr;
    int cancelCloseAnswers = 0;

protected:
    void Layout() override
    {
        setFrame(m_design.frame);
        setBoxes(m_design.close, m_design.minimize, m_design.maximize);
        setDesignSize(300, 120);
        setResizeable(m_design.resizeable);
        setPlacement(PlacementMainScreen);
    }
    void CreateControls() override
    {
        stMsg = addNew<Label>("stMsg", 10, 10, 280, 60);
        // Locked on all sides, so the label takes up whatever the window gains, while the button
        // below keeps its distance to the bottom right corner.
        stMsg->setLocks(true, true, true, true);
        btnOk = addNew<PushButton>("btnOk", 210, 90, 80, 20);
        btnOk->setLocks(false, false, true, true);
        btnOk->Action = [this] { Close(); };
    }
    bool Event_CancelClose(bool) override
    {
        ++cancelCloseAnswers;
        // Does not refuse; the counter shows whether the question was put at all.
        return false;
    }

private:
    Design m_design;
};

// After the frame the values are close, minimise and maximise box, then resizeable. kSheet thus
// has a close and a minimise box and a fixed size, and kLogIn is a document window with no box at
// all.
constexpr Design kDocument{Window::DocumentFrame, true, true, true, true};
constexpr Design kLogIn{Window::DocumentFrame, false, false, false, false};
constexpr Design kSheet{Window::SheetFrame, true, true, false, false};
constexpr Design kMessage{Window::MovableModalFrame, false, false, false, false};

} // namespace

TEST_F(WindowTest, TheWindowAsksTheWindowManagerForTheBoxesOfItsDesign)
{
    struct Case {
        const char* name;
        Design design;
        // The kind of window Qt must report: a document frame gives Qt::Window, a sheet or movable
        // modal frame gives Qt::Dialog.
        Qt::WindowType type;
    };
    const std::vector<Case> cases = {
        {"document window with every box", kDocument, Qt::Window},
        {"document window with none", kLogIn, Qt::Window},
        {"sheet with close and minimise boxes", kSheet, Qt::Dialog},
        {"movable modal box with none", kMessage, Qt::Dialog},
        {"movable modal box with a close box", {Window::MovableModalFrame, true, false, false, false},
         Qt::Dialog},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* window = Window::Create<DesignWindow>(c.design);
        const Qt::WindowFlags flags = window->widget()->windowFlags();
        EXPECT_EQ(window->widget()->windowType(), c.type);
        // Without this flag Qt adds the default title-bar buttons of the window type to those
        // asked for.
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "only the boxes asked for";
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.design.close);
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.design.minimize);
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.design.maximize);
        window->Close();
    }

    // The frame may come after the boxes: the window is of its frame's kind.
    auto* late = Window::Create<DesignWindow>(kLogIn);
    late->setFrame(Window::SheetFrame);
    EXPECT_EQ(late->widget()->windowType(), Qt::Dialog);
    // Changing the frame must not bring back a box that the design has left out.
    EXPECT_FALSE(late->widget()->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    late->Close();
}

TEST_F(WindowTest, AWindowThatIsNotResizeableIsFixedAtTheTopLevel)
{
    auto* fixed = Window::Create<DesignWindow>(kSheet);
    fixed->Show();
    QWidget* top = fixed->widget();
    // Equal minimum and maximum are what makes a window fixed for Qt and for a window manager, so
    // the limits sit on the outer widget and not just on the content.
    EXPECT_EQ(top->minimumSize(), top->size());
    EXPECT_EQ(top->maximumSize(), top->size()) << "the window manager sees a maximum";
    top->resize(900, 600); // as a window manager's maximising would ask
    QApplication::processEvents();
    // The outer widget's limits hold the request back, and the content keeps its design size.
    EXPECT_EQ(QSize(fixed->Width(), fixed->Height()), QSize(300, 120));
    EXPECT_EQ(top->size(), top->minimumSize());
    EXPECT_EQ(fixed->btnOk->Left(), 210) << "the controls stay where the design has them";

    // A longer message grows the window; it stays fixed at its new size.
    fixed->growForControl(fixed->stMsg, QSize(280, 100));
    // The label was 280 by 60 and needs 280 by 100, so the window gains 40 in height, from 120 to
    // 160, and nothing in width.
    EXPECT_EQ(QSize(fixed->Width(), fixed->Height()), QSize(300, 160));
    EXPECT_EQ(top->minimumSize(), top->size());
    EXPECT_EQ(top->maximumSize(), top->size());
    // Locked to the bottom, the button moves along by the same 40, from 90 to 130.
    EXPECT_EQ(fixed->btnOk->Top(), 130);
    fixed->Close();

    auto* resizeable = Window::Create<DesignWindow>(kDocument);
    resizeable->Show();
    resizeable->widget()->resize(resizeable->widget()->width() + 100, resizeable->widget()->height());
    QApplication::processEvents();
    // The outer width grew by 100, so the content goes from 300 to 400.
    EXPECT_EQ(resizeable->Width(), 400);
    resizeable->Close();
}

TEST_F(WindowTest, AWindowWithoutACloseBoxRefusesTheWindowManagersClose)
{
    auto* prompt = Window::Create<DesignWindow>(kLogIn);
    prompt->Show();
    prompt->widget()->close(); // what a window manager's close box sends
    // The close is turned down before the window's own handler is asked, so the counter stays at
    // zero.
    EXPECT_EQ(prompt->cancelCloseAnswers, 0);
    EXPECT_FALSE(prompt->isClosed());
    EXPECT_TRUE(prompt->widget()->isVisible());
    prompt->btnOk->Push(); // its own buttons still close it
    EXPECT_TRUE(prompt->isClosed());

    auto* dialog = Window::Create<DesignWindow>(kSheet);
    dialog->Show();
    dialog->widget()->close();
    // With a close box the same request is put to the window once, and since it does not refuse,
    // the window closes.
    EXPECT_EQ(dialog->cancelCloseAnswers, 1);
    EXPECT_TRUE(dialog->isClosed());
}

TEST_F(WindowTest, AModalDialogBelongsToTheWindowItWasOpenedOver)
{
    Application app;
    auto* main = Window::Create<DesignWindow>(kDocument);
    // The first dialog opened is expected to belong to this default window, so it has to be set
    // before the dialogs are shown.
    app.setDefaultWindow(main);
    main->Show();
    auto* outer = Window::Create<DesignWindow>(kSheet);
    auto* inner = Window::Create<DesignWindow>(kMessage);
    auto* prompt = Window::Create<DesignWindow>(kLogIn);
    // The native window handle exists once a widget has been shown, so this is called while the
    // window in question is up.
    auto parentOf = [](Window* w) { return w->widget()->windowHandle()->transientParent(); };
    ModalTestHook::expect([&](Window*) {
        EXPECT_EQ(parentOf(outer), main->widget()->windowHandle());
        // Blocks inside the first action. The second action then runs for the inner dialog, and
        // outer is closed after the inner one has returned.
        inner->ShowModal();
        outer->Close();
    });
    ModalTestHook::expect([&](Window*) {
        EXPECT_EQ(parentOf(inner), outer->widget()->windowHandle()) << "the innermost dialog";
        inner->Close();
    });
    outer->ShowModal();
    ModalTestHook::expect([&](Window*) {
        // kLogIn has a document frame, so it gets no parent although it is shown modally while the
        // main window is up.
        EXPECT_EQ(parentOf(prompt), nullptr) << "a document window stands on its own";
        prompt->btnOk->Push();
    });
    prompt->ShowModal();
    main->Close();
}

TEST_F(WindowTest, MinimisedModalWindowsComeBackInnermostInFront)
{
    auto* outer = Window::Create<DesignWindow>(kSheet);
    auto* inner = Window::Create<DesignWindow>(kSheet);
    // Opens the second dialog from within the first one's action, so that two modal loops are
    // nested.
    ModalTestHook::expect([&](Window*) { inner->ShowModal(); });
    ModalTestHook::expect([&](Window*) {
        outer->Minimize();
        inner->Minimize();
        QApplication::processEvents();
        // Both have to be minimised for certain, or the restoring below would have nothing to do.
        ASSERT_TRUE(outer->IsMinimized() && inner->IsMinimized());
        Window::restoreModalWindows();
        QApplication::processEvents();
        EXPECT_FALSE(outer->IsMinimized());
        EXPECT_FALSE(inner->IsMinimized());
        EXPECT_TRUE(outer->widget()->isVisible());
        // The dialog opened last has to take the activation, since it is the one that waits for
        // the user.
        EXPECT_TRUE(inner->IsActive());
        // The inner dialog goes first, as its ShowModal was called from within the outer one's
        // loop and must return before that loop can end.
        inner->Close();
        outer->Close();
    });
    outer->ShowModal();
    EXPECT_TRUE(outer->isClosed());
}

// An answer is acted on before anything that waited for the modal windows
// to go: the action runs once the last one has gone and the code that
// showed it is done, also when that code puts up one more window.
TEST_F(WindowTest, WhenNoModalWindowWaitsForTheLastOneAndWhatShowedIt)
{
    QStringList seen;
    // An action is tied to an object and is dropped when that object is deleted. This one lives
    // until the end of the test.
    QObject context;
    Window::whenNoModalWindow(&context, [&] { seen << "at once"; });
    EXPECT_EQ(seen, QStringList{"at once"}) << "with no modal window";
    seen.clear();

    auto* outer = Window::Create<ProbeWindow>();
    auto* inner = Window::Create<ProbeWindow>();
    ModalTestHook::expect([&](Window*) {
        Window::whenNoModalWindow(&context, [&] { seen << "waited"; });
        // Deleted while its action still waits, so "its context gone" must never appear in the
        // list.
        auto* gone = new QObject;
        Window::whenNoModalWindow(gone, [&] { seen << "its context gone"; });
        delete gone;
        inner->ShowModal();
        // Gives the waiting action a chance to run too early: the inner window has gone, but outer
        // is still up.
        QApplication::processEvents();
        seen << "inner answered";
        outer->Close();
    });
    ModalTestHook::expect([&](Window*) { inner->Close(); });
    outer->ShowModal();
    seen << "outer answered";
    ModalTestHook::expect([&](Window* message) {
        // The outer window has gone by now, but its caller has shown another one. Turning the loop
        // here would bring out an action that was released when outer closed.
        QApplication::processEvents();
        seen << "message after the answer";
        message->Close();
    });
    Window::Create<ProbeWindow>()->ShowModal();
    seen << "caller done";
    // With no modal window left and the caller done, this turn of the loop runs the waiting
    // action, which makes "waited" the last entry.
    QApplication::processEvents();
    EXPECT_EQ(seen, (QStringList{"inner answered", "outer answered", "message after the answer",
                                 "caller done", "waited"}));
}

namespace {

// How a test closes a window from outside one of its handlers, and how that
// handler waits in a nested event loop meanwhile.
using Closer = std::function<void(Window*)>;
using Wait = std::function<void(Window*)>;

// The button's handler takes no arguments, so the test hands it the wait through this static, set
// anew for each case.
Wait& waitOfTheHandler()
{
    static Wait wait;
    return wait;
}

// A window whose handler asks something, waits for the answer, and then
// goes on with the window unless the window went meanwhile.
class AskingWindow : public Window {
public:
    PushButton* btnAsk = nullptr;
    PushButton* btnCancel = nullptr;
    TextField* edText = nullptr;

protected:
    void Layout() override
    {
        setDesignSize(300, 120);
        setFrame(SheetFrame);
        // The window does not own its menu bar; this one goes with it.
        auto* bar = new MenuBar;
        bar->setParent(this);
        // The popped-up menu case looks this item up by its name.
        auto* edit = new MenuItem("miEdit", "Edit");
        edit->Append(new MenuItem("miClear", "Clear"));
        bar->Append(edit);
        setMenuBar(bar);
    }
    void CreateControls() override
    {
        edText = addNew<TextField>("edText", 10, 10, 200, 22);
        btnAsk = addNew<PushButton>("btnAsk", 200, 90, 80, 20);
        btnAsk->Action = [this] { btnAsk_Action(); };
        btnCancel = addNew<PushButton>("btnCancel", 110, 90, 80, 20);
        // Closes the window from one of its own handlers while the other one is still waiting.
        btnCancel->Action = [this] { Close(); };
    }

private:
    void btnAsk_Action()
    {
        // Only the stack is read once the wait has returned, so that a
        // window deleted meanwhile fails the test instead of crashing it.
        const QPointer<AskingWindow> self(this);
        // Runs a nested event loop; the window is closed, and might be deleted, before this
        // returns.
        waitOfTheHandler()(this);
        // The pointer turns null when the object is deleted. It is checked before isClosed(),
        // which would read a member of the window.
        if (!self) {
            journal() << "deleted while its handler waited";
            return;
        }
        if (isClosed()) {
            journal() << "closed";
            return;
        }
        // Reached when the window is still open. In the test below this entry would mean that the
        // close was missed.
        edText->SetFocus();
        journal() << "went on";
    }
};

struct ClosedWhileWaitingCase {
    const char* name;
    Closer closer;
};

} // namespace

// A window closed while one of its handlers waits in a nested event loop (a
// message box, one of Qt's dialogs, a popped-up menu) is there, closed, when
// the wait returns, also through a second question asked after, and goes
// once that handler has returned: Qt would delete it inside the nested loop,
// under the handler's feet.
TEST_F(WindowTest, AWindowClosedWhileItsHandlerWaitsGoesOnlyAfterTheHandler)
{
    // One close comes from a second handler of the same window, nested in the waiting one, the
    // other straight from outside.
    const std::vector<ClosedWhileWaitingCase> closers = {
        {"its own Cancel button",
         [](Window* w) { static_cast<AskingWindow*>(w)->btnCancel->Push(); }},
        {"Close from outside", [](Window* w) { w->Close(); }},
    };
    struct WaitCase {
        const char* name;
        // Closes the window with close while the handler waits, then ends
        // the wait in a later turn of the loop.
        std::function<void(Window*, const Closer& close)> wait;
    };
    const std::vector<WaitCase> waits = {
        {"a message box",
         [](Window* asking, const Closer& close) {
             // The actions run later, from the event loop, so they hold a guarded pointer and not
             // the bare one.
             QPointer<Window> guarded(asking);
             // Both actions fall to the same box: the first closes the asking window and leaves
             // the box open, the second presses the box's OK in a later turn.
             ModalTestHook::expect([guarded, close](Window*) { close(guarded); });
             ModalTestHook::expect(
                 [](Window* box) { static_cast<DesignWindow*>(box)->btnOk->Push(); });
             Window::Create<DesignWindow>(kMessage)->ShowModal();
         }},
        {"a message box and then another",
         [](Window* asking, const Closer& close) {
             QPointer<Window> guarded(asking);
             // The asking window is closed during the first box, and must still be there when the
             // second box's loop has run as well.
             ModalTestHook::expect([guarded, close](Window*) { close(guarded); });
             ModalTestHook::expect(
                 [](Window* box) { static_cast<DesignWindow*>(box)->btnOk->Push(); });
             ModalTestHook::expect(
                 [](Window* box) { static_cast<DesignWindow*>(box)->btnOk->Push(); });
             Window::Create<DesignWindow>(kMessage)->ShowModal();
             Window::Create<DesignWindow>(kMessage)->ShowModal();
         }},
        {"a dialog of Qt's own",
         [](Window* asking, const Closer& close) {
             QPointer<Window> guarded(asking);
             QDialog dialog;
             // A timer of zero fires inside the loop that exec starts below. The dialog is its
             // context, so it cannot fire once the dialog is gone.
             QTimer::singleShot(0, &dialog, [&dialog, guarded, close] {
                 close(guarded);
                 // Ending the wait takes another turn of the loop, which leaves time for a
                 // premature deletion to happen and be noticed.
                 QTimer::singleShot(0, &dialog, &QDialog::accept);
             });
             Window::runModalDialog(&dialog, [&dialog] { dialog.exec(); });
         }},
        {"a popped-up menu",
         [](Window* asking, const Closer& close) {
             QPointer<Window> guarded(asking);
             // Queued before the menu pops up, because PopUp waits in a loop of its own. No dialog
             // exists to serve as context, so the application does.
             QTimer::singleShot(0, QCoreApplication::instance(), [guarded, close] {
                 close(guarded);
                 QTimer::singleShot(0, QCoreApplication::instance(), [] {
                     // The menu may have gone already with the window it belongs to, so the popup
                     // is checked for null.
                     if (QWidget* popup = QApplication::activePopupWidget())
                         popup->close();
                 });
             });
             asking->menuBar()->find("miEdit")->PopUp();
         }},
    };
    // Two ways of showing, four waits and two ways of closing make 16 cases.
    for (const bool modal : {true, false}) {
        for (const WaitCase& w : waits) {
            for (const ClosedWhileWaitingCase& c : closers) {
                SCOPED_TRACE(std::string(modal ? "shown modally, " : "shown, ") + w.name +
                             ", closed by " + c.name);
                journal().clear();
                // Captures the loop variables by reference, which holds as long as the wait is
                // called within this round.
                waitOfTheHandler() = [&w, &c](Window* asking) { w.wait(asking, c.closer); };
                auto* window = Window::Create<AskingWindow>();
                const QPointer<AskingWindow> guard(window);
                if (modal) {
                    // Queued ahead of the actions that the wait adds, so it is the asking window
                    // that gets this push.
                    ModalTestHook::expect(
                        [](Window* shown) { static_cast<AskingWindow*>(shown)->btnAsk->Push(); });
                    window->ShowModal();
                } else {
                    window->Show();
                    window->btnAsk->Push();
                }
                // A single entry: the handler found its window closed, neither deleted nor still
                // open.
                EXPECT_EQ(journal().join("; ").toStdString(), "closed");
                if (!guard) {
                    ADD_FAILURE()
                        << "gone before the code that showed it returned to the event loop";
                    // The checks below read the window, so this case ends here and the others
                    // still run.
                    continue;
                }
                EXPECT_TRUE(guard->isClosed());
                EXPECT_FALSE(guard->widget()->isVisible());
                // processEvents leaves deferred deletions alone, so they are sent explicitly.
                // Before this call the window had to be there, after it the window must be gone.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_FALSE(guard) << "then it goes";
                // An action left over would fall to the first window of the next case.
                EXPECT_EQ(ModalTestHook::pendingActions(), 0);
            }
        }
    }
    // The last wait refers to variables of the loop that has just ended, so it must not stay
    // behind in the static.
    waitOfTheHandler() = nullptr;
}
