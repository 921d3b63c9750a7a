/*
 * Drives the dialogs that set, change and remove the master password in a running program, and
 * checks the messages, the focus, the key in force and what opens the file afterwards. ShowModal
 * blocks, so the tests first queue their answers with ModalTestHook::expect, in the order in which
 * the windows will ask for them. A dialog that refuses an entry stays open and takes the next
 * queued answer, which is where its state is checked. changeTo and removeWith make the common
 * answers, and startWithKey supplies the program they act on.
 */
#include "SecurityFixture.h"

#include "core/App.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/FolderItem.h"
#include "security/ChangeMasterWindow.h"
#include "security/LogInWindow.h"
#include "security/RemoveMasterWindow.h"
#include "support/DatabaseFixture.h"
#include "support/OtherCopy.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>

namespace {

// Copies the three texts into the action, because it runs only when a window is shown, after this
// call has returned. A failed ASSERT leaves just the action; the test itself goes on.
ModalTestHook::Action changeTo(const QString& current, const QString& newKey, const QString& repeat)
{
    return [=](Window* window) {
        auto* dialog = qobject_cast<ChangeMasterWindow*>(window);
        ASSERT_NE(dialog, nullptr);
        dialog->edCurrent()->setText(current);
        dialog->edNew()->setText(newKey);
        dialog->edRepeat()->setText(repeat);
        dialog->btnOk()->Push();
    };
}

ModalTestHook::Action removeWith(const QString& current)
{
    return [=](Window* window) {
        auto* dialog = qobject_cast<RemoveMasterWindow*>(window);
        ASSERT_NE(dialog, nullptr);
        dialog->edCurrent()->setText(current);
        dialog->btnOk()->Push();
    };
}

class MasterPasswordTest : public SecurityTest {
protected:
    // Makes the database before the program starts, then queues the log-in answer, since the
    // prompt comes up while startProgram is still running. Without a key no prompt is expected,
    // and a queued answer would be left over for a later window.
    App* startWithKey(const QString& key)
    {
        makeKeptDatabase(key);
        if (!key.isEmpty())
            ModalTestHook::expect([key](Window* window) {
                auto* p = qobject_cast<LogInWindow*>(window);
                ASSERT_NE(p, nullptr);
                p->edPassword()->setText(key);
                p->btnOk()->Push();
            });
        return startProgram();
    }
};

} // namespace

TEST_F(MasterPasswordTest, ChangeDialog_ChecksRunInOrderAndMoveTheFocus)
{
    struct Case {
        const char* name;
        QString current, newKey, repeat;
        QString message; // empty: the silent fifth check
        const char* focus;
    };
    // Each case passes the checks before the one it names. The first also leaves the new and
    // repeat fields blank, yet only the current password is complained about, which shows that
    // this check comes first; the blank new case does the same for the repeat field.
    const std::vector<Case> cases = {
        {"current compared exactly", "K1", "", "", "You did not provide the correct current master password.", "edCurrent"},
        {"current compared untrimmed", "k1 ", "n", "n", "You did not provide the correct current master password.", "edCurrent"},
        {"blank new", "k1", "  ", "", "Please supply a new master password.", "edNew"},
        {"blank repeat", "k1", "n", " ", "Please supply a repeat password.", "edRepeat"},
        {"mismatch goes to the new field", "k1", "n", "m", "The new/repeat passwords do not match.", "edNew"},
        {"new equals current after trimming", "k1", " k1 ", "k1", "", nullptr},
    };
    // Every case is refused, so one program with the key k1 serves them all.
    App* app = startWithKey("k1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalTestHook::expect([&c](Window* window) {
            auto* dialog = qobject_cast<ChangeMasterWindow*>(window);
            ASSERT_NE(dialog, nullptr);
            // Start from a field no check sends the focus to.
            dialog->edRepeat()->SetFocus();
            if (QString(c.focus) == "edRepeat")
                dialog->edCurrent()->SetFocus();
            changeTo(c.current, c.newKey, c.repeat)(window);
        });
        // The silent case opens no box, so an answer queued for one would meet the dialog instead.
        if (!c.message.isEmpty())
            ModalTestHook::expect(message(c.message, "NotifyWindow"));
        // Runs on the same dialog once the message is gone, or straight after the refusal in the
        // silent case.
        ModalTestHook::expect([&c](Window* window) {
            auto* dialog = qobject_cast<ChangeMasterWindow*>(window);
            ASSERT_NE(dialog, nullptr);
            EXPECT_FALSE(dialog->isClosed()) << "a refused entry keeps the dialog open";
            if (c.focus) {
                EXPECT_EQ(window->widget()->focusWidget(), dialog->controlNamed(c.focus)->widget());
            }
            EXPECT_EQ(dialog->edNew()->Text(), c.newKey) << "fields stay as typed";
            dialog->btnCancel()->Push();
        });
        ChangeMasterWindow::instance()->ShowModal();
        EXPECT_EQ(app->DB()->EncryptionKey(), "k1");
    }
}

