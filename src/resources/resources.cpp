// Publication of the current Resources record with its generation counter,
// releasing a record, the catalog lookups and the small text helpers.
#include "resources/resources.h"

#include <cstdlib>
#include <cstring>

// The published record, only borrowed: publishing another one does not free it, and resources_free
// clears the pointer when this record is released. While it is null the catalog lookups answer
// null, 0 or -1.
static Resources *s_resources = nullptr;
// Goes up at each publication and when the current record is freed. A caller that remembers the
// number can tell that pointers it took from the lookups may be stale.
static int s_resources_generation = 0;
// Static storage starts zeroed, so the override reads as "" until one is set.
static char s_locale_override[32];

// ---------------------------------------------------------------- publication

Resources *resources_current() {
    return s_resources;
}

int resources_generation() {
    return s_resources_generation;
}

// Used by resources_load once a record is accepted.
void resources_publish(Resources *res) {
    // The record published before is not freed; whoever owns it must still release it.
    s_resources = res;
    ++s_resources_generation;
}

// Raises the generation even when `res` is already current, which tells holders of cached data
// that its contents changed.
void resources_republish(Resources *res) {
    resources_publish(res);
}

void resources_set_locale(const char *code) {
    res_copy_str(s_locale_override, sizeof s_locale_override, code);
}

const char *resources_locale_override() {
    return s_locale_override;
}

// Frees the frame lists but not the set itself, which sits inside its owner.
void anim_set_free(AnimPathSet *set) {
    if (!set) return;
    for (int i = 0; i < 4; ++i)
        free(set->frames[i]);
    // Clears the pointers, counts and direction flag together, so the set reads as empty and a
    // second call frees nothing.
    memset(set, 0, sizeof *set);
}

// Takes the pointer and the count by reference so both are reset in the owner. With the count at
// 0, later loops over the list do nothing and a repeated free is harmless. Rows that own lists of
// their own must have those freed first.
template <typename T>
static void free_list(T *&list, int &count) {
    free(list);
    list = nullptr;
    count = 0;
}

static void free_zone(ZoneDef *z) {
    free_list(z->tile_set_arts, z->tile_set_art_count);
    free_list(z->arrivals, z->arrival_count);
    // The inner lists go before the event array that holds their pointers; freeing the array first
    // would lose them. Castle decorations below follow the same rule.
    for (int i = 0; i < z->event_count; ++i) {
        free_list(z->events[i].requirements, z->events[i].requirement_count);
        free_list(z->events[i].effects, z->events[i].effect_count);
    }
    free_list(z->events, z->event_count);
    free_list(z->neighbors, z->neighbor_count);
    free_list(z->signs, z->sign_count);
    // These are positions in the top-level town catalog, so no TownDef is touched here.
    free_list(z->towns, z->town_count);
    for (int i = 0; i < z->castle_count; ++i)
        free_list(z->castles[i].decorations, z->castles[i].decoration_count);
    free_list(z->castles, z->castle_count);
    free_list(z->chests, z->chest_count);
    free_list(z->artifacts, z->artifact_count);
    free_list(z->dwellings, z->dwelling_count);
    free_list(z->wandering_armies, z->wandering_army_count);
    free_list(z->preferred_troops, z->preferred_troop_count);
}

// `res` must not be null. Afterwards the zone list is empty and can be filled again.
void resources_free_zones(Resources *res) {
    for (int i = 0; i < res->zone_count; ++i)
        free_zone(&res->zones[i]);
    free_list(res->zones, res->zone_count);
}

void resources_free_spawn(SpawnTables *spawn) {
    // `t` stands for a tier in the first table and for a pool in the others, which works because
    // both have four values.
    for (int t = 0; t < 4; ++t) {
        free_list(spawn->tier_chance_curve[t].values, spawn->tier_chance_curve[t].count);
        free_list(spawn->tier_troop_pool[t].ids, spawn->tier_troop_pool[t].count);
        for (int k = 0; k < 4; ++k)
            free_list(spawn->kind_chance_curve[t][k].values, spawn->kind_chance_curve[t][k].count);
        // With the flag down, resources_spawn_slot goes back to the tier curve instead of a freed
        // pool curve.
        spawn->kind_curve_present[t] = 0;
    }
}

