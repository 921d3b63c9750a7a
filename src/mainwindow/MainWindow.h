#pragma once

#include "framework/app/Window.h"

// The main window, made once at start-up as the default window and kept for
// the whole run. For now an empty window with the members the start-up and
// the log-in call; its design and behaviour come with the main window.
class MainWindow : public Window {
    Q_OBJECT
public:
    // The one main window: the existing one, shown or hidden, or a new one
    // when none exists.
    static MainWindow* instance();

    // Places and sizes the window from the saved preferences.
    void SetWindowPos();
    // Fill the category and note lists.
    void LoadCats(int rowToSelect);
    void LoadNotes(int rowToSelect, bool showNote);

protected:
    void Layout() override;
};
