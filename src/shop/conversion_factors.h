#pragma once

#include <QString>

// The conversion-factor table `eanconv` as the window `ali01` keeps it: per supplier (1, 2, 3) the EAN codes
// with a factor, whether it multiplies ("M") or divides ("D"), and an alternative EAN. Nothing else in the
// program reads the table; the window only maintains it.
namespace brex::shop {

// The record source of the window's load step (the factor headed "NXM") and of a supplier choice (every
// column under its own name).
QString eanconvLoadSource();
QString eanconvSupplierSource(int supplier);

// Widths of the grid's first five columns, in twips.
inline constexpr int kEanconvWidths[5] = {700, 2200, 1000, 600, 600};

} // namespace brex::shop
