#include "framework/text/TextFunctions.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int hexDigit(QChar c)
{
    if (isDigit(c))
        return c.unicode() - u'0';
    const char16_t lower = QChar::toLower(c.unicode());
    if (lower >= u'a' && lower <= u'f')
        return lower - u'a' + 10;
    return -1;
}

double readHex(const QString& text, qsizetype pos)
{
    double value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = hexDigit(text.at(pos));
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

template <typename Int> Int truncateTo(double value)
{
    if (std::isnan(value))
        return 0;
    const double whole = std::trunc(value);
    if (whole <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (whole >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(whole);
}

} // namespace

double Val(const QString& text)
{
    qsizetype pos = 0;
    while (pos < text.size() && (text.at(pos) == u' ' || text.at(pos) == u'\t'))
        ++pos;
    if (text.mid(pos, 2).compare(u"&h", Qt::CaseInsensitive) == 0)
        return readHex(text, pos + 2);

    // Collect the longest prefix that is a number, then convert it with a
    // routine that ignores the C locale (strtod would want "," in German).
    QByteArray number;
    qsizetype i = pos;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        if (text.at(i) == u'-')
            number += '-';
        ++i;
    }
    qsizetype digits = 0;
    for (; i < text.size() && isDigit(text.at(i)); ++i, ++digits)
        number += char(text.at(i).unicode());
    if (i < text.size() && text.at(i) == u'.') {
        number += '.';
        for (++i; i < text.size() && isDigit(text.at(i)); ++i, ++digits)
            number += char(text.at(i).unicode());
    }
    if (digits == 0)
        return 0;
    bool negativeExponent = false;
    if (i < text.size() && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype j = i + 1;
        QByteArray exponent = "e";
        if (j < text.size() && (text.at(j) == u'+' || text.at(j) == u'-')) {
            negativeExponent = text.at(j) == u'-';
            exponent += char(text.at(j).unicode());
            ++j;
        }
        if (j < text.size() && isDigit(text.at(j))) {
            for (; j < text.size() && isDigit(text.at(j)); ++j)
                exponent += char(text.at(j).unicode());
            number += exponent;
        }
    }

    double value = 0;
    const char* first = number.constData();
    const char* last = first + number.size();
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        if (negativeExponent)
            return 0;
        return number.startsWith('-') ? -std::numeric_limits<double>::infinity()
                                      : std::numeric_limits<double>::infinity();
    }
    return result.ec == std::errc() ? value : 0;
}

QString Str(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

int ToInteger(double value)
{
    return truncateTo<int>(value);
}

qint64 ToInteger64(double value)
{
    return truncateTo<qint64>(value);
}

QString Format(double value, const QString& pattern)
{
    const qsizetype point = pattern.indexOf(u'.');
    const QString wholePart = point < 0 ? pattern : pattern.left(point);
    const QString fractionPart = point < 0 ? QString() : pattern.mid(point + 1);
    const bool group = wholePart.contains(u',');
    const int minWholeDigits = std::max<int>(1, int(wholePart.count(u'0')));
    const int fractionDigits = int(fractionPart.count(u'0') + fractionPart.count(u'#'));
    const int minFractionDigits = int(fractionPart.count(u'0'));

    if (std::isnan(value) || std::isinf(value))
        return Str(value);

    // Digits are always ASCII; only the separators come from the locale.
    QString digits = QString::number(std::fabs(value), 'f', fractionDigits);
    QString whole = digits;
    QString fraction;
    if (const qsizetype dot = digits.indexOf(u'.'); dot >= 0) {
        whole = digits.left(dot);
        fraction = digits.mid(dot + 1);
    }
    while (fraction.size() > minFractionDigits && fraction.endsWith(u'0'))
        fraction.chop(1);
    while (whole.size() < minWholeDigits)
        whole.prepend(u'0');

    const QLocale locale;
    if (group) {
        const QString separator = locale.groupSeparator();
        for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
            whole.insert(at, separator);
    }
    // A value that rounds to zero shows no sign.
    const auto nonZero = [](QChar c) { return c >= u'1' && c <= u'9'; };
    const bool negative = value < 0 && (std::any_of(whole.begin(), whole.end(), nonZero) ||
                                        std::any_of(fraction.begin(), fraction.end(), nonZero));
    QString result = negative ? QStringLiteral("-") + whole : whole;
    if (!fraction.isEmpty())
        result += locale.decimalPoint() + fraction;
    return result;
}

QString Trim(const QString& text)
{
    return text.trimmed();
}

QString ReplaceAll(const QString& text, const QString& find, const QString& replacement)
{
    if (find.isEmpty())
        return text;
    QString result = text;
    return result.replace(find, replacement, Qt::CaseSensitive);
}

int characterCount(QStringView text)
{
    if (isAscii(text))
        return int(text.size());
    int count = 0;
    for (QChar c : text)
        if (!c.isLowSurrogate())
            ++count;
    return count;
}

bool isAscii(QStringView text)
{
    // Sixteen characters at a time: a character of U+0080 or above has a
    // bit of 0xFF80 set, and the four words are tested together, so a long
    // note costs a fraction of a character-by-character loop.
    constexpr quint64 nonAscii = 0xFF80FF80FF80FF80ULL;
    const char16_t* chars = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    for (; i + 16 <= size; i += 16) {
        quint64 words[4];
        std::memcpy(words, chars + i, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) & nonAscii)
            return false;
    }
    for (; i + 4 <= size; i += 4) {
        quint64 word;
        std::memcpy(&word, chars + i, sizeof word);
        if (word & nonAscii)
            return false;
    }
    for (; i < size; ++i)
        if (chars[i] >= 0x80)
            return false;
    return true;
}

QString Uppercase(const QString& text)
{
    // Qt looks every character up in the Unicode tables, which made find
    // over 100,000 notes slow. Text that is all ASCII (nearly every note)
    // has only the 26 letters to map, with the same result.
    if (!isAscii(text))
        return text.toUpper();
    const auto* chars = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    QString upper(size, Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(upper.data());
    // Four characters at a time. Every character is below 0x80, so adding
    // 0x1F (0x05) to it sets bit 7 exactly when it is at least 'a' (past
    // 'z') and never carries into the next one; a lowercase letter has the
    // first bit and not the second, which shifted to 0x20 is what takes it
    // to its capital.
    constexpr quint64 lanes = 0x0001000100010001ULL;
    quint64 lowerSeen = 0;
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        quint64 x;
        std::memcpy(&x, chars + i, sizeof x);
        const quint64 lower = ((x + 0x1F * lanes) & ~(x + 0x05 * lanes)) & (0x80 * lanes);
        lowerSeen |= lower;
        x -= lower >> 2;
        std::memcpy(out + i, &x, sizeof x);
    }
    for (; i < size; ++i) {
        const char16_t c = chars[i];
        const bool lower = c >= u'a' && c <= u'z';
        lowerSeen |= lower;
        out[i] = lower ? char16_t(c - 32) : c;
    }
    if (!lowerSeen)
        return text;
    return upper;
}

QStringList SplitFields(const QString& text, const QString& separator)
{
    if (separator.isEmpty()) {
        QStringList characters;
        for (QChar c : text)
            characters << QString(c);
        return characters;
    }
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

int Asc(const QString& text)
{
    if (text.isEmpty())
        return 0;
    return int(text.toUcs4().value(0));
}
