#include "core/SupPrefs.h"
#include "dialogs/FindWindow.h"
#include "framework/app/Window.h"
#include "framework/printing/PrinterSetup.h"
#include "mainwindow/MainWindow.h"
#include "support/WindowManagerFixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDialogButtonBox>
#include <QPageSetupDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <iostream>

#include "support/QtPrinters.h"

// The program's windows under a real window manager (openbox), on the
// screen the test entry made: small (800 by 600, 1024 by 600) or scaled
// (QT_SCALE_FACTOR 2 on 1600 by 1000, a screen of 800 by 500 to Qt; 1.5 on
// 1366 by 768 with a panel of 40 pixels along the bottom, where Qt's
// rounding splits pixels of the screen's own). Whenever a window's minimum
// size fits the screen's available area, the window with the window
// manager's frame lies inside that area: at the first start, when a place
// saved on a larger screen comes back, for a dialog opened over a window the
// user moved partly off the screen, and for a dialog of Qt's own. A place
// the user chose that fits stays where it is.

using bwtest::kWindowManagerWaitMs;

namespace {

QString text(QRect r)
{
    return QStringLiteral("%1,%2 %3x%4 (right %5, bottom %6)")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(r.x() + r.width())
        .arg(r.y() + r.height());
}

class FitsTheScreenOnXTest : public bwtest::WindowManagerFixture {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        // The entry's own screen: the test means nothing on another.
        const QString expected = qEnvironmentVariable("BW_EXPECT_SCREEN");
        const QSize size = QGuiApplication::primaryScreen()->geometry().size();
        if (!expected.isEmpty()) {
            ASSERT_EQ(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), expected);
        }
        // A desktop's panel, which the area windows may take leaves out.
        const int panel = qEnvironmentVariableIntValue("BW_TEST_PANEL");
        if (panel > 0) {
            QScreen* screen = QGuiApplication::primaryScreen();
            const QRect whole = wm.workArea();
            wm.addPanel(panel);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return wm.workArea().height() == whole.height() - panel &&
                           screen->availableGeometry().height() < screen->geometry().height();
                },
                kWindowManagerWaitMs));
        }
    }

    // The server's pixels per pixel of Qt's.
    static qreal scale() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }
    // A point of Qt's in the server's pixels.
    static QPoint native(QPoint point)
    {
        return QPoint(qRound(point.x() * scale()), qRound(point.y() * scale()));
    }
    // The nearest pixel of the server's that a pixel of Qt's starts at, at
    // or after the one given.
    static int onQtsPixel(int server)
    {
        int qt = int(server / scale());
        while (qRound(qt * scale()) < server)
            ++qt;
        return qRound(qt * scale());
    }
    // Where the server has the window's top left corner, as Qt knows it.
    static QPoint clientOf(Window* window)
    {
        return native(window->widget()->mapToGlobal(QPoint(0, 0)));
    }

    // Waits until the window manager has framed the window and it stands
    // inside the area windows may take, then expects it to stay there once
    // the window manager has dealt with every request, seen by the X server
    // and by Qt, and no smaller than its minimum.
    void expectFrameInside(Window* shown, const char* what)
    {
        waitManaged(shown);
        expectFrameInside(shown->widget(), what);
        EXPECT_GE(shown->Width(), shown->content()->minimumWidth()) << what;
        EXPECT_GE(shown->Height(), shown->content()->minimumHeight()) << what;
    }

    void expectFrameInside(QWidget* widget, const char* what)
    {
        const quint64 id = quint64(widget->winId());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return wm.hasProperty(id, "_NET_WM_ALLOWED_ACTIONS") && wm.isViewable(id); },
            kWindowManagerWaitMs))
            << what;
        const QRect area = wm.workArea();
        const bool came = QTest::qWaitFor(
            [&] {
                const QRect frame = wm.frameGeometry(id);
                return frame.isValid() && area.contains(frame);
            },
            kWindowManagerWaitMs);
        waitForTheWindowManager(id);
        const QRect frame = wm.frameGeometry(id);
        std::cout << what << ": frame " << text(frame).toStdString() << " on "
                  << text(area).toStdString() << std::endl;
        EXPECT_TRUE(came && area.contains(frame))
            << what << ": frame " << text(frame).toStdString() << ", area "
            << text(area).toStdString();

        const QRect available = widget->screen()->availableGeometry();
        EXPECT_TRUE(available.contains(widget->frameGeometry()))
            << what << ": " << text(widget->frameGeometry()).toStdString() << " in "
            << text(available).toStdString();
    }
};

