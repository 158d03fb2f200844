// The pending-flow state: the open question's id and the data its answer needs.
#include "adventure/pending_flows.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "adventure/player_io.h"
#include "adventure/rule_texts.h"
#include "resources/resources.h"
#include "screens/location_screens.h"
#include "screens/views.h"
#include "uikit/prompt.h"
#include "world/army.h"
#include "world/calendar.h"
#include "world/career.h"
#include "world/castle_report.h"
#include "world/chest_dwelling.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/purse.h"
#include "world/towns.h"
#include "world/zone_travel.h"

// Cells and indexes start at -1 ("none") before any game exists.
int pending_flow;

// Two flows share these cells: FLOW_RECRUIT keeps the dwelling's troop and square here, and
// FLOW_FOE_FRIENDLY the troop on offer and the band's square. They can share because one question
// is open at a time; player_io_answer empties them after either flow.
char pending_dwelling_troop[32];
char pending_dwelling_zone[24];
int pending_dwelling_x = -1;
int pending_dwelling_y = -1;

int pending_friendly_count;
char pending_friendly_foe_id[48];

char pending_audience_message[704];

// Entry 0 belongs to answer A, entry 1 to B and so on. Rows from pending_nav_count onward are not
// valid choices.
char pending_nav_zones[PENDING_NAV_MAX][32];
int pending_nav_count;

char pending_castle_id[32];

// The hostile band of the open question and the square where it was met.
char pending_foe_id[32];
int pending_foe_x = -1;
int pending_foe_y = -1;
bool pending_foe_evade_blocked;
// While this is true, an answer that leads to no fight puts the hero back on the pending_foe_back
// cells with the travel mode and boat stored there. While it is false those cells are not read.
bool pending_foe_bounce;
int pending_foe_back_x = -1;
int pending_foe_back_y = -1;
int pending_foe_back_travel;
int pending_foe_back_boat_x = -1;
int pending_foe_back_boat_y = -1;

// A band that reached the hero while the chest question was still open. It waits here with its own
// return square, because the pending_foe cells belong to a question already asked; the chest
// answer then starts its flow.
bool pending_foe_held;
bool pending_foe_held_friendly;
char pending_foe_held_id[32];
int pending_foe_held_x = -1;
int pending_foe_held_y = -1;
int pending_foe_held_back_x = -1;
int pending_foe_held_back_y = -1;
int pending_foe_held_back_travel;
int pending_foe_held_back_boat_x = -1;
int pending_foe_held_back_boat_y = -1;

int pending_chest_gold;
int pending_chest_leadership;

// -1 means none, since 0 is a valid spell index.
int pending_discard_spell_idx = -1;

// Filled by schedule_week_end as a copy of the game's week data.
int pending_week_phase;
int pending_week_id;
int pending_week_paid;
int pending_astrology_troop_idx;
int pending_renewed_spell_idx = -1;

namespace {
// N is deduced from the array, so the whole buffer is zeroed. A plain pointer does not compile
// here, which rules out clearing just the size of a pointer.
template <size_t N>
void clear(char (&text)[N]) {
    std::memset(text, 0, N);
}
}  // namespace

// Puts the flow and its data back to their starting values: -1 for cells and spell indexes, zero
// or empty for the rest. The message queue is not touched, so a question already queued there
// stays.
void pending_reset() {
    pending_flow = FLOW_NONE;

    clear(pending_dwelling_troop);
    clear(pending_dwelling_zone);
    pending_dwelling_x = -1;
    pending_dwelling_y = -1;

    pending_friendly_count = 0;
    clear(pending_friendly_foe_id);

    clear(pending_audience_message);

    std::memset(pending_nav_zones, 0, sizeof pending_nav_zones);
    pending_nav_count = 0;

    clear(pending_castle_id);

    clear(pending_foe_id);
    pending_foe_x = -1;
    pending_foe_y = -1;
    pending_foe_evade_blocked = false;
    pending_foe_bounce = false;
    pending_foe_back_x = -1;
    pending_foe_back_y = -1;
    pending_foe_back_travel = 0;
    pending_foe_back_boat_x = -1;
    pending_foe_back_boat_y = -1;

    pending_foe_held = false;
    pending_foe_held_friendly = false;
    clear(pending_foe_held_id);
    pending_foe_held_x = -1;
    pending_foe_held_y = -1;
    pending_foe_held_back_x = -1;
    pending_foe_held_back_y = -1;
    pending_foe_held_back_travel = 0;
    pending_foe_held_back_boat_x = -1;
    pending_foe_held_back_boat_y = -1;

    pending_chest_gold = 0;
    pending_chest_leadership = 0;

    pending_discard_spell_idx = -1;

    pending_week_phase = 0;
    pending_week_id = 0;
    pending_week_paid = 0;
    pending_astrology_troop_idx = 0;
    pending_renewed_spell_idx = -1;
}

