/*
 * Tests how a text area handles dropped files and dropped text, and how it saves its text to disk.
 * Each test gets a shown window whose editor accepts .txt and .c files and whose drop handler
 * appends names to a list. Drops are synthetic Qt events, judged by that list together with the
 * editor's text, so a file that was reported and also inserted as text would fail. The save tests
 * compare bytes on disk, including after a save has been killed partway.
 */
#include "framework/app/Application.h"
#include "framework/app/Window.h"
#include "framework/controls/TextArea.h"
#include "framework/files/FileType.h"
#include "framework/files/FolderItem.h"
#include "framework/input/DragItem.h"
#include "support/FreshHome.h"
#include "support/KillAtStep.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>

namespace {

class DropWindow : public Window {
public:
    TextArea* edNote = nullptr;
    QStringList dropped;

protected:
    void Layout() override { setDesignSize(300, 200); }
    void CreateControls() override
    {
        edNote = new TextArea;
        edNote->setBounds(10, 10, 280, 180);
        addControl(edNote, "edNote");
        FileType text;
        text.setName("text/plain");
        text.setExtensions(".txt;.c");
        edNote->AcceptFileDrop(text);
        // A drop that carries no file still leaves an entry, "<no file>", so an empty list proves
        // that the handler did not run at all.
        edNote->DropObject = [this](DragItem& item, int) {
            dropped << (item.FolderItemAvailable() ? item.FolderItem().Name() : "<no file>");
        };
    }
};

class TextAreaFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::Create<DropWindow>();
        window->Show();
        // A failure here skips the test body but not TearDown, which is why window is assigned
        // before this check.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
    }
    void TearDown() override { window->Close(); }

    // Drags data over the editor and drops it there, as a file manager does;
    // answers whether the editor took the drag when it entered.
    bool dragAndDrop(const QMimeData& data)
    {
        // Qt delivers drags over a scroll area to its viewport, so events sent to the outer widget
        // would miss the usual path.
        QWidget* target = static_cast<QPlainTextEdit*>(window->edNote->widget())->viewport();
        const QPoint at(20, 20);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Cleared first, so that acceptance read at the end can only come from handling the event.
        enter.setAccepted(false);
        QApplication::sendEvent(target, &enter);
        // Sent even if the enter event was refused, where a real drag would not drop. The refused
        // cases thus test the drop handling on its own as well.
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return enter.isAccepted();
    }

    QString makeFile(const QString& name)
    {
        const QString path = dir.path() + "/" + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("content");
        return path;
    }

    Application app;
    // Built before SetUp and destroyed after TearDown, so the folder outlasts the window's use;
    // its files go with it.
    QTemporaryDir dir;
    DropWindow* window = nullptr;
};

} // namespace

