// The whole life of the process: the command line, the one-shot modes, then
// the game pack, the window and the drawing resources opened once, one game
// run after another, and the shut-down.
#include "app/shell_run.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "adventure/player_io.h"
#include "agents/autoplay/autoplay.h"
#include "agents/autoplay/autoplay_shell.h"
#include "agents/autoplay/diagnostics.h"
#include "agents/autoplay/record_sink.h"
#include "agents/demo/demo.h"
#include "agents/demo/demo_shell.h"
#include "agents/fight_prediction.h"
#include "app/fatal_error.h"
#include "app/menu_actions.h"
#include "app/pack_modes.h"
#include "app/pack_open.h"
#include "app/platform_hooks.h"
#include "app/shell_reset.h"
#include "app/validate_report.h"
#include "audio/audio.h"
#include "gallery/gallery.h"
#include "gallery/puzzle_sweep.h"
#include "gfx/gfx.h"
#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/text.h"
#include "gfx/tile_cache.h"
#include "gfx/tile_variants.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "pack/pack_tools.h"
#include "platform/platform_process.h"
#include "recorder/encode_progress.h"
#include "recorder/intro_movie.h"
#include "recorder/recorder.h"
#include "resources/resources.h"
#include "save/save_game.h"
#include "save/save_paths.h"
#include "screens/legacy_view_renderer.h"
#include "uikit/save_slots.h"
#include "uikit/ui_services.h"
#include "world/mutations.h"
#include "world/new_game.h"

namespace {

// Drives the process as a chain of steps that share one ShellProcess record and answer with an
// int: negative to go on, 0 or more as the exit status. shell_run_game opens once, then repeats
// begin, frames and end until a step yields a status, and frees the record last. A step that ends
// the process releases what was opened before it returns, mostly through release_all, which reads
// window_open, game_alive and the pointers to know what exists. SHELL_LOAD_REFUSED is negative
// too, and shell_game_run_begin turns it into another round of the start-up screens. The headless
// modes finish before any record is made.
constexpr const char *DEFAULT_HEADLESS_PACK = "assets/garnovel";
constexpr int NOTE_SIZE = 256;

// Any entry that stat can reach counts, a folder as well as a file.
bool path_exists(const char *path) {
    struct stat st;
    return stat(path, &st) == 0;
}

bool modern(const ShellProcess *shell) {
    return shell->resources && shell->resources->render.mode == RENDER_MODERN;
}

// The exit status is 0 for a solved run, 1 for a run that ended unsolved and 2 when the pack or
// the setup failed. A negative seed becomes 1, while 0 is kept as a seed of its own.
int run_autoplay_headless(const CliOptions *o) {
    char pack[SHELL_PATH_SIZE];
    if (!shell_headless_pack_path(o->pack, pack, sizeof pack)) {
        // With this buffer the path helper fails only for a non-empty --pack, so o->pack is not
        // null when it is printed.
        std::printf("--autoplay: --pack '%s' not found\n", o->pack);
        return 2;
    }
    AutoplayOptions run = {o->seed >= 0 ? o->seed : 1, pack, o->autoplay_hero, o->autoplay_level};
    AutoplayResult result = {};
    if (!autoplay_run(&run, &result)) {
        std::printf("--autoplay --headless: run setup failed\n");
        return 2;
    }
    if (tmk_diag_verbose()) autoplay_print_sieges();
    recsink_free();
    return result.solved ? 0 : 1;
}

// Uses the same statuses as the headless autoplay, with a won game in place of a solved one.
int run_demo_headless(const CliOptions *o) {
    char pack[SHELL_PATH_SIZE];
    if (!shell_headless_pack_path(o->pack, pack, sizeof pack)) {
        std::printf("--demo --headless: --pack '%s' not found\n", o->pack);
        return 2;
    }
    DemoOptions run = {o->seed >= 0 ? o->seed : 1, pack};
    DemoResult result = {};
    if (!demo_run(&run, &result)) {
        std::printf("--demo --headless: run setup failed\n");
        return 2;
    }
    return result.won ? 0 : 1;
}

void print_load_failure(const char *pack_path) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "Failed to load game resources from:\n  %s\n\nA pack must declare a render mode, for example:\n"
                  "  \"render\": { \"mode\": \"legacy\" }\n\nSee the console output for the specific reason.",
                  pack_path);
    fatal_user_error("Tallowmark: cannot load game pack", text);
}

