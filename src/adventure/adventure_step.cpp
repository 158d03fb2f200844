// The hero's step on the adventure map and what he meets on the square he
// enters: signs, towns, artifacts, castles, the alcove, dwellings, chests,
// caves, maps, crystal balls and wandering bands.
#include "adventure/adventure_step.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "adventure/rule_texts.h"
#include "audio/audio.h"
#include "recorder/recorder.h"
#include "resources/resources.h"
#include "screens/location_screens.h"
#include "screens/town_view.h"
#include "screens/views.h"
#include "world/army.h"
#include "world/calendar.h"
#include "world/castle_report.h"
#include "world/chest_dwelling.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/rule_tables.h"
#include "world/towns.h"

namespace {

// Moves the hero by one square and plays out what he meets there. GameStep tests the target tile,
// moves him, lets adventure_handle_interact turn the tile into an InteractResult, and calls the
// handler for the mark set in it. If stop is set afterwards, the hero goes back to where he was;
// otherwise the step goes on to events, the passing of time and the bands that follow him.
// Handlers that ask a question return at once, so they first leave what the answer needs in the
// pending_ globals.
constexpr size_t REPORT_SIZE = 700;

// Takes the array by reference so that its size is part of the type; a plain pointer would not
// compile here. The whole array is zeroed, not just its first character.
template <size_t N>
void clear(char (&text)[N]) {
    std::memset(text, 0, N);
}

// GameStep calls this before it judges the move, so even a blocked step makes the game forget the
// last location. The coordinates become -1 because 0 could be a real square.
void clear_location(Game *game) {
    clear(game->at_town);
    clear(game->at_home_castle);
    clear(game->at_dwelling_troop);
    clear(game->at_castle);
    game->at_dwelling_x = game->at_dwelling_y = -1;
}

// The format decides whether terrain is used: the one for the map's edge has no %s, and the extra
// argument is then ignored. A step right against the edge gives "step:blocked:+1+0:edge".
void bump(const char *format, int dx, int dy, const char *terrain) {
    char label[64];
    std::snprintf(label, sizeof label, format, dx, dy, terrain);
    recorder_capture(label);
    audio_play_tune(TUNE_BUMP);
}

// The local index an artifact square names: the digits after its id's last '_'.
int local_index_from_id(const char *id) {
    // Digits must follow the last underscore directly: "relic_old_12" gives 12, "relic_12_old"
    // gives -1. Text after the digits is ignored, so "relic_3b" gives 3.
    const char *underscore = std::strrchr(id, '_');
    if (!underscore || underscore[1] < '0' || underscore[1] > '9') return -1;
    long n = 0;
    for (const char *p = underscore + 1; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > INT_MAX) return -1;
    }
    return static_cast<int>(n);
}

// The first decimal number in an id, -1 when it holds none.
int first_number(const char *id) {
    // Reads the first run of digits wherever it stands: "map2_zone7" gives 2.
    const char *p = id;
    while (*p && (*p < '0' || *p > '9'))
        ++p;
    if (!*p) return -1;
    long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(n);
}

// Uses the current pack and not one handed in by the caller, and falls back to built-in English
// text when none is loaded. The header is filled just for a sign with body text in a pack that has
// a header banner; otherwise it stays empty and GameStep shows the note without one.
void sign_texts(InteractResult *r, const char *title, const char *body) {
    const Resources *pub = resources_current();
    if (!pub) {
        if (body[0])
            std::snprintf(r->body, sizeof r->body, "A sign reads:\n\n\"%s\n%s\"", title, body);
        else
            std::snprintf(r->body, sizeof r->body, "A sign reads:\n\n\"%s\"", title);
        return;
    }
    const TemplatePair pairs[] = {{"TITLE", title}, {"BODY", body}};
    if (body[0]) {
        if (pub->banners.signpost_header[0])
            rule_fill(r->header, sizeof r->header, pub->banners.signpost_header, pairs, 1);
        rule_fill(r->body, sizeof r->body, pub->banners.signpost_with_body, pairs, 2);
    } else {
        rule_fill(r->body, sizeof r->body, pub->banners.signpost_title_only, pairs, 1);
    }
}