TEST_F(FitsTheScreenOnXTest, FirstStart)
{
    startProgram();
    expectFrameInside(window, "first start");
}

TEST_F(FitsTheScreenOnXTest, SavedPlacesComeBackInside)
{
    struct Case {
        const char* name;
        const char *x, *y, *w, *h;
    };
    const std::vector<Case> cases = {
        {"saved on a screen of 1600 by 1000", "300", "200", "760", "516"},
        {"saved far below: centred", "10", "5000", "700", "400"},
        {"saved at the very top", "0", "0", "700", "400"},
        {"saved as large as the screen", "0", "0", "2000", "2000"},
    };
    // The first at the start, before any window was framed; the others as a
    // later log-in places the window again.
    bool started = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupPrefs::PutPref("prefX", c.x);
        SupPrefs::PutPref("prefY", c.y);
        SupPrefs::PutPref("prefW", c.w);
        SupPrefs::PutPref("prefH", c.h);
        if (!started) {
            startProgram();
            started = true;
        } else {
            window->Hide();
            window->SetWindowPos();
            window->Show();
        }
        expectFrameInside(window, c.name);
    }
}

TEST_F(FitsTheScreenOnXTest, PlaceTheUserChoseThatFitsStays)
{
    startProgram();
    expectFrameInside(window, "first start");
    const quint64 id = bwtest::idOf(window);
    const QRect area = wm.workArea();
    const QRect frame = wm.frameGeometry(id);
    const QPoint client = clientOf(window);
    // Dragged to the left edge: the frame at the area's left (the window on
    // a whole pixel of Qt's), as high as it was.
    const int border = client.x() - frame.x();
    const int left = onQtsPixel(area.x() + border);
    const QRect chosen(left - border, frame.y(), frame.width(), frame.height());
    ASSERT_NE(chosen, frame) << "the window was at the left edge already";
    ASSERT_TRUE(area.contains(chosen));
    wm.moveResize(id, QRect(QPoint(left, client.y()), wm.size(id)));
    // Until the program has heard of the move too.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return wm.frameGeometry(id) == chosen &&
                   clientOf(window) == QPoint(left, client.y());
        },
        kWindowManagerWaitMs))
        << text(wm.frameGeometry(id)).toStdString();

    // Closed with its close box and brought back; then placed again from
    // what was saved, as the next log-in does.
    // A window shown again is a new one to the window manager.
    window->Close();
    ASSERT_FALSE(window->Visible());
    window->Show();
    expectFrameInside(window, "shown again");
    EXPECT_EQ(wm.frameGeometry(bwtest::idOf(window)), chosen);
    window->Hide();
    window->SetWindowPos();
    window->Show();
    expectFrameInside(window, "placed again");
    EXPECT_EQ(wm.frameGeometry(bwtest::idOf(window)), chosen);
}

