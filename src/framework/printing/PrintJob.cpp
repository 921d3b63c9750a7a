#include "framework/printing/PrintJob.h"

#include <QPrinter>
#include <QtMath>

PrintJob::PrintJob(std::shared_ptr<QPrinter> printer, int copies, int firstPage, int lastPage)
    : m_printer(std::move(printer)), m_copies(copies), m_firstPage(firstPage), m_lastPage(lastPage)
{
}

int PrintJob::width() const
{
    return qFloor(m_printer->pageLayout().paintRect(QPageLayout::Point).width());
}

int PrintJob::height() const
{
    return qFloor(m_printer->pageLayout().paintRect(QPageLayout::Point).height());
}

void PrintJob::paint(PaintOp op)
{
    m_current.push_back(std::move(op));
    m_currentDropped = false;
}

void PrintJob::nextPage()
{
    if (m_currentDropped)
        return;
    m_kept.push_back(std::move(m_current));
    m_current.clear();
}

void PrintJob::dropPage()
{
    m_current.clear();
    m_currentDropped = true;
}

int PrintJob::pagesKept() const
{
    return int(m_kept.size()) + (m_currentDropped ? 0 : 1);
}

PrintJob::~PrintJob()
{
    if (!m_currentDropped)
        m_kept.push_back(std::move(m_current));
    if (m_kept.empty())
        return;
    QPainter painter;
    // The printing system reports nothing the user could act on here.
    if (!painter.begin(m_printer.get()))
        return;
    const double dotsPerPoint = m_printer->resolution() / 72.0;
    for (size_t i = 0; i < m_kept.size(); ++i) {
        if (i > 0)
            m_printer->newPage();
        for (const PaintOp& op : m_kept[i]) {
            painter.save();
            painter.scale(dotsPerPoint, dotsPerPoint);
            op(painter);
            painter.restore();
        }
    }
    painter.end();
}
