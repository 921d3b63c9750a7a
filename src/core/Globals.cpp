#include "core/Globals.h"

#include "framework/text/TextFunctions.h"
#include "version.h"

#include <array>

namespace Globals {

namespace {

QString pick(const QString& name, bool shortName)
{
    return shortName ? name.left(3) : name;
}

} // namespace

QString MonthName(int month, bool shortName)
{
    static const std::array<QString, 12> names = {
        QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
        QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
        QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
        QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    if (month < 1 || month > 12)
        month = 1;
    return pick(names[month - 1], shortName);
}

QString DOW(int day, bool shortName)
{
    static const std::array<QString, 7> names = {
        QStringLiteral("Sunday"),    QStringLiteral("Monday"),   QStringLiteral("Tuesday"),
        QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
        QStringLiteral("Saturday")};
    if (day < 1 || day > 7)
        day = 1;
    return pick(names[day - 1], shortName);
}

QString GetVersionStr()
{
    return GetVersionStr(BuildInfo::MajorVersion, BuildInfo::MinorVersion);
}

QString GetVersionStr(int major, int minor)
{
    return QString::number(major) + u'.' + Format(minor, QStringLiteral("00"));
}

} // namespace Globals
