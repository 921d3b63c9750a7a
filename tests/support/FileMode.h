#pragma once

#include <QString>

namespace bwtest {

// Mode bits of a file or folder (0600, 0700 ...), or -1 when it cannot be had.
int fileMode(const QString& path);

} // namespace bwtest
