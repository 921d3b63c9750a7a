#pragma once

#include <QPainter>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class PendingFile;
class QPrinter;

// The pages of one print job, drawn in points from the top left of the
// printable area. A page goes to the printer once it is kept (nextPage),
// the last one when the job ends: at finish(), or when the last Graphics
// drawing on it is released.
//
// Vector output cannot be erased once drawn, so the page in progress stays
// here until it is kept: a page cleared as a whole is dropped, and only the
// pages kept are painted, with a new page only between two of them. A job
// that keeps no page never starts the printer, which would otherwise write
// an empty page (or an empty file). A page kept is painted at once and its
// drawing let go, so that a job of any length holds one page at a time.
//
// Output to a file is written to a PendingFile beside it, which takes the
// file's name only once the job ended whole: a job cut short (a failure, a
// process killed or ended at log-out while it prints) leaves the file of
// that name as it was, or none.
class PrintJob {
public:
    using PaintOp = std::function<void(QPainter&)>;

    // copies: the copies the program must make itself (1 where the printer
    // makes them); firstPage, lastPage: the range asked for, from 1.
    PrintJob(std::shared_ptr<QPrinter> printer, int copies, int firstPage, int lastPage);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    int copies() const { return m_copies; }
    int firstPage() const { return m_firstPage; }
    int lastPage() const { return m_lastPage; }
    // The printable area in points.
    int width() const;
    int height() const;

    void paint(PaintOp op);
    // Keeps the page in progress, hands it to the printer and starts a new,
    // empty one. A page that was dropped and not drawn on since is no page:
    // it stays the one in progress.
    void nextPage();
    // Drops what the page in progress holds.
    void dropPage();

    // How many pages the job hands to the printer, so far.
    int pagesKept() const;

    // Ends the job: hands the page in progress to the printer unless it was
    // dropped, and lets the printer go; an output file then takes its name.
    // False when the printer did not take every page kept (an output file
    // that cannot be made, written whole or put in place, a printer that
    // reports an error); a job that keeps no page prints nothing and
    // succeeds. Drawing after the end is not printed, and a second call
    // answers what the first did.
    bool finish();

private:
    // Paints the page in progress as the next page printed.
    void printPage();
    // Starts the printer, on a PendingFile when it prints to a file.
    bool begin();
    // Ends the printer, and puts its file in place when it printed whole.
    bool end();

    std::shared_ptr<QPrinter> m_printer;
    int m_copies;
    int m_firstPage;
    int m_lastPage;
    std::vector<PaintOp> m_current;
    bool m_currentDropped = false;
    // Active from the first page kept to the end of the job.
    QPainter m_painter;
    int m_pagesKept = 0;
    // While it prints to a file: the file written, the name chosen for it
    // (which the printer gets back at the end), and where it goes (the file
    // a link there names).
    std::unique_ptr<PendingFile> m_file;
    QString m_chosenName;
    QString m_placeAt;
    int m_mode = -1;
    // The printer refused a page: the rest are not painted.
    bool m_failed = false;
    bool m_finished = false;
    bool m_printed = false;
};
