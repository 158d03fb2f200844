// The gallery's test packs and runs of the real program.
#include "gallery/gallery_pack.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/platform_image.h"
#include "support/complete_pack.h"
#include "support/headless.h"
#include "support/intro_pack.h"
#include "support/modern_pack.h"
#include "support/startup_pack.h"

namespace fs = std::filesystem;

// Builds a complete pack on disk for the gallery tests, starts the program on a private home
// folder and reads back what it wrote. The pack grows in layers: the default pack is copied, the
// modern layout is written over it, then the game and string JSON are parsed, extended with
// pictures and introduction, and written back. The reading helpers turn a list file into lines and
// a PNG into a size or a hash, and share one decoder, so a file that does not decode fails in
// both.
std::string gallery_modern_pack_write(const TempDir &dir) {
    std::error_code error;
    fs::copy(default_pack_dir(), dir.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << "the default pack could not be copied: " << error.message();
    ModernPackOptions layout;
    layout.tile_w = 48;
    layout.tile_h = 34;
    layout.native_w = 960;
    layout.native_h = 540;
    modern_default_pack_write(dir, layout);

    // Parsed only after the modern layout is written, so whatever that step left in these two
    // files is carried through the rewrite below.
    cJSON *game = cJSON_Parse(read_file_text(dir / "game.json").c_str());
    cJSON *locale = cJSON_Parse(read_file_text(dir / "strings/en.json").c_str());
    EXPECT_TRUE(game && locale) << "the default pack's game.json or strings do not parse";
    // EXPECT_TRUE records the failure but does not stop the function, so the return has to be made
    // here. cJSON_Delete accepts null, which covers the case where one of the two parsed.
    if (!game || !locale) {
        cJSON_Delete(game);
        cJSON_Delete(locale);
        return dir.path();
    }
    startup_pack_add_pictures(dir, game);
    intro_pack_add_json(game, locale);
    cJSON *ui = complete_pack_group(locale, "ui");
    // cJSON appends without looking for an equal key, so adding without this test could leave the
    // key twice in the object.
    if (!cJSON_GetObjectItemCaseSensitive(ui, "title_intro"))
        cJSON_AddStringToObject(ui, "title_intro", "The tale");
    dir.write("game.json", complete_pack_json_text(game));
    dir.write("strings/en.json", complete_pack_json_text(locale));
    cJSON_Delete(game);
    cJSON_Delete(locale);
    intro_pack_add_files(dir);
    return dir.path();
}

ExeRun gallery_run_exe(const TempDir &home, const std::vector<std::string> &args) {
    const std::string work = home.mkdir("work");
    return run_tallowmark(args, work,
                          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                           "XDG_DATA_HOME=" + (home / "data"), "HOME=" + home.path()});
}

std::vector<std::string> gallery_lines(const std::string &path) {
    std::vector<std::string> lines;
    std::ifstream f(path);
    // A last line without a newline still counts, and a file that cannot be opened gives an empty
    // list.
    for (std::string line; std::getline(f, line);)
        lines.push_back(line);
    return lines;
}

namespace {

bool decode(const std::string &path, Image *image) {
    const std::string bytes = read_file_text(path);
    return !bytes.empty() &&
           platform_image_decode(".png", reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
                                 image, nullptr, 0);
}

}  // namespace

bool gallery_png_size(const std::string &path, int *w, int *h) {
    Image image{};
    // The whole picture is decoded, not just its header, and w and h keep their old values on
    // failure.
    if (!decode(path, &image)) return false;
    *w = image.width;
    *h = image.height;
    platform_image_free(&image);
    return true;
}

unsigned long long gallery_png_hash(const std::string &path) {
    Image image{};
    // Callers compare with 0 to tell an unreadable picture from a real one.
    if (!decode(path, &image)) return 0;
    Pixels pixels(image);
    return pixels.hash();
}
