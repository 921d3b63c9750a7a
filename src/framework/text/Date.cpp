/*
 * Keeps one QDateTime, converted to local time on construction, and reads every calendar part,
 * clock part and locale text from it. The current moment comes from Now(), which prefers a pinned
 * moment over the clock.
 */
#include "framework/text/Date.h"

#include <QLocale>

namespace {

// Starts out invalid, which Now() takes as "nothing pinned".
QDateTime& pinnedNow()
{
    static QDateTime moment;
    return moment;
}

// Drops the time-zone fields ("t", "tt", ...) from a Qt time format, with
// the blanks that separated them, leaving quoted literal text alone.
QString withoutTimeZone(const QString& format)
{
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            // A doubled quote flips this twice, so the state after it is unchanged.
            quoted = !quoted;
            result += c;
            continue;
        }
        if (!quoted && c == u't') {
            // "HH:mm:ss t" becomes "HH:mm:ss"; a second "t" finds no blank left to drop.
            while (!result.isEmpty() && result.back().isSpace())
                result.chop(1);
            continue;
        }
        result += c;
    }
    // Removes the blank left behind when the zone came first.
    return result.trimmed();
}

} // namespace

Date::Date() : m_moment(Now().m_moment) {}

Date::Date(const QDateTime& moment) : m_moment(moment.toLocalTime()) {}

Date Date::Now()
{
    if (pinnedNow().isValid())
        return Date(pinnedNow());
    return Date(QDateTime::currentDateTime());
}

void Date::setNowForTesting(const QDateTime& moment)
{
    pinnedNow() = moment;
}

int Date::Year() const
{
    return m_moment.date().year();
}

int Date::Month() const
{
    return m_moment.date().month();
}

int Date::Day() const
{
    return m_moment.date().day();
}

int Date::Hour() const
{
    return m_moment.time().hour();
}

int Date::Minute() const
{
    return m_moment.time().minute();
}

int Date::Second() const
{
    return m_moment.time().second();
}

int Date::DayOfWeek() const
{
    // Qt's Sunday, 7, gives 7 % 7 + 1 = 1; Saturday, 6, gives 7.
    return m_moment.date().dayOfWeek() % 7 + 1;
}

QString Date::LongDate() const
{
    return QLocale().toString(m_moment.date(), QLocale::LongFormat);
}

QString Date::LongTime() const
{
    const QLocale locale;
    return locale.toString(m_moment.time(),
                           withoutTimeZone(locale.timeFormat(QLocale::LongFormat)));
}
