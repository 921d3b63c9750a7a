#pragma once

#include "framework/files/FolderItem.h"

// Opening documents with other programs.
namespace SupShell {

// Opens the file in the desktop's PDF viewer (its default application for
// the file's type). False when the desktop could not be asked to open it;
// the caller tells the user.
bool OpenWithPreview(const FolderItem& file);

} // namespace SupShell
