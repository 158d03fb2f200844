// The asset stages of the extractor: palette, font strip, zone maps, tunes,
// the picture set and the two synthesized pictures.
#include "extract/ex_emit.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "extract/ex_cc.h"
#include "extract/ex_io.h"
#include "extract/ex_png.h"
#include "extract/ex_vga.h"
#include "extract/ex_guard.h"

namespace {

// join_path assumes this size for the buffer it is given, so every path buffer passed to it must
// be declared with it.
constexpr size_t kPathMax = 512;
// A full palette of 768 bytes is read from this offset, so the minimum entry size below must cover
// the offset plus those bytes if either is changed.
constexpr size_t kPaletteOffset = VGA_PALETTE_OFFSET;
constexpr size_t kPaletteMinEntry = 1581;  // must be longer than 1,580 bytes
// The classic tunes last a few seconds; the note tables could make one last
// for hours (and its WAV hundreds of megabytes).
constexpr int kTuneMaxSeconds = 60;
// 60 seconds at 22,050 samples per second are 1,323,000 samples, or 2,646,000 bytes of 16-bit
// sound.
constexpr size_t kTuneMaxSamples = size_t{kTuneMaxSeconds} * 22050;

// Joins folder and relative path; a path that does not fit is refused rather
// than cut, so that nothing lands beside the intended file.
bool join_path(char *buf, const char *dir, const char *rel) {
    // snprintf returns the length the whole text would have needed, so a cut shows as a result of
    // kPathMax or more. The longest path accepted is 511 characters plus the end mark.
    int n = snprintf(buf, kPathMax, "%s/%s", dir, rel);
    if (n < 0 || static_cast<size_t>(n) >= kPathMax) {
        fprintf(stderr, "extract: path too long: %s/%s\n", dir, rel);
        return false;
    }
    return true;
}

// The classic palette, or null when the driver entry is missing or too short.
const unsigned char *classic_palette(const CcArchive *archive) {
    // The pointer returned points into the archive's own entry, so it must not be used after that
    // archive is freed.
    const CcEntry *e = ex_cc_find(archive, "MCGA.DRV");
    if (!e || !e->data || e->size < kPaletteMinEntry) return nullptr;
    return e->data + kPaletteOffset;
}

// Writes one opaque RGBA pixel from a palette of three 6-bit values per colour, so `index` must
// lie in 0 to 255. Pixels meant to be transparent are left at zero by the callers and do not pass
// through here.
void put_palette_pixel(unsigned char *px, const unsigned char *pal, int index) {
    px[0] = ex_vga_expand6(pal[index * 3 + 0] & 63);
    px[1] = ex_vga_expand6(pal[index * 3 + 1] & 63);
    px[2] = ex_vga_expand6(pal[index * 3 + 2] & 63);
    px[3] = 255;
}

int write_png_at(const char *out, const char *rel, int w, int h, const unsigned char *rgba) {
    char path[kPathMax];
    if (!join_path(path, out, rel)) return -1;
    return ex_write_png_rgba(path, w, h, rgba);
}

// The position in this table is the tile code, so the order is fixed by the map data. The picture
// list turns the names into file names, and emit_maps matches them against the "art" values of the
// pack's tile codes. A renamed entry therefore changes the output file and breaks that match
// unless the pack follows.
const char *const kTileArt[72] = {
    "grass",
    "grass_v1",
    "castle_tl",
    "castle_ml",
    "castle_tm",
    "castle_gate",
    "castle_tr",
    "castle_mr",
    "bridge_ew",
    "bridge_ns",
    "town",
    "chest",
    "dwelling_plains",
    "dwelling_forest",
    "dwelling_hills",
    "dwelling_dungeon",
    "sign",
    "wandering_army",
    "artifact_ring",
    "artifact_chest",
    // water
    "water_edge_ne",
    "water_edge_nw",
    "water_edge_sw",
    "water_edge_es",
    "water_inner_es",
    "water_inner_ne",
    "water_inner_sw",
    "water_inner_nw",
    "water_edge_e",
    "water_edge_w",
    "water_edge_n",
    "water_edge_s",
    "water",
    // forest
    "forest_edge_nw",
    "forest_edge_sw",
    "forest_edge_ne",
    "forest_edge_es",
    "forest_inner_es",
    "forest_inner_ne",
    "forest_inner_sw",
    "forest_inner_nw",
    "forest_edge_e",
    "forest_edge_w",
    "forest_edge_n",
    "forest_edge_s",
    "forest",
    // desert
    "desert_edge_nw",
    "desert_edge_sw",
    "desert_edge_ne",
    "desert_edge_es",
    "desert_inner_es",
    "desert_inner_ne",
    "desert_inner_sw",
    "desert_inner_nw",
    "desert_edge_e",
    "desert_edge_w",
    "desert_edge_n",
    "desert_edge_s",
    "desert",
    // mountain
    "mountain_edge_nw",
    "mountain_edge_sw",
    "mountain_edge_ne",
    "mountain_edge_es",
    "mountain_inner_es",
    "mountain_inner_ne",
    "mountain_inner_sw",
    "mountain_inner_nw",
    "mountain_edge_e",
    "mountain_edge_w",
    "mountain_edge_n",
    "mountain_edge_s",
    "mountain",
};

// ---------------------------------------------------------------- picture set

struct MapRowStore {
    // `rows` holds plain pointers into the strings of `entries` and `paths`. Those two vectors
    // must not grow or change after the rows are built, and a copied store would still point into
    // the original.
    std::vector<std::string> entries, paths;
    std::vector<OutputMapRow> rows;
};

// The list is built on the first call and kept until the program ends. Each row says which frame
// of which archive entry becomes which file, and emit_graphics works through the rows in their
// sorted order.
const MapRowStore &output_map_store() {
    static const MapRowStore store = [] {
        MapRowStore s;
        // Entry, frame and path are nested in this order so that the default comparison of pairs
        // sorts by entry, then frame, then path.
        std::vector<std::pair<std::string, std::pair<int, std::string>>> raw;
        auto add = [&](const std::string &entry, int frame, const std::string &path) {
            raw.push_back({entry, {frame, path}});
        };
        char buf[128];
        static const char *const troops[][2] = {
            {"peas", "peasants"},   {"spri", "sprites"},  {"mili", "militia"}, {"wolf", "wolves"},
            {"skel", "skeletons"},  {"zomb", "zombies"},  {"gnom", "gnomes"},  {"orcs", "orcs"},
            {"arcr", "archers"},    {"elfs", "elves"},    {"pike", "pikemen"}, {"noma", "nomads"},
            {"dwar", "dwarves"},    {"ghos", "ghosts"},   {"kght", "knights"}, {"ogre", "ogres"},
            {"brbn", "barbarians"}, {"trol", "trolls"},   {"cavl", "cavalry"}, {"drui", "druids"},
            {"arcm", "archmages"},  {"vamp", "vampires"}, {"gian", "giants"},  {"demo", "demons"},
            {"drag", "dragons"},
        };
        static const char *const villains[][2] = {
            {"mury", "murray"},    {"hack", "hack"},          {"ammi", "aimola"},  {"baro", "baron_makahl"},
            {"drea", "dread_rob"}, {"velg", "velgrimor"},     {"mora", "moradon"}, {"barr", "barrowpine"},
            {"barg", "bargash"},   {"rina", "rinaldus"},      {"ragf", "ragface"}, {"mahk", "mahk"},
            {"auri", "auric"},     {"czar", "czar_nickolai"}, {"magu", "magus"},   {"urth", "urthrax"},
            {"arec", "arech"},
        };
        // Figures with four frames; a few repeat frames into two files each.
        auto four_frames = [&](const char *base, const char *folder, const char *id,
                               const std::vector<std::pair<int, int>> &pairs) {
            // Each pair is a source frame and the number in the file name: frame 2 of "peas.256"
            // with the pair {2, 2} becomes art/troops/peasants_02.png.
            std::string entry = std::string(base) + ".256";
            for (auto [frame, file] : pairs) {
                snprintf(buf, sizeof buf, "art/%s/%s_%02d.png", folder, id, file);
                add(entry, frame, buf);
            }
        };
        const std::vector<std::pair<int, int>> plain = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
        for (auto &t : troops) {
            // Files 00 and 02 get two rows each here, one from frame 0 and one from frame 2. Rows
            // are sorted by frame, so frame 2 is written last to both files. The doubled pairs
            // among the villains work the same way, the higher frame coming last.
            if (!strcmp(t[0], "drui"))
                four_frames(t[0], "troops", t[1], {{0, 0}, {0, 2}, {2, 0}, {2, 2}, {1, 1}, {3, 3}});
            else
                four_frames(t[0], "troops", t[1], plain);
        }
        for (auto &v : villains) {
            if (!strcmp(v[0], "mora"))
                four_frames(v[0], "villains", v[1], {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 2}, {3, 3}});
            else if (!strcmp(v[0], "rina"))
                four_frames(v[0], "villains", v[1],
                            {{0, 0}, {0, 2}, {2, 0}, {2, 2}, {1, 1}, {1, 3}, {3, 1}, {3, 3}});
            else
                four_frames(v[0], "villains", v[1], plain);
        }
        add("knig.256", 0, "art/classes/knight.png");
        add("pala.256", 0, "art/classes/paladin.png");
        add("sorc.256", 0, "art/classes/sorceress.png");
        add("barb.256", 0, "art/classes/barbarian.png");
        for (int code = 0; code < 72; ++code) {
            // Codes 2-7 and 10-19 are castle parts and things standing on the map, which go to the
            // objects folder. The bridges, codes 8 and 9, stay with the tiles.
            bool object = (code >= 2 && code <= 7) || (code >= 10 && code <= 19);
            snprintf(buf, sizeof buf, "art/%s/%s.png", object ? "objects" : "tiles", kTileArt[code]);
            // Each sheet holds 36 tiles and the second starts again at frame 0, so code 40,
            // "forest_inner_nw", is frame 4 of tilesetb.256.
            add(code < 36 ? "tileseta.256" : "tilesetb.256", code < 36 ? code : code - 36, buf);
        }
        add("tileseta.256", 0, "art/combat/field_grass.png");
        add("tileseta.256", 0, "art/ui/end_grass.png");
        add("tileseta.256", 9, "art/ui/end_carpet.png");
        // These three paths also have rows from tileseta.256. That entry sorts after comtiles.256,
        // so its picture is written later, and the one from here remains only if the tileset row
        // yields nothing.
        add("comtiles.256", 0, "art/combat/field_grass.png");
        add("comtiles.256", 0, "art/tiles/grass.png");
        add("comtiles.256", 0, "art/ui/end_grass.png");
        for (int i = 1; i <= 3; ++i) {
            snprintf(buf, sizeof buf, "art/combat/obstacle_%02d.png", i);
            add("comtiles.256", i, buf);
        }
        add("comtiles.256", 4, "art/combat/castle_spike.png");
        // The frames of comtiles.256 run on without a gap: 0 is the field, 1-3 the obstacles, 4
        // the spike, 5-10 the walls and 11-14 the cursor.
        for (int i = 1; i <= 6; ++i) {
            snprintf(buf, sizeof buf, "art/combat/castle_wall_%02d.png", i);
            add("comtiles.256", 4 + i, buf);
        }
        for (int i = 1; i <= 4; ++i) {
            snprintf(buf, sizeof buf, "art/combat/cursor_%02d.png", i);
            add("comtiles.256", 10 + i, buf);
        }
        // One pass fills four groups of four frames: the boat from 0, the walking hero from 8, the
        // siege picture from 12 and the magic picture from 16. Frames 4-7 get no row.
        for (int i = 0; i < 4; ++i) {
            snprintf(buf, sizeof buf, "art/sprites/boat_%02d.png", i);
            add("cursor.256", i, buf);
            snprintf(buf, sizeof buf, "art/sprites/hero_walk_%02d.png", i);
            add("cursor.256", 8 + i, buf);
            snprintf(buf, sizeof buf, "art/ui/hud_siege_%02d.png", i);
            add("cursor.256", 12 + i, buf);
            snprintf(buf, sizeof buf, "art/ui/hud_magic_%02d.png", i);
            add("cursor.256", 16 + i, buf);
        }
        add("cursor.256", 8, "art/ui/end_hero.png");
        add("cursor.256", 20, "art/ui/hud_contract_silhouette.png");
        add("cursor.256", 21, "art/ui/hud_siege_silhouette.png");
        add("cursor.256", 22, "art/ui/hud_magic_silhouette.png");
        add("cursor.256", 23, "art/ui/hud_puzzle_grid.png");
        add("cursor.256", 24, "art/ui/hud_gold_purse.png");
        add("select.256", 0, "art/ui/class_select_picker.png");
        add("select.256", 1, "art/ui/hud_bar_strip.png");
        add("select.256", 2, "art/ui/class_select_highlight.png");
        static const char *const artifacts[] = {"sword",  "shield", "crown", "articles",
                                                "amulet", "ring",   "book",  "anchor"};
        for (int i = 0; i < 8; ++i) {
            snprintf(buf, sizeof buf, "art/ui/inventory_artifact_%s.png", artifacts[i]);
            add("view.256", i, buf);
        }
        static const char *const zones[] = {"continentia", "forestria", "archipelia", "saharia"};
        // The zone pictures follow the eight artifacts in the same entry, so they occupy frames 8
        // to 11.
        for (int i = 0; i < 4; ++i) {
            snprintf(buf, sizeof buf, "art/ui/inventory_zone_%s.png", zones[i]);
            add("view.256", 8 + i, buf);
        }
        add("cave.256", 0, "art/ui/backdrop_hillcave.png");
        add("cstl.256", 0, "art/ui/backdrop_castle.png");
        add("dngn.256", 0, "art/ui/backdrop_dungeon.png");
        add("frst.256", 0, "art/ui/backdrop_forest.png");
        add("plai.256", 0, "art/ui/backdrop_plains.png");
        add("town.256", 0, "art/ui/backdrop_town.png");
        add("title.256", 0, "art/ui/splash_title.png");
        add("hdlp.256", 0, "art/ui/splash_logo.png");
        // The "416:" prefix is not part of the entry name. emit_graphics strips it and looks in
        // the second archive instead.
        add("416:endpic.256", 0, "art/ui/end_win_screen.png");
        add("416:endpic.256", 1, "art/ui/end_lose_screen.png");

        // The sort decides which row is written last when several share a path, so it affects the
        // pictures as well as the order of the messages.
        std::stable_sort(raw.begin(), raw.end());
        s.entries.reserve(raw.size());
        s.paths.reserve(raw.size());
        for (auto &r : raw) {
            s.entries.push_back(r.first);
            s.paths.push_back(r.second.second);
        }
        // The pointers are taken only now that both string vectors are complete. Taking them while
        // strings were still being added could leave them dangling after a reallocation.
        for (size_t i = 0; i < raw.size(); ++i)
            s.rows.push_back({s.entries[i].c_str(), raw[i].second.first, s.paths[i].c_str()});
        return s;
    }();
    return store;
}

