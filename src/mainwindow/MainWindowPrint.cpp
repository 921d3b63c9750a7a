#include "mainwindow/MainWindow.h"

#include "controls/undoEditFieldClass.h"
#include "core/Globals.h"
#include "framework/controls/Listbox.h"
#include "framework/graphics/Graphics.h"
#include "framework/printing/PrintDialog.h"
#include "framework/printing/PrinterSetup.h"
#include "framework/printing/StyledTextPrinter.h"

void MainWindow::HandlePrint()
{
    if (CatList()->ListCount() == 0) {
        Globals::ErrorMsg(QStringLiteral("There are no categories to print."));
        return;
    }
    if (NoteList()->ListIndex() < 0) {
        Globals::ErrorMsg(QStringLiteral("There is no selected note to print."));
        return;
    }
    // The editor is hidden while the selected note's secure code has not
    // been given: there is no text to print.
    if (!edNote()->Visible())
        return;

    // The note as it is shown now, before the dialogs: while they are up
    // the window may re-lock and its lists be filled again, and what the
    // editor shows after that need not be this note.
    m_printed = PrintedNote{edNote()->Text(), edNote()->widget()->font(), edNote()->TextColor()};
    struct Forget {
        MainWindow* window;
        ~Forget() { window->m_printed.reset(); }
    } forget{this};

    PrinterSetup ps;
    if (!ps.PageSetupDialog(this))
        return;
    const std::unique_ptr<Graphics> g = OpenPrinterDialog(ps, this);
    if (!g)
        return;
    DoPrinting(*g, ps);
    // Ended here rather than by the release of the Graphics, which could
    // not tell that the printer or the output file refused the job.
    if (!g->EndPrintJob())
        Globals::ErrorMsg(QStringLiteral("Unable to print the note."));
}

void MainWindow::DoPrinting(Graphics& g, PrinterSetup& ps)
{
    for (int copy = 1; copy <= g.Copies(); ++copy) {
        // Each copy starts on a new page, again at the first page asked for.
        if (copy > 1)
            g.NextPage();
        PrintOneCopy(g, ps);
    }
}

void MainWindow::BeginPrinting(Graphics& g, PrinterSetup& ps)
{
    delete mStp;
    if (m_printed)
        mStp = new StyledTextPrinter(g, m_printed->text, m_printed->font, m_printed->color,
                                     ps.Width());
    else
        mStp = edNote()->styledTextPrinter(g, ps.Width()).release();
}

void MainWindow::EndPrinting()
{
    delete mStp;
    mStp = nullptr;
}

void MainWindow::PrintOneCopy(Graphics& g, PrinterSetup& ps)
{
    BeginPrinting(g, ps);
    int page = 1;
    while (PrintSomeInformation(g, ps)) {
        if (g.FirstPage() <= page && page < g.LastPage()) {
            g.NextPage();
        } else if (page == g.LastPage()) {
            break;
        } else {
            // A page before the range: laid out only to find where the
            // next one starts.
            g.ClearRect(0, 0, g.Width(), g.Height());
        }
        ++page;
    }
    // The text ended before the range began: its last page is not wanted
    // either.
    if (page < g.FirstPage())
        g.ClearRect(0, 0, g.Width(), g.Height());
    EndPrinting();
}

bool MainWindow::PrintSomeInformation(Graphics&, PrinterSetup& ps)
{
    mStp->DrawBlock(0, 0, ps.Height());
    return !mStp->EOF();
}
