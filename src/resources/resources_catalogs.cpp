// game.json catalogs: troops, troop aliases, spells, classes with their hero
// art, villains, portraits and artifacts, and the checks that tie them together.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "resources/resources.h"
#include "resources/resources_catalogs.h"
#include "resources/resources_json.h"

// Splits the text on '|' and ORs together the bit of each token that matches a table name.
// "FLY|REGEN" takes two passes, with lengths 3 and 5, and returns TROOP_FLY | TROOP_REGEN.
// Matching is exact and case-sensitive, so a space beside the bar stops a match. Unknown tokens
// add nothing and print nothing, and repeated ones have no further effect.
int resources_parse_abilities(const char *text) {
    static const struct {
        const char *name;
        int bit;
    } tokens[] = {{"FLY", TROOP_FLY},       {"REGEN", TROOP_REGEN},   {"MAGIC", TROOP_MAGIC},
                  {"IMMUNE", TROOP_IMMUNE}, {"ABSORB", TROOP_ABSORB}, {"LEECH", TROOP_LEECH},
                  {"SCYTHE", TROOP_SCYTHE}, {"UNDEAD", TROOP_UNDEAD}};
    if (!text) return 0;
    int bits = 0;
    const char *p = text;
    for (;;) {
        // With no bar left, the token runs to the end of the string. It is still matched before
        // the loop breaks, so the last name needs no trailing bar. An empty string makes one pass
        // with length 0 and yields 0.
        const char *bar = strchr(p, '|');
        size_t len = bar ? static_cast<size_t>(bar - p) : strlen(p);
        // The lengths are compared as well as the characters because strncmp alone would accept a
        // prefix: "FL" has length 2 and must not count as FLY.
        for (const auto &t : tokens)
            if (strlen(t.name) == len && strncmp(t.name, p, len) == 0) bits |= t.bit;
        if (!bar) break;
        p = bar + 1;
    }
    return bits;
}

// Only a pointer reaches this helper, so count has to agree with the size of the caller's array;
// nothing here can check it.
static void read_numbers(const cJSON *obj, const char *key, int *values, int count) {
    res_json_int_array(obj, key, values, count);
}

// A node that is absent, not an array or empty counts as success and leaves the catalog untouched.
// False means an allocation failed or an animation list could not be parsed. Aliases and the
// temp_death check look up ids in this table, so it has to be filled before they run.
bool parse_troops(Resources *res, const cJSON *node) {
    if (!cJSON_IsArray(node)) return true;
    int n = cJSON_GetArraySize(node);
    if (n <= 0) return true;
    // calloc zeroes the rows, so ids start as empty strings and pointers as null until a row is
    // read.
    res->troops = static_cast<TroopDef *>(calloc(static_cast<size_t>(n), sizeof(TroopDef)));
    if (!res->troops) {
        fprintf(stderr, "resources: out of memory for %d troops\n", n);
        return false;
    }
    int i = 0;
    for (const cJSON *el = node->child; el && i < n; el = el->next, ++i) {
        TroopDef *t = &res->troops[i];
        // The count is raised before the row is filled because the animation parse below can
        // return early. At that point the count already includes the partly read row and whatever
        // it holds.
        res->troop_count = i + 1;
        // A missing index becomes -1, which can never equal a catalog position, so
        // resources_check_catalog_positions rejects the row instead of taking it for row 0.
        t->index = res_json_int(el, "index", -1);
        res_json_copy(t->id, sizeof t->id, el, "id");
        res_json_copy(t->name, sizeof t->name, el, "name");
        res_json_copy(t->sprite, sizeof t->sprite, el, "sprite");
        res_json_copy(t->portrait, sizeof t->portrait, el, "portrait");
        if (!res_parse_path_list(res_json_get(el, "anim"), &t->anim, &t->anim_count)) return false;
        t->skill_level = res_json_int(el, "skill_level", 0);
        t->hit_points = res_json_int(el, "hit_points", 0);
        t->move_rate = res_json_int(el, "move_rate", 0);
        read_numbers(el, "melee", t->melee, 2);
        read_numbers(el, "ranged", t->ranged, 3);
        t->recruit_cost = res_json_int(el, "recruit_cost", 0);
        t->spoils_factor = res_json_int(el, "spoils_factor", 0);
        t->abilities = resources_parse_abilities(res_json_str(el, "abilities", ""));
        res_json_copy(t->dwelling, sizeof t->dwelling, el, "dwelling");
        t->max_population = res_json_int(el, "max_population", 0);
        t->growth_per_week = res_json_int(el, "growth_per_week", 0);
        // Only the first character of the string is kept, so "B" and "Bx" both give 'B'; a missing
        // or empty value falls back to 'A'.
        const char *mg = res_json_str(el, "morale_group", "");
        t->morale_group = mg[0] ? mg[0] : 'A';
        read_numbers(el, "tier_counts", t->tier_counts, 4);
    }
    res->troop_count = i;
    return true;
}

