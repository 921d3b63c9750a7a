/*
 * Draws into small Pictures through their Graphics and checks the resulting pixels one by one. For
 * shapes, inked collects the pixels that are no longer paper, and for rectangles box works out the
 * same set by plain counting, so both missing and surplus pixels fail a test. The later tests
 * cover transparency, masks and copying part of a picture, where single pixels at the borders are
 * enough.
 */
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Picture.h"

#include <QImage>
#include <gtest/gtest.h>
#include <set>

namespace {

// A new Picture is expected to be opaque white. The comparison includes alpha, so a transparent
// pixel would count as inked too.
const QRgb kPaper = qRgb(255, 255, 255);
const QRgb kInk = qRgb(200, 30, 40);

// The pixels of image that differ from the paper, as a set of points.
std::set<std::pair<int, int>> inked(const QImage& image)
{
    std::set<std::pair<int, int>> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kPaper)
                points.insert({x, y});
    return points;
}

// The far edges are x + w - 1 and y + h - 1, so a box at 2 with width 6 covers columns 2 to 7.
// With width 2 or height 1 every pixel lies on the border, and the outline equals the filled box.
std::set<std::pair<int, int>> box(int x, int y, int w, int h, bool outline)
{
    std::set<std::pair<int, int>> points;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (!outline || i == x || j == y || i == x + w - 1 || j == y + h - 1)
                points.insert({i, j});
    return points;
}

struct RectCase {
    const char* name;
    int x, y, w, h;
};

} // namespace

TEST(GraphicsTest, DrawRectAndFillRect_CoverExactlyWidthByHeight)
{
    const std::vector<RectCase> cases = {
        {"ordinary", 2, 3, 6, 4}, {"square", 0, 0, 5, 5},   {"one pixel", 4, 4, 1, 1},
        {"two wide", 1, 1, 2, 5}, {"one high", 1, 2, 7, 1}, {"clipped at the edge", 8, 8, 6, 6},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        Picture outline(12, 12);
        outline.graphics().setForeColor(Color::fromQColor(QColor(kInk)));
        outline.graphics().DrawRect(c.x, c.y, c.w, c.h);
        // The expected set is cut to the 12 by 12 picture. The box at 8, 8 of size 6 would reach
        // 13, so its right and bottom edges fall outside and only the parts of its left and top
        // edges from 8 to 11 remain.
        std::set<std::pair<int, int>> expected;
        for (auto p : box(c.x, c.y, c.w, c.h, true))
            if (p.first < 12 && p.second < 12)
                expected.insert(p);
        EXPECT_EQ(inked(outline.image()), expected);
        for (auto p : expected)
            EXPECT_EQ(outline.image().pixel(p.first, p.second), kInk) << "antialiased edge";

        Picture filled(12, 12);
        filled.graphics().setForeColor(Color::fromQColor(QColor(kInk)));
        filled.graphics().FillRect(c.x, c.y, c.w, c.h);
        // The set still holds the outline, so it is emptied before the filled box is collected.
        expected.clear();
        for (auto p : box(c.x, c.y, c.w, c.h, false))
            if (p.first < 12 && p.second < 12)
                expected.insert(p);
        EXPECT_EQ(inked(filled.image()), expected);
    }
}

TEST(GraphicsTest, EmptyRectanglesDrawNothing)
{
    Picture picture(6, 6);
    Graphics& g = picture.graphics();
    g.setForeColor(Color::RGB(0, 0, 0));
    // A zero or negative size must draw nothing. It must not be turned into a rectangle that
    // reaches the other way.
    g.DrawRect(1, 1, 0, 3);
    g.DrawRect(1, 1, 3, -2);
    g.FillRect(1, 1, -1, 3);
    EXPECT_TRUE(inked(picture.image()).empty());
}

TEST(GraphicsTest, DrawLine_CoversBothEndPointsWithoutAntialiasing)
{
    struct LineCase {
        const char* name;
        int x1, y1, x2, y2;
        int pixels;
    };
    // Both ends count, so a line from 1 to 8 has 8 pixels and one from 8 back to 2 has 7. The
    // diagonal has one pixel for each of its 10 columns.
    const std::vector<LineCase> cases = {
        {"horizontal", 1, 1, 8, 1, 8},   {"vertical", 3, 2, 3, 9, 8},  {"backwards", 8, 5, 2, 5, 7},
        {"single point", 4, 4, 4, 4, 1}, {"diagonal", 0, 0, 9, 9, 10},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture(10, 10);
        picture.graphics().setForeColor(Color::fromQColor(QColor(kInk)));
        picture.graphics().DrawLine(c.x1, c.y1, c.x2, c.y2);
        const auto points = inked(picture.image());
        EXPECT_EQ(int(points.size()), c.pixels);
        EXPECT_TRUE(points.count({c.x1, c.y1}));
        EXPECT_TRUE(points.count({c.x2, c.y2}));
        for (auto p : points)
            EXPECT_EQ(picture.image().pixel(p.first, p.second), kInk) << "antialiased pixel";
    }
}