TEST_F(TextAreaFilesTest, FileDropsGoToDropObjectAndInsertNothing)
{
    struct Case {
        const char* name;
        QStringList files;
        // What dragAndDrop must answer for the enter event; the next field holds the names the
        // handler must have recorded. For f.png followed by g.txt these are false and an empty
        // list, since the first file decides.
        bool taken;
        QStringList dropped;
    };
    const std::vector<Case> cases = {
        {"accepted extension", {"a.txt"}, true, {"a.txt"}},
        {"extension in another case", {"B.C"}, true, {"B.C"}},
        {"only the first file counts", {"c.txt", "d.txt"}, true, {"c.txt"}},
        {"a type the area does not take", {"e.png"}, false, {}},
        {"an accepted file behind a refused first one", {"f.png", "g.txt"}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->dropped.clear();
        window->edNote->setText("kept");
        QList<QUrl> urls;
        for (const QString& name : c.files)
            urls << QUrl::fromLocalFile(makeFile(name));
        QMimeData data;
        data.setUrls(urls);
        // Gives the data a text form too, so Qt's own text insertion would have something to put
        // in the editor.
        data.setText(urls.first().toString());
        EXPECT_EQ(dragAndDrop(data), c.taken);
        EXPECT_EQ(window->dropped, c.dropped);
        EXPECT_EQ(window->edNote->Text(), "kept") << "Qt would insert the file's address";
    }
}

TEST_F(TextAreaFilesTest, TextDragsStillInsertTheirText)
{
    window->edNote->setText("");
    QMimeData data;
    data.setText("dragged words");
    dragAndDrop(data);
    EXPECT_EQ(window->edNote->Text(), "dragged words");
    EXPECT_TRUE(window->dropped.isEmpty());
}

TEST_F(TextAreaFilesTest, SaveWritesTheTextAsUtf8)
{
    window->edNote->setText("Grüße\nline two\n");
    const QString path = dir.path() + "/out.txt";
    ASSERT_TRUE(window->edNote->Save(FolderItem(path), false));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // ü is C3 BC and ß is C3 9F in UTF-8. The literal is split before the e because a hex escape
    // would otherwise take that letter as another digit.
    EXPECT_EQ(file.readAll(), QByteArray("Gr\xc3\xbc\xc3\x9f"
                                         "e\nline two\n"));

    // The folder "missing" does not exist, and Save must report that by its result.
    EXPECT_FALSE(window->edNote->Save(FolderItem(dir.path() + "/missing/out.txt"), false));
}

// An export killed at any step leaves the file there as it was or whole
// with the new text, and nothing beside it once it is written again.
TEST_F(TextAreaFilesTest, SaveKilledAtAnyStepLeavesTheOldOrTheNewFileAndNothingElse)
{
    bwtest::FreshHome home;
    home.shareWithChildProcesses();
    // 19 characters times 8000 gives 152,000 bytes, all ASCII.
    const QString text = QString("a line of the note\n").repeated(8000); // several writes
    window->edNote->setText(text);
    const QString exports = home.path() + "/exports";
    const QString path = exports + "/note.txt";
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "over an older export" : "a new file");
        // No value means that no file existed before, which differs from an existing empty file.
        const std::optional<QByteArray> before =
            replacing ? std::optional<QByteArray>("an older export") : std::nullopt;
        bwtest::killAtEachStep(
            [&] {
                // The check below ends with a complete export in this folder, so it is emptied to
                // give the next run the same start.
                QDir(exports).removeRecursively();
                ASSERT_TRUE(QDir().mkpath(exports));
                if (before) {
                    QFile file(path);
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                    file.write(*before);
                }
            },
            [&] { ASSERT_TRUE(window->edNote->Save(FolderItem(path), false)); },
            [&](PendingFile::Step step) {
                bwtest::expectKilledWriteLeft(path, before, text.toUtf8(), step);
                // The next export of that file takes what the kill left.
                ASSERT_TRUE(window->edNote->Save(FolderItem(path), false));
                // Looked at only after the second Save, so a temporary file left by the kill
                // itself is allowed until then.
                EXPECT_TRUE(bwtest::temporariesIn(exports).isEmpty());
            });
    }
}

TEST_F(TextAreaFilesTest, ADisabledAreaStillTakesFileDrops)
{
    window->edNote->setEnabled(false);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(makeFile("z.txt"))});
    // As the window system delivers it: to the window, which finds the
    // widget under the pointer.
    QWidget* top = window->widget();
    const QPoint inside = window->edNote->widget()->mapTo(top, QPoint(30, 30));
    // Five pixels left of and above the editor's corner, so the pointer is over the window but not
    // the editor.
    const QPoint outside = window->edNote->widget()->mapTo(top, QPoint(-5, -5));
    for (const auto& [at, expected] :
         std::vector<std::pair<QPoint, QStringList>>{{inside, {"z.txt"}}, {outside, {}}}) {
        window->dropped.clear();
        // Qt's choice of target: the widget under the pointer, or the
        // nearest parent of it that takes drops.
        QWidget* target = top->childAt(at);
        // May end with no target, in which case nothing is sent and the list stays empty, as the
        // outside position expects.
        while (target && !target->acceptDrops())
            target = target->parentWidget();
        if (target) {
            // Drag events carry positions in the receiver's own coordinates, and the receiver may
            // be a parent of the widget under the pointer.
            const QPoint local = target->mapFrom(top, at);
            QDragEnterEvent localEnter(local, Qt::CopyAction, &data, Qt::LeftButton,
                                       Qt::NoModifier);
            QApplication::sendEvent(target, &localEnter);
            QDropEvent localDrop(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &localDrop);
        }
        EXPECT_EQ(window->dropped, expected);
    }
    // This test never sets the text, so an empty editor shows that neither drop inserted anything.
    EXPECT_EQ(window->edNote->Text(), "");
}
