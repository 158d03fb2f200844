// Entry point of the tallowmark executable.
#include "app/shell_run.h"

int main(int argc, char **argv) {
    return shell_run_game(argc, argv);
}
