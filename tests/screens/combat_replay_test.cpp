// Battles fought headless and shown again on the combat screen: frames pinned
// at fixed steps, the agents' pace, the game left alone, the window closed
// during the show, and recordings that name stacks the battle does not have.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/pending_flows.h"
#include "agents/autoplay/autoplay_shell.h"
#include "agents/combat_policy.h"
#include "agents/demo/demo_shell.h"
#include "app/shell_context.h"
#include "audio/audio.h"
#include "combat/combat_headless.h"
#include "input/frame_host.h"
#include "screens/battle_fixture.h"
#include "screens/combat_replay.h"
#include "world/fog.h"
#include "world/map.h"

namespace {

// A step of 1/64 s keeps every time on the clock exact.
constexpr double kStep = 1.0 / 64.0;

// Frames one beat of `seconds` presents on the stepped clock.
int beat_frames(double seconds) {
    const int n = static_cast<int>(std::ceil(seconds / kStep - 1e-9));
    return n < 1 ? 1 : n;
}

void set_speed(int speed) {
    // Without a context the resolution fails at once, with the speed kept.
    EXPECT_FALSE(shell_autoplay_begin(nullptr, 1, nullptr, nullptr, 0, speed));
}

enum class Fight { Foe, Siege };

// The default pack's battle screen with the hero's pending fight: a band of
// the world or a castle of the game with a garrison of our choosing.
class ReplayScreen {
   public:
    explicit ReplayScreen(bool modern) : s(modern, modern ? 1280 : 640, modern ? 720 : 400) {}
    ~ReplayScreen() {
        pending_reset();
        set_speed(0);
        FogFree(&fog);
    }

    bool ok() const { return s.ok(); }

    // Sets the question the rules would be asking; false when the world has
    // nothing of the kind.
    bool ask(Fight fight, std::initializer_list<std::pair<const char *, int>> garrison) {
        Game *g = s.game();
        GarrisonSlot *slots = nullptr;
        if (fight == Fight::Foe) {
            for (int i = 0; i < g->foes.count && !slots; ++i) {
                Foe &f = g->foes.items[i];
                if (!f.alive || f.friendly) continue;
                std::snprintf(pending_foe_id, sizeof pending_foe_id, "%s", f.id);
                slots = f.garrison;
            }
            pending_flow = FLOW_FOE_HOSTILE;
        } else {
            if (g->castle_count < 1) return false;
            std::snprintf(pending_castle_id, sizeof pending_castle_id, "%s", g->castles[0].id);
            slots = g->castles[0].garrison;
            pending_flow = FLOW_SIEGE_MONSTER;
        }
        if (!slots) return false;
        for (int i = 0; i < GAME_ARMY_SLOTS; ++i)
            slots[i] = GarrisonSlot{};
        int i = 0;
        for (const auto &[id, count] : garrison) {
            game_copy_id(slots[i].troop_id, sizeof slots[i].troop_id, id);
            slots[i++].count = count;
        }
        return true;
    }

    // The pending fight fought headless on a copy of the game, as the agents
    // fight it before they show it.
    const CombatRecording &record() {
        Game copy{};
        copy.resources = s.game()->resources;
        EXPECT_TRUE(GameCopy(&copy, s.game()));
        int is_foe = 0;
        CombatTarget target{};
        EXPECT_TRUE(CombatTargetForPendingFlow(&copy, &is_foe, &target));
        entries.assign(2048, CombatRecordingEntry{});
        recording = CombatRecording{0, 2048, 0, entries.data(), 0, 0};
        combat_run_headless_rec(&copy, is_foe, &target, 256, autoplay_combat_policy, nullptr, &recording);
        GameFree(&copy);
        return recording;
    }

    int replay(const CombatRecording *r) {
        return RenderCombatRecord(&ctx, 0, r, s.sprites(), s.target());
    }