// Takes one program through three key changes, each starting from the key the previous one left,
// so the steps can't be reordered.
TEST_F(MasterPasswordTest, SetChangeAndRemoveEachLeaveExactlyTheNewKeyOnDisk)
{
    App* app = startWithKey("");

    ModalTestHook::expect([](Window* window) {
        EXPECT_EQ(window->widget()->focusWidget(),
                  qobject_cast<ChangeMasterWindow*>(window)->edCurrent()->widget());
        // With no key set, the blank current field is the right answer. The new key is trimmed
        // before it is compared and stored: " first " matches the repeat entry and becomes first.
        changeTo("", " first ", "first")(window);
    });
    ChangeMasterWindow::instance()->ShowModal();
    EXPECT_EQ(app->DB()->EncryptionKey(), "first");
    EXPECT_EQ(connectWith("first"), 0);
    EXPECT_EQ(connectWith(""), 26);
    // Qt keeps permissions as hex digits, not octal ones: 0x0077 covers the group and other
    // digits. A file only its owner may read and write gives 0x6600, and masking that leaves 0.
    EXPECT_EQ(QFileInfo(databaseFile().AbsolutePath()).permissions() & 0x0077, 0)
        << "the database stays private to the user";

    ModalTestHook::expect(changeTo("first", "second", "second"));
    ChangeMasterWindow::instance()->ShowModal();
    EXPECT_EQ(app->DB()->EncryptionKey(), "second");
    EXPECT_EQ(connectWith("second"), 0);
    EXPECT_EQ(connectWith("first"), 26);
    // Opening shows only that the key fits; reading the row back shows that the content came
    // through the change.
    EXPECT_TRUE(keptCategoryReadableWith("second"));

    ModalTestHook::expect([](Window* window) {
        EXPECT_EQ(window->widget()->focusWidget(),
                  qobject_cast<RemoveMasterWindow*>(window)->edCurrent()->widget());
        removeWith("second")(window);
    });
    RemoveMasterWindow::instance()->ShowModal();
    EXPECT_EQ(app->DB()->EncryptionKey(), "");
    EXPECT_EQ(connectWith(""), 0);
    EXPECT_TRUE(keptCategoryReadableWith(""));

    // The program goes on using the connection the key change reopened.
    EXPECT_TRUE(app->DB()->SQLExecute("INSERT INTO Categories (Category) VALUES ('After')"));
    EXPECT_TRUE(app->DB()->Commit());
}

TEST_F(MasterPasswordTest, FailedKeyChangeKeepsTheOldPasswordAndReportsIt)
{
    App* app = startWithKey("first");
    // Makes the key change itself fail although the entries are valid. The hook belongs to the
    // class, not to one database object, so it stays in force until it is cleared below.
    SQLDatabase::setKeyChangeHookForTesting([] { return false; });
    ModalTestHook::expect(changeTo("first", "second", "second"));
    ModalTestHook::expect([](Window* window) {
        EXPECT_STREQ(window->metaObject()->className(), "NotifyBoxWindow");
        EXPECT_TRUE(textOf(window).startsWith("Database error: ")) << textOf(window).toStdString();
        push(window, "btnOk");
    });
    auto* dialog = ChangeMasterWindow::instance();
    dialog->ShowModal();
    SQLDatabase::setKeyChangeHookForTesting({});

    // Unlike a refused entry, a failed change closes the dialog.
    EXPECT_TRUE(dialog->isClosed());
    EXPECT_EQ(app->DB()->EncryptionKey(), "first");
    EXPECT_EQ(connectWith("first"), 0);
    EXPECT_EQ(connectWith("second"), 26);
    EXPECT_TRUE(keptCategoryReadableWith("first"));
}

