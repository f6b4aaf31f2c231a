#pragma once

namespace brex::test {
// Calls each library's explicit registration function (windows, resources), as the programs' main() do.
void registerAllLibraries();
}
