// Entry point of the tallowmark executable: the command line and the one-shot
// modes, which run before any window exists.
#include <cstdio>

#include "app/cli.h"
#include "app/pack_modes.h"
#include "resources/resources.h"
#include "save/save_paths.h"

static int shell_run_game(int argc, char **argv) {
    setvbuf(stdout, nullptr, _IONBF, 0);
    CliOptions options;
    int status = cli_parse(argc, argv, &options);
    if (status >= 0) return status;
    if (options.save_dir) SavePathSetDirOverride(options.save_dir);
    resources_set_locale(options.lang);
    if (options.pack_dir_src && options.pack_dir_dst)
        return shell_run_pack_dir_mode(options.pack_dir_src, options.pack_dir_dst);
    if (options.extract) return shell_run_extract_mode(options.out_dir);
    printf("tallowmark build %s\n", CLI_BUILD);
    return 0;
}

int main(int argc, char **argv) {
    return shell_run_game(argc, argv);
}