TEST_F(FitsTheScreenOnXTest, TheSizeBeforeAMaximiseIsSavedAndComesBack)
{
    startProgram();
    expectFrameInside(window, "first start");
    quint64 id = bwtest::idOf(window);
    // Moved by the user to a place of its own first.
    const QPoint client = clientOf(window);
    const QPoint moved(onQtsPixel(client.x() - 80), onQtsPixel(client.y() - 60));
    wm.moveResize(id, QRect(moved, wm.size(id)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return clientOf(window) == moved; },
        kWindowManagerWaitMs));
    const QRect normal(window->Left(), window->Top(), window->Width(), window->Height());
    const auto maximised = [&] {
        return window->widget()->isMaximized() &&
               wm.atoms(id, "_NET_WM_STATE").contains("_NET_WM_STATE_MAXIMIZED_HORZ") &&
               window->Width() > normal.width();
    };
    wm.addState(id, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    ASSERT_TRUE(QTest::qWaitFor(maximised, kWindowManagerWaitMs));

    // Closed while maximised: what is saved is the window as it was before.
    window->Close();
    ASSERT_FALSE(window->Visible());
    const QRect saved(SupPrefs::GetPref("prefX").toInt(), SupPrefs::GetPref("prefY").toInt(),
                      SupPrefs::GetPref("prefW").toInt(), SupPrefs::GetPref("prefH").toInt());
    EXPECT_EQ(saved, normal);
    // A second start comes once the window manager has let go of the hidden
    // window: it takes back the state it gave it then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wm.hasProperty(id, "WM_STATE"); },
                                kWindowManagerWaitMs));

    // Shown again (a second start), it is maximised as it was; brought back
    // from that, it is where and as large as it was before.
    window->Show();
    id = bwtest::idOf(window); // a new window to the window manager
    ASSERT_TRUE(QTest::qWaitFor(maximised, kWindowManagerWaitMs));
    wm.removeState(id, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    const auto bounds = [&] {
        return QRect(window->Left(), window->Top(), window->Width(), window->Height());
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !window->widget()->isMaximized() && bounds() == normal; },
        kWindowManagerWaitMs))
        << "brought back at " << text(bounds()).toStdString() << ", was "
        << text(normal).toStdString();
    waitForTheWindowManager(id);
    EXPECT_EQ(bounds(), normal);
}

TEST_F(FitsTheScreenOnXTest, QtsOwnPageSetupDialogFitsToo)
{
    startProgram();
    expectFrameInside(window, "first start");
    // Qt's own dialog, not the test seam: looked at once it is up, then
    // cancelled.
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
        if (!dialog || seen)
            return;
        seen = true;
        poll.stop();
        // However short the screen, the dialog fits with its buttons in view
        // (what stands above them scrolls where it must).
        expectFrameInside(dialog, "page setup");
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons);
        const QRect onScreen(buttons->mapToGlobal(QPoint(0, 0)), buttons->size());
        EXPECT_TRUE(dialog->screen()->availableGeometry().contains(onScreen))
            << "buttons at " << text(onScreen).toStdString();
        dialog->reject();
    });
    poll.start(20);
    PrinterSetup setup;
    EXPECT_FALSE(setup.PageSetupDialog(window));
    EXPECT_TRUE(seen);
}

TEST_F(FitsTheScreenOnXTest, AWindowShownAgainComesBackWhereItWas)
{
    startProgram();
    expectFrameInside(window, "first start");
    const quint64 id = bwtest::idOf(window);
    const QRect frame = wm.frameGeometry(id);
    const QPoint client = clientOf(window);
    window->Close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !wm.isViewable(id); }, kWindowManagerWaitMs));
    // Moved while hidden, as weston's X window manager does with a window it
    // no longer shows: to where its frame was. The program hears of it.
    const QPoint moved = client - QPoint(32, 32);
    wm.moveUnmapped(id, moved);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientOf(window) == moved; }, kWindowManagerWaitMs));
    window->Show();
    expectFrameInside(window, "shown again");
    EXPECT_EQ(wm.frameGeometry(bwtest::idOf(window)), frame);
}

TEST_F(FitsTheScreenOnXTest, DialogOverAWindowPartlyOffTheScreen)
{
    startProgram();
    expectFrameInside(window, "first start");
    // The user drags the main window until only its top left corner shows.
    const quint64 id = bwtest::idOf(window);
    const QRect area = wm.workArea();
    const QPoint corner(onQtsPixel(area.x() + area.width() - qRound(200 * scale())),
                        onQtsPixel(area.y() + area.height() - qRound(150 * scale())));
    wm.moveResize(id, QRect(corner, wm.size(id)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return clientOf(window) == corner; },
        kWindowManagerWaitMs))
        << text(wm.frameGeometry(id)).toStdString();

    runFindWindow([&](FindWindow* find) { expectFrameInside(find, "find over it"); });
}

} // namespace
