// Fog of war of one zone: sizing, copying and revealing around a cell.
#include "world/fog.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "resources/resources.h"
#include "world/map.h"

namespace {

// The cell count of a size, or -1 when it is negative or does not fit an int.
long long cell_count(int width, int height) {
    if (width < 0 || height < 0) return -1;
    // The product is formed in 64 bits so that the limit can be tested: 50000 by 50000 is
    // 2500000000, more than an int holds, and gives -1.
    long long n = static_cast<long long>(width) * static_cast<long long>(height);
    return n > INT_MAX ? -1 : n;
}

// Cells are stored row by row: with a width of 64, x = 3 and y = 2 give 2 * 64 + 3 = 131. The
// caller must have checked the bounds.
size_t cell_index(const Fog *fog, int x, int y) {
    return static_cast<size_t>(y) * static_cast<size_t>(fog->width) + static_cast<size_t>(x);
}

// Matches the fog to the map's size; false when there is nothing to reveal.
bool fit_to_map(Fog *fog, const Map *map) {
    if (!fog || !map || map->width < 0 || map->height < 0) return false;
    if (fog->cells && fog->width == map->width && fog->height == map->height) return true;
    // A change of map size starts a new, unseen fog; what was revealed at the old size is lost.
    if (!FogSize(fog, map->width, map->height)) return false;
    // A map with a side of 0 sizes correctly but has no cells, hence this second test.
    return fog->cells != nullptr;
}

int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

// Marks the whole zone unseen again while keeping its size and memory.
void FogInit(Fog *fog) {
    if (!fog || !fog->cells) return;
    long long n = cell_count(fog->width, fog->height);
    if (n > 0) std::memset(fog->cells, 0, static_cast<size_t>(n));
}

void FogFree(Fog *fog) {
    if (!fog) return;
    std::free(fog->cells);
    // Clearing the pointer and the size makes a second call harmless.
    std::memset(fog, 0, sizeof *fog);
}

bool FogSize(Fog *fog, int width, int height) {
    if (!fog) return false;
    // A fog that already has this size keeps its contents, so this call does not serve to clear
    // it.
    if (fog->cells && fog->width == width && fog->height == height) return true;
    long long n = cell_count(width, height);
    // The old cells go before the new size is known to work, so after a failure the fog is empty,
    // not as it was.
    FogFree(fog);
    if (n < 0) return false;
    if (n == 0) {
        fog->width = width;
        fog->height = height;
        return true;
    }
    // calloc gives zeroed cells, so everything starts unseen.
    fog->cells = static_cast<uint8_t *>(std::calloc(static_cast<size_t>(n), 1));
    if (!fog->cells) return false;
    fog->width = width;
    fog->height = height;
    return true;
}

bool FogCopy(Fog *dst, const Fog *src) {
    if (!dst) return false;
    if (!src || src == dst) return true;
    // A source without cells passes on only its size, with negative sides taken as 0.
    if (!src->cells) {
        FogFree(dst);
        dst->width = src->width > 0 ? src->width : 0;
        dst->height = src->height > 0 ? src->height : 0;
        return true;
    }
    long long n = cell_count(src->width, src->height);
    // An invalid source size is refused before the target is touched.
    if (n < 0) return false;
    // Memory is reused when the sizes agree. Otherwise the target is freed first, and a failed
    // allocation leaves it empty.
    if (!dst->cells || dst->width != src->width || dst->height != src->height) {
        FogFree(dst);
        if (n > 0) {
            dst->cells = static_cast<uint8_t *>(std::malloc(static_cast<size_t>(n)));
            if (!dst->cells) return false;
        }
        dst->width = src->width;
        dst->height = src->height;
    }
    if (n > 0) std::memcpy(dst->cells, src->cells, static_cast<size_t>(n));
    return true;
}

void FogReveal(Fog *fog, const Map *map, int x, int y) {
    // Two cells to each side make a square of 5 by 5.
    FogRevealRect(fog, map, x, y, 2, 2);
}

void FogRevealRect(Fog *fog, const Map *map, int x, int y, int half_w, int half_h) {
    if (!fit_to_map(fog, map)) return;
    half_w = clamp(half_w, 0, map->width);
    half_h = clamp(half_h, 0, map->height);
    // Bounds in 64 bits: a centre far outside the map cannot overflow.
    long long x0 = static_cast<long long>(x) - half_w, x1 = static_cast<long long>(x) + half_w;
    long long y0 = static_cast<long long>(y) - half_h, y1 = static_cast<long long>(y) + half_h;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;
    // Near an edge the rectangle is cut: a centre at x = 1 with a half width of 2 covers 0 to 3.
    // When the centre lies so far outside that nothing overlaps, the start is past the end and the
    // loops do not run.
    if (x1 > fog->width - 1) x1 = fog->width - 1;
    if (y1 > fog->height - 1) y1 = fog->height - 1;
    for (long long cy = y0; cy <= y1; ++cy)
        for (long long cx = x0; cx <= x1; ++cx)
            fog->cells[cell_index(fog, static_cast<int>(cx), static_cast<int>(cy))] = 1;
}

void FogRevealFor(const Resources *res, Fog *fog, const Map *map, int x, int y) {
    // Half of the view goes to each side of the centre: 15 tiles give 7 and so 15 cells across,
    // while an even 6 gives 3 and so 7 across.
    if (res && res->render.tiles_w > 0 && res->render.tiles_h > 0)
        FogRevealRect(fog, map, x, y, res->render.tiles_w / 2, res->render.tiles_h / 2);
    else
        FogReveal(fog, map, x, y);
}

void FogSet(Fog *fog, int x, int y, int value) {
    if (!fog || !fog->cells || x < 0 || y < 0 || x >= fog->width || y >= fog->height) return;
    // Only the low 8 bits are kept, so a value of 256 would be stored as 0, unseen.
    fog->cells[cell_index(fog, x, y)] = static_cast<uint8_t>(value);
}

bool FogSeen(const Fog *fog, int x, int y) {
    // Cells outside the fog, and a fog without cells, count as unseen.
    if (!fog || !fog->cells || x < 0 || y < 0 || x >= fog->width || y >= fog->height) return false;
    return fog->cells[cell_index(fog, x, y)] != 0;
}
