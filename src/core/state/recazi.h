#pragma once

#include "core/values/fixedtext.h"

namespace brex {

// Record 1 of the stock-taking store file datiazi.txt (114 characters, no separators): the store code and
// the two heading lines of the inventory printouts; the last five fields are carried but nothing reads them.
struct Recazi {
    FixedText<3> azicod;   // store code
    FixedText<35> azirs1;  // first heading line (the store's name)
    FixedText<35> azirs2;  // second heading line
    FixedText<25> azifil1;
    FixedText<5> azifil2;
    FixedText<5> azifil3;
    FixedText<4> azifil4;
    FixedText<2> azifil5;
};

} // namespace brex
