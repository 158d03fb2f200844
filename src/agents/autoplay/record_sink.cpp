// The record sink: every primitive the solver performs (a step, an answer, an
// adventure action) with the world fingerprint taken just before it, so that
// the path it found can be replayed on a fresh game.
#include "agents/autoplay/record_sink.h"

#include <cstring>
#include <new>

#include "agents/autoplay/diagnostics.h"
#include "world/game.h"

namespace {

// The one sink of the process; it owns the entries array, and entries from count up to capacity
// are free for reuse.
RecSink s_sink;
// Stays set through rollbacks and recsink_free until the next recsink_init, so a run can be
// checked for lost entries at its end.
bool s_truncated;

// The slot for the next entry, zeroed; null (counted as an overrun) when full.
RecEntry *next_entry() {
    // A sink that was never initialised, or was freed, takes this path too.
    if (!s_sink.entries || s_sink.count >= s_sink.capacity) {
        s_truncated = true;
        watchdog_hit("recsink");
        return nullptr;
    }
    RecEntry *e = &s_sink.entries[s_sink.count++];
    // Slots are reused after a rollback, and each kind of entry fills just its own fields, so old
    // values must be wiped.
    std::memset(e, 0, sizeof *e);
    return e;
}

uint32_t fp_text(uint32_t h, const char *text) {
    return game_fnv1a(h, text, std::strlen(text));
}

uint32_t fp_int(uint32_t h, int32_t v) {
    // Low byte first whatever the machine's byte order: 258 is hashed as 2, 1, 0, 0.
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                    static_cast<uint8_t>(v >> 24)};
    return game_fnv1a(h, b, 4);
}

}  // namespace

RecSink *recsink() {
    return &s_sink;
}

// Frees the previous entries first, so pointers into them end here. On a failure the sink is left
// empty, and each later push counts as an overrun.
bool recsink_init(int capacity) {
    delete[] s_sink.entries;
    s_sink = RecSink{};
    s_truncated = false;
    if (capacity <= 0) return false;
    RecEntry *entries = new (std::nothrow) RecEntry[capacity]();
    if (!entries) return false;
    s_sink.entries = entries;
    s_sink.capacity = capacity;
    return true;
}

void recsink_free() {
    delete[] s_sink.entries;
    s_sink = RecSink{};
}

bool recsink_truncated() {
    return s_truncated;
}

int recsink_mark() {
    return s_sink.count;
}

void recsink_rollback(int mark) {
    // Dropping entries just lowers the count; a mark beyond it is ignored, because the slots there
    // may hold stale data.
    if (mark >= 0 && mark <= s_sink.count) s_sink.count = mark;
}

int recsink_save_copy(RecEntry **out) {
    if (!out) return -1;
    *out = nullptr;
    if (!s_sink.entries || s_sink.count <= 0) return 0;
    RecEntry *copy = new (std::nothrow) RecEntry[s_sink.count];
    if (!copy) return -1;
    std::memcpy(copy, s_sink.entries, sizeof(RecEntry) * s_sink.count);
    *out = copy;
    return s_sink.count;
}

void recsink_restore_copy(const RecEntry *src, int n) {
    if (n < 0 || !s_sink.entries) return;
    // Limits the copy to the buffer: with a capacity of 100 and n of 150, the first 100 entries
    // come back.
    if (n > s_sink.capacity) n = s_sink.capacity;
    if (src && n > 0) std::memcpy(s_sink.entries, src, sizeof(RecEntry) * n);
    s_sink.count = n;
}

// Two worlds that differ only in something not hashed here, such as the fog, get the same value. A
// null game gives the bare basis.
uint32_t rec_world_fp(const Game *game) {
    uint32_t h = GAME_FNV_BASIS;
    if (!game) return h;
    h = fp_text(h, game->zone);
    h = fp_int(h, game->x);
    h = fp_int(h, game->y);
    h = fp_int(h, game->days_left);
    h = fp_int(h, game->gold);
    h = fp_int(h, game->leadership_current);
    h = fp_int(h, game->travel_mode);
    h = fp_text(h, game->active_contract);
    for (const ArmySlot &slot : game->army) {
        h = fp_text(h, slot.troop_id);
        h = fp_int(h, slot.count);
    }
    for (int i = 0; i < game->spell_count && game->spell_charges; ++i) h = fp_int(h, game->spell_charges[i]);
    return h;
}

// Must be called before the step is made, as the fingerprint is read from the game as it stands.
void rec_push_move(const Game *game, int dx, int dy) {
    uint32_t fp = rec_world_fp(game);
    RecEntry *e = next_entry();
    if (!e) return;
    e->kind = REC_MOVE;
    e->dx = static_cast<int8_t>(dx);
    e->dy = static_cast<int8_t>(dy);
    e->fp = fp;
}

// The returned entry lies in the sink itself, so the caller can still add to it until a rollback
// or recsink_init.
RecEntry *rec_push_answer(const Game *game, int flow, PlayerAnswer answer, int fight) {
    uint32_t fp = rec_world_fp(game);
    RecEntry *e = next_entry();
    if (!e) return nullptr;
    e->kind = REC_ANSWER;
    e->answer = static_cast<uint8_t>(player_answer_code(answer));
    e->amount = player_answer_number(answer);
    e->fight = static_cast<uint8_t>(fight);
    e->flow = static_cast<uint8_t>(flow);
    e->fp = fp;
    return e;
}

void rec_push_action(const Game *game, int code, const char *name, int arg_a, int arg_b) {
    rec_push_action_fp(rec_world_fp(game), code, name, arg_a, arg_b);
}

// For a caller that took the fingerprint earlier, when the world may have changed by the time the
// action is recorded.
void rec_push_action_fp(uint32_t fp, int code, const char *name, int arg_a, int arg_b) {
    RecEntry *e = next_entry();
    if (!e) return;
    e->kind = REC_ACTION;
    e->action = static_cast<uint8_t>(code);
    e->arg_a = arg_a;
    e->arg_b = arg_b;
    game_copy_id(e->name, sizeof e->name, name ? name : "");
    e->fp = fp;
}
