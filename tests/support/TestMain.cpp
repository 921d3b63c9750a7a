#include "support/FreshHome.h"

#include "framework/app/ModalTestHook.h"
#include "framework/app/Window.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    bwtest::prepareProcessEnvironment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Quit ends the process; tests of it run as death tests, which must
    // start afresh rather than fork a process that runs Qt.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A modal window that no test expected would wait forever: fail and
    // dismiss it instead.
    ModalTestHook::install([](Window* window) {
        ADD_FAILURE() << "unexpected modal window " << window->metaObject()->className() << " \""
                      << window->Title().toStdString() << "\"";
        window->Hide();
    });
    return RUN_ALL_TESTS();
}
