#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// What a PDF file holds, read back with poppler-utils (pdftotext, pdffonts,
// pdftoppm) the way a user's viewer would show it.
namespace bwtest {

// The text of each page in order, each trimmed; empty when the file cannot
// be read.
QStringList pdfPageTexts(const QString& path);
// A word as a viewer finds it on a page: its text and where it stands, in
// points from the page's top left.
struct PdfWord {
    QString text;
    QRectF box;
};
// The words of each page in order; empty when the file cannot be read.
QList<QList<PdfWord>> pdfPageWords(const QString& path);
// The names of the fonts used, without the subset prefix ("ABCDEF+").
QStringList pdfFontNames(const QString& path);
// One page (from 1) rendered at dpi; null when it cannot be rendered.
QImage pdfPageImage(const QString& path, int page, int dpi);

} // namespace bwtest
