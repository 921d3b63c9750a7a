/*
 * Checks when SystemClipboard reports text, working on the application's real clipboard; each test
 * first puts there the contents it relies on.
 */
#include "framework/platform/SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

TEST(SystemClipboard, TextAvailableOnlyWhileTheClipboardHoldsText)
{
    SystemClipboard clipboard;
    clipboard.setText("copied");
    EXPECT_TRUE(clipboard.TextAvailable());
    EXPECT_EQ(clipboard.Text(), "copied");

    clipboard.Clear();
    clipboard.Close();
    // New objects are asked, so the answer cannot come from anything kept in the one just closed.
    EXPECT_FALSE(SystemClipboard().TextAvailable());
    EXPECT_EQ(SystemClipboard().Text(), "");
}

TEST(SystemClipboard, EmptyMimeDataIsNoText)
{
    // What X11 answers for an empty clipboard: data without any format.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    EXPECT_FALSE(SystemClipboard().TextAvailable());

    // The clipboard takes ownership of the data given to it, so the test does not delete it.
    auto* image = new QMimeData;
    image->setData("image/png", QByteArray("\x89PNG", 4));
    QGuiApplication::clipboard()->setMimeData(image);
    EXPECT_FALSE(SystemClipboard().TextAvailable());
}

TEST(SystemClipboard, ClearEmptiesTextPutThereByOthers)
{
    QGuiApplication::clipboard()->setText("from another program");
    SystemClipboard clipboard;
    clipboard.Clear();
    EXPECT_FALSE(clipboard.TextAvailable());
}
