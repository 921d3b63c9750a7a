#pragma once

#include <functional>

class App;

// The program's start-up routine, handed to Application::Run: registers the
// file types, makes the application object with the menu bar MenuBar1, and
// makes the main window as the default window (its Open runs now, before
// the application's Open).
void StartUp();

// The same with the application object made by makeApp, for tests that
// follow the application's events through a subclass.
void StartUp(const std::function<App*()>& makeApp);
