// Tools around packs: discovery in the usual folders, resolving --pack,
// zipping a pack folder and removing a tree.
#pragma once

#include <cstddef>

struct PackListEntry {
    char path[512];
    char name[64];
};

// The caller frees *list with free().
int pack_discover(PackListEntry **list);
bool pack_resolve_arg(const char *arg, char *out, size_t size);
bool pack_zip_dir(const char *dir, const char *zip_path);
bool pack_rmtree(const char *path);
