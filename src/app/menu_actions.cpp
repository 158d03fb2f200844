// The shell's side of the game menu: save, load, new game and exit, and the
// debug cheats of the modern menu's debug page.
#include "app/menu_actions.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "resources/resources.h"
#include "save/save_game.h"
#include "save/save_paths.h"
#include "screens/end_cartoon.h"
#include "screens/legacy_view_renderer.h"
#include "screens/views.h"
#include "uikit/ui_services.h"
#include "world/calendar.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/zone_travel.h"

namespace {

constexpr int SAVE_PATH_SIZE = 1024;
constexpr int REASON_SIZE = 128;
constexpr int TOAST_SIZE = 128;

// Where the sound, music and volume settings stand among the game's options.
constexpr int AUDIO_OPTIONS[3] = {1, 5, 6};

// An entry's place in the table is the number that cheat_apply switches on, so reordering the
// entries means reordering its cases too.
struct Cheat {
    const char *label;
    const char *desc;
};

const Cheat CHEATS[CHEAT_COUNT] = {
    {"Gold +50000", "Adds 50,000 gold to your purse."},
    {"Leadership +100", "Adds 100 to your leadership."},
    {"Magic boost", "Adds 1 to spell power and 1 to spell capacity."},
    {"+1 of every spell", "Adds one charge of every spell to your book."},
    {"Siege weapons", "Gives you siege weapons."},
    {"Flight", "Lets your army fly."},
    {"Reveal a zone", "Reveals the next undiscovered continent."},
    {"Clear map fog", "Clears the fog from this continent's map."},
    {"Win", "Ends the game as a victory."},
    {"Lose", "Ends the game as a defeat."},
};

bool modern(const Resources *res) {
    return res && res->render.mode == RENDER_MODERN;
}

// An empty pack id is passed on as null, the same as having no resources.
const char *pack_id_or_none(const Resources *res) {
    return res && res->pack_id[0] ? res->pack_id : nullptr;
}

// Fills REASON in the template; a null reason becomes empty text.
void toast(const char *templ, const char *reason) {
    char text[TOAST_SIZE];
    const TemplatePair pair{"REASON", reason ? reason : ""};
    resources_format_template(text, sizeof text, templ, &pair, 1);
    toast_show(text);
}

// A negative slot means that none is chosen, so no path is built. The buffer must hold
// SAVE_PATH_SIZE bytes.
bool slot_path(const MenuContext *context, char *path) {
    const int slot = context->slot;
    return slot >= 0 && SavePathGetSlot(pack_id_or_none(context->resources), slot, path, SAVE_PATH_SIZE);
}

}  // namespace

// The saved file carries the player's own audio settings, not the mute of a
// machine without sound.
int menu_write_save(MenuContext *context, const char *path) {
    Game *game = context->game;
    int live[3];
    // The kept settings stand in the game only during the write and are taken out again whatever
    // its result. With a kept value of 1 and a muted 0, the file gets 1 and the running game goes
    // back to 0.
    for (int i = 0; i < 3; ++i) {
        live[i] = game->options[AUDIO_OPTIONS[i]];
        if (context->audio_muted) game->options[AUDIO_OPTIONS[i]] = context->audio_kept[i];
    }
    const int result = SaveGameWrite(path, game, context->map, context->fog);
    for (int i = 0; i < 3; ++i)
        game->options[AUDIO_OPTIONS[i]] = live[i];
    return result;
}

