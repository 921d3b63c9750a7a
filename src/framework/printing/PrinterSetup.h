#pragma once

#include <QPageLayout>
#include <functional>
#include <memory>

class QPrinter;
class Window;

// A page setup: the paper, its orientation and margins, and the printer the
// print dialog starts from. A new setup has the default printer's page; with
// no printer installed it prints to a PDF file.
class PrinterSetup {
public:
    PrinterSetup();
    ~PrinterSetup();
    PrinterSetup(const PrinterSetup&) = delete;
    PrinterSetup& operator=(const PrinterSetup&) = delete;

    // The printable width and height of a page, in points.
    int Width() const;
    int Height() const;

    // The system's page setup dialog, over parent when given. Waits until the
    // user closes it: true when the user confirmed it, and the setup then
    // holds the page chosen. A cancelled dialog leaves the setup as it was.
    bool PageSetupDialog(Window* parent);

    std::shared_ptr<QPrinter> printer() const { return m_printer; }

private:
    std::shared_ptr<QPrinter> m_printer;
};

// Tests answer the page setup dialog in place of the user: the answer gets
// the page as the dialog would show it and does what the user would, true
// for OK. nullptr restores the dialog.
using PageSetupAnswer = std::function<bool(QPageLayout& page)>;
void setPageSetupAnswerForTesting(PageSetupAnswer answer);
