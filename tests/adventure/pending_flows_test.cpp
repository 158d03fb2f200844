// Resetting the open question: every piece of pending data goes back to "none".
#include <gtest/gtest.h>

#include <cstring>

#include "adventure/pending_flows.h"

namespace {

// Works on global variables: it dirties them, calls pending_reset once and compares each with its
// expected resting value.
TEST(PendingFlows, ResetClearsEveryQuestionsData) {
    // Pairs a global with its value after a reset. Coordinates and the two spell indices rest at
    // -1, but pending_astrology_troop_idx rests at 0 although it is an index too.
    struct IntField {
        int *value;
        int reset;
    };
    const IntField ints[] = {
        {&pending_flow, 0},
        {&pending_dwelling_x, -1},
        {&pending_dwelling_y, -1},
        {&pending_friendly_count, 0},
        {&pending_nav_count, 0},
        {&pending_foe_x, -1},
        {&pending_foe_y, -1},
        {&pending_foe_back_x, -1},
        {&pending_foe_back_y, -1},
        {&pending_foe_back_travel, 0},
        {&pending_foe_back_boat_x, -1},
        {&pending_foe_back_boat_y, -1},
        {&pending_foe_held_x, -1},
        {&pending_foe_held_y, -1},
        {&pending_foe_held_back_x, -1},
        {&pending_foe_held_back_y, -1},
        {&pending_foe_held_back_travel, 0},
        {&pending_foe_held_back_boat_x, -1},
        {&pending_foe_held_back_boat_y, -1},
        {&pending_chest_gold, 0},
        {&pending_chest_leadership, 0},
        {&pending_discard_spell_idx, -1},
        {&pending_week_phase, 0},
        {&pending_week_id, 0},
        {&pending_week_paid, 0},
        {&pending_astrology_troop_idx, 0},
        {&pending_renewed_spell_idx, -1},
    };
    bool *flags[] = {&pending_foe_evade_blocked, &pending_foe_bounce, &pending_foe_held,
                     &pending_foe_held_friendly};
    // The size travels with the pointer because sizeof on a decayed array would give the pointer's
    // size. pending_nav_zones has two dimensions and is treated as one flat run of bytes.
    struct Text {
        char *text;
        size_t size;
    };
    const Text texts[] = {
        {pending_dwelling_troop, sizeof pending_dwelling_troop},
        {pending_dwelling_zone, sizeof pending_dwelling_zone},
        {pending_friendly_foe_id, sizeof pending_friendly_foe_id},
        {pending_audience_message, sizeof pending_audience_message},
        {&pending_nav_zones[0][0], sizeof pending_nav_zones},
        {pending_castle_id, sizeof pending_castle_id},
        {pending_foe_id, sizeof pending_foe_id},
        {pending_foe_held_id, sizeof pending_foe_held_id},
    };

    // 77 is neither 0 nor -1, so a field the reset passes over can't look reset.
    for (const IntField &f : ints)
        *f.value = 77;
    for (bool *b : flags)
        *b = true;
    for (const Text &t : texts)
        std::memset(t.text, 'x', t.size);

    pending_reset();
    // The loop takes references, so the subtraction gives the row: "field 1" is
    // pending_dwelling_x.
    for (const IntField &f : ints)
        EXPECT_EQ(*f.value, f.reset) << "field " << (&f - ints);
    for (bool *b : flags)
        EXPECT_FALSE(*b);
    // Bytes after the first count too: a buffer with only its first byte cleared would fail here
    // at byte 1.
    for (const Text &t : texts)
        for (size_t i = 0; i < t.size; ++i)
            ASSERT_EQ(t.text[i], '\0') << "text " << (&t - texts) << " byte " << i;
}

}  // namespace