// The drawing resources of step 12, once the window is open.
void open_drawing(ShellProcess *shell) {
    Resources *res = shell->resources;
    bfont_init(res);
    palette_init(res->sprites.palette);
    ui_set_panel_frame(res->sprites.panel_frame);
    sprites_load_decoded(&shell->sprites, res, shell->pictures);
    // Cleared because release_all frees whatever this field holds, and the pictures have just been
    // handed to the sprite bank.
    shell->pictures = nullptr;
    tile_cache_attach(res);
    tilevar_init(res, 0);
    // The size is read back from the window and not taken from the options, since full screen may
    // have been switched on after it opened. The layout is fitted before the target is made
    // because the target takes its size from g_layout.
    int w = frame_host_window_width();
    int h = frame_host_window_height();
    layout_fit_window(w, h, present_scale(w, h));
    shell->target = gfx_target_create(g_layout.design_w, g_layout.design_h);
    gfx_texture_point(shell->target.texture);
}

// Everything opened since the pack, in the order it must go; each part is
// released only when it was made. A recording is assembled first when asked.
void release_all(ShellProcess *shell, bool encode) {
    // Still set only when the window could not be opened; otherwise open_drawing has passed the
    // pictures on and left null.
    sprites_pictures_free(shell->pictures);
    shell->pictures = nullptr;
    // The assembly comes before everything below because it is given the render target and the
    // recorder's paths, which the next steps release. Only when it fails are the recorded pictures
    // kept and their place printed.
    if (encode && recorder_active() && recorder_temp_dir() && recorder_output_path() &&
        !encode_dialog_session(&shell->target, recorder_temp_dir(), recorder_output_path())) {
        const char *kept = recorder_keep();
        if (kept)
            std::printf("--movie: no movie was made; the recorded pictures and manifest are kept in %s\n",
                        kept);
    }
    audio_shutdown();
    recorder_shutdown();
    // The drawing resources go while the window is still open, and the window itself is closed
    // further down. Without a window none of them was made.
    if (shell->window_open) {
        gfx_target_free(shell->target);
        shell->target = RenderTarget{};
        bfont_shutdown();
        sprites_unload(&shell->sprites);
        lattice_shutdown();
        tile_cache_shutdown();
    }
    // The flag is set before a game is filled in, so records left half filled by a failed start
    // are freed here too. drop_game clears it, which prevents a second release.
    if (shell->game_alive) {
        MapFree(&shell->map);
        FogFree(&shell->fog);
        GameFree(&shell->game);
        shell->game_alive = false;
    }
    if (shell->window_open) {
        frame_host_window_close();
        shell->window_open = false;
    }
    // This releases what the record holds; the record itself stays allocated until
    // shell_process_free deletes it. It comes after GameFree because the game points to these
    // resources.
    if (shell->resources) resources_free(shell->resources);
    pack_stack_clear();
    shell_reset_process();
}

// Takes the place of the start-up screens when the command line already decides the game. Only
// autoplay takes its class and level from the options, with "knight" when no hero is named; the
// other modes play at normal difficulty.
void fixed_request(const ShellProcess *shell, StartRequest *request) {
    const CliOptions &o = shell->options;
    *request = StartRequest{};
    request->kind = START_NEW_GAME;
    const char *class_id = "";
    if (o.autoplay) class_id = o.autoplay_hero && o.autoplay_hero[0] ? o.autoplay_hero : "knight";
    std::snprintf(request->class_id, sizeof request->class_id, "%s", class_id);
    std::snprintf(request->hero_name, sizeof request->hero_name, "%s", o.autoplay ? "Oracle" : "Demo");
    request->difficulty = o.autoplay ? o.autoplay_level : DIFFICULTY_NORMAL;
}

// Looks at the options and not at demo_on or autoplay_on, so a later run in the same process also
// skips the start-up screens, even after its agent has gone off.
bool fixed_request_wanted(const CliOptions &o) {
    return o.demo || o.autoplay || o.gallery_dir || o.puzzle_sweep_dir || o.intro_movie_path;
}

// The world of a new game: --seed; world 1 for the agent and capture modes;
// else -1, so that the rules derive one.
int new_game_world(const ShellProcess *shell) {
    if (shell->options.seed >= 0) return shell->options.seed;
    return fixed_request_wanted(shell->options) ? 1 : -1;
}