namespace {

// The caller's resources win over the game's own. With a null res the game is dereferenced, so
// callers check the game first; the result may still be null and is tested where it is used.
const Resources *rules_of(const Game *game, const Resources *res) {
    return res ? res : game->resources;
}

// Both parts must hold: an id with a count of 0 is an empty slot, and so is a count without an id.
bool is_filled(const ArmySlot &slot) {
    return slot.troop_id[0] && slot.count > 0;
}

int filled_stacks(const Game *game) {
    int n = 0;
    for (const ArmySlot &slot : game->army)
        n += is_filled(slot) ? 1 : 0;
    return n;
}

// The zone is compared as well as the square, because the list holds the dwellings of different
// zones and the same coordinates can occur in more than one. Returns null when nothing matches.
Dwelling *dwelling_at(Game *game, const char *zone, int x, int y) {
    for (int i = 0; i < game->dwellings.count; ++i) {
        Dwelling &d = game->dwellings.items[i];
        if (d.x == x && d.y == y && std::strcmp(d.zone, zone) == 0) return &d;
    }
    return nullptr;
}

void empty_garrison(Castle *castle) {
    for (GarrisonSlot &slot : castle->garrison)
        slot = GarrisonSlot{};
}

// The castle becomes the player's with no troops in it, and the hero is recorded as being at it.
// The villain's id is left alone, so the villain siege clears that itself.
void take_castle(Game *game, Castle *castle) {
    castle->owner = OWNER_PLAYER;
    castle->visited = true;
    castle->taken = true;
    empty_garrison(castle);
    game_copy_id(game->at_castle, sizeof game->at_castle, castle->id);
}

// Copies the template with the hero's placeholders filled, never reaching size - 1.
struct EndTextWriter {
    char *out;
    size_t size;
    size_t len;

    // One byte stays reserved for the terminator: with size 16 the writer is full at len 15, and
    // the zero goes to index 15.
    bool full() const { return len + 1 >= size; }
    // Text that does not fit is cut, and the buffer is terminated after each call, so the result
    // is a valid string at any point. Needs a size of at least 1.
    void put(const char *text, size_t n) {
        for (size_t i = 0; i < n && !full(); ++i)
            out[len++] = text[i];
        out[len] = '\0';
    }
};

// A blank line separates the parts, and an empty header or footer takes its blank line with it, so
// the text neither starts nor ends with a gap on their account.
void join_end_text(char *text, size_t size, const char *header, const char *body, const char *footer) {
    if (header[0] && footer[0])
        std::snprintf(text, size, "%s\n\n%s\n\n%s", header, body, footer);
    else if (header[0])
        std::snprintf(text, size, "%s\n\n%s", header, body);
    else if (footer[0])
        std::snprintf(text, size, "%s\n\n%s", body, footer);
    else
        std::snprintf(text, size, "%s", body);
}

// The end screen's text (header, body and footer of one outcome).
void end_screen_text(char *text, size_t size, const EndText &end, const Game *game) {
    // Each part is cut to its own buffer before joining, so a long body cannot push out the
    // footer.
    char header[128];
    char body[512];
    char footer[96];
    format_end_text(header, sizeof header, end.header, game);
    format_end_text(body, sizeof body, end.body, game);
    format_end_text(footer, sizeof footer, end.footer, game);
    join_end_text(text, size, header, body, footer);
}

// Holds the longest joined text: 127 + 511 + 95 characters from the three parts plus 4 line breaks
// make 737, and the terminator makes 738.
constexpr size_t END_SCREEN_TEXT_SIZE = 744;

}  // namespace

// The result is the smallest of four limits: leadership, gold, population and the number entered.
// With room for 20, 500 gold at 40 each, a population of 15 and an entry of 30, the gold limit 500
// / 40 = 12 decides. A missing game or troop id gives 0.
int dwelling_recruit_cap(const Game *game, const char *troop_id, int population, int entered) {
    if (!game || !troop_id || !troop_id[0]) return 0;
    int64_t cap = GameMaxRecruitable(game, troop_id);
    if (cap < 0) cap = 0;
    const TroopDef *troop = troop_by_id(troop_id);
    // A troop that costs nothing is limited by the other caps only.
    if (troop && troop->recruit_cost > 0) {
        // The division rounds down, so a remainder buys nothing, and a purse at or below zero
        // affords none.
        const int64_t affordable = game->gold > 0 ? game->gold / troop->recruit_cost : 0;
        if (affordable < cap) cap = affordable;
    }
    if (population < cap) cap = population;
    if (entered < cap) cap = entered;
    // A negative population or entry would come through the comparisons above, so it is raised to
    // 0 here.
    return cap < 0 ? 0 : static_cast<int>(cap);
}

