#include <cstdio>

int main()
{
    std::fprintf(stderr, "brex-install: installazione non ancora disponibile\n");
    return 1;
}
