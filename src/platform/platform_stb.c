/* The single-file libraries of the platform layer, compiled here once with the
   settings the program needs: pictures are PNG only and every allocation of the
   decoder is capped, since packs are shared files. */
/* The libraries' own assertions stay off, as in a release build: a check of
   theirs that fails on a damaged file must not end the program. */
#ifndef NDEBUG
#define NDEBUG
#endif
#include <assert.h>
#include <stddef.h>
#include <stdlib.h>

/* Room for the largest picture the layer accepts (64 MiB of pixels) plus the
   decoder's scanline buffer of up to twice that for 16-bit files. */
#define PLATFORM_DECODE_ALLOC_CAP ((size_t)192 << 20)

/* Set when memory itself ran out under the decoder (not the cap): the
   decoder does not always say so. */
static _Thread_local int s_decode_out_of_memory;

int platform_decode_take_out_of_memory(void) {
    int was = s_decode_out_of_memory;
    s_decode_out_of_memory = 0;
    return was;
}

static void *platform_decode_malloc(size_t n) {
    if (n > PLATFORM_DECODE_ALLOC_CAP) return NULL;
    void *p = malloc(n);
    if (!p) s_decode_out_of_memory = 1;
    return p;
}

static void *platform_decode_realloc(void *p, size_t n) {
    if (n > PLATFORM_DECODE_ALLOC_CAP) return NULL;
    void *q = realloc(p, n);
    if (!q) s_decode_out_of_memory = 1;
    return q;
}

#define STBI_MALLOC(sz) platform_decode_malloc(sz)
#define STBI_REALLOC(p, sz) platform_decode_realloc(p, sz)
#define STBI_FREE(p) free(p)
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

/* PNG files are written with zlib's deflate at its fastest level: the
   library's own compressor takes most of the time of a screenshot or a movie
   frame, and pictures of the screen compress well either way. */
#include <zlib.h>

static unsigned char *platform_png_deflate(unsigned char *data, int data_len, int *out_len, int quality) {
    (void)quality;
    uLongf size = compressBound((uLong)data_len);
    unsigned char *out = (unsigned char *)malloc(size);
    if (!out) return NULL;
    if (compress2(out, &size, data, (uLong)data_len, Z_BEST_SPEED) != Z_OK) {
        free(out);
        return NULL;
    }
    *out_len = (int)size;
    return out;
}

#define STBIW_ZLIB_COMPRESS platform_png_deflate
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>
