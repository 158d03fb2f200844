// Adventure spells: casting from the spells view, the seven effects with
// their notes and charges, the flags the play loop serves, and the bridge.
#include "adventure/adventure_spells.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "adventure/rule_texts.h"
#include "resources/resources.h"
#include "world/army.h"
#include "world/calendar.h"
#include "world/game.h"
#include "world/map.h"
#include "world/mutations.h"
#include "world/rule_tables.h"

// Carries a spell chosen by catalog index through to its effect on the adventure map.
// dispatch_adventure_spell checks the spell and its charge, then passes an adventure spell to
// GameApplyAdventureSpellEffect, which runs the matching cast and shows its note. A spell without
// the adventure mark ends in a note or in a question about discarding it. The bridge and the gates
// finish in a later turn of the play loop: their casts just raise the flags below, and
// try_build_bridge lays the tiles once a direction is known.
int bridge_state = 0;
int gate_state = 0;
int gate_mode = 0;

namespace {

// Gives "" and not null for an unknown effect, so callers can test the first character or pass the
// result straight on as a title.
const char *fallback_title(int effect) {
    switch (effect) {
        case ADV_EFFECT_BRIDGE:
            return "Bridge";
        case ADV_EFFECT_TIME_STOP:
            return "Time Stop";
        case ADV_EFFECT_FIND_VILLAIN:
            return "Find Villain";
        case ADV_EFFECT_CASTLE_GATE:
            return "Castle Gate";
        case ADV_EFFECT_TOWN_GATE:
            return "Town Gate";
        case ADV_EFFECT_INSTANT_ARMY:
            return "Instant Army";
        case ADV_EFFECT_RAISE_CONTROL:
            return "Raise Control";
        default:
            return "";
    }
}

// True when a catalog spell has the effect and the hero holds a charge of it.
bool has_charge(const Game *game, int effect) {
    // The charge read belongs to the catalog spell found by effect, not to an index the caller
    // holds. Both bounds and the array pointer are tested before the charge is read.
    const int i = spell_index_by_adventure_effect(effect);
    return i >= 0 && i < game->spell_count && game->spell_charges && game->spell_charges[i] > 0;
}

// The spell's title in the notes of the spells view: its name, else the
// title of its effect, else its id.
const char *spell_title(int spell_index, const SpellDef *spell) {
    if (spell->name[0]) return spell->name;
    const char *fallback = fallback_title(spell_adventure_effect(spell_index));
    return fallback[0] ? fallback : spell->id;
}

// The class's rank the hero holds, rank 0 outside the class's ranks.
int class_rank(const Game *game, const ClassDef *cls) {
    // Ranks past the fourth are ignored even when the class lists more: with rank_count 6 and
    // rank_index 4, ranks is 4 and the result falls back to 0. Callers can therefore index
    // four-entry tables with the result.
    const int ranks = std::min(cls->rank_count, 4);
    return game->rank_index >= 0 && game->rank_index < ranks ? game->rank_index : 0;
}

// The banner is chosen by a pointer to a BannerTable member, so a caller names the text by its
// field and leaves the lookup to rule_banner.
void note(Game *game, const char *header, BannerField banner) {
    char body[LOCALE_TEXT_WIDTH];
    game_copy_id(body, sizeof body, rule_banner(game->resources, banner));
    player_io_note(game, header, body);
}

// Without an active contract it ends before GameCastFindVillain runs. Otherwise the cast comes
// first, so the search below reads the castles as the cast left them.
void cast_find_villain(Game *game, const char *title) {
    const Resources *res = game->resources;
    if (!game->active_contract[0]) {
        note(game, title, &BannerTable::spell_find_villain_no_contract);
        return;
    }
    GameCastFindVillain(game);
    for (int i = 0; game->castles && i < game->castle_count; ++i) {
        const Castle &c = game->castles[i];
        // A match must be known as well as hold the contract's villain; the first such castle is
        // reported and the search ends there.
        if (!c.id[0] || !c.known || std::strcmp(c.villain, game->active_contract) != 0) continue;
        const CastleDef *def = res ? resources_castle_by_id(res, c.id) : nullptr;
        const TemplatePair pairs[] = {{"CASTLE", def && def->name[0] ? def->name : c.id}};
        char body[LOCALE_TEXT_WIDTH];
        rule_fill(body, sizeof body, rule_banner(res, &BannerTable::spell_find_villain_success), pairs, 1);
        player_io_note(game, title, body);
        return;
    }
    note(game, title, &BannerTable::spell_find_villain_none);
}

void cast_castle_gate(Game *game, const char *title) {
    const Resources *res = game->resources;
    int reachable = 0;
    // Row i of the game's castles is paired with row i of the pack's, so the shorter list sets the
    // limit. Without a pack or a castle array there are no rows and the note for no destination
    // follows.
    const int rows = res && game->castles ? std::min(game->castle_count, res->castle_count) : 0;
    for (int i = 0; i < rows; ++i) {
        const CastleDef &def = res->castles[i];
        // The home castle does not count as a destination, nor does a castle the pack gives no
        // zone.
        reachable += game->castles[i].visited && !resources_castle_is_home(&def) && def.zone[0] ? 1 : 0;
    }
    if (reachable > 0) {
        // Raised just when there is at least one destination, so the menu is not opened empty. No
        // charge is taken at this point.
        gate_state = 1;
        gate_mode = 0;
        return;
    }
    note(game, title, &BannerTable::spell_castle_gate_none);
}

// Works as cast_castle_gate does, but every visited town with a zone counts, since towns have no
// home to leave out.
void cast_town_gate(Game *game, const char *title) {
    const Resources *res = game->resources;
    int reachable = 0;
    const int rows = res && game->towns ? std::min(game->town_count, res->town_count) : 0;
    for (int i = 0; i < rows; ++i)
        reachable += game->towns[i].visited && res->towns[i].zone[0] ? 1 : 0;
    if (reachable > 0) {
        gate_state = 1;
        gate_mode = 1;
        return;
    }
    note(game, title, &BannerTable::spell_town_gate_none);
}

// The caller must have checked has_charge first: the charge array and the spell's index are used
// here without another test.
void cast_instant_army(Game *game, const char *title) {
    const TroopDef *troop = GameInstantArmyTroop(game);
    if (!troop || !troop->id[0]) {
        note(game, title, &BannerTable::spell_instant_army_fizzle);
        return;
    }
    const int n = GameInstantArmyPerCast(game);
    if (GameAddTroop(game, troop->id, n) != 0) {
        note(game, title, &BannerTable::spell_instant_army_no_room);
        return;
    }
    // Taken after GameAddTroop has returned 0, so a cast that fizzles or finds no room costs no
    // charge.
    game->spell_charges[spell_index_by_adventure_effect(ADV_EFFECT_INSTANT_ARMY)] -= 1;
    const Resources *res = game->resources;
    // The note shows a worded label for the size of the band instead of the number n, and an empty
    // one when there is no pack.
    const char *qty = res ? resources_count_bucket_label(res->ui.instant_army_buckets,
                                                         res->ui.instant_army_bucket_count, n, "")
                          : "";
    const TemplatePair pairs[] = {{"QTY", qty}, {"TROOP", rule_troop_name(troop, troop->id)}};
    char body[LOCALE_TEXT_WIDTH];
    rule_fill(body, sizeof body, rule_banner(res, &BannerTable::spell_instant_army_success), pairs, 2);
    player_io_note(game, title, body);
}

}  // namespace

