/*
 * Checks the secure code prompt through Globals::GetSecureCode, which shows the window, waits for
 * an answer and returns whether the right code was given. The answers are queued with
 * ModalTestHook::expect beforehand, since the call does not return while the prompt is open. One
 * test goes through a table of single answers, the other through a refusal and a second try within
 * one call.
 */
#include "core/Globals.h"
#include "framework/app/ModalTestHook.h"
#include "framework/controls/Label.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "security/SecureCodeWindow.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

enum class Answer { OkButton, ReturnKey, EscapeKey, CancelButton };

struct PromptCase {
    const char* name;
    QString description;
    QString code;
    QString entry;
    // How the prompt is answered once entry has been typed.
    Answer answer;
    QString expectedLine;
    bool expected;
};

} // namespace

TEST(SecureCodePrompt, AnswersTrueOnlyForTheTrimmedExactCode)
{
    // The first entry, two spaces, abc and a tab, is accepted because it is abc after trimming.
    // The escape case types the right code and still expects false, so a correct entry counts only
    // when it is confirmed.
    const std::vector<PromptCase> cases = {
        {"trimmed entry accepted", "Bank", "abc", "  abc\t", Answer::OkButton, "\"Bank\"", true},
        {"return acts as OK", "Bank", "abc", "abc", Answer::ReturnKey, "\"Bank\"", true},
        {"escape cancels", "Bank", "abc", "abc", Answer::EscapeKey, "\"Bank\"", false},
        {"cancel button", "Bank", "abc", "", Answer::CancelButton, "\"Bank\"", false},
        {"empty description gets the default line", "", "abc", "abc", Answer::OkButton,
         "Enter the secure code for this note.", true},
        {"quotes inside a description stay", "say \"hi\"", "abc", "abc", Answer::OkButton,
         "\"say \"hi\"\"", true},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns null by itself when the window is destroyed, which the end of the loop relies on.
        QPointer<Window> shown;
        ModalTestHook::expect([&](Window* window) {
            auto* prompt = qobject_cast<SecureCodeWindow*>(window);
            ASSERT_NE(prompt, nullptr);
            shown = prompt;
            EXPECT_EQ(prompt->stDescription()->Text(), c.expectedLine);
            EXPECT_EQ(prompt->edSecureCode()->Text(), "") << "every prompt starts empty";
            EXPECT_EQ(prompt->ButtonPushed(), -1);
            EXPECT_EQ(window->widget()->focusWidget(), prompt->edSecureCode()->widget());
            prompt->edSecureCode()->setText(c.entry);
            switch (c.answer) {
            case Answer::OkButton:
                prompt->btnOK()->Push();
                break;
            case Answer::ReturnKey:
                QTest::keyClick(prompt->edSecureCode()->widget(), Qt::Key_Return);
                break;
            case Answer::EscapeKey:
                QTest::keyClick(prompt->edSecureCode()->widget(), Qt::Key_Escape);
                break;
            case Answer::CancelButton:
                prompt->btnCancel()->Push();
                break;
            }
        });
        EXPECT_EQ(Globals::GetSecureCode(c.description, c.code), c.expected);
        // Qt carries out a deferred deletion only from an event loop, and none runs here after the
        // prompt has closed, so the event is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(shown.isNull()) << "the answered prompt is discarded";
    }
}

TEST(SecureCodePrompt, WrongCodeKeepsThePromptOpenUntilTheRightOne)
{
    ModalTestHook::expect([](Window* window) {
        auto* prompt = qobject_cast<SecureCodeWindow*>(window);
        ASSERT_NE(prompt, nullptr);
        // Differs from the code only in case, which is enough to be refused.
        prompt->edSecureCode()->setText("ABC");
        prompt->btnOK()->Push();
    });
    ModalTestHook::expect([](Window* window) {
        EXPECT_STREQ(window->metaObject()->className(), "NotifyWindow");
        auto* label = qobject_cast<Label*>(window->controlNamed("stMsg"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Text(), "That is NOT the correct secure code.");
        qobject_cast<PushButton*>(window->controlNamed("btnOk"))->Push();
    });
    // The same call to GetSecureCode is still waiting, so this answer decides its result.
    ModalTestHook::expect([](Window* window) {
        auto* prompt = qobject_cast<SecureCodeWindow*>(window);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->edSecureCode()->Text(), "ABC") << "the refused entry stays in the field";
        prompt->edSecureCode()->setText("abc");
        prompt->btnOK()->Push();
    });
    EXPECT_TRUE(Globals::GetSecureCode("Bank", "abc"));
}
