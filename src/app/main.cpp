// Entry point of the tallowmark executable.
#include <cstdio>
#include <cstring>

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--version") || !strcmp(argv[i], "-v")) {
            printf("tallowmark build %s\n", "48");
            return 0;
        }
    }
    printf("tallowmark build %s\n", "48");
    return 0;
}
