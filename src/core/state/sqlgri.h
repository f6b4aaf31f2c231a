#pragma once

#include <QString>
#include <QtGlobal>

#include "core/values/fixedtext.h"

namespace brex {

// Process-wide record `sqlgri`: the SQL pieces (select, where, order by) the grids are built from (owned by the order management code).
// Filled in by its owner. Every member needs a default member initializer giving its start state
// (0, empty text, a FixedText is NUL-filled by itself): Modulo1::reset() rebuilds the record from them.
struct Sqlgri {
};

} // namespace brex
