/*
 * Finds the user's configuration and documents folders through QStandardPaths, making the first
 * when it is missing but not the second.
 */
#include "framework/files/SpecialFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace SpecialFolder {

namespace {

// Makes every missing folder of the path, each private to the user.
bool makePath(FolderItem folder)
{
    if (folder.isNull())
        return false;
    if (folder.Directory())
        return true;
    // Climbs to the nearest existing folder, then makes the missing ones on the way back down;
    // reaching nil above the root ends it in failure.
    if (!makePath(folder.Parent()))
        return false;
    return folder.CreateAsFolder(FolderItem::Access::OwnerOnly);
}

} // namespace

FolderItem Preferences()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (path.isEmpty())
        return {};
    FolderItem folder(path);
    return makePath(folder) ? folder : FolderItem();
}

FolderItem Documents()
{
    const FolderItem documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (documents.Directory())
        return documents;
    return FolderItem(QDir::homePath());
}

} // namespace SpecialFolder
