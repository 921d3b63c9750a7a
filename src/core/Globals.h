#pragma once

#include <QColor>
#include <QString>

// Routines and switches that many windows share.
namespace Globals {

// ---- Module switches: one value each for the whole run, never stored.

// The status line shows the word count of the shown note.
inline bool WordCount = true;
// The preferences window's tab shown last (0 = the first).
inline int ActivePanel = 0;
// While true, showing a note that has a secure code does not ask for it.
inline bool DontAsk = false;
// Showing a note moves the keyboard focus into the note editor ...
inline bool CursorInNote = false;
// ... and, with CursorInNote, the caret to the end of the text.
inline bool CursorToEnd = false;
// The answer to the yes/no question asked last.
inline bool Yes = false;

// ---- Names and version text.

// English month name for 1..12 (any other number gives "January"); with
// shortName, its first three letters.
QString MonthName(int month, bool shortName);
// English weekday name for 1 = Sunday .. 7 = Saturday (any other number
// gives "Sunday"); with shortName, its first three letters.
QString DOW(int day, bool shortName);
// The program's version: major, ".", minor with at least two digits.
QString GetVersionStr();
QString GetVersionStr(int major, int minor);

// ---- Messages and questions. Each shows the text exactly as passed in a
// modal box and returns once the user has closed it; nothing is logged.

// Error and information messages in the free-standing box.
void ErrorBox(const QString& message);
void InfoBox(const QString& message);
// Error and information messages in the box shown as a sheet.
void ErrorMsg(const QString& message);
void InfoMsg(const QString& message);
// The yes/no question: true only when the user pressed Yes. The answer also
// stays in Yes.
bool AskUser(const QString& question);

// ---- Help and colours.

// Opens the user manual "help.pdf" from the Resources folder in the
// desktop's PDF viewer, or tells the user why it cannot.
void DoHelp();
// The colour of a theme brush: 56 is the lists' base colour (even rows), 57
// their alternate base colour (odd rows), any other brush the base colour.
// The brush asked last and its colour are kept, so asking for the same
// brush again gives the same colour without looking.
QColor GetThemeColor(int brush);

// ---- Secure codes.

// Asks for the secure code of one note (its stored description and code):
// true only when the user pressed OK with the code, trimmed, exactly right.
bool GetSecureCode(const QString& description, const QString& code);

} // namespace Globals