// The format must take exactly two strings, the hero's name first and the rank title second. A
// longer text is cut to 255 bytes and its terminator.
void note_with_hero(Game *game, const char *format) {
    char text[NOTE_SIZE];
    std::snprintf(text, sizeof text, format, game->name, game->rank_title);
    player_io_note(game, nullptr, text);
}

void start_new_game(ShellProcess *shell) {
    const StartRequest &r = shell->request;
    const ClassDef *cls = class_by_id(r.class_id);
    // An unknown class id or a negative index falls back to the class with index 0.
    int class_index = cls && cls->index >= 0 ? cls->index : 0;
    int world = new_game_world(shell);
    GameInitSeeded(&shell->game, r.hero_name, class_index, r.difficulty, 0, world);
    // The seed is read back from the game because, with a world of -1, it is settled only inside
    // GameInitSeeded.
    std::printf("[main] seed: %d%s\n", shell->game.seed_index, world < 0 ? " (derived)" : "");
    if (!modern(shell))
        note_with_hero(&shell->game,
                       "%s the %s,\n\nA new game is being created. Please wait while I perform godlike actions to "
                       "make this game playable.");
}

// The save is read into a scratch record and only then replaces the fresh
// game. A refused save starts nothing: false, with the pack's load-failed
// text and its reason in load_refusal.
bool load_game(ShellProcess *shell) {
    const StartRequest &r = shell->request;
    GameInit(&shell->game, "Hero", 0, DIFFICULTY_NORMAL, 0);
    const char *pack_id = shell->resources->pack_id[0] ? shell->resources->pack_id : nullptr;
    char path[SHELL_PATH_SIZE];
    char why[160] = "";
    // Starting from an error means that a slot whose path cannot be built is reported like a save
    // that cannot be read.
    int result = SAVE_IO_ERROR;
    if (SavePathGetSlot(pack_id, r.slot, path, sizeof path))
        result = SaveGameReadWhy(path, &shell->game, &shell->map, &shell->fog, why, sizeof why);
    if (result != SAVE_OK) {
        std::printf("Load slot %d failed: %s\n", r.slot, SaveResultText(result));
        // The reader's specific reason is preferred; the general text of the result code fills in
        // when it gave none.
        saveslots_load_failed_text(why[0] ? why : SaveResultText(result), shell->load_refusal,
                                   sizeof shell->load_refusal);
        return false;
    }
    // Posted only after the read, so that the name and rank title are those of the save and not of
    // the placeholder "Hero".
    note_with_hero(&shell->game,
                   "%s the %s,\n\nPlease wait while I prepare a suitable environment for your vorreling enjoyment!");
    return true;
}

// A new game goes into the free slot chosen for it, or else into the first
// free one, so that its saves never replace another game's.
int new_game_slot(const StartRequest &r) {
    // A slot outside the range counts as 0. If slot 1 is asked for but taken, and the first free
    // one is 2, the answer is 2. When no slot is free the asked one comes back although it is not
    // free, so the result alone does not prove that a slot is empty.
    SaveSlotList slots;
    saveslots_scan(&slots);
    const int asked = r.slot >= 0 && r.slot < SAVE_SLOT_COUNT ? r.slot : 0;
    if (saveslots_state(&slots, asked) == SAVE_SLOT_FREE) return asked;
    const int free_slot = saveslots_first_free(&slots);
    return free_slot >= 0 ? free_slot : asked;
}

// Leaves the resources and the window alone, so another game can be started at once.
void drop_game(ShellProcess *shell) {
    MapFree(&shell->map);
    FogFree(&shell->fog);
    GameFree(&shell->game);
    shell->game_alive = false;
}

// When several modes are asked for, only the first in this order runs: puzzle sweep, intro movie,
// gallery. With none, -1 lets the playable run go on.
int run_capture_mode(ShellProcess *shell) {
    const CliOptions &o = shell->options;
    Game *g = &shell->game;
    int status = -1;
    if (o.puzzle_sweep_dir)
        status = gallery_puzzle_sweep(g, &shell->map, &shell->fog, shell->resources, &shell->sprites, &shell->target,
                                      o.puzzle_sweep_dir);
    else if (o.intro_movie_path)
        status = gallery_intro_movie(shell->resources, &shell->target, o.intro_movie_path);
    else if (o.gallery_dir)
        status = gallery_run(g, &shell->map, &shell->fog, shell->resources, &shell->sprites, &shell->target,
                             o.gallery_dir);
    return status;
}