// Applies the answer to the open question in a fixed order: the flow's own function changes the
// game, the question leaves the queue, the flow is closed, and its data is wiped. The outcome
// tells the caller what remains to be done, such as a defeat or a view to close. With no game or
// no open question it reports an empty outcome and changes nothing.
void player_io_answer(Game *game, Map *map, Fog *fog, const Resources *res, PlayerAnswer answer, int fight,
                      AnswerOutcome *out) {
    AnswerOutcome o{};
    o.refused_slot = -1;
    if (!game || pending_flow == FLOW_NONE) {
        if (out) *out = o;
        return;
    }
    // Kept in a local because pending_flow is cleared before the second switch, which still has to
    // know which question was answered.
    const int flow = pending_flow;
    const int code = player_answer_code(answer);
    // This is also true for FIGHT_NONE, so the siege and hostile cases test for a fight first;
    // otherwise declining to fight would count as a defeat.
    const bool lost = fight != FIGHT_WON;

    switch (flow) {
        case FLOW_SEARCH:
            flow_apply_search(game, res, code, &o.won, &o.time_up, &o.week_paid);
            break;
        case FLOW_DISMISS_ARMY: {
            int slot = -1;
            const bool refused = flow_apply_dismiss_army(game, code, &slot);
            // A refusal means too few stacks are left to dismiss one. The flow then stays open and
            // the caller learns which slot was chosen.
            o.keep_flow = refused && slot >= 0;
            if (o.keep_flow) o.refused_slot = slot;
            break;
        }
        case FLOW_RECRUIT:
            flow_apply_recruit(
                game, {pending_dwelling_troop, pending_dwelling_zone, pending_dwelling_x, pending_dwelling_y},
                answer);
            o.close_view = VIEW_DWELLING;
            break;
        case FLOW_NAVIGATE: {
            int commission = 0;
            const bool ok =
                flow_apply_navigate(game, map, fog, pending_nav_zones, pending_nav_count, code, &commission);
            o.week_paid = ok ? commission : 0;
            break;
        }
        case FLOW_ALCOVE:
            flow_apply_alcove(game, map, res, code);
            o.close_view = VIEW_ALCOVE;
            break;
        case FLOW_DISMISS_LAST:
            o.defeated = flow_apply_dismiss_last(code);
            break;
        case FLOW_SIEGE_MONSTER:
            // Without a fight the castle stays as it was and the hero is not defeated.
            if (fight != FIGHT_NONE) o.defeated = flow_apply_siege_monster(game, pending_castle_id, lost);
            break;
        case FLOW_SIEGE_VILLAIN:
            if (fight != FIGHT_NONE)
                o.defeated = flow_apply_siege_villain(game, res, pending_castle_id, lost);
            break;
        case FLOW_FOE_HOSTILE:
            // A fight settles the meeting either way. Without one, the hero is moved back if a
            // return square was set, and otherwise stays where he is.
            if (fight != FIGHT_NONE)
                o.defeated =
                    flow_apply_attack_foe(game, map, pending_foe_id, pending_foe_x, pending_foe_y, lost);
            else if (pending_foe_bounce)
                flow_apply_evade_bounce(game, map, pending_foe_id, pending_foe_back_x, pending_foe_back_y,
                                        pending_foe_back_travel, pending_foe_back_boat_x,
                                        pending_foe_back_boat_y);
            break;
        case FLOW_CHEST_CHOICE:
            flow_apply_chest_choice(game, pending_chest_gold, pending_chest_leadership, code);
            break;
        case FLOW_FOE_FRIENDLY:
            // The troop, zone and square come from the pending_dwelling cells, which
            // start_foe_friendly_flow filled with the band's data.
            flow_apply_accept_friendly(
                game, map,
                {pending_dwelling_troop, pending_friendly_count, pending_friendly_foe_id,
                 pending_dwelling_zone, pending_dwelling_x, pending_dwelling_y},
                code);
            break;
        case FLOW_DISCARD_SPELL:
            flow_apply_discard_spell(game, pending_discard_spell_idx, code);
            break;
        default:
            break;
    }

    // The front message goes only if it is still the question just answered, so a note standing
    // there instead is kept. This also happens when keep_flow leaves the flow itself open.
    const PlayerIoMessage *front = player_io_front(game);
    if (front && front->channel == PIO_CHANNEL_ASK && front->question_id == flow) player_io_pop_front(game);
    // Must come before the switch below: a held band opens a new flow there, and clearing
    // afterwards would wipe it out.
    if (!o.keep_flow) pending_flow = FLOW_NONE;

    // The data is wiped only now because the functions above were handed pointers straight into
    // these buffers.
    switch (flow) {
        case FLOW_RECRUIT:
            clear(pending_dwelling_troop);
            clear(pending_dwelling_zone);
            pending_dwelling_x = pending_dwelling_y = -1;
            break;
        case FLOW_NAVIGATE:
            pending_nav_count = 0;
            break;
        case FLOW_SIEGE_MONSTER:
        case FLOW_SIEGE_VILLAIN:
            clear(pending_castle_id);
            break;
        case FLOW_FOE_HOSTILE:
            clear(pending_foe_id);
            pending_foe_x = pending_foe_y = -1;
            pending_foe_bounce = false;
            break;
        case FLOW_FOE_FRIENDLY:
            clear(pending_dwelling_troop);
            clear(pending_dwelling_zone);
            clear(pending_friendly_foe_id);
            pending_friendly_count = 0;
            pending_dwelling_x = pending_dwelling_y = -1;
            break;
        case FLOW_DISCARD_SPELL:
            pending_discard_spell_idx = -1;
            break;
        case FLOW_CHEST_CHOICE:
            pending_chest_gold = pending_chest_leadership = 0;
            if (pending_foe_held) {
                // The band that caught the hero during the chest question meets him now.
                pending_foe_held = false;
                char id[sizeof pending_foe_held_id];
                std::memcpy(id, pending_foe_held_id, sizeof id);
                if (pending_foe_held_friendly) {
                    start_foe_friendly_flow(game, map, res, id, pending_foe_held_x, pending_foe_held_y);
                } else {
                    start_foe_hostile_flow(game, id, pending_foe_held_x, pending_foe_held_y);
                    // The return square stored when the band was held becomes the one for this
                    // question, so declining the fight sends the hero back there.
                    pending_foe_set_bounce(pending_foe_held_back_x, pending_foe_held_back_y,
                                           pending_foe_held_back_travel, pending_foe_held_back_boat_x,
                                           pending_foe_held_back_boat_y);
                    // Without a map this is false, so evading does not count as blocked.
                    pending_foe_evade_blocked = map && !GameFoeCanEvade(game, map, fog);
                }
            }
            break;
        default:
            break;
    }
    if (out) *out = o;
}

