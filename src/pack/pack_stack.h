// The process-wide stack of open packs through which every game file is read;
// the top pack overrides the ones below it.
#pragma once

#include <cstddef>

#include "pack/pack_fs.h"

// Takes ownership on success; on failure (out of memory) the caller keeps the pack.
bool pack_stack_push(Pack *pack);
void pack_stack_pop();
void pack_stack_clear();
Pack *pack_stack_top();
int pack_stack_count();
int pack_stack_capacity();

const unsigned char *pack_stack_read(const char *path, size_t *size);
// The parse of game.json kept by the stacked pack whose entry `bytes` is (see
// pack_take_game_json); null when none holds one for those bytes.
cJSON *pack_stack_take_game_json(const unsigned char *bytes);
const unsigned char *LoadAssetBytes(const char *path, size_t *size);
void UnloadAssetBytes(const unsigned char *bytes);
