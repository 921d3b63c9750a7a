#include "framework/printing/StyledTextPrinter.h"

#include "framework/graphics/Graphics.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {
// Lines are laid out at a printer's resolution rather than the screen's, so
// that the glyph widths the line breaks rely on are those printed.
constexpr double kLayoutDpi = 1200;
constexpr double kDotsPerPoint = kLayoutDpi / 72;
} // namespace

// The laid-out text; shared with the drawings made of it, which the print
// job keeps until it ends.
struct StyledTextPrinter::Layout {
    QImage device;
    QTextDocument document;
};

StyledTextPrinter::StyledTextPrinter(Graphics& g, const QString& text, const QFont& font,
                                     const QColor& color, int width)
    : m_graphics(g), m_layout(std::make_shared<Layout>()), m_color(color)
{
    const int dotsPerMeter = qRound(kLayoutDpi / 0.0254);
    m_layout->device = QImage(1, 1, QImage::Format_ARGB32);
    m_layout->device.setDotsPerMeterX(dotsPerMeter);
    m_layout->device.setDotsPerMeterY(dotsPerMeter);

    QTextDocument& document = m_layout->document;
    document.documentLayout()->setPaintDevice(&m_layout->device);
    QFont printFont = font;
    // A font sized in pixels is a screen's size: keep what it looks like.
    if (printFont.pointSizeF() <= 0 && printFont.pixelSize() > 0)
        printFont.setPointSizeF(printFont.pixelSize() * 72.0 / 96.0);
    document.setDefaultFont(printFont);
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    // A word longer than the line is broken rather than cut off at the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setPlainText(text);
    document.setTextWidth(qMax(1, width) * kDotsPerPoint);
    document.documentLayout()->documentSize(); // lays out the whole text

    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const double blockTop = layout->position().y();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            m_lines.push_back({block.blockNumber(), i, blockTop + line.y(),
                               blockTop + line.y() + line.height()});
        }
    }
}

StyledTextPrinter::~StyledTextPrinter() = default;

bool StyledTextPrinter::EOF() const
{
    return m_next >= m_lines.size();
}

void StyledTextPrinter::DrawBlock(int x, int y, int height)
{
    if (EOF())
        return;
    const size_t first = m_next;
    const double top = m_lines[first].top;
    size_t end = first + 1;
    while (end < m_lines.size() && m_lines[end].bottom - top <= height * kDotsPerPoint)
        ++end;
    m_next = end;

    std::vector<Line> lines(m_lines.begin() + first, m_lines.begin() + end);
    const std::shared_ptr<Layout> layout = m_layout;
    const QColor color = m_color;
    m_graphics.paint([layout, lines, color, x, y, top](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setPen(color);
        painter.translate(x, y);
        painter.scale(1 / kDotsPerPoint, 1 / kDotsPerPoint);
        painter.translate(0, -top);
        for (const Line& line : lines) {
            const QTextBlock block = layout->document.findBlockByNumber(line.block);
            block.layout()->lineAt(line.index).draw(&painter, block.layout()->position());
        }
    });
}