// The movie's path, checked before anything is played: a recording that
// could only fail at the end is refused at once. False after the line that
// says why.
bool choose_movie_path(ShellProcess *shell) {
    const CliOptions &o = shell->options;
    char *path = shell->movie_path;
    const size_t size = sizeof shell->movie_path;
    if (o.movie_path) {
        std::snprintf(path, size, "%s", o.movie_path);
    } else {
        char dir[SHELL_PATH_SIZE];
        if (!SavePathGetDir(dir, sizeof dir)) {
            std::fprintf(stderr,
                         "tallowmark: --movie: no user data folder to put the movie in; give a path\n");
            return false;
        }
        time_t now = time(nullptr);
        struct tm local;
        localtime_r(&now, &local);
        // tm_year counts from 1900 and tm_mon from 0, hence the additions: a tm_mon of 0 prints as
        // 01. With a four-digit year the name adds 26 characters to the folder, which the 64 spare
        // bytes of movie_path can hold.
        std::snprintf(path, size, "%s/movie-%04d%02d%02d-%02d%02d%02d.mp4", dir, local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    }
    char reason[256];
    if (!recorder_output_writable(path, reason, sizeof reason)) {
        std::fprintf(stderr, "tallowmark: --movie cannot write %s: %s\n", path, reason);
        return false;
    }
    return true;
}

void start_recording(ShellProcess *shell) {
    // A later run finds the recorder still active and goes on with the same recording. The
    // attached pointers stay good because the game, map, fog and target keep their addresses
    // inside the ShellProcess while their contents are replaced.
    if (!shell->options.movie || recorder_active()) return;
    recorder_init(shell->movie_path);
    recorder_attach_state(&shell->game, &shell->map, &shell->fog);
    recorder_attach_render_target(&shell->target);
    // Only a recording that really started is announced.
    if (recorder_active()) std::printf("--movie: recording to %s\n", shell->movie_path);
}

void start_audio(ShellProcess *shell) {
    Game *g = &shell->game;
    // The audio is opened once for the process; later runs skip this and only apply their settings
    // below.
    if (!shell->audio_started) {
        if (shell->options.demo || shell->options.autoplay)
            audio_init_blocking(shell->resources);
        else
            audio_init(shell->resources);
        shell->audio_started = true;
    }
    // Without a device there is nothing to wait for, so the matter is settled at once. Otherwise
    // the flag stays false for the play loop, which receives a pointer to it.
    if (audio_status() == AUDIO_NO_DEVICE) {
        menu_mute_audio_options(&shell->menu_context);
        shell->audio_settled = true;
    } else {
        shell->audio_settled = false;
    }
    // Applied at the start of each run because these options belong to the game record, which has
    // just been replaced: entry 1 switches the sounds, 5 the music, and 6 is the volume.
    audio_set_sounds_enabled(g->options[1] != 0);
    audio_set_music_enabled(g->options[5] != 0);
    audio_set_master_volume(g->options[6]);
    audio_set_track(TRACK_OPENWORLD);
}

// The loop gets pointers into the ShellProcess and not copies, so that record must stay where it
// is while the loop is in use. The reset also clears the agents' active flags, which is why
// start_agents has to come afterwards.
void prepare_loop(ShellProcess *shell) {
    PlayLoop &loop = shell->loop;
    loop = PlayLoop{};
    loop.context = {&shell->game, &shell->map,     &shell->fog, shell->resources,
                    &shell->sprites, &shell->target, &shell->quit, &shell->menu_context};
    loop.menu = &shell->menu_context;
    loop.actions = &shell->menu_actions;
    loop.new_game_requested = &shell->new_game_requested;
    loop.audio_settled = &shell->audio_settled;
}

// An agent that cannot start is switched off for the rest of the process, and the game goes on in
// the player's hands. A cancelled autoplay sets quit instead of printing that message.
void start_agents(ShellProcess *shell) {
    PlayLoop &loop = shell->loop;
    const CliOptions &o = shell->options;
    if (shell->demo_on) {
        loop.demo_active = shell_demo_begin(&loop.context);
        if (!loop.demo_active) {
            std::printf("--demo: agent init failed; playing manually\n");
            shell->demo_on = false;
        }
    }
    if (shell->autoplay_on) {
        shell->game.autoplay = true;
        loop.autoplay_active =
            shell_autoplay_begin(&loop.context, new_game_world(shell), shell->pack_path, shell->request.class_id,
                                 o.autoplay_level, o.autoplay_speed);
        if (!loop.autoplay_active) {
            if (shell_autoplay_cancelled())
                shell->quit = true;
            else
                std::printf("--autoplay: resolution failed; playing manually\n");
            shell->autoplay_on = false;
        }
    }
}

}  // namespace

