/*
 * Holds helpers that many windows share: names, version text, message boxes, the yes/no question,
 * the manual and list colours. The four message routines go through one template that fills a
 * window and runs it modally, while AskUser gets its answer back through the shared switch Yes,
 * which the window's buttons write. DoHelp reports its own failures through ErrorMsg.
 */
#include "core/Globals.h"

#include "core/NotifyBoxWindow.h"
#include "core/NotifyWindow.h"
#include "core/Pictures.h"
#include "core/SupShell.h"
#include "core/YesNoWindow.h"
#include "framework/app/ProductInfo.h"
#include "framework/controls/Canvas.h"
#include "framework/controls/Label.h"
#include "framework/files/FolderItem.h"
#include "framework/text/TextFunctions.h"
#include "version.h"

#include <QApplication>
#include <QPalette>
#include <array>
#include <optional>

namespace Globals {

namespace {

// Serves both name routines: left(3) turns "September" into "Sep" and leaves a name of three
// letters, such as "May", whole.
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
    // Replaced before the lookup, so that the index below stays within 0..11; 0 and 13 both end as
    // January.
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
    // Day numbers start at 1 and the array at 0: day 7 reads names[6], Saturday.
    return pick(names[day - 1], shortName);
}

QString GetVersionStr()
{
    return GetVersionStr(BuildInfo::MajorVersion, BuildInfo::MinorVersion);
}

QString GetVersionStr(int major, int minor)
{
    // The pattern pads the minor number, so 2 and 5 give "2.05".
    return QString::number(major) + u'.' + Format(minor, QStringLiteral("00"));
}

namespace {

// The four message routines are one family: they differ in the window and
// the icon only.
template <class W> void showMessage(const QString& message, const PicturePtr& icon)
{
    W* window = ImplicitInstance<W>();
    // Icon and text are set before ShowModal, as that returns only once the box is closed.
    window->Canvas1()->setBackdrop(icon);
    window->stMsg()->setText(message);
    window->ShowModal();
}

} // namespace

void ErrorBox(const QString& message)
{
    showMessage<NotifyBoxWindow>(message, close_48());
}

void InfoBox(const QString& message)
{
    showMessage<NotifyBoxWindow>(message, info_48());
}

void ErrorMsg(const QString& message)
{
    showMessage<NotifyWindow>(message, close_48());
}

void InfoMsg(const QString& message)
{
    showMessage<NotifyWindow>(message, info_48());
}

bool AskUser(const QString& question)
{
    // Making the window sets Yes to False: only the Yes button answers True.
    YesNoWindow* window = ImplicitInstance<YesNoWindow>();
    window->stMsg()->setText(question);
    window->ShowModal();
    // Read only after ShowModal has returned; by then a pressed button has stored its answer.
    return Yes;
}

void DoHelp()
{
    // The executable's folder, its parent, and there Resources/help.pdf.
    const FolderItem executable(ProductInfo::executablePath());
    const FolderItem contents = executable.Parent().Parent();
    // Checked before Child is asked for anything below the folder.
    if (executable.isNull() || contents.isNull()) {
        ErrorMsg(QStringLiteral("Unable to open the user manual."));
        return;
    }
    const FolderItem manual =
        contents.Child(QStringLiteral("Resources")).Child(QStringLiteral("help.pdf"));
    // A missing manual gets its own message, apart from a desktop that fails to open it.
    if (manual.isNull() || !manual.Exists()) {
        ErrorMsg(QStringLiteral("User manual was not found, it is missing."));
        return;
    }
    if (!SupShell::OpenWithPreview(manual))
        ErrorMsg(QStringLiteral("Unable to open the user manual."));
}

namespace {
// The one-entry cache of GetThemeColor, empty at start.
std::optional<int> lastBrush;
// Meaningful only while lastBrush holds a value; GetThemeColor sets both together.
QColor lastColor;
} // namespace

QColor GetThemeColor(int brush)
{
    if (lastBrush && *lastBrush == brush)
        return lastColor;
    const QPalette palette = QApplication::palette("QAbstractItemView");
    const QColor color = palette.color(brush == 57 ? QPalette::AlternateBase : QPalette::Base);
    // Only red, green and blue count; any transparency is dropped.
    lastBrush = brush;
    // Built from three channels, the colour gets full opacity.
    lastColor = QColor(color.red(), color.green(), color.blue());
    return lastColor;
}

} // namespace Globals