// On a yes, compares the hero's square with the scepter's. A hit wins at once, before any days are
// spent, so it costs no time. A miss spends the search days, which may end the game or pay a
// week's commission. The out values are reset first and are therefore valid on every return.
void flow_apply_search(Game *game, const Resources *res, int code, bool *won, bool *time_up,
                       int *commission) {
    if (won) *won = false;
    if (time_up) *time_up = false;
    if (commission) *commission = 0;
    if (!game || code != ANSWER_YES) return;
    if (std::strcmp(game->scepter_zone, game->zone) == 0 && game->scepter_x == game->x &&
        game->scepter_y == game->y) {
        game->won = true;
        if (won) *won = true;
        return;
    }
    res = rules_of(game, res);
    int paid = 0;
    const int weeks = GameSpendDays(game, res ? res->search_cost_days : 0, &paid);
    // Running out of time returns before the commission and the banner, so a lost game does not
    // also report that nothing was found.
    if (GameIsOver(game)) {
        if (time_up) *time_up = true;
        return;
    }
    // Reported only when the search carried the calendar into a new week.
    if (commission && weeks > 0) *commission = paid;
    player_io_note(game, nullptr, rule_banner(res, &BannerTable::search_nothing));
}

// Answer A stands for slot 0, so a code two above ANSWER_A gives slot 2; a code outside the army's
// range gives -1 and does nothing. Returns true when the dismissal is refused, with the slot still
// written for the caller.
bool flow_apply_dismiss_army(Game *game, int code, int *slot) {
    const int chosen =
        code >= ANSWER_A && code <= answer_code_for_choice(GAME_ARMY_SLOTS) ? code - ANSWER_A : -1;
    if (slot) *slot = chosen;
    if (!game || chosen < 0) return false;
    // With fewer than two filled stacks a dismissal would leave the hero without an army, so it is
    // refused here and the army stays unchanged.
    if (filled_stacks(game) < 2) return true;
    game->army[chosen] = ArmySlot{};
    // Closes the gap that the emptied slot leaves in the army.
    GameCompactArmy(game);
    return false;
}

// A yes counts as defeat. The army is not touched here; the caller acts on the result.
bool flow_apply_dismiss_last(int code) {
    return code == ANSWER_YES;
}

// Buys up to the entered number and takes it off the dwelling's population. An answer other than
// yes, or a cap of 0, ends without a message.
void flow_apply_recruit(Game *game, const DwellingOffer &dwelling, PlayerAnswer answer) {
    if (!game || player_answer_code(answer) != ANSWER_YES || !dwelling.troop || !dwelling.troop[0]) return;
    const char *zone = dwelling.zone ? dwelling.zone : "";
    Dwelling *row = dwelling_at(game, zone, dwelling.x, dwelling.y);
    // An entry above what can be had buys the most that leadership, gold and
    // the population all allow.
    const int n =
        dwelling_recruit_cap(game, dwelling.troop, row ? row->count : INT_MAX, player_answer_number(answer));
    if (n <= 0) return;
    const Resources *res = game->resources;
    // Result 0 is a completed purchase, 1 is answered with the lack of gold and 2 with the lack of
    // a free slot. The population drops on 0 alone.
    switch (GameBuyTroop(game, dwelling.troop, n)) {
        case 0:
            if (row) row->count = row->count > n ? row->count - n : 0;
            break;
        case 1: {
            char body[LOCALE_TEXT_WIDTH];
            // The three line breaks put the text on the fourth line of the message.
            std::snprintf(body, sizeof body, "\n\n\n%s", rule_banner(res, &BannerTable::town_no_gold));
            player_io_note_in_place(game, nullptr, body);
            break;
        }
        case 2:
            player_io_note_in_place(game, nullptr, rule_banner(res, &BannerTable::no_troop_slots));
            break;
        default:
            break;
    }
}

