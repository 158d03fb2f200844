// The list of every art file a loaded pack refers to, each once, in a fixed
// order: a service for pack tools.
#pragma once

struct Resources;
struct AnimPathSet;

struct ArtList {
    char (*paths)[128];  // owned
    int count;
    int capacity;
};

int resources_art_manifest(const Resources *res, ArtList *list);
void resources_art_list_free(ArtList *list);
void art_add(ArtList *list, int *count, const char *path);
void art_add_anim(ArtList *list, int *count, const AnimPathSet *set);
void list_terrain(const Resources *res, ArtList *list, int *count, const char *set, const char *art,
                  bool must_exist);