// Releases what the record owns and resets each list, but not the record's own memory, which stays
// with the caller. A null record is ignored.
void resources_free(Resources *res) {
    // Unpublished before anything is freed, so the lookups stop reaching this record and the
    // generation moves on. Freeing a record that is not current leaves both alone.
    if (res && res == s_resources) {
        s_resources = nullptr;
        ++s_resources_generation;
    }
    if (!res) return;

    resources_free_spawn(&res->spawn);

    free_list(res->ui.army_view_buckets, res->ui.army_view_bucket_count);
    free_list(res->ui.instant_army_buckets, res->ui.instant_army_bucket_count);
    free_list(res->ui.keybinds, res->ui.keybind_count);

    free_list(res->towns, res->town_count);
    free_list(res->castles, res->castle_count);
    resources_free_zones(res);
    free_list(res->scenes, res->scene_count);

    for (int c = 0; c < 256; ++c)
        free_list(res->tile_codes[c].variants, res->tile_codes[c].variant_count);
    free_list(res->map_objects, res->map_object_count);

    for (int i = 0; i < res->troop_count; ++i)
        free_list(res->troops[i].anim, res->troops[i].anim_count);
    free_list(res->troops, res->troop_count);
    // Two parallel arrays share one count, so they are freed by hand and the count is cleared
    // once. The starting troops and the number names below work the same way.
    free(res->troop_alias_names);
    free(res->troop_alias_ids);
    res->troop_alias_names = nullptr;
    res->troop_alias_ids = nullptr;
    res->troop_alias_count = 0;
    free_list(res->spells, res->spell_count);
    // Must come before `classes` is freed: this array has class_count rows, and free_list sets
    // that count to 0, which would leave the animation lists unfreed.
    if (res->class_hero_art) {
        for (int i = 0; i < res->class_count; ++i) {
            anim_set_free(&res->class_hero_art[i].walk);
            anim_set_free(&res->class_hero_art[i].idle);
            anim_set_free(&res->class_hero_art[i].boat);
        }
        free(res->class_hero_art);
        res->class_hero_art = nullptr;
    }
    for (int i = 0; i < res->class_count; ++i) {
        free(res->classes[i].starting_troop_ids);
        free(res->classes[i].starting_troop_counts);
        res->classes[i].starting_troop_ids = nullptr;
        res->classes[i].starting_troop_counts = nullptr;
        res->classes[i].starting_troop_count = 0;
    }
    free_list(res->classes, res->class_count);
    for (int i = 0; i < res->villain_count; ++i)
        free_list(res->villains[i].anim, res->villains[i].anim_count);
    free_list(res->villains, res->villain_count);
    free_list(res->artifacts, res->artifact_count);

    free(res->combat.number_name_mins);
    free(res->combat.number_name_labels);
    res->combat.number_name_mins = nullptr;
    res->combat.number_name_labels = nullptr;
    res->combat.number_name_count = 0;

    // Each group's names go before the group array.
    for (int i = 0; i < res->credits.group_count; ++i)
        free_list(res->credits.groups[i].names, res->credits.groups[i].name_count);
    free_list(res->credits.groups, res->credits.group_count);
    free_list(res->credits.copyright, res->credits.copyright_count);

    free_list(res->villain_descs, res->villain_desc_count);
    free_list(res->spell_lore, res->spell_lore_count);
    free_list(res->spell_brief, res->spell_brief_count);
    for (int i = 0; i < res->portrait_count; ++i)
        free_list(res->portraits[i].anim, res->portraits[i].anim_count);
    free_list(res->portraits, res->portrait_count);
    free_list(res->town_docks, res->town_dock_count);
    free_list(res->town_invites, res->town_invite_count);

    SpritePaths *sp = &res->sprites;
    anim_set_free(&sp->hero_walk);
    anim_set_free(&sp->hero_idle);
    anim_set_free(&sp->hero_boat);
    free_list(sp->view_icons_extra, sp->view_icons_extra_count);
    free_list(sp->siege_animation, sp->siege_animation_count);
    free_list(sp->magic_animation, sp->magic_animation_count);
    free_list(sp->alcove_figure_animation, sp->alcove_figure_animation_count);
    free_list(sp->class_picker_selected, sp->class_picker_selected_count);

    res_intro_free(&res->intro);
}

