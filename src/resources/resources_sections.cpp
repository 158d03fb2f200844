// game.json audio paths, combat settings, controls rows, ending settings and
// the credits block.
#include <cstdlib>
#include <cstring>

#include "resources/resources.h"
#include "resources/resources_json.h"

// Bounds of the end cartoon kept at load, so that its grid and pace never
// divide by zero or index outside the grid.
static const int ENDING_GRID_MAX = 64;
// Upper limit parse_ending puts on frame_count through clamp_or_default, so a value of 20000 is
// stored as 10000.
static const int ENDING_FRAMES_MAX = 10000;
static const int ENDING_TICKS_MAX = 1000;

// Overwrites paths only inside the sections that are present as objects. When node, "tracks" or
// "tunes" is missing or of another type, the matching fields of res->audio keep what they held
// before the call.
void parse_audio(Resources *res, const cJSON *node) {
    if (!cJSON_IsObject(node)) return;
    AudioPaths *a = &res->audio;
    const cJSON *tracks = res_json_get(node, "tracks");
    if (cJSON_IsObject(tracks)) {
        res_json_copy(a->track_openworld, sizeof a->track_openworld, tracks, "openworld");
        res_json_copy(a->track_combat, sizeof a->track_combat, tracks, "combat");
        res_json_copy(a->track_intro, sizeof a->track_intro, tracks, "intro");
    }
    const cJSON *tunes = res_json_get(node, "tunes");
    if (cJSON_IsObject(tunes)) {
        res_json_copy(a->tune_walk, sizeof a->tune_walk, tunes, "walk");
        res_json_copy(a->tune_bump, sizeof a->tune_bump, tunes, "bump");
        res_json_copy(a->tune_chest, sizeof a->tune_chest, tunes, "chest");
        res_json_copy(a->tune_defeat, sizeof a->tune_defeat, tunes, "defeat");
        res_json_copy(a->tune_victory, sizeof a->tune_victory, tunes, "victory");
    }
}

// Resets the combat settings to their defaults first, then overlays what node supplies, so a
// missing section is a success that leaves the defaults. The two number-name arrays belong to res
// and are freed here on every call, which means their pointers must be null or heap blocks before
// the first call. Returns false only when an allocation fails.
bool parse_combat(Resources *res, const cJSON *node) {
    CombatSettings *c = &res->combat;
    free(c->number_name_mins);
    free(c->number_name_labels);
    // Clearing the pointers and the count right after the frees keeps a later call from freeing
    // the same blocks twice, also when this call returns early.
    c->number_name_mins = nullptr;
    c->number_name_labels = nullptr;
    c->number_name_count = 0;
    // The chart is a plain grid of characters with no terminator, so each cell that the file
    // leaves out or misspells reads as 'N'.
    memset(c->morale_chart, 'N', sizeof c->morale_chart);
    c->morale_as_army_view = 0;
    c->guardian_full_band = 0;
    c->field_obstacle_chance = 10;
    if (!cJSON_IsObject(node)) return true;

    c->morale_as_army_view = cJSON_IsTrue(res_json_get(node, "morale_as_army_view"));
    c->guardian_full_band = cJSON_IsTrue(res_json_get(node, "guardian_full_band"));
    int chance = res_json_int(node, "field_obstacle_chance", 10);
    // Out-of-range values are dropped, not clamped: 150 leaves the 10 set above, while 0 and 100
    // are both accepted.
    if (chance >= 0 && chance <= 100) c->field_obstacle_chance = chance;

    const cJSON *chart = res_json_get(node, "morale_chart");
    if (cJSON_IsArray(chart)) {
        int r = 0;
        for (const cJSON *row = chart->child; row && r < 5; row = row->next, ++r) {
            // The loop header still advances r here, so a malformed row keeps its defaults and the
            // rows after it stay in their places. Cells work the same way: a row of "H", "x", "L"
            // is stored as H N L N N.
            if (!cJSON_IsArray(row)) continue;
            int k = 0;
            for (const cJSON *cell = row->child; cell && k < 5; cell = cell->next, ++k) {
                if (!cJSON_IsString(cell)) continue;
                char v = cell->valuestring[0];
                if (v == 'H' || v == 'L' || v == 'N') c->morale_chart[r][k] = v;
            }
        }
    }

    const cJSON *names = res_json_get(node, "number_names");
    int n = cJSON_IsArray(names) ? cJSON_GetArraySize(names) : 0;
    if (n > 0) {
        bool failed = false;
        c->number_name_mins = static_cast<int *>(res_calloc(n, sizeof(int), "number names", &failed));
        c->number_name_labels = static_cast<char(*)[24]>(res_calloc(n, 24, "number names", &failed));
        // One of the two arrays may exist at this point. It stays in res with a count of zero, and
        // the next parse_combat call frees it.
        if (failed) return false;
        for (const cJSON *el = names->child; el && c->number_name_count < n; el = el->next) {
            // Entries that are not objects take no slot, so number_name_count can end below n. The
            // two arrays are parallel: entry i of the minimums belongs to label i, in file order,
            // and nothing here sorts them.
            if (!cJSON_IsObject(el)) continue;
            c->number_name_mins[c->number_name_count] = res_json_int(el, "min", 1);
            res_json_copy(c->number_name_labels[c->number_name_count], 24, el, "label");
            ++c->number_name_count;
        }
    }
    return true;
}

