#include "framework/printing/PrintJob.h"

#include <QFile>
#include <QPrinter>
#include <QtMath>

namespace {

// Qt's PDF output does not tell when a write fails (a full disk): the file
// is then cut short, and a PDF file without its closing "%%EOF" line is no
// PDF file.
bool pdfFileIsWhole(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16 || !file.seek(file.size() - 16))
        return false;
    return file.read(16).contains("%%EOF");
}

} // namespace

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
    finish();
}

bool PrintJob::finish()
{
    if (m_finished)
        return m_printed;
    m_finished = true;
    if (!m_currentDropped)
        m_kept.push_back(std::move(m_current));
    m_current.clear();
    if (m_kept.empty()) {
        m_printed = true;
        return m_printed;
    }
    // Qt says little of a failure, and each part of it in its own place:
    // begin fails when the output file cannot be opened or the printer
    // cannot be started, newPage and end when the printer fails later on,
    // and the printer's state tells of an error on the way. A printer that
    // fails after the printing system took the job tells nobody.
    QPainter painter;
    if (!painter.begin(m_printer.get()))
        return false;
    bool ok = true;
    const double dotsPerPoint = m_printer->resolution() / 72.0;
    for (size_t i = 0; i < m_kept.size(); ++i) {
        if (i > 0 && !m_printer->newPage()) {
            ok = false;
            break;
        }
        for (const PaintOp& op : m_kept[i]) {
            painter.save();
            painter.scale(dotsPerPoint, dotsPerPoint);
            op(painter);
            painter.restore();
        }
    }
    if (!painter.end())
        ok = false;
    ok = ok && m_printer->printerState() != QPrinter::Error;
    if (ok && m_printer->outputFormat() == QPrinter::PdfFormat &&
        !m_printer->outputFileName().isEmpty())
        ok = pdfFileIsWhole(m_printer->outputFileName());
    m_printed = ok;
    return m_printed;
}
