// Locale texts of a pack: banners, combat-log templates, UI string groups and
// the keyed text lists, loaded from strings/<code>.json.
#pragma once

#include <cstddef>

// Every slot list below is an X-macro table so that the record's fields and
// the loader's key tables come from one place. Banner and combat-log entries
// are X(key, required); UI entries are X(key, width in bytes, required).

constexpr int LOCALE_TEXT_WIDTH = 320;

// The list emits nothing by itself: whoever expands it passes a macro as X, which runs once per
// entry. A key becomes a struct member as well as the JSON name, so it must be a valid C++
// identifier and occur once in the list. Adding, removing or moving an entry shifts the offsets of
// those after it, so the code using them must be rebuilt together. Keep line comments out from
// between the entries: the backslash joins the lines first, and the comment would swallow the rest
// of the list.
#define LOCALE_BANNER_KEYS(X)             \
    X(chest_gold, 1)                      \
    X(chest_gold_title, 0)                \
    X(chest_gold_found, 0)                \
    X(chest_gold_take, 0)                 \
    X(chest_gold_share, 0)                \
    X(gmr_spell_in_fight, 0)              \
    X(gmr_spell_on_map, 0)                \
    X(chest_commission, 1)                \
    X(chest_spell_power, 1)               \
    X(chest_max_spells, 1)                \
    X(chest_new_spell, 1)                 \
    X(chest_empty, 1)                     \
    X(town_header, 1)                     \
    X(town_intro, 1)                      \
    X(town_intro_inland, 1)               \
    X(town_visit, 1)                      \
    X(cv_wanted, 1)                       \
    X(cv_no_contract_hint, 1)             \
    X(puzzle_legend, 1)                   \
    X(gate_travel, 1)                     \
    X(worldmap_all, 1)                    \
    X(worldmap_you, 1)                    \
    X(worldmap_boat, 1)                   \
    X(worldmap_boat_elsewhere, 1)         \
    X(worldmap_no_boat, 1)                \
    X(goto_title, 0)                      \
    X(goto_to, 0)                         \
    X(goto_today, 0)                      \
    X(goto_days, 0)                       \
    X(goto_no_route, 0)                   \
    X(goto_go, 0)                         \
    X(goto_cancel, 0)                     \
    X(gm_goto, 0)                         \
    X(gmd_goto, 0)                        \
    X(rail_goto, 0)                       \
    X(spell_bridge_prompt_modern, 1)      \
    X(save_done_title, 1)                 \
    X(save_done, 1)                       \
    X(town_gold_label, 1)                 \
    X(town_row_contract, 1)               \
    X(town_row_boat_rent, 1)              \
    X(town_row_boat_cancel, 1)            \
    X(town_row_info, 1)                   \
    X(town_row_spell, 1)                  \
    X(town_row_spell_none, 1)             \
    X(town_row_siege_buy, 1)              \
    X(town_row_siege_owned, 1)            \
    X(town_contract_new, 1)               \
    X(town_contract_none, 1)              \
    X(town_boat_vacate_first, 1)          \
    X(town_no_gold, 1)                    \
    X(town_intel_unavailable, 1)          \
    X(town_intel_castle_under, 1)         \
    X(town_intel_owner_rule, 1)           \
    X(signpost_header, 0)                 \
    X(castle_gate_owner, 0)               \
    X(town_intel_owner_none, 1)           \
    X(town_intel_owner_player, 1)         \
    X(town_intel_owner_king, 1)           \
    X(town_intel_count_named, 1)          \
    X(town_intel_count_numeric, 1)        \
    X(town_intel_monsters_generic, 1)     \
    X(town_intel_no_garrison, 1)          \
    X(town_intel_artifact, 1)             \
    X(town_intel_artifact_none, 1)        \
    X(artifact_found, 1)                  \
    X(artifact_map_piece, 1)              \
    X(castle_header, 1)                   \
    X(castle_siege_monsters, 1)           \
    X(castle_uncharted, 1)                \
    X(castle_siege_ask, 0)                \
    X(search_nothing, 1)                  \
    X(zone_unreachable, 1)                \
    X(town_spell_unavailable, 1)          \
    X(town_spell_at_cap, 1)               \
    X(town_spell_can_learn, 1)            \
    X(town_siege_already, 1)              \
    X(town_siege_purchased, 1)            \
    X(town_menu_contract, 1)              \
    X(town_menu_boat_rent, 1)             \
    X(town_menu_boat_cancel, 1)           \
    X(town_menu_info, 1)                  \
    X(town_menu_spell, 1)                 \
    X(town_menu_siege, 1)                 \
    X(town_contract_confirm, 1)           \
    X(foe_fight, 1)                       \
    X(foe_evade, 1)                       \
    X(foe_evade_blocked, 1)               \
    X(foe_requires_troop, 0)              \
    X(castle_menu_recruit, 1)             \
    X(castle_continue, 1)                 \
    X(castle_menu_audience, 1)            \
    X(castle_menu_garrison, 1)            \
    X(castle_menu_withdraw, 1)            \
    X(castle_action_audience, 1)          \
    X(castle_invite_recruit, 1)           \
    X(castle_invite_audience, 1)          \
    X(castle_invite_garrison, 1)          \
    X(castle_invite_withdraw, 1)          \
    X(castle_have, 1)                     \
    X(castle_in_garrison, 1)              \
    X(castle_can_recruit, 1)              \
    X(castle_needs_leadership, 1)         \
    X(castle_rank, 1)                     \
    X(castle_next_rank, 1)                \
    X(castle_needed, 1)                   \
    X(castle_gain_leadership, 1)          \
    X(castle_gain_commission, 1)          \
    X(castle_gain_spells, 1)              \
    X(castle_gain_spell_power, 1)         \
    X(castle_action_promotion, 1)         \
    X(castle_action_blessing, 1)          \
    X(castle_action_tribute, 1)           \
    X(castle_tribute_confirm, 1)          \
    X(castle_artifacts, 1)                \
    X(castle_over_leadership, 1)          \
    X(castle_cost, 1)                     \
    X(castle_no_troops, 1)                \
    X(town_temple_needs_rites, 1)         \
    X(town_back, 1)                       \
    X(town_menu_boat, 1)                  \
    X(town_action_spell, 1)               \
    X(town_action_siege, 1)               \
    X(town_action_owned, 1)               \
    X(town_boat_no_master, 1)             \
    X(town_boat_rented, 1)                \
    X(town_boat_returned, 1)              \
    X(town_siege_lore, 1)                 \
    X(town_confirm_boat_rent, 1)          \
    X(town_confirm_boat_cancel, 1)        \
    X(town_confirm_spell, 1)              \
    X(town_confirm_siege, 1)              \
    X(spell_time_stop, 1)                 \
    X(spell_find_villain_no_contract, 1)  \
    X(spell_find_villain_success, 1)      \
    X(spell_find_villain_none, 1)         \
    X(spell_bridge_prompt, 1)             \
    X(spell_bridge_built, 1)              \
    X(spell_bridge_invalid, 1)            \
    X(spell_castle_gate_none, 1)          \
    X(spell_town_gate_none, 1)            \
    X(spell_instant_army_fizzle, 1)       \
    X(spell_instant_army_no_room, 1)      \
    X(spell_instant_army_success, 1)      \
    X(spell_raise_control_success, 1)     \
    X(encounter_join_named, 1)            \
    X(encounter_join_numeric, 1)          \
    X(encounter_join_title, 1)            \
    X(encounter_wanderers, 1)             \
    X(encounter_hostile_header, 1)        \
    X(encounter_hostile_unknown, 1)       \
    X(encounter_hostile_count_named, 1)   \
    X(encounter_hostile_count_numeric, 1) \
    X(alcove_offer, 1)                    \
    X(alcove_already, 1)                  \
    X(temple_title, 1)                    \
    X(temple_learn, 1)                    \
    X(location_leave, 1)                  \
    X(alcove_offer_modern, 1)             \
    X(gmd_hero, 1)                        \
    X(gmd_world, 1)                       \
    X(gmd_game, 1)                        \
    X(gmd_back_up, 1)                     \
    X(gmd_unit, 1)                        \
    X(fv_your_army, 1)                    \
    X(loc_joined, 1)                      \
    X(count_heading, 1)                   \
    X(count_of_lead, 1)                   \
    X(count_of_army, 1)                   \
    X(count_of_garrison, 1)               \
    X(count_cost, 1)                      \
    X(count_recruit, 1)                   \
    X(count_garrison, 1)                  \
    X(count_withdraw, 1)                  \
    X(count_cancel, 1)                    \
    X(count_min, 1)                       \
    X(count_max, 1)                       \
    X(capture_title, 1)                   \
    X(capture_contract, 1)                \
    X(capture_free, 1)                    \
    X(capture_promoted, 1)                \
    X(temple_intro, 1)                    \
    X(dwelling_intro, 1)                  \
    X(gmd_leave, 1)                       \
    X(gmd_army, 1)                        \
    X(gmd_character, 1)                   \
    X(gmd_contract, 1)                    \
    X(gmd_puzzle, 1)                      \
    X(gmd_dismiss, 1)                     \
    X(gmd_map, 1)                         \
    X(gmd_cast, 1)                        \
    X(gmd_search, 1)                      \
    X(gmd_fly, 1)                         \
    X(gmd_land, 1)                        \
    X(gmd_end_week, 1)                    \
    X(gmd_rest, 1)                        \
    X(gmd_sail, 1)                        \
    X(gmd_controls, 1)                    \
    X(gmd_save, 1)                        \
    X(gmd_load, 1)                        \
    X(gmd_new_game, 1)                    \
    X(gmd_exit, 1)                        \
    X(gmd_back, 1)                        \
    X(gmd_debug, 1)                       \
    X(gmd_wait, 1)                        \
    X(gmd_shoot, 1)                       \
    X(gmd_unit_fly, 1)                    \
    X(gmd_combat_cast, 1)                 \
    X(gmd_combat_army, 1)                 \
    X(gmd_combat_character, 1)            \
    X(gmd_give_up, 1)                     \
    X(gmr_no_troops, 1)                   \
    X(gmr_not_sailing, 1)                 \
    X(gmr_no_saves, 1)                    \
    X(gmr_no_shots, 1)                    \
    X(gmr_adjacent, 1)                    \
    X(gmr_cannot_fly, 1)                  \
    X(gmr_one_spell, 1)                   \
    X(gmr_no_magic, 1)                    \
    X(gmr_no_spell_held, 1)               \
    X(gmr_empty_slot, 1)                  \
    X(gmc_overwrite, 1)                   \
    X(gmc_load, 1)                        \
    X(gmc_exit, 1)                        \
    X(dwelling_recruit_row, 1)            \
    X(alcove_taught, 1)                   \
    X(alcove_no_gold, 1)                  \
    X(no_spell_banner, 1)                 \
    X(new_game_intro, 1)                  \
    X(dwelling_recruit_prompt, 1)         \
    X(dwelling_none_this_week, 1)         \
    X(dwelling_empty, 1)                  \
    X(telecave_teleport, 1)               \
    X(telecave_inert, 1)                  \
    X(navmap_pickup, 1)                   \
    X(crystal_ball_pickup, 1)             \
    X(astrology_header, 1)                \
    X(astrology_body, 1)                  \
    X(temp_death, 1)                      \
    X(combat_give_up_header, 1)           \
    X(combat_give_up_body, 1)             \
    X(signpost_with_body, 1)              \
    X(signpost_title_only, 1)             \
    X(budget_header, 1)                   \
    X(budget_on_hand, 1)                  \
    X(budget_payment, 1)                  \
    X(budget_boat, 1)                     \
    X(budget_army, 1)                     \
    X(budget_balance, 1)                  \
    X(week_troops_left, 0)                \
    X(week_spell_renewed, 0)              \
    X(status_days_left, 1)                \
    X(status_time_stop, 1)                \
    X(body_save_confirm, 1)               \
    X(body_search, 1)                     \
    X(body_dismiss_pick, 1)               \
    X(body_dismiss_last, 1)               \
    X(body_home_castle, 1)                \
    X(body_navigate_row, 1)               \
    X(body_navigate_confirm, 0)           \
    X(body_no_continents, 1)              \
    X(body_must_be_sailing, 1)            \
    X(cannot_garrison_last, 1)            \
    X(no_troop_slots, 1)                  \
    X(army_cannot_handle, 1)              \
    X(spell_unavailable, 1)               \
    X(spell_combat_only, 0)               \
    X(spell_not_known, 1)                 \
    X(spell_unknown, 1)                   \
    X(combat_victory_named, 1)            \
    X(combat_victory_unnamed, 1)