    BattleScreen s;
    Map map{};
    Fog fog{};
    ShellContext ctx{s.game(), &map, &fog, s.res(), s.sprites(), s.target(), nullptr};
    std::vector<CombatRecordingEntry> entries;
    CombatRecording recording{};
};

const std::initializer_list<std::pair<const char *, int>> kStrongArmy = {
    {"archers", 40}, {"knights", 12}, {"sprites", 60}, {"cavalry", 15}, {"peasants", 80}};
const std::initializer_list<std::pair<const char *, int>> kBand = {{"orcs", 25}, {"wolves", 20}, {"skeletons", 30}};
const std::initializer_list<std::pair<const char *, int>> kGarrison = {{"pikemen", 20}, {"archers", 10}};

struct GoldenCase {
    const char *name;
    bool modern;
    Fight fight;
};

class ReplayFrames : public testing::TestWithParam<GoldenCase> {};

// Frames at fixed steps of a won battle: the opening, beats in the middle and
// (legacy) the victory dialog; a window closed at that step ends the show
// with 1.
TEST_P(ReplayFrames, PinnedAtFixedSteps) {
    const GoldenCase &c = GetParam();
    const int beat = beat_frames(0.06);
    const struct {
        const char *step;
        int frames;  // the close arrives after one frame more; -1: into the victory dialog
    } steps[] = {
        {"opening", 1},
        {"entry1", beat + beat - 1},  // the last frame of the first blow
        {"entry6", 6 * beat + beat - 1},
        {"entry10", 10 * beat + 2},
        {"victory", -1},
    };
    for (const auto &st : steps) {
        SCOPED_TRACE(st.step);
        // The modern dialogs are drawn by the modern overlay, not by the replay.
        if (c.modern && st.frames < 0) continue;
        // A closed window stays closed: every step has a window of its own.
        ReplayScreen r(c.modern);
        if (!r.ok()) GTEST_SKIP() << "the default pack is not built";
        r.s.army(kStrongArmy);
        ASSERT_TRUE(r.ask(c.fight, c.fight == Fight::Foe ? kBand : kGarrison));
        const CombatRecording &rec = r.record();
        ASSERT_EQ(rec.outcome, COMBAT_RESULT_WON);
        ASSERT_GE(rec.count, 11);
        FrameClock clock(kStep);
        KeyScript keys;
        keys.close_after(st.frames < 0 ? (rec.count + 1) * beat + 8 : st.frames);
        EXPECT_EQ(r.replay(&rec), 1) << "the close ends the show";
        EXPECT_FALSE(dialog_is_active()) << "the replay leaves no dialog behind";
        const std::string name = std::string("combat_replay_") + c.name + "_" + st.step;
        r.s.dump(name);
        EXPECT_EQ(golden_hash_check(name, r.s.target_hash()), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Battles, ReplayFrames,
                         testing::Values(GoldenCase{"legacy_foe", false, Fight::Foe},
                                         GoldenCase{"legacy_siege", false, Fight::Siege},
                                         GoldenCase{"modern_foe", true, Fight::Foe},
                                         GoldenCase{"modern_siege", true, Fight::Siege}),
                         [](const testing::TestParamInfo<GoldenCase> &info) { return std::string(info.param.name); });

// The audio service over the pack, opened at once; without a device the
// music is not followed.
struct ScopedAudio {
    explicit ScopedAudio(Resources *res) { audio_init_blocking(res); }
    ~ScopedAudio() { audio_shutdown(); }
    bool ready() const { return audio_status() == AUDIO_READY; }
};

bool same_army(const Game &a, const Game &b) {
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i)
        if (std::strcmp(a.army[i].troop_id, b.army[i].troop_id) != 0 || a.army[i].count != b.army[i].count)
            return false;
    return true;
}

// Each beat lasts the agent's step delay and the victory dialog its read
// dwell; at the fast pace an entry is one frame. The game, its gold and army
// and the question the rules ask are the same afterwards, and the music is
// back to the open world.
TEST(CombatReplay, KeepsTheAgentsPaceAndLeavesTheGameAlone) {
    const struct {
        const char *name;
        int speed;  // -1: the demo is showing it
        double delay;
        double dwell;
    } cases[] = {
        {"normal", 0, 0.06, 0.9},
        {"slow", 1, 0.15, 1.8},
        {"fast", 2, 0.0, 0.3},
        {"demo", -1, 0.12, 1.1},
    };
    for (bool modern : {false, true})
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (modern ? " modern" : " legacy"));
            ReplayScreen r(modern);
            if (!r.ok()) GTEST_SKIP() << "the default pack is not built";
            r.s.army(kStrongArmy);
            ASSERT_TRUE(r.ask(Fight::Foe, kBand));
            const CombatRecording &rec = r.record();
            ASSERT_EQ(rec.outcome, COMBAT_RESULT_WON);
            FogInit(&r.fog);
            ScopedAudio audio(r.s.res());
            if (c.speed >= 0)
                set_speed(c.speed);
            else
                ASSERT_TRUE(shell_demo_begin(&r.ctx));

            Game before{};
            before.resources = r.s.game()->resources;
            ASSERT_TRUE(GameCopy(&before, r.s.game()));
            const uint32_t fingerprint = GameFingerprint(r.s.game(), GAME_FNV_BASIS);
            FrameClock clock(kStep);
            const double start = frame_host_time();
            EXPECT_EQ(r.replay(&rec), 0);
            const double took = frame_host_time() - start;
            if (c.speed < 0) shell_demo_end();

            const int frames = (rec.count + 1) * beat_frames(c.delay) + beat_frames(c.dwell);
            EXPECT_DOUBLE_EQ(took, frames * kStep);
            EXPECT_FALSE(dialog_is_active());
            if (audio.ready()) {
                EXPECT_EQ(audio_active_track(), TRACK_OPENWORLD);
            }
            EXPECT_EQ(GameFingerprint(r.s.game(), GAME_FNV_BASIS), fingerprint);
            EXPECT_EQ(r.s.game()->gold, before.gold);
            EXPECT_TRUE(same_army(*r.s.game(), before));
            EXPECT_EQ(pending_flow, FLOW_FOE_HOSTILE);
            GameFree(&before);
        }
}