// Rebuilds the row list from scratch, with the count set to zero before any early return so that
// no rows of an earlier load survive. Rows past CONTROL_ROWS_MAX are dropped without a message.
void parse_controls(Resources *res, const cJSON *node) {
    ControlsSection *cs = &res->controls;
    cs->count = 0;
    const cJSON *settings = res_json_get(node, "settings");
    if (!cJSON_IsArray(settings)) return;
    for (const cJSON *el = settings->child; el && cs->count < CONTROL_ROWS_MAX; el = el->next) {
        if (!cJSON_IsObject(el)) continue;
        ControlSetting *row = &cs->rows[cs->count++];
        // The rows are fixed storage reused between loads, so each one is wiped before it is
        // filled.
        memset(row, 0, sizeof *row);
        res_json_copy(row->id, sizeof row->id, el, "id");
        res_json_copy(row->label, sizeof row->label, el, "label");
        res_copy_str(row->type, sizeof row->type, res_json_str(el, "type", "bool"));
        row->range = res_json_int(el, "range", 2);
        row->hidden = cJSON_IsTrue(res_json_get(el, "hidden"));
        row->audio = cJSON_IsTrue(res_json_get(el, "audio"));
    }
}

// Zero and negative values mean "not set" and become def before the limits apply. With def 6 and
// limits 1 to 64, 0 gives 6, 100 gives 64 and 3 stays 3.
static int clamp_or_default(int v, int def, int lo, int hi) {
    if (v <= 0) v = def;
    return v < lo ? lo : v > hi ? hi : v;
}