// The battle-log texts (key, required). A pack tells its battles in its own
// words, like every text the player reads, so all of them but melee_no_kill
// (whose absence turns the no-kill and retaliation lines off) are required
// and a pack without one is refused. The flight's built-in "%TROOP% fly"
// serves a battle fought without loaded texts and a pack whose text is empty.
#define LOCALE_COMBAT_LOG_KEYS(X) \
    X(melee_hit, 1)               \
    X(retaliate, 1)               \
    X(ranged_hit, 1)              \
    X(ranged_no_effect, 1)        \
    X(melee_no_kill, 0)           \
    X(no_effect_msg, 1)           \
    X(fly, 1)                     \
    X(move, 1)                    \
    X(frozen, 1)                  \
    X(immune, 1)                  \
    X(cloned, 1)                  \
    X(resurrected, 1)             \
    X(teleported, 1)              \
    X(only_one_spell, 1)          \
    X(no_spell_type, 1)           \
    X(cannot_cast, 1)             \
    X(cast_fireball, 1)           \
    X(cast_lightning, 1)          \
    X(cast_turn_undead, 1)        \
    X(cant_shoot, 1)              \
    X(no_ammo, 1)                 \
    X(cant_fly, 1)

// Widths count bytes, not characters, and include the terminating zero. A width of 32 therefore
// holds 31 bytes of text, fewer visible letters once UTF-8 accents take two bytes each. Keys here
// must also differ from those in LOCALE_UI_SECOND_KEYS: both lists read the same `ui` object but
// fill different structs, so the compiler would not catch a key used twice.
#define LOCALE_UI_FIRST_KEYS(X)      \
    X(press_esc_to_exit, 32, 1)      \
    X(fv_hp, 32, 1)                  \
    X(fv_dmg, 32, 1)                 \
    X(cv_army, 32, 1)                \
    X(cv_magic, 32, 1)               \
    X(cv_campaign, 32, 1)            \
    X(cv_leadership, 32, 1)          \
    X(cv_commission, 32, 1)          \
    X(cv_gold, 32, 1)                \
    X(cv_spell_power, 32, 1)         \
    X(cv_spell_capacity, 32, 1)      \
    X(cv_captured, 32, 1)            \
    X(cv_artifacts, 32, 1)           \
    X(cv_castles, 32, 1)             \
    X(cv_followers, 32, 1)           \
    X(cv_score, 32, 1)               \
    X(cv_days, 32, 1)                \
    X(cv_sacred, 32, 1)              \
    X(cv_continents, 32, 1)          \
    X(cv_honours, 32, 1)             \
    X(cv_blessed, 32, 1)             \
    X(cv_tributes, 32, 1)            \
    X(cv_rites, 32, 1)               \
    X(cv_yes, 32, 1)                 \
    X(cv_no, 32, 1)                  \
    X(cv_next, 32, 1)                \
    X(cv_top_rank, 32, 1)            \
    X(key_esc, 32, 1)                \
    X(key_space, 32, 1)              \
    X(pad_back, 32, 1)               \
    X(give_up_header_modern, 32, 1)  \
    X(quit_to_dos_prompt, 64, 1)     \
    X(out_of_control, 32, 1)         \
    X(worldmap_hint_your_map, 32, 1) \
    X(worldmap_hint_whole_map, 32, 1)

