// The start-up flow: the roads of both render modes through the start-up
// pages, the modern title menu with its animated title, and the pages drawn
// for the screen gallery.
#include "screens/startup_flow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gfx/gfx.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "resources/resources.h"
#include "screens/class_select.h"
#include "screens/intro_show.h"
#include "screens/new_game_pages.h"
#include "screens/save_picker.h"
#include "screens/splash_credits.h"
#include "screens/startup_frame.h"
#include "uikit/modern_list.h"
#include "uikit/pages.h"
#include "uikit/save_slots.h"
#include "uikit/selection.h"
#include "uikit/ui_services.h"

namespace {

// The animated title plays once per process; later visits show its last frame.
bool s_title_played = false;

// The menu starts to fade in at 3.0 s and is solid at 3.5 s, when the sequence ends. The factor
// 2.0 in play_title_sequence is one over that half second, so a change to either time needs a new
// factor too.
constexpr double kTitleMenuFrom = 3.0;
constexpr double kTitleEnd = 3.5;
constexpr const char *kSampleName = "Ada";

// Sets the kind and gives false in one step, so a road can end with "return quit(request)" and the
// false result never parts from START_QUIT.
bool quit(StartRequest *request) {
    request->kind = START_QUIT;
    return false;
}

// The fallback for a null pack is an empty string, not null, so the label array in draw_title_list
// holds no null pointers.
const char *entry_label(const Resources *res, int entry) {
    if (!res) return "";
    switch (entry) {
        case TITLE_NEW_ADVENTURE:
            return res->ui.ui2.title_new_adventure;
        case TITLE_LOAD_ADVENTURE:
            return res->ui.ui2.title_load_adventure;
        case TITLE_INTRO:
            return res->ui.ui2.title_intro;
        case TITLE_CREDITS:
            return res->ui.ui2.title_credits;
        // TITLE_EXIT lands here, as would a new entry without a case of its own. Its label comes
        // from menu_items, unlike the ui2 texts above.
        default:
            return res->ui.menu_items.exit;
    }
}

// Draws "v1.0.48" for build number 48, ending 5 pixels from the right edge. The text is drawn
// twice: first in palette colour 0 as a shadow, then in colour 15 one pixel up and to the left.
// The other order would put the shadow over the letters.
void draw_version() {
    char text[32];
    std::snprintf(text, sizeof text, "v1.0.%s", TITLE_BUILD_NUMBER);
    const int x = g_layout.design_w - bfont_text_width(text) - 5;
    const int y = g_layout.design_h - bfont_glyph_h() - 3;
    bfont_draw(text, x, y, PAL[0]);
    bfont_draw(text, x - 1, y - 1, PAL[15]);
}

// The list and the version, without the background.
void draw_title_list(const Resources *res, int cursor) {
    int entries[TITLE_ENTRIES_MAX];
    const char *labels[TITLE_ENTRIES_MAX];
    // run_title_menu builds its entries with the same call, so a cursor index means the same entry
    // in the drawing and in the choice.
    const int n = title_menu_entries(res, entries);
    for (int i = 0; i < n; ++i)
        labels[i] = entry_label(res, entries[i]);
    page_title_menu(labels, n, cursor, STARTUP_LIST_ROWS);
    draw_version();
}

// The title sequence with the menu fading in over its last half second; false
// when the window closed.
bool play_title_sequence(const Resources *res, const SpriteBank *sprites, RenderTarget *target) {
    const double start = frame_host_time();
    RenderTarget menu{};
    bool open = true;
    for (;;) {
        if (frame_host_should_close()) {
            open = false;
            break;
        }
        const double t = frame_host_time() - start;
        // Any key skips the rest of the sequence. The window stays open in that case, so the
        // result is still true and the menu follows.
        if (t >= kTitleEnd || ui_any_key_pressed()) break;
        // The refit comes before the zoom is read, so that the menu target is sized for the
        // presentation as it is in this frame.
        present_refit(target);
        const int zoom = present_get_zoom();
        if (t >= kTitleMenuFrom) {
            const int w = g_layout.design_w * zoom, h = g_layout.design_h * zoom;
            // A changed zoom or design size makes the old target the wrong size. It is freed here
            // and made again below, because its handle is the one reference to it.
            if (menu.id != 0 && (menu.texture.width != w || menu.texture.height != h)) {
                gfx_target_free(menu);
                menu = RenderTarget{};
            }
            if (menu.id == 0) menu = gfx_target_create(w, h);
            // When the target could not be made its id stays 0. The title then plays on without
            // the fading menu, and the next frame tries again.
            if (menu.id != 0) {
                gfx_target_begin(menu);
                // Cleared to fully transparent, so the title shows through wherever the menu draws
                // nothing and the whole menu can fade with a single alpha.
                gfx_clear(0x00000000u);
                // The target is measured in zoomed pixels while the pages draw in design
                // coordinates. At zoom 1 the two are the same and no scaling is needed.
                if (zoom >= 2) gfx_zoom_begin(float(zoom));
                page_frame_begin();
                page_bare();
                // Cursor 0 is also where run_title_menu starts its selection, so the highlight
                // does not jump when the menu takes over.
                draw_title_list(res, 0);
                if (zoom >= 2) gfx_zoom_end();
                gfx_target_end();
            }
        }
        // The page's target opens after the menu's target was closed, so the two are not open at
        // the same time.
        frame_begin(target);
        draw_title_sequence(sprites, t);
        if (menu.id != 0) {
            // Opacity from 0 to 255, rounded to the nearest step. At t = 3.25 this is 0.25 * 2.0 =
            // 0.5, then 0.5 * 255 + 0.5 = 128. The clamp keeps a late frame from running past 255
            // into the neighbouring bits.
            const int a = int(std::clamp((t - kTitleMenuFrom) * 2.0, 0.0, 1.0) * 255.0 + 0.5);
            gfx_texture_draw(menu.texture, RectF{0, 0, float(menu.texture.width), float(menu.texture.height)},
                             RectF{0, 0, float(g_layout.design_w), float(g_layout.design_h)},
                             0x00ffffffu | (PackedRgba(a) << 24));
        }
        startup_frame_end(target);
    }
    // Set on each way out, so a title skipped by a key or ended by a closed window also counts as
    // played.
    s_title_played = true;
    if (menu.id != 0) gfx_target_free(menu);
    // Holds keys back for a moment, so that the key that skipped the title does not choose a menu
    // entry as well.
    input_host_flush(STARTUP_KEY_GUARD);
    return open;
}

// The title menu: the entry chosen, or -1 to quit (Escape or a closed window).
int run_title_menu(const Resources *res, const SpriteBank *sprites, RenderTarget *target) {
    int entries[TITLE_ENTRIES_MAX];
    const int n = title_menu_entries(res, entries);
    ListSel sel{n, 0};
    input_host_flush(STARTUP_KEY_GUARD);
    // The sequence needs all of its layers. Without them it is passed over and s_title_played
    // stays false. The menu below opens in both cases.
    if (startup_title_layers(sprites) && !s_title_played && !play_title_sequence(res, sprites, target))
        return -1;
    for (;;) {
        if (frame_host_should_close()) return -1;
        if (input_key_pressed(KEY_ESCAPE)) return -1;
        int chosen = -1;
        // The result 2 means a choice was made. A row reported in chosen comes first; while it is
        // still -1 the row under the cursor counts. The clamp keeps the index inside the filled
        // part of entries.
        if (sel_input(&sel, STARTUP_LIST_ROWS, 0, &chosen) == 2) {
            startup_hand_over(false);
            const int entry = entries[std::clamp(chosen >= 0 ? chosen : sel.cursor, 0, n - 1)];
            // The credits are handled here and come back to this menu with the cursor where it
            // was; the other entries are left to modern_road.
            if (entry != TITLE_CREDITS) return entry;
            if (!run_credits(target, res, sprites)) return -1;
            input_host_flush(STARTUP_KEY_GUARD);
            continue;
        }
        frame_begin(target);
        draw_title_menu(res, sprites, sel.cursor);
        startup_frame_end(target);
    }
}

// The modern new-game steps: class, difficulty, name. 1 done, 0 back to the
// title menu, -1 quit.
int new_game_steps(const Resources *res, const SpriteBank *sprites, RenderTarget *target,
                   StartRequest *request) {
    // Steps are 0 class, 1 difficulty and 2 name. The choices gather in the request, so going back
    // a step does not clear what was chosen.
    int step = 0;
    bool returning = false;
    for (;;) {
        bool open = false;
        if (step == 0) {
            open = run_class_select(res, sprites, target, request);
        } else if (step == 1) {
            // Coming back from the name page shows the difficulty chosen before.
            open = run_difficulty_page(res, sprites, target, request, returning);
        } else {
            open = run_name_page(res, sprites, target, request);
        }
        if (!open) return -1;
        // A page reports "back" through the kind while returning true; false is kept for quitting.
        if (request->kind == START_BACK) {
            if (step == 0) return 0;
            // True just for the way from name to difficulty. Back from step 2 gives returning =
            // true and step 1; back from step 1 gives false and step 0.
            returning = step == 2;
            --step;
            continue;
        }
        returning = false;
        if (step == 2) {
            request->kind = START_NEW_GAME;
            return 1;
        }
        ++step;
    }
}

// With at_picker the road starts on the save picker, as it does after a load
// that was refused.
bool modern_road(Resources *res, SpriteBank *sprites, RenderTarget *target, StartRequest *request,
                 bool at_picker) {
    for (;;) {
        const int entry = at_picker ? TITLE_LOAD_ADVENTURE : run_title_menu(res, sprites, target);
        // Holds for the first pass. Leaving the picker without a load then leads to the title
        // menu, not into the picker again.
        at_picker = false;
        if (entry < 0 || entry == TITLE_EXIT) return quit(request);
        if (entry == TITLE_LOAD_ADVENTURE) {
            // Preset to "back", so that if the picker leaves the kind alone the loop returns to
            // the title menu. The road ends with a load just when the picker sets START_LOAD.
            request->kind = START_BACK;
            if (!run_save_picker(target, sprites, request)) return quit(request);
            if (request->kind == START_LOAD) return true;
            continue;
        }
        // After the introduction the road runs on into the new-game steps, just as for
        // TITLE_NEW_ADVENTURE.
        if (entry == TITLE_INTRO && !run_intro(target, res)) return quit(request);
        request->kind = START_NEW_GAME;
        // A result of 0 falls out of both tests below, and the loop shows the title menu again.
        const int done = new_game_steps(res, sprites, target, request);
        if (done < 0) return quit(request);
        if (done > 0) return true;
    }
}

bool legacy_road(Resources *res, SpriteBank *sprites, RenderTarget *target, StartRequest *request,
                 bool at_picker) {
    for (;;) {
        // A class is chosen anew on every visit; the save picker's new-game row
        // then starts with the pack's first class.
        request->class_id[0] = '\0';
        // Acts as if the class page had asked for a load, so the picker branch below serves both
        // ways in.
        if (at_picker) {
            request->kind = START_LOAD;
            at_picker = false;
        } else if (!run_class_select(res, sprites, target, request)) {
            return quit(request);
        }
        if (request->kind == START_LOAD) {
            if (!run_save_picker(target, sprites, request)) return quit(request);
            // Three results are possible here: back returns to the class page, a load ends the
            // road, and anything else goes on to the create-game page with class_id still empty.
            if (request->kind == START_BACK) continue;
            if (request->kind == START_LOAD) return true;
        }
        if (!run_create_game_page(res, sprites, target, request)) return quit(request);
        if (request->kind == START_BACK) continue;
        if (!run_new_game_intro(res, sprites, target, request)) return quit(request);
        // Set last, after the pages that also use the kind for their own answers, so the caller
        // gets START_NEW_GAME.
        request->kind = START_NEW_GAME;
        return true;
    }
}

const ClassDef *first_class(const Resources *res) {
    return res && res->classes && res->class_count > 0 ? &res->classes[0] : nullptr;
}

// Must be asked before gallery_page, which relies on it: page 0 there reads sprites without a null
// test of its own.
bool gallery_page_applies(const Resources *res, const SpriteBank *sprites, int page) {
    switch (page) {
        case 0:
            return sprites && sprites->splash_logo.id != 0;
        case 1:
        case 3:
        case 4:
        case 6:
        case 7:
            return true;
        case 2:
            // The same condition under which run_credits has something to show.
            return res && (res->credits.group_count > 0 || res->credits.copyright_count > 0);
        case 5:
            return g_layout.modern;
        case 8:
            return !g_layout.modern && res && res->banners.new_game_intro[0] != '\0';
        default:
            return false;
    }
}

void gallery_page(const Resources *res, const SpriteBank *sprites, int page) {
    const bool modern = g_layout.modern;
    // May be null for a pack without classes; the legacy pages and the introduction then get an
    // empty name or id.
    const ClassDef *cls = first_class(res);
    switch (page) {
        case 0:
            draw_splash(sprites->splash_logo);
            break;
        case 1:
            if (modern)
                draw_title_menu(res, sprites, 0);
            else
                draw_splash(sprites ? sprites->splash_title : Texture{});
            break;
        case 2:
            draw_credits(res, sprites);
            break;
        case 3: {
            SaveSlotList slots;
            // The slots are scanned from the real saves, so this page depends on what is stored,
            // unlike the fixed hero name.
            saveslots_scan(&slots);
            if (modern) {
                ModernMenuPage menu;
                save_picker_page(&menu, &slots);
                draw_save_picker_modern(sprites, &menu, &slots, gm_first_enabled(&menu));
            } else {
                draw_save_picker_legacy(sprites, &slots, SAVE_PICKER_NEW_GAME_ROW);
            }
            break;
        }
        case 4:
            // Modern passes -1, so no class is highlighted; page 5 is the modern picture with a
            // highlight. Legacy highlights the first class.
            draw_class_select(res, sprites, class_select_count(res), modern ? -1 : 0);
            break;
        case 5:
            // Highlights the second class if there is one, else the first.
            draw_class_select(res, sprites, class_select_count(res), res && res->class_count > 1 ? 1 : 0);
            break;
        case 6:
            if (modern)
                draw_difficulty_modern(res, sprites, cls, 1);
            else
                draw_create_game_legacy(res, sprites, cls ? cls->name : "", kSampleName, true, false, 1);
            break;
        case 7:
            if (modern) {
                const KeypadState keypad{0, 0};
                // The on-screen keypad is part of the picture unless the keyboard was the last
                // device used, so this page can differ between runs.
                const bool keypad_shown = input_last_device() != INPUT_DEVICE_KEYBOARD;
                draw_name_modern(res, sprites, cls, kSampleName, int(std::strlen(kSampleName)), true,
                                 keypad_shown, &keypad, -1);
            } else {
                draw_create_game_legacy(res, sprites, cls ? cls->name : "", kSampleName, false, true, 1);
            }
            break;
        case 8: {
            char text[NEW_GAME_INTRO_SIZE];
            new_game_intro_body(res, cls ? cls->id : "", kSampleName, text);
            draw_new_game_intro(res, sprites, text);
            break;
        }
        default:
            break;
    }
}

}  // namespace