// With no --pack the default path is written first and stays in out even if it exists in neither
// place, and the answer is still true. The failure then shows when the caller tries to open it.
bool shell_headless_pack_path(const char *pack_arg, char *out, size_t size) {
    if (!out || size == 0) return false;
    if (pack_arg && pack_arg[0]) return pack_resolve_arg(pack_arg, out, size);
    std::snprintf(out, size, "%s", DEFAULT_HEADLESS_PACK);
    if (path_exists(DEFAULT_HEADLESS_PACK)) return true;
    // The program may be started from any folder: the build puts the default
    // pack beside the executable.
    char exe_dir[SHELL_PATH_SIZE];
    char beside[SHELL_PATH_SIZE + 32];
    if (SavePathGetExeDir(exe_dir, sizeof exe_dir)) {
        int n = std::snprintf(beside, sizeof beside, "%s/%s", exe_dir, DEFAULT_HEADLESS_PACK);
        // A path that does not fit is passed over, never cut. A program folder of 500 characters
        // gives n = 516: that fits in beside, but not in a caller's buffer of 512 bytes, so the
        // default relative path stays.
        if (n > 0 && static_cast<size_t>(n) < size && path_exists(beside)) std::snprintf(out, size, "%s", beside);
    }
    return true;
}

// The first mode that matches wins. The folder mode needs both its source and its destination, and
// the agents count here only together with headless; without it they play visibly in the
// interactive program.
int shell_run_one_shot_modes(const CliOptions *o) {
    if (o->pack_dir_src && o->pack_dir_dst) return shell_run_pack_dir_mode(o->pack_dir_src, o->pack_dir_dst);
    if (o->extract) return shell_run_extract_mode(o->out_dir);
    if (o->validate) {
        char pack[SHELL_PATH_SIZE];
        if (!shell_headless_pack_path(o->pack, pack, sizeof pack)) {
            std::fprintf(stderr, "tallowmark: --pack '%s' not found\n", o->pack);
            return 2;
        }
        return shell_validate_pack(o, pack);
    }
    if (o->autoplay && o->headless) return run_autoplay_headless(o);
    if (o->demo && o->headless) return run_demo_headless(o);
    return -1;
}

ShellProcess *shell_process_new(const CliOptions *options) {
    ShellProcess *shell = new (std::nothrow) ShellProcess{};
    if (!shell) return nullptr;
    // The resources are a second allocation, so a failure here must give the shell record back
    // before null is returned.
    shell->resources = new (std::nothrow) Resources{};
    if (!shell->resources) {
        delete shell;
        return nullptr;
    }
    shell->options = *options;
    shell->demo_on = options->demo;
    shell->autoplay_on = options->autoplay;
    return shell;
}

// Gives back only the memory of the two records. What they opened must have been released before,
// by release_all or by the failure paths of shell_open. Null is accepted.
void shell_process_free(ShellProcess *shell) {
    if (!shell) return;
    delete shell->resources;
    delete shell;
}

