#pragma once

// The modifier keys as the program's key handlers ask for them. While a key
// is being handled, they are those of that key's event (a Ctrl+W handled by
// a window sees Ctrl down); otherwise the keyboard's state now.
namespace Keyboard {

bool CommandKey(); // Ctrl on this platform
bool ShiftKey();
bool OptionKey(); // Alt

} // namespace Keyboard
