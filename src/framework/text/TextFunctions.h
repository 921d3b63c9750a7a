#pragma once

#include <QString>
#include <QStringList>

// The class library's string and number functions. None of them depends on
// the locale except Format, whose grouping follows the user's locale.

// The leading number of a text: optional blanks, an optional sign, digits
// with an optional fraction and exponent, or "&h" and hexadecimal digits.
// Empty or non-numeric text reads 0. Always "." as the decimal point.
double Val(const QString& text);

// The shortest decimal text that Val reads back as the same number.
QString Str(double value);

// The one rule that turns a real number into a whole one: truncation toward
// zero, clamped to the range of the result; NaN gives 0.
int ToInteger(double value);
qint64 ToInteger64(double value);

// Formats a number with a pattern: "0" is a digit that is always shown,
// "#" a digit shown when significant, "," groups thousands with the locale's
// separator, "." starts the fraction. The whole part always has at least one
// digit, so ",#" gives "0" for zero and "00" gives "05" for 5.
QString Format(double value, const QString& pattern);

QString Trim(const QString& text);
// Case-sensitive; an empty find text changes nothing.
QString ReplaceAll(const QString& text, const QString& find, const QString& replacement);
QString Uppercase(const QString& text);
// Every field between separators, empty ones included ("a;;b;" gives four);
// an empty separator splits into single characters.
QStringList SplitFields(const QString& text, const QString& separator);
// The code point of the first character, 0 for empty text.
int Asc(const QString& text);

// Characters as the user counts them (code points): a character outside the
// basic plane (an emoji) is one, not the two UTF-16 units Qt counts.
int characterCount(QStringView text);

// Whether every character of text is below U+0080: such text (nearly every
// note) can skip Qt's Unicode tables. Qt's own check is not public API.
bool isAscii(QStringView text);
