#pragma once

#include <functional>
#include <memory>

class Graphics;
class PrinterSetup;
class QPrinter;
class Window;

// The system's print dialog for the page of setup, over parent when given.
// Waits until the user closes it. When the user chose to print, answers the
// printer's Graphics: drawing on it makes the pages, and the job goes to the
// printer when the Graphics is released. A cancelled dialog answers nullptr.
std::unique_ptr<Graphics> OpenPrinterDialog(PrinterSetup& setup, Window* parent);

// Tests answer the print dialog in place of the user: the answer gets the
// printer as the dialog would show it, chooses on it what the user would
// (an output file, the copies, a page range) and answers true for Print.
// nullptr restores the dialog.
using PrintDialogAnswer = std::function<bool(QPrinter& printer)>;
void setPrintDialogAnswerForTesting(PrintDialogAnswer answer);
