// The introduction rendered to an MP4 movie with its sound mix.
#pragma once

#include "platform/platform_render.h"

struct Resources;

// 0 written, 1 failure, 2 the pack has no introduction.
int gallery_intro_movie(Resources *res, RenderTarget *target, const char *out_path);