namespace {

// Slots count from 0 in the context but from 1 for the player, so slot 0 is told as "1".
void post_save_done(const MenuContext *context) {
    const Game *game = context->game;
    const Resources *res = context->resources;
    char slot[16];
    char days[16];
    std::snprintf(slot, sizeof slot, "%d", context->slot + 1);
    std::snprintf(days, sizeof days, "%d", game->days_left);
    const TemplatePair pairs[] = {
        {"SLOT", slot}, {"NAME", game->name}, {"RANK", game->rank_title}, {"DAYS", days}};
    char body[LOCALE_TEXT_WIDTH];
    resources_format_template(body, sizeof body, res->banners.save_done, pairs, 4);
    player_io_note(context->game, res->banners.save_done_title, body);
}

void release(Game *game, Fog *fog) {
    GameFree(game);
    FogFree(fog);
}

// Cheats used again and again stop at the largest int.
int add_capped(int value, int amount) {
    // The room left is compared before adding, because the sum itself could overflow. With an
    // amount of 50000, any value above 2147433647 becomes INT_MAX. The amount must not be
    // negative.
    return value > INT_MAX - amount ? INT_MAX : value + amount;
}

void note(Game *game, const char *body) {
    player_io_note(game, "Debug", body);
}

// Reveals one zone per call, the first that is not yet discovered. The flags come from the game
// and the ids from the resources, so the smaller of the two counts bounds the search.
int reveal_zone(Game *game, const Resources *res) {
    const int n = std::min(res ? res->zone_count : 0, game->zone_count);
    for (int i = 0; i < n && game->zones_discovered; ++i) {
        if (game->zones_discovered[i]) continue;
        game->zones_discovered[i] = true;
        char body[96];
        std::snprintf(body, sizeof body, "Revealed: %s", res->zones[i].id);
        note(game, body);
        return 0;
    }
    note(game, "All zones already known");
    return 0;
}

// Counts only tiles that were still hidden, so a second use reports 0. A null fog also reports 0.
int clear_fog(Game *game, Fog *fog) {
    int cleared = 0;
    for (int y = 0; fog && y < fog->height; ++y)
        for (int x = 0; x < fog->width; ++x) {
            if (FogSeen(fog, x, y)) continue;
            FogSet(fog, x, y, 1);
            ++cleared;
        }
    char body[64];
    std::snprintf(body, sizeof body, "Map fog cleared (%d tiles)", cleared);
    note(game, body);
    return 0;
}

}  // namespace

bool menu_keep_earlier_save(MenuContext *context, const char *path) {
    struct stat st;
    // Only a file can be kept; a save over anything else fails by itself.
    if (!path || lstat(path, &st) != 0 || !S_ISREG(st.st_mode)) return true;
    // A slot this run has saved to or loaded from may be overwritten, but only while its file
    // still loads. The trial read goes into a throwaway game, which is freed either way; a file
    // that fails it is kept like a foreign one.
    if (context->slot_own) {
        Game probe{};
        probe.resources = context->resources;
        const bool loads = SaveGameRead(path, &probe, context->map, nullptr) == SAVE_OK;
        GameFree(&probe);
        if (loads) return true;
    }
    std::string base(path);
    // The ending is dropped so that it is not doubled: "save_1.dat" gives "save_1.kept-1.dat",
    // then "save_1.kept-2.dat" if that name is taken.
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".dat") == 0) base.resize(base.size() - 4);
    for (int k = 1; k < 1000; ++k) {
        const std::string kept = base + ".kept-" + std::to_string(k) + ".dat";
        // Only ENOENT shows that a name is free. Any other error counts as taken, because rename
        // would replace an existing file without asking.
        if (lstat(kept.c_str(), &st) == 0 || errno != ENOENT) continue;
        // A failed rename ends the search at once and leads to the refusal below, as does finding
        // all 999 names taken.
        if (rename(path, kept.c_str()) != 0) break;
        std::printf("Save slot %d: the file there was kept as %s\n", context->slot + 1, kept.c_str());
        return true;
    }
    std::printf("Save slot %d: the file there could not be kept, so it was not replaced\n", context->slot + 1);
    return false;
}

