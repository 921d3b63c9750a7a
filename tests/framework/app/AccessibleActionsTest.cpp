#include "framework/app/ModalTestHook.h"
#include "framework/app/Window.h"
#include "framework/controls/BevelButton.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/ToolButton.h"
#include "framework/controls/Toolbar.h"
#include "framework/menus/MenuBar.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/Timeouts.h"

// A screen reader presses a button through the accessibility interface and
// waits for the call to return before it reads the screen again. A command
// that opens a modal window must not keep it waiting until that window is
// closed: the call returns at once, and the command runs after it.

namespace {

class AskingWindow : public Window {
public:
    Toolbar* toolbar = nullptr;
    PushButton* push = nullptr;
    BevelButton* bevel = nullptr;
    BevelButton* sizes = nullptr;
    CheckBox* check = nullptr;
    int noted = 0;

    // The widget a screen reader sees for the toolbar's one button.
    QWidget* toolbarButton() const
    {
        return static_cast<QToolBar*>(toolbar->widget())
            ->widgetForAction(toolbar->itemNamed("btnAsk")->action());
    }
    QMenu* askMenu() { return menuBar()->find("AskMenu")->menu(); }
    QAction* menuAction(const QString& name) { return menuBar()->find(name)->action(); }

protected:
    // Ask: "&Ask Again" (Cmd+K), a separator, "Later" (never enabled),
    // "Note" (asks nothing).
    void Layout() override
    {
        setDesignSize(400, 200);
        auto* bar = new MenuBar;
        auto* menu = new MenuItem("AskMenu", "&Ask");
        auto* again = new MenuItem("miAskAgain", "&Ask Again");
        again->setKeyboardShortcut("Cmd+K");
        menu->Append(again);
        menu->Append(new MenuItem("miAskSep", "-"));
        auto* later = new MenuItem("miLater", "Later");
        later->setAutoEnable(false);
        later->setEnabled(false);
        menu->Append(later);
        menu->Append(new MenuItem("miNote", "Note"));
        bar->Append(menu);
        setMenuBar(bar);
    }
    void AddMenuHandlers() override
    {
        AddMenuHandler("miAskAgain", [] {
            ask();
            return true;
        });
        AddMenuHandler("miNote", [this] {
            ++noted;
            return true;
        });
    }
    void CreateControls() override
    {
        toolbar = new Toolbar;
        toolbar->setBounds(0, 0, 400, 40);
        auto* button = new ToolButton;
        button->setName("btnAsk");
        button->setCaption("Ask");
        button->setIcon(std::make_shared<Picture>(32, 32));
        toolbar->Append(button);
        addControl(toolbar, "Toolbar1");
        toolbar->Action = [](ToolItem*) { ask(); };

        push = addNew<PushButton>("pbAsk", 10, 60, 80, 22);
        push->setCaption("Ask");
        push->Action = [] { ask(); };
        bevel = addNew<BevelButton>("bbAsk", 100, 60, 80, 22);
        bevel->setCaption("Ask");
        bevel->Action = [] { ask(); };
        sizes = addNew<BevelButton>("bbSizes", 280, 60, 80, 22);
        sizes->setCaption("Size");
        sizes->setHasMenu(1);
        for (const char* size : {"9", "10", "12"})
            sizes->AddRow(size);
        check = addNew<CheckBox>("cbAsk", 190, 60, 80, 22);
        check->setCaption("Ask");
        check->Action = [] { ask(); };
    }

private:
    static void ask()
    {
        auto* question = new Window;
        question->setDesignSize(200, 80);
        question->setFrame(Window::MovableModalFrame);
        question->ShowModal();
    }
};

struct ActionCase {
    const char* name;
    std::function<QAccessibleInterface*(AskingWindow*)> face;
    QString action;
};

QAccessibleInterface* faceOf(QObject* object)
{
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

} // namespace

TEST(AccessibleActions, ReturnAtOnceAndTheCommandRunsAfterTheCall)
{
    auto* window = Window::Create<AskingWindow>();
    window->Show();
    const ActionCase cases[] = {
        {"toolbar button", [](AskingWindow* w) { return faceOf(w->toolbarButton()); },
         QAccessibleActionInterface::pressAction()},
        {"push button", [](AskingWindow* w) { return faceOf(w->push->widget()); },
         QAccessibleActionInterface::pressAction()},
        {"bevel button", [](AskingWindow* w) { return faceOf(w->bevel->widget()); },
         QAccessibleActionInterface::pressAction()},
        {"check box", [](AskingWindow* w) { return faceOf(w->check->widget()); },
         QAccessibleActionInterface::toggleAction()},
        {"menu item found in its menu",
         [](AskingWindow* w) {
             QAccessibleInterface* menu = faceOf(w->askMenu());
             return menu ? menu->child(0) : nullptr;
         },
         QAccessibleActionInterface::pressAction()},
        {"menu item asked for directly",
         [](AskingWindow* w) { return faceOf(w->menuAction("miAskAgain")); },
         QAccessibleActionInterface::pressAction()},
    };
    for (const ActionCase& actionCase : cases) {
        SCOPED_TRACE(actionCase.name);
        QAccessibleInterface* face = actionCase.face(window);
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->actionInterface(), nullptr);
        ASSERT_TRUE(face->actionInterface()->actionNames().contains(actionCase.action));

        bool returned = false;
        int asked = 0;
        bool askedAfterTheCall = false;
        ModalTestHook::expect([&](Window* question) {
            ++asked;
            askedAfterTheCall = returned;
            question->Close();
        });
        face->actionInterface()->doAction(actionCase.action);
        returned = true;
        EXPECT_EQ(asked, 0) << "the command ran inside the call";
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked > 0; }, bwtest::scaledMs(5000)))
            << "the command never ran";
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(askedAfterTheCall);
    }
    window->Close();
}

