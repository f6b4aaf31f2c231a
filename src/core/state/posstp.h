#pragma once

#include <QVariant>
#include <QtGlobal>

#include "core/values/numbers.h"

namespace brex {

// Process-wide printer cursor `posstp`: where the boxed lists (price list, variation lists, offer sheet,
// promotion list) stand on the page, in whole units of the user scale the list set (0-450 across, 0-650
// down), and the page counter their page headings share. The coordinates are only meaningful while a list
// prints: each heading starts them afresh and nothing clears them afterwards.
//
// The moves every list makes (the rules its page headings follow too):
//   rowStart(10, 5, 95, 20);   // 1. a row: top, left edge and width of its first box, height
//   nextBox(290);              // 2. the next box of the row: stpx takes stpx2, stpx2 grows by the width
//   p.setPosition(c.stpx + 5, c.stpy + 5);   // 3. a text placed in the current box
//   c.stpx += 35;              // 4. a column step across a row without boxes
//   c.stpy = Posstp::line(p.currentY());     // 5. below a text that ended its print line
//   c.countPage();             // 6. a page heading that counts pages
struct Posstp {
    qint32 stpy = 0;  // top of the current row
    qint32 stpx = 0;  // left edge of the current box, or the current column
    qint32 stpy2 = 0; // bottom of the current row
    qint32 stpx2 = 0; // right edge of the current box (the left edge of the next one)
    // Page counter, empty until the first counted page (empty counts as 0). Nothing resets it while the
    // program runs: a later list continues the numbers where the last one stopped.
    QVariant numpag;

    void rowStart(qint32 top, qint32 left, qint32 firstWidth, qint32 height)
    {
        stpy = top;
        stpx = left;
        stpx2 = left + firstWidth;
        stpy2 = top + height;
    }
    void nextBox(qint32 width)
    {
        stpx = stpx2;
        stpx2 += width;
    }
    // The page number after counting one more page.
    qint32 countPage()
    {
        numpag = pageNumber() + 1;
        return pageNumber();
    }
    qint32 pageNumber() const { return numpag.isNull() ? 0 : numpag.toInt(); }

    // A print position (a decimal value of the user scale) as a cursor line: the nearest whole unit, halves
    // to the even unit.
    static qint32 line(double y) { return qint32(roundHalfEven(y)); }
};

} // namespace brex