int menu_save_to_slot(MenuContext *context, char *reason, size_t reason_size) {
    // Emptied first, so the caller can read the reason whatever the result; it is filled only when
    // 1 is returned.
    if (reason && reason_size > 0) reason[0] = '\0';
    char path[SAVE_PATH_SIZE];
    if (!context || !context->game || !slot_path(context, path)) return -1;
    int result = SAVE_OK;
    // The earlier file has to be moved away before the write replaces it. If that fails, nothing
    // is written and the save counts as an I/O error.
    if (!modern(context->resources) && !menu_keep_earlier_save(context, path)) {
        result = SAVE_IO_ERROR;
    } else {
        result = menu_write_save(context, path);
        SavePathFlush();
    }
    if (result != SAVE_OK) {
        if (reason && reason_size > 0) std::snprintf(reason, reason_size, "%s", SaveResultText(result));
        return 1;
    }
    // Set only after a successful write: from now on the file in the slot is the run's own, and
    // the next legacy save may replace it without keeping a copy.
    context->slot_own = true;
    return 0;
}

// Turns the three results of menu_save_to_slot into messages: -1 is told as cancelled, 1 as failed
// with its reason, and 0 as saved.
bool menu_save(MenuContext *context) {
    if (!context || !context->game || !context->resources) return true;
    const Resources *res = context->resources;
    char reason[REASON_SIZE];
    const int saved = menu_save_to_slot(context, reason, sizeof reason);
    if (saved < 0) {
        toast(res->ui.toasts.save_cancelled, nullptr);
        return true;
    }
    if (saved != 0) {
        toast(res->ui.toasts.save_failed, reason);
        return true;
    }
    if (modern(res))
        post_save_done(context);
    else
        toast(res->ui.toasts.save_ok, nullptr);
    return true;
}

bool menu_load(MenuContext *context) {
    if (!context || !context->game || !context->map || !context->fog || !context->resources) return false;
    Game *game = context->game;
    const Resources *res = context->resources;
    char path[SAVE_PATH_SIZE];
    if (!slot_path(context, path)) {
        toast(res->ui.toasts.load_cancelled, nullptr);
        return false;
    }
    // Read into a game and fog of their own, so that neither a refused file
    // nor a continent that cannot be loaded leaves the running game half
    // replaced.
    Game loaded{};
    // The reader gets the same resources as the running game; they are set before the read because
    // the new record starts out zeroed.
    loaded.resources = game->resources;
    Fog fog{context->fog->width, context->fog->height, nullptr};
    char reason[REASON_SIZE];
    const int result = SaveGameReadWhy(path, &loaded, context->map, &fog, reason, sizeof reason);
    if (result != 0) {
        release(&loaded, &fog);
        toast(res->ui.toasts.load_failed, reason);
        return false;
    }
    char zone[sizeof res->starting_zone];
    // A save that names no zone falls back to the pack's starting zone. The name is copied out of
    // the loaded game so that the failure toast can still show it after the release.
    std::snprintf(zone, sizeof zone, "%s", loaded.zone[0] ? loaded.zone : res->starting_zone);
    if (!GameReloadZoneMap(&loaded, context->map, zone)) {
        release(&loaded, &fog);
        toast(res->ui.toasts.load_failed, zone);
        return false;
    }
    // Nothing below can fail the load any more, so the old contents are freed and replaced. The
    // running game and fog take over what the two locals held, which is why neither local is
    // released on this path. The context's pointers stay the same.
    GameFree(game);
    *game = loaded;
    FogFree(context->fog);
    *context->fog = fog;
    // The previous position is set to the current one, so no step from the old game's position is
    // left over.
    game->last_x = game->x;
    game->last_y = game->y;
    context->slot_own = true;
    // The questions and week-end notes of the game that was left behind do
    // not belong to the one loaded, nor does the way its map was shown.
    pending_reset();
    views_render_game_start();
    // The loaded settings are the player's; on a machine without sound they
    // are kept and muted like the ones they replace.
    if (context->audio_muted) {
        // The flag is cleared first because muting stores the settings only while it is false.
        // Left set, the next save would write the previous game's settings into the loaded one.
        context->audio_muted = false;
        menu_mute_audio_options(context);
    }
    toast(res->ui.toasts.load_ok, nullptr);
    menu_show_end_of_loaded_game(game, res);
    return true;
}

void menu_show_end_of_loaded_game(Game *game, const Resources *res) {
    if (!game || !GameIsOver(game)) return;
    if (game->won)
        show_win_game(game, res);
    else
        show_lose_game(game, res);
}