namespace {

// Presses the menu's item through the accessibility interface once the
// menu is up (inside the menu's own loop), then runs afterTheCall.
void pressOnceUp(QMenu* menu, int item, std::function<void()> afterTheCall)
{
    QObject::connect(
        menu, &QMenu::aboutToShow, menu,
        [menu, item, afterTheCall = std::move(afterTheCall)] {
            QTimer::singleShot(0, menu, [menu, item, afterTheCall] {
                QAccessibleInterface* menuFace = QAccessible::queryAccessibleInterface(menu);
                ASSERT_NE(menuFace, nullptr);
                menuFace->child(item)->actionInterface()->doAction(
                    QAccessibleActionInterface::pressAction());
                afterTheCall();
            });
        },
        Qt::SingleShotConnection);
}

} // namespace

// The same with the menu popped up over the window (a context menu), which
// runs a loop of its own: the press returns at once, and the command runs
// once the menu has gone.
TEST(AccessibleActions, APoppedUpMenusItemReturnsAtOnce)
{
    auto* window = Window::Create<AskingWindow>();
    window->Show();
    QMenu* menu = window->askMenu();
    bool returned = false;
    int asked = 0;
    bool askedAfterTheCall = false;
    bool menuUpWhenAsked = true;
    ModalTestHook::expect([&](Window* question) {
        ++asked;
        askedAfterTheCall = returned;
        menuUpWhenAsked = menu->isVisible();
        question->Close();
    });
    pressOnceUp(menu, 0, [&] {
        returned = true;
        EXPECT_EQ(asked, 0) << "the command ran inside the call";
    });
    window->menuBar()->find("AskMenu")->PopUp();
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked > 0; }, bwtest::scaledMs(5000)))
        << "the command never ran";
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(askedAfterTheCall);
    EXPECT_FALSE(menuUpWhenAsked);
    menu->hide();
    window->Close();
}

// What a screen reader reads of the menu's items: the name without the
// mnemonic or the shortcut, the shortcut apart, the role, whether it can be
// chosen; and the item is where its menu says it is.
TEST(AccessibleActions, MenuItemsReadAsTheMenuShowsThem)
{
    auto* window = Window::Create<AskingWindow>();
    window->Show();
    QMenu* menu = window->askMenu();
    menu->popup(window->widget()->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, bwtest::scaledMs(5000)));
    QAccessibleInterface* menuFace = QAccessible::queryAccessibleInterface(menu);
    ASSERT_NE(menuFace, nullptr);
    ASSERT_EQ(menuFace->childCount(), 4);

    struct Reading {
        int index;
        QString name;
        QString accelerator;
        QAccessible::Role role;
        bool disabled;
    };
    const Reading readings[] = {
        {0, "Ask Again", "Ctrl+K", QAccessible::MenuItem, false},
        {1, "", "", QAccessible::Separator, false},
        {2, "Later", "", QAccessible::MenuItem, true},
    };
    for (const Reading& reading : readings) {
        SCOPED_TRACE(reading.index);
        QAccessibleInterface* face = menuFace->child(reading.index);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face, QAccessible::queryAccessibleInterface(menu->actions().at(reading.index)));
        EXPECT_EQ(face->role(), reading.role);
        if (reading.role == QAccessible::Separator)
            continue;
        EXPECT_EQ(face->text(QAccessible::Name), reading.name);
        EXPECT_EQ(face->text(QAccessible::Accelerator), reading.accelerator);
        EXPECT_EQ(bool(face->state().disabled), reading.disabled);
        EXPECT_FALSE(face->state().invisible);
        ASSERT_NE(face->actionInterface(), nullptr);
        EXPECT_TRUE(face->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
        EXPECT_EQ(face->parent(), menuFace);
        EXPECT_EQ(menuFace->indexOfChild(face), reading.index);
        const QRect rect = face->rect();
        EXPECT_FALSE(rect.isEmpty());
        EXPECT_TRUE(menuFace->rect().contains(rect));
        EXPECT_EQ(menuFace->childAt(rect.center().x(), rect.center().y()), face);
    }

    // A disabled item is not chosen through the accessibility interface
    // either.
    int chosen = 0;
    QObject::connect(window->menuAction("miLater"), &QAction::triggered, [&] { ++chosen; });
    menuFace->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // What the press queued runs before what is queued after it.
    bool turned = false;
    QTimer::singleShot(0, [&] { turned = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return turned; }, bwtest::scaledMs(5000)));
    EXPECT_EQ(chosen, 0);
    menu->hide();
    window->Close();
}

