// Readers of the game.json catalogs and the checks across them, called by
// resources_load; each gives false when the pack is refused.
#pragma once

#include <cjson/cJSON.h>

#include "resources/resources.h"

bool parse_troops(Resources *res, const cJSON *node);
bool parse_troop_aliases(Resources *res, const cJSON *node);
bool parse_spells(Resources *res, const cJSON *node);
bool parse_classes(Resources *res, const cJSON *node);
bool parse_villains(Resources *res, const cJSON *node);
bool parse_portraits(Resources *res, const cJSON *node);
bool parse_artifacts(Resources *res, const cJSON *node);

bool resources_check_villain_indexes(const Resources *res);
bool resources_check_catalog_positions(const Resources *res);
bool resources_check_temp_death(Resources *res);
