// The modern overlays: the dialog as a message or scene page, the foe and
// sail questions, the toast, the controls list and the pictures the location
// pages share.
#include "screens/modern_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adventure/adventure_spells.h"
#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "gfx/lattice.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "resources/resources.h"
#include "screens/map_render.h"
#include "screens/modern_gamemenu.h"
#include "screens/overlay.h"
#include "screens/spells_gate_controls.h"
#include "screens/views.h"
#include "uikit/dialog.h"
#include "uikit/page_layouts.h"
#include "uikit/pages.h"
#include "uikit/prompt.h"
#include "uikit/ui_services.h"
#include "world/castle_report.h"
#include "world/game.h"

namespace {

// The notes' face kinds beside the rules' own: 3 shows an artifact icon.
constexpr int kFaceArtifactIcon = 3;
constexpr int kFoeColumns = 5;
constexpr int kControlRows = 8;
constexpr int kTextSize = 320;
constexpr int kControlsList = 4;

Texture at(const Texture *list, int count, int i) {
    return list && i >= 0 && i < count ? list[i] : Texture{};
}

// Frame |tick| of an animated list, or the empty texture.
Texture frame_of(Texture *const *frames, const int *counts, int count, int i, long long tick) {
    if (!frames || !counts || i < 0 || i >= count || counts[i] <= 0 || !frames[i]) return Texture{};
    return frames[i][std::llabs(tick) % counts[i]];
}

long long two_a_second() {
    return (long long)std::trunc(ui_anim_time() * 2.0);
}

void copy_cut(char *dst, int size, const char *src) {
    if (!dst || size <= 0) return;
    std::snprintf(dst, size_t(size), "%s", src ? src : "");
}

// The four cells beside the hero, outlined while the bridge waits for its
// direction.
void outline_bridge_cells() {
    const Layout &l = g_layout;
    int hx = 0, hy = 0, x0 = 0, y0 = 0;
    map_render_last_hero_cell(&hx, &hy);
    screens_viewport_origin(&x0, &y0);
    const int zoom = present_get_zoom();
    const int tw = l.tile_w, th = l.tile_h;
    const int around[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    gfx_clip_begin(x0 * zoom, y0 * zoom, l.map_w * zoom, l.map_h * zoom);
    for (const auto &d : around) {
        const int cx = hx + d[0] * tw, cy = hy + d[1] * th;
        for (int inset = 0; inset < 3; ++inset)
            gfx_rect_lines(cx + inset, cy + inset, tw - 2 * inset, th - 2 * inset, PAL[14]);
    }
    gfx_clip_end();
}

int filled_army_stacks(const Game *game) {
    int n = 0;
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i)
        if (game->army[i].troop_id[0] && game->army[i].count > 0) ++n;
    return n;
}

// The foe's columns: up to five stacks with a known troop, in slot order.
int foe_columns(const Game *game, int troops[kFoeColumns], int counts[kFoeColumns]) {
    const Foe *foe = GameFindFoeConst(game, pending_foe_id);
    int n = 0;
    for (int s = 0; foe && s < GAME_ARMY_SLOTS && n < kFoeColumns; ++s) {
        const GarrisonSlot &g = foe->garrison[s];
        const TroopDef *t = g.troop_id[0] && g.count > 0 ? troop_by_id(g.troop_id) : nullptr;
        if (!t) continue;
        troops[n] = t->index;
        counts[n++] = g.count;
    }
    return n;
}

void draw_foe_column(const Game *game, const SpriteBank *bank, const PageLayout &layout, int cx, int troop,
                     int count) {
    const Resources *res = game->resources;
    const int tw = g_layout.tile_w;
    const int pitch = uk_line_h();
    const int band_bottom = layout.band_y + layout.band_h;
    const int top = layout.foe_text_y;
    const int fh = layout.foe_rows_y - top - 4;
    const int cw = (layout.page_w - 16) / kFoeColumns;
    uk_figure(cx - tw / 2, band_bottom, 1, layout.band_y, true, overlay_troop_figure(bank, troop));
    int a = std::min((fh - 5 * pitch - tw) / 3, 12);
    if (a < 3) a = 2;
    uk_picture(cx - tw / 2, top + a, tw, tw, overlay_troop_portrait(bank, troop));

    const int width = cw - 24;
    int y = top + 2 * a + tw;
    char number[16];
    const char *word = GameNumberName(game, count);
    std::snprintf(number, sizeof number, "%d", count);
    uk_words_centred(word && word[0] ? word : number, cx, y, width, 1, PAL[15]);
    y += pitch;
    const TroopDef *t = troop_by_index(troop);
    if (t) uk_words_centred(t->name[0] ? t->name : t->id, cx, y, width, 2, PAL[14]);
    y += 2 * pitch;
    if (!t) return;
    char value[32];
    std::snprintf(value, sizeof value, "%d", t->hit_points);
    y = foe_stat(res->ui.ui.fv_hp, value, cx, y, width);
    std::snprintf(value, sizeof value, "%d-%d", t->melee[0], t->melee[1]);
    foe_stat(res->ui.ui.fv_dmg, value, cx, y, width);
}

// The settings the controls list shows: those not hidden, at most eight.
int visible_settings(const Resources *res, int rows[kControlRows]) {
    int n = 0;
    for (int i = 0; res && i < res->controls.count && n < kControlRows; ++i)
        if (!res->controls.rows[i].hidden) rows[n++] = i;
    return n;
}

struct ControlsRows {
    const Game *game;
    int settings[kControlRows];
    int count;
    bool nested;
};

}  // namespace