// An item of a popped-up menu whose command asks nothing: chosen through
// the accessibility interface, it is chosen as a click chooses it, the menu
// closed first, and the menu's loop ends with the choice.
TEST(AccessibleActions, APoppedUpMenusItemClosesTheMenuAsAClickDoes)
{
    auto* window = Window::Create<AskingWindow>();
    window->Show();
    QMenu* menu = window->askMenu();
    bool returned = false;
    bool chosenInsideTheCall = false;
    bool menuUpWhenChosen = true;
    QObject::connect(window->menuAction("miNote"), &QAction::triggered, menu,
                     [&] { menuUpWhenChosen = menu->isVisible(); });
    pressOnceUp(menu, 3, [&] {
        chosenInsideTheCall = window->noted > 0;
        returned = true;
        // A menu left up would hold the test in its loop.
        QTimer::singleShot(bwtest::scaledMs(5000), menu, [menu] { menu->hide(); });
    });
    window->menuBar()->find("AskMenu")->PopUp();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(chosenInsideTheCall);
    EXPECT_EQ(window->noted, 1);
    EXPECT_FALSE(menuUpWhenChosen);
    window->Close();
}

// A bevel button with a menu, pressed through the accessibility interface,
// drops its own rows down after the call, as a click does (not the empty
// menu Qt keeps on the button for its arrow); a row pressed there is chosen
// after that call as a click chooses it: the menu closes and the button
// takes the row.
TEST(AccessibleActions, ABevelButtonsMenuDropsAndChoosesAsAClickDoes)
{
    auto* window = Window::Create<AskingWindow>();
    window->Show();
    BevelButton* sizes = window->sizes;
    QAccessibleInterface* face = faceOf(sizes->widget());
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->actionInterface(), nullptr);
    EXPECT_EQ(face->role(), QAccessible::ButtonMenu);
    EXPECT_TRUE(face->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
    for (const QString& action : {QAccessibleActionInterface::showMenuAction(),
                                  QAccessibleActionInterface::pressAction()}) {
        SCOPED_TRACE(action.toStdString());
        sizes->setMenuValue(0);
        std::vector<int> chosen;
        sizes->Action = [&] { chosen.push_back(sizes->MenuValue()); };
        bool returned = false;
        bool droppedAfterTheCall = false;
        QStringList dropped;
        bool rowPressed = false;
        bool chosenInsideTheRowsCall = false;
        // The menu runs a loop of its own while it is up: what the user
        // does there is done from that loop.
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            watch.stop();
            droppedAfterTheCall = returned;
            for (QAction* row : menu->actions())
                dropped << row->text();
            QAccessibleInterface* menuFace = faceOf(menu);
            QAccessibleInterface* row =
                menuFace && menuFace->childCount() == 3 ? menuFace->child(2) : nullptr;
            if (!row || !row->actionInterface()) {
                menu->hide();
                return;
            }
            row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            rowPressed = true;
            chosenInsideTheRowsCall = !chosen.empty();
            // A menu left up would hold the test in its loop.
            QTimer::singleShot(bwtest::scaledMs(5000), menu, [menu] { menu->hide(); });
        });
        watch.start();
        face->actionInterface()->doAction(action);
        returned = true;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !chosen.empty(); }, bwtest::scaledMs(5000)))
            << "no choice was made";
        watch.stop();
        EXPECT_TRUE(droppedAfterTheCall) << "the menu came up inside the call, or never";
        EXPECT_EQ(dropped, (QStringList{"9", "10", "12"}));
        EXPECT_TRUE(rowPressed);
        EXPECT_FALSE(chosenInsideTheRowsCall);
        EXPECT_EQ(chosen, std::vector<int>{2});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the menu is still up";
    }
    window->Close();
}