// Does not return null: a missing spell, an empty name and a null fallback end in "".
const char *spell_header(const char *spell_id, const char *fallback) {
    const SpellDef *s = spell_id && spell_id[0] ? spell_by_id(spell_id) : nullptr;
    if (s && s->name[0]) return s->name;
    return fallback ? fallback : "";
}

void spells_adventure_reset_ui() {
    bridge_state = 0;
    gate_state = 0;
    gate_mode = 0;
}

// Null when the hero has no class or the class is unknown; the cast treats that as a fizzle.
const TroopDef *GameInstantArmyTroop(const Game *game) {
    const ClassDef *cls = game && game->class_id[0] ? class_by_id(game->class_id) : nullptr;
    if (!cls) return nullptr;
    return troop_by_index(cls->ranks[class_rank(game, cls)].instant_army);
}

// The count is the rank's multiplier times spell power plus one: multiplier 3 and power 4 give 3 *
// 5 = 15. A multiplier below 1, or no pack at all, counts as 1.
int GameInstantArmyPerCast(const Game *game) {
    if (!game) return 1;
    const ClassDef *cls = game->class_id[0] ? class_by_id(game->class_id) : nullptr;
    int rank = cls ? class_rank(game, cls) : 0;
    if (rank > 3) rank = 0;
    const int m = game->resources ? game->resources->instant_army_multiplier[rank] : 0;
    // The product is worked out in long long so that it cannot overflow before the clamp. A
    // negative power also ends in range: 3 * (-2 + 1) = -3 becomes 1.
    const long long n =
        static_cast<long long>(std::max(m, 1)) * (static_cast<long long>(game->spell_power) + 1);
    return static_cast<int>(std::clamp<long long>(n, 1, INT_MAX));
}