// Every "art/..." text inside the pack's "sprites" and "ending" sections: the
// pictures a loaded pack will ask for.
void collect_art_paths(const cJSON *node, std::set<std::string> *out) {
    if (!node) return;
    // A string is a leaf, so the search stops there. Arrays and objects are walked alike through
    // `child` and `next`, and the set drops repeated paths.
    if (cJSON_IsString(node) && node->valuestring && !strncmp(node->valuestring, "art/", 4)) {
        out->insert(node->valuestring);
        return;
    }
    for (const cJSON *child = node->child; child; child = child->next)
        collect_art_paths(child, out);
}

// False means that game.json in the output folder could not be opened or parsed. A file without
// the two sections gives true and adds no names, which the caller treats differently.
bool load_named_pictures(const char *out, std::set<std::string> *named) {
    char path[kPathMax];
    if (!join_path(path, out, "game.json")) return false;
    FILE *f = fopen(path, "rb");
    if (!f) return false;
    std::string text;
    char chunk[8192];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    fclose(f);
    cJSON *doc = cJSON_Parse(text.c_str());
    if (!doc) return false;
    // A missing section comes back as null, which collect_art_paths accepts.
    collect_art_paths(cJSON_GetObjectItemCaseSensitive(doc, "sprites"), named);
    collect_art_paths(cJSON_GetObjectItemCaseSensitive(doc, "ending"), named);
    cJSON_Delete(doc);
    return true;
}

