#pragma once

#include <QString>
#include <QtGlobal>

#include "core/values/fixedtext.h"

namespace brex {

// Process-wide record `sqlgri`: the pieces of the grids' SQL texts. A grid's source is SELECT piece + WHERE
// piece + ORDER BY piece; a search or a filter replaces only its own piece. Pieces left by another window mean
// nothing to the next one: each window sets the pieces it uses before joining them.
// Every member starts empty or NUL-filled; Modulo1::reset() rebuilds the record from these initializers.
struct Sqlgri {
    QString sqlsel, sqlwhe, sqlord;    // order list, deletion, consultation, variations, imports, offers, transmission
    QString sqlsel2, sqlwhe2, sqlord2; // price-list ordering grid and the second consultation window
    QString sqlsel3, sqlwhe3, sqlord3; // the order editor's grid, its recomputation and its workbook export
    QString tabatt;                    // table or query of an article grid ("articolo", "locmo", "doppio")
    FixedText<4> verord;               // price sort direction, "ASC " or "DESC"
};

} // namespace brex
