// The gallery's pages outside play: each start-up page drawn by the start-up
// flow's own gallery hook, the introduction at three moments of each scene,
// two frames of the end cartoon and the two end screens.
#include "gallery/gallery_startup.h"

#include <cstdio>

#include "gallery/gallery.h"
#include "gallery/tap_checks.h"
#include "gfx/layout.h"
#include "resources/resources.h"
#include "screens/end_cartoon.h"
#include "screens/intro_show.h"
#include "screens/location_screens.h"
#include "screens/startup_flow.h"
#include "screens/views.h"
#include "world/game.h"

namespace {

// Draws pages that are not reached from the map and saves each one as a named shot. Start-up pages
// and moments of the introduction are drawn straight into the context's target, while the two end
// screens are opened as views and go through gallery_present. Tap checks run after the save,
// because they read the frame that was drawn last. The introduction comes after the start-up
// pages, with a reset between them.
constexpr int STARTUP_LIST = 5;

struct StartupShot {
    const char *name;
    int page;
};

constexpr StartupShot STARTUP_SHOTS[] = {
    {"00a_logo", 0},         {"00b_title", 1},      {"00c_credits", 2}, {"00d_load", 3},  {"00e_class", 4},
    {"00f_class_picked", 5}, {"00g_difficulty", 6}, {"00h_name", 7},    {"00i_intro", 8},
};

void startup_taps(const char *name, int page) {
    // The checks are for the modern layout only; pages not named below get a shot but no tap
    // check.
    if (!g_layout.modern) return;
    if (page == 3) tap_row(name, STARTUP_LIST, 5);
    if (page == 6) tap_row(name, STARTUP_LIST, 4);
    if (page == 7) {
        tap_row(name, STARTUP_LIST, 0);
        tap_row(name, STARTUP_LIST, 1);
    }
}

// One moment of the introduction: three draws at 0.85 of the beat.
void intro_moment(GalleryContext *ctx, const IntroScene &scene, int beat, int number) {
    const IntroScript &script = ctx->resources->intro;
    // A beat outside the script's table is passed over without a file, so a scene with a bad range
    // cannot read past the beats.
    if (beat < 0 || beat >= script.beat_count) return;
    const IntroBeat &b = script.beats[beat];
    // Late in the beat but still inside it: a beat with start 10 and duration 4 is drawn at 13.4.
    const double t = b.start + 0.85 * b.duration;
    for (int i = 0; i < 3; ++i)
        intro_gallery_draw(ctx->target, ctx->resources, t);
    char name[128];
    // The number counts from 1 within the scene, unlike beat, which indexes the whole script's
    // table.
    std::snprintf(name, sizeof name, "00j_intro_%s_%02d", scene.id, number);
    save_target(ctx, name);
}

void intro_shots(GalleryContext *ctx) {
    if (!intro_available(ctx->resources)) return;
    const IntroScript &script = ctx->resources->intro;
    for (int s = 0; s < script.scene_count; ++s) {
        const IntroScene &scene = script.scenes[s];
        const int n = scene.beat_count;
        if (n <= 0) continue;
        intro_moment(ctx, scene, scene.first_beat, 1);
        // First, middle and last beats without duplicates: 5 beats give 1, 3 and 5; 2 beats give 1
        // and 2, since the middle is already the last; a single beat gives only 1.
        const int middle = n / 2;
        if (n >= 2) intro_moment(ctx, scene, scene.first_beat + middle, middle + 1);
        if (n - 1 != middle) intro_moment(ctx, scene, scene.first_beat + n - 1, n);
    }
    intro_release();
}

void end_screen(GalleryContext *ctx, const char *name, bool won) {
    const Resources *res = ctx->resources;
    const Game *g = ctx->game;
    char score[16];
    std::snprintf(score, sizeof score, "%d", g->score);
    const TemplatePair pairs[] = {{"NAME", g->name}, {"RANK", g->rank_title}, {"SCORE", score}};
    char text[LOCALE_TEXT_WIDTH * 2];
    resources_format_template(text, sizeof text, won ? res->win.body : res->lose.body, pairs, 3);
    gallery_reset(ctx);
    screen_end_game_open(won ? 1 : 0, text);
    views_set(won ? VIEW_END_WON : VIEW_END_LOST);
    gallery_present(ctx);
    save_target(ctx, name);
}

}  // namespace

void gallery_startup_shots(GalleryContext *ctx) {
    for (const StartupShot &shot : STARTUP_SHOTS) {
        gallery_reset(ctx);
        bool drawn = false;
        for (int i = 0; i < 3; ++i)
            drawn = startup_gallery_draw(ctx->resources, ctx->sprites, ctx->target, shot.page);
        // The result of the third draw decides: a page the hook reports as not drawn leaves
        // neither a file nor a tap check.
        if (!drawn) continue;
        save_target(ctx, shot.name);
        startup_taps(shot.name, shot.page);
    }
    gallery_reset(ctx);
    intro_shots(ctx);
}

void gallery_ending_shots(GalleryContext *ctx) {
    const struct {
        const char *name;
        int step;
    } cartoon[] = {{"79a_victory_cartoon_start", 4}, {"79b_victory_cartoon_end", 10}};
    for (const auto &frame : cartoon) {
        gallery_reset(ctx);
        for (int i = 0; i < 3; ++i)
            end_cartoon_gallery_draw(ctx->target, ctx->resources, ctx->sprites, ctx->game, frame.step);
        save_target(ctx, frame.name);
    }
    end_screen(ctx, "80_win", true);
    end_screen(ctx, "81_lose", false);
}
