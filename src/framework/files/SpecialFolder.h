#pragma once

#include "framework/files/FolderItem.h"

// The user's standard folders.
namespace SpecialFolder {

// The XDG config folder ($XDG_CONFIG_HOME, else ~/.config), created with
// mode 0700 when missing, as a desktop session would have made it; nil when
// it can be neither found nor made.
FolderItem Preferences();

// The documents folder Qt reports when it exists; else the home folder
// (Qt names ~/Documents even where there is no such folder).
FolderItem Documents();

} // namespace SpecialFolder