// Alt+Enter during the show toggles full screen, as in the player's own
// battles; the show goes on to its end.
TEST(CombatReplay, AltEnterTogglesFullScreenDuringTheShow) {
    ReplayScreen r(false);
    if (!r.ok()) GTEST_SKIP() << "the default pack is not built";
    r.s.army(kStrongArmy);
    ASSERT_TRUE(r.ask(Fight::Foe, kBand));
    const CombatRecording &rec = r.record();
    ASSERT_GE(rec.count, 4);
    const bool before = frame_host_window_fullscreen();
    FrameClock clock(kStep);
    KeyScript keys;
    keys.chord(KEY_RIGHT_ALT, KEY_ENTER, 2 * beat_frames(0.06));
    EXPECT_EQ(r.replay(&rec), 0);
    EXPECT_NE(frame_host_window_fullscreen(), before);
}

// An empty recording of a lost battle shows the opening position for one
// step and no dialog.
TEST(CombatReplay, AnEmptyLostRecordingShowsTheOpeningOnce) {
    ReplayScreen r(false);
    if (!r.ok()) GTEST_SKIP() << "the default pack is not built";
    r.s.army(kStrongArmy);
    ASSERT_TRUE(r.ask(Fight::Foe, kBand));
    CombatRecording empty{0, 0, COMBAT_RESULT_LOST, nullptr, 0, 0};
    FrameClock clock(kStep);
    const double start = frame_host_time();
    EXPECT_EQ(r.replay(&empty), 0);
    EXPECT_DOUBLE_EQ(frame_host_time() - start, beat_frames(0.06) * kStep);
    EXPECT_FALSE(dialog_is_active());
}

