/*
 * Holds one QPrinter and keeps no page state beside it: sizes are read from its layout, and the
 * page setup dialog, or a test's answer in its place, changes that layout.
 */
#include "framework/printing/PrinterSetup.h"

#include "framework/app/Window.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtMath>

namespace {
PageSetupAnswer& testAnswer()
{
    static PageSetupAnswer answer;
    return answer;
}
} // namespace

void setPageSetupAnswerForTesting(PageSetupAnswer answer)
{
    testAnswer() = std::move(answer);
}

PrinterSetup::PrinterSetup() : m_printer(std::make_shared<QPrinter>(QPrinter::HighResolution))
{
    // Qt falls back to PDF output by itself when no printer is installed;
    // saying so here keeps that true whatever the print plug-ins do.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        m_printer->setOutputFormat(QPrinter::PdfFormat);
}

PrinterSetup::~PrinterSetup() = default;

int PrinterSetup::Width() const
{
    // Rounded down so the whole-point width never passes the printable edge: 559.7 gives 559.
    // PrintJob::width rounds alike.
    return qFloor(m_printer->pageLayout().paintRect(QPageLayout::Point).width());
}

int PrinterSetup::Height() const
{
    return qFloor(m_printer->pageLayout().paintRect(QPageLayout::Point).height());
}

bool PrinterSetup::PageSetupDialog(Window* parent)
{
    if (testAnswer()) {
        // A copy, so an answer that edits the page and then returns false leaves the printer's
        // layout untouched.
        QPageLayout page = m_printer->pageLayout();
        bool accepted = false;
        Window::runModalDialog(nullptr, [&] { accepted = testAnswer()(page); });
        if (!accepted)
            return false;
        m_printer->setPageLayout(page);
        return true;
    }
    // Works on the printer itself, so an accepted page needs no copying back.
    QPageSetupDialog dialog(m_printer.get(), parent ? parent->widget() : nullptr);
    bool accepted = false;
    Window::runModalDialog(&dialog, [&] { accepted = dialog.exec() == QDialog::Accepted; });
    return accepted;
}
