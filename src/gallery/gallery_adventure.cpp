// The gallery's adventure shots: the map in several states, dialogs of every
// kind, the questions of the rules, the week-end notes, the temporary death
// and the scene notes of the zones' events and wandering armies.
#include "gallery/gallery_adventure.h"

#include <cstdio>
#include <cstring>

#include "adventure/adventure_spells.h"
#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "app/prompt_dispatch.h"
#include "app/shell_pumps.h"
#include "gallery/gallery.h"
#include "gallery/tap_checks.h"
#include "gfx/layout.h"
#include "resources/resources.h"
#include "uikit/dialog.h"
#include "uikit/prompt.h"
#include "world/calendar.h"
#include "world/castle_report.h"
#include "world/game.h"
#include "world/map.h"

namespace {

// Poses the live game, its dialogs and the pending-flow globals in prepared states and captures
// each one as a picture. gallery_adventure_shots at the end runs six groups in a fixed order, and
// they share one game through the GalleryContext. The usual path is a reset to clear what the shot
// before left, then the state, then gallery_present to draw it and save_target to write it. Notes
// take a longer way: they are queued on the game and have to be pumped before the frame is drawn.
// Purse, position and army are put back by hand or changed on a copy, because later groups draw
// the same hero.
constexpr int TEXT_SIZE = 1024;
constexpr int CASTLE_REPORT_SIZE = 700;
constexpr int NAV_ZONES_SHOWN = 3;
constexpr int CLASS_SCENES = 3;

// A null template counts as an empty text, so a pack that lacks a banner gives an empty string and
// the shot is still taken.
void fill(char *out, int size, const char *templ, const TemplatePair *pairs, int n) {
    resources_format_template(out, size, templ ? templ : "", pairs, n);
}

// A zone without a name is shown by its id, so a list row is not left blank.
const char *zone_label(const ZoneDef *zone) {
    return zone->name[0] ? zone->name : zone->id;
}

// The caller has queued the note already. The pump has to run before the frames are presented, or
// the picture would show the map without the note. With pages set, the further pages of a long
// note are saved too, while the dialog is still open.
void note_shot(GalleryContext *ctx, const char *name, bool pages) {
    shell_pump_note(ctx->game);
    gallery_present(ctx);
    save_target(ctx, name);
    if (pages) shot_pages(ctx, name);
}

// A null header opens the dialog without a title. The reset comes first, so callers need none of
// their own, and anything they queued before the call is dropped.
void dialog_shot(GalleryContext *ctx, const char *name, const char *header, const char *body) {
    gallery_reset(ctx);
    open_dialog(header, body);
    gallery_present(ctx);
    save_target(ctx, name);
}

void map_shots(GalleryContext *ctx) {
    Game *g = ctx->game;
    gallery_shot(ctx, "01_map");

    // The purse is changed for one shot only. The old amount has to come back, because the
    // week-end budget further down is worked out from g->gold.
    const int gold = g->gold;
    g->gold = 280000;
    gallery_shot(ctx, "01b_map_big_purse");
    g->gold = gold;

    const int time_stop = g->time_stop;
    g->time_stop = 12;
    gallery_shot(ctx, "01c_map_time_stop");
    g->time_stop = time_stop;

    // The edge shot exists in the modern mode only; the legacy run ends this group after the time
    // stop shot.
    if (!g_layout.modern) return;
    // The hero goes back where he stood, so that the later shots show the
    // same map in both modes.
    const int x = g->x, y = g->y, last_x = g->last_x, last_y = g->last_y, travel = g->travel_mode;
    g->x = g->last_x = 0;
    g->y = g->last_y = 0;
    // The corner tile decides how the hero travels there: water puts him in the boat, while other
    // terrain, or no tile at all, puts him on foot. Keeping his old travel mode could show him
    // walking on water.
    const MapTile *corner = MapGetTile(ctx->map, 0, 0);
    g->travel_mode = corner && corner->terrain == TERRAIN_WATER ? TRAVEL_BOAT : TRAVEL_FOOT;
    // The corner may still lie under fog, so the area around it is revealed before the shot.
    FogRevealRect(ctx->fog, ctx->map, 0, 0, 12, 8);
    gallery_shot(ctx, "01d_map_edge");
    g->x = x;
    g->y = y;
    g->last_x = last_x;
    g->last_y = last_y;
    g->travel_mode = travel;
}

// Fills the message banners with sample values and, where the pack offers a choice, picks the
// longest text, since that is the one most likely to overflow its box.
void message_shots(GalleryContext *ctx) {
    Game *g = ctx->game;
    const Resources *res = ctx->resources;
    const BannerTable &b = res->banners;
    char header[TEXT_SIZE];
    char body[TEXT_SIZE];

    gallery_reset(ctx);
    // Sixteen bytes hold any 32-bit number with its sign and terminator. The pairs below only
    // point at this buffer, so it has to live until both templates are formatted.
    char days[16];
    std::snprintf(days, sizeof days, "%d", g->days_left);
    const TemplatePair saved[] = {{"SLOT", "2"}, {"NAME", g->name}, {"RANK", g->rank_title}, {"DAYS", days}};
    fill(header, sizeof header, b.save_done_title, saved, 4);
    fill(body, sizeof body, b.save_done, saved, 4);
    // The note is queued after the reset, which would otherwise throw it away with the other
    // queued messages.
    player_io_note(g, header, body);
    note_shot(ctx, "02_map_toast", false);

    dialog_shot(ctx, "03_message_small", nullptr, b.no_troop_slots);

    // The pack may lack this spell or leave its name empty; the title is then the fixed English
    // one.
    const SpellDef *time_stop = spell_by_id("time_stop");
    const TemplatePair steps{"STEPS", "10"};
    fill(body, sizeof body, b.spell_time_stop, &steps, 1);
    dialog_shot(ctx, "04_message_titled", time_stop && time_stop->name[0] ? time_stop->name : "Time Stop",
                body);

    // Only a strictly longer name replaces the choice, so the first of equals wins: with lengths
    // 9, 14 and 14 the second artifact is taken. A pack without artifacts leaves the pointer null
    // and the shot is skipped.
    const ArtifactDef *longest = nullptr;
    for (int i = 0; i < res->artifact_count; ++i)
        if (!longest || std::strlen(res->artifacts[i].name) > std::strlen(longest->name))
            longest = &res->artifacts[i];
    if (longest) {
        const TemplatePair artifact{"ARTIFACT", longest->name};
        fill(header, sizeof header, b.artifact_found, &artifact, 1);
        std::snprintf(body, sizeof body, "%s\n\n%s", longest->effect, b.artifact_map_piece);
        dialog_shot(ctx, "04b_message_artifact", header, body);
    }

    // One set of sample pairs serves several templates, each using just the placeholders it
    // contains.
    TemplatePair sample[GALLERY_SAMPLE_PAIRS];
    gallery_sample_pairs(ctx, sample);
    fill(body, sizeof body, b.no_spell_banner, sample, GALLERY_SAMPLE_PAIRS);
    dialog_shot(ctx, "05_message_long", nullptr, body);

    // Looks through the signs of every zone for the longest body; the title's length plays no
    // part. As with the artifacts, the first of equals stays.
    const ZoneSign *sign = nullptr;
    for (int z = 0; z < res->zone_count; ++z)
        for (int s = 0; s < res->zones[z].sign_count; ++s) {
            const ZoneSign *candidate = &res->zones[z].signs[s];
            if (!sign || std::strlen(candidate->body) > std::strlen(sign->body)) sign = candidate;
        }
    if (sign) {
        const TemplatePair pairs[] = {{"TITLE", sign->title}, {"BODY", sign->body}};
        // The buffer may still hold the artifact title from the shot above. It is emptied first
        // because the header is formatted only when the pack has a template for it, and an empty
        // header is then passed on as null.
        header[0] = '\0';
        if (b.signpost_header[0]) fill(header, sizeof header, b.signpost_header, pairs, 1);
        fill(body, sizeof body, b.signpost_with_body, pairs, 2);
        dialog_shot(ctx, "05b_message_sign", header[0] ? header : nullptr, body);
    }
}

// Opens each kind of prompt over the map. The tap check follows its shot directly, since the next
// reset closes the prompt it tests.
void question_shots(GalleryContext *ctx) {
    Game *g = ctx->game;
    const Resources *res = ctx->resources;
    const BannerTable &b = res->banners;
    const DialogTitleTexts &titles = res->ui.dialog_titles;
    char header[TEXT_SIZE];
    char body[TEXT_SIZE];
    TemplatePair sample[GALLERY_SAMPLE_PAIRS];
    gallery_sample_pairs(ctx, sample);

    gallery_reset(ctx);
    fill(body, sizeof body, b.body_search, sample, GALLERY_SAMPLE_PAIRS);
    prompt_yes_no_open(titles.search, body);
    gallery_present(ctx);
    save_target(ctx, "06_question_yes_no");

    gallery_reset(ctx);
    prompt_yes_no_open(nullptr, res->ui.ui.quit_to_dos_prompt);
    gallery_present(ctx);
    save_target(ctx, "06b_quit_without_saving");

    // Takes the first villain's castle that the pack also knows by id. The definition is looked up
    // again below without a null test, which holds only because of this condition.
    const Castle *held = nullptr;
    for (int i = 0; i < g->castle_count && !held; ++i)
        if (g->castles[i].owner == OWNER_VILLAIN && resources_castle_by_id(res, g->castles[i].id))
            held = &g->castles[i];
    char report[CASTLE_REPORT_SIZE];
    // The null test has to come first, as held->id is read in the same condition. Without a castle
    // or a report both gate shots are left out.
    if (held && GameCastleGateReport(g, held->id, report, sizeof report)) {
        const CastleDef *def = resources_castle_by_id(res, held->id);
        const TemplatePair name{"NAME", def->name};
        fill(header, sizeof header, b.castle_header, &name, 1);
        gallery_reset(ctx);
        open_dialog(header, report);
        gallery_present(ctx);
        save_target(ctx, "06c_castle_gate_report");
        shot_pages(ctx, "06c_castle_gate_report");

        gallery_reset(ctx);
        // The report fills at most 699 characters and the line break one more, so 323 of the 1023
        // usable characters remain for the siege question.
        std::snprintf(body, sizeof body, "%s\n%s", report,
                      b.castle_siege_ask[0] ? b.castle_siege_ask : "Lay siege?");
        prompt_yes_no_open(header, body);
        gallery_present(ctx);
        save_target(ctx, "06d_castle_gate_siege");
        tap_yes_no("06d_castle_gate_siege", 0);
    }

    gallery_reset(ctx);
    // The prompt's count of 3, the three labels and the values 1 to 3 belong together; a change to
    // one needs the others. The choices are set once the prompt is open.
    prompt_numeric_open(titles.dismiss_army, b.body_dismiss_pick, 3);
    const char *const choices[] = {"Tirones (40)", "Velites (25)", "Hastati (12)"};
    const int values[] = {1, 2, 3};
    prompt_set_choices(choices, values, 3);
    gallery_present(ctx);
    save_target(ctx, "07_question_choices");

    gallery_reset(ctx);
    // The capture text is fixed, so the shot does not depend on a contract having been fulfilled
    // in the sample game.
    player_io_note_face(
        g, "Captured: Brennus",
        "...and the capture of Brennus.\n\nFor fulfilling your contract you receive a vorrel of 7000 "
        "gold, and a piece of the map to the stolen Aquila.",
        FACE_VILLAIN, 2);
    note_shot(ctx, "08_inlay_capture", false);
}

// Adds up the weekly upkeep of the filled slots. A slot with no troop id or with a count of zero
// or less is passed over.
int army_upkeep(const Game *g) {
    int upkeep = 0;
    for (const ArmySlot &slot : g->army)
        if (slot.troop_id[0] && slot.count > 0) upkeep += GameStackWeeklyUpkeep(slot.troop_id, slot.count);
    return upkeep;
}

// The phase picks the note: 1 is the astrology, 2 the budget and 3 the troops that left. The pump
// works on the context's game, so a context that points at a copy shows the copy. The phase goes
// back to 0 after the shot so that the week end does not run on into later ones.
void week_note(GalleryContext *ctx, const char *name, int phase) {
    pending_week_phase = phase;
    pending_week_id = 3;
    pump_week_end_dialog(ctx->game);
    note_shot(ctx, name, false);
    pending_week_phase = 0;
}

// Works backwards from the present purse so that the sheet adds up: on hand plus commission, less
// army and boat, gives g->gold. With 7500 gold and an upkeep of 400 the amount on hand is 6900,
// and 6900 + 1000 - 400 is 7500 again.
void budget(Game *g) {
    g->last_commission = 1000;
    g->last_week_army = army_upkeep(g);
    g->last_week_boat = 0;
    g->last_week_on_hand = g->last_week_army + g->gold - 1000;
}

void week_end_shots(GalleryContext *ctx) {
    Game *g = ctx->game;
    gallery_reset(ctx);
    pending_astrology_troop_idx = 6;
    pending_renewed_spell_idx = 8;
    week_note(ctx, "09a_week_end_astrology", 1);

    gallery_reset(ctx);
    budget(g);
    week_note(ctx, "09b_week_end_budget", 2);

    // The large budget and the troops that left are shown on a copy of the
    // game, so the sample hero keeps his purse and his army.
    Game copy{};
    // Without memory for a copy the remaining week-end shots are left out, and the real game stays
    // as it was.
    if (!GameCopy(&copy, g)) return;
    // The context is copied member by member, so both share the map, the target and the open list
    // files. Only the game pointer is changed.
    GalleryContext on_copy = *ctx;
    on_copy.game = &copy;
    gallery_reset(&on_copy);
    copy.gold = 279635;
    for (ArmySlot &slot : copy.army)
        slot.count *= 40;
    // The budget has to follow the change of gold and counts, since it reads both; the upkeep is
    // then that of stacks forty times as large, 400 men for a stack of 10.
    budget(&copy);
    week_note(&on_copy, "09b2_week_end_budget_large", 2);
    // Each copy is freed after its last shot. From here on_copy points at a freed game until it is
    // given the next one.
    GameFree(&copy);

    Game left{};
    if (!GameCopy(&left, g)) return;
    on_copy.game = &left;
    gallery_reset(&on_copy);
    // The first two stacks of the army stand for the troops that left; the other slots are blanked
    // so that no older entry shows.
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i)
        left.left_unpaid[i] = i < 2 ? g->army[i] : ArmySlot{};
    week_note(&on_copy, "09b3_week_end_troops_left", 3);
    GameFree(&left);
    // The failure count is a plain number inside the copied context. It started from this
    // context's count, so it is assigned and not added: one failure before and one on the copies
    // gives 2.
    ctx->write_failures = on_copy.write_failures;
}

