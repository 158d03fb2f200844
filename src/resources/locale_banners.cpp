// The banner table: the fixed list of message keys of the locale's `banners`
// group, in slot order, and the loader that copies them into the record.
#include <cjson/cJSON.h>

#include <cstddef>

#include "resources/locale.h"
#include "resources/resources.h"

namespace {

#define BANNER_SLOT(key, required) \
    {"banners", #key, LOCALE_TEXT_WIDTH, !(required), offsetof(BannerTable, key)},
const LocaleSlotInfo BANNER_KEYS[BANNER_SLOT_COUNT] = {LOCALE_BANNER_KEYS(BANNER_SLOT)};
#undef BANNER_SLOT

}  // namespace

const LocaleSlotInfo *locale_banner_slots(int *count) {
    if (count) *count = BANNER_SLOT_COUNT;
    return BANNER_KEYS;
}

// Class descriptions share the group but are read with the class catalog.
void parse_banners(BannerTable *table, const cJSON *banners, Resources *res) {
    if (!table || !res) return;
    locale_copy_slots(table, BANNER_KEYS, BANNER_SLOT_COUNT, banners, res);
}
