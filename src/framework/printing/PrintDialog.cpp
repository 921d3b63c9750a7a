#include "framework/printing/PrintDialog.h"

#include "framework/app/Window.h"
#include "framework/graphics/Graphics.h"
#include "framework/printing/PrintJob.h"
#include "framework/printing/PrinterSetup.h"

#include <QPrintDialog>
#include <QPrinter>
#include <climits>

namespace {

PrintDialogAnswer& testAnswer()
{
    static PrintDialogAnswer answer;
    return answer;
}

bool askUser(QPrinter& printer, Window* parent)
{
    bool accepted = false;
    if (testAnswer()) {
        Window::runModalDialog(nullptr, [&] { accepted = testAnswer()(printer); });
        return accepted;
    }
    QPrintDialog dialog(&printer, parent ? parent->widget() : nullptr);
    // The program prints a whole text: there is no selection or current page
    // to offer.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    Window::runModalDialog(&dialog, [&] { accepted = dialog.exec() == QDialog::Accepted; });
    return accepted;
}

} // namespace

void setPrintDialogAnswerForTesting(PrintDialogAnswer answer)
{
    testAnswer() = std::move(answer);
}

std::unique_ptr<Graphics> OpenPrinterDialog(PrinterSetup& setup, Window* parent)
{
    const std::shared_ptr<QPrinter> printer = setup.printer();
    if (parent && printer->docName().isEmpty())
        printer->setDocName(parent->Title());
    if (!askUser(*printer, parent))
        return nullptr;

    // "All pages" reads back as the range 0 to 0; taken literally, every
    // page but the last would be dropped.
    int firstPage = 1;
    int lastPage = INT_MAX;
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        firstPage = printer->fromPage();
        lastPage = qMax(printer->toPage(), firstPage);
    }
    // A printer that makes copies itself (CUPS) gets one copy to repeat;
    // PDF output makes none, so the program draws each copy, and the
    // printer is told of one so that nothing downstream repeats them again.
    int copies = 1;
    if (!printer->supportsMultipleCopies()) {
        copies = qMax(1, printer->copyCount());
        printer->setCopyCount(1);
    }
    return std::make_unique<Graphics>(
        std::make_shared<PrintJob>(printer, copies, firstPage, lastPage));
}
