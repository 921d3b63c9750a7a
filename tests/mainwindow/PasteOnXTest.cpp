#include "support/NotesProgram.h"

#include "controls/undoEditFieldClass.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/TextField.h"
#include "framework/controls/ToolButton.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Toolbar1.h"
#include "framework/menus/MenuItem.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <functional>

// Pasting on a real X display, with the clipboard and the primary selection
// owned by another program: still running, or gone. Whatever the clipboard
// holds, a paste inserts its text or nothing, by every way of pasting, in
// every field of the main window; it never ends the program.

namespace {

// Another program owning the clipboard (see tools/ClipboardOwner.cpp).
class ClipboardOwner {
public:
    explicit ClipboardOwner(const QString& offer)
    {
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::changed);
        m_process.start(QStringLiteral(BW_TEST_CLIPBOARD_OWNER), {offer});
        const bool ready = m_process.waitForReadyRead(10000) &&
                           m_process.readAllStandardOutput().contains("ready");
        EXPECT_TRUE(ready) << m_process.readAllStandardError().toStdString();
        heardOf(changed);
    }
    ~ClipboardOwner() { quit(); }
    // The owner quits, and what it offered goes with it.
    void quit()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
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
// and the middle button, which pastes the primary selection.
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

        {"middle button",
         [=] {
             const QPoint end(clickTarget->width() - 4, clickTarget->height() - 4);
             QTest::mouseClick(clickTarget, Qt::MiddleButton, {}, end);
         }},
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

    struct Field {
        const char* name;
        Control* control;
        std::function<void(const QString&)> setText;
    };
    const std::vector<Field> fields = {
        {"description", window->edDescription(),
         [this](const QString& text) { window->edDescription()->setText(text); }},
        {"secure code", window->edSecureCode(),
         [this](const QString& text) { window->edSecureCode()->setText(text); }},
    };
    for (const Field& field : fields) {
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