// Turns the letter into an index into the offered zones and travels there. True means the hero has
// travelled and a week has passed; false means neither, whether the answer was no listed zone or
// the zone could not be reached.
bool flow_apply_navigate(Game *game, Map *map, Fog *fog, const char (*zones)[32], int count, int code,
                         int *commission) {
    if (commission) *commission = 0;
    if (!game || !zones || code < ANSWER_A || code > answer_code_for_choice(PENDING_NAV_MAX)) return false;
    const int i = code - ANSWER_A;
    // The code was checked against the largest possible list; this checks it against the list
    // actually offered. With 2 zones, answer C gives index 2 and is dropped.
    if (i >= count) return false;
    if (!GameSwitchZone(game, map, fog, zones[i])) {
        player_io_note(game, nullptr, rule_banner(game->resources, &BannerTable::zone_unreachable));
        return false;
    }
    int paid = 0;
    // The week is spent after the switch has succeeded, so a failed journey costs no time.
    GameSpendWeek(game, &paid);
    if (commission && paid > 0) *commission = paid;
    return true;
}

// On a yes, charges the cost and teaches magic, then removes the alcove from the map. Without
// enough gold a note is shown and nothing else changes, so the alcove stays for another visit.
void flow_apply_alcove(Game *game, Map *map, const Resources *res, int code) {
    if (!game || code != ANSWER_YES) return;
    res = rules_of(game, res);
    const int cost = GameAlcoveCost(game, game->zone);
    const char *zone_name = rule_zone_name(res, game->zone);
    const char *header = rule_dialog_title(res, &DialogTitleTexts::alcove_result);
    char body[LOCALE_TEXT_WIDTH];
    // Gold equal to the cost is enough and leaves the purse at 0.
    if (game->gold < cost) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", cost);
        const TemplatePair pairs[] = {{"COST", number}, {"ZONE", zone_name}};
        rule_fill(body, sizeof body, rule_banner(res, &BannerTable::alcove_no_gold), pairs, 2);
        player_io_note_in_place(game, header, body);
        return;
    }
    game->gold -= cost;
    game->knows_magic = true;
    // An unknown zone gives -1, which the range check below turns away before it can index
    // zone_rites.
    const int z = res ? resources_zone_index(res, game->zone) : -1;
    if (res && res->rites_per_zone && z >= 0 && z < game->zone_count && game->zone_rites)
        game->zone_rites[z] = true;
    const ZoneDef *zone = res ? resources_zone_by_id(res, game->zone) : nullptr;
    // A negative coordinate means the zone has no alcove square to clear.
    if (zone && zone->magic_alcove_x >= 0 && zone->magic_alcove_y >= 0) {
        MapClearInteractive(map, zone->magic_alcove_x, zone->magic_alcove_y);
        // The map loses the alcove, and the consumed entry keeps that fact in the game's own data.
        GameAddConsumed(game, game->zone, zone->magic_alcove_x, zone->magic_alcove_y);
    }
    const TemplatePair pairs[] = {{"ZONE", zone_name}};
    rule_fill(body, sizeof body, rule_banner(res, &BannerTable::alcove_taught), pairs, 1);
    player_io_note_in_place(game, header, body);
}

// Returns true for a defeat. A win takes the castle, and an unknown castle id changes nothing.
bool flow_apply_siege_monster(Game *game, const char *castle_id, bool lost) {
    if (lost) return true;
    Castle *castle = GameFindCastle(game, castle_id);
    if (castle) take_castle(game, castle);
    return false;
}

