#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "uso: brexbat <file.bat>\n");
        return 2;
    }
    std::fprintf(stderr, "brexbat: comando non supportato: %s\n", argv[1]);
    return 1;
}