int shell_open(ShellProcess *shell) {
    const CliOptions &o = shell->options;
    // Checked before the pack is opened, so a refusal has nothing to undo.
    if (o.movie && !choose_movie_path(shell)) return 2;
    Pack *pack = nullptr;
    int found = shell_open_game_pack(o.pack, &pack, shell->pack_path, sizeof shell->pack_path);
    if (found >= 0) return found;
    // Until the push succeeds the pack is this function's to close; after it, the failure paths
    // clear the stack instead.
    if (!pack_stack_push(pack)) {
        pack_close(pack);
        print_load_failure(shell->pack_path);
        return 1;
    }
    frame_host_quiet_log();
    Resources *res = shell->resources;
    if (!resources_load(res, "game.json")) {
        print_load_failure(shell->pack_path);
        resources_free(res);
        pack_stack_clear();
        return 1;
    }
    // Checked before the decoding and the window begin, so only the resources and the pack stack
    // have to be undone. The status is 2, as for the other bad arguments, and not the 1 of a pack
    // that fails to load.
    if (o.autoplay && o.autoplay_hero && o.autoplay_hero[0] && !class_by_id(o.autoplay_hero)) {
        std::fprintf(stderr, "tallowmark: unknown --autoplay-hero '%s'\n", o.autoplay_hero);
        resources_free(res);
        pack_stack_clear();
        return 2;
    }
    // The bank's pictures and the tunes decode while the window opens.
    shell->pictures = sprites_decode_begin(res);
    audio_prepare(res);
    bfont_preload_metrics(res);
    layout_init(res);
    int w = o.window_w;
    int h = o.window_h;
    // One missing dimension drops both: a request of 800 by 0 opens at the default size. That size
    // is known only after layout_init; a design of 320 by 200 at scale 3, for example, gives 960
    // by 600.
    if (w <= 0 || h <= 0) {
        w = g_layout.design_w * g_layout.window_scale;
        h = g_layout.design_h * g_layout.window_scale;
    }
    const char *title = res->title[0] ? res->title : "Tallowmark";
    if (!frame_host_window_open(w, h, title)) {
        std::printf("tallowmark: cannot open the window\n");
        // window_open is still false, so release_all skips the drawing resources but does free the
        // pictures being decoded, the audio and the pack.
        release_all(shell, false);
        return 1;
    }
    shell->window_open = true;
    if (o.touch) input_host_force_touch();
    int min_w = 0;
    int min_h = 0;
    layout_min_window(&min_w, &min_h);
    frame_host_window_min_size(min_w, min_h);
    if (o.fullscreen) frame_host_window_fullscreen_toggle();
    open_drawing(shell);
    shell->new_game_requested = false;
    shell->audio_settled = false;
    return -1;
}

int shell_game_run_begin(ShellProcess *shell) {
    const CliOptions &o = shell->options;
    Resources *res = shell->resources;
    shell->request = StartRequest{};
    // Read before it is cleared: a run that follows a request for a new game passes over the
    // splash.
    bool skip_splash = shell->new_game_requested;
    shell->new_game_requested = false;
    bool refused = false;
    // Only a refused load repeats this loop. A fixed request is always a new game, which cannot be
    // refused, so those modes go through it once.
    for (;;) {
        if (fixed_request_wanted(o)) {
            fixed_request(shell, &shell->request);
        } else if (refused ? !startup_flow_after_refused_load(res, &shell->sprites, &shell->target,
                                                              &shell->request, shell->load_refusal)
                           : !startup_flow(res, &shell->sprites, &shell->target, &shell->request, skip_splash)) {
            // A recording of an earlier run is still assembled.
            return shell_shutdown(shell);
        }
        // There are three outcomes: -2 returns to the save picker, 0 or more means that everything
        // is already released, and -1 leaves the loop with a game ready to play.
        const int started = shell_start_game(shell);
        // A refused load says why and goes back to the save picker; it
        // never starts a game that was not asked for.
        refused = started == SHELL_LOAD_REFUSED;
        if (refused) continue;
        if (started >= 0) return started;
        break;
    }

    // Must come before start_agents, which sets it again when autoplay is cancelled.
    shell->quit = false;
    shell->menu_actions = {menu_save, menu_load, menu_new, menu_quit};
    views_menu_bind(&shell->menu_actions, &shell->menu_context);
    views_menu_set_debug(o.debug);

    int capture = run_capture_mode(shell);
    // A capture ends the process before the recorder, the loop or the agents are started, so there
    // is no movie to assemble.
    if (capture >= 0) {
        release_all(shell, false);
        return capture;
    }
    start_recording(shell);
    start_audio(shell);
    prepare_loop(shell);
    start_agents(shell);
    input_host_flush(0.3);
    return -1;
}