TEST_F(MasterPasswordTest, ChangeDialog_OnlyReturnInTheRepeatFieldActsAndEscapeNothing)
{
    App* app = startWithKey("");
    ModalTestHook::expect([](Window* window) {
        auto* dialog = qobject_cast<ChangeMasterWindow*>(window);
        ASSERT_NE(dialog, nullptr);
        dialog->edNew()->setText("k");
        dialog->edRepeat()->setText("k");
        // The entries are already valid, so if one of these keys were taken as OK the dialog would
        // close and the check below would catch it.
        QTest::keyClick(dialog->edCurrent()->widget(), Qt::Key_Return);
        QTest::keyClick(dialog->edNew()->widget(), Qt::Key_Return);
        QTest::keyClick(dialog->edNew()->widget(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isClosed());
        dialog->cbShow()->setValue(true);
        EXPECT_FALSE(dialog->edCurrent()->Password());
        EXPECT_FALSE(dialog->edRepeat()->Password());
        QTest::keyClick(dialog->edRepeat()->widget(), Qt::Key_Return);
        EXPECT_TRUE(dialog->isClosed());
    });
    ChangeMasterWindow::instance()->ShowModal();
    EXPECT_EQ(app->DB()->EncryptionKey(), "k");
    // A new opening starts masked again.
    ModalTestHook::expect([](Window* window) {
        auto* dialog = qobject_cast<ChangeMasterWindow*>(window);
        EXPECT_FALSE(dialog->cbShow()->Value());
        EXPECT_TRUE(dialog->edNew()->Password());
        dialog->btnCancel()->Push();
    });
    ChangeMasterWindow::instance()->ShowModal();
}

namespace {
struct RemoveCase {
    const char* name;
    QString entry, message;
};

// Runs each entry through the remove dialog and expects the message, an open dialog and an
// unchanged key. The key is read from the program at the start, so the helper works with and
// without one.
void expectRemoveRefused(App* app, const std::vector<RemoveCase>& cases)
{
    const QString key = app->DB()->EncryptionKey();
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModalTestHook::expect([&c](Window* window) {
            auto* dialog = qobject_cast<RemoveMasterWindow*>(window);
            ASSERT_NE(dialog, nullptr);
            dialog->edCurrent()->SetFocus();
            removeWith(c.entry)(window);
        });
        ModalTestHook::expect(SecurityTest::message(c.message, "NotifyWindow"));
        ModalTestHook::expect([](Window* window) {
            auto* dialog = qobject_cast<RemoveMasterWindow*>(window);
            EXPECT_FALSE(dialog->isClosed());
            EXPECT_EQ(window->widget()->focusWidget(), dialog->edCurrent()->widget())
                << "the focus stays where it was";
            dialog->btnCancel()->Push();
        });
        RemoveMasterWindow::instance()->ShowModal();
        EXPECT_EQ(app->DB()->EncryptionKey(), key);
    }
}
} // namespace

TEST_F(MasterPasswordTest, RemoveDialog_RefusesAnythingButTheExactKey)
{
    // The remove dialog does not trim: "k1 " is a wrong password here.
    expectRemoveRefused(startWithKey("k1"),
                        {{"trailing space", "k1 ", "You did not provide the correct current master password."},
                         {"other case", "K1", "You did not provide the correct current master password."}});
    EXPECT_EQ(connectWith("k1"), 0);
}

TEST_F(MasterPasswordTest, RemoveDialog_WithoutAKeyAsksForThePassword)
{
    // An empty entry equals the empty key, yet it is refused with a message of its own, so it does
    // not count as a match.
    expectRemoveRefused(startWithKey(""),
                        {{"empty entry", "", "Please supply the current master password."},
                         {"any entry", "x", "You did not provide the correct current master password."}});
}