// ---------------------------------------------------------------- shared pictures

long long overlay_location_tick() {
    return (long long)std::trunc(ui_anim_time() * 20.0 / 3.0);
}

Texture overlay_troop_figure(const SpriteBank *bank, int troop) {
    if (!bank || troop < 0 || troop >= bank->troop_count) return Texture{};
    const Texture frame = frame_of(bank->troop_frames, bank->troop_frame_counts, bank->troop_count, troop,
                                   overlay_location_tick() & 1);
    return frame.id ? frame : at(bank->troop_sprite, bank->troop_count, troop);
}

Texture overlay_troop_portrait(const SpriteBank *bank, int troop) {
    if (!bank) return Texture{};
    const Texture portrait = at(bank->troop_portrait, bank->troop_count, troop);
    return portrait.id ? portrait : at(bank->troop_sprite, bank->troop_count, troop);
}

Texture overlay_portrait_frame(const SpriteBank *bank, int portrait, bool location) {
    if (!bank) return Texture{};
    const long long tick = location ? overlay_location_tick() : two_a_second();
    return frame_of(bank->portrait_frames, bank->portrait_frame_counts, bank->portrait_count, portrait, tick);
}

Texture overlay_portrait_by_id(const SpriteBank *bank, const char *id, bool location, bool still) {
    if (!bank || !bank->res || !id || !id[0]) return Texture{};
    const int i = resources_portrait_index(bank->res, id);
    if (still)
        return frame_of(bank->portrait_frames, bank->portrait_frame_counts, bank->portrait_count, i, 0);
    return overlay_portrait_frame(bank, i, location);
}

// ---------------------------------------------------------------- dialog

Texture note_face() {
    const SpriteBank *bank = modern_overlay_sprites();
    int i = 0;
    const int kind = dialog_face(&i);
    if (!bank) return Texture{};
    switch (kind) {
        case FACE_VILLAIN: {
            const Texture frame = frame_of(bank->villain_frames, bank->villain_frame_counts,
                                           bank->villain_count, i, two_a_second());
            return frame.id ? frame : at(bank->villain_portrait, bank->villain_count, i);
        }
        case FACE_TROOP:
            return i >= 0 && i < bank->troop_count ? overlay_troop_portrait(bank, i) : Texture{};
        case kFaceArtifactIcon:
            return at(bank->icons, bank->artifact_icon_slots, i);
        case FACE_PORTRAIT:
            return overlay_portrait_frame(bank, i, false);
        default:
            return Texture{};
    }
}

Texture note_scene() {
    const SpriteBank *bank = modern_overlay_sprites();
    int i = 0;
    const int kind = dialog_face(&i);
    if (!bank) return Texture{};
    if (kind == FACE_EVENT_SCENE) return at(bank->scenes, bank->scene_count, i);
    return at(bank->class_disgraced, bank->class_count, i);
}

int modern_overlay_dialog_page_count() {
    const int kind = dialog_kind();
    if (kind == DIALOG_SCENE && note_scene().id != 0) return page_scene_pages(dialog_body_text());
    const int placement = kind == DIALOG_VICTORY ? PAGE_FIELD_BOTTOM : PAGE_BOTTOM;
    return page_message_pages(dialog_header_text(), dialog_body_text(), note_face().id != 0, placement);
}