// A separate struct per group gives each its own key space, so a short name such as title or
// new_game can occur in several groups without a clash.
#define LOCALE_MENU_KEYS(X) \
    X(root_title, 32, 1)    \
    X(views_title, 32, 1)   \
    X(options_title, 32, 1)

// The keys become member names, so a C++ keyword cannot be used: new_game works where a bare new
// would not compile.
#define LOCALE_MENU_ITEMS_KEYS(X) \
    X(back, 32, 1)                \
    X(exit, 32, 1)                \
    X(save, 32, 1)                \
    X(load, 32, 1)                \
    X(new_game, 32, 1)            \
    X(views, 32, 1)               \
    X(options, 32, 1)             \
    X(army, 32, 1)                \
    X(spells, 32, 1)              \
    X(character, 32, 1)           \
    X(contract, 32, 1)            \
    X(puzzle, 32, 1)              \
    X(view_map, 32, 1)            \
    X(gm_title, 32, 1)            \
    X(gm_hero, 32, 1)             \
    X(gm_world, 32, 1)            \
    X(gm_game, 32, 1)             \
    X(gm_army, 32, 1)             \
    X(gm_character, 32, 1)        \
    X(gm_contract, 32, 1)         \
    X(gm_puzzle, 32, 1)           \
    X(gm_dismiss, 32, 1)          \
    X(gm_map, 32, 1)              \
    X(gm_cast, 32, 1)             \
    X(gm_search, 32, 1)           \
    X(gm_fly, 32, 1)              \
    X(gm_land, 32, 1)             \
    X(gm_end_week, 32, 1)         \
    X(gm_rest, 32, 1)             \
    X(gm_sail, 32, 1)             \
    X(gm_controls, 32, 1)         \
    X(gm_save, 32, 1)             \
    X(gm_load, 32, 1)             \
    X(gm_new_game, 32, 1)         \
    X(gm_exit, 32, 1)             \
    X(gm_back, 32, 1)             \
    X(gm_close, 32, 1)            \
    X(gm_debug, 32, 1)            \
    X(gm_actions, 32, 1)          \
    X(gm_unit, 32, 1)             \
    X(gm_wait, 32, 1)             \
    X(gm_shoot, 32, 1)            \
    X(gm_give_up, 32, 1)