// The town is recorded and touched before its view opens. The tile's boat position goes both to
// the view and to the message, if player_io_screen returned one.
void step_town(Game *game, const Resources *res, const InteractResult &r) {
    game_copy_id(game->at_town, sizeof game->at_town, r.town_id);
    GameTouchTown(game, r.town_id);
    const TownDef *town = res ? resources_town_by_id(res, r.town_id) : nullptr;
    views_open_town(town && town->name[0] ? town->name : r.town_id, r.town_id, r.boat_x, r.boat_y);
    PlayerIoMessage *m = player_io_screen(game, VIEW_TOWN, true, nullptr, nullptr);
    if (!m) return;
    game_copy_id(m->town_id, sizeof m->town_id, r.town_id);
    m->boat_x = r.boat_x;
    m->boat_y = r.boat_y;
}

void step_artifact(Game *game, Map *map, const Resources *res, int index, int x, int y) {
    const ArtifactDef *a = artifact_by_index(index);
    // A refused claim ends here with the square untouched, so the artifact stays on the map.
    if (!a || !GameClaimArtifact(game, index)) return;
    MapClearInteractive(map, x, y);
    GameAddConsumed(game, game->zone, x, y);
    const TemplatePair pairs[] = {{"ARTIFACT", a->name[0] ? a->name : a->id}};
    char header[256];
    rule_fill(header, sizeof header, rule_banner(res, &BannerTable::artifact_found), pairs, 1);
    char body[512];
    // The artifact's effect comes first, then a blank line and the banner about the map piece;
    // without an effect the blank line is dropped too.
    std::snprintf(body, sizeof body, "%s%s%s", a->effect, a->effect[0] ? "\n\n" : "",
                  rule_banner(res, &BannerTable::artifact_map_piece));
    player_io_note(game, header, body);
}

const char *castle_name(const CastleDef *def, const char *id) {
    return def && def->name[0] ? def->name : id;
}

void set_pending_castle(const char *id) {
    clear(pending_castle_id);
    game_copy_id(pending_castle_id, GAME_ID_SIZE, id);
}

void note_uncharted(Game *game, const Resources *res) {
    player_io_note(game, "", rule_banner(res, &BannerTable::castle_uncharted));
}

// The home castle is settled first, then a castle the game does not know, and after that the owner
// decides. Without siege weapons a castle held by a villain or monsters gives at most a report;
// with them the player is asked whether to attack.
void step_castle(Game *game, const Resources *res, const char *id) {
    Castle *c = GameFindCastle(game, id);
    const CastleDef *d = res ? resources_castle_by_id(res, id) : nullptr;
    if (c) {
        // Done before the home test, so the home castle is marked visited too when the game has a
        // record of it. Meeting a villain's castle also makes it known, the flag that the find
        // villain spell looks for.
        c->visited = true;
        if (c->owner == OWNER_VILLAIN) c->known = true;
    }
    // Tested before the check for a missing record, so the home castle opens even when the game
    // holds no record of it.
    if (resources_castle_is_home(d)) {
        set_pending_castle(id);
        game_copy_id(game->at_home_castle, sizeof game->at_home_castle, id);
        screen_home_castle_open(game);
        return;
    }
    if (!c) {
        note_uncharted(game, res);
        return;
    }
    const char *name = castle_name(d, id);
    const bool reports = res && res->castle_gate_report;
    char header[PIO_HEADER_SIZE] = "";
    char body[PIO_BODY_SIZE] = "";
    switch (c->owner) {
        case OWNER_VILLAIN: {
            if (!game->siege_weapons) {
                // With a null trailing text gate_report clears both buffers and fills them itself;
                // a note appears only if it succeeded and left some text.
                if (gate_report(game, res, id, d, header, sizeof header, body, sizeof body, nullptr) &&
                    (header[0] || body[0]))
                    player_io_note(game, header, body);
                return;
            }
            set_pending_castle(id);
            const VillainDef *v = c->villain[0] ? villain_by_id(c->villain) : nullptr;
            // This body stands when the pack has no gate reports or the report below fails. A
            // villain without a catalog name appears under his id.
            std::snprintf(body, sizeof body,
                          "%s and\narmy occupy this castle.\n\n\n                Lay Siege",
                          v && v->name[0] ? v->name : c->villain);
            // On success the body is replaced by the report and the question. On failure
            // gate_report leaves it alone, because a trailing text was passed.
            if (reports)
                gate_report(game, res, id, d, header, sizeof header, body, sizeof body,
                            rule_banner(res, &BannerTable::castle_siege_ask));
            std::snprintf(header, 64, "Castle %s", name);
            pending_flow = FLOW_SIEGE_VILLAIN;
            player_io_ask(game, FLOW_SIEGE_VILLAIN, ASK_YES_NO, header, body);
            return;
        }
        case OWNER_MONSTERS: {
            const TemplatePair pairs[] = {{"NAME", name}};
            if (!game->siege_weapons) {
                char report[REPORT_SIZE];
                // Calls the report directly instead of through gate_report, as the header is built
                // here. When there is no report the hero is turned away without a message.
                if (reports && GameCastleGateReport(game, id, report, sizeof report)) {
                    rule_fill(header, 64, rule_banner(res, &BannerTable::castle_header), pairs, 1);
                    player_io_note(game, header, report);
                }
                return;
            }
            set_pending_castle(id);
            // As with a villain, this is the default question, which a successful report replaces.
            std::snprintf(body, sizeof body, "%s", rule_banner(res, &BannerTable::castle_siege_monsters));
            if (reports)
                gate_report(game, res, id, d, header, sizeof header, body, sizeof body,
                            rule_banner(res, &BannerTable::castle_siege_ask));
            rule_fill(header, 64, rule_banner(res, &BannerTable::castle_header), pairs, 1);
            pending_flow = FLOW_SIEGE_MONSTER;
            player_io_ask(game, FLOW_SIEGE_MONSTER, ASK_YES_NO, header, body);
            return;
        }
        case OWNER_PLAYER:
            game_copy_id(game->at_castle, sizeof game->at_castle, id);
            screen_own_castle_open(game, id);
            return;
        default:
            note_uncharted(game, res);
            return;
    }
}

// Rites already held in this zone lead to a note and no offer. Otherwise the price is quoted and
// the player asked; nothing is paid here.
void step_alcove(Game *game, const Resources *res) {
    const char *zone = rule_zone_name(res, game->zone);
    if (GameHasRites(game, game->zone)) {
        const TemplatePair pairs[] = {{"ZONE", zone}};
        char body[LOCALE_TEXT_WIDTH];
        rule_fill(body, sizeof body, rule_banner(res, &BannerTable::alcove_already), pairs, 1);
        // With rites counted per zone, the alcove screen opens first and the note is put in place
        // on it; otherwise a plain note will do.
        if (res && res->rites_per_zone) {
            screen_alcove_open(game);
            player_io_note_in_place(game, nullptr, body);
        } else {
            player_io_note(game, nullptr, body);
        }
        return;
    }
    char cost[16];
    std::snprintf(cost, sizeof cost, "%d", GameAlcoveCost(game, game->zone));
    const TemplatePair pairs[] = {{"COST", cost}, {"ZONE", zone}};
    char body[256];
    rule_fill(body, sizeof body, rule_banner(res, &BannerTable::alcove_offer), pairs, 2);
    screen_alcove_open(game);
    pending_flow = FLOW_ALCOVE;
    player_io_ask_in_place(game, FLOW_ALCOVE, ASK_YES_NO,
                           rule_dialog_title(res, &DialogTitleTexts::alcove_offer), body);
}

// The two calls belong together: one changes the map in use, the other records the square in the
// game under its zone. Chests, maps and orbs are removed through here.
void clear_square(Game *game, Map *map, int x, int y) {
    MapClearInteractive(map, x, y);
    GameAddConsumed(game, game->zone, x, y);
}

// The zone's row in the pack, or `missing` when the pack does not list it.
int zone_row(const Resources *res, const char *zone_id, int missing) {
    // The caller picks the fallback to suit its use: step_chest takes row 0, while step_navmap and
    // step_orb pass -1 to tell an unlisted zone from the first one.
    const int i = res ? resources_zone_index(res, zone_id) : -1;
    return i >= 0 ? i : missing;
}

// An index out of range gives "", so the result can go into a template without a test.
const char *zone_name_at(const Resources *res, int i) {
    if (!res || i < 0 || i >= res->zone_count) return "";
    const ZoneDef &z = res->zones[i];
    return z.name[0] ? z.name : z.id;
}

// Meets the band that reached the hero after his step from (old_x, old_y).
void band_reaches_hero(Game *game, Map *map, const Resources *res, const Foe &foe, int old_x, int old_y,
                       int old_travel, int old_boat_x, int old_boat_y) {
    // The caller passes a reference into game->foes, so the id is copied out and does not depend
    // on that entry while a flow works on the game.
    char id[32];
    game_copy_id(id, sizeof id, foe.id);
    // A chest does not stop the step, so a band can arrive while the choice between gold and
    // leadership is still open. Starting its flow now would displace that question. The band is
    // held instead, with its square, its temper and the hero's state from before the step.
    if (pending_flow == FLOW_CHEST_CHOICE) {
        pending_foe_held = true;
        pending_foe_held_friendly = foe.friendly;
        game_copy_id(pending_foe_held_id, sizeof pending_foe_held_id, id);
        pending_foe_held_x = game->x;
        pending_foe_held_y = game->y;
        pending_foe_held_back_x = old_x;
        pending_foe_held_back_y = old_y;
        pending_foe_held_back_travel = old_travel;
        pending_foe_held_back_boat_x = old_boat_x;
        pending_foe_held_back_boat_y = old_boat_y;
    } else if (foe.friendly) {
        start_foe_friendly_flow(game, map, res, id, game->x, game->y);
    } else {
        start_foe_hostile_flow(game, id, game->x, game->y);
        // Keeps the hero's square, travel mode and boat from before the step, so that he can be
        // put back as he was.
        pending_foe_set_bounce(old_x, old_y, old_travel, old_boat_x, old_boat_y);
    }
}

}  // namespace

// Describes the tile and changes neither game nor map; the caller acts on the marks. The result is
// reset first, so nothing survives from an earlier use, and a null tile or one without an
// interaction leaves it blank.
InteractResult *adventure_handle_interact(InteractResult *out, const Map *map, const MapTile *tile,
                                          const char *zone_id) {
    if (!out) return out;
    *out = InteractResult{};
    // 0 is a valid index and coordinate, so -1 has to stand for none.
    out->artifact_index = -1;
    out->boat_x = out->boat_y = -1;
    // Relies on the order of the interaction values: one placed before the castle gate or after
    // the foe would be ignored here.
    if (!tile || tile->interaction < INTERACT_CASTLE_GATE || tile->interaction > INTERACT_FOE) return out;
    const char *object = MapStrGet(map, tile->object);
    switch (tile->interaction) {
        case INTERACT_CASTLE_GATE:
            out->castle = true;
            game_copy_id(out->castle_id, sizeof out->castle_id, object);
            // Marks a place the hero visits without standing on it, as towns, dwellings and
            // alcoves do below. For a foe, step_foe decides, because the tile does not tell
            // whether the band is friendly.
            out->stop = true;
            break;
        case INTERACT_TOWN:
            out->town = true;
            game_copy_id(out->town_id, sizeof out->town_id, object);
            out->boat_x = tile->boat_x;
            out->boat_y = tile->boat_y;
            out->stop = true;
            break;
        case INTERACT_CHEST:
            out->chest = true;
            break;
        case INTERACT_SIGN:
            out->sign = true;
            sign_texts(out, MapStrGet(map, tile->title), MapStrGet(map, tile->body));
            break;
        case INTERACT_ARTIFACT: {
            const ArtifactDef *a = artifact_by_id(object);
            // A known artifact brings its own local index; for another id the digits at its end
            // are used. The zone and this local index together then select the catalog entry, and
            // an index the catalog does not hold is dropped.
            const int local = a ? a->local_idx : local_index_from_id(object);
            const int index = artifact_index_for_tile(zone_id, local);
            if (artifact_by_index(index)) out->artifact_index = index;
            break;
        }
        case INTERACT_DWELLING_PLAINS:
        case INTERACT_DWELLING_FOREST:
        case INTERACT_DWELLING_HILLS:
        case INTERACT_DWELLING_DUNGEON:
            out->dwelling = true;
            // The raw interaction value is kept because step_dwelling derives both the catalog
            // kind and the screen from it.
            out->dwelling_kind = tile->interaction;
            out->stop = true;
            break;
        case INTERACT_ALCOVE:
            out->alcove = true;
            out->stop = true;
            break;
        case INTERACT_ORB:
            out->orb = true;
            break;
        case INTERACT_TELECAVE:
            out->telecave = true;
            game_copy_id(out->cave_id, sizeof out->cave_id, object);
            break;
        case INTERACT_NAVMAP:
            out->navmap = true;
            game_copy_id(out->map_id, sizeof out->map_id, object);
            break;
        case INTERACT_FOE:
            out->foe = true;
            game_copy_id(out->foe_id, sizeof out->foe_id, object);
            break;
        default:
            break;
    }
    return out;
}

// Works in two ways. With a null trailing text it clears both outputs, then fills the header with
// the castle's name and the body with the report. With a trailing text it leaves the header alone
// and replaces the body only on success, so the caller can put a default there beforehand. False
// means that the pack has reports off or that none could be made.
bool gate_report(const Game *game, const Resources *res, const char *castle_id, const CastleDef *castle_def,
                 char *header_out, size_t header_size, char *body_out, size_t body_size,
                 const char *trailing) {
    if (!trailing) {
        if (header_out && header_size) header_out[0] = '\0';
        if (body_out && body_size) body_out[0] = '\0';
    }
    char report[REPORT_SIZE];
    if (!res || !res->castle_gate_report || !GameCastleGateReport(game, castle_id, report, sizeof report))
        return false;
    if (trailing) {
        if (body_out && body_size) std::snprintf(body_out, body_size, "%s\n%s", report, trailing);
        return true;
    }
    const TemplatePair pairs[] = {{"NAME", castle_name(castle_def, castle_id)}};
    if (header_out && header_size)
        rule_fill(header_out, header_size, rule_banner(res, &BannerTable::castle_header), pairs, 1);
    if (body_out && body_size) std::snprintf(body_out, body_size, "%s", report);
    return true;
}

// Tells three cases apart: no troop living here, a troop with none left to recruit, and a troop on
// offer. Only the last opens the screen and asks for a number.
void step_dwelling(Game *game, const Resources *res, InteractResult *r, int x, int y) {
    if (!game || !r) return;
    const char *kind = DwellingCatalogKind(r->dwelling_kind);
    Dwelling *w = GameTouchDwelling(game, game->zone, x, y, kind ? kind : "plains");
    const TroopDef *troop = w && w->troop_id[0] ? troop_by_id(w->troop_id) : nullptr;
    if (!troop) {
        player_io_note(game, nullptr, rule_banner(res, &BannerTable::dwelling_empty));
        return;
    }
    // Set before the count is tested, so the game knows which dwelling the hero is at even when
    // there is nobody to recruit.
    game_copy_id(game->at_dwelling_troop, sizeof game->at_dwelling_troop, troop->id);
    game->at_dwelling_x = x;
    game->at_dwelling_y = y;
    if (w->count <= 0) {
        player_io_note(game, nullptr, rule_banner(res, &BannerTable::dwelling_none_this_week));
        return;
    }
    // The answer comes later, so the troop, the zone and the square are kept apart from the hero's
    // own position, which the stopped step restores.
    game_copy_id(pending_dwelling_troop, sizeof pending_dwelling_troop, troop->id);
    game_copy_id(pending_dwelling_zone, sizeof pending_dwelling_zone, game->zone);
    pending_dwelling_x = x;
    pending_dwelling_y = y;
    const int cap = dwelling_recruit_cap(game, troop->id, w->count, INT_MAX);

    char count[16], cost[16], gold[16], cap_text[16];
    std::snprintf(count, sizeof count, "%d", w->count);
    std::snprintf(cost, sizeof cost, "%d", troop->recruit_cost);
    std::snprintf(gold, sizeof gold, "%d", game->gold);
    std::snprintf(cap_text, sizeof cap_text, "%d", cap);
    const TemplatePair pairs[] = {{"COUNT", count},
                                  {"TROOP", rule_troop_name(troop, troop->id)},
                                  {"COST", cost},
                                  {"GOLD", gold},
                                  {"CAP", cap_text}};
    char body[192];
    rule_fill(body, sizeof body, rule_banner(res, &BannerTable::dwelling_recruit_prompt), pairs, 5);
    char header[48];
    std::snprintf(header, sizeof header, "%s", rule_troop_name(troop, troop->id));

    // Plains keeps 0, as would a kind not listed here.
    int screen_kind = 0;
    if (r->dwelling_kind == INTERACT_DWELLING_FOREST) screen_kind = 1;
    if (r->dwelling_kind == INTERACT_DWELLING_HILLS) screen_kind = 2;
    if (r->dwelling_kind == INTERACT_DWELLING_DUNGEON) screen_kind = 3;
    // The screen and the question get the same cap, so the limit shown and the limit on the number
    // entered agree.
    screen_dwelling_open(game, screen_kind, troop->id, w->count, troop->recruit_cost, game->gold, cap);
    pending_flow = FLOW_RECRUIT;
    player_io_ask_number_in_place(game, FLOW_RECRUIT, header, body, 4, cap);
}

void step_chest(Game *game, Map *map, const Resources *res, int x, int y) {
    if (!game) return;
    audio_play_tune(TUNE_CHEST);
    char text[LOCALE_TEXT_WIDTH];
    int offer[2] = {0, 0};
    const ChestOutcome o = GameRollChest(game, zone_row(res, game->zone, 0), x, y, text, sizeof text, offer);
    // Cleared after the roll but before the outcome is looked at, so the chest is gone whichever
    // way the player later chooses.
    clear_square(game, map, x, y);
    // A choice that offers no gold is not asked; its text is shown as a plain note, like the other
    // outcomes.
    if (o == CHEST_GOLD_OR_LEADERSHIP && offer[0] > 0) {
        pending_chest_gold = offer[0];
        pending_chest_leadership = offer[1];
        pending_flow = FLOW_CHEST_CHOICE;
        player_io_ask(game, FLOW_CHEST_CHOICE, ASK_AB, "", text);
        return;
    }
    player_io_note(game, nullptr, text);
}

// Runs through the placements twice: first to find which cave of the zone the hero entered, then
// to find its partner. The order of the placements decides the pairs, so reordering them would
// change where caves lead.
void step_telecave(Game *game, Map *map, Fog *fog, const Resources *res, int x, int y) {
    if (!game) return;
    // The caves of a zone pair up in the order they were placed: 0 with 1, 2 with 3...
    auto is_cave = [game](const Placement &p) {
        return p.kind == INTERACT_TELECAVE && std::strcmp(p.zone, game->zone) == 0;
    };
    int k = -1;
    for (int i = 0, n = 0; i < game->placements.count && k < 0; ++i) {
        const Placement &p = game->placements.items[i];
        if (!is_cave(p)) continue;
        // n counts the caves of this zone alone, so placements of other kinds and zones do not
        // shift the pairs.
        if (p.x == x && p.y == y) k = n;
        ++n;
    }
    const Placement *partner = nullptr;
    for (int i = 0, n = 0; k >= 0 && i < game->placements.count && !partner; ++i) {
        const Placement &p = game->placements.items[i];
        if (!is_cave(p)) continue;
        // Flipping the lowest bit swaps the members of a pair: 4 ^ 1 is 5 and 5 ^ 1 is 4. With
        // five caves the last one, number 4, looks for number 5, finds none and is reported as
        // inert.
        if (n == (k ^ 1)) partner = &p;
        ++n;
    }
    const char *header = rule_dialog_title(res, &DialogTitleTexts::teleport_cave);
    if (!partner) {
        player_io_note(game, header, rule_banner(res, &BannerTable::telecave_inert));
        return;
    }
    // The last position is moved as well, so it does not point back to the cave he entered. The
    // step is not stopped, and GameStep goes on from this new square.
    game->x = game->last_x = partner->x;
    game->y = game->last_y = partner->y;
    FogRevealFor(res, fog, map, partner->x, partner->y);
    player_io_note(game, header, rule_banner(res, &BannerTable::telecave_teleport));
}

// The number in the map's id names a zone row. If that row is out of range, the current zone or
// already discovered, the first other undiscovered zone is taken: with four zones, the hero in 0
// and 1 discovered, a map naming 1 reveals 2.
void step_navmap(Game *game, Map *map, const Resources *res, const InteractResult *r, int x, int y) {
    if (!game || !r) return;
    const int zones = res ? res->zone_count : 0;
    const int here = zone_row(res, game->zone, -1);
    auto discovered = [game](int i) {
        return i >= 0 && i < game->zone_count && game->zones_discovered && game->zones_discovered[i];
    };
    int n = first_number(r->map_id);
    if (n < 0 || n >= zones || n == here || discovered(n)) {
        n = -1;
        for (int i = 0; i < zones && n < 0; ++i)
            if (i != here && !discovered(i)) n = i;
    }
    // Comes before the test below, so the map is used up even when it has no zone left to reveal;
    // in that case no note appears.
    clear_square(game, map, x, y);
    if (n < 0 || n >= game->zone_count || !game->zones_discovered) return;
    game->zones_discovered[n] = true;
    const TemplatePair pairs[] = {{"ZONE", zone_name_at(res, n)}};
    char body[128];
    rule_fill(body, sizeof body, rule_banner(res, &BannerTable::navmap_pickup), pairs, 1);
    player_io_note(game, nullptr, body);
}