void draw_message() {
    const Resources *res = resources_current();
    const int placement = dialog_kind() == DIALOG_VICTORY ? PAGE_FIELD_BOTTOM : PAGE_BOTTOM;
    if (bridge_state == 1 && res) {
        outline_bridge_cells();
        page_message(dialog_header_text(), res->banners.spell_bridge_prompt_modern, dialog_page_current(),
                     nullptr, placement, note_face());
        return;
    }
    page_message(dialog_header_text(), dialog_body_text(), dialog_page_current(),
                 res ? res->banners.castle_continue : "", placement, note_face());
}

void modern_overlay_draw_note() {
    if (!dialog_is_active()) return;
    if (dialog_kind() != DIALOG_SCENE) {
        draw_message();
        return;
    }
    const Resources *res = resources_current();
    if (!res) return;
    const Texture scene = note_scene();
    if (scene.id == 0) {
        draw_message();
        return;
    }
    const char *title = dialog_header_text();
    if (!title[0]) {
        const CastleDef *home = resources_home_castle(res);
        title = home ? home->name : "";
    }
    PageLayout layout{};
    page_scene(&layout, title, nullptr, dialog_body_text(), dialog_page_current(), 1, scene);
    RowLabels labels{};
    labels.labels[0] = res->banners.castle_continue;
    labels.enabled[0] = true;
    labels.count = 1;
    ml_hrow_draw(layout.rows.x, layout.rows.y, layout.rows.w, layout.rows.h, 1, 0, uk_rows_fn, &labels, 0);
}

void modern_overlay_draw_toast() {
    const char *text = toast_text_current();
    if (text) page_toast(text);
}

// ---------------------------------------------------------------- foe

int foe_stat(const char *label, const char *value, int cx, int y, int width) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %s", label ? label : "", value ? value : "");
    const int w = bfont_text_width(text);
    if (w > width) return uk_words_centred(text, cx, y, width, 1, PAL[15]);
    char head[64];
    std::snprintf(head, sizeof head, "%s ", label ? label : "");
    const int x = cx - w / 2;
    bfont_draw(head, x, y, PAL[14]);
    bfont_draw(value ? value : "", x + bfont_text_width(head), y, PAL[15]);
    return y + uk_line_h();
}

bool foe_row(void *user, int row, char *label, char *hint, int size) {
    (void)user;
    const Resources *res = resources_current();
    if (row == 0) {
        copy_cut(label, size, res ? res->banners.foe_fight : "");
        return true;
    }
    copy_cut(label, size, res ? res->banners.foe_evade : "");
    if (pending_foe_evade_blocked) return false;
    ml_exit_hint(hint);
    return true;
}

void modern_overlay_draw_foe(Game *game, SpriteBank *bank) {
    if (!game || !game->resources) return;
    const Resources *res = game->resources;
    char text[kTextSize];
    if (pending_foe_evade_blocked) {
        copy_cut(text, sizeof text, res->banners.foe_evade_blocked);
    } else {
        char count[16], lead[16];
        std::snprintf(count, sizeof count, "%d", filled_army_stacks(game));
        std::snprintf(lead, sizeof lead, "%d", game->leadership_current);
        const TemplatePair pairs[] = {{"COUNT", count}, {"LEAD", lead}};
        resources_format_template(text, sizeof text, res->banners.fv_your_army, pairs, 2);
    }
    PageLayout layout{};
    page_foe(&layout, res->ui.dialog_titles.foes, text, bank ? bank->plains_backdrop : Texture{});

    const int x = layout.page_x, w = layout.page_w;
    const int top = layout.foe_text_y;
    const int fh = layout.foe_rows_y - top - 4;
    const int cw = (w - 16) / kFoeColumns;
    for (int k = 1; k < kFoeColumns; ++k)
        lattice_band_v(x + k * cw + 4 * (k - 1), top, 4, fh);
    int troops[kFoeColumns], counts[kFoeColumns];
    const int n = foe_columns(game, troops, counts);
    for (int k = 0; k < n; ++k)
        draw_foe_column(game, bank, layout, x + k * (cw + 4) + (w - 16) / 10, troops[k], counts[k]);

    const int cursor = prompt_is_active() ? prompt_view().yn_cursor : 0;
    ml_list_draw(x, layout.foe_rows_y, w, ml_list_height(2), 2, cursor, foe_row, game, PROMPT_LIST_ID,
                 uk_ink());
}