// Keys such as gold and leadership are stored without the cv_ prefix that similar entries carry in
// the first `ui` run. They are separate texts with separate storage, so changing one leaves the
// other as it was.
#define LOCALE_STATS_KEYS(X)     \
    X(leadership, 32, 1)         \
    X(commission, 32, 1)         \
    X(gold, 32, 1)               \
    X(spell_power, 32, 1)        \
    X(max_spells, 32, 1)         \
    X(villains_caught, 32, 1)    \
    X(artifacts_found, 32, 1)    \
    X(castles_garrisoned, 32, 1) \
    X(followers_killed, 32, 1)   \
    X(current_score, 32, 1)

#define LOCALE_ARMY_VIEW_KEYS(X) \
    X(skill, 32, 1)              \
    X(move, 32, 1)               \
    X(morale, 32, 1)             \
    X(hit_points, 32, 1)         \
    X(damage, 32, 1)             \
    X(g_cost, 32, 1)

#define LOCALE_MORALE_KEYS(X) \
    X(normal, 32, 1)          \
    X(low, 32, 1)             \
    X(high, 32, 1)

// Widths are mixed here, so a position cannot be found by multiplying an index by 32. The first
// three entries take 64 bytes each, which puts save_picker_title at 192, save_picker_empty at 224,
// save_picker_new_game at 256 and new_game_table_header at 288. The last entry is the optional
// one: a pack without it is still complete.
#define LOCALE_STARTUP_KEYS(X)      \
    X(controls_hint, 64, 1)         \
    X(class_select_hint, 64, 1)     \
    X(class_picker_missing, 64, 1)  \
    X(save_picker_title, 32, 1)     \
    X(save_picker_empty, 32, 1)     \
    X(save_picker_new_game, 32, 1)  \
    X(new_game_table_header, 64, 1) \
    X(new_game_select_hint, 64, 1)  \
    X(save_picker_unreadable, 32, 0)