int shell_start_game(ShellProcess *shell) {
    Resources *res = shell->resources;
    // The old records are overwritten without being freed, so the previous game must have gone
    // through drop_game first.
    shell->game = Game{};
    shell->map = Map{};
    shell->fog = Fog{};
    shell->game.resources = res;
    // Set before anything is loaded, so that a failure from here on still frees the records.
    shell->game_alive = true;
    shell->load_refusal[0] = '\0';
    bool new_game = shell->request.kind == START_NEW_GAME;
    if (new_game) {
        start_new_game(shell);
    } else if (!load_game(shell)) {
        drop_game(shell);
        return SHELL_LOAD_REFUSED;
    }
    views_render_game_start();

    Game *g = &shell->game;
    const char *zone = g->zone[0] ? g->zone : res->starting_zone;
    // The same failure has two outcomes: a loaded game is dropped and the player returns to the
    // save picker, while a new game ends the process with status 1.
    if (!GameReloadZoneMap(g, &shell->map, zone)) {
        if (!new_game) {
            // The save names a continent whose map is missing: it cannot be played.
            std::printf("Load slot %d failed: the map of '%s' cannot be loaded\n", shell->request.slot, zone);
            saveslots_load_failed_text(zone, shell->load_refusal, sizeof shell->load_refusal);
            drop_game(shell);
            return SHELL_LOAD_REFUSED;
        }
        release_all(shell, true);
        return 1;
    }
    // No step has been taken in this run, so the previous position starts equal to the present
    // one.
    g->last_x = g->x;
    g->last_y = g->y;
    g->hud_visible = true;
    // A loaded game keeps the fog that was read from its save.
    if (new_game) FogRevealFor(res, &shell->fog, &shell->map, g->x, g->y);
    // The slot the run was started from (loaded, or a free one for a new
    // game) is where the menu's Save and Load and the quick save go.
    const int slot = new_game                                                               ? new_game_slot(shell->request)
                     : shell->request.slot >= 0 && shell->request.slot < SAVE_SLOT_COUNT ? shell->request.slot
                                                                                          : 0;
    shell->menu_context = {g, &shell->map, &shell->fog, res, g->x, g->y, &shell->quit, g->hud_visible, slot};
    std::snprintf(shell->menu_context.start_zone, sizeof shell->menu_context.start_zone, "%s", g->zone);
    // A loaded game's slot already holds its own save. A new game has not been saved yet, so its
    // slot is not its own, even when new_game_slot had to return an occupied one.
    shell->menu_context.slot_own = !new_game;
    if (!new_game) menu_show_end_of_loaded_game(g, res);
    return -1;
}

// The end is tested before the frame, so a run can finish without playing another one.
bool shell_frame(ShellProcess *shell) {
    if (play_loop_should_end(&shell->loop)) return false;
    return play_loop_frame(&shell->loop);
}

bool shell_game_run_end(ShellProcess *shell) {
    // An agent that stopped during the run is not started again in the next: demo_on true with
    // demo_active false gives false.
    shell->demo_on = shell->demo_on && shell->loop.demo_active;
    shell->autoplay_on = shell->autoplay_on && shell->loop.autoplay_active;
    // Closing the window outweighs a request for a new game. On false nothing has been freed here,
    // and the caller must go on to shell_shutdown.
    if (!shell->new_game_requested || frame_host_should_close()) return false;
    // The modules are put to rest while the game they worked on still exists; its records are
    // freed only afterwards.
    shell_reset_game_run();
    drop_game(shell);
    return true;
}

int shell_shutdown(ShellProcess *shell) {
    release_all(shell, true);
    return 0;
}

int shell_run_game(int argc, char **argv) {
    platform_process_begin();
    // Unbuffered, so that each printed line comes out at once, even if the process ends abruptly.
    setvbuf(stdout, nullptr, _IONBF, 0);
    plat_android_boot();
    plat_ios_boot();
    CliOptions options;
    int status = cli_parse(argc, argv, &options);
    if (status >= 0) return status;
    // These settings come before the one-shot modes because those return from here without ever
    // reaching the interactive part.
    if (options.save_dir) SavePathSetDirOverride(options.save_dir);
    demo_set_verbose(options.verbose);
    tmk_diag_set_verbose(options.verbose);
    resources_set_locale(options.lang);
    status = shell_run_one_shot_modes(&options);
    if (status >= 0) return status;

    ShellProcess *shell = shell_process_new(&options);
    if (!shell) {
        std::printf("tallowmark: out of memory\n");
        return 1;
    }
    status = shell_open(shell);
    // A status of 0 or more from shell_open skips the loop, and one from the start of a run breaks
    // out of it; both come with everything released. When a run ends and another follows, status
    // is still -1 and the loop starts over; otherwise shell_shutdown sets it to 0 and the loop
    // ends.
    while (status < 0) {
        status = shell_game_run_begin(shell);
        if (status >= 0) break;
        while (shell_frame(shell)) {
        }
        if (!shell_game_run_end(shell)) status = shell_shutdown(shell);
    }
    shell_process_free(shell);
    return status;
}
