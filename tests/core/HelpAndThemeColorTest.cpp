/*
 * Exercises two services of Globals that depend on the desktop: opening the user manual and
 * reading the list colours. For the manual, a temporary program folder is laid out and a handler
 * for "file" URLs catches what would go to the PDF viewer, so a test can tell a hand-over from an
 * error message. The colour tests change the application's palette and watch when a new value is
 * picked up. Both halves work on process-wide state, which the fixture resets for the manual but
 * the colour tests carry over from one to the next.
 */
#include "core/Globals.h"
#include "core/SupShell.h"
#include "framework/app/Application.h"
#include "framework/app/ModalTestHook.h"
#include "framework/app/ProductInfo.h"
#include "framework/app/Window.h"
#include "framework/controls/PushButton.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Stands in for the desktop's PDF viewer: records what it was asked to open.
class Viewer : public QObject {
    Q_OBJECT
public:
    // Qt finds the method by its name at run time, so open must stay a slot of a Q_OBJECT class.
    Viewer() { QDesktopServices::setUrlHandler("file", this, "open"); }
    // The registration is process-wide and refers to this object, so it must end before the object
    // does.
    ~Viewer() override { QDesktopServices::unsetUrlHandler("file"); }
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toLocalFile(); }
};

// A program folder: bin/ with the executable, Resources/ beside it.
class DoHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::setProductName("Brindlewick Notes");
        QDir(root.path()).mkpath("bin");
        QDir(root.path()).mkpath("Resources");
        // Only the path matters here: the bin folder is made, but no executable is ever written
        // into it.
        ProductInfo::setExecutablePathForTesting(root.filePath("bin/brindlewick-notes"));
        ModalTestHook::clearShownWindows();
    }
    void TearDown() override { ProductInfo::setExecutablePathForTesting({}); }

    QString manualPath() const { return root.filePath("Resources/help.pdf"); }

    // The message DoHelp showed, or "" when it showed none.
    QString expectOneErrorMsg()
    {
        QString text;
        // Queued before DoHelp is called, because DoHelp returns only after its modal window has
        // been closed by this button press.
        ModalTestHook::expect([&text](Window* w) {
            EXPECT_STREQ(w->metaObject()->className(), "NotifyWindow");
            static_cast<PushButton*>(w->controlNamed("btnOk"))->Push();
        });
        Globals::DoHelp();
        // The record was emptied in SetUp, so exactly one entry means one message; none or several
        // both give an empty result and fail the comparison.
        const auto& shown = ModalTestHook::shownWindows();
        if (shown.size() != 1)
            return {};
        // Entries read as control name, equals sign, text. "stMsg=" has six characters, so mid(6)
        // leaves the bare message.
        for (const QString& entry : shown.front().texts)
            if (entry.startsWith("stMsg="))
                text = entry.mid(6);
        return text;
    }

    QTemporaryDir root;
    Viewer viewer;
};

} // namespace

TEST_F(DoHelpTest, OpensTheManualInTheDesktopsViewer)
{
    // An empty file is enough, since the viewer only records the path.
    QFile manual(manualPath());
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    Globals::DoHelp();
    EXPECT_EQ(viewer.opened, QStringList{manualPath()});
    EXPECT_TRUE(ModalTestHook::shownWindows().empty());
}

TEST_F(DoHelpTest, MissingManualIsReported)
{
    EXPECT_EQ(expectOneErrorMsg(), "User manual was not found, it is missing.");
    EXPECT_TRUE(viewer.opened.isEmpty());
}

TEST_F(DoHelpTest, ManualThatCannotBeOpenedIsReported)
{
    // Something by that name that no viewer can open.
    ASSERT_TRUE(QDir().mkpath(manualPath()));
    EXPECT_EQ(expectOneErrorMsg(), "Unable to open the user manual.");
    EXPECT_TRUE(viewer.opened.isEmpty());
}

TEST_F(DoHelpTest, NoFolderAboveTheExecutableIsReported)
{
    // The executable sits directly in the root folder, which has no parent where a Resources
    // folder could be looked for.
    ProductInfo::setExecutablePathForTesting("/brindlewick-notes");
    EXPECT_EQ(expectOneErrorMsg(), "Unable to open the user manual.");
}

TEST_F(DoHelpTest, OpenWithPreviewAnswersWhetherTheFileWasHandedOver)
{
    QFile manual(manualPath());
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.close();
    EXPECT_TRUE(SupShell::OpenWithPreview(FolderItem(manualPath())));
    EXPECT_FALSE(SupShell::OpenWithPreview(FolderItem(root.filePath("gone.pdf"))));
    EXPECT_FALSE(SupShell::OpenWithPreview(FolderItem()));
    // One entry only: the absent file and the empty item were turned down before reaching the
    // handler.
    EXPECT_EQ(viewer.opened, QStringList{manualPath()});
}

namespace {

void setListColours(const QColor& base, const QColor& alternate)
{
    // Starts from the palette in force so that the other colour roles keep their values.
    QPalette palette = QApplication::palette("QAbstractItemView");
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, alternate);
    QApplication::setPalette(palette, "QAbstractItemView");
}

} // namespace

TEST(GetThemeColor, EvenRowBrushIsTheListBaseOddRowBrushItsAlternate)
{
    setListColours(QColor(0x10, 0x20, 0x30), QColor(0x40, 0x50, 0x60));
    EXPECT_EQ(Globals::GetThemeColor(56), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(Globals::GetThemeColor(57), QColor(0x40, 0x50, 0x60));
    EXPECT_EQ(Globals::GetThemeColor(0), QColor(0x10, 0x20, 0x30)) << "any other brush: base";
}

// The kept entry also outlives a test. The one above ends by asking for brush 0, so 56 is read
// afresh here even when both run in one process; this one ends on 56, and the next starts with 57.
TEST(GetThemeColor, KeepsTheLastBrushOnly)
{
    setListColours(QColor("#111111"), QColor("#222222"));
    EXPECT_EQ(Globals::GetThemeColor(56), QColor("#111111"));
    setListColours(QColor("#333333"), QColor("#444444"));
    EXPECT_EQ(Globals::GetThemeColor(56), QColor("#111111")) << "same brush again: kept colour";
    EXPECT_EQ(Globals::GetThemeColor(57), QColor("#444444"));
    EXPECT_EQ(Globals::GetThemeColor(56), QColor("#333333")) << "the one entry was replaced";
}

TEST(GetThemeColor, DropsTransparency)
{
    setListColours(QColor(10, 20, 30, 128), QColor(40, 50, 60, 0));
    EXPECT_EQ(Globals::GetThemeColor(57), QColor(40, 50, 60));
    EXPECT_EQ(Globals::GetThemeColor(57).alpha(), 255);
}

#include "HelpAndThemeColorTest.moc"