#define LOCALE_CONTROLS_KEYS(X) \
    X(title, 32, 1)             \
    X(on, 32, 1)                \
    X(off, 32, 1)

// The first hint is twice as wide as the rest, so numeric_range_hint starts at byte 64 and
// yes_no_hint at byte 96.
#define LOCALE_PROMPTS_KEYS(X)   \
    X(text_hint, 64, 1)          \
    X(numeric_range_hint, 32, 1) \
    X(yes_no_hint, 32, 1)        \
    X(yes, 32, 1)                \
    X(no, 32, 1)                 \
    X(numeric_5_hint, 32, 1)

// The key alcove_offer also exists in the banner list. The two are told apart by their group, so a
// lookup by key alone would be ambiguous.
#define LOCALE_DIALOG_TITLES_KEYS(X) \
    X(teleport_cave, 32, 1)          \
    X(crystal_ball, 32, 1)           \
    X(foes, 32, 1)                   \
    X(alcove_offer, 32, 1)           \
    X(alcove_result, 32, 1)          \
    X(search, 32, 1)                 \
    X(dismiss_army, 32, 1)           \
    X(dismiss_last, 32, 1)           \
    X(navigate, 32, 1)               \
    X(lose_fallback, 32, 1)          \
    X(win_fallback, 32, 1)           \
    X(combat_victory, 32, 1)

// Second run of the `ui` object, kept apart from the first because other groups and the allocated
// lists lie between them in UiStrings. Most entries are 32 bytes, but new_game_confirm takes 64
// and gate_footer_hint takes 320, the same as a banner. Of these entries title_intro alone may be
// left out by a pack.
#define LOCALE_UI_SECOND_KEYS(X)        \
    X(combat_spells_title, 32, 1)       \
    X(combat_spells_col_combat, 32, 1)  \
    X(combat_spells_prompt, 32, 1)      \
    X(combat_moves, 32, 1)              \
    X(combat_shots, 32, 1)              \
    X(combat_round, 32, 1)              \
    X(dwelling_kind_plains, 32, 1)      \
    X(dwelling_kind_forest, 32, 1)      \
    X(dwelling_kind_hill, 32, 1)        \
    X(dwelling_kind_dungeon, 32, 1)     \
    X(dwelling_recruit_how_many, 32, 1) \
    X(dwelling_info_available, 32, 1)   \
    X(dwelling_info_cost, 32, 1)        \
    X(dwelling_info_gold, 32, 1)        \
    X(dwelling_info_recruit_cap, 32, 1) \
    X(recruit_soldiers_title, 32, 1)    \
    X(recruit_soldiers_how_many, 32, 1) \
    X(own_castle_mode_garrison, 32, 1)  \
    X(own_castle_mode_remove, 32, 1)    \
    X(home_castle_recruit, 32, 1)       \
    X(home_castle_audience, 32, 1)      \
    X(own_castle_row_garrison, 32, 1)   \
    X(own_castle_row_remove, 32, 1)     \
    X(worldmap_row_your_map, 32, 1)     \
    X(worldmap_row_whole_map, 32, 1)    \
    X(title_new_adventure, 32, 1)       \
    X(title_load_adventure, 32, 1)      \
    X(title_credits, 32, 1)             \
    X(title_intro, 32, 0)               \
    X(new_game_confirm, 64, 1)          \
    X(hero_name_label, 32, 1)           \
    X(gate_title_town, 32, 1)           \
    X(gate_title_castle, 32, 1)         \
    X(gate_footer_hint, 320, 1)         \
    X(recruit_col_hint, 32, 1)

