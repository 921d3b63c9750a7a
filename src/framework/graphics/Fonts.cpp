#include "framework/graphics/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {
QStringList installedFonts()
{
    // Private families are the system's own user-interface fonts, which it
    // does not offer for documents.
    QStringList names;
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            names << family;
    names.sort(Qt::CaseInsensitive);
    return names;
}
} // namespace

int FontCount()
{
    return int(installedFonts().size());
}

QString Font(int index)
{
    const QStringList names = installedFonts();
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}