TEST_F(MasterPasswordTest, RemoveDialog_ReturnActsAsOk)
{
    App* app = startWithKey("k1");
    ModalTestHook::expect([](Window* window) {
        auto* dialog = qobject_cast<RemoveMasterWindow*>(window);
        dialog->edCurrent()->setText("k1");
        QTest::keyClick(dialog->edCurrent()->widget(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isClosed()) << "Escape does nothing";
        QTest::keyClick(dialog->edCurrent()->widget(), Qt::Key_Return);
        EXPECT_TRUE(dialog->isClosed());
    });
    RemoveMasterWindow::instance()->ShowModal();
    EXPECT_EQ(app->DB()->EncryptionKey(), "");
    EXPECT_EQ(connectWith(""), 0);
}

// Setting, changing or removing the master password while another SQLite
// program holds the file in WAL mode (switched while the program ran, with
// a commit of its own in its log) changes nothing: the user is told to
// close that program, the file keeps its key and every commit, and the
// program goes on with the key the file has. Once the other program has
// ended, the same dialog changes the key.
struct HeldKeyChange {
    const char* name;
    // Empty means no encryption: an empty from sets the first password, an empty to removes the
    // one in force.
    QString from;
    QString to;
};

void PrintTo(const HeldKeyChange& c, std::ostream* os)
{
    *os << c.name;
}

class HeldKeyChangeTest : public MasterPasswordTest,
                          public ::testing::WithParamInterface<HeldKeyChange> {
protected:
    // Answers the dialog, then the message when one is given.
    void changeKey(const QString& message = {})
    {
        // The target key picks the dialog: an empty one is reached by removing. For the change
        // case this queues first, second, second for the change dialog.
        const bool removing = GetParam().to.isEmpty();
        ModalTestHook::expect(removing ? removeWith(GetParam().from)
                                       : changeTo(GetParam().from, GetParam().to, GetParam().to));
        if (!message.isEmpty())
            ModalTestHook::expect(bwtest::NotesProgramTest::message(message));
        if (removing)
            RemoveMasterWindow::instance()->ShowModal();
        else
            ChangeMasterWindow::instance()->ShowModal();
        // An answer still queued means that a window did not appear, such as a missing message
        // box.
        EXPECT_EQ(ModalTestHook::pendingActions(), 0);
    }
};

TEST_P(HeldKeyChangeTest, AnotherProgramHoldingTheFileInWalModeKeepsTheKeyAndEveryNote)
{
    const HeldKeyChange& c = GetParam();
    App* app = startWithKey(c.from);
    const QString path = databaseFile().AbsolutePath();
    {
        QStringList arguments{"engine", path};
        if (!c.from.isEmpty())
            arguments << c.from;
        // Lives until the end of the block, so the other program is gone before the second
        // attempt.
        bwtest::OtherCopy other(arguments);
        ASSERT_EQ(other.readLine(), "connected 0");
        // ask gives back the first line of the reply; a statement that returns a row is followed
        // by a line with its result code, which readLine must take before the next question.
        ASSERT_EQ(other.ask("PRAGMA journal_mode = WAL"), "wal");
        ASSERT_EQ(other.readLine(), "0");
        ASSERT_EQ(other.ask("INSERT INTO Categories (Category) VALUES ('Theirs')"), "0");

        changeKey(
            "Another program has the notes database open. Close that program, then try again.");
        EXPECT_EQ(app->DB()->EncryptionKey(), c.from);
        EXPECT_TRUE(app->DB()->SQLExecute("INSERT INTO Categories (Category) VALUES ('Mine')"));
        EXPECT_TRUE(app->DB()->Commit()) << "the program's connection works on";
        // Kept, Theirs and Mine: each connection sees what the other committed.
        EXPECT_EQ(other.ask("SELECT count(*) FROM Categories"), "3") << "and so does theirs";
        EXPECT_EQ(other.readLine(), "0");
        EXPECT_EQ(other.ask("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(other.readLine(), "0");
    }
    // The program stays connected with the key the file has.
    const auto opens = [&path](const QString& key) {
        // Goes straight to the engine, past the program's own database class. An unencrypted file
        // gets no key and the library's defaults; a keyed one is read with exactly these iteration
        // and page size settings.
        return key.isEmpty() ? bwtest::openRaw(path, {}, 0, 0)
                             : bwtest::openRaw(path, key.toUtf8(), 256000, 4096);
    };
    EXPECT_EQ(opens(c.from), 0);
    // 26 is SQLITE_NOTADB, the engine's answer when the key does not fit. It also covers the
    // remove case, where a file that is still encrypted is opened with no key at all.
    EXPECT_EQ(opens(c.to), 26);

    // Once the other program has ended, without a restart.
    changeKey();
    EXPECT_EQ(app->DB()->EncryptionKey(), c.to);
    EXPECT_EQ(connectWith(c.to), 0);
    EXPECT_EQ(connectWith(c.from), 26);
    // In name order: Theirs was stored before Mine.
    EXPECT_EQ(storedCategories(), QStringList({"Kept", "Mine", "Theirs"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldKeyChangeTest,
                         ::testing::Values(HeldKeyChange{"set", "", "first"},
                                           HeldKeyChange{"change", "first", "second"},
                                           HeldKeyChange{"remove", "first", ""}),
                         [](const auto& info) { return std::string(info.param.name); });
