// The gallery's adventure shots: the map in several states, every kind of
// dialog and question, the week-end notes and the scene notes.
#pragma once

struct GalleryContext;

// 01 to 09g, in their order.
void gallery_adventure_shots(GalleryContext *context);

// The sample placeholder values of the shots (DAYS, ZONE, X, Y, COST, HERO).
constexpr int GALLERY_SAMPLE_PAIRS = 6;
struct TemplatePair;
void gallery_sample_pairs(const GalleryContext *context, TemplatePair out[GALLERY_SAMPLE_PAIRS]);