// ---------------------------------------------------------------- tunes

uint16_t rd16(const unsigned char *p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Bytes are pushed lowest first whatever the byte order of the machine, as WAV requires. 22050
// (0x5622) becomes 22 56 00 00 in hex.
void put32(std::vector<unsigned char> &v, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<unsigned char>(x >> (8 * i)));
}
void put16(std::vector<unsigned char> &v, uint16_t x) {
    v.push_back(static_cast<unsigned char>(x));
    v.push_back(static_cast<unsigned char>(x >> 8));
}

}  // namespace

// The rows belong to the static store, so the caller must not free them and may keep the pointer.
// `count` may be null.
const OutputMapRow *ex_output_map(size_t *count) {
    const MapRowStore &s = output_map_store();
    if (count) *count = s.rows.size();
    return s.rows.data();
}

const char *ex_tile_art_name(int code) {
    return (code >= 0 && code < 72) ? kTileArt[code] : nullptr;
}

static int emit_palette(const CcArchive *archive, const char *out) {
    const CcEntry *e = ex_cc_find(archive, "MCGA.DRV");
    if (!e) {
        fprintf(stderr, "extract: MCGA.DRV not found\n");
        return -1;
    }
    if (!e->data || e->size < kPaletteMinEntry) {
        fprintf(stderr, "extract: MCGA.DRV too small (%zu)\n", static_cast<size_t>(e->size));
        return -1;
    }
    // Each 6-bit value is scaled to the full byte range with integer division: 63 becomes 255 and
    // 32 becomes 32 * 255 / 63 = 129. The mask keeps stray high bits from pushing a value past
    // 255.
    unsigned char pal[768];
    for (int i = 0; i < 768; ++i)
        pal[i] = static_cast<unsigned char>((e->data[kPaletteOffset + i] & 63) * 255 / 63);
    char path[kPathMax];
    if (!join_path(path, out, "palettes/palette.bin")) return -1;
    if (ex_write_file(path, pal, sizeof pal) != 0) return -1;
    fprintf(stderr, "extract: wrote palette (768 bytes)\n");
    return 0;
}