// Linear, case-sensitive search over the rows counted so far. With no troops loaded it answers
// false for every id.
static bool is_troop_id(const Resources *res, const char *id) {
    for (int i = 0; i < res->troop_count; ++i)
        if (strcmp(res->troops[i].id, id) == 0) return true;
    return false;
}

// Fills two parallel arrays in which entry k of the names maps to entry k of the ids. In the JSON
// object the member's key is the alias and its string value is the real troop id.
bool parse_troop_aliases(Resources *res, const cJSON *node) {
    if (!cJSON_IsObject(node)) return true;
    int n = cJSON_GetArraySize(node);
    if (n <= 0) return true;
    res->troop_alias_names = static_cast<ResId *>(calloc(static_cast<size_t>(n), sizeof(ResId)));
    res->troop_alias_ids = static_cast<ResId *>(calloc(static_cast<size_t>(n), sizeof(ResId)));
    if (!res->troop_alias_names || !res->troop_alias_ids) {
        fprintf(stderr, "resources: out of memory for %d troop aliases\n", n);
        return false;
    }
    // No bound on the index is needed: cJSON_GetArraySize counted this same child list, so there
    // is one slot for each member.
    for (const cJSON *m = node->child; m; m = m->next) {
        const char *name = m->string ? m->string : "";
        const char *value = cJSON_IsString(m) ? m->valuestring : nullptr;
        // The target must be an existing troop, which also rules out an alias of an alias. The
        // alias itself must not be a real troop id, or one name could mean two troops. One bad
        // entry fails the whole load.
        if (!value || !is_troop_id(res, value) || is_troop_id(res, name)) {
            printf("resources: invalid troop_aliases entry '%s' -> '%s'\n", name, value ? value : "?");
            return false;
        }
        res_copy_str(res->troop_alias_names[res->troop_alias_count], sizeof(ResId), name);
        res_copy_str(res->troop_alias_ids[res->troop_alias_count], sizeof(ResId), value);
        // Advanced only after both strings are stored, so the count covers complete pairs only.
        ++res->troop_alias_count;
    }
    return true;
}

bool parse_spells(Resources *res, const cJSON *node) {
    int n = res_json_len(node);
    if (n <= 0) return true;
    bool failed = false;
    res->spells = static_cast<SpellDef *>(res_calloc(n, sizeof(SpellDef), "spells", &failed));
    if (!res->spells) return false;
    int i = 0;
    for (const cJSON *el = node->child; el && i < n; el = el->next, ++i) {
        SpellDef *s = &res->spells[i];
        s->index = res_json_int(el, "index", -1);
        res_json_copy(s->id, sizeof s->id, el, "id");
        res_json_copy(s->name, sizeof s->name, el, "name");
        // Only the exact string "adventure" sets the flag; a missing kind or any other word gives
        // 0.
        s->is_adventure = strcmp(res_json_str(el, "kind", ""), "adventure") == 0 ? 1 : 0;
        s->cost = res_json_int(el, "cost", 0);
        res_json_copy(s->description, sizeof s->description, el, "description");
    }
    // Nothing in the loop can return early, so the count can wait until all rows are read, unlike
    // in the troop and villain loops.
    res->spell_count = i;
    return true;
}

