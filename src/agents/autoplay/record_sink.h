// The record sink: every primitive the solver performs (a step, an answer, an
// adventure action) with the world fingerprint taken just before it, so that
// the path it found can be replayed on a fresh game.
#pragma once

#include <cstdint>

#include "adventure/pending_flows.h"

struct Game;
struct AutoplayContext;

enum RecEntryKind : uint8_t { REC_MOVE = 0, REC_ANSWER = 1, REC_ACTION = 2 };

enum RecAction : int {
    REC_GARRISON = 1,
    REC_UNGARRISON = 2,
    REC_DISMISS = 3,
    REC_BUY_TROOPS = 4,
    REC_BUY_SPELL = 5,
    REC_BUY_SIEGE = 6,
    REC_RENT_BOAT = 7,
    REC_CANCEL_BOAT = 8,
    REC_TAKE_CONTRACT = 9,
    REC_CAST = 10,
    REC_TOWN_GATE = 11,
    REC_CASTLE_GATE = 12,
    REC_SAIL = 13,
    REC_SEARCH = 14,
    REC_SPEND_DAYS = 15,
    REC_TAKE_OFF = 16,
    REC_LAND = 17,
    REC_DISCARD_SPELL = 18,
    REC_DISMISS_ESCAPE = 19,
};

constexpr int REC_NAME_SIZE = 32;
// What one autoplay run sizes the sink at.
constexpr int RECSINK_RUN_CAPACITY = 262144;

struct RecEntry {
    uint8_t kind;
    uint8_t action;
    uint8_t answer;
    uint8_t fight;
    int8_t dx;
    int8_t dy;
    uint8_t flow;
    int32_t arg_a;
    int32_t arg_b;
    int32_t amount;
    char name[REC_NAME_SIZE];
    uint32_t fp;
};

struct RecSink {
    RecEntry *entries;
    int count;
    int capacity;
};

RecSink *recsink();
bool recsink_init(int capacity);
void recsink_free();
bool recsink_truncated();
int recsink_mark();
void recsink_rollback(int mark);
// A copy of the entries for the caller (who frees it with delete[]); the count,
// 0 when empty, -1 for a null out or no memory.
int recsink_save_copy(RecEntry **out);
void recsink_restore_copy(const RecEntry *src, int n);

uint32_t rec_world_fp(const Game *game);
void rec_push_move(const Game *game, int dx, int dy);
RecEntry *rec_push_answer(const Game *game, int flow, PlayerAnswer answer, int fight);
void rec_push_action(const Game *game, int code, const char *name, int arg_a, int arg_b);
void rec_push_action_fp(uint32_t fp, int code, const char *name, int arg_a, int arg_b);

// Applies one recorded action to the live game again; informational result.
bool autoplay_apply_rec_action(AutoplayContext *ctx, const RecEntry *e);
