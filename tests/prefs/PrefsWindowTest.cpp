/*
 * Drives the real preferences window through its controls and checks the three places its settings
 * reach: the preferences file, the switches in Globals, and the main window with its editor. Each
 * test starts the program on a small database, then passes withPrefs an action that works the open
 * window and closes it. What was stored or applied is mostly checked after withPrefs returns.
 * Menus and the colour picker get prepared answers for the length of one click, and further
 * dialogs are announced to ModalTestHook before the push that opens them.
 */
#include "PrefsFixture.h"

#include "controls/SmartColorWell.h"
#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/Globals.h"
#include "core/SupPrefs.h"
#include "framework/controls/BevelButton.h"
#include "framework/controls/Canvas.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TabPanel.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/FileLock.h"
#include "framework/files/PendingFile.h"
#include "framework/graphics/Fonts.h"
#include "framework/platform/ColorPicker.h"
#include "prefs/PrefsWindow.h"
#include "security/ChangeMasterWindow.h"
#include "security/RemoveMasterWindow.h"
#include "support/FileSizeLimit.h"
#include "support/Mouse.h"
#include "support/OtherCopy.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

#include "support/QtPrinters.h"

namespace {

// A file that is missing or cannot be opened gives the same empty result as an empty file.
QByteArray prefFileBytes()
{
    QFile file(SupPrefs::PrefFileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Chooses the row with this text from the button's menu, with a click.
void choose(BevelButton* button, const QString& row)
{
    // The answer is a row index: "10" in a menu of 8, 9, 10 gives 2. A text that is not in the
    // menu gives -1, so callers must pass a row that exists.
    setBevelButtonMenuAnswerForTesting(
        [row](BevelButton*, const QStringList& rows) { return int(rows.indexOf(row)); });
    bwtest::mouseClick(button, 5, 5);
    // Without this a later click on any such button would still be answered with this row.
    setBevelButtonMenuAnswerForTesting(nullptr);
}

// Picks a colour in the system picker, as the user does after a click.
void pick(SmartColorWell* well, const Color& colour)
{
    // The colour goes back through the reference, and returning true stands for the user
    // confirming the picker.
    setColorPickerAnswerForTesting([colour](Color& c, const QString&) {
        c = colour;
        return true;
    });
    bwtest::mouseClick(well, 10, 10);
    setColorPickerAnswerForTesting(nullptr);
}

// A font offered by the menu that is not the editor's.
QString someOtherFont(const QString& current)
{
    // The first font with a different name wins. The result is empty when the system offers no
    // other font, and a test that relies on a real change then has nothing to choose.
    for (int i = 0; i < FontCount(); ++i)
        if (Font(i) != current)
            return Font(i);
    return {};
}

class PrefsWindowTest : public PrefsTest {
protected:
    // The database has to exist before start-up, as the program opens it there. Start-up also
    // empties the journal, so a test begins with no recorded calls.
    void SetUp() override
    {
        PrefsTest::SetUp();
        makeKeptDatabase(databaseFile());
        startProgram();
    }

    // Every setting of the General tab made other than it was: each box
    // flipped, size 72, font, and the colours #010203 and #040506.
    static void changeEverySetting(PrefsWindow* p, const QString& font)
    {
        // Flipping, rather than setting a fixed value, makes a difference from whatever the window
        // opened with. A caller that needs the stored result has to read the boxes afterwards.
        for (CheckBox* box : {p->cbConfirm(), p->cbClearAfterQuit(), p->cbMaster(),
                              p->cbWordCount(), p->cbCursorInNote(), p->cbCursorToEnd()})
            box->setValue(!box->Value());
        choose(p->bbFontSize(), "72");
        choose(p->bbFontType(), font);
        pick(p->ColorWellf(), Color::RGB(1, 2, 3));
        pick(p->ColorWellb(), Color::RGB(4, 5, 6));
    }

    // What storing the settings changes, as it stands now.
    struct Untouched {
        // The whole file is kept, so a reordered or added key counts as a change just as a
        // different value does.
        QByteArray file;
        bool wordCount, cursorInNote, cursorToEnd;
        QString editorFont;
    };
    // Taking the snapshot also empties the journal, which const allows because journal is a
    // pointer. Take it right before the action under test: expectUntouched demands an empty
    // journal, and calls from earlier steps would make it fail.
    Untouched untouched() const
    {
        journal->calls.clear();
        return {prefFileBytes(), Globals::WordCount, Globals::CursorInNote, Globals::CursorToEnd,
                window->edNote()->TextFont()};
    }
    // Can be called more than once on the same snapshot, since it changes nothing itself.
    void expectUntouched(const Untouched& before) const
    {
        EXPECT_EQ(prefFileBytes(), before.file);
        EXPECT_EQ(Globals::WordCount, before.wordCount);
        EXPECT_EQ(Globals::CursorInNote, before.cursorInNote);
        EXPECT_EQ(Globals::CursorToEnd, before.cursorToEnd);
        EXPECT_TRUE(journal->calls.empty()) << "nothing applied to the main window";
        EXPECT_EQ(window->edNote()->TextFont(), before.editorFont);
    }
};

} // namespace

TEST_F(PrefsWindowTest, OpeningShowsTheStoredPreferences)
{
    SupPrefs::PutPref("ConfirmDelete", "True");
    SupPrefs::PutPref("ClearAfterQuit", "true"); // only the word True ticks
    SupPrefs::PutPref("Master", "False");
    // This folder is never created, so the window must fall back on the folder of the open
    // database.
    SupPrefs::PutPref("Location", home->path() + "/gone/");
    SupPrefs::PutPref("FontType", "Some Font");
    SupPrefs::PutPref("FontColour", "#102030");
    SupPrefs::PutPref("BackColour", "");
    SupPrefs::PutPref("WordCount", "True");
    SupPrefs::PutPref("CursorInNote", "False");
    SupPrefs::PutPref("CursorToEnd", "True");
    withPrefs([this](PrefsWindow* p) {
        EXPECT_EQ(p->TabPanel1()->Value(), 0);
        EXPECT_TRUE(p->cbConfirm()->Value());
        EXPECT_FALSE(p->cbClearAfterQuit()->Value());
        EXPECT_FALSE(p->cbMaster()->Value());
        EXPECT_EQ(p->edLocation()->Text(), App::instance()->LocationFolder())
            << "the folder in use, not a stored folder that is gone";
        EXPECT_EQ(p->edLocation()->Text(), databaseFile().Parent().AbsolutePath());
        EXPECT_TRUE(p->edLocation()->ReadOnly());
        EXPECT_EQ(p->bbFontType()->Caption(), "Some Font");
        EXPECT_EQ(p->ColorWellf()->getColorAsHexString(), "#102030");
        EXPECT_EQ(p->ColorWellb()->getColorAsHexString(), "#FFFFFF") << "empty is white";
        EXPECT_TRUE(p->cbWordCount()->Value());
        EXPECT_FALSE(p->cbCursorInNote()->Value());
        EXPECT_TRUE(p->cbCursorToEnd()->Value());
        // The box is ticked yet disabled: its tick comes from CursorToEnd, its enabled state from
        // CursorInNote, which is off here.
        EXPECT_FALSE(p->cbCursorToEnd()->Enabled()) << "an option of cbCursorInNote";
        EXPECT_FALSE(p->btnRemove()->Enabled()) << "no master password is set";
        EXPECT_TRUE(p->btnSet()->Enabled());

        // The font menu is compared as a whole list, so a missing, extra or misplaced font fails
        // the test.
        QStringList fonts;
        for (int i = 0; i < FontCount(); ++i)
            fonts << Font(i);
        QStringList rows;
        for (int i = 0; i < p->bbFontType()->ListCount(); ++i)
            rows << p->bbFontType()->List(i);
        EXPECT_EQ(rows, fonts);
        rows.clear();
        for (int i = 0; i < p->bbFontSize()->ListCount(); ++i)
            rows << p->bbFontSize()->List(i);
        EXPECT_EQ(rows.join(","), "8,9,10,11,12,14,16,18,20,22,24,26,28,36,48,72");
        p->btnCancel()->Push();
    });
}

TEST_F(PrefsWindowTest, FontSizeIsBoundedAndOkStoresWhatIsShown)
{
    struct Case {
        const char* stored;
        const char* shown;
    };
    // Sizes 8 to 78 are accepted, both ends included, and anything outside or not a number becomes
    // 12. So "7" and "79" both show 12, while "75" is shown although the menu has no such row. A
    // fraction is cut, not rounded: "14.9" shows 14.
    const std::vector<Case> cases = {
        {"7", "12"},  {"8", "8"}, {"75", "75"},  {"78", "78"},
        {"79", "12"}, {"", "12"}, {"abc", "12"}, {"14.9", "14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SupPrefs::PutPref("FontSize", c.stored);
        withPrefs([&c](PrefsWindow* p) {
            EXPECT_EQ(p->bbFontSize()->Caption(), c.shown);
            p->btnSave()->Push();
        });
        // OK writes the caption, not the old text, so an unusable value such as "abc" is replaced
        // by 12 in the file.
        EXPECT_EQ(SupPrefs::GetPref("FontSize"), c.shown);
    }
}

TEST_F(PrefsWindowTest, EmptyFontTypeShowsAndStoresTheEditorsFont)
{
    const QString font = someOtherFont("System");
    window->edNote()->setTextFont(font);
    // 17 is neither the stored size nor the fallback of 12, so the caption shows which source won.
    window->edNote()->setTextSize(17);
    SupPrefs::PutPref("FontType", "");
    withPrefs([&](PrefsWindow* p) {
        // The Open handlers took the editor's font and size; the stored size
        // then replaced the size, and no stored font left the font.
        EXPECT_EQ(p->bbFontType()->Caption(), font);
        EXPECT_EQ(p->bbFontSize()->Caption(), "12") << "the first run stored 0";
        p->btnSave()->Push();
    });
    EXPECT_EQ(SupPrefs::GetPref("FontType"), font);
}

TEST_F(PrefsWindowTest, OkStoresElevenKeysInOrderAppliesFontsThenWordCountThenSwitches)
{
    // No preferences at all: each key OK writes is new, so the file lists
    // them in the order they were written.
    QFile::remove(SupPrefs::PrefFileName());
    // Both switches start off so that the journal can tell when each is turned on. If they were
    // already on, the entries below would look the same whatever the order.
    Globals::WordCount = false;
    Globals::CursorInNote = false;
    const QString font = someOtherFont(window->edNote()->TextFont());
    withPrefs([&](PrefsWindow* p) {
        // cbClearAfterQuit is left alone on purpose of the check below: with no stored value it
        // opens unticked and is stored as False. Ticking cbWordCount against a missing value is a
        // change, which is what brings the UpdatePos call.
        for (CheckBox* box : {p->cbConfirm(), p->cbMaster(), p->cbWordCount(), p->cbCursorInNote(),
                              p->cbCursorToEnd()})
            box->setValue(true);
        choose(p->bbFontSize(), "14");
        choose(p->bbFontType(), font);
        pick(p->ColorWellf(), Color::RGB(0x11, 0x22, 0x33));
        pick(p->ColorWellb(), Color::RGB(0xFE, 0xDC, 0xBA));
        EXPECT_EQ(p->bbFontSize()->Caption(), "14");
        EXPECT_TRUE(prefKeys().isEmpty()) << "nothing is stored before OK";
        p->btnSave()->Push();
    });
    const QStringList order = {"ConfirmDelete", "ClearAfterQuit", "Master",     "Location",
                               "FontType",      "FontSize",       "FontColour", "BackColour",
                               "WordCount",     "CursorInNote",   "CursorToEnd"};
    // A map would lose the order, so the keys are compared as the list read from the file.
    EXPECT_EQ(prefKeys(), order);
    const QMap<QString, QString> stored = prefs();
    EXPECT_EQ(stored["ConfirmDelete"], "True");
    EXPECT_EQ(stored["ClearAfterQuit"], "False");
    EXPECT_EQ(stored["Location"], databaseFile().Parent().AbsolutePath());
    EXPECT_EQ(stored["FontType"], font);
    EXPECT_EQ(stored["FontSize"], "14");
    EXPECT_EQ(stored["FontColour"], "#112233");
    EXPECT_EQ(stored["BackColour"], "#FEDCBA");
    EXPECT_EQ(stored["CursorToEnd"], "True");

    // All eleven were stored before any was applied; then the editor took
    // the font and colours, the word count came next, the two switches last.
    ASSERT_EQ(journal->callNames(), (QStringList{"SetFontAndColour", "UpdatePos"}));
    // The snapshot taken at the first call already equals the final file, so no key was written
    // after applying began. The word count switch is still off at that point.
    const JournalMainWindow::Call& applied = journal->calls[0];
    EXPECT_EQ(applied.prefs, stored);
    EXPECT_FALSE(applied.wordCountSwitch);
    // By the second call the word count switch is on but CursorInNote is not. Since it is on once
    // the window has closed, it was set after UpdatePos began.
    const JournalMainWindow::Call& position = journal->calls[1];
    EXPECT_TRUE(position.wordCountSwitch);
    EXPECT_FALSE(position.cursorInNoteSwitch);
    EXPECT_TRUE(Globals::CursorInNote);
    EXPECT_TRUE(Globals::CursorToEnd);
    EXPECT_EQ(window->edNote()->TextFont(), font);
    EXPECT_EQ(window->edNote()->TextSize(), 14);
}

TEST_F(PrefsWindowTest, PositionLineIsRewrittenOnlyWhenTheWordCountSettingChanged)
{
    struct Case {
        const char* stored;
        bool ticked;
        bool rewritten;
    };
    // The stored text is what counts, not the tick it gives. An empty value opens unticked, yet OK
    // with the box unticked turns it into False, so the last row expects a rewrite. The first and
    // third rows store the same word again and expect none.
    const std::vector<Case> cases = {
        {"True", true, false}, {"True", false, true}, {"False", false, false},
        {"False", true, true}, {"", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.ticked ? " ticked" : " unticked"));
        SupPrefs::PutPref("WordCount", c.stored);
        // Each row needs an empty journal, or an UpdatePos from the row before would be found
        // again.
        journal->calls.clear();
        withPrefs([&c](PrefsWindow* p) {
            p->cbWordCount()->setValue(c.ticked);
            p->btnSave()->Push();
        });
        EXPECT_EQ(journal->callNames().contains("UpdatePos"), c.rewritten);
        EXPECT_EQ(Globals::WordCount, c.ticked);
    }
}

TEST_F(PrefsWindowTest, CancelEscapeAndTheCloseBoxStoreNothing)
{
    // Three separate ways out that must behave alike. Escape is sent to a check box rather than to
    // the window, so the key has to find its way up from the control.
    const std::vector<std::pair<const char*, std::function<void(PrefsWindow*)>>> closers = {
        {"Cancel", [](PrefsWindow* p) { p->btnCancel()->Push(); }},
        {"Escape",
         [](PrefsWindow* p) { QTest::keyClick(p->cbConfirm()->widget(), Qt::Key_Escape); }},
        {"close box", [](PrefsWindow* p) { p->widget()->close(); }},
    };
    SupPrefs::PutPref("WordCount", "True");
    for (const auto& [name, close] : closers) {
        SCOPED_TRACE(name);
        // A fresh snapshot for each closer keeps the failures apart and clears the journal.
        const Untouched before = untouched();
        withPrefs([&](PrefsWindow* p) {
            // The other font is chosen against the caption, which is what the window shows at that
            // moment.
            changeEverySetting(p, someOtherFont(p->bbFontType()->Caption()));
            close(p);
            // Checked here because withPrefs would close a window left open, and the state
            // afterwards would no longer tell.
            EXPECT_TRUE(p->isClosed());
        });
        expectUntouched(before);
    }
}

// A preference that cannot be stored is not lost without a word: OK says so
// and the window stays open with what the user set, none of it applied;
// OK once the file can be written again stores and applies it all.
TEST_F(PrefsWindowTest, OkThatCannotStoreSaysSoAndKeepsTheWindowAsTheUserSetIt)
{
    // The fault lasts as long as the returned pointer, whose deleter undoes it. That way a case
    // cannot leave its fault behind, even when an assertion leaves the block early.
    struct Case {
        const char* name;
        // Makes every write of the preferences fail until the answer goes.
        std::function<std::shared_ptr<void>()> breakWrites;
    };
    const std::vector<Case> cases = {
        {"the file cannot grow (a full disk)",
         [] { return std::make_shared<bwtest::FileSizeLimit>(16); }},
        // The file takes its place, but may not be on the disk yet.
        {"the folder cannot be flushed",
         [] {
             PendingFile::setFolderFlushErrorForTesting(EIO);
             // A shared_ptr made from nullptr with a deleter still runs that deleter when its last
             // copy goes, so no object is needed to reset the error.
             return std::shared_ptr<void>(
                 nullptr, [](void*) { PendingFile::setFolderFlushErrorForTesting(0); });
         }},
        // A lock of its own in this process stands for another copy's, as
        // the locks belong to open files, not processes.
        {"another copy holds the file and does not let go",
         [] { return std::make_shared<FileLock>(SupPrefs::PrefFileName() + ".lock"); }},
        {"a folder where the file belongs",
         [] {
             // The bytes are read before the file is removed, and the deleter writes them back
             // once the folder is gone. The subfolder keeps the folder from being empty, so it
             // cannot be removed as an empty one would be. The restored file is what
             // expectUntouched later compares.
             const QString path = SupPrefs::PrefFileName();
             const QByteArray bytes = prefFileBytes();
             EXPECT_TRUE(QFile::remove(path));
             EXPECT_TRUE(QDir().mkpath(path + "/inside"));
             return std::shared_ptr<void>(nullptr, [path, bytes](void*) {
                 QDir(path).removeRecursively();
                 QFile file(path);
                 EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored anew for each case, as the case before ended with WordCount stored as False.
        SupPrefs::PutPref("WordCount", "True");
        const Untouched before = untouched();
        const QString font = someOtherFont(before.editorFont);
        // Plain values are copied out because the boxes belong to the window, and the stored
        // preferences are compared after it has closed.
        std::vector<std::pair<QString, bool>> ticks; // key, tick set
        withPrefs([&](PrefsWindow* p) {
            changeEverySetting(p, font);
            const std::vector<std::pair<QString, CheckBox*>> boxes = {
                {"ConfirmDelete", p->cbConfirm()},
                {"ClearAfterQuit", p->cbClearAfterQuit()},
                {"Master", p->cbMaster()},
                {"WordCount", p->cbWordCount()},
                {"CursorInNote", p->cbCursorInNote()},
                {"CursorToEnd", p->cbCursorToEnd()}};
            for (const auto& [key, box] : boxes)
                ticks.emplace_back(key, box->Value());
            {
                // The inner block ends the fault right after the failed OK. The file has to be
                // readable for the comparison below and writable for the second OK.
                const std::shared_ptr<void> broken = c.breakWrites();
                ModalTestHook::expect(message("Unable to save the preferences.", "NotifyWindow"));
                p->btnSave()->Push();
            }
            // A message that never came would leave its expected action waiting. The assertion
            // leaves only this action, and withPrefs then closes the window.
            ASSERT_EQ(ModalTestHook::pendingActions(), 0) << "the message came";
            ASSERT_FALSE(p->isClosed());
            for (std::size_t i = 0; i < boxes.size(); ++i)
                EXPECT_EQ(boxes[i].second->Value(), ticks[i].second)
                    << boxes[i].first.toStdString();
            EXPECT_EQ(p->bbFontSize()->Caption(), "72");
            EXPECT_EQ(p->bbFontType()->Caption(), font);
            EXPECT_EQ(p->ColorWellf()->getColorAsHexString(), "#010203");
            EXPECT_EQ(p->ColorWellb()->getColorAsHexString(), "#040506");
            // This holds for the failed folder flush too: although the new file had taken its
            // place, the old bytes must be back by now.
            expectUntouched(before);

            // Nothing is set again before this push, so the values stored below can only come from
            // what the window kept.
            p->btnSave()->Push();
            EXPECT_TRUE(p->isClosed()) << "stored at the second OK";
        });
        const QMap<QString, QString> stored = prefs();
        for (const auto& [key, ticked] : ticks)
            EXPECT_EQ(stored[key], QString(ticked ? "True" : "False")) << key.toStdString();
        EXPECT_EQ(stored["FontSize"], "72");
        EXPECT_EQ(stored["FontType"], font);
        EXPECT_EQ(stored["FontColour"], "#010203");
        EXPECT_EQ(stored["BackColour"], "#040506");
        // WordCount was stored as True and its box flipped, so the switch must end up off.
        EXPECT_FALSE(Globals::WordCount);
        EXPECT_EQ(Globals::CursorInNote, !before.cursorInNote);
        EXPECT_EQ(Globals::CursorToEnd, !before.cursorToEnd);
        EXPECT_EQ(window->edNote()->TextFont(), font);
    }
}

// The disk fills up during OK: the settings that would fit are not stored
// while the rest are not, nor in effect; the box to confirm deletions, made
// off first, stays on, also once Cancel closes the window.
TEST_F(PrefsWindowTest, OkStoresItsSettingsAllOrNone)
{
    // All three start as True so that unticking a box makes its value longer, and the file grows
    // by a known amount.
    for (const char* key : {"ConfirmDelete", "ClearAfterQuit", "Master"})
        ASSERT_TRUE(SupPrefs::PutPref(key, "True"));
    const Untouched before = untouched();
    withPrefs([&](PrefsWindow* p) {
        // "True" to "False" makes the file a byte longer, twice: room for
        // the first only.
        p->cbConfirm()->setValue(false);
        p->cbMaster()->setValue(false);
        {
            // For a file of 200 bytes the limit is 201. One change from True to False needs 201
            // and would fit, both need 202 and do not. Saving key by key would therefore leave the
            // first change stored.
            bwtest::FileSizeLimit limit(before.file.size() + 1);
            ModalTestHook::expect(message("Unable to save the preferences.", "NotifyWindow"));
            p->btnSave()->Push();
        }
        ASSERT_EQ(ModalTestHook::pendingActions(), 0) << "the message came";
        expectUntouched(before);
        p->btnCancel()->Push();
    });
    // Repeated after Cancel, since closing the window must not store or apply what the failed OK
    // left in the controls.
    expectUntouched(before);
    EXPECT_EQ(SupPrefs::GetPref("ConfirmDelete"), "True");
}

// Another copy of the program on the same home moved the database while
// this one showed its preferences: OK here keeps the new folder, or the next
// start would make an empty database in the old one.
TEST_F(PrefsWindowTest, OkKeepsTheLocationAnotherCopyStoredWhileTheWindowWasOpen)
{
    // The folder is really created, so the stored location is one that exists.
    const QString moved = home->path() + "/movehere/";
    ASSERT_TRUE(QDir().mkpath(moved));
    withPrefs([&](PrefsWindow* p) {
        bwtest::OtherCopy other({"prefs"});
        // The other copy writes after this window has read its settings, so edLocation was filled
        // from the earlier folder. The reply confirms the write before OK is pushed.
        EXPECT_EQ(other.ask("put Location=" + moved).toStdString(), "stored 1");
        // A change of this window's own shows that OK did store, and did not keep the new location
        // merely by writing nothing.
        choose(p->bbFontSize(), "14");
        p->btnSave()->Push();
        EXPECT_TRUE(p->isClosed());
    });
    EXPECT_EQ(SupPrefs::GetPref("Location").toStdString(), moved.toStdString());
    EXPECT_EQ(SupPrefs::GetPref("FontSize").toStdString(), "14");
}

TEST_F(PrefsWindowTest, TheTabShownLastComesBackAtTheNextOpening)
{
    // The tab is changed and the window then cancelled, so remembering the tab does not depend on
    // OK.
    withPrefs([](PrefsWindow* p) {
        EXPECT_FALSE(p->btnBackup()->widget()->isVisible());
        EXPECT_TRUE(p->cbConfirm()->widget()->isVisible());
        p->TabPanel1()->setValue(1);
        EXPECT_TRUE(p->btnBackup()->widget()->isVisible());
        EXPECT_FALSE(p->cbConfirm()->widget()->isVisible());
        EXPECT_TRUE(p->btnSave()->widget()->isVisible()) << "OK shows on both tabs";
        p->btnCancel()->Push();
    });
    withPrefs([](PrefsWindow* p) {
        EXPECT_EQ(p->TabPanel1()->Value(), 1);
        EXPECT_TRUE(p->btnBackup()->widget()->isVisible());
        // The second round goes back to the first tab and closes with OK, which must leave
        // ActivePanel at 0.
        p->TabPanel1()->setValue(0);
        p->btnSave()->Push();
    });
    EXPECT_EQ(Globals::ActivePanel, 0);
}

TEST_F(PrefsWindowTest, CursorToEndIsEnabledOnlyWithCursorInNoteAndKeepsItsTick)
{
    SupPrefs::PutPref("CursorInNote", "False");
    SupPrefs::PutPref("CursorToEnd", "True");
    withPrefs([](PrefsWindow* p) {
        EXPECT_FALSE(p->cbCursorToEnd()->Enabled());
        // A real click turns the box on, while the code below turns it off through setValue. The
        // dependent box has to follow both.
        bwtest::mouseClick(p->cbCursorInNote(), 5, 10);
        EXPECT_TRUE(p->cbCursorInNote()->Value());
        EXPECT_TRUE(p->cbCursorToEnd()->Enabled());
        p->cbCursorInNote()->setValue(false);
        EXPECT_FALSE(p->cbCursorToEnd()->Enabled());
        EXPECT_TRUE(p->cbCursorToEnd()->Value());
        p->btnSave()->Push();
    });
    // Disabling the box does not clear it, so the choice is still there when CursorInNote is
    // turned on again.
    EXPECT_EQ(SupPrefs::GetPref("CursorToEnd"), "True") << "stored whether enabled or not";
    EXPECT_FALSE(Globals::CursorInNote);
}

TEST_F(PrefsWindowTest, MasterPasswordButtonsActAtOnceAndSurviveCancel)
{
    SQLDatabase* db = App::instance()->DB();
    withPrefs([this](PrefsWindow* p) {
        // Queued from inside the preferences action, this answers the dialog that btnSet opens on
        // top of the preferences. Both fields get the same text, as a new password has to be
        // repeated.
        ModalTestHook::expect([](Window* w) {
            auto* dialog = qobject_cast<ChangeMasterWindow*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->edNew()->setText("secret");
            dialog->edRepeat()->setText("secret");
            dialog->btnOk()->Push();
        });
        EXPECT_FALSE(p->btnRemove()->Enabled());
        // Emptied just before the push, so the first entry is a result of setting the password.
        journal->calls.clear();
        p->btnSet()->Push();
        EXPECT_TRUE(journal->callNames().startsWith("ToolbarStatus")) << "the toolbar refreshed";
        EXPECT_TRUE(p->btnRemove()->Enabled());
        p->btnCancel()->Push();
    });
    EXPECT_EQ(db->EncryptionKey(), "secret") << "Cancel does not undo the password";

    // A second opening shows that btnRemove takes its enabled state from the database, and not
    // just from the push made in the first window.
    withPrefs([](PrefsWindow* p) {
        ModalTestHook::expect([](Window* w) {
            auto* dialog = qobject_cast<RemoveMasterWindow*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->edCurrent()->setText("secret");
            dialog->btnOk()->Push();
        });
        EXPECT_TRUE(p->btnRemove()->Enabled());
        p->btnRemove()->Push();
        EXPECT_FALSE(p->btnRemove()->Enabled());
        p->btnCancel()->Push();
    });
    // The empty key means the password is gone, again although the window was closed with Cancel.
    EXPECT_EQ(db->EncryptionKey(), "");
}

namespace {
// Takes the place of the system's viewer for file addresses and collects what would have been
// opened. Qt calls the slot by its name, so open has to remain a slot of a Q_OBJECT class, and the
// moc include at the end has to stay.
class Viewer : public QObject {
    Q_OBJECT
public:
    Viewer() { QDesktopServices::setUrlHandler("file", this, "open"); }
    // Unregistering keeps Qt from calling a handler that no longer exists.
    ~Viewer() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};
} // namespace

TEST_F(PrefsWindowTest, HelpIconOpensTheManual)
{
    // Has to be alive before the click, or the manual would go to the real viewer.
    Viewer viewer;
    withPrefs([](PrefsWindow* p) {
        bwtest::mouseClick(p->Canvas2(), 8, 8);
        EXPECT_FALSE(p->isClosed());
        p->btnCancel()->Push();
    });
    // An assertion rather than an expectation, because front must not be called on an empty list.
    ASSERT_EQ(viewer.opened.size(), 1);
    EXPECT_TRUE(viewer.opened.front().toLocalFile().endsWith("/Resources/help.pdf"));
}

#include "PrefsWindowTest.moc"
