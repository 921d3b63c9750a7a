#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class MenuBar;

// A menu or a menu item, found by name anywhere in its bar. A separator is
// an item whose text is "-". The shortcut text is the class library's
// ("Cmd+S"): Cmd means Ctrl here, and the letter is the key.
class MenuItem : public QObject {
    Q_OBJECT
public:
    explicit MenuItem(const QString& name = {}, const QString& text = {});
    ~MenuItem() override;

    QString Name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString Text() const { return m_text; }
    void setText(const QString& text);
    QString KeyboardShortcut() const { return m_shortcut; }
    void setKeyboardShortcut(const QString& shortcut);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool AutoEnable() const { return m_autoEnable; }
    void setAutoEnable(bool autoEnable) { m_autoEnable = autoEnable; }
    bool isSeparator() const { return m_text == QLatin1String("-"); }

    void Append(MenuItem* item);
    int Count() const { return int(m_children.size()); }
    MenuItem* Item(int index) const;
    // The direct child of that name, or nullptr.
    MenuItem* Child(const QString& name) const;
    // The item of that name anywhere below this one, or nullptr.
    MenuItem* find(const QString& name);
    MenuItem* parentItem() const { return m_parentItem; }
    MenuBar* bar() const;

    // Ctrl plus this letter, or 0 when the item has no shortcut.
    QChar shortcutLetter() const;

    // Shows the menu at the mouse as a context menu, after the window's
    // enabling pass; the chosen item runs as if chosen in the menu bar.
    void PopUp();
    // Tests choose in place of the user: the answer gets the menu, enabled as
    // the user would see it, and returns the item chosen, or nullptr for a
    // menu closed without a choice. A disabled item cannot be chosen.
    // nullptr restores the menu.
    using PopUpAnswer = std::function<MenuItem*(MenuItem* menu)>;
    static void setPopUpAnswerForTesting(PopUpAnswer answer);

    // The Qt objects that show this item (made on first use).
    QAction* action();
    QMenu* menu();

private:
    void refreshAction();
    void choose();
    QString m_name;
    QString m_text;
    QString m_shortcut;
    bool m_enabled = true;
    bool m_autoEnable = true;
    std::vector<MenuItem*> m_children;
    MenuItem* m_parentItem = nullptr;
    QPointer<QAction> m_action;
    QPointer<QMenu> m_menu;
};

// Menu item kinds that the original platform shows in the application menu;
// here they stay where they were built.
class PrefsMenuItem : public MenuItem {
    Q_OBJECT
public:
    using MenuItem::MenuItem;
};

class AppleMenuItem : public MenuItem {
    Q_OBJECT
public:
    using MenuItem::MenuItem;
};
