#pragma once

#include "core/state/modulo1.h"

// The start of the transmission program `trasmissionebrex`, which the order editor starts after writing the
// order into the store record's hand-off fields. It works on the same database as `brex`: the same drive,
// install folder and paths, without the schema upgrade (`brex` ran it) and without ending transmission
// programs (it is one).
namespace brex::transmission {

// The start-up on the process-wide records: paths, the store record and its current site, the handed-over
// order's kind and site from its header, then `trxord` opened. False when the start-up failed: its message
// has been shown and no window is open; the program then ends with shop::kStartupFailureExitCode.
bool startTransmissionProgram(Modulo1 &m);

} // namespace brex::transmission
