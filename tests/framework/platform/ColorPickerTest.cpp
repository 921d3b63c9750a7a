/*
 * Checks that SelectColor passes the prompt and starting colour to the picker, and takes over the
 * result only when the picker reports a choice. A hook plays the picker.
 */
#include "framework/platform/ColorPicker.h"

#include <gtest/gtest.h>

class ColorPickerTest : public ::testing::Test {
protected:
    // The hook is global, so it is removed even when a test fails.
    void TearDown() override { setColorPickerAnswerForTesting(nullptr); }
};

TEST_F(ColorPickerTest, ChosenColourIsStoredAndReported)
{
    QString promptSeen;
    Color startSeen;
    setColorPickerAnswerForTesting([&](Color& color, const QString& prompt) {
        promptSeen = prompt;
        startSeen = color;
        color = Color::RGB(1, 2, 3);
        return true;
    });
    Color color = Color::RGB(200, 100, 50);
    EXPECT_TRUE(SelectColor(color, "Pick a color:"));
    EXPECT_EQ(promptSeen, "Pick a color:");
    EXPECT_EQ(startSeen, Color::RGB(200, 100, 50));
    EXPECT_EQ(color, Color::RGB(1, 2, 3));
}

TEST_F(ColorPickerTest, CancelLeavesTheColourAlone)
{
    // A picker that was moved about before the user cancelled.
    setColorPickerAnswerForTesting([](Color& color, const QString&) {
        // Changes the colour it was given and then cancels; the caller's colour must stay the
        // same.
        color = Color::RGB(9, 9, 9);
        return false;
    });
    Color color = Color::RGB(200, 100, 50);
    EXPECT_FALSE(SelectColor(color, "Pick a color:"));
    EXPECT_EQ(color, Color::RGB(200, 100, 50));
}