static int emit_font(const CcArchive *archive, const char *out) {
    const CcEntry *e = ex_cc_find(archive, "GV.CH");
    if (!e) {
        fprintf(stderr, "extract: GV.CH not found\n");
        return -1;
    }
    // The font is 128 glyphs of 8 rows with one byte per row, which makes 1,024 bytes. Any other
    // size is refused because the loops below index without further checks.
    if (!e->data || e->size != 1024) {
        fprintf(stderr, "extract: GV.CH size %zu (expected 1024)\n", static_cast<size_t>(e->size));
        return -1;
    }
    const int w = 1024, h = 8;
    // The zero fill leaves unset font bits fully transparent, so the loop has to touch only the
    // set ones.
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (int g = 0; g < 128; ++g) {
        for (int row = 0; row < 8; ++row) {
            unsigned char bits = e->data[g * 8 + row];
            for (int col = 0; col < 8; ++col) {
                // The highest bit is the leftmost pixel. Glyphs stand side by side in one strip,
                // so column 3 of glyph 65 lies at x = 65 * 8 + 3 = 523.
                if (!(bits & (0x80 >> col))) continue;
                unsigned char *px = &rgba[(static_cast<size_t>(row) * w + g * 8 + col) * 4];
                px[0] = px[1] = px[2] = px[3] = 255;
            }
        }
    }
    if (write_png_at(out, "art/font/gv-font.png", w, h, rgba.data()) != 0) return -1;
    fprintf(stderr, "extract: wrote font %dx%d\n", w, h);
    return 0;
}

