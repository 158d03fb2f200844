// The user data folder, the per-pack save slots and the executable's folder.
#pragma once

#include <cstddef>

void SavePathSetDirOverride(const char *folder);
bool SavePathGetDir(char *buf, size_t size);
bool SavePathGetSlot(const char *pack_id, int slot, char *buf, size_t size);
bool SavePathGetExeDir(char *buf, size_t size);
void SavePathFlush();
