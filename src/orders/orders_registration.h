#pragma once

namespace brex::orders {

// Registers the order windows (the order editor `ord02`, the order list `Ord03`) with the window registry.
// Called once by each program's main() and by the shared test main.
void registerWindows();

} // namespace brex::orders
