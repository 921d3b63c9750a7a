#include "PrefsFixture.h"

#include "core/App.h"
#include "core/Globals.h"
#include "core/StartUp.h"
#include "core/SupPrefs.h"
#include "core/YesNoWindow.h"
#include "framework/app/ProductInfo.h"
#include "framework/controls/Label.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/SpecialFolder.h"
#include "framework/platform/SelectFolderDialog.h"
#include "prefs/PrefsWindow.h"
#include "security/LogInWindow.h"
#include "support/DatabaseFixture.h"

#include <QFile>

void JournalMainWindow::record(const QString& name)
{
    if (m_inEnablingPass)
        return;
    calls.push_back({name, PrefsTest::prefs(), Globals::WordCount, Globals::CursorInNote});
}

void JournalMainWindow::SetFontAndColour()
{
    record("SetFontAndColour");
    MainWindow::SetFontAndColour();
}

void JournalMainWindow::UpdatePos()
{
    record("UpdatePos");
    MainWindow::UpdatePos();
}

void JournalMainWindow::ToolbarStatus()
{
    record("ToolbarStatus");
    MainWindow::ToolbarStatus();
}

void JournalMainWindow::Event_EnableMenuItems()
{
    m_inEnablingPass = true;
    MainWindow::Event_EnableMenuItems();
    m_inEnablingPass = false;
}

QStringList JournalMainWindow::callNames() const
{
    QStringList names;
    for (const Call& call : calls)
        names << call.name;
    return names;
}

void PrefsTest::SetUp()
{
    home = std::make_unique<bwtest::FreshHome>();
    ProductInfo::setExecutablePathForTesting(QString(BW_TEST_RESOURCES_DIR) +
                                             "/../bin/brindlewick-notes");
    ModalTestHook::clearShownWindows();
}

void PrefsTest::TearDown()
{
    setSelectFolderAnswerForTesting(nullptr);
    EXPECT_EQ(ModalTestHook::pendingActions(), 0) << "a modal window the test expected never came";
    if (window)
        window->Hide();
}

FolderItem PrefsTest::defaultDatabaseFile()
{
    FolderItem folder = SpecialFolder::Preferences().Child("Brindlewick");
    folder.CreateAsFolder(FolderItem::Access::OwnerOnly);
    return folder.Child("Brindlewick Notes.db");
}

void PrefsTest::makeDatabase(const FolderItem& file, const QString& key)
{
    auto db = bwtest::createNotesDatabase(file, key);
    ASSERT_TRUE(db);
    const qint64 kept = bwtest::addCategory(*db, "Kept");
    bwtest::addNote(*db, kept, "First", "the first note");
    bwtest::addNote(*db, kept, "Second", "the second note");
    db->Close();
}

App* PrefsTest::startProgram(const QString& key)
{
    if (!key.isEmpty())
        ModalTestHook::expect([key](Window* w) {
            auto* prompt = qobject_cast<LogInWindow*>(w);
            ASSERT_NE(prompt, nullptr);
            prompt->edPassword()->setText(key);
            prompt->btnOk()->Push();
        });
    Application::Start([this] {
        StartUp([this] {
            App* app = new App;
            // Made before the start-up asks for the main window, so that it
            // is the main window.
            window = Window::Create<JournalMainWindow>();
            return app;
        });
    });
    window->calls.clear();
    return App::instance();
}

void PrefsTest::withPrefs(const std::function<void(PrefsWindow*)>& action)
{
    ModalTestHook::expect([action](Window* w) {
        auto* prefsWindow = qobject_cast<PrefsWindow*>(w);
        ASSERT_NE(prefsWindow, nullptr) << w->metaObject()->className();
        action(prefsWindow);
        if (!prefsWindow->isClosed()) {
            ADD_FAILURE() << "the preferences were left open";
            prefsWindow->Close();
        }
    });
    window->ShowPrefs();
}

void PrefsTest::expectMessage(const QString& text)
{
    ModalTestHook::expect([text](Window* w) {
        auto* label = qobject_cast<Label*>(w->controlNamed("stMsg"));
        ASSERT_NE(label, nullptr) << w->metaObject()->className();
        EXPECT_EQ(label->Text().toStdString(), text.toStdString());
        qobject_cast<PushButton*>(w->controlNamed("btnOk"))->Push();
    });
}

void PrefsTest::expectOverwriteQuestion(bool yes)
{
    ModalTestHook::expect([yes](Window* w) {
        auto* question = qobject_cast<YesNoWindow*>(w);
        ASSERT_NE(question, nullptr) << w->metaObject()->className();
        EXPECT_EQ(question->stMsg()->Text(),
                  "A file of the same name already exists in the chosen location, overwrite?");
        (yes ? question->btnYes() : question->btnNo())->Push();
    });
}

QMap<QString, QString> PrefsTest::prefs()
{
    QMap<QString, QString> values;
    for (const QString& key : prefKeys())
        values[key] = SupPrefs::GetPref(key);
    return values;
}

QStringList PrefsTest::prefKeys()
{
    QFile file(SupPrefs::PrefFileName());
    QStringList keys;
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
        keys << line.section('=', 0, 0);
    return keys;
}