// ---------------------------------------------------------------- lookups on the published record

template <typename T>
static const T *find_by_id(const T *rows, int count, const char *id) {
    // A linear search with exact, case-sensitive comparison; the first row wins if an id occurs
    // twice. Null rows or a null id find nothing.
    if (!rows || !id) return nullptr;
    for (int i = 0; i < count; ++i)
        if (strcmp(rows[i].id, id) == 0) return &rows[i];
    return nullptr;
}

// The bounds check lets callers pass -1 or a number past the end and get null.
template <typename T>
static const T *find_by_index(const T *rows, int count, int i) {
    if (!rows || i < 0 || i >= count) return nullptr;
    return &rows[i];
}

// Current ids are tried first and aliases only afterwards. An alias is followed one step: its
// target must itself be a troop id, or the result is null.
const TroopDef *troop_by_id(const char *id) {
    const Resources *r = s_resources;
    if (!r || !id) return nullptr;
    if (const TroopDef *t = find_by_id(r->troops, r->troop_count, id)) return t;
    // Old ids that the pack maps to current ones; an alias is never a troop id.
    const char *current = resources_troop_alias(r, id);
    return current ? find_by_id(r->troops, r->troop_count, current) : nullptr;
}
const TroopDef *troop_by_index(int i) {
    return s_resources ? find_by_index(s_resources->troops, s_resources->troop_count, i) : nullptr;
}
int troops_count() {
    return s_resources ? s_resources->troop_count : 0;
}
const TroopDef *troops_table() {
    // Null also for an empty catalog, so a non-null result has at least one row.
    return s_resources && s_resources->troop_count > 0 ? s_resources->troops : nullptr;
}

const SpellDef *spell_by_id(const char *id) {
    return s_resources ? find_by_id(s_resources->spells, s_resources->spell_count, id) : nullptr;
}
const SpellDef *spell_by_index(int i) {
    return s_resources ? find_by_index(s_resources->spells, s_resources->spell_count, i) : nullptr;
}
int spells_count() {
    return s_resources ? s_resources->spell_count : 0;
}
// Gives the row's stored `index` field, or -1 for an unknown id.
int spell_index_by_id(const char *id) {
    const SpellDef *s = spell_by_id(id);
    return s ? s->index : -1;
}

const ClassDef *class_by_id(const char *id) {
    return s_resources ? find_by_id(s_resources->classes, s_resources->class_count, id) : nullptr;
}
const ClassDef *class_by_index(int i) {
    return s_resources ? find_by_index(s_resources->classes, s_resources->class_count, i) : nullptr;
}
int classes_count() {
    return s_resources ? s_resources->class_count : 0;
}

const VillainDef *villain_by_id(const char *id) {
    return s_resources ? find_by_id(s_resources->villains, s_resources->villain_count, id) : nullptr;
}
const VillainDef *villain_by_index(int i) {
    return s_resources ? find_by_index(s_resources->villains, s_resources->villain_count, i) : nullptr;
}
int villains_count() {
    return s_resources ? s_resources->villain_count : 0;
}

