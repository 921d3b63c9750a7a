// A window of the program closed while one of its handlers waits for an
// answer (a message box, a question, another window, one of Qt's dialogs):
// the modal window blocks the mouse there, but not the accessibility
// interface, through which screen readers and UI automation press its
// buttons. The window must outlive the handler, and the handler must leave
// it as it was closed.

#include "controls/SmartColorWell.h"
#include "core/App.h"
#include "core/Globals.h"
#include "dialogs/CategoryWindow.h"
#include "dialogs/FindWindow.h"
#include "dialogs/MoveToWindow.h"
#include "framework/app/Window.h"
#include "framework/controls/BevelButton.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/graphics/Color.h"
#include "framework/platform/ColorPicker.h"
#include "framework/platform/SelectFolderDialog.h"
#include "mainwindow/MainWindow.h"
#include "prefs/PrefsWindow.h"
#include "security/ChangeMasterWindow.h"
#include "security/RemoveMasterWindow.h"
#include "security/SecureCodeWindow.h"
#include "support/Accessibility.h"
#include "support/DatabaseFixture.h"
#include "support/Mouse.h"
#include "support/NotesProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

using bwtest::NotesProgramTest;

namespace {

// What the user sees of a window: where the focus is, and every control's
// text (a colour well's colour) and whether it is enabled.
QStringList stateOf(Window* window)
{
    QStringList state;
    Control* focused = nullptr;
    for (int i = 0; i < window->ControlCount(); ++i)
        if (window->ControlAt(i)->widget() == window->widget()->focusWidget())
            focused = window->ControlAt(i);
    state << "focus: " + (focused ? focused->Name() : QString("none"));
    for (int i = 0; i < window->ControlCount(); ++i) {
        Control* control = window->ControlAt(i);
        QString text = control->snapshotText();
        if (auto* well = qobject_cast<SmartColorWell*>(control))
            text = well->getColorAsHexString();
        state << control->Name() + "=" + text + (control->Enabled() ? "" : " (disabled)");
    }
    return state;
}

// How the window is closed behind its question.
struct Closer {
    const char* name;
    void (*close)(Window* window, const char* cancel);
};

void pressCancelThroughAccessibility(Window* window, const char* cancel)
{
    EXPECT_TRUE(bwtest::pressThroughAccessibility(window->controlNamed(cancel)));
}

void closeFromOutside(Window* window, const char*)
{
    window->Close();
}

const Closer kClosers[] = {
    {"AccessibleCancel", pressCancelThroughAccessibility},
    {"Close", closeFromOutside},
};

class ClosedWhileAskingTest;

// A window whose handler asks something, and how it comes to ask.
struct AskingCase {
    const char* name;
    // The program's command that shows the window; it returns once the
    // window has gone, and checks what the command left.
    std::function<void(ClosedWhileAskingTest&)> command;
    // On the window once it is up: makes its handler ask.
    std::function<void(Window*)> ask;
    // The modal window the handler waits on, and its answer. Without one
    // the handler waits on one of Qt's dialogs, whose test seam closes the
    // window itself (arrange).
    const char* askedClass;
    ModalTestHook::Action answer;
    // Sets up the seam of Qt's dialog: closeIt closes the asking window.
    std::function<void(const std::function<void()>& closeIt)> arrange;
    // The window's own Cancel (or Close) button.
    const char* cancel;
};

void PrintTo(const AskingCase& c, std::ostream* os)
{
    *os << c.name;
}

void PrintTo(const Closer& c, std::ostream* os)
{
    *os << c.name;
}

class ClosedWhileAskingTest : public NotesProgramTest,
                              public ::testing::WithParamInterface<std::tuple<AskingCase, Closer>> {
public:
    // Categories "Archive" and "Work" (shown, with the notes "one" and
    // "two", "one" selected), unencrypted.
    void start()
    {
        makeDatabase();
        archiveId = addCategory("Archive");
        workId = addCategory("Work");
        addNote(workId, "one", "one text");
        addNote(workId, "two", "two text");
        startProgram();
        window->CatList()->setListIndex(rowOf(window->CatList(), "Work"));
        window->NoteList()->setListIndex(rowOf(window->NoteList(), "one"));
    }

    using NotesProgramTest::databaseFile;
    using NotesProgramTest::onProgramConnection;
    using NotesProgramTest::storedCategories;
    using NotesProgramTest::storedNotes;
    MainWindow* mainWindow() const { return window; }
    QString homePath() const { return home->path(); }

    qint64 archiveId = -1, workId = -1;
};

ModalTestHook::Action changeTo(const QString& current, const QString& newKey, const QString& repeat)
{
    return [=](Window* window) {
        auto* dialog = qobject_cast<ChangeMasterWindow*>(window);
        ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
        // Away from every field a refusal sends the focus to.
        dialog->cbShow()->SetFocus();
        dialog->edCurrent()->setText(current);
        dialog->edNew()->setText(newKey);
        dialog->edRepeat()->setText(repeat);
        dialog->btnOk()->Push();
    };
}

const QString kOverwrite =
    QStringLiteral("A file of the same name already exists in the chosen location, overwrite?");
const QString kDatabaseName = QStringLiteral("Brindlewick Notes.db");

const AskingCase kCases[] = {
    {"ChangeMasterWithoutANewPassword",
     [](ClosedWhileAskingTest&) {
         ChangeMasterWindow::instance()->ShowModal();
         EXPECT_EQ(App::instance()->DB()->EncryptionKey(), "");
     },
     changeTo("", "", ""), "NotifyWindow",
     NotesProgramTest::message("Please supply a new master password.", "NotifyWindow"), nullptr,
     "btnCancel"},
    {"ChangeMasterWithAWrongCurrentPassword",
     [](ClosedWhileAskingTest&) {
         ChangeMasterWindow::instance()->ShowModal();
         EXPECT_EQ(App::instance()->DB()->EncryptionKey(), "");
     },
     changeTo("wrong", "new", "new"), "NotifyWindow",
     NotesProgramTest::message("You did not provide the correct current master password.",
                               "NotifyWindow"),
     nullptr, "btnCancel"},
    {"ChangeMasterWithPasswordsThatDiffer",
     [](ClosedWhileAskingTest&) { ChangeMasterWindow::instance()->ShowModal(); },
     changeTo("", "new", "other"), "NotifyWindow",
     NotesProgramTest::message("The new/repeat passwords do not match.", "NotifyWindow"), nullptr,
     "btnCancel"},
    {"RemoveMasterWithAWrongCurrentPassword",
     [](ClosedWhileAskingTest&) { RemoveMasterWindow::instance()->ShowModal(); },
     [](Window* window) {
         auto* dialog = qobject_cast<RemoveMasterWindow*>(window);
         ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
         dialog->edCurrent()->setText("wrong");
         dialog->btnOk()->Push();
     },
     "NotifyWindow",
     NotesProgramTest::message("You did not provide the correct current master password.",
                               "NotifyWindow"),
     nullptr, "btnCancel"},
    {"SecureCodeThatIsWrong",
     [](ClosedWhileAskingTest&) { EXPECT_FALSE(Globals::GetSecureCode("one", "s3")); },
     [](Window* window) {
         auto* prompt = qobject_cast<SecureCodeWindow*>(window);
         ASSERT_NE(prompt, nullptr) << window->metaObject()->className();
         prompt->edSecureCode()->setText("nope");
         prompt->btnOK()->Push();
     },
     "NotifyWindow",
     NotesProgramTest::message("That is NOT the correct secure code.", "NotifyWindow"), nullptr,
     "btnCancel"},
    {"CategoryThatCannotBeStored",
     [](ClosedWhileAskingTest& t) {
         t.onProgramConnection("CREATE TEMP TRIGGER no_insert BEFORE INSERT ON Categories "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
         EXPECT_FALSE(t.mainWindow()->EditCategory(true));
         EXPECT_EQ(t.storedCategories(), QStringList({"Archive", "Work"}));
     },
     [](Window* window) {
         auto* dialog = qobject_cast<CategoryWindow*>(window);
         ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
         dialog->edCategoryName()->setText("Garden");
         dialog->btnSave()->Push();
     },
     "NotifyBoxWindow", NotesProgramTest::databaseError(), nullptr, "btnCancel"},
    {"MoveToWithoutACategory",
     [](ClosedWhileAskingTest& t) {
         t.mainWindow()->MoveNote();
         EXPECT_EQ(t.storedNotes(t.workId), QStringList({"one", "two"}));
     },
     [](Window* window) {
         auto* dialog = qobject_cast<MoveToWindow*>(window);
         ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
         dialog->Listbox1()->setListIndex(-1);
         dialog->btnOk()->Push();
     },
     "NotifyWindow",
     NotesProgramTest::message("You need to select a category from the list.", "NotifyWindow"),
     nullptr, "btnCancel"},
    {"MoveToThatFails",
     [](ClosedWhileAskingTest& t) {
         t.onProgramConnection("CREATE TEMP TRIGGER no_move BEFORE UPDATE ON Notes "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END");
         t.mainWindow()->MoveNote();
         EXPECT_EQ(t.storedNotes(t.workId), QStringList({"one", "two"}));
     },
     [](Window* window) {
         auto* dialog = qobject_cast<MoveToWindow*>(window);
         ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
         dialog->Listbox1()->setListIndex(NotesProgramTest::rowOf(dialog->Listbox1(), "Archive"));
         dialog->btnOk()->Push();
     },
     "NotifyWindow",
     NotesProgramTest::message("There were errors during the move operation.", "NotifyWindow"),
     nullptr, "btnCancel"},
    {"FindWithATermTooShort", [](ClosedWhileAskingTest& t) { t.mainWindow()->FindNote(); },
     [](Window* window) {
         auto* find = qobject_cast<FindWindow*>(window);
         ASSERT_NE(find, nullptr) << window->metaObject()->className();
         find->edFind()->setText("o");
         find->btnFind()->Push();
     },
     "NotifyWindow",
     NotesProgramTest::message("You need to enter something more than that.", "NotifyWindow"),
     nullptr, "btnClose"},
    {"PrefsSettingAMasterPassword",
     [](ClosedWhileAskingTest& t) {
         t.mainWindow()->ShowPrefs();
         EXPECT_EQ(App::instance()->DB()->EncryptionKey(), "new")
             << "the password window answered all the same";
     },
     [](Window* window) { NotesProgramTest::push(window, "btnSet"); }, "ChangeMasterWindow",
     changeTo("", "new", "new"), nullptr, "btnCancel"},
    {"PrefsMovingOntoAFileThere",
     [](ClosedWhileAskingTest& t) {
         const QString target = t.homePath() + "/occupied/";
         QDir().mkpath(target);
         bwtest::createNotesDatabase(FolderItem(target + kDatabaseName), {});
         setSelectFolderAnswerForTesting([target](const QString&) { return FolderItem(target); });
         t.mainWindow()->ShowPrefs();
         setSelectFolderAnswerForTesting(nullptr);
         EXPECT_EQ(App::instance()->DB()->DatabaseFile().AbsolutePath(),
                   FolderItem(target + kDatabaseName).AbsolutePath())
             << "the move answered Yes goes on without the window";
     },
     [](Window* window) { NotesProgramTest::push(window, "btnBrowse"); }, "YesNoWindow",
     NotesProgramTest::question(kOverwrite, true), nullptr, "btnCancel"},
    {"PrefsPickingAColour", [](ClosedWhileAskingTest& t) { t.mainWindow()->ShowPrefs(); },
     [](Window* window) {
         bwtest::mouseClick(qobject_cast<PrefsWindow*>(window)->ColorWellf(), 10, 10);
     },
     nullptr, nullptr,
     [](const std::function<void()>& closeIt) {
         setColorPickerAnswerForTesting([closeIt](Color& colour, const QString&) {
             closeIt();
             colour = Color::RGB(200, 10, 10);
             return true;
         });
     },
     "btnCancel"},
    {"PrefsChoosingAFontSize", [](ClosedWhileAskingTest& t) { t.mainWindow()->ShowPrefs(); },
     [](Window* window) {
         bwtest::mouseClick(qobject_cast<PrefsWindow*>(window)->bbFontSize(), 5, 5);
     },
     nullptr, nullptr,
     [](const std::function<void()>& closeIt) {
         setBevelButtonMenuAnswerForTesting([closeIt](BevelButton*, const QStringList& rows) {
             closeIt();
             return int(rows.indexOf("24"));
         });
     },
     "btnCancel"},
};

} // namespace

// The window stays while its handler waits, closed; the handler, once
// answered, leaves it as it was closed (no focus moved, no text or button
// changed); the window goes once the command is done. Qt alone deletes it
// in the question's event loop, under the waiting handler.
TEST_P(ClosedWhileAskingTest, TheWindowOutlivesItsHandlerWhichLeavesItAlone)
{
    const auto& [c, closer] = GetParam();
    start();

    QPointer<Window> asking;
    QStringList closedState;
    bool stayedWhileWaiting = false;
    const auto closeIt = [&] {
        ASSERT_TRUE(asking);
        closer.close(asking, c.cancel);
    };
    // Once Qt is done with the close, when the answer comes.
    const auto beforeTheAnswer = [&] {
        stayedWhileWaiting = bool(asking);
        if (asking)
            closedState = stateOf(asking);
    };
    ModalTestHook::expect([&](Window* shown) {
        asking = shown;
        c.ask(shown);
    });
    if (c.askedClass) {
        ModalTestHook::expect([&](Window* asked) {
            EXPECT_STREQ(asked->metaObject()->className(), c.askedClass);
            closeIt();
        });
        // The next turn of the event loop, as the user's answer comes.
        ModalTestHook::expect([&](Window* asked) {
            beforeTheAnswer();
            c.answer(asked);
        });
    } else {
        c.arrange([&] {
            closeIt();
            QCoreApplication::processEvents();
            beforeTheAnswer();
        });
    }
    c.command(*this);
    setColorPickerAnswerForTesting(nullptr);
    setBevelButtonMenuAnswerForTesting(nullptr);

    EXPECT_TRUE(stayedWhileWaiting) << "the window must stay while its handler waits";
    ASSERT_TRUE(asking) << "and until the command is done";
    EXPECT_FALSE(asking->Visible());
    EXPECT_EQ(stateOf(asking).join('\n').toStdString(), closedState.join('\n').toStdString())
        << "the handler must leave the closed window alone";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(asking) << "then it goes";
}

INSTANTIATE_TEST_SUITE_P(Windows, ClosedWhileAskingTest,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::ValuesIn(kClosers)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });
