#include "support/NotesProgram.h"
#include "support/Timeouts.h"

#include "controls/undoEditFieldClass.h"
#include "dialogs/FindWindow.h"
#include "framework/controls/LineEditWidget.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/TextField.h"
#include "framework/controls/ToolButton.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Toolbar1.h"
#include "framework/menus/MenuItem.h"
#include "framework/platform/ClipboardWatch.h"
#include "support/Mouse.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSocketNotifier>
#include <QTest>
#include <QTreeWidget>
#include <QtGui/qguiapplication_platform.h>
#include <csignal>
#include <functional>
#include <xcb/xcb.h>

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
    // program has heard of it, let alone asked it anything. answers: how it
    // answers ("slow:MS", "silent"; promptly when empty).
    explicit ClipboardOwner(const QString& offer, State state = Running,
                            const QString& answers = QString())
    {
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::changed);
        QStringList arguments = {offer};
        if (!answers.isEmpty())
            arguments.append(answers);
        m_process.start(QStringLiteral(BW_TEST_CLIPBOARD_OWNER), arguments);
        const bool ready = waitForLine([](const QByteArray& line) { return line == "ready"; });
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
        EXPECT_TRUE(m_process.waitForFinished(bwtest::scaledMs(10000)));
        heardOf(changed);
    }

    // From now on it keeps its answers (but what it offers) until release:
    // the test, not the load on the machine, decides when a text is late.
    void hold() { ASSERT_TRUE(tell("hold", "holding")); }
    void release() { ASSERT_TRUE(tell("release", "released")); }

    // The questions it was asked about the clipboard for target so far:
    // the windows the answers go to.
    QList<quint32> askedFor(const QByteArray& target)
    {
        QList<quint32> requestors;
        for (const QByteArray& line : lines()) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 4 && words[0] == "asked" && words[1] == "CLIPBOARD" &&
                words[2] == target)
                requestors.append(words[3].toUInt());
        }
        return requestors;
    }

    bool waitForLine(const std::function<bool(const QByteArray&)>& wanted)
    {
        const QDeadlineTimer deadline(bwtest::scaledMs(10000));
        for (;;) {
            const QList<QByteArray> seen = lines();
            for (const QByteArray& line : seen)
                if (wanted(line))
                    return true;
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
    }

private:
    // Sends command and waits for the owner to reply to it.
    bool tell(const QByteArray& command, const QByteArray& reply)
    {
        const qsizetype before = lines().count(reply);
        m_process.write(command + '\n');
        const QDeadlineTimer deadline(bwtest::scaledMs(10000));
        while (lines().count(reply) == before) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
        return true;
    }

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
            [&] { return heard(QClipboard::Clipboard) && heard(QClipboard::Selection); },
            bwtest::scaledMs(5000)));
    }

    const QList<QByteArray>& lines()
    {
        m_process.waitForReadyRead(0);
        while (m_process.canReadLine())
            m_lines.append(m_process.readLine().trimmed());
        return m_lines;
    }

    QProcess m_process;
    bool m_stopped = false;
    QList<QByteArray> m_lines;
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
// The main window with a note "one" shown.
class PasteOnXNote : public bwtest::NotesProgramTest {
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

class PasteOnXStoppedOwner : public PasteOnXNote {};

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
    EXPECT_TRUE(QTest::qWaitFor([this] { return paste()->Enabled(); }, bwtest::scaledMs(5000)))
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
    EXPECT_TRUE(QTest::qWaitFor([this] { return paste()->Enabled(); }, bwtest::scaledMs(5000)))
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
    // A transfer longer than a paste waits goes on, and its text goes in
    // when it ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->edNote()->Text().size() != 3; },
                                bwtest::scaledMs(10000)));
    const QString text = window->edNote()->Text();
    ASSERT_EQ(text.size(), 3 + size);
    EXPECT_TRUE(text.startsWith("oneabcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(text.mid(3 + 79, 2), "\nc");
}

// An owner that takes 1.5 s over every answer: longer than a paste keeps
// the program waiting, shorter than Qt's own five seconds. Each paste still
// inserts its text, where it was asked, once the text comes.
class PasteOnXSlowOwner : public PasteOnXNote {
protected:
    static constexpr int kAnswerMs = 1500;
    static_assert(kAnswerMs > ClipboardWatch::kPasteBoundMs &&
                  kAnswerMs < ClipboardWatch::kPasteKeptMs);

    void SetUp() override
    {
        PasteOnXNote::SetUp();
        owner = std::make_unique<ClipboardOwner>("text:pasted", ClipboardOwner::Running,
                                                 "slow:" + QString::number(kAnswerMs));
        // What the owner offers is asked once it takes the clipboard.
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return paste()->Enabled(); }, bwtest::scaledMs(10000)));
    }
    void TearDown() override
    {
        owner.reset();
        PasteOnXNote::TearDown();
    }

    std::unique_ptr<ClipboardOwner> owner;
};

TEST_F(PasteOnXSlowOwner, RepeatedPastesInsertTheTextWhereTheyWereAsked)
{
    auto* description = static_cast<QLineEdit*>(window->edDescription()->widget());
    struct Place {
        const char* name;
        QWidget* widget;
        std::function<void()> caretInTheMiddleOfABCD;
        std::function<QString()> text;
    };
    const Place places[] = {
        {"note editor", editor,
         [this] {
             window->edNote()->setText("abcd");
             QTextCursor cursor = editor->textCursor();
             cursor.setPosition(2);
             editor->setTextCursor(cursor);
         },
         [this] { return window->edNote()->Text(); }},
        {"description", description,
         [this, description] {
             window->edDescription()->setText("abcd");
             description->setCursorPosition(2);
         },
         [description] { return description->text(); }},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        place.widget->setFocus();
        place.caretInTheMiddleOfABCD();
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(place.widget, Qt::Key_V, Qt::ControlModifier);
        const QString expected = "ab" + QString("pasted").repeated(4) + "cd";
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return place.text() == expected; }, bwtest::scaledMs(15000)));
        EXPECT_EQ(place.text(), expected);
    }
}

TEST_F(PasteOnXSlowOwner, ALateTextIsDroppedWhereAnythingChangedSinceThePaste)
{
    auto* description = static_cast<QLineEdit*>(window->edDescription()->widget());
    struct Change {
        const char* name;
        std::function<void()> change;
        QString note; // the note afterwards
    };
    const Change changes[] = {
        {"a key typed", [this] { QTest::keyClick(editor, Qt::Key_X); }, "onex"},
        {"the caret moved", [this] { editor->moveCursor(QTextCursor::Start); }, "one"},
        {"the text selected", [this] { editor->selectAll(); }, "one"},
        {"another text set", [this] { window->edNote()->setText("two"); }, "two"},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        window->edNote()->setText("one");
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(window->edNote()->Text(), "one") << "the owner takes longer than a paste waits";
        change.change();
        // A paste elsewhere now gets the same text when it comes.
        window->edDescription()->setText("ab");
        description->setFocus();
        description->end(false);
        QTest::keyClick(description, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return description->text() == "abpasted"; },
                                    bwtest::scaledMs(10000)));
        QApplication::processEvents();
        EXPECT_EQ(window->edNote()->Text(), change.note);
    }
}

// A program of another toolkit may offer its text in one format alone, and
// answer in a type of its own choosing. Every paste takes the text,
// decoded by the type the owner answered with, else by the charset the
// format names, however spelt, in the note editor and in the find
// dialog's field alike.
struct FormatCase {
    const char* name;
    QString owner; // the owner's offer (see tools/ClipboardOwner.cpp)
    QString words; // what the owner offers; every paste takes it
};

const QString kFormatWords = QStringLiteral("Grüße, déjà vu");
// Beyond Latin-1: COMPOUND_TEXT switches charsets for these.
const QString kWordsBeyondLatin1 = QStringLiteral("Grüße, Ωμέγα, Слово");

void PrintTo(const FormatCase& format, std::ostream* out)
{
    *out << format.name;
}

class PasteOnXFormat : public PasteOnXNote, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(PasteOnXFormat, APasteTakesTheTextByTheTypeAndCharsetTheOwnerGives)
{
    const FormatCase& format = GetParam();
    ClipboardOwner owner(format.owner + ":" + format.words);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            window->ToolbarStatus();
            return paste()->Enabled();
        },
        bwtest::scaledMs(10000)))
        << "the toolbar's Paste";

    EXPECT_EQ(pastedIntoNote(), format.words);
    runFindWindow([&format](FindWindow* find) {
        auto* field = static_cast<QLineEdit*>(find->edFind()->widget());
        find->edFind()->setText("ab");
        field->setFocus();
        field->end(false);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text(), "ab" + format.words) << "the find field";
    });
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PasteOnXFormat,
    ::testing::Values(
        FormatCase{"PlainTextInUtf8", "as:text/plain;charset=utf-8", kFormatWords},
        FormatCase{"PlainTextNamingNoCharset", "as:text/plain", kFormatWords},
        FormatCase{"PlainTextInUtf8SpeltInCapitals", "as:text/plain;charset=UTF-8",
                   kFormatWords},
        FormatCase{"PlainTextInLatin1", "as:text/plain;charset=iso-8859-1", kFormatWords},
        FormatCase{"PlainTextInUtf16WithoutAByteOrderMark",
                   "typed:text/plain;charset=utf-16:text/plain;charset=utf-16:UTF-16LE",
                   kWordsBeyondLatin1},
        FormatCase{"PlainTextInUtf16BigEndianWithAByteOrderMark",
                   "typed:text/plain;charset=utf-16:text/plain;charset=utf-16:UTF-16BE+bom",
                   kWordsBeyondLatin1},
        FormatCase{"TextAnsweredAsUtf8String", "typed:TEXT:UTF8_STRING:UTF-8",
                   kWordsBeyondLatin1},
        FormatCase{"TextAnsweredAsString", "typed:TEXT:STRING:ISO-8859-1", kFormatWords},
        FormatCase{"TextAnsweredAsCompoundText", "typed:TEXT:COMPOUND_TEXT:compound",
                   kWordsBeyondLatin1},
        FormatCase{"CompoundTextAlone", "typed:COMPOUND_TEXT:COMPOUND_TEXT:compound",
                   kWordsBeyondLatin1}),
    [](const auto& info) { return std::string(info.param.name); });

// The note area's fields serve every note in turn, and two notes may read
// the same in them. A text that comes late goes into the note and the field
// that asked for it, unchanged since, and into no other: not into another
// note shown meanwhile, however alike, nor into the same note shown again.
class PasteOnXLateText;

struct LateCase {
    const char* name;
    // Sets the scene, before the paste in note A.
    std::function<void(PasteOnXLateText*)> prepare;
    // Done while the text is late.
    std::function<void(PasteOnXLateText*)> move;
    bool goesIn; // the text goes into A's field
};

void PrintTo(const LateCase& late, std::ostream* out)
{
    *out << late.name;
}

class PasteOnXLateText : public bwtest::NotesProgramTest,
                         public ::testing::WithParamInterface<LateCase> {
public:
    static constexpr int kWaitMs = 10000 * BW_TEST_TIMEOUT_SCALE;

    // A click at the middle of the note's row.
    void clickNote(qint64 id)
    {
        Listbox* notes = window->NoteList();
        auto* tree = static_cast<QTreeWidget*>(notes->widget());
        const int row = rowOfId(notes, id);
        ASSERT_GE(row, 0) << id;
        const QPoint at =
            tree->viewport()->mapTo(tree, tree->visualItemRect(tree->topLevelItem(row)).center());
        bwtest::mouseClick(notes, at.x(), at.y());
        ASSERT_EQ(window->SaveThisRecord(), id);
    }
    void focusNoteList()
    {
        window->NoteList()->SetFocus();
        ASSERT_TRUE(window->NoteList()->HasFocus());
    }
    // Ctrl+N, a new note shown.
    void newNote()
    {
        const qint64 before = newestNote();
        QTest::keyClick(window->widget()->windowHandle(), Qt::Key_N, Qt::ControlModifier);
        ASSERT_NE(newestNote(), before);
        ASSERT_EQ(window->SaveThisRecord(), newestNote());
    }
    // Notes > Duplicate on the shown note; the copy is kept in copy.
    void duplicate()
    {
        window->runEnablingPass();
        ASSERT_TRUE(window->dispatchMenuItem("miDuplicateNote"));
        copy = newestNote();
        ASSERT_EQ(stored(copy, "Description"), "Same");
    }
    qint64 newestNote() const { return storedValue("SELECT MAX(ID) FROM Notes").toLongLong(); }

    qint64 a = -1;
    qint64 b = -1;
    qint64 copy = -1;

protected:
    void SetUp() override
    {
        bwtest::NotesProgramTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        const qint64 cat = addCategory("Work");
        a = addNote(cat, "Same");
        b = addNote(cat, "Same");
        startProgram();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget(), kWaitMs));
        owner = std::make_unique<ClipboardOwner>("text:pasted");
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                window->ToolbarStatus();
                return window->Toolbar11()->btnPaste()->Enabled();
            },
            kWaitMs));
    }
    void TearDown() override
    {
        owner.reset();
        bwtest::NotesProgramTest::TearDown();
    }

    std::unique_ptr<ClipboardOwner> owner;
};

TEST_P(PasteOnXLateText, GoesOnlyIntoTheNoteAndFieldThatAskedForIt)
{
    const LateCase& late = GetParam();
    auto* editor = static_cast<QPlainTextEdit*>(window->edNote()->widget());
    auto* description = static_cast<QLineEdit*>(window->edDescription()->widget());
    auto* secureCode = static_cast<QLineEdit*>(window->edSecureCode()->widget());
    struct Place {
        const char* name;
        QWidget* widget;
        std::function<void()> caretToEnd;
        std::function<QString()> text;
    };
    const Place places[] = {
        {"note editor", editor, [editor] { editor->moveCursor(QTextCursor::End); },
         [this] { return window->edNote()->Text(); }},
        {"description", description, [description] { description->end(false); },
         [description] { return description->text(); }},
        {"secure code", secureCode, [secureCode] { secureCode->end(false); },
         [secureCode] { return secureCode->text(); }},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        clickNote(a);
        if (late.prepare)
            late.prepare(this);
        ASSERT_EQ(window->SaveThisRecord(), a);
        const QString asked = place.text();
        place.widget->setFocus();
        place.caretToEnd();
        // The text comes once the move is done, however long the move took.
        owner->hold();
        QElapsedTimer sincePaste;
        sincePaste.start();
        QTest::keyClick(place.widget, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(place.text(), asked) << "the owner holds the text longer than a paste waits";
        late.move(this);
        const QString shown = place.text();
        ASSERT_FALSE(shown.contains("pasted"));
        // Past that the text is dropped wherever it was asked for, and the
        // move would show nothing.
        ASSERT_LT(sincePaste.elapsed(), ClipboardWatch::kPasteKeptMs)
            << "the move took longer than a late text is kept";
        owner->release();

        // A paste elsewhere gets the same text when it comes: by then the
        // late one has gone in or been dropped.
        LineEditWidget elsewhere;
        LineEditWidget::pasteInto(&elsewhere);
        ASSERT_TRUE(QTest::qWaitFor([&] { return elsewhere.text() == "pasted"; }, kWaitMs));
        QApplication::processEvents();
        if (late.goesIn) {
            EXPECT_EQ(place.text(), asked + "pasted");
        } else {
            EXPECT_EQ(place.text(), shown);
            window->SaveNote();
            EXPECT_EQ(storedCount("Description LIKE '%pasted%' OR Note LIKE '%pasted%' OR "
                                  "SecureCode LIKE '%pasted%'"),
                      0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, PasteOnXLateText,
    ::testing::Values(
        LateCase{"NothingDone", nullptr, [](PasteOnXLateText*) {}, true},
        // Leaving the description tidies it, which sets no text unless the
        // tidying changes it.
        LateCase{"TheFocusMovedToTheNoteList", nullptr,
                 [](PasteOnXLateText* t) { t->focusNoteList(); }, true},
        LateCase{"AnotherNoteClicked", nullptr, [](PasteOnXLateText* t) { t->clickNote(t->b); },
                 false},
        LateCase{"AnotherNoteClickedAndBack", nullptr,
                 [](PasteOnXLateText* t) {
                     t->clickNote(t->b);
                     t->clickNote(t->a);
                 },
                 false},
        LateCase{"NewNote", nullptr, [](PasteOnXLateText* t) { t->newNote(); }, false},
        LateCase{"TheCopyDuplicateMadeClicked", [](PasteOnXLateText* t) { t->duplicate(); },
                 [](PasteOnXLateText* t) { t->clickNote(t->copy); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

using PasteOnXOwnerQuestions = PasteOnXNote;

// What an owner offers is asked once per change of the clipboard; a paste
// asks only for the text.
TEST_F(PasteOnXOwnerQuestions, APasteAsksTheOwnerForTheTextAlone)
{
    ClipboardOwner owner("text:pasted");
    ASSERT_TRUE(QTest::qWaitFor([this] { return paste()->Enabled(); }, bwtest::scaledMs(10000)));
    const qsizetype asked = owner.askedFor("TARGETS").size();
    EXPECT_EQ(asked, 1);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pastedIntoNote(), "pasted");
        EXPECT_TRUE(QTest::qWaitFor([&] { return owner.askedFor("UTF8_STRING").size() >= i; },
                                    bwtest::scaledMs(5000)));
    }
    EXPECT_EQ(owner.askedFor("TARGETS").size(), asked);
    EXPECT_EQ(owner.askedFor("UTF8_STRING").size(), 3);
}

using PasteOnXWatchConnection = PasteOnXNote;

// When the server closes the watch's own connection (here: the client of a
// window the watch made is killed, as xkill does), its descriptor is
// readable for ever; a notifier left on it would keep the event loop
// turning at full speed. The watch lets go of it, and pasting goes on.
TEST_F(PasteOnXWatchConnection, AKilledConnectionLeavesNoNotifierAndPastingGoesOn)
{
    auto* qt = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_setup_t* setup = xcb_get_setup(qt);
    const QList<QSocketNotifier*> notifiers =
        ClipboardWatch::instance()->findChildren<QSocketNotifier*>();
    ASSERT_EQ(notifiers.size(), 1);
    const QPointer<QSocketNotifier> notifier = notifiers.first();
    {
        // An owner that never answers keeps the watch's question window.
        ClipboardOwner silent("text:unanswered", ClipboardOwner::Running, "silent");
        quint32 window = 0;
        ASSERT_TRUE(silent.waitForLine([&](const QByteArray&) {
            for (quint32 requestor : silent.askedFor("TARGETS"))
                if ((requestor & ~setup->resource_id_mask) != setup->resource_id_base)
                    window = requestor;
            return window != 0;
        })) << "the watch asks the new owner";
        xcb_kill_client(qt, window);
        xcb_flush(qt);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !notifier || !notifier->isEnabled(); },
                                    bwtest::scaledMs(5000)));
    }

    ClipboardOwner owner("text:pasted");
    EXPECT_EQ(pastedIntoNote(), "pasted");
    // The change of owner connected the watch anew.
    int live = 0;
    for (QSocketNotifier* n : ClipboardWatch::instance()->findChildren<QSocketNotifier*>())
        live += n->isEnabled();
    EXPECT_EQ(live, 1);
}

} // namespace