const ArtifactDef *artifact_by_id(const char *id) {
    return s_resources ? find_by_id(s_resources->artifacts, s_resources->artifact_count, id) : nullptr;
}
const ArtifactDef *artifact_by_index(int i) {
    return s_resources ? find_by_index(s_resources->artifacts, s_resources->artifact_count, i) : nullptr;
}
int artifacts_count() {
    return s_resources ? s_resources->artifact_count : 0;
}

// Finds the artifact by its zone and its number within that zone, and gives its stored catalog
// `index`, or -1 when no row matches both.
int artifact_index_for_tile(const char *zone_id, int local_index) {
    const Resources *r = s_resources;
    if (!r || !zone_id || !r->artifacts) return -1;
    for (int i = 0; i < r->artifact_count; ++i)
        if (r->artifacts[i].local_idx == local_index && strcmp(r->artifacts[i].zone, zone_id) == 0)
            return r->artifacts[i].index;
    return -1;
}

// Collects the distinct morale groups in ascending order by insertion and returns how many were
// written. Troops in groups C, A, C, B give "ABC" and 3. No terminating zero is added.
int troop_morale_groups(char *out, int cap) {
    const Resources *r = s_resources;
    if (!out || cap <= 0 || !r || !r->troops) return 0;
    int n = 0;
    for (int i = 0; i < r->troop_count; ++i) {
        char g = r->troops[i].morale_group;
        // Zero means the troop has no group.
        if (g == 0) continue;
        int pos = 0;
        while (pos < n && out[pos] < g)
            ++pos;
        if (pos < n && out[pos] == g) continue;
        // When `out` is full, new groups are dropped. It then holds the first `cap` groups met in
        // troop order, sorted, not the `cap` lowest.
        if (n >= cap) continue;
        // Opens a gap at `pos`: putting B into "AC" has pos 1 and moves one byte. At the end of
        // the list it moves none.
        memmove(out + pos + 1, out + pos, static_cast<size_t>(n - pos));
        out[pos] = g;
        ++n;
    }
    return n;
}

// ---------------------------------------------------------------- lookups on a given record

const TownDef *resources_town_by_id(const Resources *res, const char *id) {
    return res ? find_by_id(res->towns, res->town_count, id) : nullptr;
}

const TownDef *resources_zone_town(const Resources *res, const ZoneDef *zone, int i) {
    // Two ranges are checked: `i` against the zone's own list here, and the catalog position
    // stored there by find_by_index.
    if (!res || !zone || !zone->towns || i < 0 || i >= zone->town_count) return nullptr;
    return find_by_index(res->towns, res->town_count, zone->towns[i]);
}

const CastleDef *resources_castle_by_id(const Resources *res, const char *id) {
    return res ? find_by_id(res->castles, res->castle_count, id) : nullptr;
}

// The home castle is known by its flow text alone; a null castle is not home.
bool resources_castle_is_home(const CastleDef *castle) {
    return castle && strcmp(castle->flow, "audience") == 0;
}

// The first match in catalog order wins if several castles have the audience flow.
const CastleDef *resources_home_castle(const Resources *res) {
    if (!res || !res->castles) return nullptr;
    for (int i = 0; i < res->castle_count; ++i)
        if (resources_castle_is_home(&res->castles[i])) return &res->castles[i];
    return nullptr;
}

const ZoneDef *resources_zone_by_id(const Resources *res, const char *id) {
    return res ? find_by_id(res->zones, res->zone_count, id) : nullptr;
}

int resources_zone_index(const Resources *res, const char *id) {
    const ZoneDef *z = resources_zone_by_id(res, id);
    // The row was found inside `res->zones`, so the pointer difference is its position: the third
    // zone gives 2.
    return z ? static_cast<int>(z - res->zones) : -1;
}

const VillainDesc *resources_villain_desc(const Resources *res, const char *villain_id) {
    if (!res || !villain_id || !res->villain_descs) return nullptr;
    for (int i = 0; i < res->villain_desc_count; ++i)
        if (strcmp(res->villain_descs[i].villain_id, villain_id) == 0) return &res->villain_descs[i];
    return nullptr;
}