// True means that the effect is one of the seven, not that anything happened: a bridge without a
// charge, for instance, returns true with no note.
bool GameApplyAdventureSpellEffect(Game *game, int spell_index) {
    if (!game) return false;
    const int effect = spell_adventure_effect(spell_index);
    const SpellDef *spell = spell_by_index(spell_index);
    const char *title = spell_header(spell ? spell->id : nullptr, fallback_title(effect));
    const Resources *res = game->resources;
    char body[LOCALE_TEXT_WIDTH];
    switch (effect) {
        case ADV_EFFECT_BRIDGE:
            if (!has_charge(game, effect)) return true;
            note(game, title, &BannerTable::spell_bridge_prompt);
            bridge_state = 1;
            return true;
        case ADV_EFFECT_TIME_STOP:
            // The cast must come before the note, which reads game->time_stop as the cast leaves
            // it.
            GameCastTimeStop(game);
            rule_fill_number(body, 256, rule_banner(res, &BannerTable::spell_time_stop), "STEPS",
                             game->time_stop);
            player_io_note(game, title, body);
            return true;
        case ADV_EFFECT_FIND_VILLAIN:
            cast_find_villain(game, title);
            return true;
        case ADV_EFFECT_CASTLE_GATE:
            if (has_charge(game, effect)) cast_castle_gate(game, title);
            return true;
        case ADV_EFFECT_TOWN_GATE:
            if (has_charge(game, effect)) cast_town_gate(game, title);
            return true;
        case ADV_EFFECT_INSTANT_ARMY:
            if (has_charge(game, effect)) cast_instant_army(game, title);
            return true;
        case ADV_EFFECT_RAISE_CONTROL: {
            if (!has_charge(game, effect)) return true;
            // Read before the cast, so the note gives the amount as it stood when the spell was
            // used.
            const int amount = GameRaiseControlAmount(game);
            GameCastRaiseControl(game);
            rule_fill_number(body, sizeof body, rule_banner(res, &BannerTable::spell_raise_control_success),
                             "AMOUNT", amount);
            player_io_note(game, title, body);
            return true;
        }
        default:
            return false;
    }
}

// The tests run in a fixed order: an index without a catalog entry, then no charge, then the
// adventure mark. From there on the spell exists and the hero holds a charge of it.
void dispatch_adventure_spell(Game *game, int spell_index) {
    if (!game) return;
    const Resources *res = game->resources;
    const SpellDef *spell = spell_by_index(spell_index);
    if (!spell) {
        note(game, "", &BannerTable::spell_unavailable);
        return;
    }
    const char *name = spell_title(spell_index, spell);
    const bool charged = spell_index >= 0 && spell_index < game->spell_count && game->spell_charges &&
                         game->spell_charges[spell_index] > 0;
    if (!charged) {
        note(game, name, &BannerTable::spell_not_known);
        return;
    }
    if (spell->is_adventure) {
        if (!GameApplyAdventureSpellEffect(game, spell_index)) note(game, name, &BannerTable::spell_unknown);
        return;
    }
    // This pack setting decides what becomes of a combat spell in the field: when it is nonzero
    // the player just gets a note, otherwise he is asked whether to discard the spell.
    if (res && res->max_per_spell) {
        const char *banner = rule_banner(res, &BannerTable::spell_combat_only);
        if (!banner[0]) banner = rule_banner(res, &BannerTable::spell_unavailable);
        const TemplatePair pairs[] = {{"SPELL", name}};
        char body[192];
        rule_fill(body, sizeof body, banner, pairs, 1);
        player_io_note(game, name, body);
        return;
    }
    char body[256];
    std::snprintf(body, sizeof body, "%s cannot be cast in the field.\n\nDiscard it to free a spell slot?",
                  name);
    // The index is kept for the answer, which arrives after this call has returned.
    pending_discard_spell_idx = spell_index;
    pending_flow = FLOW_DISCARD_SPELL;
    player_io_ask(game, FLOW_DISCARD_SPELL, ASK_YES_NO, name, body);
}

// Takes the two squares in line with the hero: from (5,5) with dx 1 these are (6,5) and (7,5). Any
// nonzero dy makes the bridge vertical, diagonals included. Each tile laid on the map is also
// recorded in the game under the current zone.
int try_build_bridge(Game *game, Map *map, int dx, int dy) {
    if (!game || !map || (dx == 0 && dy == 0)) return 0;
    const bool vertical = dy != 0;
    const int x1 = game->x + dx, y1 = game->y + dy;
    if (!MapLayBridge(map, x1, y1, vertical)) return 0;
    GameAddBridge(game, game->zone, x1, y1, vertical ? 1 : 0);
    const int x2 = x1 + dx, y2 = y1 + dy;
    // The second tile is tried only once the first lies; if it fails, the first stays and the
    // result is 1.
    if (!MapLayBridge(map, x2, y2, vertical)) return 1;
    GameAddBridge(game, game->zone, x2, y2, vertical ? 1 : 0);
    return 2;
}
