// Builds the default pack's game.json from the built-in tables, the classic map and executable,
// and the embedded template and signs documents.
#include "extract/ex_gamejson.h"
#include "extract/ex_guard.h"

#include <cjson/cJSON.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "extract/ex_cc.h"
#include "extract/ex_tables.h"

namespace {

// Length in bytes of both the gate signature and the row of y values after it, one byte per town.
// try_load_towngate_from_gv copies this many bytes into a 26-byte output, so the town count must
// not grow past 26 without changing that parameter too.
constexpr size_t GATE_BLOCK = EX_TOWN_COUNT;

// Maps a zone id to its finished sign array, not to the raw text. embedded_signs_for_zone fills it
// on first use and hands out copies; it stays null after a failed parse, so the next call tries
// again.
cJSON *s_signs_doc = nullptr;  // parsed signs, kept for the process

// Town and castle ids are derived from their display names here, both in the per-zone lists and in
// the document-wide lists, which is what makes the two agree. Renaming a table entry therefore
// changes its id in both places. The string owns its text, so callers may pass c_str() of the
// temporary straight to cJSON, which copies it.
std::string make_id(const char *name) {
    char buf[96];
    ex_make_id(name, buf, sizeof buf);
    return buf;
}

// Changes the first character when it is a lower-case ASCII letter and leaves the rest alone, so
// "abc" becomes "Abc". A null id gives an empty string.
std::string capitalised(const char *id) {
    std::string s = id ? id : "";
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// cJSON copies the numbers into nodes of its own, so callers can pass arrays that live on their
// stack. The count must match the array, since nothing here checks it.
cJSON *int_array(const int *v, int n) {
    return cJSON_CreateIntArray(v, n);
}

// Nests the point in an object of its own under the key, which lets one record hold several
// points, such as a town's boat and gate. add_xy is for the record's own position.
void add_point(cJSON *obj, const char *key, ExPoint p) {
    cJSON *o = cJSON_AddObjectToObject(obj, key);
    if (!o) return;
    cJSON_AddNumberToObject(o, "x", p.x);
    cJSON_AddNumberToObject(o, "y", p.y);
}

// Writes x and y directly into the given object, so it can be used once per object; a second call
// would add duplicate keys.
void add_xy(cJSON *obj, ExPoint p) {
    cJSON_AddNumberToObject(obj, "x", p.x);
    cJSON_AddNumberToObject(obj, "y", p.y);
}

// Joins the names of the set bits with '|', lowest bit first. A mask of 0x05 has bits 0 and 2 set
// and gives "FLY|MAGIC"; zero gives an empty string, and bits from 8 up are ignored.
std::string abilities_to_str(unsigned mask) {
    // The position in this list is the bit number, so reordering it would change the meaning of
    // the masks in the troop table.
    static const char *const names[] = {"FLY",    "REGEN", "MAGIC",  "IMMUNE",
                                        "ABSORB", "LEECH", "SCYTHE", "UNDEAD"};
    std::string out;
    for (int bit = 0; bit < 8; ++bit) {
        if (!(mask & (1u << bit))) continue;
        if (!out.empty()) out += '|';
        out += names[bit];
    }
    return out;
}

cJSON *build_world() {
    cJSON *w = cJSON_CreateObject();
    cJSON_AddStringToObject(w, "starting_zone", "continentia");
    cJSON_AddStringToObject(w, "default_name", "Hero");
    cJSON_AddStringToObject(w, "language", "en");
    const int opts[] = {4, 1, 1, 1, 1};
    cJSON_AddItemToObject(w, "default_options", int_array(opts, 5));
    return w;
}

cJSON *build_time() {
    cJSON *t = cJSON_CreateObject();
    cJSON_AddNumberToObject(t, "day_steps", 40);
    cJSON_AddNumberToObject(t, "week_days", 5);
    cJSON *d = cJSON_AddObjectToObject(t, "days_per_difficulty");
    cJSON_AddNumberToObject(d, "easy", 900);
    cJSON_AddNumberToObject(d, "normal", 600);
    cJSON_AddNumberToObject(d, "hard", 400);
    cJSON_AddNumberToObject(d, "impossible", 200);
    return t;
}

cJSON *build_economy() {
    cJSON *e = cJSON_CreateObject();
    cJSON_AddNumberToObject(e, "alcove_cost", 5000);
    cJSON_AddNumberToObject(e, "boat_cost_cheap", 100);
    cJSON_AddNumberToObject(e, "boat_cost_normal", 500);
    cJSON_AddNumberToObject(e, "siege_cost", 3000);
    struct Row {
        const char *key;
        int v[4];
    };
    // Each row becomes one array of four. Going down a column, the five chance rows rise, as
    // running thresholds do: the first column reads 61, 81, 83, 86, 101. Keep that order when
    // changing a number, and keep each min below its max.
    static const Row chest[] = {
        {"chance_gold", {61, 66, 76, 71}},
        {"chance_commission", {81, 86, 86, 81}},
        {"chance_spell_power", {83, 89, 89, 86}},
        {"chance_max_spells", {86, 92, 93, 91}},
        {"chance_new_spell", {101, 101, 101, 101}},
        {"gold_min", {0, 4, 9, 19}},
        {"gold_max", {5, 16, 21, 31}},
        {"commission_min", {9, 49, 99, 199}},
        {"commission_max", {41, 51, 101, 301}},
        {"max_spells_base", {1, 1, 2, 2}},
    };
    cJSON *c = cJSON_AddObjectToObject(e, "chest");
    for (const Row &r : chest)
        cJSON_AddItemToObject(c, r.key, int_array(r.v, 4));
    cJSON *s = cJSON_AddObjectToObject(e, "scoring");
    cJSON_AddNumberToObject(s, "per_villain", 500);
    cJSON_AddNumberToObject(s, "per_artifact", 250);
    cJSON_AddNumberToObject(s, "per_castle", 100);
    cJSON_AddNumberToObject(s, "kill_penalty", 1);
    const int mult[] = {0, 1, 2, 4, 8};
    cJSON_AddItemToObject(s, "difficulty_multiplier", int_array(mult, 5));
    cJSON_AddBoolToObject(s, "easy_halves", true);
    return e;
}

cJSON *build_tuning() {
    cJSON *t = cJSON_CreateObject();
    const int mult[] = {3, 2, 1, 1};
    cJSON_AddItemToObject(t, "instant_army_multiplier", int_array(mult, 4));
    cJSON_AddNumberToObject(t, "search_cost_days", 10);
    return t;
}

cJSON *build_combat() {
    cJSON *c = cJSON_CreateObject();
    cJSON *chart = cJSON_AddArrayToObject(c, "morale_chart");
    for (const auto &row : EX_MORALE_CHART) {
        cJSON *r = cJSON_CreateArray();
        for (char letter : row) {
            // A chart cell is a single char without a terminator, so it is put in a two-byte
            // buffer to make a C string. cJSON copies it, so the buffer can go out of scope on the
            // next pass.
            const char text[2] = {letter, '\0'};
            cJSON_AddItemToArray(r, cJSON_CreateString(text));
        }
        cJSON_AddItemToArray(chart, r);
    }
    struct Name {
        int min;
        const char *label;
    };
    // Sorted from the largest min down to 1, so a reader can take the first entry whose min does
    // not exceed the count: 75 fails 500 and 100 and lands on "A lot of". The order is kept in the
    // JSON array.
    static const Name names[] = {{500, "A multitude of"},
                                 {100, "A horde of"},
                                 {50, "A lot of"},
                                 {20, "Many"},
                                 {10, "Some"},
                                 {1, "A few"}};
    cJSON *nn = cJSON_AddArrayToObject(c, "number_names");
    for (const Name &n : names) {
        cJSON *o = cJSON_CreateObject();
        cJSON_AddNumberToObject(o, "min", n.min);
        cJSON_AddStringToObject(o, "label", n.label);
        cJSON_AddItemToArray(nn, o);
    }
    return c;
}

cJSON *build_salt(int z) {
    const ExSalt &s = EX_SALT[z];
    cJSON *o = cJSON_CreateObject();
    cJSON_AddNumberToObject(o, "artifacts", s.artifacts);
    cJSON_AddNumberToObject(o, "navmaps", s.navmaps);
    cJSON_AddNumberToObject(o, "orbs", s.orbs);
    cJSON_AddNumberToObject(o, "telecaves", s.telecaves);
    cJSON_AddNumberToObject(o, "dwellings", s.dwellings);
    cJSON_AddNumberToObject(o, "friendly_foes", s.friendly_foes);
    // preferred_count sets how many pointers are read from the troop list, so it must not exceed
    // the strings filled in the table.
    cJSON_AddItemToObject(o, "preferred_troops",
                          cJSON_CreateStringArray(s.preferred_troops, s.preferred_count));
    cJSON_AddItemToObject(o, "dwelling_range", int_array(s.dwelling_range, 2));
    return o;
}

// Gives place and id for the castles of one zone; name and tier are in the document's own
// "castles" list, under the same id. Table order is kept within the zone.
cJSON *build_zone_castles(int z) {
    cJSON *arr = cJSON_CreateArray();
    for (const ExCastle &c : EX_CASTLES) {
        if (c.zone != z) continue;
        cJSON *o = cJSON_CreateObject();
        add_xy(o, c.pos);
        cJSON_AddStringToObject(o, "id", make_id(c.name).c_str());
        cJSON_AddItemToArray(arr, o);
    }
    // The home castle is not in EX_CASTLES, so it is added by hand, after the others, in its own
    // zone. It uses a fixed id rather than make_id, and build_castles writes that same constant.
    if (z == EX_HOME_CASTLE_ZONE) {
        cJSON *o = cJSON_CreateObject();
        add_xy(o, EX_HOME_CASTLE);
        cJSON_AddStringToObject(o, "id", EX_HOME_CASTLE_ID);
        cJSON *decor = cJSON_AddArrayToObject(o, "decorations");
        // Decorations are stored as dx and dy offsets, not as map positions, so they need no
        // change if the castle moves.
        for (const ExDecoration &d : EX_HOME_DECORATIONS) {
            cJSON *e = cJSON_CreateObject();
            cJSON_AddNumberToObject(e, "dx", d.dx);
            cJSON_AddNumberToObject(e, "dy", d.dy);
            cJSON_AddStringToObject(e, "art", d.art);
            cJSON_AddItemToArray(decor, e);
        }
        cJSON_AddItemToArray(arr, o);
    }
    return arr;
}

// z indexes several parallel tables (ids, names, entry points, salt) as well as the zone's block
// in the land data, so all of them must keep the same zone order.
cJSON *build_zone(int z, const unsigned char *land, size_t land_size) {
    cJSON *o = cJSON_CreateObject();
    const char *id = EX_ZONE_IDS[z];
    cJSON_AddStringToObject(o, "id", id);
    cJSON_AddStringToObject(o, "name", EX_ZONE_NAMES[z]);
    const std::string map = std::string("maps/") + id + ".dat";
    cJSON_AddStringToObject(o, "map", map.c_str());
    cJSON_AddNumberToObject(o, "width", EX_MAP_SIZE);
    cJSON_AddNumberToObject(o, "height", EX_MAP_SIZE);
    cJSON *nb = cJSON_AddArrayToObject(o, "neighbors");
    // Neighbours are all the other zones, in table order; a zone is not listed as its own
    // neighbour.
    for (int k = 0; k < EX_ZONE_COUNT; ++k)
        if (k != z) cJSON_AddItemToArray(nb, cJSON_CreateString(EX_ZONE_IDS[k]));
    add_point(o, "hero_spawn", EX_ZONE_ENTRY[z]);
    // These three keys exist for the home zone alone, so a reader must treat them as optional in
    // the others.
    if (z == EX_HOME_CASTLE_ZONE) {
        cJSON_AddBoolToObject(o, "is_home", true);
        add_point(o, "home_spawn", EX_HOME_SPAWN);
        add_point(o, "magic_alcove", EX_MAGIC_ALCOVE);
    }
    cJSON_AddItemToObject(o, "salt", build_salt(z));
    cJSON_AddItemToObject(o, "signs", embedded_signs_for_zone(id));

    cJSON *towns = cJSON_AddArrayToObject(o, "towns");
    for (const ExTown &t : EX_TOWNS) {
        if (t.zone != z) continue;
        cJSON *e = cJSON_CreateObject();
        add_xy(e, t.pos);
        cJSON_AddStringToObject(e, "id", make_id(t.name).c_str());
        cJSON_AddNumberToObject(e, "boat_x", t.boat.x);
        cJSON_AddNumberToObject(e, "boat_y", t.boat.y);
        cJSON_AddItemToArray(towns, e);
    }
    cJSON_AddItemToObject(o, "castles", build_zone_castles(z));

    // Zone maps lie back to back in the land data, so zone z needs z + 1 whole blocks: zone 2
    // starts at two blocks and needs three. A short file still serves the zones it covers in full,
    // and the rest get empty lists.
    const bool have_land = land && land_size >= static_cast<size_t>(z + 1) * EX_LAND_ZONE_BYTES;
    const unsigned char *zone_map = have_land ? land + static_cast<size_t>(z) * EX_LAND_ZONE_BYTES : nullptr;
    // The counters start again for each zone, so treasure_chest_000 can appear in more than one
    // zone. These ids are unique within a zone and a kind, not across the document.
    int chest_counter = 0, army_counter = 0;
    cJSON_AddItemToObject(
        o, "chests",
        zone_map ? scrape_positions(zone_map, EX_LAND_CHEST_CODE, "treasure_chest", &chest_counter)
                 : cJSON_CreateArray());
    // Artifacts and dwellings are written as empty arrays whatever the land map holds, so the keys
    // are present for a reader to walk.
    cJSON_AddItemToObject(o, "artifacts", cJSON_CreateArray());
    cJSON_AddItemToObject(o, "dwellings", cJSON_CreateArray());
    cJSON_AddItemToObject(o, "wandering_armies",
                          zone_map
                              ? scrape_positions(zone_map, EX_LAND_ARMY_CODE, "wandering_army", &army_counter)
                              : cJSON_CreateArray());
    return o;
}

// Lists the towns in table order, with the array position repeated as "index". gate_y is read only
// when found is true; otherwise the gate from the table stands.
cJSON *build_towns(const unsigned char *gate_y, bool found) {
    cJSON *arr = cJSON_CreateArray();
    for (int i = 0; i < EX_TOWN_COUNT; ++i) {
        const ExTown &t = EX_TOWNS[i];
        cJSON *o = cJSON_CreateObject();
        cJSON_AddNumberToObject(o, "index", i);
        cJSON_AddStringToObject(o, "id", make_id(t.name).c_str());
        cJSON_AddStringToObject(o, "name", t.name);
        add_xy(o, t.pos);
        add_point(o, "boat", t.boat);
        ExPoint gate = t.gate;
        // Only y comes from the executable; x stays as the table has it. The byte goes through the
        // same flip as the rows in scrape_positions, so gates and scraped objects share one y
        // direction.
        if (found) gate.y = ex_flip_y(gate_y[i]);
        add_point(o, "gate", gate);
        cJSON_AddStringToObject(o, "zone", EX_ZONE_IDS[t.zone]);
        // Town i is paired with castle i purely by position, so sorting one table without the
        // other would point towns at the wrong castles. It also needs at least as many castles as
        // towns.
        cJSON_AddStringToObject(o, "intel_castle", make_id(EX_CASTLES[i].name).c_str());
        // The town is picked by its index, not its id, so inserting or moving a town before it in
        // the table would give the spell to another one.
        if (i == 21) cJSON_AddStringToObject(o, "pinned_spell", "bridge");
        cJSON_AddItemToArray(arr, o);
    }
    return arr;
}

cJSON *build_home_castle_special() {
    cJSON *s = cJSON_CreateObject();
    cJSON_AddStringToObject(s, "flow", "audience");
    cJSON_AddBoolToObject(s, "excluded_from_siege", true);
    cJSON_AddBoolToObject(s, "excluded_from_intel", true);
    cJSON_AddBoolToObject(s, "excluded_from_contract", true);
    cJSON_AddStringToObject(s, "win_condition", "scepter");
    cJSON *d = cJSON_AddObjectToObject(s, "dialog");
    cJSON_AddStringToObject(d, "header", "Castle of King Maximus");
    cJSON_AddStringToObject(
        d, "body",
        "King Maximus bids you welcome,\nHero.\n\nReturn with the stolen Scepter\nof Order and "
        "the Four Continents\nshall be yours.");
    cJSON *a = cJSON_AddObjectToObject(s, "audience");
    cJSON_AddStringToObject(
        a, "intro",
        "Trumpets announce your\narrival with regal fanfare.\n\nKing Maximus rises from his\n"
        "throne to greet you and\nproclaims:           (space)");
    // %NAME%, %RANK% and %NEEDED% go into the JSON as plain text; no substitution happens here.
    // The line breaks are part of the wording's layout, so edits should keep the lines short.
    cJSON_AddStringToObject(a, "rank_up", "\n\nCongratulations %NAME%,\n\nI now promote you to\n%RANK%.\n");
    cJSON_AddStringToObject(
        a, "more_needed",
        "\n\nMy dear %NAME%,\n\nI can aid you better after\nyou've captured %NEEDED% more\n"
        "villains.");
    cJSON_AddStringToObject(
        a, "final_rank",
        "\n\n%NAME% the %RANK%,\n\nHurry and recover my Scepter\nof Order or all will be\nlost!");
    return s;
}

cJSON *build_castles() {
    cJSON *arr = cJSON_CreateArray();
    for (int i = 0; i < EX_CASTLE_COUNT; ++i) {
        const ExCastle &c = EX_CASTLES[i];
        cJSON *o = cJSON_CreateObject();
        cJSON_AddNumberToObject(o, "index", i);
        cJSON_AddStringToObject(o, "id", make_id(c.name).c_str());
        cJSON_AddStringToObject(o, "name", c.name);
        add_xy(o, c.pos);
        cJSON_AddStringToObject(o, "zone", EX_ZONE_IDS[c.zone]);
        cJSON_AddNumberToObject(o, "difficulty_tier", c.difficulty_tier);
        cJSON_AddItemToArray(arr, o);
    }
    // The home castle takes the index just past the table, which keeps "index" equal to the array
    // position. It has a "special" object in place of a difficulty_tier, so readers cannot count
    // on the tier being there.
    cJSON *h = cJSON_CreateObject();
    cJSON_AddNumberToObject(h, "index", EX_CASTLE_COUNT);
    cJSON_AddStringToObject(h, "id", EX_HOME_CASTLE_ID);
    // The name stands alone in page titles and after "barracks of", so it
    // reads as a name of its own like the other castles' names.
    cJSON_AddStringToObject(h, "name", "Castle Maximus");
    add_xy(h, EX_HOME_CASTLE);
    cJSON_AddStringToObject(h, "zone", EX_ZONE_IDS[EX_HOME_CASTLE_ZONE]);
    cJSON_AddItemToObject(h, "special", build_home_castle_special());
    cJSON_AddItemToArray(arr, h);
    return arr;
}

cJSON *build_troops() {
    cJSON *arr = cJSON_CreateArray();
    for (int i = 0; i < EX_TROOP_COUNT; ++i) {
        const ExTroop &t = EX_TROOPS[i];
        cJSON *o = cJSON_CreateObject();
        cJSON_AddNumberToObject(o, "index", i);
        cJSON_AddStringToObject(o, "id", t.id);
        cJSON_AddStringToObject(o, "name", capitalised(t.id).c_str());
        // One buffer serves the sprite path and then the animation paths; this works because cJSON
        // copies the text before the buffer is overwritten.
        char path[160];
        std::snprintf(path, sizeof path, "art/troops/%s_00.png", t.id);
        cJSON_AddStringToObject(o, "sprite", path);
        cJSON_AddNumberToObject(o, "skill_level", t.skill_level);
        cJSON_AddNumberToObject(o, "hit_points", t.hit_points);
        cJSON_AddNumberToObject(o, "move_rate", t.move_rate);
        cJSON_AddItemToObject(o, "melee", int_array(t.melee, 2));
        cJSON_AddItemToObject(o, "ranged", int_array(t.ranged, 3));
        cJSON_AddNumberToObject(o, "recruit_cost", t.recruit_cost);
        cJSON_AddNumberToObject(o, "spoils_factor", t.spoils_factor);
        cJSON_AddStringToObject(o, "abilities", abilities_to_str(t.abilities).c_str());
        cJSON_AddStringToObject(o, "dwelling", t.dwelling);
        cJSON_AddNumberToObject(o, "max_population", t.max_population);
        cJSON_AddNumberToObject(o, "growth_per_week", t.growth_per_week);
        // The group is stored as a single char, so it needs a terminator before it can be written
        // as a string.
        const char group[2] = {t.morale_group, '\0'};
        cJSON_AddStringToObject(o, "morale_group", group);
        cJSON *anim = cJSON_AddArrayToObject(o, "anim");
        // Four frames numbered 00 to 03 are named for each troop without checking that the
        // pictures exist. Frame 00 is the same file as "sprite".
        for (int f = 0; f < 4; ++f) {
            std::snprintf(path, sizeof path, "art/troops/%s_%02d.png", t.id, f);
            cJSON_AddItemToArray(anim, cJSON_CreateString(path));
        }
        cJSON_AddItemToObject(o, "tier_counts", int_array(t.tier_counts, 4));
        cJSON_AddItemToArray(arr, o);
    }
    return arr;
}

cJSON *build_spells() {
    cJSON *arr = cJSON_CreateArray();
    for (int i = 0; i < EX_SPELL_COUNT; ++i) {
        const ExSpell &s = EX_SPELLS[i];
        cJSON *o = cJSON_CreateObject();
        cJSON_AddNumberToObject(o, "index", i);
        cJSON_AddStringToObject(o, "id", s.id);
        cJSON_AddStringToObject(o, "name", s.name);
        cJSON_AddStringToObject(o, "kind", s.kind);
        cJSON_AddNumberToObject(o, "cost", s.cost);
        cJSON_AddItemToArray(arr, o);
    }
    return arr;
}

cJSON *build_classes() {
    cJSON *arr = cJSON_CreateArray();
    for (int i = 0; i < EX_CLASS_COUNT; ++i) {
        const ExClass &c = EX_CLASSES[i];
        cJSON *o = cJSON_CreateObject();
        cJSON_AddNumberToObject(o, "index", i);
        cJSON_AddStringToObject(o, "id", c.id);
        cJSON_AddStringToObject(o, "name", c.display);
        const std::string portrait = std::string("art/classes/") + c.id + ".png";
        cJSON_AddStringToObject(o, "portrait", portrait.c_str());
        cJSON_AddNumberToObject(o, "starting_gold", c.starting_gold);
        cJSON *st = cJSON_AddArrayToObject(o, "starting_troops");
        // The count says how many leading slots of the two parallel arrays are in use; troop k and
        // count k belong together.
        for (int k = 0; k < c.starting_troop_count; ++k) {
            cJSON *e = cJSON_CreateObject();
            cJSON_AddStringToObject(e, "id", c.starting_troops[k]);
            cJSON_AddNumberToObject(e, "count", c.starting_counts[k]);
            cJSON_AddItemToArray(st, e);
        }
        cJSON *ranks = cJSON_AddArrayToObject(o, "ranks");
        // Ranks have no index of their own, so their order in the table is the order a reader
        // sees.
        for (const ExRank &r : c.ranks) {
            cJSON *e = cJSON_CreateObject();
            cJSON_AddStringToObject(e, "id", r.id);
            cJSON_AddStringToObject(e, "name", capitalised(r.id).c_str());
            cJSON_AddNumberToObject(e, "villains_needed", r.villains_needed);
            cJSON_AddNumberToObject(e, "leadership", r.leadership);
            cJSON_AddNumberToObject(e, "max_spells", r.max_spells);
            cJSON_AddNumberToObject(e, "spell_power", r.spell_power);
            cJSON_AddNumberToObject(e, "commission", r.commission);
            cJSON_AddBoolToObject(e, "knows_magic", r.knows_magic);
            cJSON_AddNumberToObject(e, "instant_army", r.instant_army);
            cJSON_AddItemToArray(ranks, e);
        }
        cJSON_AddItemToArray(arr, o);
    }
    return arr;
}

cJSON *build_villains() {
    cJSON *arr = cJSON_CreateArray();
    for (int i = 0; i < EX_VILLAIN_COUNT; ++i) {
        const ExVillain &v = EX_VILLAINS[i];
        cJSON *o = cJSON_CreateObject();
        cJSON_AddNumberToObject(o, "index", i);
        cJSON_AddStringToObject(o, "id", v.id);
        cJSON_AddStringToObject(o, "name", v.name);
        cJSON_AddStringToObject(o, "zone", EX_ZONE_IDS[v.zone]);
        cJSON_AddNumberToObject(o, "reward", v.reward);
        // A villain's puzzle cell is simply its table index, while artifacts bring their own cell
        // from their table. Reordering villains therefore moves them on the puzzle.
        cJSON_AddNumberToObject(o, "puzzle_cell", i);
        const std::string portrait = std::string("art/villains/") + v.id + "_00.png";
        cJSON_AddStringToObject(o, "portrait", portrait.c_str());
        cJSON *army = cJSON_AddArrayToObject(o, "army");
        for (int k = 0; k < 5; ++k) {
            // A zero count marks an unused army slot, and its troop name is not read. Gaps close
            // up: counts of 10, 0, 5, 0, 0 give an army of two entries.
            if (v.counts[k] == 0) continue;
            cJSON *e = cJSON_CreateObject();
            cJSON_AddStringToObject(e, "troop", v.troops[k]);
            cJSON_AddNumberToObject(e, "count", v.counts[k]);
            cJSON_AddItemToArray(army, e);
        }
        cJSON_AddItemToArray(arr, o);
    }
    return arr;
}

cJSON *build_artifacts() {
    cJSON *arr = cJSON_CreateArray();
    for (int i = 0; i < EX_ARTIFACT_COUNT; ++i) {
        const ExArtifact &a = EX_ARTIFACTS[i];
        cJSON *o = cJSON_CreateObject();
        cJSON_AddNumberToObject(o, "index", i);
        cJSON_AddStringToObject(o, "id", a.id);
        cJSON_AddStringToObject(o, "name", a.name);
        cJSON_AddStringToObject(o, "zone", EX_ZONE_IDS[a.zone]);
        cJSON_AddStringToObject(o, "effect", a.effect);
        cJSON_AddStringToObject(o, "power", a.power);
        const std::string icon = std::string("art/ui/inventory_artifact_") + a.id + ".png";
        cJSON_AddStringToObject(o, "icon", icon.c_str());
        cJSON_AddNumberToObject(o, "puzzle_cell", a.puzzle_cell);
        cJSON_AddNumberToObject(o, "local_idx", a.local_idx);
        cJSON_AddItemToArray(arr, o);
    }
    return arr;
}

// Moves the top-level members of the embedded template into the document, keeping their order. If
// the template does not parse, the document is left as it was. A key that is already there is not
// replaced: cJSON appends a second member of that name, and its lookups return the first.
void append_template(cJSON *doc) {
    cJSON *tpl = cJSON_Parse(EX_PORT_CONSTANTS_JSON);
    if (!tpl) return;
    while (cJSON *member = tpl->child) {
        // A node can belong to one tree at a time, so it is detached before it is added to doc.
        // Detaching also moves tpl->child on to the next member, which is what ends the loop.
        cJSON_DetachItemViaPointer(tpl, member);
        // Adding the member to doc replaces its stored name, so the key is copied first rather
        // than passed as a pointer into the node itself.
        const std::string key = member->string ? member->string : "";
        cJSON_AddItemToObject(doc, key.c_str(), member);
    }
    cJSON_Delete(tpl);
}

}  // namespace

// Scans one zone map, stored row by row, and returns an object with x, y and id per matching tile.
// The map must hold EX_MAP_SIZE squared bytes, as its length is not passed. A null map gives an
// empty array. The caller owns the result.
cJSON *scrape_positions(const unsigned char *map, unsigned char code, const char *prefix, int *counter) {
    cJSON *arr = cJSON_CreateArray();
    if (!arr || !map) return arr;
    int local = 0;
    // With a caller's counter, numbering carries on from its current value and the new total is
    // left in it; without one, ids start at 000.
    int *count = counter ? counter : &local;
    // Ids follow scan order, top stored row first and left to right, so changing the loops would
    // renumber the objects.
    for (int row = 0; row < EX_MAP_SIZE; ++row) {
        for (int x = 0; x < EX_MAP_SIZE; ++x) {
            if (map[row * EX_MAP_SIZE + x] != code) continue;
            char id[128];
            std::snprintf(id, sizeof id, "%s_%03d", prefix ? prefix : "", *count);
            ++*count;
            cJSON *o = cJSON_CreateObject();
            cJSON_AddNumberToObject(o, "x", x);
            // Stored rows are flipped on output, while x is used as it is. The id number still
            // follows the stored row, not the flipped y.
            cJSON_AddNumberToObject(o, "y", ex_flip_y(row));
            cJSON_AddStringToObject(o, "id", id);
            cJSON_AddItemToArray(arr, o);
        }
    }
    return arr;
}

// Searches the executable byte by byte for the signature and copies the row of y values right
// behind it, still unflipped. On failure out is left untouched, so callers must check the result
// before using it.
bool try_load_towngate_from_gv(const unsigned char *exe, size_t exe_size, unsigned char out[26]) {
    // 52 bytes is the least that can hold two runs of 26, the signature and the y row.
    if (exe && exe_size > 51) {
        // The limit keeps both blocks inside the buffer. Adding to i, rather than subtracting from
        // exe_size, avoids wrapping around below zero with an unsigned size.
        for (size_t i = 0; i + 2 * GATE_BLOCK <= exe_size; ++i) {
            if (std::memcmp(exe + i, EX_TOWN_GATE_SIGNATURE, GATE_BLOCK) != 0) continue;
            // A y outside the map cannot be a gate row: this is not the array.
            const unsigned char *ys = exe + i + GATE_BLOCK;
            bool in_map = true;
            for (size_t k = 0; k < GATE_BLOCK; ++k) in_map = in_map && ys[k] < EX_MAP_SIZE;
            // A rejected match does not end the search; it goes on from the next byte, so a later
            // copy of the signature can still succeed.
            if (!in_map) continue;
            std::memcpy(out, ys, GATE_BLOCK);
            std::fprintf(stderr, "extract: located towngate Y array in GV.EXE @ 0x%zx\n", i + GATE_BLOCK);
            return true;
        }
    }
    std::fprintf(stderr,
                 "extract: warning: towngate Y signature not found in GV.EXE, falling back to the Varnholt "
                 "transcription (entry 8 may be wrong)\n");
    return false;
}

// Returns the signs of one zone as a new array that the caller owns. The first call builds the
// signs of all zones at once; later calls just look them up. An unknown or null zone id gives an
// empty array.
cJSON *embedded_signs_for_zone(const char *zone_id) {
    if (!s_signs_doc) {
        cJSON *text = cJSON_Parse(EX_SIGNS_JSON);
        if (!text) return cJSON_CreateArray();
        cJSON *built = cJSON_CreateObject();
        for (int z = 0; z < EX_ZONE_COUNT; ++z) {
            const cJSON *list = cJSON_GetObjectItemCaseSensitive(text, EX_ZONE_IDS[z]);
            // A zone without a list in the text is skipped here and gets its empty array from the
            // final return instead.
            if (!cJSON_IsArray(list)) continue;
            cJSON *arr = cJSON_AddArrayToObject(built, EX_ZONE_IDS[z]);
            int i = 0;
            const cJSON *entry = nullptr;
            cJSON_ArrayForEach(entry, list) {
                if (i >= EX_SIGN_COUNTS[z]) break;  // a sign needs a spot on the map
                const cJSON *title = cJSON_GetObjectItemCaseSensitive(entry, "title");
                const cJSON *body = cJSON_GetObjectItemCaseSensitive(entry, "body");
                char id[32];
                std::snprintf(id, sizeof id, "sign_%03d", i);
                cJSON *o = cJSON_CreateObject();
                // Text and place are joined by position: the first entry in the zone's list gets
                // the first spot in the table. Removing an entry would shift the later texts to
                // other spots.
                add_xy(o, EX_SIGN_POSITIONS[z][i]);
                cJSON_AddStringToObject(o, "id", id);
                // A missing or non-string title or body becomes an empty string, so both keys are
                // present and the sign keeps its spot.
                cJSON_AddStringToObject(o, "title", cJSON_IsString(title) ? title->valuestring : "");
                cJSON_AddStringToObject(o, "body", cJSON_IsString(body) ? body->valuestring : "");
                cJSON_AddItemToArray(arr, o);
                ++i;
            }
        }
        // The strings were copied into the built tree, so the parsed text can go before the cache
        // is used.
        cJSON_Delete(text);
        s_signs_doc = built;
    }
    const cJSON *arr = zone_id ? cJSON_GetObjectItemCaseSensitive(s_signs_doc, zone_id) : nullptr;
    // The caller attaches the array to its own document and later deletes it with that tree. A
    // deep copy keeps the cached one intact for the next build.
    return arr ? cJSON_Duplicate(arr, true) : cJSON_CreateArray();
}

// Searches the executable for gate rows, then adds the sections one by one; their order here is
// their order in the JSON. Land data feeds only the zones and the gate rows only the towns, so
// lacking either input still gives a full document, with empty chest and army lists or with table
// gates.
static cJSON *gamejson_build(const unsigned char *land, size_t land_size, const unsigned char *exe,
                             size_t exe_size) {
    unsigned char gate_y[GATE_BLOCK] = {};
    const bool found = try_load_towngate_from_gv(exe, exe_size, gate_y);

    cJSON *doc = cJSON_CreateObject();
    if (!doc) return nullptr;
    cJSON_AddStringToObject(doc, "title", "Garnovel");
    cJSON_AddNumberToObject(doc, "version", 1);
    cJSON_AddStringToObject(doc, "pack_id", "garnovel");
    cJSON_AddStringToObject(doc, "pack_name", "Garnovel");
    cJSON_AddStringToObject(doc, "pack_kind", "base");
    cJSON_AddItemToObject(doc, "world", build_world());
    cJSON_AddItemToObject(doc, "time", build_time());
    cJSON_AddItemToObject(doc, "economy", build_economy());
    cJSON_AddItemToObject(doc, "tuning", build_tuning());
    cJSON_AddItemToObject(doc, "combat", build_combat());
    cJSON *zones = cJSON_AddArrayToObject(doc, "zones");
    for (int z = 0; z < EX_ZONE_COUNT; ++z)
        cJSON_AddItemToArray(zones, build_zone(z, land, land_size));
    cJSON_AddItemToObject(doc, "towns", build_towns(gate_y, found));
    cJSON_AddItemToObject(doc, "castles", build_castles());
    cJSON_AddItemToObject(doc, "troops", build_troops());
    cJSON_AddItemToObject(doc, "spells", build_spells());
    cJSON_AddItemToObject(doc, "classes", build_classes());
    cJSON_AddItemToObject(doc, "villains", build_villains());
    cJSON_AddItemToObject(doc, "artifacts", build_artifacts());
    // Comes last so that, where a name is in both, the section built above is the one found by a
    // cJSON lookup.
    append_template(doc);
    return doc;
}

// The result may be null, which callers must check. Otherwise they own the whole tree and free it
// with cJSON_Delete on the root.
cJSON *ex_gamejson_build(const unsigned char *land, size_t land_size, const unsigned char *exe,
                         size_t exe_size) {
    return ex_guarded("game.json", static_cast<cJSON *>(nullptr),
                      [&] { return gamejson_build(land, land_size, exe, exe_size); });
}

// Takes the land map from the archive and leaves the rest to ex_gamejson_build. The entry's data
// is borrowed for the length of the call; the finished document keeps no pointer into it.
cJSON *ex_gamejson_synthesize(const CcArchive *archive, const unsigned char *exe, size_t exe_size) {
    const CcEntry *land = ex_cc_find(archive, "LAND.ORG");
    // A missing or empty-handed entry is not an error: null with size 0 is passed on, and the
    // zones come out without chests and wandering armies.
    const bool usable = land && land->data;
    return ex_gamejson_build(usable ? land->data : nullptr, usable ? land->size : 0, exe, exe_size);
}
