// Locale texts of a pack. Placeholder loaders: no locale file is read yet, so
// every load counts the locale as missing and is refused.
#include "resources/locale.h"

#include "resources/resources.h"

cJSON *load_locale_strings(const char *, const char *) {
    return nullptr;
}

void res_parse_strings(Resources *, const cJSON *) {}
