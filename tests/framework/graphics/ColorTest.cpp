/*
 * Checks Color's conversions between RGB components of 0 to 255 and hue, saturation and value as
 * fractions of 1, with clamping at both ends.
 */
#include "framework/graphics/Color.h"

#include <gtest/gtest.h>

TEST(ColorTest, RGB_KeepsComponentsWithin0To255)
{
    EXPECT_EQ(Color::RGB(300, -4, 12), Color::RGB(255, 0, 12));
    EXPECT_EQ(Color(), Color::RGB(0, 0, 0));
}

TEST(ColorTest, HSV_GreysOfValueV)
{
    struct Case {
        double value;
        int grey;
    };
    // 0.5 * 255 is 127.5 and 0.87 * 255 is 221.85, so a difference of 1 is allowed for rounding.
    for (const Case& c : std::vector<Case>{{0.0, 0}, {0.5, 128}, {0.87, 222}, {1.0, 255}}) {
        SCOPED_TRACE(c.value);
        const Color grey = Color::HSV(0, 0, c.value);
        EXPECT_NEAR(grey.Red(), c.grey, 1);
        EXPECT_EQ(grey.Red(), grey.Green());
        EXPECT_EQ(grey.Red(), grey.Blue());
    }
    EXPECT_EQ(Color::HSV(0, 0, 1.7), Color::RGB(255, 255, 255)) << "value above 1";
    EXPECT_EQ(Color::HSV(0, 0, -0.3), Color::RGB(0, 0, 0)) << "value below 0";
}

TEST(ColorTest, HSV_ReadsBackFromRGB)
{
    const Color orange = Color::RGB(255, 128, 0);
    // Hue is a fraction of a full turn: 60 * 128 / 255 is about 30.1 degrees, or 0.084.
    EXPECT_NEAR(orange.Hue(), 30.0 / 360.0, 0.005);
    EXPECT_NEAR(orange.Saturation(), 1.0, 0.005);
    EXPECT_NEAR(orange.Value(), 1.0, 0.005);
    EXPECT_EQ(Color::HSV(orange.Hue(), orange.Saturation(), orange.Value()), orange);
    EXPECT_EQ(Color::RGB(90, 90, 90).Hue(), 0.0) << "a grey has no hue";
}

TEST(ColorTest, Darkened_KeepsHueAndSaturationAndStopsAtBlack)
{
    const Color red = Color::RGB(200, 50, 50);
    const Color darker = red.darkened(0.44);
    // darkened subtracts from the value: 200 / 255 is 0.784, less 0.44 leaves 0.344.
    EXPECT_NEAR(darker.Value(), 200 / 255.0 - 0.44, 0.005);
    EXPECT_NEAR(darker.Hue(), red.Hue(), 0.005);
    EXPECT_NEAR(darker.Saturation(), red.Saturation(), 0.01);
    // The value here is only 20 / 255, or 0.078, so subtracting 0.44 would go below zero.
    EXPECT_EQ(Color::RGB(20, 10, 5).darkened(0.44), Color::RGB(0, 0, 0));
}
