#include "framework/platform/Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace Desktop {

bool OpenFile(const QString& path)
{
    // The desktop's opener reports success as soon as it has started, even
    // for a file that is not there.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool ShowURL(const QString& url)
{
    // A bare host name ("example.org", maybe with a port or a path) is a
    // web address: the browser gets it over https.
    static const QRegularExpression bareHost(QStringLiteral(
        "^[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+"
        "(?::[0-9]+)?(?:/\\S*)?$"));
    if (bareHost.match(url).hasMatch())
        return ShowURL(QStringLiteral("https://") + url);
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.scheme().isEmpty())
        return false;
    return QDesktopServices::openUrl(address);
}

} // namespace Desktop
