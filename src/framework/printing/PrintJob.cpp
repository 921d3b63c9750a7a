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
    if (m_currentDropped || m_finished)
        return;
    printPage();
}

void PrintJob::dropPage()
{
    m_current.clear();
    m_currentDropped = true;
}

int PrintJob::pagesKept() const
{
    return m_pagesKept + (m_currentDropped || m_finished ? 0 : 1);
}

PrintJob::~PrintJob()
{
    finish();
}

void PrintJob::printPage()
{
    const std::vector<PaintOp> page = std::move(m_current);
    m_current.clear();
    ++m_pagesKept;
    if (m_failed)
        return;
    // Qt says little of a failure, and each part of it in its own place:
    // begin fails when the output file cannot be opened or the printer
    // cannot be started, newPage and end when the printer fails later on,
    // and the printer's state tells of an error on the way.
    if (m_pagesKept == 1 ? !m_painter.begin(m_printer.get()) : !m_printer->newPage()) {
        m_failed = true;
        return;
    }
    const double dotsPerPoint = m_printer->resolution() / 72.0;
    for (const PaintOp& op : page) {
        m_painter.save();
        m_painter.scale(dotsPerPoint, dotsPerPoint);
        op(m_painter);
        m_painter.restore();
    }
}

bool PrintJob::finish()
{
    if (m_finished)
        return m_printed;
    if (!m_currentDropped)
        printPage();
    m_current.clear();
    m_finished = true;
    if (m_pagesKept == 0) {
        m_printed = true;
        return m_printed;
    }
    // A printer that fails after the printing system took the job tells
    // nobody.
    bool ok = !m_failed;
    if (m_painter.isActive() && !m_painter.end())
        ok = false;
    ok = ok && m_printer->printerState() != QPrinter::Error;
    if (ok && m_printer->outputFormat() == QPrinter::PdfFormat &&
        !m_printer->outputFileName().isEmpty())
        ok = pdfFileIsWhole(m_printer->outputFileName());
    m_printed = ok;
    return m_printed;
}