// The array must have room for TITLE_ENTRIES_MAX entries: 5 are written with an introduction, 4
// without.
int title_menu_entries(const Resources *res, int *entries) {
    int n = 0;
    if (intro_available(res)) entries[n++] = TITLE_INTRO;
    entries[n++] = TITLE_NEW_ADVENTURE;
    entries[n++] = TITLE_LOAD_ADVENTURE;
    entries[n++] = TITLE_CREDITS;
    entries[n++] = TITLE_EXIT;
    return n;
}

void draw_title_menu(const Resources *res, const SpriteBank *sprites, int cursor) {
    startup_title_background(sprites);
    draw_title_list(res, cursor);
}

bool startup_title_played() {
    return s_title_played;
}

void startup_flow_reset() {
    s_title_played = false;
}

bool startup_flow(Resources *res, SpriteBank *sprites, RenderTarget *target, StartRequest *request,
                  bool skip_splash) {
    // Without a request there is nowhere to store START_QUIT, so false is all the caller gets.
    if (!request) return false;
    *request = StartRequest{};
    if (!target) return quit(request);
    if (!skip_splash) {
        if (!run_splash(target, sprites ? sprites->splash_logo : Texture{})) return quit(request);
        // The legacy road has no title menu, so its second splash and the credits are shown here.
        // In modern mode the credits are an entry of the menu.
        if (!g_layout.modern) {
            if (!run_splash(target, sprites ? sprites->splash_title : Texture{})) return quit(request);
            if (!run_credits(target, res, sprites)) return quit(request);
        }
    }
    return g_layout.modern ? modern_road(res, sprites, target, request, false)
                           : legacy_road(res, sprites, target, request, false);
}

bool startup_flow_after_refused_load(Resources *res, SpriteBank *sprites, RenderTarget *target,
                                     StartRequest *request, const char *refusal) {
    if (!request) return false;
    *request = StartRequest{};
    // A window closed on the refusal page quits like anywhere else. Otherwise the last argument
    // below starts the road on the save picker.
    if (!target || !run_save_refusal(target, sprites, refusal)) return quit(request);
    return g_layout.modern ? modern_road(res, sprites, target, request, true)
                           : legacy_road(res, sprites, target, request, true);
}

bool startup_gallery_draw(const Resources *res, const SpriteBank *sprites, RenderTarget *target, int page) {
    // Tested before frame_begin, so a page that does not apply neither draws nor ends a frame.
    if (!target || !gallery_page_applies(res, sprites, page)) return false;
    frame_begin(target);
    gallery_page(res, sprites, page);
    // Ends the frame like startup_frame_end, but without its screenshot_tick call.
    present_end();
    present_scaled(*target);
    frame_host_end_frame();
    return true;
}