// Returns true for a defeat, before anything changes. After a win the active contract decides: if
// it names this villain, he is captured and the castle falls to the player; if not, he stays there
// with a fresh garrison. Either way the player is told, unless the castle had no villain.
bool flow_apply_siege_villain(Game *game, const Resources *res, const char *castle_id, bool lost) {
    if (lost) return true;
    Castle *castle = GameFindCastle(game, castle_id);
    if (!castle) return false;
    res = rules_of(game, res);
    char villain[GAME_ID_SIZE];
    // Copied because a capture wipes castle->villain below, while the contract call and the
    // message still need the id. The name may point at this copy too.
    game_copy_id(villain, sizeof villain, castle->villain);
    const VillainDef *d = villain[0] ? villain_by_id(villain) : nullptr;
    const char *name = d && d->name[0] ? d->name : villain;

    const bool captured =
        villain[0] && game->active_contract[0] && std::strcmp(game->active_contract, villain) == 0;
    int reward = 0;
    bool promoted = false;
    if (captured) {
        take_castle(game, castle);
        std::memset(castle->villain, 0, sizeof castle->villain);
        // This number only fills the GOLD placeholder. An unknown villain shows 0.
        reward = d ? static_cast<int>(purse_gain(d->reward)) : 0;
        // The rank is compared before and after, since a promotion adds a paragraph to the
        // message. The rank up is tried here only under autoplay.
        const int rank_before = game->rank_index;
        GameFulfillContract(game, villain);
        if (game->autoplay) {
            GameMaybeRankUp(game);
            promoted = game->rank_index != rank_before;
        }
    } else {
        // Beaten without a contract the villain keeps his castle and raises his army again.
        empty_garrison(castle);
        if (d) {
            for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
                const char *troop = d->army_troops[i];
                // An id too long for the garrison slot is skipped rather than cut, as a cut id
                // would name no troop or a wrong one. Skipped entries leave their slot empty, and
                // the others keep their positions.
                if (!troop[0] || d->army_counts[i] <= 0 ||
                    std::strlen(troop) >= sizeof castle->garrison[i].troop_id)
                    continue;
                game_copy_id(castle->garrison[i].troop_id, sizeof castle->garrison[i].troop_id, troop);
                castle->garrison[i].count = d->army_counts[i];
            }
            if (game->villains_prefought && d->index >= 0 && d->index < game->villain_count)
                game->villains_prefought[d->index] = true;
        }
    }
    if (!villain[0]) return false;

    char gold[16];
    std::snprintf(gold, sizeof gold, "%d", reward);
    // Built after the possible promotion, so RANK takes the title as it stands then.
    const TemplatePair pairs[] = {{"NAME", name}, {"GOLD", gold}, {"RANK", game->rank_title}};
    char body[640];
    rule_fill(body, sizeof body,
              rule_banner(res, captured ? &BannerTable::capture_contract : &BannerTable::capture_free), pairs,
              3);
    if (captured && promoted) {
        char more[LOCALE_TEXT_WIDTH];
        rule_fill(more, sizeof more, rule_banner(res, &BannerTable::capture_promoted), pairs, 3);
        rule_append(body, sizeof body, more);
    }
    char header[128];
    rule_fill(header, sizeof header, rule_banner(res, &BannerTable::capture_title), pairs, 3);
    // The portrait is chosen by the villain's index, so an id without a definition gets a plain
    // note.
    if (d)
        player_io_note_face(game, header, body, FACE_VILLAIN, d->index);
    else
        player_io_note(game, header, body);
    return false;
}

// Returns true for a defeat, which leaves the band in place. After a win the stamp goes from the
// square of the meeting and also from the band's own recorded square, as the two can differ.
bool flow_apply_attack_foe(Game *game, Map *map, const char *foe_id, int x, int y, bool lost) {
    if (lost) return true;
    MapClearFoeStamp(map, x, y);
    if (!foe_id || !foe_id[0]) return false;
    Foe *foe = GameFindFoe(game, foe_id);
    if (foe) {
        foe->alive = false;
        MapClearFoeStamp(map, foe->x, foe->y);
    }
    return false;
}

// Restores the hero's position, travel mode and boat together, so that he does not end up on water
// without the boat that carried him. A negative return square means none was stored, and nothing
// moves.
void flow_apply_evade_bounce(Game *game, Map *map, const char *foe_id, int bx, int by, int travel, int boat_x,
                             int boat_y) {
    if (!game || !map || bx < 0 || by < 0) return;
    // The last position is set as well, so it does not go on naming a square from before the
    // return.
    game->x = game->last_x = bx;
    game->y = game->last_y = by;
    game->travel_mode = travel;
    game->boat_x = boat_x;
    game->boat_y = boat_y;
    if (!foe_id || !foe_id[0]) return;
    const Foe *foe = GameFindFoeConst(game, foe_id);
    // The band is drawn again on its own square, provided it is alive and belongs to the zone the
    // hero is in; a band of another zone has no place on this map.
    if (foe && foe->alive && std::strcmp(foe->zone, game->zone) == 0)
        MapStampFoe(map, foe->x, foe->y, foe->id);
}

// A takes the gold and B the leadership. Another code gives neither.
void flow_apply_chest_choice(Game *game, int gold, int leadership, int code) {
    if (code == ANSWER_A)
        GameAcceptChestGold(game, gold);
    else if (code == ANSWER_B)
        GameAcceptChestLeadership(game, leadership);
}

// A yes adds the troops, but the band disappears whatever the answer. The removal covers the
// square of the offer and the band's own square.
void flow_apply_accept_friendly(Game *game, Map *map, const FriendlyOffer &offer, int code) {
    if (!game) return;
    if (code == ANSWER_YES && offer.troop && offer.troop[0] && offer.count > 0)
        GameAddTroop(game, offer.troop, offer.count);
    // The square is recorded as consumed only when a stamp was really removed. If the band's own
    // square is the same one, the second clearing below finds nothing and adds no second entry.
    if (offer.zone && offer.zone[0] && MapClearFoeStamp(map, offer.x, offer.y))
        GameAddConsumed(game, offer.zone, offer.x, offer.y);
    if (!offer.foe_id || !offer.foe_id[0]) return;
    Foe *foe = GameFindFoe(game, offer.foe_id);
    if (!foe) return;
    foe->alive = false;
    if (MapClearFoeStamp(map, foe->x, foe->y)) GameAddConsumed(game, foe->zone, foe->x, foe->y);
}

