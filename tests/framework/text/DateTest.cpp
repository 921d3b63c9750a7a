/*
 * Checks Date's weekday numbers, its clock and its long text forms. The pinned clock and the
 * default QLocale are shared by the whole process, so a test that changes one puts it back before
 * it ends; otherwise later tests would read the pinned time or German text.
 */
#include "framework/text/Date.h"

#include <gtest/gtest.h>

namespace {

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

TEST(Date, DayOfWeekCountsSundayAsOne)
{
    // 5 to 11 June 2011 run from Sunday to Saturday.
    for (int day = 5; day <= 11; ++day)
        EXPECT_EQ(Date(local(2011, 6, day)).DayOfWeek(), day - 4) << day;
}

TEST(Date, NowComesFromThePinnedClock)
{
    Date::setNowForTesting(local(2011, 6, 5, 9, 5, 3));
    const Date now = Date::Now();
    EXPECT_EQ(now.Year(), 2011);
    EXPECT_EQ(now.Month(), 6);
    EXPECT_EQ(now.Day(), 5);
    EXPECT_EQ(now.Hour(), 9);
    EXPECT_EQ(now.Minute(), 5);
    EXPECT_EQ(now.Second(), 3);
    EXPECT_EQ(Date().Day(), 5);

    // An invalid QDateTime lifts the pin, so Now() must be within five seconds of the system clock
    // again.
    Date::setNowForTesting(QDateTime());
    EXPECT_LE(std::abs(Date::Now().toDateTime().secsTo(QDateTime::currentDateTime())), 5);
}

TEST(Date, LongFormsFollowTheLocaleWithSecondsAndNoTimeZone)
{
    const Date date(local(2011, 6, 5, 21, 5, 3));
    EXPECT_EQ(date.LongDate(), "Sunday, June 5, 2011");
    // Newer locale data puts a narrow no-break space before "PM".
    EXPECT_EQ(date.LongTime().replace(QChar(0x202F), u' '), "9:05:03 PM");

    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(date.LongTime(), "21:05:03");
    QLocale::setDefault(before);
}

} // namespace
