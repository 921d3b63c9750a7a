#include "framework/printing/StyledTextPrinter.h"

#include "framework/graphics/Graphics.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

namespace {
// Lines are laid out at a printer's resolution rather than the screen's, so
// that the glyph widths the line breaks rely on are those printed.
constexpr double kLayoutDpi = 1200;
constexpr double kDotsPerPoint = kLayoutDpi / 72;

// Qt lays text out in 26.6 fixed point and treats a document without a page
// height as one of pages 8,388,607 units tall (INT_MAX / 256). A line that
// would cross the end of such a page can send the layout into a loop that
// never ends, asking for a new page that such a document cannot give: a
// paragraph taller than a page always does, a text of short paragraphs at
// the latest past the fourth page, whose end no longer fits in an int. At
// this resolution that is a paragraph of about 650 pages of A4, and a text
// of about 2,600.
constexpr double kQtPageHeight = 8388607;
// Each chunk is kept to half such a page, even if every character took a
// line of its own four times the font's height (fallback fonts can make a
// line taller than the font's own).
constexpr double kMaxChunkHeight = kQtPageHeight / 2;
constexpr double kLineHeightMargin = 4;
// Shorter chunks cost a document each; longer ones gain nothing.
constexpr qsizetype kChunkLength = 65536;
// A paragraph longer than a chunk is still laid out whole where it can be:
// a line's height takes in the fallback fonts of every shaping item the line
// touches, and an item of the whole paragraph may reach into the lines
// before, so lines laid out from a cut may fall a little otherwise. It can
// be when its height, measured in chunks, stays well below a page; unless it
// is so long that its glyphs, held whole while it is laid out, would take
// far more memory than the text, or holds a run of characters without a
// break so long that Qt, which looks for a break from each line of it to
// its end, would take the square of its length.
constexpr double kMaxWholeParagraphHeight = kQtPageHeight * 0.9;
constexpr qsizetype kMaxWholeParagraphLength = 4194304;
constexpr qsizetype kMaxWholeParagraphRun = 2000;
// Qt shapes a paragraph in items of at most this many characters, counted
// from its start or from where the script, the direction or a tab starts a
// new one; glyphs are not kerned across the edge of an item.
constexpr qsizetype kItemLength = 4096;
// How far shaping looks around a character (kerning pairs, ligatures): the
// glyphs of a chunk cut short may differ this far from its end.
constexpr qsizetype kShapingContext = 32;

qsizetype chunkLengthForTesting = 0;

QImage layoutDevice()
{
    QImage device(1, 1, QImage::Format_ARGB32);
    const int dotsPerMeter = qRound(kLayoutDpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    return device;
}

// The characters that end a paragraph where QTextDocument::setPlainText
// starts a new block: a "\r\n" pair counts as one.
qsizetype separatorLength(const QString& text, qsizetype i)
{
    switch (text[i].unicode()) {
    case u'\r':
        return i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
    case u'\n':
    case 0x2029: // paragraph separator
    case 0xFDD0: // Qt's beginning of frame
    case 0xFDD1: // and end of frame
        return 1;
    default:
        return 0;
    }
}

struct Paragraph {
    qsizetype end;  // where its separator starts (the text's end for the last)
    qsizetype next; // where the next one starts; -1 for the last
};

Paragraph paragraphAt(const QString& text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (const qsizetype n = separatorLength(text, i))
            return {i, i + n};
    }
    return {text.size(), -1};
}

// The character at i, moving i to its low surrogate when it has one.
char32_t codePointAt(QStringView text, qsizetype& i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        ++i;
        return QChar::surrogateToUcs4(text[i - 1], text[i]);
    }
    return text[i].unicode();
}

// The direction QTextBlock::textDirection gives a paragraph whose format
// leaves it open: that of its first strong character.
Qt::LayoutDirection paragraphDirection(QStringView paragraph)
{
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        const char32_t c = codePointAt(paragraph, i);
        switch (QChar::direction(c)) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return Qt::LeftToRight;
}

// Whether the paragraph holds a run of more than length characters with no
// place where a line may break.
bool hasRunLongerThan(QStringView paragraph, qsizetype length)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, paragraph);
    qsizetype previous = 0;
    for (qsizetype at = breaks.toNextBoundary(); at >= 0; at = breaks.toNextBoundary()) {
        if (at - previous > length)
            return true;
        previous = at;
    }
    return false;
}

// Whether Qt cuts the paragraph into items only by their length, every
// kItemLength characters from its start: it holds one script (characters
// common to all aside), runs left to right without embeddings, and has no
// tab, line separator or object, each of which is an item of its own.
bool itemsOnlyByLength(QStringView paragraph)
{
    QChar::Script script = QChar::Script_Common;
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        const char32_t c = codePointAt(paragraph, i);
        if (c == u'\t' || c == QChar::LineSeparator || c == QChar::ObjectReplacementCharacter)
            return false;
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirLRE:
        case QChar::DirRLE:
        case QChar::DirLRO:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return false;
        default:
            break;
        }
        const QChar::Script own = QChar::script(c);
        if (own <= QChar::Script_Common)
            continue;
        if (script == QChar::Script_Common)
            script = own;
        else if (own != script)
            return false;
    }
    return true;
}

} // namespace