void encounter_shots(GalleryContext *ctx) {
    Game *g = ctx->game;
    const Resources *res = ctx->resources;
    const BannerTable &b = res->banners;
    char header[TEXT_SIZE];
    char body[TEXT_SIZE];

    gallery_reset(ctx);
    // The flow and its amounts are set after the reset, which clears a pending question. The same
    // 1200 and 30 stand in the template pairs below and have to agree with them.
    pending_flow = FLOW_CHEST_CHOICE;
    pending_chest_gold = 1200;
    pending_chest_leadership = 30;
    const TemplatePair chest[] = {{"GOLD", "1200"}, {"LEADERSHIP", "30"}};
    fill(body, sizeof body, b.chest_gold, chest, 2);
    prompt_ab_open(nullptr, body);
    gallery_present(ctx);
    save_target(ctx, "09c_chest_choice");

    // The index 3 appears again in prompt_set_req_face, so that the face shown is that of the
    // troop named in the text.
    const TroopDef *troop = troop_by_index(3);
    if (troop) {
        gallery_reset(ctx);
        pending_flow = FLOW_FOE_FRIENDLY;
        pending_friendly_count = 20;
        const TemplatePair join[] = {{"TROOP", troop->name}, {"COUNT", "20"}};
        fill(header, sizeof header, b.encounter_join_title, join, 1);
        fill(body, sizeof body, b.encounter_join_numeric, join, 2);
        prompt_yes_no_open(header, body);
        prompt_set_req_kind(REQ_FACE);
        prompt_set_req_face(FACE_TROOP, 3);
        gallery_present(ctx);
        save_target(ctx, "09d_troops_join");
    }

    // Up to three other zones to sail to.
    gallery_reset(ctx);
    pending_flow = FLOW_NAVIGATE;
    pending_nav_count = 0;
    body[0] = '\0';
    size_t used = 0;
    const ZoneDef *second = nullptr;
    for (int z = 0; z < res->zone_count && pending_nav_count < NAV_ZONES_SHOWN; ++z) {
        const ZoneDef *zone = &res->zones[z];
        if (std::strcmp(zone->id, g->zone) == 0) continue;
        char index[16];
        // The number counts the zones shown, not those of the pack. With the hero in the second of
        // three zones, the first is row 1 and the third is row 2.
        std::snprintf(index, sizeof index, "%d", pending_nav_count + 1);
        const TemplatePair row[] = {{"INDEX", index}, {"ZONE", zone_label(zone)}};
        char line[LOCALE_TEXT_WIDTH];
        fill(line, sizeof line, b.body_navigate_row, row, 2);
        const int n = std::snprintf(body + used, sizeof body - used, "%s", line);
        // snprintf returns the full length even when it had to cut, so the step is limited to what
        // was stored. With 1000 bytes used, 24 are left; a line of 30 moves the position by 23 to
        // 1023, on the terminator. Otherwise the next size would wrap round to a huge number.
        if (n > 0)
            used +=
                static_cast<size_t>(n) < sizeof body - used ? static_cast<size_t>(n) : sizeof body - used - 1;
        // The id is kept at the same index as its row, so a chosen row leads back to its zone. At
        // most 31 characters are stored.
        std::snprintf(pending_nav_zones[pending_nav_count], sizeof pending_nav_zones[0], "%.31s", zone->id);
        // The second row's zone is used for the confirm shot; with fewer than two rows it stays
        // null and that shot is skipped.
        if (pending_nav_count == 1) second = zone;
        ++pending_nav_count;
    }
    // The sailing scene needs the modern mode, a backdrop in the pack and a confirm text. If one
    // is missing, the plain list is shown and no confirm shot is taken.
    const bool sail_scene = g_layout.modern && res->sprites.sail_backdrop[0] && b.body_navigate_confirm[0];
    prompt_numeric_open(res->ui.dialog_titles.navigate, body, pending_nav_count);
    shell_navigate_choices(res);
    if (sail_scene) prompt_set_req_kind(REQ_SCENE);
    gallery_present(ctx);
    save_target(ctx, "09e_navigate");

    if (sail_scene && second) {
        gallery_reset(ctx);
        pending_flow = FLOW_NAVIGATE;
        const TemplatePair zone{"ZONE", zone_label(second)};
        fill(body, sizeof body, b.body_navigate_confirm, &zone, 1);
        prompt_yes_no_open(res->ui.dialog_titles.navigate, body);
        prompt_set_req_kind(REQ_SCENE);
        gallery_present(ctx);
        save_target(ctx, "09e2_navigate_confirm");
    }
}