// Removes one charge. The index is checked against the spell count, so the -1 for none is turned
// away, and a spell without charges stays at 0.
void flow_apply_discard_spell(Game *game, int spell, int code) {
    if (!game || code != ANSWER_YES || !game->spell_charges || spell < 0 || spell >= game->spell_count)
        return;
    if (game->spell_charges[spell] > 0) game->spell_charges[spell] -= 1;
}

// Lists the band's stacks, one line for each, then stores the band and asks whether to fight. The
// return square is not set here: a caller that wants one calls pending_foe_set_bounce.
void start_foe_hostile_flow(Game *game, const char *foe_id, int x, int y) {
    if (!game) return;
    const Resources *res = game->resources;
    const Foe *foe = GameFindFoeConst(game, foe_id);
    char body[LOCALE_TEXT_WIDTH];
    std::snprintf(body, 128, "%s", rule_banner(res, &BannerTable::encounter_hostile_header));
    int lines = 0;
    // An unknown band skips the loop and gets the line for unknown troops below. The length test
    // stops adding stacks once the body is full.
    for (int i = 0; foe && i < GAME_ARMY_SLOTS && std::strlen(body) + 1 < sizeof body; ++i) {
        const GarrisonSlot &slot = foe->garrison[i];
        if (!slot.troop_id[0] || slot.count == 0) continue;
        const char *troop = rule_troop_name(troop_by_id(slot.troop_id), slot.troop_id);
        const char *word = GameNumberName(game, slot.count);
        char line[128];
        // An empty word means there is no name for this count, so the figure is printed instead.
        if (word[0]) {
            const TemplatePair pairs[] = {{"LABEL", word}, {"TROOP", troop}};
            rule_fill(line, sizeof line, rule_banner(res, &BannerTable::encounter_hostile_count_named), pairs,
                      2);
        } else {
            char number[16];
            std::snprintf(number, sizeof number, "%d", slot.count);
            const TemplatePair pairs[] = {{"COUNT", number}, {"TROOP", troop}};
            rule_fill(line, sizeof line, rule_banner(res, &BannerTable::encounter_hostile_count_numeric),
                      pairs, 2);
        }
        rule_append(body, sizeof body, line);
        ++lines;
    }
    if (lines == 0) rule_append(body, sizeof body, rule_banner(res, &BannerTable::encounter_hostile_unknown));

    game_copy_id(pending_foe_id, sizeof pending_foe_id, foe_id);
    pending_foe_x = x;
    pending_foe_y = y;
    pending_flow = FLOW_FOE_HOSTILE;
    player_io_ask_scene(game, FLOW_FOE_HOSTILE, ASK_YES_NO, rule_dialog_title(res, &DialogTitleTexts::foes),
                        body);
}

// Used by the hostile flow when its question is answered without a fight.
void pending_foe_set_bounce(int back_x, int back_y, int back_travel, int back_boat_x, int back_boat_y) {
    pending_foe_bounce = true;
    pending_foe_back_x = back_x;
    pending_foe_back_y = back_y;
    pending_foe_back_travel = back_travel;
    pending_foe_back_boat_x = back_boat_x;
    pending_foe_back_boat_y = back_boat_y;
}