// Fills one class and its hero art from the same JSON element. Both targets come zeroed from
// parse_classes, so absent sections simply keep zero counts and empty strings. False means an
// allocation or an animation set failed.
static bool parse_class_row(ClassDef *c, ClassHeroArt *art, const cJSON *el) {
    c->index = res_json_int(el, "index", -1);
    res_json_copy(c->id, sizeof c->id, el, "id");
    res_json_copy(c->name, sizeof c->name, el, "name");
    res_json_copy(c->portrait, sizeof c->portrait, el, "portrait");
    c->starting_gold = res_json_int(el, "starting_gold", 0);
    const cJSON *st = res_json_get(el, "starting_troops");
    if (cJSON_IsArray(st)) {
        int n = cJSON_GetArraySize(st);
        if (n > 0) {
            // Both allocations share this flag, so a single test after them covers either one
            // failing.
            bool failed = false;
            c->starting_troop_ids =
                static_cast<ResId *>(res_calloc(n, sizeof(ResId), "starting troops", &failed));
            c->starting_troop_counts =
                static_cast<int *>(res_calloc(n, sizeof(int), "starting troops", &failed));
            if (failed) return false;
            int k = 0;
            for (const cJSON *t = st->child; t && k < n; t = t->next, ++k) {
                res_json_copy(c->starting_troop_ids[k], sizeof(ResId), t, "id");
                c->starting_troop_counts[k] = res_json_int(t, "count", 0);
            }
            // Ids and counts are parallel arrays, and this length applies to both.
            c->starting_troop_count = k;
        }
    }
    const cJSON *ranks = res_json_get(el, "ranks");
    if (cJSON_IsArray(ranks)) {
        int k = 0;
        // Reads at most four ranks and ignores later entries; with six listed, rank_count ends at
        // 4.
        for (const cJSON *r = ranks->child; r && k < 4; r = r->next, ++k) {
            ClassRank *rk = &c->ranks[k];
            res_json_copy(rk->id, sizeof rk->id, r, "id");
            res_json_copy(rk->name, sizeof rk->name, r, "name");
            rk->villains_needed = res_json_int(r, "villains_needed", 0);
            rk->leadership = res_json_int(r, "leadership", 0);
            rk->max_spells = res_json_int(r, "max_spells", 0);
            rk->spell_power = res_json_int(r, "spell_power", 0);
            rk->commission = res_json_int(r, "commission", 0);
            // Needs a literal JSON true. A missing value, the number 1 or the string "true" all
            // read as false.
            rk->knows_magic = cJSON_IsTrue(res_json_get(r, "knows_magic"));
            rk->instant_army = res_json_int(r, "instant_army", 0);
        }
        c->rank_count = k;
    }
    const cJSON *hero = res_json_get(el, "hero");
    if (cJSON_IsObject(hero)) {
        if (!parse_anim_set(res_json_get(hero, "walk"), &art->walk)) return false;
        if (!parse_anim_set(res_json_get(hero, "idle"), &art->idle)) return false;
        if (!parse_anim_set(res_json_get(hero, "boat"), &art->boat)) return false;
        res_json_copy(art->tile, sizeof art->tile, hero, "tile");
        res_json_copy(art->disgraced, sizeof art->disgraced, hero, "disgraced");
    }
    return true;
}