// The orb is marked as found under the zone's row. A zone the pack does not list marks nothing,
// and the note then takes its name from row 0.
void step_orb(Game *game, Map *map, const Resources *res, int x, int y) {
    if (!game) return;
    const int found = zone_row(res, game->zone, -1);
    const int i = found >= 0 ? found : 0;
    if (found >= 0 && found < game->zone_count && game->orbs_found) game->orbs_found[found] = true;
    clear_square(game, map, x, y);
    const TemplatePair pairs[] = {{"ZONE", zone_name_at(res, i)}};
    char body[128];
    rule_fill(body, sizeof body, rule_banner(res, &BannerTable::crystal_ball_pickup), pairs, 1);
    player_io_note(game, rule_dialog_title(res, &DialogTitleTexts::crystal_ball), body);
}

void step_foe(Game *game, Map *map, const Resources *res, InteractResult *r, int x, int y) {
    if (!game || !r) return;
    const Foe *f = GameFindFoeConst(game, r->foe_id);
    if (f && f->friendly) {
        // A friendly band lets the hero onto its square; the step goes on.
        start_foe_friendly_flow(game, map, res, r->foe_id, x, y);
        return;
    }
    // Set before both remaining outcomes, so the hero stays off the square whether the band bars
    // his way or a hostile meeting starts.
    r->stop = true;
    // A band that bars the way names the troop it asks for, and no hostile flow starts.
    if (GameFoeBarsHero(game, f)) {
        const TemplatePair pairs[] = {
            {"TROOP", rule_troop_name(troop_by_id(f->requires_troop), f->requires_troop)}};
        char body[LOCALE_TEXT_WIDTH];
        rule_fill(body, sizeof body, rule_banner(res, &BannerTable::foe_requires_troop), pairs, 1);
        // A negative index means that the band has no scene of its own, so the text is shown as a
        // plain note.
        if (f->scene_index < 0)
            player_io_note(game, nullptr, body);
        else
            player_io_note_scene_event(
                game, f->scene_title[0] ? f->scene_title : rule_dialog_title(res, &DialogTitleTexts::foes),
                body, f->scene_index);
        return;
    }
    start_foe_hostile_flow(game, r->foe_id, x, y);
}

