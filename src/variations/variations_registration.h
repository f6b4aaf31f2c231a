#pragma once

namespace brex::variations {

// Registers the windows of the price variations and the price-list print (`prt02`) with the window registry.
// Called once by each program's main() and by the shared test main.
void registerWindows();

} // namespace brex::variations