#define LOCALE_TOASTS_KEYS(X) \
    X(save_cancelled, 32, 1)  \
    X(save_ok, 32, 1)         \
    X(save_failed, 32, 1)     \
    X(load_cancelled, 32, 1)  \
    X(load_ok, 32, 1)         \
    X(load_failed, 32, 1)     \
    X(new_game, 32, 1)

#define LOCALE_CONTRACT_VIEW_KEYS(X) \
    X(title_no_contract, 32, 1)      \
    X(label_name, 32, 1)             \
    X(label_alias, 32, 1)            \
    X(label_reward, 32, 1)           \
    X(label_last_seen, 32, 1)        \
    X(label_castle, 32, 1)           \
    X(alias_none, 32, 1)             \
    X(castle_unknown, 32, 1)         \
    X(features_header, 32, 1)        \
    X(crimes_header, 32, 1)

#define LOCALE_SPELLS_VIEW_KEYS(X) \
    X(title, 32, 1)                \
    X(combat_col, 32, 1)           \
    X(adventure_col, 32, 1)

// The required flag is dropped on purpose: an optional text gets its full 320 bytes too, so the
// layout is the same whichever texts a pack supplies. The semicolon belongs to the macro because
// the entries of a list have no separators between them.
#define LOCALE_BANNER_FIELD(key, required) char key[LOCALE_TEXT_WIDTH];
// The width becomes the array size, so it has to be a positive compile-time constant. As with
// banners, whether a text is required has no effect on its storage.
#define LOCALE_UI_FIELD(key, width, required) char key[width];
// Variadic so that it accepts both the two-argument entries of banners and the three-argument
// entries of UI texts. Each entry turns into "+1", so the expansion is a sum that needs a number
// in front and parentheses if used inside a larger expression.
#define LOCALE_COUNT_ONE(...) +1

// The banner table: one 320-byte template per key, in slot order.
struct BannerTable {
    // Members are plain char arrays of equal size, so there is no padding and slot i starts at
    // byte i * 320: chest_gold at 0, chest_gold_title at 320, chest_gold_found at 640. Code that
    // walks the table by offset relies on this.
    LOCALE_BANNER_KEYS(LOCALE_BANNER_FIELD)
};
// Expands to 0 +1 +1 and so on, one step per entry, optional ones included. It follows the list by
// itself, so it must not be replaced by a typed number.
constexpr int BANNER_SLOT_COUNT = 0 LOCALE_BANNER_KEYS(LOCALE_COUNT_ONE);

// Positions of the combat-log templates in the record's combat-log table.
enum CombatLogSlot {
// The CLOG_ prefix is needed because the enum is unscoped: without it, plain words such as move,
// fly and immune would become names in the enclosing scope. The comma after each entry lets the
// count follow as the last enumerator.
#define LOCALE_COMBAT_LOG_ENUM(key, required) CLOG_##key,
    // Values run from 0 in list order: CLOG_melee_hit is 0, CLOG_melee_no_kill is 4 and
    // CLOG_cant_fly is 21, which makes COMBAT_LOG_SLOT_COUNT 22. The count must stay last, and
    // reordering the list renumbers the slots.
    LOCALE_COMBAT_LOG_KEYS(LOCALE_COMBAT_LOG_ENUM)
#undef LOCALE_COMBAT_LOG_ENUM
        COMBAT_LOG_SLOT_COUNT
};