bool parse_classes(Resources *res, const cJSON *node) {
    int n = res_json_len(node);
    if (n <= 0) return true;
    bool failed = false;
    res->classes = static_cast<ClassDef *>(res_calloc(n, sizeof(ClassDef), "classes", &failed));
    // Art sits in its own array under the same index as its class, so entry i of one always
    // belongs with entry i of the other.
    res->class_hero_art =
        static_cast<ClassHeroArt *>(res_calloc(n, sizeof(ClassHeroArt), "class hero art", &failed));
    if (failed) return false;
    int i = 0;
    for (const cJSON *el = node->child; el && i < n; el = el->next, ++i) {
        // Raised before the row is parsed, since parse_class_row may fail after it has already
        // attached allocations to the row.
        res->class_count = i + 1;
        if (!parse_class_row(&res->classes[i], &res->class_hero_art[i], el)) return false;
    }
    res->class_count = i;
    return true;
}

bool parse_villains(Resources *res, const cJSON *node) {
    int n = res_json_len(node);
    if (n <= 0) return true;
    bool failed = false;
    res->villains = static_cast<VillainDef *>(res_calloc(n, sizeof(VillainDef), "villains", &failed));
    if (!res->villains) return false;
    int i = 0;
    for (const cJSON *el = node->child; el && i < n; el = el->next, ++i) {
        VillainDef *v = &res->villains[i];
        res->villain_count = i + 1;
        v->index = res_json_int(el, "index", -1);
        res_json_copy(v->id, sizeof v->id, el, "id");
        res_json_copy(v->name, sizeof v->name, el, "name");
        res_json_copy(v->portrait, sizeof v->portrait, el, "portrait");
        if (!res_parse_path_list(res_json_get(el, "anim"), &v->anim, &v->anim_count)) return false;
        res_json_copy(v->zone, sizeof v->zone, el, "zone");
        v->reward = res_json_int(el, "reward", 0);
        // Defaults to -1 because 0 would look like a real cell number.
        v->puzzle_cell = res_json_int(el, "puzzle_cell", -1);
        const cJSON *army = res_json_get(el, "army");
        if (cJSON_IsArray(army)) {
            int k = 0;
            // At most five army entries are read. Slots past the end of a shorter list keep the
            // empty troop id and zero count from the allocation.
            for (const cJSON *a = army->child; a && k < 5; a = a->next, ++k) {
                res_json_copy(v->army_troops[k], sizeof v->army_troops[k], a, "troop");
                v->army_counts[k] = res_json_int(a, "count", 0);
            }
        }
    }
    res->villain_count = i;
    return true;
}

bool parse_portraits(Resources *res, const cJSON *node) {
    if (!cJSON_IsArray(node)) return true;
    int n = cJSON_GetArraySize(node);
    if (n <= 0) return true;
    res->portraits = static_cast<PortraitDef *>(calloc(static_cast<size_t>(n), sizeof(PortraitDef)));
    if (!res->portraits) {
        fprintf(stderr, "resources: out of memory for %d portraits\n", n);
        return false;
    }
    int i = 0;
    for (const cJSON *el = node->child; el && i < n; el = el->next, ++i) {
        PortraitDef *p = &res->portraits[i];
        // Counted before the animation list is parsed, so an early return still leaves this row
        // within portrait_count.
        res->portrait_count = i + 1;
        res_json_copy(p->id, sizeof p->id, el, "id");
        if (!res_parse_path_list(res_json_get(el, "anim"), &p->anim, &p->anim_count)) return false;
    }
    res->portrait_count = i;
    return true;
}

// Turns a power name into its 1-based place in the table: "double_leadership" is third and gives
// 3. Zero is reserved for a missing or unknown name. Reordering the names changes the numbers
// stored in the artifacts, and the loop bound must match the table's length.
static int artifact_power(const char *t) {
    static const char *const names[] = {"increased_damage",    "quarter_protection", "double_leadership",
                                        "increase_commission", "double_spell_power", "double_max_spells",
                                        "cheaper_boat_rental"};
    for (int i = 0; i < 7; ++i)
        if (strcmp(t, names[i]) == 0) return i + 1;
    return 0;
}