// The map characters are not built in. They come from the pack's game.json, so that file must be
// readable before this stage runs, and a null path fails it.
static int emit_maps(const CcArchive *archive, const char *out, const char *game_json_path) {
    const CcEntry *land = ex_cc_find(archive, "LAND.ORG");
    if (!land) {
        fprintf(stderr, "extract: LAND.ORG not found\n");
        return -1;
    }
    // Four zones of 64 by 64 tiles with one byte each make 16,384 bytes.
    if (!land->data || land->size != 16384) {
        fprintf(stderr, "extract: LAND.ORG size %zu (expected 16384)\n", static_cast<size_t>(land->size));
        return -1;
    }
    // The art-name to map-character pairs of the pack's tile codes.
    std::vector<std::pair<std::string, char>> pairs;
    {
        size_t len = 0;
        unsigned char *text = game_json_path ? ex_read_file(game_json_path, &len) : nullptr;
        cJSON *doc = nullptr;
        if (text) {
            doc = cJSON_ParseWithLength(reinterpret_cast<const char *>(text), len);
            free(text);
            if (!doc) fprintf(stderr, "extract: cannot parse %s\n", game_json_path);
        }
        const cJSON *codes = doc ? cJSON_GetObjectItemCaseSensitive(doc, "tile_codes") : nullptr;
        if (codes && cJSON_IsObject(codes)) {
            for (const cJSON *item = codes->child; item && pairs.size() < 128; item = item->next) {
                // The key of a tile code is the character used in the map text, and only its first
                // byte counts.
                if (!item->string || !item->string[0]) continue;
                const cJSON *art = cJSON_GetObjectItemCaseSensitive(item, "art");
                if (!cJSON_IsString(art) || !art->valuestring) continue;
                // When several tile codes share one picture, the first in the file supplies the
                // character and the later ones are ignored.
                bool seen = false;
                for (auto &p : pairs)
                    seen = seen || p.first == art->valuestring;
                if (!seen) pairs.push_back({art->valuestring, item->string[0]});
            }
        }
        // `pairs` holds copies of the names, so the document can go before they are used.
        // cJSON_Delete accepts null when nothing was parsed.
        cJSON_Delete(doc);
        if (pairs.empty()) {
            fprintf(stderr, "extract: cannot load tile_codes from %s\n",
                    game_json_path ? game_json_path : "");
            return -1;
        }
    }
    char code_char[72];
    for (int code = 0; code < 72; ++code) {
        // A tile whose picture the pack does not list is written as a dot instead of failing the
        // stage.
        code_char[code] = '.';
        for (auto &p : pairs)
            if (p.first == kTileArt[code]) {
                code_char[code] = p.second;
                break;
            }
    }
    static const char *const continents[4] = {"continentia", "forestria", "archipelia", "saharia"};
    for (int k = 0; k < 4; ++k) {
        std::string text = "# " + std::string(continents[k]) + " 64x64\n";
        const unsigned char *grid = land->data + 4096 * k;
        for (int line = 0; line < 64; ++line) {
            const unsigned char *row = grid + (63 - line) * 64;
            for (int x = 0; x < 64; ++x) {
                // A byte of 255 stands for plain water, code 32. Otherwise the top bit is dropped,
                // so 0x85 becomes 5, the castle gate. Codes from 72 to 127 have no entry in the
                // table and turn into dots.
                int code = row[x] == 255 ? 32 : (row[x] & 0x7F);
                text.push_back(code <= 71 ? code_char[code] : '.');
            }
            text.push_back('\n');
        }
        char rel[64], path[kPathMax];
        snprintf(rel, sizeof rel, "maps/%s.dat", continents[k]);
        if (!join_path(path, out, rel)) return -1;
        if (ex_write_file(path, text.data(), text.size()) != 0) return -1;
        fprintf(stderr, "extract: wrote %s (%d bytes)\n", path, static_cast<int>(text.size()));
    }
    return 0;
}

// Finds the sixteen note lengths by their first eight values, stored as little-endian words, since
// their position is not known beforehand. Returns the offset of the first match, or -1. emit_wavs
// locates its other tables relative to this offset.
long find_delay_palette(const unsigned char *exe, size_t exe_size) {
    static const uint16_t sig[8] = {2000, 1000, 500, 250, 125, 62, 31, 15};
    unsigned char bytes[16];
    for (int i = 0; i < 8; ++i) {
        bytes[2 * i] = static_cast<unsigned char>(sig[i]);
        bytes[2 * i + 1] = static_cast<unsigned char>(sig[i] >> 8);
    }
    if (!exe || exe_size < 17) return -1;
    for (size_t i = 0; i + 16 <= exe_size; ++i)
        if (!memcmp(exe + i, bytes, 16)) return static_cast<long>(i);
    return -1;
}

