// The hero's combat spells: when a cast is refused, when it has no effect,
// and what each of the seven spells does.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "combat/combat_spells.h"
#include "combat_fixture.h"

namespace {

// Casts spells in a small prepared battle and checks the answer of combat_cast_spell, which is -1
// for a refusal, 0 for no effect and 1 for a spell that worked, along with charges, stacks and
// log. SpellField registers spells and troops before w.begin(&st), then sets the caster's magic
// and puts the stacks on the field. Side 0 has an imp and a ghoul stack at x 0, side 1 an imp, a
// ghoul and an immune wyrm stack at x 5. Table tests build a new field for each row, so no row
// sees another's changes. EffectsOnTheirOwn calls the spell_ functions directly, without charges
// or turns.
struct SpellField {
    CombatWorld w;
    CombatState st;
    int imp, ghoul, wyrm;
    SpellField() {
        for (const char *id :
             {"clone", "teleport", "fireball", "lightning", "freeze", "resurrect", "turn_undead"})
            w.spell(id);
        // The ghoul and wyrm indices are counted from the first one returned, so the order of this
        // list must stay. With one hit point each, damage equals the number killed: 25 damage
        // leaves 75 of 100.
        imp = w.troops({{.id = "imp", .hit_points = 1},
                        {.id = "ghoul", .hit_points = 1, .abilities = TROOP_UNDEAD},
                        {.id = "wyrm", .hit_points = 1, .abilities = TROOP_IMMUNE}});
        ghoul = imp + 1;
        wyrm = imp + 2;
        w.begin(&st);
        w.game.knows_magic = true;
        w.game.spell_power = 1;
        // Two charges of each spell let a test tell one spent (1 left) from none spent (2 left)
        // and from a second cast (0 left).
        for (int i = 0; i < 7; ++i)
            w.game.spell_charges[i] = 2;
        // The numbers after the state are side, slot, troop, count, x and y.
        w.put(&st, 0, 0, imp, 100, 0, 0);
        w.put(&st, 0, 1, ghoul, 100, 0, 1);
        w.put(&st, 1, 0, imp, 100, 5, 0);
        w.put(&st, 1, 1, ghoul, 100, 5, 1);
        w.put(&st, 1, 2, wyrm, 100, 5, 2);
        // The rock that the teleport_onto_a_rock row aims at; no stack stands there.
        st.obstacles[2][2] = 1;
        st.unit_id = 0;
    }
    int charges(int spell) const { return w.game.spell_charges[spell]; }
};

// Takes the raw bytes of both arrays, so a change to any field of any stack or cell shows up, even
// one no test names.
std::string units_and_grid(const CombatState &st) {
    return std::string(reinterpret_cast<const char *>(st.units), sizeof st.units) +
           std::string(reinterpret_cast<const char *>(st.occupancy), sizeof st.occupancy);
}

TEST(CombatCast, RefusedCastsChangeNothing) {
    struct Case {
        const char *name;
        int caster, spell, t_side, t_slot, x, y;
        std::function<void(SpellField &)> setup;
    };
    // Each row spoils one condition of an otherwise possible cast. The x and y values matter to
    // the teleport rows; for example x 6 lies just past the last column, where side 1 stands at x
    // 5.
    const Case cases[] = {
        {"no_magic", 0, COMBAT_SPELL_FIREBALL, 1, 0, 0, 0,
         [](SpellField &f) { f.w.game.knows_magic = false; }},
        {"no_charge", 0, COMBAT_SPELL_FIREBALL, 1, 0, 0, 0,
         [](SpellField &f) { f.w.game.spell_charges[COMBAT_SPELL_FIREBALL] = 0; }},
        {"second_spell_this_turn", 0, COMBAT_SPELL_FIREBALL, 1, 0, 0, 0,
         [](SpellField &f) { f.st.spells_cast = 1; }},
        {"not_a_combat_spell", 0, 7, 1, 0, 0, 0, nullptr},
        {"negative_spell", 0, -1, 1, 0, 0, 0, nullptr},
        {"side_without_a_game", 1, COMBAT_SPELL_FIREBALL, 0, 0, 0, 0, nullptr},
        {"caster_off_the_record", 2, COMBAT_SPELL_FIREBALL, 1, 0, 0, 0, nullptr},
        {"target_side_off_the_record", 0, COMBAT_SPELL_FIREBALL, 2, 0, 0, 0, nullptr},
        {"target_slot_five", 0, COMBAT_SPELL_FREEZE, 1, 5, 0, 0, nullptr},
        {"target_slot_negative", 0, COMBAT_SPELL_CLONE, 0, -1, 0, 0, nullptr},
        {"empty_slot", 0, COMBAT_SPELL_LIGHTNING, 1, 4, 0, 0, nullptr},
        {"dead_stack", 0, COMBAT_SPELL_FIREBALL, 1, 0, 0, 0,
         [](SpellField &f) {
             // A fallen stack keeps its slot, with a zero count and the dead flag set. The
             // empty_slot row covers the other case, a slot that was never filled.
             f.st.units[1][0].count = 0;
             f.st.units[1][0].dead = true;
         }},
        {"turn_undead_at_the_living", 0, COMBAT_SPELL_TURN_UNDEAD, 1, 0, 0, 0, nullptr},
        {"turn_undead_at_an_own_stack", 0, COMBAT_SPELL_TURN_UNDEAD, 0, 1, 0, 0, nullptr},
        {"teleport_off_the_right", 0, COMBAT_SPELL_TELEPORT, 1, 0, 6, 0, nullptr},
        {"teleport_off_the_top", 0, COMBAT_SPELL_TELEPORT, 1, 0, 0, -1, nullptr},
        {"teleport_far_off", 0, COMBAT_SPELL_TELEPORT, 0, 0, INT_MAX, INT_MIN, nullptr},
        {"teleport_onto_a_rock", 0, COMBAT_SPELL_TELEPORT, 0, 0, 2, 2, nullptr},
        {"teleport_onto_a_stack", 0, COMBAT_SPELL_TELEPORT, 0, 0, 5, 1, nullptr},
        {"teleport_nobody", 0, COMBAT_SPELL_TELEPORT, 0, 3, 3, 3, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpellField f;
        if (c.setup) c.setup(f);
        // Taken after setup, so the row's own edits belong to the starting state and only the cast
        // can make a difference.
        const std::string before = units_and_grid(f.st);
        const int spells_cast = f.st.spells_cast;
        EXPECT_EQ(combat_cast_spell(&f.st, c.caster, c.spell, c.t_side, c.t_slot, c.x, c.y), -1);
        EXPECT_EQ(units_and_grid(f.st), before);
        // Compared with the earlier value and not with 0, because second_spell_this_turn starts at
        // 1.
        EXPECT_EQ(f.st.spells_cast, spells_cast);
        for (int i = 0; i < 7; ++i) {
            // Every spell must still have its two charges, except fireball in the no_charge row,
            // where setup had already taken them away.
            EXPECT_EQ(f.charges(i),
                      i == COMBAT_SPELL_FIREBALL && std::strcmp(c.name, "no_charge") == 0 ? 0 : 2);
        }
        EXPECT_EQ(f.st.log_count, 0);
    }
}

TEST(CombatCast, DamageSpellsScaleWithPower) {
    struct Case {
        int spell, power, t_slot, damage;
        const char *line;
    };
    // Damage is a base times the power, and power 0 counts as 1: fireball gives 25 at powers 0 and
    // 1, and 75 at power 3. Turn undead aims at slot 1, the ghoul, since it is refused against the
    // living.
    const Case cases[] = {
        {COMBAT_SPELL_FIREBALL, 0, 0, 25, "fireball imp 25"},
        {COMBAT_SPELL_FIREBALL, 1, 0, 25, "fireball imp 25"},
        {COMBAT_SPELL_FIREBALL, 3, 0, 75, "fireball imp 75"},
        {COMBAT_SPELL_LIGHTNING, 2, 0, 20, "lightning imp 20"},
        {COMBAT_SPELL_TURN_UNDEAD, 1, 1, 50, "turn undead ghoul 50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        SpellField f;
        f.w.game.spell_power = c.power;
        EXPECT_EQ(combat_cast_spell(&f.st, 0, c.spell, 1, c.t_slot, 0, 0), 1);
        EXPECT_EQ(f.st.units[1][c.t_slot].count, 100 - c.damage);
        EXPECT_EQ(f.charges(c.spell), 1);
        EXPECT_EQ(f.st.spells_cast, 1);
        EXPECT_EQ(last_line(f.st), c.line);
    }
}

TEST(CombatCast, OneSpellATurn) {
    SpellField f;
    EXPECT_EQ(combat_cast_spell(&f.st, 0, COMBAT_SPELL_FIREBALL, 1, 0, 0, 0), 1);
    // The refused second cast must cost nothing, so one charge and 75 imps remain.
    EXPECT_EQ(combat_cast_spell(&f.st, 0, COMBAT_SPELL_FIREBALL, 1, 0, 0, 0), -1);
    EXPECT_EQ(f.charges(COMBAT_SPELL_FIREBALL), 1);
    EXPECT_EQ(f.st.units[1][0].count, 75);
    // A new turn lifts the limit of one spell; without this call the next cast would return -1 as
    // well. It takes the imps from 75 to 50 and uses the last charge.
    combat_next_turn(&f.st);
    EXPECT_EQ(combat_cast_spell(&f.st, 0, COMBAT_SPELL_FIREBALL, 1, 0, 0, 0), 1);
    EXPECT_EQ(f.charges(COMBAT_SPELL_FIREBALL), 0);
    EXPECT_EQ(f.st.units[1][0].count, 50);
}

TEST(CombatCast, NoEffectSpendsNothing) {
    struct Case {
        const char *name;
        int spell, t_side, t_slot;
        const char *line;
        std::function<void(SpellField &)> setup;
    };
    const Case cases[] = {
        {"fireball_at_immune", COMBAT_SPELL_FIREBALL, 1, 2, "no effect", nullptr},
        {"lightning_at_immune", COMBAT_SPELL_LIGHTNING, 1, 2, "no effect", nullptr},
        {"freeze_at_immune", COMBAT_SPELL_FREEZE, 1, 2, "immune wyrm", nullptr},
        {"resurrect_at_full_strength", COMBAT_SPELL_RESURRECT, 0, 0, "", nullptr},
        {"resurrect_the_fallen", COMBAT_SPELL_RESURRECT, 0, 0, "",
         [](SpellField &f) {
             // Resurrect accepts a fallen stack as a target but raises nobody, so it returns 0,
             // whereas a fireball at a dead stack is refused with -1.
             f.st.units[0][0].count = 0;
             f.st.units[0][0].dead = true;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpellField f;
        if (c.setup) c.setup(f);
        // Read after setup, so the fallen stack is expected to stay at 0 and the others at 100.
        const int count = f.st.units[c.t_side][c.t_slot].count;
        EXPECT_EQ(combat_cast_spell(&f.st, 0, c.spell, c.t_side, c.t_slot, 0, 0), 0);
        EXPECT_EQ(f.st.units[c.t_side][c.t_slot].count, count);
        EXPECT_FALSE(f.st.units[c.t_side][c.t_slot].frozen);
        EXPECT_EQ(f.charges(c.spell), 2);
        // A cast without effect leaves the turn's spell unused, so the hero may still cast
        // another.
        EXPECT_EQ(f.st.spells_cast, 0);
        EXPECT_EQ(last_line(f.st), c.line);
    }
}

TEST(CombatCast, ResurrectCloneFreezeTeleport) {
    SpellField f;
    // The four casts share one field and this stack carries its values from resurrect to clone, so
    // their order matters. Setting spells_cast back to 0 in between stands in for a new turn.
    CombatUnit &own = f.st.units[0][0];
    own.count = 7;  // lost 3 of 10
    // The gap between count and initial_count is what resurrect can fill: 7 rises to 10 and the
    // log reports 3. At full strength it has no effect.
    own.initial_count = 10;
    own.wound = 0;
    f.w.game.spell_power = 5;
    EXPECT_EQ(combat_cast_spell(&f.st, 0, COMBAT_SPELL_RESURRECT, 0, 0, 0, 0), 1);
    EXPECT_EQ(own.count, 10);
    EXPECT_EQ(own.wound, 0);
    EXPECT_EQ(last_line(f.st), "risen 3 imp");

    f.st.spells_cast = 0;
    // Seven hit points per imp make the division leave a remainder. Power 2 gives 20 points, the
    // old wound of 3 makes 23, and 23 / 7 is 3 more imps with 2 left over as the new wound. Both
    // count and initial_count go from 10 to 13.
    f.w.reshape(f.imp, {.id = "imp", .hit_points = 7});
    own.wound = 3;
    f.w.game.spell_power = 2;
    EXPECT_EQ(combat_cast_spell(&f.st, 0, COMBAT_SPELL_CLONE, 0, 0, 0, 0), 1);
    EXPECT_EQ(own.count, 13) << "(20 + 3) / 7 more";
    EXPECT_EQ(own.initial_count, 13);
    EXPECT_EQ(own.wound, 2);
    EXPECT_EQ(last_line(f.st), "cloned 3 imp");

    f.st.spells_cast = 0;
    EXPECT_EQ(combat_cast_spell(&f.st, 0, COMBAT_SPELL_FREEZE, 1, 1, 0, 0), 1);
    EXPECT_TRUE(f.st.units[1][1].frozen);
    EXPECT_EQ(last_line(f.st), "frozen ghoul");

    f.st.spells_cast = 0;
    EXPECT_EQ(combat_cast_spell(&f.st, 0, COMBAT_SPELL_TELEPORT, 1, 0, 3, 4), 1);
    EXPECT_EQ(f.st.units[1][0].x, 3);
    EXPECT_EQ(f.st.units[1][0].y, 4);
    // The grid is indexed by row, then column: the imps leave x 5, y 0, which is [0][5], and
    // arrive at x 3, y 4, which is [4][3]. Both cells must change together with the unit's own x
    // and y.
    EXPECT_EQ(f.st.occupancy[0][5], 0);
    EXPECT_EQ(f.st.occupancy[4][3], combat_unit_code(1, 0));
    EXPECT_EQ(last_line(f.st), "teleported imp");
    EXPECT_EQ(f.charges(COMBAT_SPELL_TELEPORT), 1);
}

TEST(CombatCast, EffectsOnTheirOwn) {
    SpellField f;
    EXPECT_EQ(spell_teleport(&f.st, 0, 0, 6, 0), 0);
    EXPECT_EQ(spell_teleport(&f.st, 0, 4, 3, 3), 0);
    // Column 5 of row 0 is inside the grid but held by side 1's imps.
    EXPECT_EQ(spell_teleport(&f.st, 0, 0, 5, 0), 0);
    EXPECT_EQ(spell_damage(&f.st, 0, 4, 100), 0) << "an empty slot takes nothing";
    // This loss on side 1 comes first, while followers_killed is still 0, to show that only the
    // hero's own dead are counted.
    EXPECT_EQ(spell_damage(&f.st, 1, 0, 30), 30);
    EXPECT_EQ(f.w.game.followers_killed, 0) << "side 1 has no game to count its dead";
    // The result is limited to what the stack can lose: 1000 damage against 100 ghouls returns
    // 100.
    EXPECT_EQ(spell_damage(&f.st, 0, 1, 1000), 100);
    EXPECT_TRUE(f.st.units[0][1].dead);
    EXPECT_EQ(f.w.game.followers_killed, 100);
    // Freeze reports a bad side as -1, while the resurrect and clone calls below return 0 for a
    // bad slot or side.
    EXPECT_EQ(spell_freeze(&f.st, 2, 0), -1);
    EXPECT_EQ(spell_resurrect(&f.st, 0, 9, 3), 0);
    EXPECT_EQ(spell_clone(&f.st, -1, 0, 3), 0);

    EXPECT_EQ(spell_damage_value(25, 0), 25);
    EXPECT_EQ(spell_damage_value(25, 3), 75);
    // The product would not fit in an int, so the value stops at INT_MAX instead of wrapping.
    EXPECT_EQ(spell_damage_value(INT_MAX / 2, 3), INT_MAX);
    // The ghouls were killed a few lines above but still count as touching the imps, since they
    // stand at (0, 1) next to (0, 0).
    EXPECT_TRUE(unit_touching(&f.st.units[0][0], &f.st.units[0][1]));
    EXPECT_FALSE(unit_touching(&f.st.units[0][0], &f.st.units[1][0]));
    EXPECT_FALSE(unit_touching(nullptr, &f.st.units[1][0]));
}

TEST(CombatCast, TargetFilters) {
    // Listed by spell number, in the order in which SpellField registers the spells. Numbers
    // outside 0 to 6 get the enemy filter.
    const int want[] = {CELL_OWN_IN_CONTROL, CELL_OCCUPIED,       CELL_ENEMY_OR_WILD, CELL_ENEMY_OR_WILD,
                        CELL_ENEMY_OR_WILD,  CELL_OWN_IN_CONTROL, CELL_UNDEAD};
    for (int spell = 0; spell < 7; ++spell)
        EXPECT_EQ(combat_spell_target_filter(spell), want[spell]) << spell;
    EXPECT_EQ(combat_spell_target_filter(7), CELL_ENEMY_OR_WILD);
    EXPECT_EQ(combat_spell_target_filter(-3), CELL_ENEMY_OR_WILD);
}

}  // namespace
