#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// What a PDF file holds, read back with poppler-utils (pdftotext, pdffonts,
// pdftoppm) the way a user's viewer would show it.
namespace bwtest {

// The text of each page in order, each trimmed; empty when the file cannot
// be read.
QStringList pdfPageTexts(const QString& path);
// The names of the fonts used, without the subset prefix ("ABCDEF+").
QStringList pdfFontNames(const QString& path);
// One page (from 1) rendered at dpi; null when it cannot be rendered.
QImage pdfPageImage(const QString& path, int page, int dpi);

} // namespace bwtest