bool parse_artifacts(Resources *res, const cJSON *node) {
    int n = res_json_len(node);
    if (n <= 0) return true;
    bool failed = false;
    res->artifacts = static_cast<ArtifactDef *>(res_calloc(n, sizeof(ArtifactDef), "artifacts", &failed));
    if (!res->artifacts) return false;
    int i = 0;
    for (const cJSON *el = node->child; el && i < n; el = el->next, ++i) {
        ArtifactDef *a = &res->artifacts[i];
        a->index = res_json_int(el, "index", -1);
        res_json_copy(a->id, sizeof a->id, el, "id");
        res_json_copy(a->name, sizeof a->name, el, "name");
        res_json_copy(a->icon, sizeof a->icon, el, "icon");
        a->power = artifact_power(res_json_str(el, "power", ""));
        res_json_copy(a->effect, sizeof a->effect, el, "effect");
        a->puzzle_cell = res_json_int(el, "puzzle_cell", -1);
        res_json_copy(a->zone, sizeof a->zone, el, "zone");
        a->local_idx = res_json_int(el, "local_idx", 0);
    }
    res->artifact_count = i;
    return true;
}

// ---------------------------------------------------------------- checks

bool resources_check_villain_indexes(const Resources *res) {
    // Villains may be listed in any order, but their indexes must use each value from 0 to n-1
    // once. Having n rows, all in range and none repeated, is enough to prove that no value is
    // missing.
    int n = res->villain_count;
    if (n <= 0) return true;
    std::vector<char> seen(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const VillainDef *v = &res->villains[i];
        // The range tests come first so that seen is never read out of bounds. With three villains
        // indexed 2, 0, 2, the third row fails because slot 2 is already marked.
        if (v->index < 0 || v->index >= n || seen[static_cast<size_t>(v->index)]) {
            printf("resources: villain '%s' has invalid or duplicate index %d (must be unique, 0..%d)\n",
                   v->id, v->index, n - 1);
            return false;
        }
        seen[static_cast<size_t>(v->index)] = 1;
    }
    return true;
}

// Works for any row type with an index and a printable id. It is stricter than the villain check:
// row i must carry index i, so order matters as well as uniqueness. An empty catalog passes.
template <typename T>
static bool check_positions(const char *word, const T *rows, int count) {
    for (int i = 0; i < count; ++i)
        if (rows[i].index != i) {
            printf("resources: %s '%s' has index %d; it must be its position in the catalog, %d\n", word,
                   rows[i].id, rows[i].index, i);
            return false;
        }
    return true;
}

bool resources_check_catalog_positions(const Resources *res) {
    // The && chain stops at the first catalog that fails, so one call reports one bad row at most.
    return check_positions("troop", res->troops, res->troop_count) &&
           check_positions("spell", res->spells, res->spell_count) &&
           check_positions("class", res->classes, res->class_count) &&
           check_positions("artifact", res->artifacts, res->artifact_count);
}

// Takes a writable Resources because it may fill in the troop as well as check it. Troops must
// already be loaded. The count has to be positive in every case, and a troop named in the data
// must exist in the catalog.
bool resources_check_temp_death(Resources *res) {
    bool ok = res->temp_death_count > 0;
    if (res->temp_death_troop[0]) {
        ok = ok && is_troop_id(res, res->temp_death_troop);
    } else if (ok && res->troop_count > 0) {
        // With no troop named, the cheapest one to recruit is chosen. An empty catalog skips this
        // branch and leaves the name empty without failing the check.
        const TroopDef *best = nullptr;
        for (int i = 0; i < res->troop_count; ++i) {
            const TroopDef *t = &res->troops[i];
            // Rows without an id are skipped because the id is what gets stored. The strict
            // comparison keeps the earliest row on a tie: costs 50, 10, 10 select the second.
            if (t->id[0] && (!best || t->recruit_cost < best->recruit_cost)) best = t;
        }
        if (best) res_copy_str(res->temp_death_troop, sizeof res->temp_death_troop, best->id);
    }
    if (!ok)
        printf("resources: invalid tuning.temp_death (troop '%s', count %d)\n", res->temp_death_troop,
               res->temp_death_count);
    return ok;
}
