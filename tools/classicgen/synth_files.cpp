// Puts the pictures, palette, font, continents and tunes into the classic containers.
#include "classicgen/synth_files.h"

#include <cstdio>

#include "classicgen/classic_encode.h"
#include "classicgen/synth_figures.h"
#include "classicgen/synth_font.h"
#include "classicgen/synth_screens.h"
#include "classicgen/synth_tiles.h"
#include "classicgen/synth_tunes.h"
#include "classicgen/synth_world.h"
#include "extract/ex_tables.h"

// Fills memory buffers with generated content and packs them into three byte vectors, which can
// then be written to disk. Pictures are gathered in archive order, encoded one by one into named
// entries and joined by the driver, font and land data before the archive is written. The
// executable image is built apart and packed last. The first failure stops the run, and its reason
// travels back through the error string.
std::vector<uint8_t> synth_exe_image() {
    // Work in buffer offsets (what the extractor searches), then drop the header.
    std::vector<uint8_t> buf(SYNTH_EXE_IMAGE_BYTES + 32, 0);
    synth_write_tunes(buf);
    for (int i = 0; i < EX_TOWN_COUNT; ++i) {
        // Signature bytes come first and the flipped gate rows follow directly, so town i owns
        // bytes 20000 + i and 20000 + EX_TOWN_COUNT + i.
        buf[SYNTH_GATE_BLOCK + size_t(i)] = EX_TOWN_GATE_SIGNATURE[i];
        buf[SYNTH_GATE_BLOCK + EX_TOWN_COUNT + size_t(i)] = uint8_t(ex_flip_y(EX_TOWNS[i].gate.y));
    }
    // Dropping 32 bytes moves buffer offset 20000 to image offset 19968.
    return std::vector<uint8_t>(buf.begin() + 32, buf.end());
}

std::vector<SynthPicture> synth_all_pictures_256(const std::vector<uint8_t> &land) {
    std::vector<SynthPicture> pics;
    synth_troop_pictures(pics);
    synth_villain_pictures(pics);
    synth_class_pictures(pics);
    synth_tileset_pictures(pics);
    synth_combat_and_cursor_pictures(pics);
    synth_view_picture(land, pics);
    synth_screen_pictures(pics);
    return pics;
}

std::vector<uint8_t> synth_mcga_drv() {
    std::vector<uint8_t> drv(SYNTH_MCGA_BYTES, 0);
    // The palette has 787 bytes of room here, enough for 256 three-byte colours.
    synth_vga_palette(drv.data() + 813);
    return drv;
}

namespace {

bool add_pictures(const std::vector<SynthPicture> &pics, std::vector<CgCcEntry> &entries,
                  std::string *error) {
    for (const SynthPicture &p : pics) {
        CgCcEntry e;
        e.name = p.name;
        std::string why;
        if (!cg_vga_picture(p.frames, &e.data, &why)) {
            if (error) *error = p.name + ": " + why;
            return false;
        }
        entries.push_back(std::move(e));
    }
    return true;
}

bool write_all(const std::string &path, const std::vector<uint8_t> &data, std::string *error) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // The close comes first in the expression so that it runs even after a short write; a failed
    // close also counts as failure.
    ok = std::fclose(f) == 0 && ok;
    if (!ok && error) *error = "short write to " + path;
    return ok;
}

}  // namespace

bool synth_classic_files(SynthFiles *out, std::string *error) {
    const std::vector<uint8_t> land = synth_land_org();
    std::vector<CgCcEntry> entries;
    // The same land bytes feed the view picture and LAND.ORG, so the two agree.
    if (!add_pictures(synth_all_pictures_256(land), entries, error)) return false;
    entries.push_back({"MCGA.DRV", synth_mcga_drv()});
    entries.push_back({"GV.CH", synth_font()});
    entries.push_back({"LAND.ORG", land});
    if (!cg_cc_write(entries, &out->cc256, error)) return false;

    std::vector<SynthPicture> ends;
    synth_end_pictures(ends);
    std::vector<CgCcEntry> entries416;
    if (!add_pictures(ends, entries416, error)) return false;
    if (!cg_cc_write(entries416, &out->cc416, error)) return false;

    return cg_gv_exe_packed(synth_exe_image(), &out->gv_exe, error);
}

bool synth_write_classic_files(const std::string &dir, std::string *error) {
    SynthFiles files;
    if (!synth_classic_files(&files, error)) return false;
    // Writing stops at the first failure, and files already written stay in the directory.
    return write_all(dir + "/GV.EXE", files.gv_exe, error) &&
           write_all(dir + "/256.CC", files.cc256, error) && write_all(dir + "/416.CC", files.cc416, error);
}
