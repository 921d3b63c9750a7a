#pragma once

#include <QDateTime>
#include <QString>

// A moment in local time, as the class library's date object gives it.
class Date {
public:
    // Now, from the clock (see setNowForTesting).
    Date();
    explicit Date(const QDateTime& moment);

    static Date Now();
    // Every later Now() answers this moment until it is reset with an
    // invalid QDateTime; tests use it to pin "now".
    static void setNowForTesting(const QDateTime& moment);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    // Sunday = 1 ... Saturday = 7 (Qt counts Monday = 1).
    int DayOfWeek() const;

    // The user's locale's long date, and its long time with seconds but
    // without the time zone that Qt's long format appends.
    QString LongDate() const;
    QString LongTime() const;

    QDateTime toDateTime() const { return m_moment; }

private:
    QDateTime m_moment;
};
