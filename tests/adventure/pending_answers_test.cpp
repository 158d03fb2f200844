// Answering the rules' questions: each flow's handler, the outcome it reports,
// the removal of the answered ask, the two encounter questions, the end texts
// and the week-end schedule.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/flow_fixture.h"
#include "screens/location_screens.h"
#include "screens/views.h"
#include "uikit/prompt.h"
#include "world/castle_report.h"

namespace {

using Strings = std::vector<std::string>;

// A linear search over the first count entries. The zone name is compared as text along with the
// square, so the same coordinates in another zone do not match. The tests use it beside the map
// checks, because the game's record of used-up squares and the map's current tile are two separate
// things.
bool consumed(const Game &g, const char *zone, int x, int y) {
    for (int i = 0; i < g.consumed.count; ++i) {
        const ConsumedTile &c = g.consumed.items[i];
        if (c.x == x && c.y == y && std::strcmp(c.zone, zone) == 0) return true;
    }
    return false;
}

// Writes each slot in order, empty ones included, so a single string compare checks order, counts
// and closed gaps at once. One stack of 5 elves gives "elf:5 :0 :0 :0 :0 ", with a trailing space.
// A slot that keeps its id but has no troops shows up as "orc:0 " and so differs from an empty
// one.
std::string army_text(const Game &g) {
    std::string s;
    for (const ArmySlot &slot : g.army)
        s += std::string(slot.troop_id) + ":" + std::to_string(slot.count) + " ";
    return s;
}

TEST(PlayerIoAnswer, WithoutAnOpenQuestionNothingHappens) {
    FlowWorld w;
    w.begin();
    w.army({{"elf", 5}, {"orc", 2}});
    // The ask is queued but pending_flow is not set here. The queue alone must not start a
    // handler: pending_flow decides which question is open.
    player_io_ask_self(&w.game, FLOW_DISMISS_ARMY, ASK_CHOICE);
    AnswerOutcome o{};
    // The outcome is filled with stale values first, so the checks below prove that it is reset
    // even when there is no question to answer.
    o.won = o.defeated = true;
    o.refused_slot = 9;
    player_io_answer(&w.game, &w.map, &w.fog, w.res(), player_answer(ANSWER_A), FIGHT_NONE, &o);
    EXPECT_FALSE(o.won || o.time_up || o.defeated || o.keep_flow);
    EXPECT_EQ(o.week_paid, 0);
    EXPECT_EQ(o.close_view, 0);
    EXPECT_EQ(o.refused_slot, -1);
    EXPECT_EQ(army_text(w.game), "elf:5 orc:2 :0 :0 :0 ");
    EXPECT_EQ(w.game.io_count, 1);  // the stray ask stays

    // Now a question is open but the game pointer is null. The call has to leave the flow as it
    // was, so that the same question can still be answered by the next call, which passes a real
    // game.
    pending_flow = FLOW_DISMISS_ARMY;
    player_io_answer(nullptr, nullptr, nullptr, nullptr, player_answer(ANSWER_A), FIGHT_NONE, &o);
    EXPECT_EQ(pending_flow, FLOW_DISMISS_ARMY);
    EXPECT_EQ(o.refused_slot, -1);
    // The outcome pointer is optional. With two stacks in the army the dismissal is not refused,
    // so the flow closes although nobody receives the result.
    player_io_answer(&w.game, &w.map, &w.fog, w.res(), player_answer(ANSWER_A), FIGHT_NONE, nullptr);
    EXPECT_EQ(pending_flow, FLOW_NONE);
}

// The ask is removed only when it stands first in the queue and carries the id of the flow being
// answered. With a note in front, both messages stay, which gives the 2 in the last row. The flow
// itself closes in all three rows, whatever happens to the queue.
TEST(PlayerIoAnswer, OnlyTheAnsweredAskAtTheHeadIsRemoved) {
    struct Case {
        const char *name;
        bool note_first;
        int asked;  // question id of the queued ask
        int remaining;
    };
    const Case cases[] = {
        {"the flow's own ask at the head", false, FLOW_DISMISS_LAST, 0},
        {"another question's ask", false, FLOW_SEARCH, 1},
        {"a note stands before the ask", true, FLOW_DISMISS_LAST, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld w;
        w.begin();
        if (c.note_first) player_io_note(&w.game, nullptr, "first");
        player_io_ask_self(&w.game, c.asked, ASK_YES_NO);
        pending_flow = FLOW_DISMISS_LAST;
        // The answer is no, so the handler changes nothing else and the queue length depends only
        // on the removal rule.
        player_io_answer(&w.game, &w.map, &w.fog, w.res(), player_answer(ANSWER_NO), FIGHT_NONE, nullptr);
        EXPECT_EQ(w.game.io_count, c.remaining);
        EXPECT_EQ(pending_flow, FLOW_NONE);
    }
}

// The answer code carries the slot: ANSWER_A + 1 means slot 1. A slot is refused when fewer than
// two stacks have troops, because dismissing the last one is a separate question with its own
// flow. Codes that name no slot, such as no, cancel or ANSWER_A + 5, close the flow and leave the
// army alone, even when only one stack is left.
TEST(PlayerIoAnswer, Dismissal) {
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, int>> stacks;
        int code;
        // True only for a refusal: the question stays open so the player can answer it again, and
        // refused_slot tells which slot was picked. In the other rows it is -1.
        bool keep_flow;
        int refused_slot;
        const char *army_after;
    };
    const Case cases[] = {
        {"one stack is refused", {{"elf", 5}}, ANSWER_A, true, 0, "elf:5 :0 :0 :0 :0 "},
        {"a second slot without troops counts for nothing",
         {{"elf", 5}, {"orc", 0}},
         ANSWER_A + 1,
         true,
         1,
         "elf:5 orc:0 :0 :0 :0 "},
        {"two stacks: the first goes, the other moves up",
         {{"elf", 5}, {"orc", 3}},
         ANSWER_A,
         false,
         -1,
         "orc:3 :0 :0 :0 :0 "},
        {"three stacks: the middle goes",
         {{"elf", 5}, {"orc", 3}, {"imp", 7}},
         ANSWER_A + 1,
         false,
         -1,
         "elf:5 imp:7 :0 :0 :0 "},
        {"the fifth stack",
         {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}},
         ANSWER_A + 4,
         false,
         -1,
         "a:1 b:2 c:3 d:4 :0 "},
        {"no was answered", {{"elf", 5}, {"orc", 3}}, ANSWER_NO, false, -1, "elf:5 orc:3 :0 :0 :0 "},
        {"cancel with one stack", {{"elf", 5}}, ANSWER_CANCEL, false, -1, "elf:5 :0 :0 :0 :0 "},
        {"a code beyond the slots",
         {{"elf", 5}, {"orc", 3}},
         ANSWER_A + 5,
         false,
         -1,
         "elf:5 orc:3 :0 :0 :0 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld w;
        w.begin();
        int i = 0;
        for (const auto &[id, count] : c.stacks) {
            // The pairs are written straight into consecutive slots, so the index of a pair is the
            // number added to ANSWER_A to pick it. This also allows a stack with an id and a count
            // of 0.
            SET_TEXT(w.game.army[i].troop_id, id);
            w.game.army[i++].count = count;
        }
        const AnswerOutcome o = w.answer(FLOW_DISMISS_ARMY, c.code);
        EXPECT_EQ(o.keep_flow, c.keep_flow);
        EXPECT_EQ(o.refused_slot, c.refused_slot);
        EXPECT_FALSE(o.defeated);
        EXPECT_EQ(pending_flow, c.keep_flow ? FLOW_DISMISS_ARMY : FLOW_NONE);
        EXPECT_EQ(army_text(w.game), c.army_after);
        // The queue is empty even after a refusal, since that is reported through refused_slot and
        // not as a message.
        EXPECT_EQ(w.game.io_count, 0);
    }
}

// Only yes gives the defeat. The handler reports it in the outcome, and no and cancel on the same
// world afterwards must report none, so the flag does not carry over from one answer to the next.
TEST(PlayerIoAnswer, DismissingTheLastStackDefeatsTheHero) {
    FlowWorld w;
    w.begin();
    EXPECT_TRUE(w.answer(FLOW_DISMISS_LAST, ANSWER_YES).defeated);
    EXPECT_FALSE(w.answer(FLOW_DISMISS_LAST, ANSWER_NO).defeated);
    EXPECT_FALSE(w.answer(FLOW_DISMISS_LAST, ANSWER_CANCEL).defeated);
}

// The number bought is the smallest of the number entered, the dwelling's population, what the
// gold pays for and the room that leadership leaves. With 1000 gold at 50 each, 30 entered and 50
// living there, it is 1000 / 50 = 20. A cost of 0 must not be used as a divisor; the gold then
// sets no limit.
TEST(PlayerIoAnswer, RecruitingAtADwelling) {
    struct Case {
        const char *name;
        int cost;
        int population;
        int gold;
        int entered;
        int code;
        // Troops already held use up leadership: 40 elves of 10 hit points take 400 of the 1000,
        // so 600 / 10 = 60 more fit.
        int held;  // elves already in slot 0
        bool army_full;
        int bought;
        // Only the full army is explained to the player. Too little gold, an entry of 0 and a
        // negative entry buy nothing without a message.
        const char *note;  // in-place note posted, "" none
    };
    // Elves have 10 hit points; leadership 1000 leaves room for 100.
    const Case cases[] = {
        {"within every cap", 50, 20, 1000, 5, ANSWER_YES, 0, false, 5, ""},
        {"above the population buys the population", 50, 20, 10000, 30, ANSWER_YES, 0, false, 20, ""},
        {"above the gold buys what the gold pays", 50, 50, 1000, 30, ANSWER_YES, 0, false, 20, ""},
        {"above the leadership buys the room", 50, 500, 100000, 200, ANSWER_YES, 0, false, 100, ""},
        {"a stack held lowers the room", 50, 500, 100000, 200, ANSWER_YES, 40, false, 60, ""},
        {"a free troop is limited by the other caps", 0, 50, 0, 30, ANSWER_YES, 0, false, 30, ""},
        {"a free troop with a small population", 0, 7, 0, 30, ANSWER_YES, 0, false, 7, ""},
        {"no gold for a single one", 50, 20, 49, 3, ANSWER_YES, 0, false, 0, ""},
        {"nothing entered", 50, 20, 1000, 0, ANSWER_YES, 0, false, 0, ""},
        {"a negative entry", 50, 20, 1000, -4, ANSWER_YES, 0, false, 0, ""},
        {"no was answered", 50, 20, 1000, 5, ANSWER_NO, 0, false, 0, ""},
        {"a full army", 50, 20, 1000, 5, ANSWER_YES, 0, true, 0, "no slots"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld w;
        w.troop("elf", "forest", 10, c.cost);
        w.begin();
        w.game.leadership_current = w.game.leadership_base = 1000;
        w.game.gold = c.gold;
        if (c.army_full)
            w.army({{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}});
        else if (c.held)
            w.army({{"elf", c.held}});
        // Room is reserved before the entry at count is written. A failed reservation ends the
        // test here, before the write could go past the end of the list.
        ASSERT_TRUE(GameReserveDwellings(&w.game, 1));
        Dwelling &d = w.game.dwellings.items[w.game.dwellings.count++];
        d = Dwelling{};
        SET_TEXT(d.zone, "z");
        d.x = 4;
        d.y = 3;
        SET_TEXT(d.troop_id, "elf");
        d.count = c.population;
        // The same dwelling is named twice: in the game's own at_dwelling fields and in the
        // pending globals that belong to the open question. Both have to agree with the entry
        // added above, at (4, 3) in zone "z".
        SET_TEXT(w.game.at_dwelling_troop, "elf");
        w.game.at_dwelling_x = 4;
        w.game.at_dwelling_y = 3;
        SET_TEXT(pending_dwelling_troop, "elf");
        SET_TEXT(pending_dwelling_zone, "z");
        pending_dwelling_x = 4;
        pending_dwelling_y = 3;

        const AnswerOutcome o = w.answer(FLOW_RECRUIT, c.code, c.entered);
        // The dwelling's view is to be closed after any of these answers, including no and a
        // purchase of nothing.
        EXPECT_EQ(o.close_view, VIEW_DWELLING);
        // Population and gold must move by the same number of troops. Buying 20 at 50 each takes
        // 20 from the dwelling and 1000 from the purse.
        EXPECT_EQ(w.game.dwellings.items[0].count, c.population - c.bought);
        EXPECT_EQ(w.game.gold, c.gold - c.bought * c.cost);
        const int elves = c.army_full ? 0 : c.held + c.bought;
        // A full army has troop "a" with a count of 1 in slot 0 and must keep it. Otherwise the
        // elves bought join those held in slot 0.
        EXPECT_EQ(w.game.army[0].count, c.army_full ? 1 : elves);
        EXPECT_EQ(w.notes(), c.note[0] ? Strings{c.note} : Strings{});
        // The pending fields are cleared whether or not anything was bought, so a later question
        // cannot pick up this dwelling. The coordinates go to -1, not 0, because 0 is a real
        // square.
        EXPECT_STREQ(pending_dwelling_troop, "");
        EXPECT_STREQ(pending_dwelling_zone, "");
        EXPECT_EQ(pending_dwelling_x, -1);
        EXPECT_EQ(pending_dwelling_y, -1);
    }
}

// The price is met by exactly 300 gold, while 299 is refused with a note. Declining is silent even
// with enough gold. Only a purchase uses up the alcove, so a hero who declined or was too poor
// finds it still there.
TEST(PlayerIoAnswer, BuyingMagicAtTheAlcove) {
    struct Case {
        const char *name;
        int gold;
        int code;
        bool rites_per_zone;
        bool taught;
        const char *note;
    };
    const Case cases[] = {
        {"gold equal to the price", 300, ANSWER_YES, false, true, "taught in Zeeland"},
        {"rites of this zone", 900, ANSWER_YES, true, true, "taught in Zeeland"},
        {"too little gold", 299, ANSWER_YES, false, false, "need 300 for Zeeland"},
        {"declined", 900, ANSWER_NO, false, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld w;
        // The alcove is described in the zone before begin(), because the map must already carry
        // it when the question is answered. The assertion after begin() checks this, as the later
        // tile checks would mean nothing without it.
        ZoneDef &z = w.zone_at(0);
        z.magic_alcove_x = 5;
        z.magic_alcove_y = 4;
        z.alcove_cost = 300;
        w.res()->rites_per_zone = c.rites_per_zone ? 1 : 0;
        w.begin();
        ASSERT_EQ(MapGetTile(&w.map, 5, 4)->interaction, INTERACT_ALCOVE);
        w.game.gold = c.gold;

        const AnswerOutcome o = w.answer(FLOW_ALCOVE, c.code);
        EXPECT_EQ(o.close_view, VIEW_ALCOVE);
        EXPECT_EQ(w.game.knows_magic, c.taught);
        EXPECT_EQ(w.game.gold, c.taught ? c.gold - 300 : c.gold);
        // With rites_per_zone on, the purchase also marks the current zone, here index 0. With it
        // off, knows_magic is set and the zone's mark stays false.
        EXPECT_EQ(w.game.zone_rites[0], c.taught && c.rites_per_zone);
        EXPECT_EQ(MapGetTile(&w.map, 5, 4)->interaction, c.taught ? INTERACT_NONE : INTERACT_ALCOVE);
        // The tile on the map and the game's record of used squares must change together.
        EXPECT_EQ(consumed(w.game, "z", 5, 4), c.taught);
        EXPECT_EQ(w.notes(), c.note[0] ? Strings{c.note} : Strings{});
        if (c.note[0]) {
            EXPECT_EQ(w.queued(PIO_CHANNEL_NOTE, true), Strings{"Alcove"});
            EXPECT_EQ(player_io_front(&w.game)->kind, PIO_NOTE_IN_PLACE);
        }
    }
}

// Sets up one castle, two villains and one class for the siege tests. The constructor fills the
// catalog, and start_siege() then begins the game and puts the castle into the wanted state. It
// must be called before an answer is given, because it also sets pending_castle_id, which names
// the besieged castle.
class SiegeWorld : public FlowWorld {
   public:
    SiegeWorld() {
        castle("keep");
        VillainDef &v = villain("v0", "Morbus");
        v.reward = 5000;
        SET_TEXT(v.army_troops[0], "orc");
        v.army_counts[0] = 40;
        // Slot 1 is left empty on purpose. A garrison filled from this army must keep the
        // positions, with the imps in slot 2 and a gap before them.
        SET_TEXT(v.army_troops[2], "imp");
        v.army_counts[2] = 9;
        SET_TEXT(v.army_troops[3], "ghost");  // none of them: the row is left out
        v.army_counts[3] = 0;
        SET_TEXT(v.army_troops[4], "a_troop_id_of_twenty_four");  // too long for a garrison slot
        v.army_counts[4] = 3;
        // Without a name, the texts fall back to the id, so this villain appears as "v1". It also
        // has no army of its own.
        villain("v1", "");
        ClassDef &k = add_class("knight");
        // The ranks are spaced so that one capture is enough for rank 1 but not for rank 2, which
        // needs five. A promotion after a single siege therefore moves up exactly one step.
        k.rank_count = 3;
        SET_TEXT(k.ranks[0].name, "Squire");
        SET_TEXT(k.ranks[1].id, "r1");
        SET_TEXT(k.ranks[1].name, "Lord");
        k.ranks[1].villains_needed = 1;
        k.ranks[2].villains_needed = 5;
        // The cycle has two places, matching the two contracts that start_siege() fills in.
        res()->cycle_length = 2;
    }

    Castle &keep() { return game.castles[0]; }

    void start_siege(int owner, const char *villain_id) {
        begin();
        SET_TEXT(game.class_id, "knight");
        SET_TEXT(game.rank_title, "Squire");
        SET_TEXT(game.contract_cycle[0], "v0");
        SET_TEXT(game.contract_cycle[1], "v1");
        game.max_contract = 2;
        SET_TEXT(keep().id, "keep");
        keep().owner = owner;
        SET_TEXT(keep().villain, villain_id);
        // A single troll marks the untouched garrison. Afterwards the tests can tell three results
        // apart: still a troll, emptied by a capture, or refilled with the villain's orcs.
        SET_TEXT(keep().garrison[0].troop_id, "troll");
        keep().garrison[0].count = 1;
        SET_TEXT(pending_castle_id, "keep");
    }
};

// The battle's result is handed in together with the yes. Winning takes the castle and empties its
// garrison. Any result other than won or none counts as a defeat, shown by the made-up value 7.
// FIGHT_NONE leaves both the castle and the hero as they were.
TEST(PlayerIoAnswer, SiegeOfAMonsterCastle) {
    struct Case {
        const char *name;
        int fight;
        bool defeated;
        bool taken;
    };
    const Case cases[] = {
        {"won", FIGHT_WON, false, true},
        {"lost", FIGHT_LOST, true, false},
        {"any other result counts as lost", 7, true, false},
        {"no battle was fought", FIGHT_NONE, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SiegeWorld w;
        w.start_siege(OWNER_MONSTERS, "");
        const AnswerOutcome o = w.answer(FLOW_SIEGE_MONSTER, ANSWER_YES, 0, c.fight);
        EXPECT_EQ(o.defeated, c.defeated);
        EXPECT_EQ(w.keep().owner, c.taken ? OWNER_PLAYER : OWNER_MONSTERS);
        EXPECT_EQ(w.keep().visited && w.keep().taken, c.taken);
        EXPECT_STREQ(w.keep().garrison[0].troop_id, c.taken ? "" : "troll");
        // After a win the hero counts as being at the castle. Otherwise at_castle stays empty.
        EXPECT_STREQ(w.game.at_castle, c.taken ? "keep" : "");
        // The pending castle is cleared even when no battle took place, so each siege has to name
        // its castle anew.
        EXPECT_STREQ(pending_castle_id, "");
        EXPECT_EQ(pending_flow, FLOW_NONE);
    }
}

// Winning is not enough to take this castle: the villain must also be the one under the active
// contract. Without that, the reward is 0, the castle stays his and his army returns to the
// garrison. A lost battle or none posts no note.
TEST(PlayerIoAnswer, SiegeOfAVillainsCastle) {
    struct Case {
        const char *name;
        const char *villain;
        const char *contract;
        // With autoplay on, the rank is raised during the capture itself and the news is appended
        // to the same note, as in "; now Lord". With it off, the rank index stays 0 although the
        // capture is enough for the next rank.
        bool autoplay;
        int fight;
        bool defeated;
        bool captured;
        const char *note;
        const char *header;
    };
    const Case cases[] = {
        {"captured under contract", "v0", "v0", false, FIGHT_WON, false, true, "caught Morbus for 5000",
         "Capture of Morbus"},
        {"captured by the solver, who is promoted at once", "v0", "v0", true, FIGHT_WON, false, true,
         "caught Morbus for 5000; now Lord", "Capture of Morbus"},
        {"won without a contract", "v0", "v1", false, FIGHT_WON, false, false, "beat Morbus for 0",
         "Capture of Morbus"},
        {"a villain without a name", "v1", "", false, FIGHT_WON, false, false, "beat v1 for 0",
         "Capture of v1"},
        {"lost", "v0", "v0", false, FIGHT_LOST, true, false, "", ""},
        {"no battle", "v0", "v0", false, FIGHT_NONE, false, false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SiegeWorld w;
        w.start_siege(OWNER_VILLAIN, c.villain);
        SET_TEXT(w.game.active_contract, c.contract);
        w.game.autoplay = c.autoplay;
        w.game.gold = 100;
        const bool fought = c.fight == FIGHT_WON;

        const AnswerOutcome o = w.answer(FLOW_SIEGE_VILLAIN, ANSWER_YES, 0, c.fight);
        EXPECT_EQ(o.defeated, c.defeated);
        EXPECT_EQ(w.keep().owner, c.captured ? OWNER_PLAYER : OWNER_VILLAIN);
        EXPECT_STREQ(w.keep().villain, c.captured ? "" : c.villain);
        // The reward is added to the gold already held: 100 + 5000 = 5100. A win without the
        // contract leaves the 100 unchanged.
        EXPECT_EQ(w.game.gold, c.captured ? 5100 : 100);
        EXPECT_EQ(w.game.villains_caught[0], c.captured);
        EXPECT_STREQ(w.game.at_castle, c.captured ? "keep" : "");
        EXPECT_EQ(w.game.rank_index, c.captured && c.autoplay ? 1 : 0);
        if (c.captured) {
            EXPECT_STREQ(w.game.active_contract, "");
            EXPECT_STREQ(w.game.contract_cycle[0], "");  // no villain left to bring in
            EXPECT_STREQ(w.keep().garrison[0].troop_id, "");
        }
        // Only v0 has an army in this fixture, so the refill is checked for him alone. It is
        // expected after a won battle that did not lead to a capture.
        const bool refilled = fought && !c.captured && std::strcmp(c.villain, "v0") == 0;
        if (refilled) {
            // The villain's army stands in the garrison again.
            EXPECT_STREQ(w.keep().garrison[0].troop_id, "orc");
            EXPECT_EQ(w.keep().garrison[0].count, 40);
            // The gap in the villain's army is kept. Slots 3 and 4 stay empty as well: one row has
            // a count of 0, and the other's id is left out and not cut short.
            EXPECT_STREQ(w.keep().garrison[1].troop_id, "");
            EXPECT_STREQ(w.keep().garrison[2].troop_id, "imp");
            EXPECT_EQ(w.keep().garrison[2].count, 9);
            EXPECT_STREQ(w.keep().garrison[3].troop_id, "");
            EXPECT_STREQ(w.keep().garrison[4].troop_id, "");
        }
        // The mark for having been beaten before goes with the refill. A capture, a loss or no
        // battle leaves it unset.
        EXPECT_EQ(w.game.villains_prefought[0], refilled);
        EXPECT_EQ(w.notes(), c.note[0] ? Strings{c.note} : Strings{});
        if (c.note[0]) {
            EXPECT_EQ(w.queued(PIO_CHANNEL_NOTE, true), Strings{c.header});
            const PlayerIoMessage *m = player_io_front(&w.game);
            EXPECT_EQ(m->face_kind, FACE_VILLAIN);
            // The portrait is chosen by the villain's place in the catalog, so v1 gives 1 even
            // though his name is empty.
            EXPECT_EQ(m->face_index, std::strcmp(c.villain, "v0") == 0 ? 0 : 1);
        }
        EXPECT_STREQ(pending_castle_id, "");
    }
}

// There are two ways to meet. If the hero walked into the band, he already stands on his old
// square and evading moves nothing. If the band followed him, both share (3, 2), and evading has
// to put him back to the saved square with his saved way of travel and boat. Winning or losing
// never moves him.
TEST(PlayerIoAnswer, FightingOrEvadingABand) {
    struct Case {
        const char *name;
        int fight;
        bool followed;  // the band caught the hero (else he walked into it)
        bool defeated;
        bool dead;
        int hero_x;
        // Whether the band stands on the map afterwards. Beating it clears the square. Evading a
        // band that followed the hero must stamp it, since no stamp was there while he occupied
        // the square.
        bool stamp;
    };
    // The band stands on (3, 2); the hero stepped from (2, 2) towards it.
    const Case cases[] = {
        {"won where the hero walked into it", FIGHT_WON, false, false, true, 2, false},
        {"won after it followed the hero", FIGHT_WON, true, false, true, 3, false},
        {"lost", FIGHT_LOST, false, true, false, 2, true},
        {"evaded where the hero walked into it", FIGHT_NONE, false, false, false, 2, true},
        {"evaded after it followed the hero", FIGHT_NONE, true, false, false, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld w;
        w.begin();
        Foe &f = w.foe("z", "band", 3, 2);
        // A band that walked onto the hero's square is not stamped there; one
        // he walked into stands stamped while he was put back.
        if (!c.followed) MapStampFoe(&w.map, 3, 2, "band");
        w.game.x = c.followed ? 3 : 2;
        w.game.y = 2;
        w.game.last_x = 2;
        w.game.last_y = 2;
        // In the followed case the hero arrived by boat, so the boat shares his square (3, 2). The
        // saved state is on foot with the boat at (6, 5). All these values differ, so a restore
        // that forgets the travel mode or the boat is noticed.
        w.game.travel_mode = c.followed ? TRAVEL_BOAT : TRAVEL_FOOT;
        w.game.boat_x = c.followed ? 3 : 6;
        w.game.boat_y = c.followed ? 2 : 5;
        SET_TEXT(pending_foe_id, "band");
        pending_foe_x = 3;
        pending_foe_y = 2;
        pending_foe_bounce = c.followed;
        pending_foe_back_x = 2;
        pending_foe_back_y = 2;
        pending_foe_back_travel = TRAVEL_FOOT;
        pending_foe_back_boat_x = 6;
        pending_foe_back_boat_y = 5;

        // FIGHT_NONE is read as zero here, so evading is sent as no and a fought battle as yes.
        const AnswerOutcome o = w.answer(FLOW_FOE_HOSTILE, c.fight ? ANSWER_YES : ANSWER_NO, 0, c.fight);
        // The one combination that moves the hero back. In each other row his position, travel
        // mode and boat must equal what was set above.
        const bool bounced = c.followed && c.fight == FIGHT_NONE;
        EXPECT_EQ(o.defeated, c.defeated);
        EXPECT_EQ(f.alive, !c.dead);
        EXPECT_EQ(w.game.x, c.hero_x);
        EXPECT_EQ(w.game.last_x, 2);
        EXPECT_EQ(w.game.travel_mode, c.followed && !bounced ? TRAVEL_BOAT : TRAVEL_FOOT);
        EXPECT_EQ(w.game.boat_x, c.followed && !bounced ? 3 : 6);
        EXPECT_EQ(w.game.boat_y, c.followed && !bounced ? 2 : 5);
        EXPECT_EQ(w.foe_stamp(3, 2), c.stamp);
        // Cleared after a win, a loss and an evasion alike. A bounce flag left over would push the
        // hero back after some later meeting.
        EXPECT_STREQ(pending_foe_id, "");
        EXPECT_EQ(pending_foe_x, -1);
        EXPECT_FALSE(pending_foe_bounce);
    }
}

TEST(PlayerIoAnswer, BeatingABandWithoutARecordClearsTheMeetingSquare) {
    FlowWorld w;
    w.begin();
    MapStampFoe(&w.map, 4, 4, "ghost");
    // No foe record exists for this stamp and no id is pending, so the pending square is all the
    // handler has to go by. It must clear that square without needing a record.
    pending_foe_x = pending_foe_y = 4;
    EXPECT_FALSE(w.answer(FLOW_FOE_HOSTILE, ANSWER_YES, 0, FIGHT_WON).defeated);
    EXPECT_FALSE(w.foe_stamp(4, 4));
}

// Gold gives 1000 + 700. Leadership gives 100 + 40 and raises both the base and the current value.
// Any other code gives neither, yet it still closes the question and clears both amounts, so the
// chest cannot be asked about again.
TEST(PlayerIoAnswer, ChestChoice) {
    struct Case {
        const char *name;
        int code;
        int gold;
        int leadership;
    };
    const Case cases[] = {
        {"A takes the gold", ANSWER_A, 1700, 100},
        {"B takes the leadership", ANSWER_B, 1000, 140},
        {"yes is neither", ANSWER_YES, 1000, 100},
        {"cancel is neither", ANSWER_CANCEL, 1000, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld w;
        w.begin();
        w.game.gold = 1000;
        w.game.leadership_base = w.game.leadership_current = 100;
        pending_chest_gold = 700;
        pending_chest_leadership = 40;
        w.answer(FLOW_CHEST_CHOICE, c.code);
        EXPECT_EQ(w.game.gold, c.gold);
        EXPECT_EQ(w.game.leadership_base, c.leadership);
        EXPECT_EQ(w.game.leadership_current, c.leadership);
        EXPECT_EQ(pending_chest_gold, 0);
        EXPECT_EQ(pending_chest_leadership, 0);
        EXPECT_EQ(pending_flow, FLOW_NONE);
    }
}

// A band that meets the hero while the chest's question is open waits in the pending_foe_held
// fields. Answering the chest closes that flow and opens the band's in the same call, so
// pending_flow is the next question's id afterwards and not FLOW_NONE.
TEST(PlayerIoAnswer, ABandHeldBehindTheChestAsksRightAfterIt) {
    for (const bool friendly : {false, true}) {
        SCOPED_TRACE(friendly ? "friendly" : "hostile");
        FlowWorld w;
        // The catalog entry and the spawn setting matter to the friendly case, where the troop on
        // offer is drawn from what can spawn. With elves as the only choice, the question is
        // certain to be asked.
        w.troop("elf", "forest", 1, 10).tier_counts[0] = 6;
        w.spawn_only("elf");
        w.begin();
        w.game.gold = 10;
        Foe &f = w.foe("z", "band", 3, 3);
        f.friendly = friendly;
        SET_TEXT(f.garrison[0].troop_id, "elf");
        f.garrison[0].count = 4;
        pending_chest_gold = 500;
        pending_foe_held = true;
        pending_foe_held_friendly = friendly;
        SET_TEXT(pending_foe_held_id, "band");
        pending_foe_held_x = 3;
        pending_foe_held_y = 3;
        pending_foe_held_back_x = 2;
        pending_foe_held_back_y = 3;
        // The saved way back has a boat on the hero's former square (2, 3). The hostile question
        // must take over these values unchanged, or evading would put him back wrongly.
        pending_foe_held_back_travel = TRAVEL_BOAT;
        pending_foe_held_back_boat_x = 2;
        pending_foe_held_back_boat_y = 3;
        // The ask is queued by hand and answered directly, so exactly one message is known to be
        // there before the call. The single message found afterwards must then be the band's.
        player_io_ask_self(&w.game, FLOW_CHEST_CHOICE, ASK_AB);
        pending_flow = FLOW_CHEST_CHOICE;
        player_io_answer(&w.game, &w.map, &w.fog, w.res(), player_answer(ANSWER_A), FIGHT_NONE, nullptr);

        EXPECT_EQ(w.game.gold, 510);
        EXPECT_FALSE(pending_foe_held);
        EXPECT_EQ(pending_flow, friendly ? FLOW_FOE_FRIENDLY : FLOW_FOE_HOSTILE);
        const PlayerIoMessage *ask = w.ask();
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->question_id, pending_flow);
        EXPECT_EQ(w.game.io_count, 1);  // the chest's ask is gone
        if (friendly) {
            EXPECT_STREQ(pending_friendly_foe_id, "band");
            // The friendly question keeps its meeting square in the pending_dwelling fields, while
            // the hostile one uses pending_foe.
            EXPECT_EQ(pending_dwelling_x, 3);
        } else {
            EXPECT_STREQ(pending_foe_id, "band");
            EXPECT_EQ(pending_foe_x, 3);
            // A held band is treated as one that followed the hero, so evading it has to move him
            // back.
            EXPECT_TRUE(pending_foe_bounce);
            EXPECT_EQ(pending_foe_back_x, 2);
            EXPECT_EQ(pending_foe_back_y, 3);
            EXPECT_EQ(pending_foe_back_travel, TRAVEL_BOAT);
            EXPECT_EQ(pending_foe_back_boat_x, 2);
            EXPECT_EQ(pending_foe_back_boat_y, 3);
            EXPECT_FALSE(pending_foe_evade_blocked);
        }
    }
}

// In the corner (0, 0) only (1, 0), (0, 1) and (1, 1) lie on the map, and each holds a band. With
// evade_needs_free_square on, evasion is then blocked. The previous test leaves the setting alone
// and expects no block.
TEST(PlayerIoAnswer, EvasionBlockedForABandHeldBehindTheChest) {
    FlowWorld w;
    w.res()->evade_needs_free_square = 1;
    w.begin();
    w.game.x = 0;
    w.game.y = 0;
    // Bands on every square around the corner the hero stands in.
    w.foe("z", "band", 1, 0);
    w.foe("z", "b2", 0, 1);
    w.foe("z", "b3", 1, 1);
    pending_foe_held = true;
    // The friendly flag is not set for this held band, so the hostile question follows the chest.
    SET_TEXT(pending_foe_held_id, "band");
    w.answer(FLOW_CHEST_CHOICE, ANSWER_B);
    EXPECT_EQ(pending_flow, FLOW_FOE_HOSTILE);
    EXPECT_TRUE(pending_foe_evade_blocked);
}

// The answer decides only whether the troops join: yes turns 2 elves into 2 + 6 = 8. In both cases
// the band is dead afterwards and its squares are used up, so declining does not leave it there
// for another try.
TEST(PlayerIoAnswer, AFriendlyBandLeavesWhateverTheAnswer) {
    for (const int code : {ANSWER_YES, ANSWER_NO}) {
        SCOPED_TRACE(code);
        FlowWorld w;
        w.troop("elf", "forest");
        w.begin();
        w.army({{"orc", 3}, {"elf", 2}});
        Foe &f = w.foe("z", "friends", 5, 1);
        f.friendly = true;
        // Two squares are involved, the one in the band's record and the one where it met the
        // hero. Both must lose their stamp and be recorded as consumed, or the band could still be
        // seen or come back on one of them.
        MapStampFoe(&w.map, 5, 1, "friends");
        MapStampFoe(&w.map, 4, 1, "friends");  // where it met the hero
        SET_TEXT(pending_dwelling_troop, "elf");
        pending_friendly_count = 6;
        SET_TEXT(pending_friendly_foe_id, "friends");
        SET_TEXT(pending_dwelling_zone, "z");
        pending_dwelling_x = 4;
        pending_dwelling_y = 1;

        w.answer(FLOW_FOE_FRIENDLY, code);
        EXPECT_EQ(w.game.army[1].count, code == ANSWER_YES ? 8 : 2);
        EXPECT_FALSE(f.alive);
        EXPECT_FALSE(w.foe_stamp(4, 1));
        EXPECT_FALSE(w.foe_stamp(5, 1));
        EXPECT_TRUE(consumed(w.game, "z", 4, 1));
        EXPECT_TRUE(consumed(w.game, "z", 5, 1));
        EXPECT_STREQ(pending_dwelling_troop, "");
        EXPECT_STREQ(pending_friendly_foe_id, "");
        EXPECT_EQ(pending_friendly_count, 0);
        EXPECT_EQ(pending_dwelling_x, -1);
    }
}

// Yes takes one charge from the chosen spell and from no other. With two spells known, index 2 is
// past the end and -1 means none chosen; neither may change a charge. The pending index returns to
// -1 in every row.
TEST(PlayerIoAnswer, DiscardingASpellCharge) {
    struct Case {
        int spell;
        int code;
        int charges[2];
    };
    const Case cases[] = {
        {1, ANSWER_YES, {3, 0}}, {0, ANSWER_YES, {2, 1}},  {0, ANSWER_NO, {3, 1}},
        {2, ANSWER_YES, {3, 1}}, {-1, ANSWER_YES, {3, 1}},
    };
    for (const Case &c : cases) {
        FlowWorld w;
        w.spell("fire");
        w.spell("ice");
        w.begin();
        w.game.spell_charges[0] = 3;
        w.game.spell_charges[1] = 1;
        pending_discard_spell_idx = c.spell;
        w.answer(FLOW_DISCARD_SPELL, c.code);
        EXPECT_EQ(w.game.spell_charges[0], c.charges[0]) << c.spell;
        EXPECT_EQ(w.game.spell_charges[1], c.charges[1]) << c.spell;
        EXPECT_EQ(pending_discard_spell_idx, -1);
    }
    // A fresh world in which the spell has no charge to begin with. A plain decrement would make
    // it -1.
    FlowWorld w;
    w.spell("fire");
    w.begin();
    pending_discard_spell_idx = 0;
    w.answer(FLOW_DISCARD_SPELL, ANSWER_YES);
    EXPECT_EQ(w.game.spell_charges[0], 0);  // never below 0
}

// Finding the scepter ends the search before any days are spent. Starting from 897, five days
// would pass 895 and end a week, so the unchanged day count and the payment of 0 show that none
// were taken.
TEST(PlayerIoAnswer, SearchingForTheScepter) {
    struct Case {
        const char *name;
        bool on_scepter;
        int code;
        int days_left;
        bool won;
        bool time_up;
        // From 899, five days lead to 894, past the end of the first week at 895, so the 1500 is
        // paid once. With 3 days left the count stops at 0 instead of going negative, the game is
        // over and no payment or note follows.
        int week_paid;
        int days_after;
        bool note;
    };
    // Search costs 5 days; weeks are 5 days long out of 900 on easy.
    const Case cases[] = {
        {"on the scepter's square", true, ANSWER_YES, 897, true, false, 0, 897, false},
        {"elsewhere, within a week", false, ANSWER_YES, 899, false, false, 1500, 894, true},
        {"elsewhere, with too few days left", false, ANSWER_YES, 3, false, true, 0, 0, false},
        {"declined", false, ANSWER_NO, 899, false, false, 0, 899, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld w;
        w.res()->search_cost_days = 5;
        w.begin();
        w.game.days_left = c.days_left;
        w.game.commission_weekly = 1500;
        SET_TEXT(w.game.scepter_zone, "z");
        // The hero stands on (2, 2), so x = 2 puts the scepter under him and x = 5 puts it
        // elsewhere in the same zone.
        w.game.scepter_x = c.on_scepter ? 2 : 5;
        w.game.scepter_y = 2;
        const AnswerOutcome o = w.answer(FLOW_SEARCH, c.code);
        EXPECT_EQ(o.won, c.won);
        EXPECT_EQ(w.game.won, c.won);
        EXPECT_EQ(o.time_up, c.time_up);
        EXPECT_EQ(w.game.game_over, c.time_up);
        EXPECT_EQ(o.week_paid, c.week_paid);
        EXPECT_EQ(w.game.days_left, c.days_after);
        EXPECT_EQ(w.notes(), c.note ? Strings{"nothing here"} : Strings{});
    }
}

// The code picks a row of the offer: ANSWER_A + 1 is the second. Only a completed voyage takes
// time, 900 - 5 = 895, which ends the week and pays the 700. A row past the offer or a refusal
// costs nothing, and a zone without a map is reported in a note with the hero still in "z".
TEST(PlayerIoAnswer, SailingToAnotherContinent) {
    struct Case {
        const char *name;
        int code;
        int count;
        const char *zone_after;
        bool week;
        const char *note;
    };
    const Case cases[] = {
        {"the second row", ANSWER_A + 1, 2, "y", true, ""},
        {"a row beyond the offer", ANSWER_A + 2, 2, "z", false, ""},
        {"no choice", ANSWER_NO, 2, "z", false, ""},
        {"a zone without a map", ANSWER_A, 2, "z", false, "unreachable"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld w;
        w.begin();
        w.game.commission_weekly = 700;
        SET_TEXT(pending_nav_zones[0], "nowhere");
        SET_TEXT(pending_nav_zones[1], "y");
        pending_nav_count = c.count;
        const AnswerOutcome o = w.answer(FLOW_NAVIGATE, c.code);
        EXPECT_STREQ(w.game.zone, c.zone_after);
        EXPECT_EQ(o.week_paid, c.week ? 700 : 0);
        EXPECT_EQ(w.game.days_left, c.week ? 895 : 900);
        EXPECT_EQ(w.notes(), c.note[0] ? Strings{c.note} : Strings{});
        // The offer is dropped in every row, failed voyages included, so an old list cannot be
        // chosen from later.
        EXPECT_EQ(pending_nav_count, 0);
    }
}

// Each garrison row with troops becomes "count name;", and empty or used-up rows are skipped. If
// the band has no record, the body says so and the count words play no part.
TEST(EncounterQuestions, AHostileBandListsItsTroops) {
    struct Case {
        const char *name;
        bool with_record;
        bool count_words;
        const char *body;
    };
    const Case cases[] = {
        {"numbers", true, false, "Band: 12 The orc; 1 imp;"},
        {"count words", true, true, "Band: many The orc; few imp;"},
        {"a band the game does not know", false, true, "Band: who knows"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld w;
        w.troop("orc", "hills");
        w.begin();
        // The words go by lower limits: 12 reaches 10 and becomes "many", while 1 reaches only 1
        // and becomes "few". Without such a list the plain numbers are written.
        if (c.count_words) w.number_names({{10, "many"}, {1, "few"}});
        if (c.with_record) {
            Foe &f = w.foe("z", "band", 3, 2);
            SET_TEXT(f.garrison[1].troop_id, "orc");
            f.garrison[1].count = 12;
            SET_TEXT(f.garrison[2].troop_id, "ghost");  // none left: not listed
            SET_TEXT(f.garrison[3].troop_id, "imp");    // not in the catalog: its id
            f.garrison[3].count = 1;
        }
        start_foe_hostile_flow(&w.game, "band", 3, 2);
        EXPECT_EQ(pending_flow, FLOW_FOE_HOSTILE);
        EXPECT_STREQ(pending_foe_id, "band");
        EXPECT_EQ(pending_foe_x, 3);
        EXPECT_EQ(pending_foe_y, 2);
        const PlayerIoMessage *ask = w.ask();
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->kind, PIO_ASK_SCENE);
        EXPECT_EQ(ask->answer_type, ASK_YES_NO);
        EXPECT_STREQ(ask->header, "Foes");
        EXPECT_STREQ(ask->body, c.body);
        EXPECT_TRUE(prompt_is_active());
        // The prompt is global and not part of the world, so it is closed here to keep one row's
        // question out of the next.
        prompt_dismiss();
    }
}

// The offer needs a place for the troops: an empty slot, a slot whose count is 0, or a stack of
// the same troop. With five stacks of other troops there is no question at all, and the band
// leaves at once.
TEST(EncounterQuestions, AFriendlyBandOffersToJoinOrWandersOff) {
    struct Case {
        const char *name;
        std::vector<std::pair<const char *, int>> army;
        // The size of the offer comes from this: 8 gives 8, but 1 gives 2. When count words are
        // shown, only the text changes and the pending number stays 8.
        int tier_count;
        bool words;
        bool joins;
        const char *body;
        int count;
    };
    const Case cases[] = {
        {"a free slot", {{"orc", 3}}, 8, false, true, "8 The elf join?", 8},
        {"a stack of the same troop",
         {{"a", 1}, {"b", 1}, {"elf", 1}, {"d", 1}, {"e", 1}},
         8,
         false,
         true,
         "8 The elf join?",
         8},
        {"a slot with no troops left counts as free",
         {{"a", 1}, {"b", 1}, {"c", 0}, {"d", 1}, {"e", 1}},
         8,
         false,
         true,
         "8 The elf join?",
         8},
        {"small tier counts give 2", {}, 1, false, true, "2 The elf join?", 2},
        {"count words", {}, 8, true, true, "some The elf join?", 8},
        {"five other stacks", {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}}, 8, false, false, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld w;
        TroopDef &elf = w.troop("elf", "forest");
        // The fixture's zone is the first: its tier is 0.
        elf.tier_counts[0] = c.tier_count;
        // Makes the elf the only possible pick, so the expected texts do not depend on chance. The
        // band's own garrison is left empty, which shows that the troop on offer is not read from
        // it.
        w.spawn_only("elf");
        w.begin();
        if (c.words) w.number_names({{1, "some"}});
        int i = 0;
        for (const auto &[id, count] : c.army) {
            SET_TEXT(w.game.army[i].troop_id, id);
            w.game.army[i++].count = count;
        }
        Foe &f = w.foe("z", "friends", 4, 4);
        f.friendly = true;
        MapStampFoe(&w.map, 4, 4, "friends");

        start_foe_friendly_flow(&w.game, &w.map, w.res(), "friends", 4, 4);
        if (c.joins) {
            EXPECT_EQ(pending_flow, FLOW_FOE_FRIENDLY);
            const PlayerIoMessage *ask = w.ask();
            ASSERT_NE(ask, nullptr);
            EXPECT_EQ(ask->kind, PIO_ASK_FACE);
            EXPECT_STREQ(ask->header, "Friends: The elf");
            EXPECT_STREQ(ask->body, c.body);
            EXPECT_EQ(ask->face_kind, FACE_TROOP);
            EXPECT_EQ(ask->face_index, 0);
            EXPECT_STREQ(pending_dwelling_troop, "elf");
            EXPECT_EQ(pending_friendly_count, c.count);
            EXPECT_STREQ(pending_friendly_foe_id, "friends");
            EXPECT_STREQ(pending_dwelling_zone, "z");
            EXPECT_EQ(pending_dwelling_x, 4);
            EXPECT_EQ(pending_dwelling_y, 4);
            // Asking alone does not remove the band. That waits for the answer, so its record and
            // its stamp must still be there.
            EXPECT_TRUE(f.alive);
            EXPECT_TRUE(w.foe_stamp(4, 4));
            prompt_dismiss();
        } else {
            // No flow is opened, so nothing would clean up later. The band therefore has to be
            // removed and its square recorded as consumed right here.
            EXPECT_EQ(pending_flow, FLOW_NONE);
            EXPECT_EQ(w.notes(), Strings{"they wander off"});
            EXPECT_FALSE(f.alive);
            EXPECT_FALSE(w.foe_stamp(4, 4));
            EXPECT_TRUE(consumed(w.game, "z", 4, 4));
        }
    }
}

// Known names between percent signs are replaced, and an unknown one or one without its closing
// sign is copied as it stands. The size includes the terminator, so 8 leaves seven characters,
// "Hail Ad", and 1 leaves an empty string. A replaced value can be cut in the middle, as 1500
// becomes "15" at size 3.
TEST(EndOfGame, FormatEndText) {
    struct Case {
        const char *templ;
        size_t size;
        const char *expect;
    };
    const Case cases[] = {
        {"%NAME% wins", 64, "Ada wins"},
        {"%RANK% %NAME% scored %SCORE%.", 64, "Baroness Ada scored 1500."},
        {"%GOLD% and %NAME%", 64, "%GOLD% and Ada"},
        {"%NAME", 64, "%NAME"},
        {"Hail %NAME%!", 8, "Hail Ad"},
        {"%SCORE%", 3, "15"},
        {"anything", 1, ""},
        {"", 64, ""},
    };
    FlowWorld w;
    w.villain("v0", "V");
    w.villain("v1", "W");
    // Two villains caught at 750 each, times a multiplier of 1, give the score of 1500 used in the
    // rows.
    w.res()->per_villain = 750;
    w.res()->difficulty_multiplier[1] = 1;
    w.begin();
    w.game.difficulty = DIFFICULTY_NORMAL;
    w.game.villains_caught[0] = w.game.villains_caught[1] = true;
    SET_TEXT(w.game.name, "Ada");
    SET_TEXT(w.game.rank_title, "Baroness");
    for (const Case &c : cases) {
        char out[64];
        // Filling the buffer with 'x' makes a missing terminator visible: the compare would run on
        // into the filler.
        std::memset(out, 'x', sizeof out);
        format_end_text(out, c.size, c.templ, &w.game);
        EXPECT_STREQ(out, c.expect) << c.templ << " in " << c.size;
    }
}

// The header, body and footer are joined by a blank line. An empty part also drops its separator,
// so the text never starts or ends with blank lines. Names are filled in within the single parts,
// as the header and the body show.
TEST(EndOfGame, TheEndScreensJoinTheirTexts) {
    struct Case {
        const char *header;
        const char *body;
        const char *footer;
        const char *text;
    };
    const Case cases[] = {
        {"Head %NAME%", "Body", "Foot", "Head Ada\n\nBody\n\nFoot"},
        {"Head", "Body", "", "Head\n\nBody"},
        {"", "Body", "Foot", "Body\n\nFoot"},
        {"", "Body %NAME%", "", "Body Ada"},
    };
    for (const bool won : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.text);
            FlowWorld w;
            // Each screen has its own texts. Only the one under test is filled in, so showing the
            // wrong one would give a different string.
            EndText &end = won ? w.res()->win : w.res()->lose;
            SET_TEXT(end.header, c.header);
            SET_TEXT(end.body, c.body);
            SET_TEXT(end.footer, c.footer);
            w.begin();
            SET_TEXT(w.game.name, "Ada");
            if (won)
                show_win_game(&w.game, w.res());
            else
                show_lose_game(&w.game, w.res());
            EXPECT_EQ(screen_end_game_won(), won);
            EXPECT_STREQ(screen_end_game_text(), c.text);
            const PlayerIoMessage *m = player_io_front(&w.game);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->channel, PIO_CHANNEL_SCREEN);
            EXPECT_EQ(m->view_id, won ? VIEW_END_WON : VIEW_END_LOST);
            EXPECT_FALSE(m->replace);
            // Showing the win ends the game by itself. Showing the loss leaves game_over as it
            // was, which is false here.
            EXPECT_EQ(w.game.game_over, won);
        }
    }
}

// The week number is the days already used divided by the week's length: (900 - 890) / 5 = 2 on
// easy. The hard row fits a game of 400 days, (400 - 380) / 5 = 4. The unknown difficulty 7 is
// counted like easy, giving (900 - 895) / 5 = 1. A week length of 0 must give week 0 and not a
// division by zero.
TEST(WeekEndSchedule, TakesTheWeekAndItsPicks) {
    struct Case {
        int difficulty;
        int week_days;
        int days_left;
        int week;
    };
    const Case cases[] = {
        {DIFFICULTY_EASY, 5, 890, 2},
        {DIFFICULTY_HARD, 5, 380, 4},
        {7, 5, 895, 1},
        {DIFFICULTY_EASY, 0, 890, 0},
    };
    for (const Case &c : cases) {
        FlowWorld w;
        w.res()->week_days = c.week_days;
        w.begin();
        w.game.difficulty = c.difficulty;
        w.game.days_left = c.days_left;
        // These picks are already made when the week end is scheduled. They must be copied as they
        // are, not drawn again, so that the player is shown the same troop and spell that the game
        // has applied.
        w.game.week_troop = 3;
        w.game.week_renewed_spell = 2;
        schedule_week_end(&w.game, 1234);
        // Phase 1 marks the week end as waiting to be shown. It is set even when the week length
        // is 0.
        EXPECT_EQ(pending_week_phase, 1);
        EXPECT_EQ(pending_week_paid, 1234);
        EXPECT_EQ(pending_week_id, c.week) << c.difficulty << " " << c.days_left;
        EXPECT_EQ(pending_astrology_troop_idx, 3);
        EXPECT_EQ(pending_renewed_spell_idx, 2);
    }
}

}  // namespace
