#pragma once

namespace brex::transmission {

// Registers the transmission windows (`trxord`) with the window registry. Called once by `brex`,
// `trasmissionebrex` and the shared test main.
void registerWindows();

} // namespace brex::transmission