static int emit_wavs(const unsigned char *exe, size_t exe_size, const char *out) {
    long d = find_delay_palette(exe, exe_size);
    if (d < 0) {
        fprintf(stderr, "extract: cannot locate delay palette in unpacked EXE\n");
        return -1;
    }
    const long size = static_cast<long>(exe_size);
    // The tables surround the offset found: 88 frequencies take the 176 bytes before it, 16
    // lengths the 32 bytes from it, and 10 tune offsets the 20 bytes after those. The end is
    // therefore 52 bytes on.
    if (d < 176 || d + 52 > size) {
        fprintf(stderr, "extract: palette layout overflows file\n");
        return -1;
    }
    int freq[88], len[16], off[10];
    for (int i = 0; i < 88; ++i)
        freq[i] = rd16(exe + d - 176 + 2 * i);
    for (int i = 0; i < 16; ++i)
        len[i] = rd16(exe + d + 2 * i);
    for (int i = 0; i < 10; ++i)
        off[i] = rd16(exe + d + 32 + 2 * i);

    // The tune offsets are relative to a base that the file does not store:
    // the valid base is the one where every tune follows an end mark.
    const long target = d - 13297;
    long base = 0;
    bool found = false;
    for (long b = d - 14321; b <= d - 12273; ++b) {
        bool ok = true;
        // A base fits when the byte before each of tunes 1 to 9 is 255. Tune 0 is left out of the
        // test. The range check on `pos` comes first so that `pos - 1` stays inside the file.
        for (int i = 1; i <= 9 && ok; ++i) {
            long pos = b + off[i];
            ok = pos >= 1 && pos <= size && exe[pos - 1] == 255;
        }
        if (!ok) continue;
        // Of several fitting bases the one nearest the expected place wins, and on a tie the lower
        // one found first is kept.
        if (!found || labs(b - target) < labs(base - target)) {
            base = b;
            found = true;
        }
    }
    if (!found) {
        fprintf(stderr, "extract: cannot line up the tune table\n");
        return -1;
    }
    char audio_dir[kPathMax];
    if (!join_path(audio_dir, out, "audio")) return -1;
    if (ex_mkdir_p(audio_dir) != 0) return -1;

    // `slot` is the index into the ten tune offsets. Only these five tunes are written.
    static const struct {
        const char *name;
        int slot;
    } tunes[5] = {{"walk", 0}, {"bump", 1}, {"victory", 3}, {"chest", 5}, {"defeat", 7}};
    for (auto &t : tunes) {
        long start = base + off[t.slot];
        if (start < 0 || start >= size) {
            fprintf(stderr, "extract: tune %s offset 0x%lx out of range\n", t.name,
                    static_cast<unsigned long>(start));
            return -1;
        }
        std::vector<int16_t> samples;
        int notes = 0;
        bool too_long = false;
        // A note is two bytes, a frequency index and a length index. Reading stops at the end mark
        // 255, at the end of the file or after 256 notes, so a tune without an end mark still
        // finishes.
        for (long p = start; notes < 256 && p + 1 < size && exe[p] != 255; p += 2, ++notes) {
            int fi = exe[p], li = exe[p + 1];
            // Indexes beyond the tables become 0: an unknown frequency is played as silence, and
            // an unknown length drops the note.
            int f = fi <= 87 ? freq[fi] : 0;
            int ms = li <= 15 ? len[li] : 0;
            // The length is rounded to whole samples: 125 ms gives (2756250 + 500) / 1000 = 2756.
            long n = (static_cast<long>(ms) * 22050 + 500) / 1000;
            // A note of no length adds no samples but still counts, because the loop header
            // advances both the position and the counter.
            if (ms == 0) continue;
            // The limit is tested before the samples are added, so an overlong tune is stopped
            // without first filling memory.
            if (samples.size() + static_cast<size_t>(n) > kTuneMaxSamples) {
                too_long = true;
                break;
            }
            if (f >= 31 && f <= 8000) {
                // Half a period in samples, rounded to the nearest whole number: 440 Hz gives
                // 22490 / 880 = 25. The wave holds one level for that many samples and then flips,
                // starting high again with each note.
                long half = (22050 + f) / (2L * f);
                if (half < 1) half = 1;
                for (long j = 0; j < n; ++j)
                    samples.push_back(((j / half) % 2 == 0) ? 16384 : -16384);
            } else {
                // A frequency outside 31 to 8000 becomes a rest of the same length, so the rhythm
                // is kept.
                samples.insert(samples.end(), static_cast<size_t>(n), 0);
            }
        }
        // This fails the whole stage, though tunes written earlier in the loop stay on disk.
        if (too_long) {
            fprintf(stderr, "extract: tune %s is longer than %d s\n", t.name, kTuneMaxSeconds);
            return -1;
        }
        // A tune that starts with its end mark is skipped with a message and does not make the
        // stage fail.
        if (notes == 0) {
            fprintf(stderr, "extract: tune %s empty\n", t.name);
            continue;
        }
        const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
        std::vector<unsigned char> wav;
        wav.reserve(44 + data_bytes);
        wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
        // The RIFF size leaves out its own first 8 bytes: of the 44 header bytes, 36 remain to be
        // added to the sample data.
        put32(wav, 36 + data_bytes);
        wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        // The format chunk is 16 bytes: uncompressed PCM, one channel, 22,050 samples and so
        // 44,100 bytes per second, 2 bytes per sample frame and 16 bits per sample.
        put32(wav, 16);
        put16(wav, 1);
        put16(wav, 1);
        put32(wav, 22050);
        put32(wav, 44100);
        put16(wav, 2);
        put16(wav, 16);
        wav.insert(wav.end(), {'d', 'a', 't', 'a'});
        put32(wav, data_bytes);
        for (int16_t s : samples)
            put16(wav, static_cast<uint16_t>(s));
        char rel[64], path[kPathMax];
        snprintf(rel, sizeof rel, "tune_%s.wav", t.name);
        if (!join_path(path, audio_dir, rel)) return -1;
        if (ex_write_file(path, wav.data(), wav.size()) != 0) {
            fprintf(stderr, "extract: cannot write %s\n", path);
            return -1;
        }
        fprintf(stderr, "extract: wrote %s (%d notes, %zu samples)\n", path, notes, samples.size());
    }
    return 0;
}

