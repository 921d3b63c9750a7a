#pragma once

#include "support/Timeouts.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace bwtest {

// Runs action on the modal widget of type T (one of Qt's own dialogs, a
// message box) once it is the active one, inside that widget's own loop;
// gives up after ten seconds (scaled).
template <typename T>
void whenModal(const std::function<void(T*)>& action,
               QDeadlineTimer deadline = QDeadlineTimer(scaledMs(10000)))
{
    QTimer::singleShot(10, [action, deadline] {
        if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget()))
            action(widget);
        else if (!deadline.hasExpired())
            whenModal<T>(action, deadline);
        else
            ADD_FAILURE() << "no " << T::staticMetaObject.className() << " came up";
    });
}

} // namespace bwtest
