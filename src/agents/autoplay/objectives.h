// The solver's objective universe (every chest, artifact, map, orb, alcove,
// vista, castle, villain, hostile band and the scepter of a world), whether
// each is done, the prerequisites an objective needs and what gates it.
#pragma once

struct AutoplayContext;
struct Game;
struct Map;
struct Foe;

enum PlanStepKind : int {
    STEP_CHEST = 0,
    STEP_ARTIFACT = 1,
    STEP_NAVMAP = 2,
    STEP_ORB = 3,
    STEP_ALCOVE = 4,
    STEP_SIEGE_WEAPONS = 5,
    STEP_CASTLE = 6,
    STEP_VILLAIN = 7,
    STEP_FOE = 8,
    STEP_SCEPTER = 9,
    STEP_VISTA = 10,
    STEP_MUSTER = 11,
};

constexpr int STEP_MAX = 512;
constexpr int STEP_ID_SIZE = 32;
constexpr int STEP_LABEL_SIZE = 48;

struct PlanStep {
    int kind;
    int zone;
    int x;
    int y;
    char id[STEP_ID_SIZE];
    char label[STEP_LABEL_SIZE];
};

enum GateBit : int {
    GATE_BIT_ZONE = 1,
    GATE_BIT_CONTRACT = 2,
    GATE_BIT_FINALE = 4,
    GATE_BIT_SIEGE = 8,
    GATE_BIT_MAGIC = 16,
    GATE_BIT_ARTIFACT = 32,
};

// Builds the universe into set (STEP_MAX rows) and its count into the
// module's universe; the scratch map is overwritten.
bool plansteps_enumerate(const Game *game, Map *scratch, PlanStep *set);
// While on (a search runs on one pack), a game whose placements, foes,
// consumed tiles, bridges, events, castles and scepter are those of the last
// build gets that build again without its zones being loaded. Turning it on
// or off forgets the last build.
void plansteps_memo_enable(bool on);
// The universe last built: its rows and count.
const PlanStep *plan_universe();
int plan_universe_count();
int obj_key(const PlanStep *step);
bool planstep_is_done(const Game *game, const PlanStep *step);
const Foe *plan_find_foe(const Game *game, const char *id, int zone);
int prereq_unmet(AutoplayContext *ctx, const PlanStep *step, PlanStep *out, int max);
int prereq_gated(AutoplayContext *ctx, const PlanStep *step, int undone);
void prereq_dump(AutoplayContext *ctx, const PlanStep *set);
bool prereq_magic_enabled(const Game *game);