// Works in three steps: defaults, then overrides from node, then limits. The limits also run when
// node is no object, and every override passes the current field as its fallback, so a missing key
// keeps its default.
void parse_ending(Resources *res, const cJSON *node) {
    EndingSettings *e = &res->ending;
    memset(e, 0, sizeof *e);
    e->grid_width = 6;
    e->grid_height = 5;
    e->carpet_column = 4;
    e->carpet_length = 5;
    e->frame_count = 10;
    e->ticks_per_step = 2;
    e->troop_border = 1;
    if (cJSON_IsObject(node)) {
        res_json_copy(e->grass_tile, sizeof e->grass_tile, node, "grass_tile");
        res_json_copy(e->carpet_tile, sizeof e->carpet_tile, node, "carpet_tile");
        res_json_copy(e->hero_tile, sizeof e->hero_tile, node, "hero_tile");
        e->grid_width = res_json_int(node, "grid_width", e->grid_width);
        e->grid_height = res_json_int(node, "grid_height", e->grid_height);
        e->carpet_column = res_json_int(node, "carpet_column", e->carpet_column);
        e->carpet_length = res_json_int(node, "carpet_length", e->carpet_length);
        e->frame_count = res_json_int(node, "frame_count", e->frame_count);
        e->ticks_per_step = res_json_int(node, "ticks_per_step", e->ticks_per_step);
        e->troop_border = res_json_bool(node, "troop_border", true);
    }
    e->grid_width = clamp_or_default(e->grid_width, 6, 1, ENDING_GRID_MAX);
    e->grid_height = clamp_or_default(e->grid_height, 5, 1, ENDING_GRID_MAX);
    // The carpet limits depend on the grid size, so they must come after the grid has been
    // clamped. With grid_width 3 and the default column 4, the column becomes 2, the last one.
    // Zero is a valid column and a valid length, which is why clamp_or_default is not used for
    // these two.
    if (e->carpet_column < 0) e->carpet_column = 0;
    if (e->carpet_column >= e->grid_width) e->carpet_column = e->grid_width - 1;
    if (e->carpet_length < 0) e->carpet_length = 0;
    if (e->carpet_length > e->grid_height) e->carpet_length = e->grid_height;
    e->frame_count = clamp_or_default(e->frame_count, 10, 1, ENDING_FRAMES_MAX);
    e->ticks_per_step = clamp_or_default(e->ticks_per_step, 2, 1, ENDING_TICKS_MAX);
}

// Allocates room for every element but stores only the strings, so *count may end below n. It
// appends at *count and overwrites *list without freeing it, so callers must pass a null list and
// a zero count. A missing or empty array is a success that leaves both untouched.
static bool read_lines64(const cJSON *arr, char (**list)[64], int *count, const char *what) {
    int n = cJSON_IsArray(arr) ? cJSON_GetArraySize(arr) : 0;
    if (n <= 0) return true;
    bool failed = false;
    *list = static_cast<char(*)[64]>(res_calloc(n, 64, what, &failed));
    if (failed) return false;
    for (const cJSON *el = arr->child; el && *count < n; el = el->next)
        if (cJSON_IsString(el)) res_copy_str((*list)[(*count)++], 64, el->valuestring);
    return true;
}

// Frees the previous credits, then reads the new ones into a cleared section. A false return means
// an allocation failed; what was read so far stays in res and is released by the next call.
bool parse_credits(Resources *res, const cJSON *node) {
    CreditsSection *c = &res->credits;
    // The name lists hang off the group records, so they have to go before the groups array
    // itself.
    for (int i = 0; i < c->group_count; ++i)
        free(c->groups[i].names);
    free(c->groups);
    free(c->copyright);
    memset(c, 0, sizeof *c);
    if (!cJSON_IsObject(node)) return true;
    res_json_copy(c->image, sizeof c->image, node, "image");
    const cJSON *groups = res_json_get(node, "groups");
    int n = cJSON_IsArray(groups) ? cJSON_GetArraySize(groups) : 0;
    if (n > 0) {
        bool failed = false;
        c->groups = static_cast<CreditGroup *>(res_calloc(n, sizeof(CreditGroup), "credit groups", &failed));
        if (failed) return false;
        for (const cJSON *g = groups->child; g && c->group_count < n; g = g->next) {
            if (!cJSON_IsObject(g)) continue;
            // The group is counted before its names are read, so if that read fails the group is
            // still within group_count and the next call frees it. Its names and name_count must
            // start as zero, which rests on res_calloc handing back cleared memory.
            CreditGroup *cg = &c->groups[c->group_count++];
            res_json_copy(cg->label, sizeof cg->label, g, "label");
            if (!read_lines64(res_json_get(g, "names"), &cg->names, &cg->name_count, "credit names"))
                return false;
        }
    }
    return read_lines64(res_json_get(node, "copyright"), &c->copyright, &c->copyright_count,
                        "copyright lines");
}
