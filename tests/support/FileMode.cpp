/*
 * Reads the permission bits of a path through stat, which follows a symbolic link to its target.
 */
#include "support/FileMode.h"

#include <QFile>
#include <sys/stat.h>

namespace bwtest {

int fileMode(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

} // namespace bwtest