const TownInvite *resources_town_invite(const Resources *res, const char *town_id) {
    // An empty id finds nothing, even if a row has an empty town_id.
    if (!res || !town_id || !town_id[0] || !res->town_invites) return nullptr;
    for (int i = 0; i < res->town_invite_count; ++i)
        if (strcmp(res->town_invites[i].town_id, town_id) == 0) return &res->town_invites[i];
    return nullptr;
}

const char *resources_town_dock(const Resources *res, const char *town_id) {
    if (!res || !town_id || !res->town_docks) return nullptr;
    for (int i = 0; i < res->town_dock_count; ++i)
        if (strcmp(res->town_docks[i].town_id, town_id) == 0) return res->town_docks[i].text;
    return nullptr;
}

// Shared search for the lore and brief tables; null tells the caller that the spell has no text
// there.
static const char *spell_text(const SpellText *rows, int count, const char *spell_id) {
    if (!rows || !spell_id) return nullptr;
    for (int i = 0; i < count; ++i)
        if (strcmp(rows[i].spell_id, spell_id) == 0) return rows[i].text;
    return nullptr;
}

const char *resources_spell_lore(const Resources *res, const char *spell_id) {
    return res ? spell_text(res->spell_lore, res->spell_lore_count, spell_id) : nullptr;
}

const char *resources_spell_brief(const Resources *res, const char *spell_id) {
    return res ? spell_text(res->spell_brief, res->spell_brief_count, spell_id) : nullptr;
}

// Returns the list position, since PortraitDef stores no index of its own. An empty id counts as
// no portrait.
int resources_portrait_index(const Resources *res, const char *id) {
    if (!res || !id || !id[0] || !res->portraits) return -1;
    for (int i = 0; i < res->portrait_count; ++i)
        if (strcmp(res->portraits[i].id, id) == 0) return i;
    return -1;
}

// Never null: without a record the standard table stands in.
const MapArtTable *resources_map_art(const Resources *res) {
    return res ? &res->map_art : &MAP_ART_STD;
}

bool resources_art_is_object(const Resources *res, const char *art) {
    if (!res || !art || !art[0] || !res->map_objects) return false;
    for (int i = 0; i < res->map_object_count; ++i)
        if (strcmp(res->map_objects[i], art) == 0) return true;
    return false;
}

// Row i of the names belongs to row i of the ids. The id found is not checked against the troop
// catalog; troop_by_id does that.
const char *resources_troop_alias(const Resources *res, const char *alias) {
    if (!res || !alias || !res->troop_alias_names || !res->troop_alias_ids) return nullptr;
    for (int i = 0; i < res->troop_alias_count; ++i)
        if (strcmp(res->troop_alias_names[i], alias) == 0) return res->troop_alias_ids[i];
    return nullptr;
}

// ---------------------------------------------------------------- spawn draws

static int curve_at(const SpawnCurve &c, int i) {
    // A missing curve or a position past its end counts as chance 0, so short curves need no
    // padding. `i` must not be negative.
    return (c.values && i < c.count) ? c.values[i] : 0;
}

// Picks the first slot whose curve value reaches the roll. With values 60, 90, 100 and a roll of
// 75, slot 0 fails and slot 1 is taken.
int resources_spawn_slot(const SpawnTables *spawn, int pool, int tier, int roll) {
    if (!spawn) return 0;
    // Wraps both into 0 to 3 so they can index the tables; 5 becomes 1.
    pool &= 3;
    tier &= 3;
    // A pool with its own curves uses them for all tiers; otherwise the curve common to all pools
    // applies.
    const SpawnCurve &curve = spawn->kind_curve_present[pool] ? spawn->kind_chance_curve[pool][tier]
                                                              : spawn->tier_chance_curve[tier];
    int size = spawn->tier_troop_pool[pool].count;
    // At least four slots are tested, and the number after them is the result when none reaches
    // the roll. A pool of 8 tests slots 0 to 6 and ends at 7, its last entry; a pool of 3 can end
    // at 4, for which resources_spawn_troop_at gives "".
    int slots = size < 6 ? 4 : size - 1;
    for (int i = 0; i < slots; ++i)
        if (curve_at(curve, i) >= roll) return i;
    return slots;
}

