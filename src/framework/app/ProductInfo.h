#pragma once

#include <QString>

// Where the running program lives. The preferences file name and the
// Resources folder derive from the executable's name and place; tests point
// them elsewhere through setExecutablePathForTesting.
namespace ProductInfo {

QString executablePath();
QString executableName();
// The child "Resources" of the parent of the executable's folder, with a
// trailing separator; empty when it cannot be had.
QString resourcesFolder();

void setExecutablePathForTesting(const QString& path);

} // namespace ProductInfo
