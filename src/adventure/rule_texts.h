// The pack's texts as the adventure rules fill them: banners and dialog
// titles of a possibly absent pack, templates cut to a buffer, display names.
#pragma once

#include <cstddef>

#include "resources/resources.h"

using BannerField = char (BannerTable::*)[LOCALE_TEXT_WIDTH];
using TitleField = char (DialogTitleTexts::*)[32];

// "" when there is no pack.
const char *rule_banner(const Resources *res, BannerField field);
const char *rule_dialog_title(const Resources *res, TitleField field);

// Fills the template into out (size bytes, always terminated).
void rule_fill(char *out, size_t size, const char *templ, const TemplatePair *pairs, int n);
// Fills a template with one number placeholder.
void rule_fill_number(char *out, size_t size, const char *templ, const char *key, int value);
// Appends as much of text as fits.
void rule_append(char *out, size_t size, const char *text);

// A zone's or troop's name, else its id.
const char *rule_zone_name(const Resources *res, const char *zone_id);
const char *rule_troop_name(const TroopDef *troop, const char *troop_id);
