#include "support/NotesProgram.h"

#include "controls/undoEditFieldClass.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/TextField.h"
#include "framework/controls/ToolButton.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Toolbar1.h"
#include "framework/menus/MenuItem.h"
#include "framework/platform/ClipboardWatch.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <functional>

// Pasting on a real X display, with the clipboard and the primary selection
// owned by another program: running, stopped, or gone. Whatever the clipboard
// holds, a paste inserts its text or nothing, by every way of pasting, in
// every field of the main window; it never ends the program.

namespace {

// Another program owning the clipboard (see tools/ClipboardOwner.cpp).
class ClipboardOwner {
public:
    enum State { Running, Stopped };

    // Stopped: the owner stops as soon as it owns the clipboard, before this
    // program has heard of it, let alone asked it anything.
    explicit ClipboardOwner(const QString& offer, State state = Running)
    {
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::changed);
        m_process.start(QStringLiteral(BW_TEST_CLIPBOARD_OWNER), {offer});
        const bool ready = m_process.waitForReadyRead(10000) &&
                           m_process.readAllStandardOutput().contains("ready");
        EXPECT_TRUE(ready) << m_process.readAllStandardError().toStdString();
        if (state == Stopped)
            stop();
        heardOf(changed);
    }
    ~ClipboardOwner() { quit(); }
    // Alive but answering nothing, as a suspended terminal program is.
    void stop()
    {
        ASSERT_EQ(::kill(pid_t(m_process.processId()), SIGSTOP), 0);
        m_stopped = true;
    }
    void resume()
    {
        ASSERT_EQ(::kill(pid_t(m_process.processId()), SIGCONT), 0);
        m_stopped = false;
    }
    // The owner quits, and what it offered goes with it.
    void quit()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        if (m_stopped)
            resume();
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::changed);
        m_process.write("quit\n");
        m_process.closeWriteChannel();
        EXPECT_TRUE(m_process.waitForFinished(10000));
        heardOf(changed);
    }

private:
    // The server tells the program of a new owner through its event loop,
    // which a user's program runs between any two key presses; the test
    // lets it run until the news of both the clipboard and the selection
    // has come.
    static void heardOf(QSignalSpy& changed)
    {
        auto heard = [&changed](QClipboard::Mode mode) {
            for (const QList<QVariant>& signal : changed)
                if (signal.at(0).value<QClipboard::Mode>() == mode)
                    return true;
            return false;
        };
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return heard(QClipboard::Clipboard) && heard(QClipboard::Selection); }, 5000));
    }

    QProcess m_process;
    bool m_stopped = false;
};

struct ClipboardCase {
    const char* name;
    QString offer;   // what the other program offers
    bool ownerQuits; // it quits before the paste
    QString pasted;  // what a paste inserts
};

void PrintTo(const ClipboardCase& clip, std::ostream* out)
{
    *out << clip.name;
}

class PasteOnX : public bwtest::NotesProgramTest,
                 public ::testing::WithParamInterface<ClipboardCase> {};

struct PathCase {
    const char* name;
    std::function<void()> paste;
};

// The paths of pasting into one control: the shortcut, the Edit menu's item,
// X11's own paste key (which Qt takes before any menu), and the middle
// button, which pastes the primary selection.
std::vector<PathCase> pathsInto(MainWindow* window, QWidget* field, QWidget* clickTarget)
{
    return {
        {"Edit > Paste",
         [=] {
             window->runEnablingPass();
             if (window->EditPaste()->Enabled())
                 window->dispatchMenuItem("EditPaste");
         }},
        {"Ctrl+V", [=] { QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [=] { QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier); }},

        {"middle button",
         [=] {
             const QPoint end(clickTarget->width() - 4, clickTarget->height() - 4);
             QTest::mouseClick(clickTarget, Qt::MiddleButton, {}, end);
         }},
    };
}

// The main window's one-line fields.
struct Field {
    const char* name;
    Control* control;
    std::function<void(const QString&)> setText;
};

std::vector<Field> fieldsOf(MainWindow* window)
{
    return {
        {"description", window->edDescription(),
         [window](const QString& text) { window->edDescription()->setText(text); }},
        {"secure code", window->edSecureCode(),
         [window](const QString& text) { window->edSecureCode()->setText(text); }},
    };
}