// ---------------------------------------------------------------- sail

bool sail_row(void *user, int row, char *label, char *hint, int size) {
    const PromptView *view = static_cast<const PromptView *>(user);
    const Resources *res = resources_current();
    if (!view) return false;
    if (view->kind == PROMPT_NUMERIC) {
        const int n = std::clamp(view->choice_count, 0, PROMPT_CHOICES);
        if (row < n) {
            copy_cut(label, size, view->choices[row]);
            if (ml_keys_shown()) std::snprintf(hint, ML_HINT_SIZE, "%d", row + 1);
        } else {
            copy_cut(label, size, res ? res->banners.count_cancel : "");
            ml_exit_hint(hint);
        }
        return true;
    }
    if (row == 0) {
        copy_cut(label, size, res ? res->ui.prompts.yes : "");
        if (ml_keys_shown()) copy_cut(hint, ML_HINT_SIZE, "Y");
    } else {
        copy_cut(label, size, res ? res->ui.prompts.no : "");
        ml_exit_hint(hint);
    }
    return true;
}

void modern_overlay_draw_sail(Game *game, SpriteBank *bank) {
    if (!game || !game->resources) return;
    const Resources *res = game->resources;
    const bool open = prompt_is_active();
    const PromptView view = open ? prompt_view() : PromptView{};
    int rows = 2, cursor = 0;
    const char *text = "";
    if (open && view.kind == PROMPT_NUMERIC) {
        rows = std::clamp(view.choice_count, 0, PROMPT_CHOICES) + 1;
        text = view.lead;
        cursor = view.choice_cursor;
    } else if (open) {
        text = view.body;
        cursor = view.yn_cursor;
    }
    const char *title = open && view.header[0] ? view.header : res->ui.dialog_titles.navigate;
    PageLayout layout{};
    page_place_row(&layout, title, nullptr, bank ? bank->sail_backdrop : Texture{});
    const UiRect &t = layout.text;
    uk_flow(t.x, t.y, t.w, t.x, t.y, t.y + t.h, text, PAL[15]);
    ml_hrow_draw(layout.rows.x, layout.rows.y, layout.rows.w, layout.rows.h, rows, cursor, sail_row,
                 open ? const_cast<PromptView *>(&view) : nullptr, PROMPT_LIST_ID);
}

// ---------------------------------------------------------------- controls

bool controls_row(void *user, int row, char *label, char *hint, int size) {
    const ControlsRows *rows = static_cast<const ControlsRows *>(user);
    const Resources *res = resources_current();
    if (!rows || !res) return false;
    if (row >= rows->count) {
        copy_cut(label, size, rows->nested ? res->ui.menu_items.gm_back : res->ui.menu_items.gm_close);
        ml_exit_hint(hint);
        return true;
    }
    const int setting = rows->settings[row];
    const ControlSetting &s = res->controls.rows[setting];
    if (ml_keys_shown())
        std::snprintf(label, size_t(size), "%d  %s", row + 1, s.label);
    else
        copy_cut(label, size, s.label);
    const int value = rows->game && setting < GAME_OPTION_COUNT ? rows->game->options[setting] : 0;
    if (std::strcmp(s.type, "bool") == 0)
        copy_cut(hint, ML_HINT_SIZE, value == 1 ? res->ui.controls.on : res->ui.controls.off);
    else
        std::snprintf(hint, ML_HINT_SIZE, "%d", value);
    return !views_controls_row_disabled(rows->game, setting);
}

void modern_overlay_draw_controls(Game *game) {
    if (!game || !game->resources) return;
    const Resources *res = game->resources;
    ControlsRows rows{};
    rows.game = game;
    rows.count = visible_settings(res, rows.settings);
    if (rows.count == 0) return;
    char path[160] = "";
    if (views_depth() > 1) modern_gamemenu_path(game, path, sizeof path);
    rows.nested = path[0] != '\0';
    char title[224];
    if (rows.nested)
        std::snprintf(title, sizeof title, "%s > %s", path, res->ui.menu_items.gm_controls);
    else
        copy_cut(title, sizeof title, res->ui.controls.title);
    const UiRect c = page_menu_body(title, game->name, 0);
    const int cursor = std::clamp(views_controls_cursor(), 0, rows.count);
    ml_rows_draw(c.x, c.y, c.w, c.h, rows.count + 1, 1, cursor, controls_row, &rows, kControlsList);
}