void scene_shots(GalleryContext *ctx) {
    Game *g = ctx->game;
    const Resources *res = ctx->resources;
    const BannerTable &b = res->banners;
    char name[128];

    const ClassDef *own = class_by_id(g->class_id);
    gallery_reset(ctx);
    // An unknown class falls back to the scene with index 0.
    player_io_note_scene(g, nullptr, b.temp_death, own ? own->index : 0);
    note_shot(ctx, "09f_temporary_death", true);
    // At most three classes get a shot, fewer when the pack has fewer.
    for (int i = 0; i < CLASS_SCENES && i < res->class_count; ++i) {
        gallery_reset(ctx);
        player_io_note_scene(g, nullptr, b.temp_death, res->classes[i].index);
        std::snprintf(name, sizeof name, "09f_temporary_death_%s", res->classes[i].id);
        note_shot(ctx, name, false);
    }

    for (int z = 0; z < res->zone_count; ++z)
        for (int e = 0; e < res->zones[z].event_count; ++e) {
            const ZoneEvent &event = res->zones[z].events[e];
            gallery_reset(ctx);
            player_io_note_scene_event(g, event.title, event.body, event.scene_index);
            std::snprintf(name, sizeof name, "09h_vista_%s", event.id);
            // Event texts come from the pack and may run over several pages, so the further pages
            // are saved as well.
            note_shot(ctx, name, true);
        }

    // Both loops also test the guard, so the first match ends the whole search. It needs a
    // required troop and a scene index of 0 or more, since the index is passed on to the scene
    // note.
    const WanderingArmyDef *guard = nullptr;
    for (int z = 0; z < res->zone_count && !guard; ++z)
        for (int a = 0; a < res->zones[z].wandering_army_count && !guard; ++a) {
            const WanderingArmyDef &army = res->zones[z].wandering_armies[a];
            if (army.requires_troop[0] && army.scene_index >= 0) guard = &army;
        }
    if (guard) {
        const TroopDef *needed = troop_by_id(guard->requires_troop);
        // A troop the pack does not know, or one without a name, is shown by its id.
        const TemplatePair troop{"TROOP", needed && needed->name[0] ? needed->name : guard->requires_troop};
        char body[TEXT_SIZE];
        fill(body, sizeof body, b.foe_requires_troop, &troop, 1);
        gallery_reset(ctx);
        player_io_note_scene_event(g, guard->title[0] ? guard->title : res->ui.dialog_titles.foes, body,
                                   guard->scene_index);
        note_shot(ctx, "09i_gate_refused", false);
    }

    bridge_state = 1;
    dialog_shot(ctx, "09g_bridge_direction", nullptr, b.spell_bridge_prompt);
    // This global is set by hand for the shot, so it is also cleared by hand.
    bridge_state = 0;
}

}  // namespace

// Writes all six entries, so the array must have room for them. The hero's name is only pointed at
// and the pairs must not outlive the game; the other values are literals.
void gallery_sample_pairs(const GalleryContext *ctx, TemplatePair out[GALLERY_SAMPLE_PAIRS]) {
    out[0] = {"DAYS", "10"};
    out[1] = {"ZONE", "Italia"};
    out[2] = {"X", "12"};
    out[3] = {"Y", "40"};
    out[4] = {"COST", "2500"};
    out[5] = {"HERO", ctx->game->name};
}

void gallery_adventure_shots(GalleryContext *ctx) {
    map_shots(ctx);
    message_shots(ctx);
    question_shots(ctx);
    week_end_shots(ctx);
    encounter_shots(ctx);
    scene_shots(ctx);
}
