/*
 * Checks the About window through its menu command: how many exist at a time, how the version is
 * written and what the two links open; on request it also saves pictures of this window and the
 * preferences. The fixture starts the program on a prepared database, and about() runs the command
 * and fetches the window. Tests that open it finish by pushing OK, which closes it. Link clicks
 * end in Opener, which records the addresses instead of launching a program.
 */
#include "PrefsFixture.h"

#include "core/Globals.h"
#include "framework/controls/Canvas.h"
#include "framework/controls/Label.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TabPanel.h"
#include "prefs/AboutWindow.h"
#include "prefs/PrefsWindow.h"
#include "support/Mouse.h"
#include "version.h"

#include <QApplication>
#include <QDesktopServices>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include "support/QtPrinters.h"

namespace {

// Stands in for the mail client and the browser.
class Opener : public QObject {
    Q_OBJECT
public:
    // Qt looks the slot up by the name "open" at run time, so renaming it or taking it out of the
    // slots breaks this without a compile error.
    Opener()
    {
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // The handlers are set for the whole process, so they are taken back before later tests run.
    ~Opener() override
    {
        for (const char* scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};

class AboutWindowTest : public PrefsTest {
protected:
    void SetUp() override
    {
        PrefsTest::SetUp();
        makeKeptDatabase(databaseFile());
        startProgram();
    }
    AboutWindow* about()
    {
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed command is
        // recorded and the test goes on.
        EXPECT_TRUE(window->_miAbout_Action());
        return AboutWindow::instance();
    }
};

} // namespace

TEST_F(AboutWindowTest, OneWindowAtATimeFilledAnewAfterClosing)
{
    AboutWindow* first = about();
    EXPECT_TRUE(first->Visible()) << "shown at once, the command did not wait";
    EXPECT_FALSE(first->isInModal());
    EXPECT_TRUE(ModalTestHook::shownWindows().empty());
    EXPECT_EQ(first->Title(), "About");
    EXPECT_EQ(first->stProgramName()->Text(), "Brindlewick Notes");
    first->stVersion()->setText("changed");

    EXPECT_EQ(about(), first) << "the same window";
    EXPECT_EQ(first->stVersion()->Text(), "changed") << "not filled again while open";

    // The closed window is still read after this, so the test relies on its object outliving the
    // push.
    first->btnOk()->Push();
    EXPECT_TRUE(first->isClosed());
    AboutWindow* second = about();
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->stVersion()->Text().startsWith("Version "));
    second->btnOk()->Push();
}

TEST_F(AboutWindowTest, VersionShowsTheMinorVersionInTwoDigits)
{
    AboutWindow* w = about();
    EXPECT_EQ(w->stVersion()->Text(), "Version " + Globals::GetVersionStr(BuildInfo::MajorVersion,
                                                                          BuildInfo::MinorVersion));
    // Two digits or more: 1.05 and 1.12 match, 1.5 does not.
    EXPECT_TRUE(
        QRegularExpression("^Version \\d+\\.\\d{2,}$").match(w->stVersion()->Text()).hasMatch());
    EXPECT_EQ(Globals::GetVersionStr(1, 5), "1.05");
    EXPECT_EQ(Globals::GetVersionStr(1, 12), "1.12");
    w->btnOk()->Push();
}

TEST_F(AboutWindowTest, LinksOpenTheMailClientAndTheBrowserAndShowTheHand)
{
    Opener opener;
    AboutWindow* w = about();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    EXPECT_EQ(w->stEmail()->Text(), BuildInfo::ContactEmail);
    EXPECT_EQ(w->stURL()->Text(), BuildInfo::WebsiteURL);
    EXPECT_FALSE(w->stURL()->Text().contains('/')) << "a bare host name, without scheme or path";

    // Starts on a label that is no link, so that the next move crosses into the address.
    bwtest::mouseMove(w->stVersion(), 5, 5);
    bwtest::mouseMove(w->stEmail(), 5, 5);
    EXPECT_EQ(w->stEmail()->widget()->cursor().shape(), Qt::PointingHandCursor);
    bwtest::mouseClick(w->stEmail(), 5, 5);
    bwtest::mouseMove(w->stURL(), 5, 5);
    EXPECT_EQ(w->stEmail()->widget()->cursor().shape(), Qt::ArrowCursor)
        << "the hand left with the mouse";
    EXPECT_EQ(w->stURL()->widget()->cursor().shape(), Qt::PointingHandCursor);
    bwtest::mouseClick(w->stURL(), 5, 5);
    bwtest::mouseMove(w->stCopyright(), 5, 5);
    EXPECT_EQ(w->stURL()->widget()->cursor().shape(), Qt::ArrowCursor);
    // The attribute tells whether a widget has a cursor of its own; the shape alone could be an
    // arrow taken from the parent.
    for (Label* other : {w->stProgramName(), w->stVersion(), w->stCopyright()})
        EXPECT_FALSE(other->widget()->testAttribute(Qt::WA_SetCursor))
            << other->Name().toStdString();

    // The order is that of the clicks, and the schemes are added on opening, since the labels show
    // the bare address and host.
    EXPECT_EQ(opener.opened,
              (QStringList{"mailto:" + w->stEmail()->Text(), "https://" + w->stURL()->Text()}));
    EXPECT_FALSE(w->isClosed()) << "the links leave the window open";
    w->btnOk()->Push();
}

TEST_F(AboutWindowTest, Screenshots)
{
    // The folder has to exist already, as saving a picture creates no directories.
    const QString folder = qEnvironmentVariable("BW_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "BW_SCREENSHOT_DIR not set";
    auto settle = [](Window* w) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
        QTest::qWait(300);
    };
    AboutWindow* w = about();
    settle(w);
    w->widget()->grab().save(folder + "/AboutWindow.png");
    w->btnOk()->Push();
    withPrefs([&](PrefsWindow* p) {
        settle(p);
        p->widget()->grab().save(folder + "/PrefsWindow-General.png");
        p->TabPanel1()->setValue(1);
        QTest::qWait(200);
        p->widget()->grab().save(folder + "/PrefsWindow-Database.png");
        p->btnCancel()->Push();
    });
}

#include "AboutWindowTest.moc"
