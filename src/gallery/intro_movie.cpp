// The introduction rendered to an MP4 movie with its sound mix.
#include "gallery/intro_movie.h"

#include <cstdio>

#include "resources/intro.h"
#include "resources/resources.h"

int gallery_intro_movie(Resources *res, RenderTarget *target, const char *out_path) {
    (void)target;
    if (!res || !resources_has_intro(res)) {
        std::printf("[intro-movie] the pack has no introduction\n");
        return 2;
    }
    // The slide show is not drawn yet, so there is nothing to encode.
    std::printf("[intro-movie] cannot render %s in this build\n", out_path ? out_path : "");
    return 1;
}
