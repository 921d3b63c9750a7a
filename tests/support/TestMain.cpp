#include "support/FreshHome.h"

#include "framework/app/ModalTestHook.h"
#include "framework/app/Window.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    bwtest::prepareProcessEnvironment();
    // The tests of the real-display tier ask for the xcb platform; listing
    // them (test discovery) must work without a display all the same.
    const QByteArray platform = qgetenv("BWTEST_PLATFORM");
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    if (!platform.isEmpty() && !listing) {
        if (platform == "xcb" && qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::fputs("These tests need an X display: run scripts/test-x.sh.\n", stderr);
            return bwtest::kSkippedExitCode;
        }
        if (platform == "wayland" && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            std::fputs("These tests need a Wayland compositor: run scripts/test-wayland.sh.\n",
                       stderr);
            return bwtest::kSkippedExitCode;
        }
        qputenv("QT_QPA_PLATFORM", platform);
    }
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
