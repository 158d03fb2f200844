// Hooks for the platforms that start the program in their own way; on the
// desktop they do nothing and supply no pack.
#pragma once

struct Pack;

void plat_android_boot();
void plat_ios_boot();
// A pack the platform hands over itself (owned by the caller), or null.
Pack *plat_android_open_pack();
Pack *plat_ios_open_pack();