// Never null: a null table, an unset pool or a slot outside the pool gives "". Otherwise the id
// belongs to the tables and lasts only as long as they do.
const char *resources_spawn_troop_at(const SpawnTables *spawn, int pool, int slot) {
    if (!spawn) return "";
    const SpawnPool &p = spawn->tier_troop_pool[pool & 3];
    if (!p.ids || slot < 0 || slot >= p.count) return "";
    return p.ids[slot];
}

const char *resources_spawn_troop(const SpawnTables *spawn, int pool, int tier, int roll) {
    if (!spawn) return "";
    return resources_spawn_troop_at(spawn, pool, resources_spawn_slot(spawn, pool, tier, roll));
}

// ---------------------------------------------------------------- count buckets, templates

const char *resources_count_bucket_label(const CountBucket *buckets, int n, int count, const char *fallback) {
    // The fallback serves only when there are no buckets at all.
    if (!buckets || n <= 0) return fallback ? fallback : "";
    // Buckets must be in rising order of `max`, as the first that can hold the count wins. With
    // limits 4, 19 and 49, a count of 5 takes the second label, and 80 takes the last through the
    // return below.
    for (int i = 0; i < n; ++i)
        if (buckets[i].max >= count) return buckets[i].label;
    return buckets[n - 1].label;
}

// Copies `templ` and replaces each known %KEY% with its value, in one pass: inserted text is not
// searched again. The result is cut to fit and is terminated whenever `out` has room for a byte.
void resources_format_template(char *out, int size, const char *templ, const TemplatePair *pairs,
                               int npairs) {
    if (!out || size <= 0) return;
    out[0] = '\0';
    if (!templ) return;
    int len = 0;
    // One byte is held back for the terminating zero.
    const int room = size - 1;
    const char *p = templ;
    while (*p && len < room) {
        if (*p != '%') {
            out[len++] = *p++;
            continue;
        }
        const char *close = strchr(p + 1, '%');
        const TemplatePair *hit = nullptr;
        // The name between the signs must not be empty, so "%%" is copied as it stands.
        if (close && close > p + 1 && pairs) {
            size_t name_len = static_cast<size_t>(close - (p + 1));
            for (int i = 0; i < npairs; ++i) {
                const char *k = pairs[i].key;
                // The test for the zero after name_len characters demands a full match; without it
                // %GOLD% would also accept a key GOLDEN.
                if (k && strncmp(k, p + 1, name_len) == 0 && k[name_len] == '\0') {
                    hit = &pairs[i];
                    break;
                }
            }
        }
        // Only the opening sign is copied, and the next one may still open a placeholder. In "100%
        // of %NAME%" the text " of " is no key, so the scan moves on and then finds NAME.
        if (!hit) {
            out[len++] = *p++;
            continue;
        }
        const char *v = hit->value ? hit->value : "";
        size_t vlen = strlen(v);
        size_t left = static_cast<size_t>(room - len);
        // Copies the part that fits and stops. With size 8 and five characters written, two are
        // left, so "abcd" adds "ab".
        if (vlen > left) {
            memcpy(out + len, v, left);
            len = room;
            break;
        }
        memcpy(out + len, v, vlen);
        len += static_cast<int>(vlen);
        p = close + 1;
    }
    out[len] = '\0';
}

// The name is passed on unchanged and the record is not consulted; a null name gives an empty
// path.
void resources_resolve_path(const Resources *, const char *name, char *out, size_t size) {
    if (!out || size == 0) return;
    res_copy_str(out, size, (name && name[0]) ? name : "");
}