// Moves the hero and resets travel, boat and fog in the existing record; gold, for one, is not
// touched here.
bool menu_new(MenuContext *context) {
    if (!context || !context->game) return false;
    Game *game = context->game;
    // The start position lies on the continent where the run began.
    if (context->start_zone[0] && std::strcmp(game->zone, context->start_zone) != 0 &&
        !GameSwitchZone(game, context->map, context->fog, context->start_zone))
        return false;
    game->x = game->last_x = context->start_x;
    game->y = game->last_y = context->start_y;
    game->travel_mode = TRAVEL_FOOT;
    game->has_boat = false;
    game->boat_x = -1;
    game->boat_y = -1;
    FogInit(context->fog);
    // Has to follow the fog's reset, which would otherwise wipe the tiles revealed around the
    // start.
    FogRevealFor(context->resources, context->fog, context->map, game->x, game->y);
    views_render_game_start();
    if (context->resources) toast_show(context->resources->ui.toasts.new_game);
    return true;
}

bool menu_quit(MenuContext *context) {
    // Only raises the caller's flag; nothing ends here, and a missing flag is ignored.
    if (context && context->quit) *context->quit = true;
    return true;
}

// Can be called again while muted: a setting of 1 is kept as 1 and set to 0, and a second call
// leaves the kept 1 alone instead of storing the 0.
void menu_mute_audio_options(MenuContext *context) {
    if (!context || !context->game) return;
    for (int i = 0; i < 3; ++i) {
        int &option = context->game->options[AUDIO_OPTIONS[i]];
        // Once muted the settings read 0; what was kept stays kept.
        if (!context->audio_muted) context->audio_kept[i] = option;
        option = 0;
    }
    context->audio_muted = true;
}

const char *cheat_label(int index) {
    return index >= 0 && index < CHEAT_COUNT ? CHEATS[index].label : "";
}

const char *cheat_desc(int index) {
    return index >= 0 && index < CHEAT_COUNT ? CHEATS[index].desc : "";
}

// Cases that break share the closing note, which shows the cheat's label; the others write their
// own note or show an end screen. An unknown index changes nothing and returns 0.
int cheat_apply(int index, Game *game, Map *map, Fog *fog, Resources *res, SpriteBank *sprites,
                RenderTarget *target) {
    (void)map;
    if (!game) return 0;
    switch (index) {
        case 0:
            game->gold = add_capped(game->gold, 50000);
            break;
        case 1:
            game->leadership_base = add_capped(game->leadership_base, 100);
            game->leadership_current = add_capped(game->leadership_current, 100);
            break;
        case 2:
            game->spell_power = add_capped(game->spell_power, 1);
            game->max_spells = add_capped(game->max_spells, 1);
            note(game, "Magic boosted");
            return 0;
        case 3: {
            // The smaller count keeps the loop within both the pack's spells and the game's
            // charges; without a charge array nothing is added, though the note still appears.
            const int n = std::min(res ? res->spell_count : 0, game->spell_count);
            for (int i = 0; i < n && game->spell_charges; ++i)
                game->spell_charges[i] = add_capped(game->spell_charges[i], 1);
            break;
        }
        case 4:
            game->siege_weapons = 1;
            note(game, "Siege weapons granted");
            return 0;
        case 5:
            game->mount = MOUNT_FLY;
            note(game, "Flight granted");
            return 0;
        case 6:
            return reveal_zone(game, res);
        case 7:
            return clear_fog(game, fog);
        case 8:
            // The cartoon runs before the win screen, and the 1 tells the caller that the game has
            // ended.
            run_end_cartoon(target, res, sprites, game);
            show_win_game(game, res);
            return 1;
        case 9:
            show_lose_game(game, res);
            return 1;
        default:
            return 0;
    }
    // Reached only by the gold, leadership and spell charge cheats, so the index is within the
    // table here.
    note(game, CHEATS[index].label);
    return 0;
}