// Without a context, a game, a target, a recording or a pending fight nothing
// is shown: no frame passes and the result is 0.
TEST(CombatReplay, NothingToShowDrawsNoFrame) {
    ReplayScreen r(false);
    if (!r.ok()) GTEST_SKIP() << "the default pack is not built";
    r.s.army(kStrongArmy);
    ASSERT_TRUE(r.ask(Fight::Foe, kBand));
    const CombatRecording rec = r.record();
    FrameClock clock(kStep);
    const double start = frame_host_time();
    ShellContext no_game = r.ctx;
    no_game.game = nullptr;
    EXPECT_EQ(RenderCombatRecord(nullptr, 0, &rec, r.s.sprites(), r.s.target()), 0);
    EXPECT_EQ(RenderCombatRecord(&no_game, 0, &rec, r.s.sprites(), r.s.target()), 0);
    EXPECT_EQ(RenderCombatRecord(&r.ctx, 0, &rec, r.s.sprites(), nullptr), 0);
    EXPECT_EQ(RenderCombatRecord(&r.ctx, 0, nullptr, r.s.sprites(), r.s.target()), 0);
    pending_flow = FLOW_NONE;
    EXPECT_EQ(r.replay(&rec), 0);
    EXPECT_EQ(frame_host_time(), start);
}

CombatRecordingEntry entry(int side, int slot, int target_side, int target_slot, int count, int target_count) {
    CombatRecordingEntry e{};
    e.side = static_cast<uint8_t>(side);
    e.slot = static_cast<uint8_t>(slot);
    e.target_side = static_cast<uint8_t>(target_side);
    e.target_slot = static_cast<uint8_t>(target_slot);
    e.x_after = 3;
    e.y_after = 2;
    e.actor_count = static_cast<int16_t>(count);
    e.target_count = static_cast<int16_t>(target_count);
    return e;
}

// Entries naming a side above 1, a slot above 4 or a stack the battle does
// not have change nothing: the last frame is the opening position.
TEST(CombatReplay, EntriesOffTheRecordChangeNothing) {
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern ? "modern" : "legacy");
        ReplayScreen r(modern);
        if (!r.ok()) GTEST_SKIP() << "the default pack is not built";
        r.s.army({{"knights", 12}, {"archers", 25}});
        ASSERT_TRUE(r.ask(Fight::Foe, kBand));
        FrameClock clock(kStep);
        CombatRecording empty{0, 0, COMBAT_RESULT_LOST, nullptr, 0, 0};
        ASSERT_EQ(r.replay(&empty), 0);
        const uint64_t opening = r.s.target_hash();

        std::vector<CombatRecordingEntry> off = {
            entry(2, 0, COMBAT_NO_TARGET, 0, 1, 0),  // no such side
            entry(0, 5, COMBAT_NO_TARGET, 0, 1, 0),  // no such slot
            entry(0, 3, COMBAT_NO_TARGET, 0, 1, 0),  // the hero's slot 3 is empty
            entry(9, 9, 2, 0, 1, 0),                 // a target on no side
            entry(9, 9, 1, 7, 1, 0),                 // a target in no slot
            entry(9, 9, 1, 4, 1, 0),                 // the band has no fifth stack
        };
        CombatRecording rec{static_cast<int>(off.size()), static_cast<int>(off.size()), COMBAT_RESULT_LOST,
                            off.data(), 0, 0};
        EXPECT_EQ(r.replay(&rec), 0);
        EXPECT_EQ(r.s.target_hash(), opening);
    }
}

// A log line that fills its whole field without an end is shown cut, never
// read past the field.
TEST(CombatReplay, ALogLineWithoutItsEndIsCut) {
    ReplayScreen r(false);
    if (!r.ok()) GTEST_SKIP() << "the default pack is not built";
    r.s.army({{"knights", 12}});
    ASSERT_TRUE(r.ask(Fight::Foe, kBand));
    // Exactly one entry on the heap, so a read past its end is caught.
    auto *line = new CombatRecordingEntry[1];
    line[0] = entry(0, 0, COMBAT_NO_TARGET, 0, 12, 0);
    std::memset(line[0].log, 'x', sizeof line[0].log);
    CombatRecording rec{1, 1, COMBAT_RESULT_LOST, line, 0, 0};
    FrameClock clock(kStep);
    EXPECT_EQ(r.replay(&rec), 0);
    delete[] line;
}

}  // namespace
