/*
 * Opens a file through the desktop, turning a null item away before its path is read.
 */
#include "core/SupShell.h"

#include "framework/platform/Desktop.h"

namespace SupShell {

bool OpenWithPreview(const FolderItem& file)
{
    if (file.isNull())
        return false;
    return Desktop::OpenFile(file.AbsolutePath());
}

} // namespace SupShell