struct StyledTextPrinter::Line {
    int block;
    int index;
    double top;
    double bottom;
};

// A stretch of the text laid out on its own, with the lines of it that are
// printed; shared with the drawings made of it, which the print job keeps
// until it prints them.
struct StyledTextPrinter::Chunk {
    QImage device;
    QTextDocument document;
    // Where its first line starts, and where the text after it starts, down
    // the whole text.
    double top = 0;
    double bottom = 0;
    std::vector<Line> lines;
};

void setStyledTextChunkLengthForTesting(int characters)
{
    chunkLengthForTesting = qMax(0, characters);
}

StyledTextPrinter::StyledTextPrinter(Graphics& g, const QString& text, const QFont& font,
                                     const QColor& color, int width)
    : m_graphics(g), m_text(text), m_font(font), m_color(color),
      m_width(qMax(1, width) * kDotsPerPoint)
{
    // A font sized in pixels is a screen's size: keep what it looks like.
    if (m_font.pointSizeF() <= 0 && m_font.pixelSize() > 0)
        m_font.setPointSizeF(m_font.pixelSize() * 72.0 / 96.0);

    const QImage device = layoutDevice();
    const double lineHeight = qMax(1.0, QFontMetricsF(m_font, &device).height());
    const double lines = std::floor(kMaxChunkHeight / (kLineHeightMargin * lineHeight));
    m_chunkLength = qBound(qsizetype(1), qsizetype(lines) - 1,
                           chunkLengthForTesting > 0 ? chunkLengthForTesting : kChunkLength);
    m_maxWholeParagraphLength =
        chunkLengthForTesting > 0 ? chunkLengthForTesting : kMaxWholeParagraphLength;
}

StyledTextPrinter::~StyledTextPrinter() = default;

std::shared_ptr<StyledTextPrinter::Chunk> StyledTextPrinter::layOut(qsizetype from,
                                                                    qsizetype length, double top,
                                                                    Qt::LayoutDirection direction,
                                                                    qsizetype itemsFrom) const
{
    auto chunk = std::make_shared<Chunk>();
    chunk->top = top;
    chunk->device = layoutDevice();
    QTextDocument& document = chunk->document;
    document.documentLayout()->setPaintDevice(&chunk->device);
    document.setDefaultFont(m_font);
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    // A word longer than the line is broken rather than cut off at the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The part of a paragraph after its first chunk keeps the paragraph's
    // direction, which its own characters might not tell.
    if (direction != Qt::LayoutDirectionAuto)
        option.setTextDirection(direction);
    document.setDefaultTextOption(option);
    document.setPlainText(m_text.mid(from, length));
    if (itemsFrom >= 0) {
        // Items end where the whole paragraph's do, kerning and all: a
        // change of format, which draws nothing, ends one.
        QTextCharFormat marked;
        marked.setProperty(QTextFormat::UserProperty, true);
        QTextCursor cursor(&document);
        const qsizetype first = itemsFrom + ((from - itemsFrom) / kItemLength + 1) * kItemLength;
        for (qsizetype edge = first; edge < from + length; edge += 2 * kItemLength) {
            cursor.setPosition(int(edge - from));
            cursor.setPosition(int(qMin(edge + kItemLength, from + length) - from),
                               QTextCursor::KeepAnchor);
            cursor.setCharFormat(marked);
        }
    }
    document.setTextWidth(m_width);
    document.documentLayout()->documentSize(); // lays out the whole chunk

    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const double blockTop = layout->position().y();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const double lineTop = top + (blockTop + line.y());
            chunk->lines.push_back({block.blockNumber(), i, lineTop, lineTop + line.height()});
        }
    }
    chunk->bottom = top + document.documentLayout()->documentSize().height();
    return chunk;
}

