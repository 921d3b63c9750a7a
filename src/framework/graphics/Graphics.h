#pragma once

#include "framework/graphics/Color.h"

#include <functional>
#include <memory>

class Picture;
class PrintJob;
class QImage;
class QPainter;

// Drawing on a picture or a canvas, pixel-exact: antialiasing is off, a
// rectangle outline covers exactly its width and height, and a line covers
// both its end points. Coordinates are whole pixels from the top left.
//
// A printer's Graphics (the print dialog's answer) draws in points from the
// top left of the printable area. A page reaches the printer once it is kept
// (NextPage), the page in progress when the print job ends: at EndPrintJob,
// or when the last copy of it is released.
class Graphics {
public:
    // Draws into image, which must outlive the Graphics.
    explicit Graphics(QImage* image);
    // Draws into whatever image target gives at each operation; changed runs
    // after every drawing operation (a canvas repaints then).
    Graphics(std::function<QImage*()> target, std::function<void()> changed);
    // Draws the pages of a print job.
    explicit Graphics(std::shared_ptr<PrintJob> job);

    Color ForeColor() const { return m_foreColor; }
    void setForeColor(const Color& color) { m_foreColor = color; }

    int Width() const;
    int Height() const;

    // Printing. Copies is how many copies the program draws itself: 1 where
    // the printer makes the copies asked for. FirstPage and LastPage are
    // the range asked for, from 1; every page is 1 to the largest int.
    // Elsewhere they are 1, 1 and 1, and NextPage does nothing.
    int Copies() const;
    int FirstPage() const;
    int LastPage() const;
    // Keeps the page in progress for printing, blank or not, and starts a
    // new one. A page dropped by ClearRect and not drawn on since stays the
    // page in progress.
    void NextPage();
    // Ends the print job now: the page in progress goes to the printer,
    // unless it was dropped. False when the printer did not take the pages
    // kept (an output file that cannot be written, a printer error); a
    // release alone would leave that untold. A job that keeps no page prints
    // nothing and succeeds. Elsewhere True.
    bool EndPrintJob();

    void FillRect(int x, int y, int width, int height);
    void DrawRect(int x, int y, int width, int height);
    void DrawLine(int x1, int y1, int x2, int y2);
    // Makes the area fully transparent: what lies behind shows through. On
    // a printer the area becomes blank paper, and clearing the whole page
    // drops it: it is not printed unless something is drawn on it again.
    void ClearRect(int x, int y, int width, int height);

    // The picture at its own size, through its mask.
    void DrawPicture(const Picture& picture, int x, int y);
    // The part (sourceX, sourceY, sourceWidth, sourceHeight) of the picture,
    // scaled to (x, y, width, height), through its mask.
    void DrawPicture(const Picture& picture, int x, int y, int width, int height, int sourceX,
                     int sourceY, int sourceWidth, int sourceHeight);

    // For the framework's own drawing objects (the styled-text printer):
    // runs op with a painter set up as for every other drawing operation.
    void paint(const std::function<void(QPainter&)>& op);

private:
    std::function<QImage*()> m_target;
    std::shared_ptr<PrintJob> m_job;
    std::function<void()> m_changed;
    Color m_foreColor;
};
