/*
 * Records what the preferences window does to the running program, so that tests can check both
 * the effect and its order. Each journaled override notes the call first and only then runs the
 * real method, so an entry shows the state the method was about to act on. The base start-up gets
 * its main window from makeMainWindow, which fills journal, so journal is usable only after
 * startProgram. withPrefs then opens the preferences and runs the test's action inside the modal
 * window.
 */
#include "PrefsFixture.h"

#include "core/App.h"
#include "core/Globals.h"
#include "core/SupPrefs.h"
#include "framework/platform/SelectFolderDialog.h"
#include "prefs/PrefsWindow.h"
#include "support/DatabaseFixture.h"

#include <QFile>

void JournalMainWindow::record(const QString& name)
{
    // Calls that come back here from within the base class's enabling pass are dropped, so
    // callNames holds only calls made outside it.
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

void PrefsTest::TearDown()
{
    setSelectFolderAnswerForTesting(nullptr);
    NotesProgramTest::TearDown();
    if (window)
        window->Hide();
}

MainWindow* PrefsTest::makeMainWindow()
{
    journal = Window::Create<JournalMainWindow>();
    return journal;
}

void PrefsTest::makeKeptDatabase(const FolderItem& file, const QString& key)
{
    auto db = bwtest::createNotesDatabase(file, key);
    ASSERT_TRUE(db);
    // The category comes first because both notes need its id.
    const qint64 kept = bwtest::addCategory(*db, "Kept");
    bwtest::addNote(*db, kept, "First", "the first note");
    bwtest::addNote(*db, kept, "Second", "the second note");
    db->Close();
}

App* PrefsTest::startProgram(const QString& key)
{
    App* app = NotesProgramTest::startProgram(key);
    journal->calls.clear();
    return app;
}

void PrefsTest::withPrefs(const std::function<void(PrefsWindow*)>& action)
{
    // The action is queued before ShowPrefs, which does not return until the window is closed.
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

void PrefsTest::expectOverwriteQuestion(bool yes)
{
    ModalTestHook::expect(
        question("A file of the same name already exists in the chosen location, overwrite?", yes));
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
    // The key is the text before the first equals sign, so Location=/a=b gives Location. File
    // order is kept here, while the map from prefs sorts by key.
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts))
        keys << line.section('=', 0, 0);
    return keys;
}