struct UiTextsFirst {
    // Comes to 1152 bytes: 34 texts of 32 bytes and quit_to_dos_prompt with 64. That sum is also
    // where the menu texts begin inside UiStrings.
    LOCALE_UI_FIRST_KEYS(LOCALE_UI_FIELD)
};
struct MenuTexts {
    LOCALE_MENU_KEYS(LOCALE_UI_FIELD)
};
struct MenuItemTexts {
    // With 43 texts of 32 bytes this takes 1376 bytes. The group is all chars, so it adds no
    // padding to the offsets of the groups after it.
    LOCALE_MENU_ITEMS_KEYS(LOCALE_UI_FIELD)
};
struct StatsTexts {
    LOCALE_STATS_KEYS(LOCALE_UI_FIELD)
};
struct ArmyViewTexts {
    LOCALE_ARMY_VIEW_KEYS(LOCALE_UI_FIELD)
};
struct MoraleTexts {
    // Three separate words rather than an array, so code choosing a morale word names the member
    // and does not depend on a numeric order.
    LOCALE_MORALE_KEYS(LOCALE_UI_FIELD)
};
struct StartupTexts {
    // The members follow the list's mixed widths and total 448 bytes. Take a member's own sizeof
    // as the limit when writing to it, since 64 would run past a 32-byte neighbour.
    LOCALE_STARTUP_KEYS(LOCALE_UI_FIELD)
};
struct ControlsTexts {
    LOCALE_CONTROLS_KEYS(LOCALE_UI_FIELD)
};
struct PromptTexts {
    LOCALE_PROMPTS_KEYS(LOCALE_UI_FIELD)
};
struct DialogTitleTexts {
    LOCALE_DIALOG_TITLES_KEYS(LOCALE_UI_FIELD)
};
struct UiTextsSecond {
    // Its total is 1440 bytes: 33 texts of 32, one of 64 and one of 320.
    LOCALE_UI_SECOND_KEYS(LOCALE_UI_FIELD)
};
struct ToastTexts {
    LOCALE_TOASTS_KEYS(LOCALE_UI_FIELD)
};
struct ContractViewTexts {
    LOCALE_CONTRACT_VIEW_KEYS(LOCALE_UI_FIELD)
};
struct SpellsViewTexts {
    LOCALE_SPELLS_VIEW_KEYS(LOCALE_UI_FIELD)
};

// One count word: the first bucket whose max is at least the count wins.
struct CountBucket {
    // The limit is inclusive and the search stops at the first match, so buckets must stand in
    // ascending order. With limits 9, 49 and 2147483647, a count of 9 takes the first label, 10
    // fails the first and takes the second, and 50 takes the third. The default is the largest
    // 32-bit int, so such a bucket accepts whatever count reaches it and hides those listed after
    // it.
    int max;  // 2147483647 when the pack gives none
    char label[32];
};

// These come in a fixed array of four in UiStrings and are not reached through the keyed slot
// table, so a change to the slot lists does not touch them.
struct DifficultyText {
    char label[32];
    // Held as text for display, so code that wants to calculate a score cannot take the factor
    // from here without parsing it.
    char score_mult[32];
};

struct KeyBind {
    // Room for 7 bytes and the terminating zero, so this suits short key names only; the longer
    // wording goes in the label, which holds 23 bytes.
    char key[8];
    char label[24];
};

// The UI-string section, in record order. Both runs of the `ui` group come
// from the one `ui` object of the locale file.
struct UiStrings {
    // First member, so an offset within this group equals its offset within UiStrings. For later
    // groups the group's own start is added: views_title lies at 1152 + 32 = 1184. Moving a member
    // of this struct changes the offsets that the UI slots must carry.
    UiTextsFirst ui;
    MenuTexts menu;
    MenuItemTexts menu_items;
    StatsTexts stats;
    ArmyViewTexts army_view;
    MoraleTexts morale;
    // Count and pointer form a pair that must change together. The list carries no end marker, so
    // the count is the bound for walking it, and zero means there is no element to read.
    int army_view_bucket_count;
    CountBucket *army_view_buckets;
    // A second, independent bucket list: the same number of troops may be worded one way in the
    // army view and another way for an instant army.
    int instant_army_bucket_count;
    // Copying UiStrings copies this pointer and the other list pointers, not what they point to.
    // Two copies would share the lists, and only one of them may release them.
    CountBucket *instant_army_buckets;
    // Indexed by difficulty, so the order is part of the meaning: index 0 is easy and index 3 is
    // impossible. Another level would need a larger array as well as changes where it is filled
    // and read.
    DifficultyText difficulty[4];  // easy, normal, hard, impossible
    int keybind_count;
    // Allocated because the number of bindings depends on the pack; keybind_count gives its
    // length.
    KeyBind *keybinds;
    StartupTexts startup;
    ControlsTexts controls;
    PromptTexts prompts;
    DialogTitleTexts dialog_titles;
    // Separate from the first member in memory although both are read from one JSON object. A key
    // has to be looked up in the run that lists it: hero_name_label is in ui2, while
    // out_of_control is in ui.
    UiTextsSecond ui2;
    ToastTexts toasts;
    ContractViewTexts contract_view;
    SpellsViewTexts spells_view;
};

