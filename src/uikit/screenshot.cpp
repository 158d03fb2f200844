// Screenshots: the design screen read back and written as the next free
// numbered PNG file under "screenshots".
#include "uikit/screenshot.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "platform/platform_image.h"
#include "platform/platform_input.h"

namespace {

constexpr const char *kFolder = "screenshots";
constexpr int kMaxNumber = 9999;

bool file_exists(const char *path) {
    struct stat st;
    return stat(path, &st) == 0;
}

// A picture of the texture: drawn into a target of its own size (a target's
// texture copies its pixels as they are) and read back top-down.
bool read_texture(Texture texture, Image *out) {
    *out = Image{};
    if (texture.id == 0 || texture.width <= 0 || texture.height <= 0) return false;
    RenderTarget target = platform_target_create(texture.width, texture.height);
    if (target.id == 0) return false;
    bool ok = platform_target_begin(target);
    if (ok) {
        RectF rect{0, 0, float(texture.width), float(texture.height)};
        platform_draw_texture(texture, rect, rect, 0xffffffffu);
        platform_target_end();
        ok = platform_target_read(target, out);
    }
    platform_target_free(target);
    return ok;
}

// Creates the file only when no file of that name exists, so that an existing
// screenshot is never overwritten.
bool write_new_file(const char *path, const std::vector<unsigned char> &bytes) {
    FILE *f = std::fopen(path, "wbx");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(path);
    return ok;
}

}  // namespace

void screenshot_safe_name(const char *name, char *out, int size) {
    if (!out || size <= 0) return;
    if (!name || !name[0]) name = "shot";
    int n = 0;
    for (const char *p = name; *p && n < size - 1; ++p) {
        char c = *p;
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-';
        out[n++] = keep ? c : '_';
    }
    out[n] = '\0';
}

void screenshot_tick(const char *name, Texture texture) {
    if (platform_key_pressed(KEY_GRAVE)) screenshot_save(name ? name : "shot", texture);
}

bool screenshot_save(const char *name, Texture texture) {
    char safe[128];
    screenshot_safe_name(name, safe, sizeof safe);
    if (!file_exists(kFolder)) mkdir(kFolder, 0755);
    Image image;
    if (!read_texture(texture, &image)) return false;
    std::vector<unsigned char> png;
    bool ok = platform_png_encode(image, &png);
    platform_image_free(&image);
    if (!ok) return false;
    char path[192];
    for (int i = 0; i <= kMaxNumber; i++) {
        std::snprintf(path, sizeof path, "%s/%s_%04d.png", kFolder, safe, i);
        if (file_exists(path)) continue;
        return write_new_file(path, png);
    }
    // Every number is taken: the existing files stay as they are.
    return false;
}
