/*
 * Presses a button the way assistive software does and accepts the click only if it arrives after
 * the call has returned.
 */
#include "support/Accessibility.h"

#include "framework/app/Control.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

namespace bwtest {

bool pressThroughAccessibility(Control* button)
{
    auto* widget = qobject_cast<QAbstractButton*>(button->widget());
    QAccessibleInterface* face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    if (!face || !face->actionInterface())
        return false;
    bool pressed = false;
    const auto connection =
        QObject::connect(widget, &QAbstractButton::clicked, [&pressed] { pressed = true; });
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // A screen reader's call returns before the command runs, which may
    // open a modal window.
    if (pressed) {
        // The slot writes to a local variable, so it must be disconnected before the function
        // returns.
        QObject::disconnect(connection);
        return false;
    }
    // Runs the event loop while waiting, which lets the later click arrive.
    const bool clicked = QTest::qWaitFor([&] { return pressed; }, 5000 * BW_TEST_TIMEOUT_SCALE);
    QObject::disconnect(connection);
    return clicked;
}

} // namespace bwtest
