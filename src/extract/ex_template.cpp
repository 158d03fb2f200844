// The embedded template document appended to the default pack's game.json: render settings, tile codes,
// map art, spawn tables, contract, controls, sprites, ending, colours, credits, audio and English strings.
#include "extract/ex_gamejson.h"

// Supplies one constant, null-terminated JSON object as plain data; no code runs here. Its
// sections refer to one another by name: a tile code gives an art name and a terrain name, and
// that terrain name is a key again under map_art.terrain_ground and colors.minimap_terrain. Troop,
// villain and difficulty ids link the tables in the same way, so renaming one means changing each
// place that uses it. The wording under strings is kept apart from the rules and art above it, so
// text can change without touching them.
const char EX_PORT_CONSTANTS_JSON[] = R"JSON({
 "render": {
  "mode": "legacy"
 },
 "tile_codes": {
  ".": {
   "art": "grass",
   "terrain": "grass"
  },
  ",": {
   "art": "grass_v1",
   "terrain": "grass"
  },
  "~": {
   "art": "water",
   "terrain": "water"
  },
  "Y": {
   "art": "water_edge_ne",
   "terrain": "water"
  },
  "Z": {
   "art": "water_edge_nw",
   "terrain": "water"
  },
  "[": {
   "art": "water_edge_sw",
   "terrain": "water"
  },
  "\\": {
   "art": "water_edge_es",
   "terrain": "water"
  },
  "]": {
   "art": "water_inner_es",
   "terrain": "water"
  },
  "_": {
   "art": "water_inner_ne",
   "terrain": "water"
  },
  "`": {
   "art": "water_inner_sw",
   "terrain": "water"
  },
  "a": {
   "art": "water_inner_nw",
   "terrain": "water"
  },
  "b": {
   "art": "water_edge_e",
   "terrain": "water"
  },
  "c": {
   "art": "water_edge_w",
   "terrain": "water"
  },
  "d": {
   "art": "water_edge_n",
   "terrain": "water"
  },
  "e": {
   "art": "water_edge_s",
   "terrain": "water"
  },
  "F": {
   "art": "forest",
   "terrain": "forest",
   "blocks_foot": true
  },
  "<": {
   "art": "forest_edge_nw",
   "terrain": "forest",
   "blocks_foot": true
  },
  "=": {
   "art": "forest_edge_sw",
   "terrain": "forest",
   "blocks_foot": true
  },
  ">": {
   "art": "forest_edge_ne",
   "terrain": "forest",
   "blocks_foot": true
  },
  "?": {
   "art": "forest_edge_es",
   "terrain": "forest",
   "blocks_foot": true
  },
  "@": {
   "art": "forest_inner_es",
   "terrain": "forest",
   "blocks_foot": true
  },
  "A": {
   "art": "forest_inner_ne",
   "terrain": "forest",
   "blocks_foot": true
  },
  "B": {
   "art": "forest_inner_sw",
   "terrain": "forest",
   "blocks_foot": true
  },
  "C": {
   "art": "forest_inner_nw",
   "terrain": "forest",
   "blocks_foot": true
  },
  "E": {
   "art": "forest_edge_e",
   "terrain": "forest",
   "blocks_foot": true
  },
  "G": {
   "art": "forest_edge_w",
   "terrain": "forest",
   "blocks_foot": true
  },
  "H": {
   "art": "forest_edge_n",
   "terrain": "forest",
   "blocks_foot": true
  },
  "I": {
   "art": "forest_edge_s",
   "terrain": "forest",
   "blocks_foot": true
  },
  "D": {
   "art": "desert",
   "terrain": "desert"
  },
  "*": {
   "art": "desert_edge_nw",
   "terrain": "desert"
  },
  "+": {
   "art": "desert_edge_sw",
   "terrain": "desert"
  },
  "-": {
   "art": "desert_edge_ne",
   "terrain": "desert"
  },
  "/": {
   "art": "desert_edge_es",
   "terrain": "desert"
  },
  "0": {
   "art": "desert_inner_es",
   "terrain": "desert"
  },
  "1": {
   "art": "desert_inner_ne",
   "terrain": "desert"
  },
  "2": {
   "art": "desert_inner_sw",
   "terrain": "desert"
  },
  "3": {
   "art": "desert_inner_nw",
   "terrain": "desert"
  },
  "4": {
   "art": "desert_edge_e",
   "terrain": "desert"
  },
  "5": {
   "art": "desert_edge_w",
   "terrain": "desert"
  },
  "6": {
   "art": "desert_edge_n",
   "terrain": "desert"
  },
  "7": {
   "art": "desert_edge_s",
   "terrain": "desert"
  },
  "^": {
   "art": "mountain",
   "terrain": "mountain",
   "blocks_foot": true
  },
  "J": {
   "art": "mountain_edge_nw",
   "terrain": "mountain",
   "blocks_foot": true
  },
  "K": {
   "art": "mountain_edge_sw",
   "terrain": "mountain",
   "blocks_foot": true
  },
  "L": {
   "art": "mountain_edge_ne",
   "terrain": "mountain",
   "blocks_foot": true
  },
  "M": {
   "art": "mountain_edge_es",
   "terrain": "mountain",
   "blocks_foot": true
  },
  "N": {
   "art": "mountain_inner_es",
   "terrain": "mountain",
   "blocks_foot": true
  },
  "O": {
   "art": "mountain_inner_ne",
   "terrain": "mountain",
   "blocks_foot": true
  },
  "P": {
   "art": "mountain_inner_sw",
   "terrain": "mountain",
   "blocks_foot": true
  },
  "Q": {
   "art": "mountain_inner_nw",
   "terrain": "mountain",
   "blocks_foot": true
  },
  "R": {
   "art": "mountain_edge_e",
   "terrain": "mountain",
   "blocks_foot": true
  },
  "S": {
   "art": "mountain_edge_w",
   "terrain": "mountain",
   "blocks_foot": true
  },
  "T": {
   "art": "mountain_edge_n",
   "terrain": "mountain",
   "blocks_foot": true
  },
  "U": {
   "art": "mountain_edge_s",
   "terrain": "mountain",
   "blocks_foot": true
  }
 },
 "map_art": {
  "default": "grass",
  "cleared_water": "water",
  "terrain_ground": {
   "grass": "grass",
   "forest": "forest",
   "mountain": "mountain",
   "water": "water",
   "desert": "desert",
   "river": ""
  },
  "bridges": {
   "ew": "bridge_ew",
   "ns": "bridge_ns",
   "river_ew": "",
   "river_ns": ""
  },
  "objects": {
   "chest": "chest",
   "artifact_chest": "artifact_chest",
   "artifact_ring": "artifact_ring",
   "sign": "sign",
   "town": "town",
   "wandering_army": "wandering_army",
   "dwelling_plains": "dwelling_plains",
   "dwelling_forest": "dwelling_forest",
   "dwelling_hills": "dwelling_hills",
   "dwelling_dungeon": "dwelling_dungeon",
   "alcove": "dwelling_hills"
  },
  "castle_3x2": {
   "tl": "castle_tl",
   "tm": "castle_tm",
   "tr": "castle_tr",
   "ml": "castle_ml",
   "gate": "castle_gate",
   "mr": "castle_mr"
  },
  "castle_1x1": "castle",
  "details": [],
  "aprons": {},
  "fills": {}
 },
 "spawn": {
  "tier_chance_curve": [
   [
    60,
    90,
    98,
    101
   ],
   [
    20,
    70,
    95,
    99
   ],
   [
    10,
    20,
    50,
    90
   ],
   [
    3,
    6,
    10,
    40
   ]
  ],
  "tier_troop_pool": [
   [
    "peasants",
    "wolves",
    "nomads",
    "barbarians",
    "archmages"
   ],
   [
    "sprites",
    "gnomes",
    "elves",
    "trolls",
    "druids"
   ],
   [
    "orcs",
    "dwarves",
    "ogres",
    "giants",
    "dragons"
   ],
   [
    "skeletons",
    "zombies",
    "ghosts",
    "vampires",
    "demons"
   ]
  ]
 },
 "contract": {
  "cycle_length": 5,
  "initial_last_contract": 4
 },
 "controls": {
  "settings": [
   {
    "id": "delay",
    "label": "Delay",
    "type": "numeric",
    "range": 10
   },
   {
    "id": "sounds",
    "audio": true,
    "label": "Sounds",
    "type": "bool"
   },
   {
    "id": "walk_beep",
    "label": "Walk Beep",
    "type": "bool"
   },
   {
    "id": "animation",
    "label": "Animation",
    "type": "bool"
   },
   {
    "id": "cga",
    "label": "CGA",
    "type": "numeric",
    "range": 8,
    "hidden": true
   },
   {
    "id": "music",
    "audio": true,
    "label": "Music",
    "type": "bool"
   },
   {
    "id": "volume",
    "audio": true,
    "label": "Volume",
    "type": "numeric",
    "range": 10
   }
  ]
 },
 "sprites": {
  "hero": {
   "walk": [
    "art/sprites/hero_walk_00.png",
    "art/sprites/hero_walk_01.png",
    "art/sprites/hero_walk_02.png",
    "art/sprites/hero_walk_03.png"
   ],
   "boat": [
    "art/sprites/boat_00.png",
    "art/sprites/boat_01.png",
    "art/sprites/boat_02.png",
    "art/sprites/boat_03.png"
   ]
  },
  "ui": {
   "puzzle_cover": "art/ui/puzzle_cover.png",
   "town_backdrop": "art/ui/backdrop_town.png",
   "castle_backdrop": "art/ui/backdrop_castle.png",
   "plains_backdrop": "art/ui/backdrop_plains.png",
   "forest_backdrop": "art/ui/backdrop_forest.png",
   "hillcave_backdrop": "art/ui/backdrop_hillcave.png",
   "dungeon_backdrop": "art/ui/backdrop_dungeon.png",
   "alcove_troop": "gnomes",
   "ending_win": "art/ui/end_win_screen.png",
   "ending_lose": "art/ui/end_lose_screen.png",
   "view_icons_extra": [
    "art/ui/inventory_zone_continentia.png",
    "art/ui/inventory_zone_forestria.png",
    "art/ui/inventory_zone_archipelia.png",
    "art/ui/inventory_zone_saharia.png"
   ],
   "chrome_overworld": "art/ui/chrome_overworld.png",
   "splash_logo": "art/ui/splash_logo.png",
   "splash_title": "art/ui/splash_title.png",
   "class_picker": "art/ui/class_select_picker.png",
   "class_highlight": "art/ui/class_select_highlight.png"
  },
  "hud": {
   "contract_silhouette": "art/ui/hud_contract_silhouette.png",
   "siege_silhouette": "art/ui/hud_siege_silhouette.png",
   "siege_animation": [
    "art/ui/hud_siege_00.png",
    "art/ui/hud_siege_01.png",
    "art/ui/hud_siege_02.png",
    "art/ui/hud_siege_03.png"
   ],
   "magic_silhouette": "art/ui/hud_magic_silhouette.png",
   "magic_animation": [
    "art/ui/hud_magic_00.png",
    "art/ui/hud_magic_01.png",
    "art/ui/hud_magic_02.png",
    "art/ui/hud_magic_03.png"
   ],
   "puzzle_grid": "art/ui/hud_puzzle_grid.png",
   "gold_purse": "art/ui/hud_gold_purse.png",
   "bar_strip": "art/ui/hud_bar_strip.png"
  }
 },
 "ending": {
  "grass_tile": "art/ui/end_grass.png",
  "carpet_tile": "art/ui/end_carpet.png",
  "hero_tile": "art/ui/end_hero.png",
  "grid_width": 6,
  "grid_height": 5,
  "carpet_column": 4,
  "carpet_length": 5,
  "frame_count": 10,
  "ticks_per_step": 2,
  "troop_border": true
 },
 "colors": {
  "minimap_terrain": {
   "grass": "#55FF55",
   "forest": "#00AA00",
   "mountain": "#AA5500",
   "water": "#5555FF",
   "desert": "#FFFF55",
   "fog": "#000000"
  },
  "difficulty_bar": {
   "easy": "#00AAAA",
   "normal": "#AA0000",
   "hard": "#5555FF",
   "impossible": "#AA00AA"
  }
 },
 "credits": {
  "image": "",
  "groups": [
   {
    "label": "Made by",
    "names": [
     "Tallowmark contributors"
    ]
   },
   {
    "label": "World, maps and words",
    "names": [
     "Tallowmark contributors"
    ]
   },
   {
    "label": "Pictures and tunes",
    "names": [
     "Tallowmark contributors",
     "Generated by the Tallowmark tools"
    ]
   }
  ],
  "copyright": [
   "Copyright Tallowmark contributors.",
   "Free software under the GNU GPL,",
   "version 3 or later."
  ]
 },
 "audio": {
  "tracks": {
   "openworld": "audio/openworld.ogg",
   "combat": "audio/combat.ogg"
  },
  "tunes": {
   "walk": "audio/tune_walk.wav",
   "bump": "audio/tune_bump.wav",
   "chest": "audio/tune_chest.wav",
   "defeat": "audio/tune_defeat.wav",
   "victory": "audio/tune_victory.wav"
  }
 },
 "strings": {
  "lose": {
   "header": "Time Has Run Out",
   "body": "The days allowed you are spent, and the Scepter of Order stays hidden.\n\nThe villains grow bolder, the King's banners fall one by one, and the land slips into darkness.\n\nPerhaps another hero will finish what you began.",
   "footer": "Press any key"
  },
  "win": {
   "header": "Victory!",
   "body": "You lift the Scepter of Order from the earth, and a hush falls over the four continents.\n\nKing Maximus greets you at the gates with all his court. The villains are in chains and the roads are safe again.\n\nYour name will be sung in every tavern for a hundred years.",
   "footer": "Press any key"
  },
  "banners": {
   "chest_gold": "After searching the area you find a chest of %GOLD% gold.\n\nA) Keep the gold.\nB) Give it to the peasants, who will follow you: +%LEADERSHIP% leadership.",
   "chest_gold_title": "Treasure chest",
   "chest_gold_found": "The chest is full of gold. What will you do with it?",
   "chest_gold_take": "Keep the %GOLD% gold",
   "chest_gold_share": "Give it to the peasants: +%LEADERSHIP% leadership",
   "chest_commission": "Inside the chest lies a royal writ. The King raises your weekly commission by %POINTS% gold.",
   "chest_spell_power": "Inside the chest lies an old charm. Your spell power grows by %POINTS%.",
   "chest_max_spells": "Inside the chest lies a wizard's satchel. You may now carry %POINTS% more spells.",
   "chest_new_spell": "Inside the chest lies a scroll. You learn %COUNT% %SPELL% spell(s).",
   "chest_empty": "The chest is empty. Someone got here first.",
   "town_header": "Town of %NAME%",
   "town_intro": "%TOWN% welcomes you, %HERO%. Its harbour looks out over the waters of %ZONE%.",
   "town_intro_inland": "%TOWN% welcomes you, %HERO%. Travellers from all over %ZONE% rest here.",
   "town_visit": "Visit the town",
   "cv_wanted": "Wanted: %NAME%",
   "cv_no_contract_hint": "You hold no contract. Visit a town to take one.",
   "puzzle_legend": "Each villain caught and each artifact found lifts a piece of the map. Find the spot where the Scepter lies.",
   "gate_travel": "Travel to %TOWN% (%ZONE%)",
   "worldmap_all": "%ZONE%",
   "worldmap_you": "You: %X%, %Y%",
   "worldmap_boat": "Boat: %X%, %Y%",
   "worldmap_boat_elsewhere": "Boat: in %ZONE%",
   "worldmap_no_boat": "No boat",
   "goto_title": "Go to a place",
   "goto_to": "To: %X%, %Y%",
   "goto_today": "Reached today",
   "goto_days": "%DAYS% day%S% away",
   "goto_no_route": "No way there",
   "goto_go": "Go there",
   "goto_cancel": "Cancel",
   "spell_bridge_prompt_modern": "Choose a direction for the bridge.",
   "save_done_title": "Game Saved",
   "save_done": "Slot %SLOT%: %NAME% the %RANK%, %DAYS% days left.",
   "town_gold_label": "Gold %GOLD%K",
   "town_row_contract": "Get a new contract",
   "town_row_boat_rent": "Rent a boat (%COST% a week)",
   "town_row_boat_cancel": "Cancel the boat rental",
   "town_row_info": "Gather information",
   "town_row_spell": "Buy %SPELL% (%SPELL_COST%)",
   "town_row_spell_none": "No spells for sale",
   "town_row_siege_buy": "Buy siege weapons (%SIEGE_COST%)",
   "town_row_siege_owned": "Siege weapons: owned",
   "town_contract_new": "You are now hunting %VILLAIN%, last seen in %ZONE%. The reward is %REWARD% gold.",
   "town_contract_none": "There are no contracts to be had.",
   "town_boat_vacate_first": "You must step ashore before you give the boat back.",
   "town_no_gold": "You do not have enough gold.",
   "town_intel_unavailable": "Nobody here knows anything useful.",
   "town_intel_castle_under": "Castle %NAME%\n",
   "town_intel_owner_rule": "is held by %OWNER%.\n\n",
   "castle_gate_owner": "Held by %OWNER%.\n",
   "town_intel_owner_none": "monsters",
   "town_intel_owner_player": "you",
   "town_intel_owner_king": "the King",
   "town_intel_count_named": "%LABEL% %TROOP%\n",
   "town_intel_count_numeric": "%COUNT% %TROOP%\n",
   "town_intel_monsters_generic": "A rabble of monsters of every kind.\n",
   "town_intel_no_garrison": "Nobody guards it.\n",
   "town_intel_artifact": "An artifact is said to lie in %ZONE%, near %X%, %Y%.",
   "town_intel_artifact_none": "Nobody has heard of any artifact nearby.",
   "artifact_found": "%ARTIFACT%!",
   "artifact_map_piece": "A piece of the map is revealed.",
   "castle_header": "Castle %NAME%",
   "castle_siege_monsters": "Monsters hold this castle.\nLay siege to it?",
   "castle_siege_ask": "Lay siege?",
   "castle_uncharted": "This castle appears on no map you own.",
   "search_nothing": "You search the ground for days and find nothing.",
   "zone_unreachable": "You cannot sail there.",
   "town_spell_unavailable": "No spell is for sale here.",
   "town_spell_at_cap": "You cannot carry any more %SPELL% spells.",
   "town_spell_can_learn": "You may carry %LEFT% more %SPELL% spell%S%.",
   "town_siege_already": "You already own siege weapons.",
   "town_siege_purchased": "The siege weapons are yours.",
   "town_menu_contract": "Contracts",
   "town_menu_boat_rent": "Rent a boat",
   "town_menu_boat_cancel": "Return the boat",
   "town_menu_info": "Information",
   "town_menu_spell": "Temple",
   "town_menu_siege": "Siege works",
   "town_contract_confirm": "Take this contract?",
   "foe_fight": "Fight",
   "foe_evade": "Slip away",
   "foe_evade_blocked": "They have you surrounded. There is no way out but through them.",
   "castle_menu_recruit": "Recruit troops",
   "castle_continue": "Continue",
   "castle_menu_audience": "See the King",
   "castle_menu_garrison": "Leave troops",
   "castle_menu_withdraw": "Take troops",
   "castle_action_audience": "Ask the King",
   "castle_invite_recruit": "The captain of the guard salutes you, %HERO%. Good soldiers wait in the barracks of %CASTLE%.",
   "castle_invite_audience": "The King will see you now, %HERO%.",
   "castle_invite_garrison": "%CASTLE% is yours, %HERO%. Leave troops here to hold it.",
   "castle_invite_withdraw": "Take troops from the garrison of %CASTLE%, %HERO%.",
   "castle_have": "You have %COUNT%.",
   "castle_in_garrison": "%COUNT% in the garrison.",
   "castle_can_recruit": "You can recruit up to %COUNT%.",
   "castle_needs_leadership": "You need %COUNT% leadership to command even one.",
   "castle_rank": "You are a %RANK%.",
   "castle_next_rank": "Next rank: %RANK%.",
   "castle_needed": "Villains still to catch: %COUNT%.",
   "castle_gain_leadership": "Leadership +%COUNT%",
   "castle_gain_commission": "Commission +%COUNT%",
   "castle_gain_spells": "Spells carried +%COUNT%",
   "castle_gain_spell_power": "Spell power +%COUNT%",
   "castle_action_promotion": "Promotion",
   "castle_action_blessing": "Ask for a blessing",
   "castle_action_tribute": "Offer a tribute",
   "castle_tribute_confirm": "Offer %GOLD% gold to the crown?",
   "castle_artifacts": "Artifacts found: %COUNT% of %MAX%.",
   "castle_over_leadership": "Withdrawing them would leave you with more troops than you can lead.",
   "castle_cost": "The tribute is %GOLD% gold.",
   "castle_no_troops": "There are no troops to move.",
   "town_temple_needs_rites": "The priests cannot teach you yet, %HERO%. First learn the ways of magic at the alcove of %ZONE%, at %X%, %Y%.",
   "town_back": "Back",
   "town_menu_boat": "Harbour",
   "town_action_spell": "Learn %SPELL%",
   "town_action_siege": "Buy weapons",
   "town_action_owned": "Weapons owned",
   "town_boat_no_master": "No boatmaster works in this town.",
   "town_boat_rented": "A boat waits for you at the dock.",
   "town_boat_returned": "The boat is back in the harbour.",
   "town_siege_lore": "Catapults and rams break any castle wall. Without them no siege can begin.",
   "town_confirm_boat_rent": "Rent a boat for %COST% gold a week?",
   "town_confirm_boat_cancel": "Give the boat back?",
   "town_confirm_spell": "Buy %SPELL% for %SPELL_COST% gold?",
   "town_confirm_siege": "Buy siege weapons for %SIEGE_COST% gold?",
   "spell_time_stop": "Time stands still for %STEPS% steps.",
   "spell_find_villain_no_contract": "You must hold a contract to find a villain.",
   "spell_find_villain_success": "Your quarry hides in castle %CASTLE%.",
   "spell_find_villain_none": "The spell finds nothing.",
   "spell_bridge_prompt": "Which way should the bridge go?",
   "spell_bridge_built": "A bridge of %COUNT% span(s) rises from the water.",
   "spell_bridge_invalid": "There is no water to bridge there.",
   "spell_castle_gate_none": "You have visited no castle to travel to.",
   "spell_town_gate_none": "You have visited no town to travel to.",
   "spell_instant_army_fizzle": "The spell fizzles. Nobody answers the call.",
   "spell_instant_army_no_room": "Your army has no room for more troops.",
   "spell_instant_army_success": "%QTY% %TROOP% join your army.",
   "spell_raise_control_success": "Your leadership rises by %AMOUNT%.",
   "encounter_join_named": "%LABEL% %TROOP% would like to join your army. Do you accept?",
   "encounter_join_numeric": "%COUNT% %TROOP% would like to join your army. Do you accept?",
   "encounter_join_title": "%TROOP% wish to join you",
   "encounter_wanderers": "The band wanders off, finding no use for you.",
   "encounter_hostile_header": "You are met by\n\n",
   "encounter_hostile_unknown": "foes you cannot make out.\n",
   "encounter_hostile_count_named": "%LABEL% %TROOP%\n",
   "encounter_hostile_count_numeric": "%COUNT% %TROOP%\n",
   "alcove_offer": "A hooded sage offers to teach you the ways of magic in %ZONE% for %COST% gold. Accept?",
   "alcove_already": "You already know the ways of magic in %ZONE%.",
   "temple_title": "Magic Alcove",
   "temple_learn": "Learn magic",
   "location_leave": "Leave",
   "alcove_offer_modern": "For a fee the sage will teach you magic.",
   "gmd_hero": "Your army, character, contract and map.",
   "gmd_world": "Look around, cast spells, rest or sail.",
   "gmd_game": "Save, load, controls and new game.",
   "gmd_back_up": "Go back one page.",
   "gmd_unit": "Orders for the active stack.",
   "fv_your_army": "Your army: %COUNT% stacks, leadership %LEAD%.",
   "loc_joined": "%COUNT% %TROOP% join your army.",
   "count_heading": "%TROOP%",
   "count_of_lead": "You can lead up to %MAX%.",
   "count_of_army": "You have %MAX% in your army.",
   "count_of_garrison": "The garrison holds %MAX%.",
   "count_cost": "Cost: %GOLD% gold",
   "count_recruit": "Recruit %COUNT%",
   "count_garrison": "Garrison %COUNT%",
   "count_withdraw": "Withdraw %COUNT%",
   "count_cancel": "Cancel",
   "count_min": "1",
   "count_max": "Max",
   "capture_title": "Villain Captured!",
   "capture_contract": "You have captured %NAME%! The King pays you %GOLD% gold.",
   "capture_free": "You have beaten %NAME%, but with no contract in hand there is no reward, and the villain slips away to try again.",
   "capture_promoted": "\n\nThe King names you %RANK%!",
   "temple_intro": "For %COST% gold the sage of %ZONE% will teach you magic.",
   "dwelling_intro": "%COUNT% %TROOP% live here. Each costs %COST% gold.",
   "gmd_leave": "Return to the land.",
   "gmd_army": "Look over your troops.",
   "gmd_character": "Your rank, gold and deeds.",
   "gmd_contract": "The villain you hunt.",
   "gmd_puzzle": "The map to the Scepter.",
   "gmd_dismiss": "Send a stack home.",
   "gmd_map": "The map of this continent.",
   "gmd_cast": "Cast a spell.",
   "gmd_search": "Dig for the Scepter here.",
   "gmd_fly": "Take to the air.",
   "gmd_land": "Come down to the ground.",
   "gmd_end_week": "Let the rest of the week pass.",
   "gmd_rest": "Wait for a day.",
   "gmd_sail": "Sail to another continent.",
   "gmd_controls": "Sound, speed and animation.",
   "gmd_save": "Save the game.",
   "gmd_load": "Load a saved game.",
   "gmd_new_game": "Start a new adventure.",
   "gmd_exit": "Leave the game.",
   "gmd_back": "Close the menu.",
   "gmd_debug": "Developer tools.",
   "gmd_wait": "Let this stack wait.",
   "gmd_shoot": "Shoot at an enemy.",
   "gmd_unit_fly": "Fly to any free cell.",
   "gmd_combat_cast": "Cast a battle spell.",
   "gmd_combat_army": "Look over your troops.",
   "gmd_combat_character": "Your rank and spells.",
   "gmd_give_up": "Give up the battle.",
   "gmr_no_troops": "You have no troops.",
   "gmr_not_sailing": "You are not at sea.",
   "gmr_no_saves": "No saved games.",
   "gmr_no_shots": "No shots left.",
   "gmr_adjacent": "Too close to shoot.",
   "gmr_cannot_fly": "These troops cannot fly.",
   "gmr_one_spell": "One spell a round.",
   "gmr_no_magic": "You know no magic.",
   "gmr_no_spell_held": "You hold none of this spell.",
   "gmr_empty_slot": "Empty slot.",
   "gmc_overwrite": "Save over slot %SLOT%?",
   "gmc_load": "Load the game in slot %SLOT%?",
   "gmc_exit": "Leave the game? Anything unsaved is lost.",
   "dwelling_recruit_row": "Recruit",
   "alcove_taught": "The sage teaches you the ways of magic in %ZONE%.",
   "alcove_no_gold": "The sage of %ZONE% asks %COST% gold. You do not have enough.",
   "no_spell_banner": "You know no magic. Seek the sage of %ZONE%, at %X%, %Y%.",
   "new_game_intro": "%NAME% the %CLASS%,\n\nThe Scepter of Order is stolen\nand the land has fallen into\ndisorder. Catch the villains,\npiece together their map, and\ndig up the Scepter before the\nKing's time runs out.",
   "dwelling_recruit_prompt": "%COUNT% %TROOP% live here at %COST% gold each. You may recruit up to %CAP%. How many?",
   "dwelling_none_this_week": "Nobody is left to recruit this week.",
   "dwelling_empty": "The dwelling stands empty.",
   "telecave_teleport": "The cave's floor gives way and you tumble out somewhere else.",
   "telecave_inert": "The cave is cold and quiet. Nothing happens.",
   "navmap_pickup": "You find a sea chart that shows the way to %ZONE%.",
   "crystal_ball_pickup": "In the crystal you see the whole of %ZONE%.",
   "astrology_header": "Week %WEEK%",
   "astrology_body": "The stars say this is the week of the %TROOP%. Their numbers grow in every dwelling.",
   "temp_death": "Your army is lost. You are carried back to the King's castle with a small band of loyal followers.",
   "combat_give_up_header": "Give Up?",
   "combat_give_up_body": "Leave the field and let the enemy keep it?",
   "signpost_with_body": "A sign reads:\n\n%TITLE%\n%BODY%",
   "signpost_title_only": "A sign reads:\n\n%TITLE%",
   "budget_header": "Week %WEEK% accounts",
   "budget_on_hand": "Purse",
   "budget_payment": "Wages",
   "budget_boat": "Boat",
   "budget_army": "Army",
   "budget_balance": "Total",
   "status_days_left": "Days left: %DAYS%",
   "status_time_stop": "Time stop: %STEPS%",
   "body_save_confirm": "Your game has been saved.",
   "body_search": "Searching takes %DAYS% days. Search here?",
   "body_dismiss_pick": "Which stack will you send home?",
   "body_dismiss_last": "That is your last stack. Dismiss it and be sent back to the King's castle?",
   "body_home_castle": "Welcome home.\nThe King's soldiers are\nready to serve you.",
   "body_navigate_row": "%INDEX%) %ZONE%\n",
   "body_no_continents": "You know of no other continent to sail to.",
   "body_must_be_sailing": "You must be aboard your boat to sail.",
   "cannot_garrison_last": "You cannot leave yourself without an army.",
   "no_troop_slots": "Your army has no room for another kind of troop.",
   "army_cannot_handle": "You cannot lead any more of them.",
   "spell_unavailable": "No such spell.",
   "spell_not_known": "You have no such spell ready.",
   "spell_unknown": "The spell does nothing here.",
   "combat_victory_named": "Well done, %NAME%! You have beaten %TARGET%.\n\nSpoils: %GOLD% gold.",
   "combat_victory_unnamed": "Well done, %NAME%! The enemy is beaten.\n\nSpoils: %GOLD% gold.",
   "class_desc_knight": "A sworn sword of the crown. Knights lead the largest armies and start with trained militia and archers, but know no magic at first.",
   "class_desc_paladin": "A holy warrior. Paladins command the loyalty of peasants and soldiers alike and rise in rank swiftly.",
   "class_desc_sorceress": "A student of the arcane. The sorceress starts out knowing magic, with strong spells but a small army.",
   "class_desc_barbarian": "A wanderer from the wild north. Barbarians earn a rich commission and lead a pack of wolves into battle."
  },
  "combat_log": {
   "melee_hit": "%ATK% kill %COUNT% %TGT%.",
   "retaliate": "%TGT% strike back: %COUNT% fall.",
   "ranged_hit": "%ATK% shoot %COUNT% %TGT%.",
   "ranged_no_effect": "%ATK% shoot; no one falls.",
   "no_effect_msg": "It has no effect.",
   "fly": "The troops take wing.",
   "move": "The troops march.",
   "frozen": "%TROOP% are frozen in place.",
   "immune": "%TROOP% shrug off the spell.",
   "cloned": "%COUNT% more %TROOP% appear!",
   "resurrected": "%COUNT% %TROOP% rise again!",
   "teleported": "The troops vanish and reappear.",
   "only_one_spell": "Only one spell a round.",
   "no_spell_type": "You have none of that spell.",
   "cannot_cast": "You know no magic.",
   "cast_fireball": "A fireball bursts among them!",
   "cast_lightning": "Lightning strikes!",
   "cast_turn_undead": "The undead crumble to dust!",
   "cant_shoot": "Too close to shoot.",
   "no_ammo": "No shots left.",
   "cant_fly": "These troops cannot fly."
  },
  "ui": {
   "press_esc_to_exit": "Press Esc to exit",
   "fv_hp": "HP",
   "fv_dmg": "Dmg",
   "cv_army": "Army",
   "cv_magic": "Magic",
   "cv_campaign": "Campaign",
   "cv_leadership": "Leadership",
   "cv_commission": "Commission",
   "cv_gold": "Gold",
   "cv_spell_power": "Spell power",
   "cv_spell_capacity": "Max spells",
   "cv_captured": "Villains caught",
   "cv_artifacts": "Artifacts",
   "cv_castles": "Castles",
   "cv_followers": "Followers lost",
   "cv_score": "Score",
   "cv_days": "Days left",
   "cv_sacred": "Sacred artifacts",
   "cv_continents": "Continents",
   "cv_honours": "Honours",
   "cv_blessed": "Blessed",
   "cv_tributes": "Tributes",
   "cv_rites": "Rites",
   "cv_yes": "Yes",
   "cv_no": "No",
   "cv_next": "%RANK% after %COUNT% more",
   "cv_top_rank": "Highest rank reached",
   "key_esc": "Esc",
   "key_space": "Space",
   "pad_back": "B",
   "give_up_header_modern": "Give up the battle?",
   "quit_to_dos_prompt": " Quit without saving (y/n) ",
   "out_of_control": "Out of control",
   "worldmap_hint_your_map": "Space: your map",
   "worldmap_hint_whole_map": "Space: whole map",
   "combat_spells_title": "Spells",
   "combat_spells_col_combat": "Battle spells",
   "combat_spells_prompt": "Pick a spell (A-G)",
   "combat_moves": "Moves",
   "combat_shots": "Shots",
   "combat_round": "Round",
   "dwelling_kind_plains": "Plains dwelling",
   "dwelling_kind_forest": "Forest dwelling",
   "dwelling_kind_hill": "Hill cave",
   "dwelling_kind_dungeon": "Dungeon",
   "dwelling_recruit_how_many": "How many?",
   "dwelling_info_available": "%COUNT% %TROOP% here",
   "dwelling_info_cost": "Cost %COST%",
   "dwelling_info_gold": "Gold %GOLD%K",
   "dwelling_info_recruit_cap": "You may recruit %CAP%",
   "recruit_soldiers_title": "Recruit soldiers",
   "recruit_soldiers_how_many": "How many?",
   "own_castle_mode_garrison": "Garrison which?",
   "own_castle_mode_remove": "Withdraw which?",
   "home_castle_recruit": "Recruit soldiers",
   "home_castle_audience": "Audience with the King",
   "own_castle_row_garrison": "Garrison troops",
   "own_castle_row_remove": "Withdraw troops",
   "worldmap_row_your_map": "Your map",
   "worldmap_row_whole_map": "Whole map",
   "title_new_adventure": "New adventure",
   "title_load_adventure": "Load adventure",
   "title_credits": "Credits",
   "new_game_confirm": "Leave this game and start a new one?",
   "hero_name_label": "Name:",
   "gate_title_town": "Town Gate",
   "gate_title_castle": "Castle Gate",
   "gate_footer_hint": "Enter travels, Esc cancels.",
   "recruit_col_hint": "Pick A-E"
  },
  "toasts": {
   "save_cancelled": "Save cancelled",
   "save_ok": "Game saved",
   "save_failed": "Save failed: %REASON%",
   "load_cancelled": "Load cancelled",
   "load_ok": "Game loaded",
   "load_failed": "Load failed: %REASON%",
   "new_game": "A new adventure begins"
  },
  "contract_view": {
   "title_no_contract": "No contract",
   "label_name": "Name: %VALUE%",
   "label_alias": "Alias: %VALUE%",
   "label_reward": "Reward: %VALUE%",
   "label_last_seen": "Last seen: %VALUE%",
   "label_castle": "Castle: %VALUE%",
   "alias_none": "none known",
   "castle_unknown": "unknown",
   "features_header": "Features",
   "crimes_header": "Crimes"
  },
  "spells_view": {
   "title": "Spells",
   "combat_col": "Battle",
   "adventure_col": "Adventure"
  },
  "menu": {
   "root_title": "Game Menu",
   "views_title": "Views",
   "options_title": "Options",
   "items": {
    "back": "Back",
    "exit": "Exit",
    "save": "Save",
    "load": "Load",
    "new_game": "New game",
    "views": "Views",
    "options": "Options",
    "army": "Army",
    "spells": "Spells",
    "character": "Character",
    "contract": "Contract",
    "puzzle": "Puzzle",
    "view_map": "Map",
    "gm_title": "Game Menu",
    "gm_hero": "Hero",
    "gm_world": "World",
    "gm_game": "Game",
    "gm_army": "Army",
    "gm_character": "Character",
    "gm_contract": "Contract",
    "gm_puzzle": "Puzzle",
    "gm_dismiss": "Dismiss",
    "gm_map": "Map",
    "gm_cast": "Cast",
    "gm_search": "Search",
    "gm_fly": "Fly",
    "gm_land": "Land",
    "gm_end_week": "End week",
    "gm_rest": "Rest",
    "gm_sail": "Sail",
    "gm_controls": "Controls",
    "gm_save": "Save",
    "gm_load": "Load",
    "gm_new_game": "New game",
    "gm_exit": "Exit",
    "gm_back": "Back",
    "gm_close": "Close",
    "gm_debug": "Debug",
    "gm_actions": "Actions",
    "gm_unit": "Unit",
    "gm_wait": "Wait",
    "gm_shoot": "Shoot",
    "gm_give_up": "Give up"
   }
  },
  "stats": {
   "leadership": "Leadership",
   "commission": "Commission",
   "gold": "Gold",
   "spell_power": "Spell power",
   "max_spells": "Max spells",
   "villains_caught": "Villains caught",
   "artifacts_found": "Artifacts found",
   "castles_garrisoned": "Castles held",
   "followers_killed": "Followers lost",
   "current_score": "Score"
  },
  "army_view": {
   "skill": "Skill",
   "move": "Move",
   "morale": "Morale",
   "hit_points": "HP",
   "damage": "Damage",
   "g_cost": "Cost"
  },
  "morale": {
   "normal": "Normal",
   "low": "Low",
   "high": "High"
  },
  "count_buckets": {
   "army_view": [
    {
     "max": 9,
     "label": "A few"
    },
    {
     "max": 19,
     "label": "Some"
    },
    {
     "max": 49,
     "label": "Many"
    },
    {
     "max": 99,
     "label": "A lot"
    },
    {
     "max": 499,
     "label": "A horde"
    },
    {
     "label": "A multitude"
    }
   ],
   "instant_army": [
    {
     "max": 9,
     "label": "A few"
    },
    {
     "max": 19,
     "label": "Some"
    },
    {
     "max": 49,
     "label": "Many"
    },
    {
     "max": 99,
     "label": "A lot of"
    },
    {
     "max": 499,
     "label": "A horde of"
    },
    {
     "label": "A multitude of"
    }
   ]
  },
  "difficulty": {
   "easy": {
    "label": "Easy",
    "score_mult": "x.5"
   },
   "normal": {
    "label": "Normal",
    "score_mult": "x1"
   },
   "hard": {
    "label": "Hard",
    "score_mult": "x2"
   },
   "impossible": {
    "label": "Impossible",
    "score_mult": "x4"
   }
  },
  "keybinds": [
   {
    "key": "Arrows",
    "label": "Walk"
   },
   {
    "key": "A",
    "label": "Army"
   },
   {
    "key": "C",
    "label": "Controls"
   },
   {
    "key": "D",
    "label": "Dismiss troops"
   },
   {
    "key": "E",
    "label": "End the week"
   },
   {
    "key": "F",
    "label": "Fly or land"
   },
   {
    "key": "I",
    "label": "Contract"
   },
   {
    "key": "M",
    "label": "Continent map"
   },
   {
    "key": "N",
    "label": "Sail on"
   },
   {
    "key": "P",
    "label": "Puzzle map"
   },
   {
    "key": "R",
    "label": "Rest a day"
   },
   {
    "key": "S",
    "label": "Search"
   },
   {
    "key": "U",
    "label": "Use magic"
   },
   {
    "key": "V",
    "label": "Character"
   },
   {
    "key": "W",
    "label": "Wait"
   },
   {
    "key": "Space",
    "label": "Shoot or pass"
   },
   {
    "key": "Enter",
    "label": "Confirm"
   },
   {
    "key": "Esc",
    "label": "Back"
   },
   {
    "key": "F1",
    "label": "Help"
   },
   {
    "key": "Tab",
    "label": "Game menu"
   }
  ],
  "startup": {
   "controls_hint": "Enter picks, Esc goes back.",
   "class_select_hint": "Choose your hero",
   "class_picker_missing": "No class pictures in this pack.",
   "save_picker_title": " Select game:",
   "save_picker_empty": "(empty)",
   "save_picker_new_game": "Start a new game",
   "save_picker_unreadable": "(unreadable)",
   "new_game_table_header": "Difficulty Days Score",
   "new_game_select_hint": "Arrows choose, Enter begins."
  },
  "controls": {
   "title": "Controls",
   "on": "On",
   "off": "Off"
  },
  "prompts": {
   "text_hint": "(Enter confirms, Esc cancels)",
   "numeric_range_hint": "(1-%COUNT% or ESC)",
   "yes_no_hint": "(y/n)?",
   "yes": "Yes",
   "no": "No",
   "numeric_5_hint": "(1-5 or ESC)"
  },
  "dialog_titles": {
   "teleport_cave": "Strange Cave",
   "crystal_ball": "Crystal Ball",
   "foes": "Foes",
   "alcove_offer": "Magic Alcove",
   "alcove_result": "Magic Alcove",
   "search": "Search",
   "dismiss_army": "Dismiss",
   "dismiss_last": "Last Stack",
   "navigate": "Set Sail",
   "lose_fallback": "Defeat",
   "win_fallback": "Victory",
   "combat_victory": "Victory!"
  },
  "villain_descriptions": {
   "murray": {
    "alias": "The Miser",
    "features": "Thin, stooped, with ink-stained fingers and a purse on every belt.",
    "crimes": "Taxed a village until it was empty, then sold the empty houses."
   },
   "hack": {
    "alias": "The Rogue",
    "features": "A crooked grin and a knife in each boot.",
    "crimes": "Robbed the King's tax carts three times in one month."
   },
   "aimola": {
    "alias": "The Faerie Princess",
    "features": "Small, bright-eyed and always laughing at something.",
    "crimes": "Led children into the woods with songs and returned them only for gold."
   },
   "baron_makahl": {
    "alias": "The Baron",
    "features": "A heavy man in a heavy coat, with a voice like a cart on cobbles.",
    "crimes": "Seized his neighbours' lands with forged deeds and hired orcs."
   },
   "dread_rob": {
    "alias": "The Pirate",
    "features": "One eye, one hook and a parrot that bites.",
    "crimes": "Sank the royal grain ships and sold their cargo back to the King."
   },
   "velgrimor": {
    "alias": "The Mystic",
    "features": "Robes of midnight blue and eyes that never blink.",
    "crimes": "Bound a flock of sprites to his will and set them loose on the farms."
   },
   "moradon": {
    "alias": "The Cruel Knight",
    "features": "Black armour, a tall helm and a cold voice.",
    "crimes": "Burned the bridges of Forestria so no help could reach its towns."
   },
   "barrowpine": {
    "alias": "The Prince of Elves",
    "features": "Tall and pale, crowned with silver leaves.",
    "crimes": "Closed the forest roads and demands a toll of blood from every traveller."
   },
   "bargash": {
    "alias": "The Eyesore",
    "features": "Warty, one-tusked and loud enough to wake the dead.",
    "crimes": "Led an orc horde through six villages and left nothing standing."
   },
   "rinaldus": {
    "alias": "Drybone",
    "features": "More skeleton than man, wrapped in a mouldering cloak.",
    "crimes": "Emptied the graveyards of Forestria to fill his army."
   },
   "ragface": {
    "alias": "Ragface",
    "features": "A face hidden under strips of grey cloth.",
    "crimes": "Raised a fleet of ghost ships to haunt the island harbours."
   },
   "mahk": {
    "alias": "Bellowspeak",
    "features": "A giant's build and a voice that cracks stone.",
    "crimes": "Shouted down the walls of a monastery and stole its bells."
   },
   "auric": {
    "alias": "Whiteskin",
    "features": "Pale as chalk, with hair like frost.",
    "crimes": "Made the peasants of Archipelia dig his mines and never let them leave."
   },
   "czar_nickolai": {
    "alias": "The Mad Czar",
    "features": "A jewelled crown, a fur cloak and a twitching smile.",
    "crimes": "Declared himself king of the islands and hanged anyone who disagreed."
   },
   "magus": {
    "alias": "Deathspell",
    "features": "A hollow voice and hands that smoke in the cold.",
    "crimes": "Cursed a whole city to sleep and robbed it while it dreamed."
   },
   "urthrax": {
    "alias": "Killspite",
    "features": "Horned, scarred and taller than any door.",
    "crimes": "Called demons up from the sands to serve as his guard."
   },
   "arech": {
    "alias": "Dragonbreath",
    "features": "Scales along the neck and embers in the eyes.",
    "crimes": "Stole the Scepter of Order and hid it where only the map can find it."
   }
  }
 }
})JSON";