TEST_P(PasteOnX, EveryWayOfPastingInsertsTheTextOrNothing)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    const ClipboardCase& clip = GetParam();
    const qint64 cat = addCategory("Work");
    addNote(cat, "Desc", "one");
    startProgram();
    ASSERT_EQ(window->edNote()->Text(), "one");

    ClipboardOwner owner(clip.offer);
    if (clip.ownerQuits)
        owner.quit();

    auto* editor = static_cast<QPlainTextEdit*>(window->edNote()->widget());
    auto paths = pathsInto(window, editor, editor->viewport());
    paths.push_back({"toolbar Paste", [this] {
                         window->ToolbarStatus();
                         ToolButton* button = window->Toolbar11()->btnPaste();
                         if (button->Enabled())
                             button->Push();
                     }});
    for (const PathCase& path : paths) {
        SCOPED_TRACE(std::string("note editor, ") + path.name);
        window->edNote()->setText("one");
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        path.paste();
        QApplication::processEvents();
        EXPECT_EQ(window->edNote()->Text(), "one" + clip.pasted);
    }

    for (const Field& field : fieldsOf(window)) {
        auto* line = static_cast<QLineEdit*>(field.control->widget());
        for (const PathCase& path : pathsInto(window, line, line)) {
            SCOPED_TRACE(std::string(field.name) + ", " + path.name);
            field.setText("ab");
            line->setFocus();
            line->end(false);
            path.paste();
            QApplication::processEvents();
            EXPECT_EQ(line->text(), "ab" + clip.pasted);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clipboards, PasteOnX,
    ::testing::Values(ClipboardCase{"TextFromARunningProgram", "text:pasted", false, "pasted"},
                      ClipboardCase{"TextWhoseOwnerQuit", "text:pasted", true, ""},
                      ClipboardCase{"AnImageOnly", "image", false, ""},
                      ClipboardCase{"AnOwnerOfferingNoFormat", "nothing", false, ""},
                      ClipboardCase{"AnOwnerOfferingNoFormatThatQuit", "nothing", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// An owner that is alive but stopped answers nothing, and Qt would wait on
// it five seconds at a time: for each keystroke that refreshes the toolbar,
// for each paste several times over. Typing keeps its pace, a paste comes
// back within the paste bound with nothing, and once the owner runs again
// its late answer enables Paste and pasting works.
class PasteOnXStoppedOwner : public bwtest::NotesProgramTest {
protected:
    void SetUp() override
    {
        bwtest::NotesProgramTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        const qint64 cat = addCategory("Work");
        addNote(cat, "Desc", "one");
        startProgram();
        editor = static_cast<QPlainTextEdit*>(window->edNote()->widget());
    }

    ToolButton* paste() const { return window->Toolbar11()->btnPaste(); }

    // Pastes with Ctrl+V at the end of the note "one".
    QString pastedIntoNote()
    {
        window->edNote()->setText("one");
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        return window->edNote()->Text().mid(3);
    }

    QPlainTextEdit* editor = nullptr;
};

TEST_F(PasteOnXStoppedOwner, TypingKeepsItsPaceBeforeTheOwnerEverAnswered)
{
    ClipboardOwner owner("text:pasted", ClipboardOwner::Stopped);
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    const QString typed = "abcdefghijklmnopqrst";
    QElapsedTimer typing;
    typing.start();
    for (const QChar c : typed) {
        QTest::keyClick(editor, c.toLatin1());
        // A hang guard, not a timing: the first key waits for the owner at
        // most kTextBoundMs, the others not at all; Qt alone would wait
        // seconds for every key.
        ASSERT_LT(typing.elapsed(), 3000) << "typing stalled before " << c.toLatin1();
    }
    EXPECT_EQ(window->edNote()->Text(), "one" + typed);
    EXPECT_FALSE(paste()->Enabled()) << "an owner that never answered offers nothing";

    owner.resume();
    EXPECT_TRUE(QTest::qWaitFor([this] { return paste()->Enabled(); }, 5000))
        << "the owner's late answer enables Paste";
    EXPECT_EQ(pastedIntoNote(), "pasted");
}

TEST_F(PasteOnXStoppedOwner, EveryWayOfPastingComesBackWithNothingWithinTheBound)
{
    ClipboardOwner owner("text:pasted");
    window->ToolbarStatus();
    ASSERT_TRUE(paste()->Enabled());
    owner.stop();

    // A paste waits for the owner at most kPasteBoundMs; Qt alone would
    // wait ten seconds or more. The margin makes this a hang guard.
    const qint64 guardMs = ClipboardWatch::kPasteBoundMs + 2000;
    std::vector<PathCase> paths = {{"toolbar Paste", [this] { paste()->Push(); }}};
    for (PathCase& path : pathsInto(window, editor, editor->viewport()))
        paths.push_back(path);
    for (const PathCase& path : paths) {
        SCOPED_TRACE(std::string("note editor, ") + path.name);
        window->edNote()->setText("one");
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        QElapsedTimer pasting;
        pasting.start();
        path.paste();
        ASSERT_LT(pasting.elapsed(), guardMs);
        EXPECT_EQ(window->edNote()->Text(), "one");
    }
    window->ToolbarStatus();
    EXPECT_FALSE(paste()->Enabled()) << "an owner that stopped answering offers nothing";

    for (const Field& field : fieldsOf(window)) {
        auto* line = static_cast<QLineEdit*>(field.control->widget());
        for (const PathCase& path : pathsInto(window, line, line)) {
            SCOPED_TRACE(std::string(field.name) + ", " + path.name);
            field.setText("ab");
            line->setFocus();
            line->end(false);
            QElapsedTimer pasting;
            pasting.start();
            path.paste();
            ASSERT_LT(pasting.elapsed(), guardMs);
            EXPECT_EQ(line->text(), "ab");
        }
    }

    owner.resume();
    EXPECT_TRUE(QTest::qWaitFor([this] { return paste()->Enabled(); }, 5000))
        << "the owner's late answer enables Paste again";
    EXPECT_EQ(pastedIntoNote(), "pasted");
}

using PasteOnXLarge = bwtest::NotesProgramTest;

// A very large clipboard arrives whole in the note editor (X hands it over
// in chunks); a field holds at most a line's worth and is left out.
TEST_F(PasteOnXLarge, TenMegabytesArriveWhole)
{
    const qint64 cat = addCategory("Work");
    addNote(cat, "Desc", "one");
    startProgram();
    const int size = 10 * 1024 * 1024;
    ClipboardOwner owner("large:" + QString::number(size));
    auto* editor = static_cast<QPlainTextEdit*>(window->edNote()->widget());
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    const QString text = window->edNote()->Text();
    ASSERT_EQ(text.size(), 3 + size);
    EXPECT_TRUE(text.startsWith("oneabcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(text.mid(3 + 79, 2), "\nc");
}

} // namespace
