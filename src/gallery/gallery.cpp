// The screen gallery: the sample state, the shots in their order, the output
// folder with its pictures and list files, and the run's outcome.
#include "gallery/gallery.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "app/frame_draw.h"
#include "gallery/gallery_adventure.h"
#include "gallery/gallery_combat.h"
#include "gallery/gallery_places.h"
#include "gallery/gallery_startup.h"
#include "gallery/gallery_views.h"
#include "gallery/tap_checks.h"
#include "gfx/layout.h"
#include "gfx/present.h"
#include "gfx/text.h"
#include "platform/platform_image.h"
#include "resources/resources.h"
#include "screens/modern_castle.h"
#include "screens/overlay.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "uikit/pages.h"
#include "uikit/prompt.h"
#include "uikit/screenshot.h"
#include "uikit/ui_services.h"
#include "world/game.h"

namespace {

constexpr int NAME_SIZE = 128;
// Upper limit on the page entries written to one line of the list.
constexpr int PAGE_LINES_MAX = 8;
constexpr int SHOT_PAGES_MAX = 4;
constexpr int FOG_HALF_W = 12;
constexpr int FOG_HALF_H = 8;

bool is_dir(const char *path) {
    struct stat st;
    // stat follows symbolic links, so a link to a folder passes as a folder.
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes one line of key=value fields for a shot. The values come from the current layout and page
// state, not from the saved picture, so it must be called while the pictured screen is still up.
void write_page_line(FILE *f, const char *name) {
    const Layout &l = g_layout;
    const UiRect in = page_interior();
    int map_x = 0, map_y = 0;
    screens_viewport_origin(&map_x, &map_y);
    std::fprintf(f, "%s screen=%d,%d zoom=%d font=%d,%d bare=%d interior=%d,%d,%d,%d map=%d,%d,%d,%d", name,
                 l.design_w, l.design_h, present_get_zoom(), bfont_glyph_w(), bfont_glyph_h(),
                 page_is_bare() ? 1 : 0, in.x, in.y, in.w, in.h, map_x, map_y, l.map_w, l.map_h);
    UiRect field;
    // Present only when the page reports a field, so a reader of the list must treat it as
    // optional.
    if (page_field(&field)) std::fprintf(f, " field=%d,%d,%d,%d", field.x, field.y, field.w, field.h);
    PageRect pages[PAGE_LINES_MAX];
    const int n = page_stack(pages, PAGE_LINES_MAX);
    for (int i = 0; i < n; ++i) {
        const PageRect &p = pages[i];
        // One entry per stacked page: placement, content rectangle, frame rectangle and the framed
        // flag, parted by colons.
        std::fprintf(f, " page=%d:%d,%d,%d,%d:%d,%d,%d,%d:%d", p.placement, p.content.x, p.content.y,
                     p.content.w, p.content.h, p.frame.x, p.frame.y, p.frame.w, p.frame.h, p.framed ? 1 : 0);
    }
    std::fputc('\n', f);
}

// The sample hero every shot starts from.
void prepare(GalleryContext *ctx) {
    Game *g = ctx->game;
    g->gold = 12000;
    g->knows_magic = true;
    for (int i = 0; i < g->spell_count; ++i)
        g->spell_charges[i] = i % 3 + 1;
    const struct {
        int troop;
        int count;
    } army[GAME_ARMY_SLOTS] = {{0, 40}, {1, 25}, {2, 12}, {4, 6}, {-1, 0}};
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
        // An index of -1, or one that finds no troop, leaves the slot with an empty id and a count
        // of 0. The two are set together so that no slot has a count without a troop.
        const TroopDef *troop = army[i].troop >= 0 ? troop_by_index(army[i].troop) : nullptr;
        game_copy_id(g->army[i].troop_id, sizeof g->army[i].troop_id, troop ? troop->id : "");
        g->army[i].count = troop ? army[i].count : 0;
    }
    if (g_layout.modern) FogRevealRect(ctx->fog, ctx->map, g->x, g->y, FOG_HALF_W, FOG_HALF_H);
}

}  // namespace

bool gallery_make_dir(const char *dir, const char *prefix) {
    if (!dir || !dir[0]) {
        std::printf("%sno output folder given\n", prefix);
        return false;
    }
    // mkdir creates a single level, so the parent must already exist. A folder left from an
    // earlier run is accepted, while a plain file of that name is refused.
    if (mkdir(dir, 0755) == 0 || (errno == EEXIST && is_dir(dir))) return true;
    std::printf("%scannot create %s: %s\n", prefix, dir,
                errno == EEXIST ? "not a folder" : std::strerror(errno));
    return false;
}

// Puts the shared interface state back to nothing open: toast, dialog, prompt, pending flow and
// foe, deal and view. That state is global, so a null context is allowed and only skips the player
// input part.
void gallery_reset(GalleryContext *ctx) {
    toast_show("");
    dialog_dismiss();
    prompt_dismiss();
    pending_flow = FLOW_NONE;
    pending_foe_id[0] = '\0';
    pending_foe_evade_blocked = false;
    loc_deal_clear();
    views_set(VIEW_NONE);
    if (ctx && ctx->game) player_io_reset(ctx->game);
}

