/*
 * Runs the program several times in a row to check that a master password set, changed or removed
 * in one run is what the next start goes by. Each run is the body of an EXPECT_EXIT, so nothing it
 * keeps in memory reaches the parent; the runs write what they saw with SupPrefs into the shared
 * HOME, and the parent compares it at the end. A run queues its window answers before the call
 * that shows the window. A separate test saves pictures of the security windows when a folder for
 * them is set.
 */
#include "SecurityFixture.h"

#include "core/App.h"
#include "core/Globals.h"
#include "core/SupPrefs.h"
#include "framework/controls/Label.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "security/ChangeMasterWindow.h"
#include "security/LogInWindow.h"
#include "security/RemoveMasterWindow.h"
#include "security/SecureCodeWindow.h"
#include "support/Screenshot.h"

#include <QDir>
#include <QTest>

namespace {

// Each run of the program is a death-test child that quits; they share one
// HOME, so each run finds what the previous one left. What the parent checks
// it reads from preferences the children wrote.
bool inChildProcess()
{
    // googletest gives this flag a value only in a child it started anew for a death test; such a
    // child runs the test body from the top.
    return !GTEST_FLAG_GET(internal_run_death_test).empty();
}

ModalTestHook::Action enterPassword(const QString& password)
{
    return [password](Window* window) {
        auto* prompt = qobject_cast<LogInWindow*>(window);
        ASSERT_NE(prompt, nullptr) << window->metaObject()->className();
        // Keeps the text of the prompt in the preferences, which outlast this process.
        SupPrefs::PutPref("PromptSeen", prompt->StaticText1()->Text());
        prompt->edPassword()->setText(password);
        prompt->btnOk()->Push();
    };
}

void dismissBox(Window* window)
{
    qobject_cast<PushButton*>(window->controlNamed("btnOk"))->Push();
}

// Stores the key in force under the name of the run, Run1 giving Run1Key, and must do so before
// Quit ends the process.
void recordRunAndQuit(const QString& run)
{
    SupPrefs::PutPref(run + "Key", App::instance()->DB()->EncryptionKey());
    App::instance()->Quit(0);
}

} // namespace

TEST_F(SecurityTest, AcrossRestarts_TheNextStartAsksForThePasswordInForce)
{
    // Has to come before the first child starts, or the runs would not find each other's database
    // and preferences.
    home->shareWithChildProcesses();

    // First run: a new, unencrypted database; a password is set.
    EXPECT_EXIT(
        {
            startProgram();
            ModalTestHook::expect([](Window* window) {
                // The current password field is left alone, since a new database has no key.
                auto* dialog = qobject_cast<ChangeMasterWindow*>(window);
                dialog->edNew()->setText("first");
                dialog->edRepeat()->setText("first");
                dialog->btnOk()->Push();
            });
            ChangeMasterWindow::instance()->ShowModal();
            recordRunAndQuit("Run1");
        },
        ::testing::ExitedWithCode(0), "");

    // Second run: asked for it, opened with it; changed.
    EXPECT_EXIT(
        {
            ModalTestHook::expect(enterPassword("first"));
            startProgram();
            ModalTestHook::expect([](Window* window) {
                auto* dialog = qobject_cast<ChangeMasterWindow*>(window);
                dialog->edCurrent()->setText("first");
                dialog->edNew()->setText("second");
                dialog->edRepeat()->setText("second");
                dialog->btnOk()->Push();
            });
            ChangeMasterWindow::instance()->ShowModal();
            recordRunAndQuit("Run2");
        },
        ::testing::ExitedWithCode(0), "");

    // Third run: the old password fails, the new one works; removed.
    EXPECT_EXIT(
        {
            ModalTestHook::expect(enterPassword("first"));
            ModalTestHook::expect(dismissBox);
            ModalTestHook::expect(enterPassword("second"));
            startProgram();
            ModalTestHook::expect([](Window* window) {
                auto* dialog = qobject_cast<RemoveMasterWindow*>(window);
                dialog->edCurrent()->setText("second");
                dialog->btnOk()->Push();
            });
            RemoveMasterWindow::instance()->ShowModal();
            recordRunAndQuit("Run3");
        },
        ::testing::ExitedWithCode(0), "");

    // Fourth run: nothing is asked (an unexpected prompt would be dismissed,
    // which quits before the key is recorded).
    SupPrefs::PutPref("PromptSeen", "");
    EXPECT_EXIT(
        {
            startProgram();
            recordRunAndQuit("Run4");
        },
        ::testing::ExitedWithCode(0), "");

    // The comparisons are for the parent alone, after all four runs have ended.
    if (inChildProcess())
        return;
    EXPECT_EQ(SupPrefs::GetPref("Run1Key"), "first");
    EXPECT_EQ(SupPrefs::GetPref("Run2Key"), "second");
    EXPECT_EQ(SupPrefs::GetPref("Run3Key"), "");
    EXPECT_EQ(SupPrefs::GetPref("Run4Key"), "");
    EXPECT_EQ(SupPrefs::GetPref("PromptSeen"), "");
}

TEST_F(SecurityTest, Screenshots)
{
    if (bwtest::screenshotFolder().isEmpty())
        GTEST_SKIP() << "BW_SCREENSHOT_DIR not set";

    // The key is needed to make the log-in prompt appear at all.
    makeKeptDatabase("pw");
    ModalTestHook::expect([&](Window* window) {
        bwtest::saveScreenshot(window, "LogInWindow");
        // The picture is taken first, because this answer closes the prompt.
        enterPassword("pw")(window);
    });
    startProgram();
    ModalTestHook::expect([&](Window* window) {
        bwtest::saveScreenshot(window, "ChangeMasterWindow");
        qobject_cast<ChangeMasterWindow*>(window)->btnCancel()->Push();
    });
    ChangeMasterWindow::instance()->ShowModal();
    ModalTestHook::expect([&](Window* window) {
        bwtest::saveScreenshot(window, "RemoveMasterWindow");
        qobject_cast<RemoveMasterWindow*>(window)->btnCancel()->Push();
    });
    RemoveMasterWindow::instance()->ShowModal();
    ModalTestHook::expect([&](Window* window) {
        bwtest::saveScreenshot(window, "SecureCodeWindow");
        qobject_cast<SecureCodeWindow*>(window)->btnCancel()->Push();
    });
    // Opens its prompt itself, so no ShowModal is needed; the answer doesn't matter here.
    Globals::GetSecureCode("Bank account numbers", "abc");
}
