#include "support/registration.h"

namespace brex::test {
void registerAllLibraries()
{
    // Each library that registers windows or resources adds its call here.
}
}
