// Hooks for the platforms that start the program in their own way; on the
// desktop they do nothing and supply no pack.
#include "app/platform_hooks.h"

void plat_android_boot() {}

void plat_ios_boot() {}

Pack *plat_android_open_pack() {
    return nullptr;
}

Pack *plat_ios_open_pack() {
    return nullptr;
}
