#include "framework/app/ProductInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProductInfo {

namespace {
QString& testPath()
{
    static QString path;
    return path;
}
} // namespace

QString executablePath()
{
    if (!testPath().isEmpty())
        return testPath();
    return QCoreApplication::applicationFilePath();
}

QString executableName()
{
    return QFileInfo(executablePath()).fileName();
}

QString resourcesFolder()
{
    const QString exe = executablePath();
    if (exe.isEmpty())
        return {};
    // Derived by name, not by walking the disk: the folder may not exist yet.
    const QString binFolder = QFileInfo(exe).absolutePath();
    return QDir::cleanPath(QFileInfo(binFolder).absolutePath() + "/Resources") + "/";
}

void setExecutablePathForTesting(const QString& path)
{
    testPath() = path;
}

} // namespace ProductInfo