StyledTextPrinter::Part StyledTextPrinter::layOutPart(qsizetype from, double top) const
{
    // A line ends where the next word or character no longer fits: the
    // lines of a stretch cut short that are followed by one ending before
    // the glyphs near the cut end as they would in the whole paragraph, and
    // the next part starts again where the first of the others starts.
    qsizetype length = qMin(m_chunkLength, m_paragraphEnd - from);
    for (;;) {
        const bool last = from + length >= m_paragraphEnd;
        if (!last && m_text[from + length - 1].isHighSurrogate() &&
            m_text[from + length].isLowSurrogate())
            ++length;
        std::shared_ptr<Chunk> chunk = layOut(from, length, top, m_paragraphDirection, m_itemsFrom);
        if (last)
            return {std::move(chunk), -1};
        const QTextLayout* layout = chunk->document.begin().layout();
        auto lineEnd = [layout](int i) {
            return layout->lineAt(i).textStart() + layout->lineAt(i).textLength();
        };
        int restart = layout->lineCount() - 1;
        while (restart > 0 && lineEnd(restart) >= length - kShapingContext)
            --restart;
        if (restart > 0) {
            chunk->bottom = chunk->lines[size_t(restart)].top;
            chunk->lines.resize(size_t(restart));
            return {std::move(chunk), from + layout->lineAt(restart).textStart()};
        }
        // Lines too long for the stretch: take more of the paragraph.
        length = qMin(2 * length, m_paragraphEnd - from);
    }
}

bool StyledTextPrinter::fitsWhole(qsizetype from) const
{
    const QStringView paragraph = QStringView(m_text).sliced(from, m_paragraphEnd - from);
    if (paragraph.size() > m_maxWholeParagraphLength ||
        hasRunLongerThan(paragraph, kMaxWholeParagraphRun))
        return false;
    for (Part part{nullptr, from}; part.next >= 0;) {
        part = layOutPart(part.next, part.chunk ? part.chunk->bottom : 0);
        if (part.chunk->bottom > kMaxWholeParagraphHeight)
            return false;
    }
    return true;
}

void StyledTextPrinter::layOutNextChunk()
{
    const qsizetype from = m_next;
    if (m_paragraphEnd < 0) {
        // Whole paragraphs, as many as the chunk holds; QTextDocument lays
        // out each paragraph on its own, so where the text is cut between
        // them changes none of their lines.
        Paragraph paragraph = paragraphAt(m_text, from);
        if (paragraph.end - from > m_chunkLength) {
            const QStringView text = QStringView(m_text).sliced(from, paragraph.end - from);
            m_paragraphEnd = paragraph.end;
            m_afterParagraph = paragraph.next;
            m_paragraphDirection = paragraphDirection(text);
            m_itemsFrom = itemsOnlyByLength(text) ? from : -1;
            if (!fitsWhole(from)) {
                layOutParagraphPart();
                return;
            }
            m_paragraphEnd = -1;
        } else {
            while (paragraph.next >= 0) {
                const Paragraph following = paragraphAt(m_text, paragraph.next);
                if (following.end - from > m_chunkLength)
                    break;
                paragraph = following;
            }
        }
        m_chunk = layOut(from, paragraph.end - from, m_top, Qt::LayoutDirectionAuto, -1);
        m_top = m_chunk->bottom;
        m_next = paragraph.next;
        m_laidOut = paragraph.next < 0;
        return;
    }
    layOutParagraphPart();
}

void StyledTextPrinter::layOutParagraphPart()
{
    Part part = layOutPart(m_next, m_top);
    m_chunk = std::move(part.chunk);
    m_top = m_chunk->bottom;
    if (part.next >= 0) {
        m_next = part.next;
        return;
    }
    m_paragraphEnd = -1;
    m_next = m_afterParagraph;
    m_laidOut = m_afterParagraph < 0;
}

const StyledTextPrinter::Line* StyledTextPrinter::nextLine()
{
    while (!m_chunk || m_line >= m_chunk->lines.size()) {
        if (m_laidOut)
            return nullptr;
        layOutNextChunk();
        m_line = 0;
    }
    return &m_chunk->lines[m_line];
}

bool StyledTextPrinter::EOF() const
{
    return m_laidOut && (!m_chunk || m_line >= m_chunk->lines.size());
}

void StyledTextPrinter::DrawBlock(int x, int y, int height)
{
    struct Span {
        std::shared_ptr<const Chunk> chunk;
        size_t first;
        size_t end;
    };
    const Line* line = nextLine();
    if (!line)
        return;
    const double top = line->top;
    std::vector<Span> spans;
    do {
        if (spans.empty() || spans.back().chunk != m_chunk)
            spans.push_back({m_chunk, m_line, m_line});
        spans.back().end = ++m_line;
        line = nextLine();
    } while (line && line->bottom - top <= height * kDotsPerPoint);

    const QColor color = m_color;
    m_graphics.paint([spans = std::move(spans), color, x, y, top](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setPen(color);
        painter.translate(x, y);
        painter.scale(1 / kDotsPerPoint, 1 / kDotsPerPoint);
        for (const Span& span : spans) {
            // The chunk's own coordinates, from the top of the block drawn.
            const QPointF offset(0, span.chunk->top - top);
            for (size_t i = span.first; i < span.end; ++i) {
                const Line& line = span.chunk->lines[i];
                const QTextLayout* layout =
                    span.chunk->document.findBlockByNumber(line.block).layout();
                layout->lineAt(line.index).draw(&painter, layout->position() + offset);
            }
        }
    });
}