// The texts of the won and lost end screens.
struct EndText {
    // The title and the footer hold 47 bytes each and the body 511, plus the terminating zero. Won
    // and lost screens each need an instance of their own, since nothing in the struct says which
    // one it is.
    char header[48];
    char body[512];
    char footer[48];
};

struct VillainDesc {
    // The id ties the entry to its villain, so texts are found by comparing ids rather than by
    // position. It must fit in 31 bytes, as a shortened id would no longer equal the full one.
    char villain_id[32];
    char alias[48];
    char features[320];
    char crimes[320];
};

// A spell's lore or brief text.
struct SpellText {
    // Nothing here tells lore from brief; that follows from which list the entry is in, so entries
    // of the two kinds must not be mixed in one list.
    char spell_id[32];
    char text[1024];
};

struct TownDock {
    // Matches an entry to a town by id, which makes the order of the list free and lets a town
    // have no entry.
    char town_id[32];
    char text[256];
};

struct TownInvite {
    char town_id[32];
    // One text for each kind of town service, each with its own 256 bytes, so a long text for one
    // cannot take room from another.
    char contracts[256];
    char boat[256];
    char information[256];
    char temple[256];
    char siege[256];
};

// ---------------------------------------------------------------- loaders
// Every list above that the record owns is allocated with malloc or calloc and
// released with free by resources_free.

struct Resources;
// Declared without its definition so that files including this header do not need the cJSON
// header. Through this declaration the type can only be handled by pointer; reading a node needs
// the library's own header.
struct cJSON;

// The parsed locale document for `code`, falling back to `base`; null when
// none can be had. The caller deletes it.
cJSON *load_locale_strings(const char *code, const char *base);

// One text slot of a locale section: the group and key it is read from (a
// dotted group names a nested object), its width in bytes, and its place as
// a byte offset into its section (BannerTable, the combat-log table, UiStrings).
struct LocaleSlotInfo {
    // With a dotted group each part is one step down from the document's root: "a.b" means the
    // object b inside the object a. The group is needed beside the key because short keys such as
    // title occur in more than one group.
    const char *group;
    const char *key;
    // Must equal the size of the destination array, since it is the limit for the copy. A larger
    // value would let a long text run into the next member, and the terminating zero has to fit
    // inside it.
    int width;
    // Runs opposite to the last argument of the X entries: required 1 means optional is false. So
    // chest_gold has false here and chest_gold_title has true.
    bool optional;
    // Added to the section's address as a count of bytes, so the section pointer must be treated
    // as char and not as a larger type. For UI texts it counts from the start of UiStrings, not of
    // the group: gold in the stats group is 2624 + 64 = 2688. Pairing a slot table with the wrong
    // section would write to unrelated memory.
    size_t offset;
};

// The key tables in reading order; each sets *count when count is not null.
const LocaleSlotInfo *locale_banner_slots(int *count);
// Follows the same list as CombatLogSlot, so entry 4 describes CLOG_melee_no_kill, the optional
// one. Pass null when the length is already known from COMBAT_LOG_SLOT_COUNT.
const LocaleSlotInfo *locale_combat_log_slots(int *count);
// The keyed UI slots (the difficulty texts are not among them).
const LocaleSlotInfo *locale_ui_slots(int *count);

// Copies each slot's string from `group` into `section`; a required slot that
// is absent or not a string is reported and counted as missing.
void locale_copy_slots(void *section, const LocaleSlotInfo *slots, int n, const cJSON *group, Resources *res);

// Fills the banner table, combat log, UI strings and keyed lists of `res`
// from `doc` (may be null) and counts every required text that is missing.
// False only when memory ran out for a list (a line on standard error says
// which); the pack is then refused.
bool res_parse_strings(Resources *res, const cJSON *doc);
// Returns nothing because the table has fixed storage and needs no allocation. A missing text is
// recorded through `res`, which is why the record is passed beside its table.
void parse_banners(BannerTable *table, const cJSON *banners, Resources *res);
// Takes the whole document rather than one object because UiStrings gathers several groups. It can
// fail, unlike parse_banners, since the bucket and keybind lists in that section are allocated.
bool parse_ui(Resources *res, const cJSON *doc);
// Fills one screen's texts per call, so the won and lost screens take a call each. It is given no
// record, so it has no way of its own to count a missing text there.
void parse_end_text(EndText *slot, const cJSON *obj);
// Shared by the two bucket lists of UiStrings. It takes the addresses of the pointer and the count
// so that one call can set the pair; pass the count that belongs to that same list, or later reads
// will use the wrong bound. The list goes to the record and is released with it, so the caller
// must not free it separately.
bool parse_count_buckets(CountBucket **list, int *count, const cJSON *array);