TEST(GraphicsTest, ClearRect_MakesTheAreaTransparent)
{
    Picture picture(6, 6);
    Graphics& g = picture.graphics();
    g.setForeColor(Color::RGB(10, 20, 30));
    g.FillRect(0, 0, 6, 6);
    g.ClearRect(1, 2, 3, 2);
    // The cleared area spans columns 1 to 3 and rows 2 to 3. These two pixels are its opposite
    // corners, and the two checked after them lie just outside it, to the right and below.
    EXPECT_EQ(qAlpha(picture.image().pixel(1, 2)), 0);
    EXPECT_EQ(qAlpha(picture.image().pixel(3, 3)), 0);
    EXPECT_EQ(picture.image().pixel(4, 3), qRgb(10, 20, 30));
    EXPECT_EQ(picture.image().pixel(1, 4), qRgb(10, 20, 30));
    EXPECT_EQ(g.Width(), 6);
    EXPECT_EQ(g.Height(), 6);
}

TEST(GraphicsTest, DrawPicture_GoesThroughTheMask)
{
    // Black in the mask is opaque, white transparent, grey half way.
    Picture dot(3, 1);
    dot.graphics().setForeColor(Color::RGB(0, 0, 255));
    dot.graphics().FillRect(0, 0, 3, 1);
    // Only mask pixels 1 and 2 are painted. Pixel 0 keeps its initial state, which has to act as
    // black for the opaque check below to hold.
    Graphics& mask = dot.Mask()->graphics();
    mask.setForeColor(Color::RGB(255, 255, 255));
    mask.FillRect(1, 0, 1, 1);
    mask.setForeColor(Color::RGB(128, 128, 128));
    mask.FillRect(2, 0, 1, 1);

    Picture target(5, 3);
    target.graphics().setForeColor(Color::RGB(255, 0, 0));
    target.graphics().FillRect(0, 0, 5, 3);
    // Placed at 1, 1, the three pixels of dot land in columns 1, 2 and 3 of row 1.
    target.graphics().DrawPicture(dot, 1, 1);

    const QImage& image = target.image();
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 255)) << "black mask: opaque";
    EXPECT_EQ(image.pixel(2, 1), qRgb(255, 0, 0)) << "white mask: transparent";
    const QRgb half = image.pixel(3, 1);
    // Grey 128 leaves the picture an opacity of 127 / 255, so about 127 of the blue comes through
    // and 128 of the red stays.
    EXPECT_NEAR(qRed(half), 128, 2) << "grey mask: half transparent";
    EXPECT_NEAR(qBlue(half), 127, 2);
    EXPECT_EQ(image.pixel(0, 1), qRgb(255, 0, 0)) << "outside the picture";
}

TEST(GraphicsTest, DrawPicture_CopiesAPartScaledIntoPlace)
{
    // A strip of two squares: the left one red, the right one green.
    Picture strip(4, 2);
    strip.graphics().setForeColor(Color::RGB(255, 0, 0));
    strip.graphics().FillRect(0, 0, 2, 2);
    strip.graphics().setForeColor(Color::RGB(0, 255, 0));
    strip.graphics().FillRect(2, 0, 2, 2);

    Picture target(4, 4);
    // The first four numbers give the place in the target and the last four the part of the strip,
    // here its green half. If the two were swapped, pixel 1, 1 would stay paper.
    target.graphics().DrawPicture(strip, 1, 1, 2, 2, 2, 0, 2, 2);
    EXPECT_EQ(target.image().pixel(1, 1), qRgb(0, 255, 0));
    EXPECT_EQ(target.image().pixel(2, 2), qRgb(0, 255, 0));
    EXPECT_EQ(target.image().pixel(0, 0), kPaper);
    EXPECT_EQ(target.image().pixel(3, 3), kPaper);
}
