#pragma once

#include <QString>
#include <QVector>

namespace brex::test {

// The bars of a symbol as they came out on paper: each printing of the EAN-13 or EAN-8 symbol with these
// digits (13 or 8, check digit included) on a page of the PDF (from 1), found on a 600 dpi raster of it
// (`pdftoppm`, without smoothing) by the widths of its bars and spaces, top to bottom. Its module in mm is the
// width from the first guard bar to the last divided by the modules between them (95 or 67).
struct PrintedSymbol {
    double leftMm = 0;   // the first guard bar's left edge, from the page's left edge
    double rightMm = 0;  // the last guard bar's right edge
    double moduleMm = 0;
};
QVector<PrintedSymbol> printedSymbols(const QString &pdf, const QString &digits, int page = 1);

} // namespace brex::test