void gallery_present(GalleryContext *ctx) {
    for (int i = 0; i < 3; ++i)
        shell_present_frame(ctx->game, ctx->map, ctx->fog, ctx->sprites, ctx->target);
}

// The reset comes first and closes whatever is open. A picture of an open dialog or view therefore
// has to go through gallery_present and save_target directly, as shot_pages does.
void gallery_shot(GalleryContext *ctx, const char *name) {
    gallery_reset(ctx);
    gallery_present(ctx);
    save_target(ctx, name);
}

// Saves what the target holds now, without drawing. A failure is counted in write_failures and the
// run goes on, so one bad picture does not cost the others but still fails gallery_run in the end.
bool save_target(GalleryContext *ctx, const char *name) {
    char safe[NAME_SIZE];
    screenshot_safe_name(name, safe, sizeof safe);
    const std::string path = std::string(ctx->dir) + "/" + safe + ".png";
    // Zeroed because the free below also runs when the target was never read.
    Image image{};
    bool written = ctx->target && platform_target_read(*ctx->target, &image);
    if (written) written = platform_png_write(path.c_str(), image);
    platform_image_free(&image);
    if (written) {
        std::printf("[gallery] %s\n", path.c_str());
    } else {
        std::printf("[gallery] cannot write %s\n", path.c_str());
        ++ctx->write_failures;
    }
    // The name is listed even if the picture could not be written, so the manifest shows which
    // shots were attempted.
    if (ctx->manifest) std::fprintf(ctx->manifest, "%s\n", safe);
    if (ctx->pages) write_page_line(ctx->pages, safe);
    if (g_layout.modern) tap_page_checks(safe);
    return written;
}

void shot_pages(GalleryContext *ctx, const char *name) {
    const int n = overlay_dialog_page_count();
    // The first page is not saved here: the caller is expected to have shot it already, and the
    // suffixes start at _p2.
    if (!dialog_is_active() || n < 2) return;
    // The limit counts the first page too: a dialog of six pages adds _p2, _p3 and _p4, one of
    // three adds _p2 and _p3.
    const int last = n < SHOT_PAGES_MAX ? n : SHOT_PAGES_MAX;
    for (int page = 2; page <= last; ++page) {
        if (!dialog_advance()) break;
        gallery_present(ctx);
        char shot[NAME_SIZE];
        std::snprintf(shot, sizeof shot, "%s_p%d", name, page);
        save_target(ctx, shot);
    }
}

int gallery_run(Game *game, Map *map, Fog *fog, Resources *res, SpriteBank *sprites, RenderTarget *target,
                const char *dir) {
    if (!game || !map || !fog || !res || !sprites || !target) return 1;
    if (!gallery_make_dir(dir, "[gallery] ")) return 1;
    GalleryContext ctx{game, map, fog, res, sprites, target, dir, nullptr, nullptr, 0};
    const std::string manifest = std::string(dir) + "/manifest.txt";
    ctx.manifest = std::fopen(manifest.c_str(), "w");
    if (!ctx.manifest) {
        std::printf("[gallery] cannot create %s: %s\n", manifest.c_str(), std::strerror(errno));
        return 1;
    }
    // In the other layout ctx.pages stays null, which is what makes save_target and the closing
    // code below leave the page list out.
    if (g_layout.modern) {
        const std::string pages = std::string(dir) + "/pages.txt";
        ctx.pages = std::fopen(pages.c_str(), "w");
        if (!ctx.pages) {
            std::printf("[gallery] cannot create %s: %s\n", pages.c_str(), std::strerror(errno));
            // The manifest is already open here and nothing else would close it on this return.
            std::fclose(ctx.manifest);
            return 1;
        }
    }
    tapcheck_reset();
    // Animations stay frozen for all the shots. The only way out from here is the last return,
    // after the matching call with false; a new early return would have to unfreeze them too.
    ui_anim_freeze(true);
    // Done once for the whole run, not per group, so a change that a group makes to the hero lasts
    // into the next ones unless it is put back.
    prepare(&ctx);

    gallery_startup_shots(&ctx);
    gallery_adventure_shots(&ctx);
    gallery_view_shots(&ctx);
    gallery_place_shots(&ctx);
    gallery_combat_shots(&ctx);
    gallery_ending_shots(&ctx);
    gallery_reset(&ctx);

    // Buffered text may reach the disk only at fclose, so its result is what shows a late write
    // error.
    bool lists_ok = std::fclose(ctx.manifest) == 0;
    // fclose stands on the left of && so that the page list is closed even when the manifest has
    // already failed.
    if (ctx.pages) lists_ok = std::fclose(ctx.pages) == 0 && lists_ok;
    if (!lists_ok) std::printf("[gallery] cannot write the list files in %s\n", dir);
    std::printf("[tapcheck] %d checks, %d failed\n", tapcheck_count(), tapcheck_failures());
    ui_anim_freeze(false);
    // Success needs three things at once: no failed tap check, no picture that could not be
    // written, and both lists closed without error.
    return tapcheck_failures() == 0 && ctx.write_failures == 0 && lists_ok ? 0 : 1;
}
