#pragma once

// Which installed face draws each font name the reports use, and text measures in twips.
// The reports were written for fonts of another system; each maps to the metric-compatible Liberation face
// (same character widths), so fixed-column lists keep their columns:
//   "Arial", "tahoma", "ZEMA regular", "zema_light" and any unknown name -> Liberation Sans
//   "times new roman", "Palatino linotype"                                -> Liberation Serif
//   "courier new", "Courier"                                              -> Liberation Mono
//   "Code EAN13"                                                          -> drawn as bars (printer_barcode.h)
// Names are compared without regard to case and surrounding blanks.

#include "core/platform/printer.h"

#include <QFont>
#include <QString>

namespace brex::platform {

// True for the bar-code font ("Code EAN13", "code ean13").
bool isBarcodeFont(const QString &reportFontName);

// The installed family that draws the report font (for the bar-code font: the face of its digits' line height).
QString installedFamilyFor(const QString &reportFontName);

// The Qt font for a printer font, its size in points.
QFont qtFontFor(const PrinterFont &font);

// Measures in twips of a text in a printer font; for the bar-code font, of the bars it draws.
struct TextMeasure {
    double width = 0;
    double height = 0; // line height: how far printLine moves down
    double ascent = 0; // from the top of the line to the base line
};
TextMeasure measureText(const PrinterFont &font, const QString &text);

// How many of the text's first characters fit in the width (twips) in the font: the longest beginning of the text
// no wider than that (never half of a character outside the Basic Multilingual Plane).
qsizetype fittingLength(const PrinterFont &font, const QString &text, double widthTwips);

} // namespace brex::platform
