#pragma once

namespace brex::pricelist {

// Registers the price-list windows with the window registry.
void registerWindows();

} // namespace brex::pricelist