// True means that the step was completed. A blocked step returns false, and so does one stopped by
// a location or a band, even though a screen or question may have opened. Diagonal steps are
// accepted; standing still and longer moves are refused before any state changes.
bool GameStep(Game *game, Map *map, Fog *fog, const Resources *res, int dx, int dy) {
    if (!game || (dx == 0 && dy == 0) || dx < -1 || dx > 1 || dy < -1 || dy > 1) return false;
    clear_location(game);

    const int tx = game->x + dx;
    const int ty = game->y + dy;
    const MapTile *tile = MapGetTile(static_cast<const Map *>(map), tx, ty);
    if (!tile) {
        bump("step:blocked:%+d%+d:edge", dx, dy, "");
        return false;
    }

    // Saved before anything moves, because both the return after a stop and the bounce from a
    // hostile band need the hero's place, travel mode and boat as they were.
    const int old_x = game->x, old_y = game->y;
    const int old_travel = game->travel_mode;
    const int old_boat_x = game->boat_x, old_boat_y = game->boat_y;
    // Taken before the step is counted: should the count reach 0 during this step, the bands still
    // do not move until the next one.
    const int time_stop_before = game->time_stop;
    const bool flying = game->mount == MOUNT_FLY;

    bool boarding = false;
    bool allowed;
    // The order matters: flight overrides the boat and the ground, and boarding is considered just
    // for a hero on foot. The boat's square is allowed without the foot test. A boat with an empty
    // zone counts as being in the current one.
    if (flying) {
        allowed = adventure_walkable_in_flight(tile);
    } else if (game->travel_mode == TRAVEL_BOAT) {
        allowed = adventure_walkable_in_boat(tile);
    } else if (game->has_boat && tx == game->boat_x && ty == game->boat_y &&
               (!game->boat_zone[0] || std::strcmp(game->boat_zone, game->zone) == 0)) {
        boarding = true;
        allowed = true;
    } else {
        allowed = adventure_walkable_on_foot(tile);
    }
    if (!allowed) {
        bump("step:blocked:%+d%+d:%s", dx, dy, TerrainName(tile->terrain));
        return false;
    }

    game->last_x = old_x;
    game->last_y = old_y;
    // Any sideways part decides the facing, so a diagonal step faces left or right. A straight
    // step up or down leaves facing_left as it was, keeping the side the hero last looked to.
    if (dx < 0) {
        game->facing_left = true;
        game->facing = FACING_LEFT;
    } else if (dx > 0) {
        game->facing_left = false;
        game->facing = FACING_RIGHT;
    } else {
        game->facing = dy > 0 ? FACING_DOWN : FACING_UP;
    }
    game->x = tx;
    game->y = ty;

    if (boarding) {
        game->travel_mode = TRAVEL_BOAT;
    } else if (game->travel_mode == TRAVEL_BOAT) {
        // On water or under a bridge the boat travels with the hero. On other ground he lands and
        // the boat stays behind: stepping from water at (7,4) to land at (8,4) leaves it at (7,4).
        if (tile->terrain == TERRAIN_WATER || tile->bridge) {
            game->boat_x = tx;
            game->boat_y = ty;
        } else {
            game->travel_mode = TRAVEL_FOOT;
            game->boat_x = old_x;
            game->boat_y = old_y;
        }
    }
    // Read before the handlers run, since they can clear the square or send the hero through a
    // cave. The cost of the step follows the square he entered.
    const int terrain = tile->terrain;
    FogRevealFor(res, fog, map, tx, ty);

    bool stopped = false;
    // A flying hero passes over whatever is on the square without meeting it.
    if (!flying && tile->interaction != INTERACT_NONE) {
        InteractResult r;
        adventure_handle_interact(&r, map, tile, game->zone);
        if (r.sign) player_io_note(game, r.header[0] ? r.header : nullptr, r.body);
        if (r.town) step_town(game, res, r);
        if (r.artifact_index >= 0) step_artifact(game, map, res, r.artifact_index, tx, ty);
        if (r.castle) step_castle(game, res, r.castle_id);
        if (r.alcove) {
            step_alcove(game, res);
        } else {
            if (r.dwelling) step_dwelling(game, res, &r, tx, ty);
            if (r.chest) step_chest(game, map, res, tx, ty);
            if (r.telecave) step_telecave(game, map, fog, res, tx, ty);
            if (r.navmap) step_navmap(game, map, res, &r, tx, ty);
            if (r.orb) step_orb(game, map, res, tx, ty);
            if (r.foe) step_foe(game, map, res, &r, tx, ty);
        }
        // Checked after the handlers because step_foe may set it. Position, travel mode and boat
        // are put back; the facing and the revealed fog stay.
        if (r.stop) {
            // The location or the question takes over while the hero stays put.
            game->x = old_x;
            game->y = old_y;
            game->travel_mode = old_travel;
            game->boat_x = old_boat_x;
            game->boat_y = old_boat_y;
            stopped = true;
        }
    }

    // A stopped step fires no event, is not counted as a step and draws no bands after the hero.
    if (!stopped) {
        // Uses the hero's present square and not tx and ty, because a cave may have moved him.
        GameTryFireEvent(game, map, fog, game->x, game->y);
        bool day_ended = false, week_ended = false;
        int commission = 0;
        // In flight, terrain that would cost a full day on the ground does not.
        GameOnStep(game, !flying && GameTerrainCostsFullDay(terrain), &day_ended, &week_ended, &commission);
        if (time_stop_before <= 0) {
            const int i = GameFoesFollow(game, map);
            // A valid index names the band that caught up with the hero; a negative one means that
            // none did.
            if (i >= 0 && i < game->foes.count)
                band_reaches_hero(game, map, res, game->foes.items[i], old_x, old_y, old_travel, old_boat_x,
                                  old_boat_y);
        }
        // Comes after the bands, with the commission that GameOnStep filled in.
        if (week_ended) schedule_week_end(game, commission);
        if (game->game_over) show_lose_game(game, res);
    }
    // Worked out last and for stopped steps too: a hostile meeting may come from the square or
    // from a band that followed, and by now the hero is back on the square from which he would
    // evade.
    pending_foe_evade_blocked = pending_flow == FLOW_FOE_HOSTILE && !GameFoeCanEvade(game, map, fog);
    return !stopped;
}