// Draws the troop from the seed, the zone and the square, so the same inputs give the same offer
// again. If the hero can take the troop, the offer is stored and asked; if not, the band leaves at
// once and no question is opened.
void start_foe_friendly_flow(Game *game, Map *map, const Resources *res, const char *foe_id, int x, int y) {
    if (!game) return;
    res = rules_of(game, res);
    const int zone_index = res ? resources_zone_index(res, game->zone) : -1;
    // An unknown zone (-1) is treated like zone 0.
    const uint32_t k = zone_index > 0 ? static_cast<uint32_t>(zone_index) : 0u;
    const uint32_t seed = static_cast<uint32_t>(game->seed);
    // The pool and tier of the spawn tables, and the roll within them.
    const int pool = static_cast<int>((seed + static_cast<uint32_t>(y) - static_cast<uint32_t>(x)) & 3u);
    // Zones beyond the fourth start over, so zone index 5 gives tier 1.
    const int tier = static_cast<int>(k % 4u);
    const uint32_t mix = static_cast<uint32_t>(game->seed >> 8) + 17u * static_cast<uint32_t>(x) +
                         131u * static_cast<uint32_t>(y);
    // Gives 1 to 100. With seed 512, x 5 and y 3 the mix is 2 + 85 + 393 = 480, and the roll is 80
    // + 1 = 81.
    const int roll = static_cast<int>(mix % 100u) + 1;
    const char *drawn = res ? resources_spawn_troop(&res->spawn, pool, tier, roll) : nullptr;
    const TroopDef *troop = drawn && drawn[0] ? troop_by_id(drawn) : nullptr;

    int count = 0;
    bool room = false;
    if (troop) {
        count = troop->tier_counts[tier];
        // Tier counts of 2 or less, including 0, become a band of 2; 3 and above stay as they are.
        if (count < 3) count = 2;
        for (const ArmySlot &slot : game->army) {
            // A stack of the same troop can take the newcomers even when the army has no free
            // slot.
            const bool same = slot.count > 0 && std::strcmp(slot.troop_id, troop->id) == 0;
            const bool free_slot = !slot.troop_id[0] || slot.count == 0;
            room = room || same || free_slot;
        }
    }
    // Also taken when no troop was drawn, since room is set only for a known troop. The code below
    // relies on that when it reads through troop.
    if (!room) {
        player_io_note(game, nullptr, rule_banner(res, &BannerTable::encounter_wanderers));
        if (MapClearFoeStamp(map, x, y)) GameAddConsumed(game, game->zone, x, y);
        Foe *foe = GameFindFoe(game, foe_id);
        if (foe) foe->alive = false;
        return;
    }

    const char *name = rule_troop_name(troop, troop->id);
    const char *word = GameNumberName(game, count);
    char body[240];
    if (word[0]) {
        const TemplatePair pairs[] = {{"LABEL", word}, {"TROOP", name}};
        rule_fill(body, sizeof body, rule_banner(res, &BannerTable::encounter_join_named), pairs, 2);
    } else {
        char number[16];
        std::snprintf(number, sizeof number, "%d", count);
        const TemplatePair pairs[] = {{"COUNT", number}, {"TROOP", name}};
        rule_fill(body, sizeof body, rule_banner(res, &BannerTable::encounter_join_numeric), pairs, 2);
    }
    game_copy_id(pending_dwelling_troop, sizeof pending_dwelling_troop, troop->id);
    pending_friendly_count = count;
    game_copy_id(pending_friendly_foe_id, sizeof pending_friendly_foe_id, foe_id);
    pending_dwelling_x = x;
    pending_dwelling_y = y;
    game_copy_id(pending_dwelling_zone, sizeof pending_dwelling_zone, game->zone);
    pending_flow = FLOW_FOE_FRIENDLY;
    const TemplatePair title_pairs[] = {{"TROOP", name}};
    char header[PIO_HEADER_SIZE];
    rule_fill(header, sizeof header, rule_banner(res, &BannerTable::encounter_join_title), title_pairs, 1);
    player_io_ask_face(game, FLOW_FOE_FRIENDLY, ASK_YES_NO, header, body, FACE_TROOP, troop->index);
}

// Copies the template in one pass and puts in name, rank and score, so "%NAME% wins" with the name
// Ada gives "Ada wins". Inserted text is not searched again, and a percent sign that starts no
// known key is copied as it is. A null template or a size below 2 leaves an empty string.
void format_end_text(char *out, size_t size, const char *templ, const Game *game) {
    if (!out || size == 0) return;
    out[0] = '\0';
    if (size < 2 || !templ) return;
    EndTextWriter w{out, size, 0};
    char score[16] = "0";
    std::snprintf(score, sizeof score, "%d", GameComputeScore(game));
    struct Placeholder {
        const char *key;
        const char *value;
    };
    const Placeholder holders[] = {
        {"%NAME%", game ? game->name : ""}, {"%RANK%", game ? game->rank_title : ""}, {"%SCORE%", score}};
    for (const char *p = templ; *p && !w.full();) {
        const Placeholder *hit = nullptr;
        // No key is the beginning of another, so at most one can match at a given place.
        for (const Placeholder &h : holders)
            if (std::strncmp(p, h.key, std::strlen(h.key)) == 0) hit = &h;
        if (hit) {
            w.put(hit->value, std::strlen(hit->value));
            p += std::strlen(hit->key);
        } else {
            w.put(p, 1);
            ++p;
        }
    }
}

// Prepares the end screen's text before queueing the view that shows it. Without resources the
// text is empty and the screen still appears.
void show_lose_game(Game *game, const Resources *res) {
    if (!game) return;
    res = rules_of(game, res);
    char text[END_SCREEN_TEXT_SIZE] = "";
    if (res) end_screen_text(text, sizeof text, res->lose, game);
    screen_end_game_open(0, text);
    player_io_screen(game, VIEW_END_LOST, false, nullptr, nullptr);
}

void show_win_game(Game *game, const Resources *res) {
    if (!game) return;
    res = rules_of(game, res);
    char text[END_SCREEN_TEXT_SIZE] = "";
    if (res) end_screen_text(text, sizeof text, res->win, game);
    screen_end_game_open(1, text);
    player_io_screen(game, VIEW_END_WON, false, nullptr, nullptr);
    // Set here for a win; show_lose_game leaves the flag as it finds it.
    game->game_over = true;
}

// Copies the week's number, troop and renewed spell now, so the pending values stay the same if
// the game's own change later. Phase 1 marks the week end as waiting.
void schedule_week_end(Game *game, int commission) {
    if (!game) return;
    pending_week_phase = 1;
    pending_week_paid = commission;
    pending_week_id = GameWeekId(game);
    pending_astrology_troop_idx = game->week_troop;
    pending_renewed_spell_idx = game->week_renewed_spell;
}
