// The gallery's pages outside play: the start-up pages, moments of the
// introduction, the end cartoon and the end screens.
#pragma once

struct GalleryContext;

// 00a to 00i and the 00j moments of the introduction.
void gallery_startup_shots(GalleryContext *context);
// 79a and 79b of the end cartoon, 80 and 81 the end screens.
void gallery_ending_shots(GalleryContext *context);
