// A small world for the question-and-answer tests: one grass zone with a
// second zone to sail to, the banners as short marked texts, and helpers that
// pose a question and answer it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adventure/pending_flows.h"
#include "adventure/player_io.h"
#include "uikit/prompt.h"
#include "world/fog.h"
#include "world/map.h"
#include "world/rules_fixture.h"

// A test calls begin() first, since army() and the question helpers all work on the game it sets
// up. It then poses a question through answer() and checks the returned outcome, the queued
// messages or the map. The constructor fills only the resources, so a test may still adjust zones
// or banners before begin().
class FlowWorld : public RulesWorld {
   public:
    Map map{};
    Fog fog{};

    FlowWorld() {
        usual_calendar();
        ZoneDef &z = zone("z", 8, 6, rows(8, 6));
        SET_TEXT(z.name, "Zeeland");
        z.hero_spawn_x = 1;
        z.hero_spawn_y = 1;
        ZoneDef &y = zone("y", 6, 4, rows(6, 4));
        y.hero_spawn_x = 2;
        y.hero_spawn_y = 2;
        BannerTable &b = res()->banners;
        SET_TEXT(b.search_nothing, "nothing here");
        SET_TEXT(b.zone_unreachable, "unreachable");
        SET_TEXT(b.town_no_gold, "no gold");
        SET_TEXT(b.no_troop_slots, "no slots");
        // The %...% markers stay in the text so that a test can see which values were substituted,
        // and the short wording around them tells one banner from another.
        SET_TEXT(b.alcove_no_gold, "need %COST% for %ZONE%");
        SET_TEXT(b.alcove_taught, "taught in %ZONE%");
        SET_TEXT(b.capture_contract, "caught %NAME% for %GOLD%");
        SET_TEXT(b.capture_free, "beat %NAME% for %GOLD%");
        SET_TEXT(b.capture_promoted, "; now %RANK%");
        SET_TEXT(b.capture_title, "Capture of %NAME%");
        SET_TEXT(b.encounter_hostile_header, "Band:");
        SET_TEXT(b.encounter_hostile_count_named, " %LABEL% %TROOP%;");
        SET_TEXT(b.encounter_hostile_count_numeric, " %COUNT% %TROOP%;");
        SET_TEXT(b.encounter_hostile_unknown, " who knows");
        SET_TEXT(b.encounter_join_named, "%LABEL% %TROOP% join?");
        SET_TEXT(b.encounter_join_numeric, "%COUNT% %TROOP% join?");
        SET_TEXT(b.encounter_join_title, "Friends: %TROOP%");
        SET_TEXT(b.encounter_wanderers, "they wander off");
        DialogTitleTexts &t = res()->ui.dialog_titles;
        SET_TEXT(t.foes, "Foes");
        SET_TEXT(t.alcove_result, "Alcove");
    }
    // The pending flow and the prompt outlive the fixture, so both are cleared here; otherwise a
    // question left open by one test would still be open in the next.
    ~FlowWorld() {
        MapFree(&map);
        FogFree(&fog);
        pending_reset();
        prompt_dismiss();  // asks open the process-wide prompt
    }

    // Builds h lines of w dots, each ended by a newline: rows(6, 4) gives four lines of "......".
    // A zero height gives an empty string.
    static std::string rows(int w, int h) {
        std::string text;
        for (int i = 0; i < h; ++i)
            text += std::string(static_cast<size_t>(w), '.') + "\n";
        return text;
    }

    // Allocates the game in zone "z" at (2, 2) with the map loaded and no
    // question open.
    void begin() {
        start();
        SET_TEXT(game.zone, "z");
        game.x = game.last_x = 2;
        game.y = game.last_y = 2;
        game.boat_x = game.boat_y = -1;
        game.days_left = 900;
        game.steps_left_today = 40;
        // A failed load ends begin() here, before the two resets, but ASSERT_TRUE does not by
        // itself stop the test that called it.
        ASSERT_TRUE(MapLoadZone(&map, res(), "z"));
        pending_reset();
        player_io_reset(&game);
    }

    // Replaces the whole army: every slot is emptied, then the stacks fill slots from 0 in the
    // order given. The index is not checked, so list no more stacks than the army has slots.
    void army(std::initializer_list<std::pair<const char *, int>> stacks) {
        int i = 0;
        for (ArmySlot &slot : game.army)
            slot = ArmySlot{};
        for (const auto &[id, count] : stacks) {
            SET_TEXT(game.army[i].troop_id, id);
            game.army[i++].count = count;
        }
    }

    // Poses `flow` silently and answers it.
    AnswerOutcome answer(int flow, int code, int number = 0, int fight = FIGHT_NONE) {
        // The question is always posed as ASK_YES_NO, whatever the flow; a numeric reply travels
        // in `number`. The outcome starts zeroed, so fields the answer leaves alone read as zero.
        pending_flow = flow;
        player_io_ask_self(&game, flow, ASK_YES_NO);
        AnswerOutcome o{};
        player_io_answer(&game, &map, &fog, res(), player_answer(code, number), fight, &o);
        return o;
    }

    // The texts of the queued messages of one channel, head first.
    std::vector<std::string> queued(int channel, bool headers = false) {
        std::vector<std::string> out;
        // The queue is a ring, so the index wraps at the capacity: with head 6, capacity 8 and
        // count 3, the slots read are 6, 7 and 0.
        for (int i = 0; i < game.io_count; ++i) {
            const PlayerIoMessage &m = game.io_messages[(game.io_head + i) % game.io_capacity];
            if (m.channel == channel) out.emplace_back(headers ? m.header : m.body);
        }
        return out;
    }
    std::vector<std::string> notes() { return queued(PIO_CHANNEL_NOTE); }

    // Finds the ask nearest the head, or null when none is queued. The pointer refers into the
    // game's own queue, so read it before anything changes that queue.
    const PlayerIoMessage *ask() {
        for (int i = 0; i < game.io_count; ++i) {
            const PlayerIoMessage &m = game.io_messages[(game.io_head + i) % game.io_capacity];
            if (m.channel == PIO_CHANNEL_ASK) return &m;
        }
        return nullptr;
    }

    // A position for which the map yields no tile counts as having no foe.
    bool foe_stamp(int x, int y) const {
        const MapTile *t = MapGetTile(&map, x, y);
        return t && t->interaction == INTERACT_FOE;
    }

    // Every spawn pool offers only this troop.
    void spawn_only(const char *troop_id) {
        // All tiers share this one array. Its five equal entries match the count of 5 set below,
        // so whichever index is drawn gives the same troop.
        ResId *pool = ids({troop_id, troop_id, troop_id, troop_id, troop_id});
        for (SpawnPool &p : res()->spawn.tier_troop_pool) {
            p.ids = pool;
            p.count = 5;
        }
    }
};
