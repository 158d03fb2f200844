// The pack's texts as the adventure rules fill them: banners and dialog
// titles of a possibly absent pack, templates cut to a buffer, display names.
#include "adventure/rule_texts.h"

#include <climits>
#include <cstdio>
#include <cstring>

// Looks up and fills the texts shown by the adventure rules, with a fallback where a pack or name
// is absent: an empty string for banners and titles, the id for names. Returned pointers refer to
// the pack, the troop or the caller's id, so they live only as long as those.
const char *rule_banner(const Resources *res, BannerField field) {
    return res ? res->banners.*field : "";
}

const char *rule_dialog_title(const Resources *res, TitleField field) {
    return res ? res->ui.dialog_titles.*field : "";
}

void rule_fill(char *out, size_t size, const char *templ, const TemplatePair *pairs, int n) {
    // The formatter takes an int size, so a larger size_t is capped rather than turned negative.
    resources_format_template(out, size > INT_MAX ? INT_MAX : static_cast<int>(size), templ, pairs, n);
}

void rule_fill_number(char *out, size_t size, const char *templ, const char *key, int value) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    const TemplatePair pairs[] = {{key, number}};
    rule_fill(out, size, templ, pairs, 1);
}

void rule_append(char *out, size_t size, const char *text) {
    const size_t len = std::strlen(out);
    // Stops when only the terminator fits, which also keeps size - len from wrapping below.
    if (len + 1 >= size) return;
    std::snprintf(out + len, size - len, "%s", text);
}

const char *rule_zone_name(const Resources *res, const char *zone_id) {
    const ZoneDef *z = res ? resources_zone_by_id(res, zone_id) : nullptr;
    return z && z->name[0] ? z->name : zone_id;
}

const char *rule_troop_name(const TroopDef *troop, const char *troop_id) {
    return troop && troop->name[0] ? troop->name : troop_id;
}
