// Locale texts of a pack: banners, combat-log templates, UI string groups and
// the keyed text lists, loaded from strings/<code>.json.
#pragma once
