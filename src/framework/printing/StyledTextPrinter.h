#pragma once

#include "framework/text/UndefEof.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <memory>
#include <vector>

class Graphics;

// Draws a text page by page on a printer's Graphics: the text, wrapped to a
// width in points, in one font and colour (a text area makes one of its own
// text, see TextArea::styledTextPrinter). The Graphics must outlive it.
class StyledTextPrinter {
public:
    StyledTextPrinter(Graphics& g, const QString& text, const QFont& font, const QColor& color,
                      int width);
    ~StyledTextPrinter();
    StyledTextPrinter(const StyledTextPrinter&) = delete;
    StyledTextPrinter& operator=(const StyledTextPrinter&) = delete;

    // Draws, with its top at x, y, the lines that come next and fit into
    // height, and remembers where it stopped. At least one line is drawn
    // each time while any is left, even one taller than height, so that
    // drawing block after block always comes to the end.
    void DrawBlock(int x, int y, int height);
    // True once every line has been drawn.
    bool EOF() const;

private:
    struct Layout;
    struct Line {
        int block;
        int index;
        double top;
        double bottom;
    };

    Graphics& m_graphics;
    std::shared_ptr<Layout> m_layout;
    QColor m_color;
    std::vector<Line> m_lines;
    size_t m_next = 0;
};