static int emit_graphics(const CcArchive *archive_256, const CcArchive *archive_416, const char *out) {
    const unsigned char *pal = classic_palette(archive_256);
    if (!pal) {
        fprintf(stderr, "extract: MCGA.DRV missing for graphics\n");
        return -1;
    }
    size_t count = 0;
    const OutputMapRow *rows = ex_output_map(&count);
    // Paths that were written and paths skipped for lack of the second archive are kept apart,
    // because the check at the end forgives the skipped ones.
    std::set<std::string> written, skipped;
    int files = 0;
    for (size_t i = 0; i < count; ++i) {
        const OutputMapRow &row = rows[i];
        const CcArchive *archive = archive_256;
        const char *name = row.entry;
        if (!strncmp(name, "416:", 4)) {
            name += 4;
            archive = archive_416;
            // The second archive is optional. Its pictures are noted as skipped, so their absence
            // does not fail the stage.
            if (!archive) {
                fprintf(stderr, "extract: skip %s (416.CC unavailable)\n", row.entry);
                skipped.insert(row.path);
                continue;
            }
        }
        const CcEntry *e = ex_cc_find(archive, name);
        if (!e) {
            fprintf(stderr, "extract: warning: %s not in archive (row %zu)\n", row.entry, i);
            continue;
        }
        // The two map tilesets and the alternate one are rendered with `keyed` off and the rest
        // with it on. The test compares only the start of the name, so comtiles.256 is not caught
        // by it.
        bool keyed = strncmp(name, "tileset", 7) != 0 && strncmp(name, "tilesalt", 8) != 0;
        unsigned char *rgba = nullptr;
        int w = 0, h = 0;
        // Null data means the entry was listed but not decoded, and it is reported like a failed
        // rendering. `rgba` starts as null, so freeing it is valid on either path.
        if (!e->data || ex_vga_render_frame(e->data, e->size, row.frame, pal, keyed, &rgba, &w, &h) != 0) {
            fprintf(stderr, "extract: render fail for %s frame %d\n", row.entry, row.frame);
            free(rgba);
            continue;
        }
        int rc = write_png_at(out, row.path, w, h, rgba);
        free(rgba);
        if (rc == 0) {
            // This counts writes and not distinct files, so a path with two rows can add 2.
            ++files;
            written.insert(row.path);
        }
    }
    fprintf(stderr, "extract: wrote %d sprite PNGs\n", files);

    // A single broken picture only warns, but a pack whose own sprite or
    // ending sections name a picture that was not written is not a success.
    std::set<std::string> named;
    // The check reads game.json from the output folder, so the pack's file must be there already
    // for named pictures to be compared.
    bool have_names = load_named_pictures(out, &named);
    // The pack may also name pictures made elsewhere, such as art/ui/puzzle_cover.png from
    // emit_synth. Only paths found in the picture list can count as missing here.
    std::set<std::string> producible;
    for (size_t i = 0; i < count; ++i)
        producible.insert(rows[i].path);
    int missing = 0;
    if (have_names) {
        for (const std::string &p : named) {
            // A picture with two rows is satisfied by either of them, since `written` records the
            // path and not the row.
            if (!producible.count(p) || written.count(p) || skipped.count(p)) continue;
            fprintf(stderr, "extract: picture %s named by the pack was not written\n", p.c_str());
            ++missing;
        }
    } else if (files == 0) {
        // With no readable game.json there is nothing to compare, so the stage fails only if not a
        // single picture was written.
        missing = 1;
    }
    return missing ? -1 : 0;
}

static int emit_synth(const CcArchive *archive, const char *out) {
    const unsigned char *pal = classic_palette(archive);
    if (!pal) {
        fprintf(stderr, "extract: MCGA.DRV missing for synth\n");
        return -1;
    }
    // The cover is an 8 by 5 block of colour 4 with a line of colour 0 along its right and bottom
    // edges, so copies laid side by side appear separated by a grid.
    const int w = 9, h = 6;
    unsigned char rgba[w * h * 4];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put_palette_pixel(&rgba[(y * w + x) * 4], pal, (x == w - 1 || y == h - 1) ? 0 : 4);
    if (write_png_at(out, "art/ui/puzzle_cover.png", w, h, rgba) != 0) return -1;
    fprintf(stderr, "extract: wrote puzzle_cover (9x6 synthesized)\n");
    return 0;
}

