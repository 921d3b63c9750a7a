#include "framework/printing/PrintJob.h"

#include "framework/files/PendingFile.h"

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
    if (m_pagesKept == 1 ? !begin() : !m_printer->newPage()) {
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

bool PrintJob::begin()
{
    m_chosenName = m_printer->outputFileName();
    if (!m_chosenName.isEmpty()) {
        // Qt writes its output file as the pages come, under the name it is
        // given: it is given the pending file's, never the one chosen.
        int error = 0;
        m_file = PendingFile::CreateFor(m_chosenName, &m_placeAt, &m_mode, &error);
        if (!m_file)
            return false;
        m_printer->setOutputFileName(m_file->Path());
    }
    return m_painter.begin(m_printer.get());
}

bool PrintJob::end()
{
    bool ok = !m_failed;
    if (m_painter.isActive() && !m_painter.end())
        ok = false;
    // A printer that fails after the printing system took the job tells
    // nobody.
    ok = ok && m_printer->printerState() != QPrinter::Error;
    if (!m_file)
        return ok;
    // On Linux a printer's output file is a PDF file, whatever the format.
    ok = ok && pdfFileIsWhole(m_file->Path());
    m_printer->setOutputFileName(m_chosenName);
    ok = ok && m_file->Flush(m_mode) == 0 && m_file->Place(m_placeAt, true) == 0;
    m_file.reset();
    return ok;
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
    m_printed = end();
    return m_printed;
}
