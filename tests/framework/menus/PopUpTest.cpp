/*
 * Pops up a menu from the window's bar and checks that the chosen item runs through the window's
 * handlers. A test hook answers in place of the user, so no real menu waits for a click. For each
 * case the window's enabling pass has to come first, then the choice, then at most one handler,
 * which adds its name to ran.
 */
#include "framework/app/Application.h"
#include "framework/app/Window.h"
#include "framework/menus/MenuBar.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A context menu "Notes" with Save, a separator and Delete; Delete is
// disabled by the window's enabling pass while canDelete is false.
class PopUpWindow : public Window {
public:
    QStringList ran;
    bool canDelete = true;
    int enablingPasses = 0;

protected:
    void Layout() override
    {
        setDesignSize(200, 100);
        auto* bar = new MenuBar;
        auto* notes = new MenuItem("miNotes", "Notes");
        notes->Append(new MenuItem("miSave", "Save"));
        notes->Append(new MenuItem("miSep", "-"));
        notes->Append(new MenuItem("miDelete", "Delete"));
        bar->Append(notes);
        setMenuBar(bar);
    }
    void AddMenuHandlers() override
    {
        for (const QString name : {"miSave", "miDelete"})
            AddMenuHandler(name, [this, name] {
                ran << name;
                return true;
            });
    }
    void Event_EnableMenuItems() override
    {
        ++enablingPasses;
        // Runs in each pass, so canDelete has to be set before the menu pops up.
        menuBar()->find("miDelete")->setEnabled(canDelete);
    }
};

} // namespace

TEST(MenuPopUp, TheChosenItemRunsAsFromTheMenuBar)
{
    Application app;
    auto* window = Window::Create<PopUpWindow>();
    window->Show();
    MenuItem* menu = window->menuBar()->find("miNotes");

    struct Case {
        const char* name;
        QString choice; // empty: closed without a choice
        bool canDelete;
        QStringList ran;
    };
    const std::vector<Case> cases = {
        {"an enabled item", "miSave", true, {"miSave"}},
        {"closed without a choice", "", true, {}},
        {"an item the enabling pass disabled", "miDelete", false, {}},
        {"the same item enabled", "miDelete", true, {"miDelete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->ran.clear();
        window->canDelete = c.canDelete;
        // Noted before the pop-up, so the hook can tell that exactly one new pass has run by the
        // time it is asked.
        const int passes = window->enablingPasses;
        MenuItem* shown = nullptr;
        // The hook refers to locals of this loop, so each round installs a new one and the last is
        // removed after the loop. Returning null means closed without a choice.
        MenuItem::setPopUpAnswerForTesting([&](MenuItem* popped) {
            shown = popped;
            EXPECT_EQ(window->enablingPasses, passes + 1) << "enabled before it shows";
            return c.choice.isEmpty() ? nullptr : popped->Child(c.choice);
        });
        menu->PopUp();
        // Stays null if the hook was not asked, so this also proves that the pop-up went through
        // it.
        EXPECT_EQ(shown, menu);
        EXPECT_EQ(window->ran, c.ran);
    }
    MenuItem::setPopUpAnswerForTesting(nullptr);
    window->Close();
}
