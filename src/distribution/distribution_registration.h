#pragma once

namespace brex::distribution {

// Registers the distribution-file windows `lis06a`, `lis06b` and `lis06c`.
void registerWindows();

} // namespace brex::distribution
