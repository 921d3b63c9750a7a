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
//
// The text is laid out a chunk of whole paragraphs at a time, as the blocks
// drawn reach it, so that a text of any length takes time in proportion to
// its length, and holds little more than the chunk being drawn. The lines
// and where they fall are those of the text laid out whole; a paragraph too
// tall for Qt to lay out whole (hundreds of pages) is laid out in parts, cut
// where its lines start.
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
    struct Chunk;
    struct Line;
    // A chunk of a paragraph longer than one, and where the next starts: -1
    // when it ends the paragraph.
    struct Part {
        std::shared_ptr<Chunk> chunk;
        qsizetype next;
    };

    // The line drawn next, laying out the next chunk when the lines laid
    // out are all drawn; nullptr at the end of the text.
    const Line* nextLine();
    void layOutNextChunk();
    void layOutParagraphPart();
    // Lays out length characters from from, the first line at top. Where the
    // text is a part of a longer paragraph, direction is the paragraph's,
    // and itemsFrom, when not -1, where its items start.
    std::shared_ptr<Chunk> layOut(qsizetype from, qsizetype length, double top,
                                  Qt::LayoutDirection direction, qsizetype itemsFrom) const;
    // The part of the paragraph being laid out that starts at from.
    Part layOutPart(qsizetype from, double top) const;
    // Whether the paragraph being laid out, which starts at from, may be
    // laid out whole.
    bool fitsWhole(qsizetype from) const;

    Graphics& m_graphics;
    QString m_text;
    QFont m_font;
    QColor m_color;
    double m_width;
    qsizetype m_chunkLength;
    qsizetype m_maxWholeParagraphLength;

    // Where the text not laid out yet starts, and whether all of it is laid
    // out.
    qsizetype m_next = 0;
    bool m_laidOut = false;
    // The paragraph being laid out a chunk at a time, as it is longer than
    // one: its end, where the paragraph after it starts (-1 after the last),
    // its direction and where its items start (-1 when not only by length);
    // m_paragraphEnd is -1 between paragraphs.
    qsizetype m_paragraphEnd = -1;
    qsizetype m_afterParagraph = -1;
    Qt::LayoutDirection m_paragraphDirection = Qt::LeftToRight;
    qsizetype m_itemsFrom = -1;
    // Where the next chunk's first line starts, down the whole text.
    double m_top = 0;

    // The chunk being drawn, and its line drawn next.
    std::shared_ptr<Chunk> m_chunk;
    size_t m_line = 0;
};

// How many characters of the text are laid out at a time, at most; tests
// make it small to put the chunks' edges where they look, and a paragraph
// longer than it is then laid out in parts. 0 restores the usual length.
void setStyledTextChunkLengthForTesting(int characters);