static int emit_chrome(const CcArchive *archive, const char *out) {
    const unsigned char *pal = classic_palette(archive);
    if (!pal) {
        fprintf(stderr, "extract: MCGA.DRV missing for chrome synth\n");
        return -1;
    }
    const int w = 320, h = 200;
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 0);
    // The noise starts from a fixed number, so each run draws the same picture.
    uint32_t s = 0xC0FFEEu;
    static const int ring[4] = {69, 70, 72, 71};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // `dv` and `dh` are the distances to the nearest horizontal and vertical edge, which
            // makes the four sides mirror one another in depth.
            int dv = std::min(y, h - 1 - y);
            int dh = std::min(x, w - 1 - x);
            if (dh >= 16 && dv >= 8) continue;  // transparent inside the frame
            // The frame is 8 pixels thick at top and bottom but 16 at the sides, so both distances
            // are scaled to one depth from 0 at the rim to 14. A distance of 3 from the top gives
            // 45 / 8 = 5, and 6 from the side gives 90 / 16 = 5. In the corners the smaller depth
            // wins.
            int f = std::min(dv * 15 / 8, dh * 15 / 16);
            int m = std::min(f, 14);
            // The generator moves on only for pixels of the frame, since the inside was skipped
            // above. Changing the order of the loops or the place of that skip would change the
            // whole texture. The unsigned overflow is well defined and wraps.
            s = s * 1664525u + 1013904223u;
            // Diagonal stripes two pixels wide, repeating every eight pixels along a row. They
            // pick the colour of the middle bands.
            int diag = ((x + y) / 2) % 4;
            int idx;
            if (m <= 1) {
                uint32_t t = s % 64;
                // The thresholds set the mix: of 64 values, 3 give colour 72, 3 give 73, 24 give
                // 20 and the other 34 give 21.
                idx = t < 3 ? 72 : t < 6 ? 73 : t < 30 ? 20 : 21;
            } else if (m <= 4) {
                uint32_t t = s % 32;
                idx = t < 2 ? 23 : t < 4 ? 21 : t < 18 ? 20 : 18;
            } else if (m == 5 || m == 10) {
                // Depths 5 and 10 are the thin lines enclosing the striped band, in colour 0 with
                // about one pixel in sixteen set to 73.
                idx = s % 16 == 0 ? 73 : 0;
            } else if (m == 6 || m == 9) {
                idx = (diag == 0 && s % 8 == 0) ? 71 : 69;
            } else if (m == 7 || m == 8) {
                idx = ring[diag];
            } else if (m == 11) {
                idx = s % 8 == 0 ? 18 : 20;
            } else if (m == 12) {
                idx = s % 8 == 0 ? 20 : s % 8 == 1 ? 23 : 21;
            } else if (m == 13) {
                idx = s % 8 == 0 ? 25 : 23;
            } else {
                idx = s % 8 == 0 ? 27 : 25;
            }
            put_palette_pixel(&rgba[(static_cast<size_t>(y) * w + x) * 4], pal, idx);
        }
    }
    // Rows 7 and 192 are the innermost rows of the frame at top and bottom. A dot every 8 pixels
    // is set over the finished texture, so this has to follow the main loop.
    for (int x = 16; x <= 296; x += 8) {
        put_palette_pixel(&rgba[(static_cast<size_t>(7) * w + x) * 4], pal, 69);
        put_palette_pixel(&rgba[(static_cast<size_t>(192) * w + x) * 4], pal, 69);
    }
    // The same dots run down the innermost side columns, 15 and 304.
    for (int y = 8; y <= 184; y += 8) {
        put_palette_pixel(&rgba[(static_cast<size_t>(y) * w + 15) * 4], pal, 69);
        put_palette_pixel(&rgba[(static_cast<size_t>(y) * w + 304) * 4], pal, 69);
    }
    if (write_png_at(out, "art/ui/chrome_overworld.png", w, h, rgba.data()) != 0) return -1;
    fprintf(stderr, "extract: wrote chrome_overworld (320x200 synthesized)\n");
    return 0;
}

// The entry points, each failing as a whole when memory runs out.
int ex_emit_palette(const CcArchive *archive, const char *out) {
    return ex_guarded("the palette", -1, [&] { return emit_palette(archive, out); });
}

int ex_emit_font(const CcArchive *archive, const char *out) {
    return ex_guarded("the font", -1, [&] { return emit_font(archive, out); });
}

// `game_json_path` supplies the tile characters and is required, although a null is reported and
// not followed.
int ex_emit_maps(const CcArchive *archive, const char *out, const char *game_json_path) {
    return ex_guarded("the zone maps", -1, [&] { return emit_maps(archive, out, game_json_path); });
}

// `exe` must be the unpacked program image, as the note tables are found by searching its bytes.
int ex_emit_wavs(const unsigned char *exe, size_t exe_size, const char *out) {
    return ex_guarded("the tunes", -1, [&] { return emit_wavs(exe, exe_size, out); });
}

// `archive_416` may be null, while `archive_256` must hold MCGA.DRV because the palette for both
// archives comes from there.
int ex_emit_graphics(const CcArchive *archive_256, const CcArchive *archive_416, const char *out) {
    return ex_guarded("the pictures", -1, [&] { return emit_graphics(archive_256, archive_416, out); });
}

int ex_emit_synth(const CcArchive *archive, const char *out) {
    return ex_guarded("the puzzle cover", -1, [&] { return emit_synth(archive, out); });
}

// The archive serves only for its palette here, since the frame itself is computed.
int ex_emit_chrome(const CcArchive *archive, const char *out) {
    return ex_guarded("the overworld frame", -1, [&] { return emit_chrome(archive, out); });
}
