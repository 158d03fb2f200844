// Writes the seed corpora and dictionaries of the fuzz targets from the default
// pack and the generator's classic files, at build time: nothing generated is kept in the tree.
//   make_fuzz_seeds <default pack folder> <classic files folder> <seeds folder>
#include <cjson/cJSON.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/picker_font.h"
#include "classicgen/classic_encode.h"
#include "classicgen/crafted_packs.h"
#include "extract/ex_cc.h"
#include "extract/ex_gv_exe.h"
#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "pack/pack_tools.h"
#include "platform/platform_image.h"
#include "recorder/qoi_image.h"
#include "resources/resources.h"
#include "save/save_game.h"
#include "save/state_snapshot.h"
#include "support/mid_game.h"
#include "support/sound_files.h"
#include "support/zip_writer.h"

namespace fs = std::filesystem;

namespace {

// Root of all output. main sets it from the third argument before any seeds are made, because
// seed() and write_dict() build their paths under it.
fs::path s_seeds;
// Set by any step that fails and never cleared. The tool carries on to the remaining seeds, so one
// run can report several problems, and main turns the flag into exit code 1.
bool s_failed = false;

// Reads the file in binary mode, so line ends and zero bytes survive. A file that cannot be opened
// gives an empty string and sets s_failed; callers go on with the empty string and need no check
// of their own.
std::string read_bytes(const fs::path &path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot read %s\n", path.c_str());
        s_failed = true;
        return {};
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void write_bytes(const fs::path &path, const std::string &bytes) {
    // An ofstream does not create folders, so the parent has to exist before the open. The single
    // check after the write also catches a failed open, because writing to a stream that is not
    // open leaves it in the failed state.
    fs::create_directories(path.parent_path());
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", path.c_str());
        s_failed = true;
    }
}

// Each target has a folder of its own under s_seeds: seed("fuzz_qoi", "picture_0.qoi", bytes)
// writes <seeds>/fuzz_qoi/picture_0.qoi. A second call with the same target and name replaces the
// first file.
void seed(const std::string &target, const std::string &name, const std::string &bytes) {
    write_bytes(s_seeds / target / name, bytes);
}

std::string to_string(const CgBytes &b) { return std::string(b.begin(), b.end()); }

std::string print(const cJSON *doc) {
    char *text = cJSON_PrintUnformatted(doc);
    // cJSON returns null when it cannot print, and that becomes an empty string here. The text is
    // copied into `out` before cJSON's buffer is released; the document stays with the caller.
    std::string out = text ? text : "";
    cJSON_free(text);
    return out;
}

// Text that does not parse yields an empty object instead of null, so callers can walk doc->child
// and delete the result without a check. The caller owns what is returned.
cJSON *parse(const std::string &text) {
    cJSON *doc = cJSON_ParseWithLength(text.data(), text.size());
    if (!doc) {
        std::fprintf(stderr, "make_fuzz_seeds: a seed document does not parse\n");
        s_failed = true;
        doc = cJSON_CreateObject();
    }
    return doc;
}

// Every member name of a document, for a dictionary.
void collect_keys(const cJSON *node, std::set<std::string> *keys) {
    // A null node or one without children ends the loop at once. Elements of an array have no
    // name, so they add nothing themselves but are still searched for named members further down.
    // The set drops repeated names.
    for (const cJSON *c = node ? node->child : nullptr; c; c = c->next) {
        if (c->string) keys->insert(c->string);
        collect_keys(c, keys);
    }
}

// Writes <target>.dict beside the target's seed folder, not inside it, so it is not taken for a
// seed. Entries are named w0, w1 and so on in the set's sorted order, and the count runs on
// through the fixed tokens so that no name repeats.
void write_dict(const std::string &target, const std::set<std::string> &words) {
    std::string out = "# Member names of the default pack and the seeds, and JSON's own words.\n";
    int n = 0;
    for (const std::string &w : words) {
        std::string quoted = "\"";
        // The word is wrapped in JSON quotes first, so an entry matches a whole string token.
        // Quotes and backslashes are then escaped for the dictionary's own quoting: gold as the
        // first word becomes the line w0="\"gold\"".
        for (char c : "\"" + w + "\"") {
            if (c == '"' || c == '\\') quoted += '\\';
            quoted += c;
        }
        quoted += '"';
        out += "w" + std::to_string(n++) + "=" + quoted + "\n";
    }
    // These go in without inner quotes, since they are bare JSON values and not strings. None of
    // them contains a quote or a backslash, so no escaping is needed.
    for (const char *token : {"true", "false", "null", "-1", "0", "1e999", "2147483647", "[]", "{}"})
        out += "w" + std::to_string(n++) + "=\"" + token + "\"\n";
    write_bytes(s_seeds / (target + ".dict"), out);
}

// ---------------------------------------------------------------- game.json

// The smallest root the loader reads every section of, with `extra` members.
cJSON *small_root(const char *extra) {
    cJSON *root = parse(R"({"render":{"mode":"legacy"},"world":{"starting_zone":"isle","default_name":"Hero"}})");
    cJSON *more = parse(extra);
    for (cJSON *c = more->child; c;) {
        // The next pointer has to be read before the detach, which clears it in the moved node.
        // Members are moved, not copied, so deleting `more` afterwards frees only the emptied
        // object and leaves the members with `root`.
        cJSON *next = c->next;
        cJSON_AddItemToObject(root, c->string, cJSON_DetachItemViaPointer(more, c));
        c = next;
    }
    cJSON_Delete(more);
    return root;
}

// Members the default pack does not carry: zone events with every kind of
// requirement and effect, path arrays of every form, portraits and an intro.
const char *const EVENTS = R"({"zones":[{"id":"isle","width":16,"height":12,"map":"maps/isle.dat",
  "hero_spawn":{"x":1,"y":1},"arrivals":{"sea":{"x":2,"y":3}},"neighbors":["isle"],
  "events":[
    {"id":"gate_opens","x":4,"y":5,"scene":"art/scenes/gate.png","title":"The gate","body":"It opens.","hint":"Bring gold",
     "requires":[{"spell":"bridge","count":2,"consume":true},{"troop":"peasants","count":10},{"artifact":"ring"},
                 {"gold":500},{"gold":5,"count":7},"not an object"],
     "effects":[{"reveal":true},{"tile":".","x":4,"y":5},{"tile":"\\x2e","x":5,"y":5},{"tile":"\\xZZ"},{"tile":"ab"}]},
    {"id":"second","scene":"art/scenes/gate.png","requires":[],"effects":[{"tile":"~"}]},
    7],
  "wandering_armies":[{"x":3,"y":3,"id":"band","static":true,"requires_troop":"peasants","scene":"art/scenes/band.png",
     "title":"A band","army":[{"troop":"peasants","count":5},{"troop":"wolves","count":3}]},{"x":6,"y":6}],
  "signs":[{"x":1,"y":2,"id":"s1","title":"Sign","body":"Text"}],
  "chests":[{"x":2,"y":2,"id":"c1","gold":100,"fixed":true},{"x":3,"y":2,"id":"c2","artifact":"ring"}],
  "artifacts":[{"x":5,"y":2,"id":"ring"}],
  "dwellings":[{"x":7,"y":2,"id":"d1","kind":"forest","troop":"wolves"}],
  "castles":[{"id":"keep","x":8,"y":8,"decorations":[{"dx":-1,"dy":1,"art":"flag"}]}],
  "towns":[{"id":"port"}],
  "salt":{"artifacts":1,"navmaps":1,"orbs":1,"telecaves":1,"dwellings":1,"friendly_foes":1,
          "preferred_troops":["wolves"],"dwelling_range":[0,3]},
  "magic_alcove":{"x":9,"y":9},"is_home":true,"home_spawn":{"x":1,"y":1}}],
 "towns":[{"id":"port","zone":"isle","x":10,"y":10,"boat":{"x":11,"y":10},"gate":{"x":10,"y":11},"invitations":"port"}],
 "castles":[{"id":"keep","zone":"isle","x":8,"y":7,"footprint":"1x1","art":"keep_art"}]})";

// Odd values sit among the good ones: a number inside a list of paths (5 under north, 3 under
// combat), empty lists for west, boat and the peasants' anim, a place with no "h", and a portrait
// with no anim at all.
const char *const PATHS = R"({"sprites":{
   "hero":{"walk":["art/w0.png","art/w1.png"],"idle":{"south":["art/s.png"],"east":["art/e.png"],"west":[],"north":["art/n.png",5]},
           "boat":["art/b.png"]},
   "combat":["art/c0.png",3,"art/c1.png"],
   "ui":{"view_icons_extra":["a.png","b.png"],"alcove_figure_place":{"x":1,"y":2,"w":3}}},
 "troops":[{"index":0,"id":"wolves","anim":["art/t0.png","art/t1.png"],"dwelling":"forest"},
           {"index":1,"id":"peasants","anim":[],"dwelling":"plains"}],
 "portraits":[{"id":"sage","anim":["art/p0.png","art/p1.png"]},{"id":"blank"}],
 "villains":[{"index":0,"id":"rogue","zone":"isle","anim":["art/v0.png"],"army":[{"troop":"wolves","count":4}]}],
 "classes":[{"index":0,"id":"knight","hero":{"walk":["art/k0.png"],"idle":{"south":["art/ks.png"]},"boat":[]}}],
 "intro":"intro/script.json"})";

// Makes three sorts of seed: the pack's file as it stands, a small root per section, and the
// EVENTS and PATHS members both on a small root and inside the whole file. The dictionary comes
// last, once `keys` has gathered the names from all of them.
void game_json_seeds(const fs::path &pack) {
    const std::string text = read_bytes(pack / "game.json");
    cJSON *full = parse(text);
    std::set<std::string> keys;
    collect_keys(full, &keys);
    seed("fuzz_game_json", "default.json", text);
    // Each section alone, so that mutations stay cheap.
    for (cJSON *section = full->child; section; section = section->next) {
        // Each section gets a fresh root and a deep copy. Adding the section itself would relink
        // its next pointer and break the walk over `full`, which is also still needed for the
        // merged documents below.
        cJSON *root = small_root("{}");
        cJSON_AddItemToObject(root, section->string, cJSON_Duplicate(section, true));
        seed("fuzz_game_json", std::string("section_") + section->string + ".json", print(root));
        cJSON_Delete(root);
    }
    for (const auto &[name, extra] : {std::pair{"events", EVENTS}, std::pair{"paths", PATHS}}) {
        cJSON *root = small_root(extra);
        collect_keys(root, &keys);
        seed("fuzz_game_json", std::string(name) + ".json", print(root));
        // The same members in the whole default pack, for the checks across sections.
        cJSON *whole = cJSON_Duplicate(full, true);
        cJSON *more = parse(extra);
        for (cJSON *c = more->child; c; c = c->next) {
            // cJSON_AddItemToObject appends without looking for the same name, so the pack's own
            // member has to go first or the document would hold both. With EVENTS, for example,
            // zones, towns and castles are replaced and the other sections stay the pack's.
            cJSON_DeleteItemFromObjectCaseSensitive(whole, c->string);
            cJSON_AddItemToObject(whole, c->string, cJSON_Duplicate(c, true));
        }
        seed("fuzz_game_json", std::string("default_with_") + name + ".json", print(whole));
        cJSON_Delete(more);
        cJSON_Delete(whole);
        cJSON_Delete(root);
    }
    write_dict("fuzz_game_json", keys);
    cJSON_Delete(full);
}

// ---------------------------------------------------------------- strings

const char *const LISTS = R"({
  "town_invitations":{"port":{"contracts":"Contracts here","boat":"Boats","information":"News","temple":"Prayers",
                              "siege":"Siege engines"},"":{"boat":"no town"},"bad":5},
  "town_docks":{"port":"The docks of %TOWN%.","bad":{}},
  "villain_descriptions":{"murray":{"alias":"the Miser","features":"Round","crimes":"Hoarding"},"":{}},
  "spell_lore":{"bridge":"A bridge over water."},"spell_brief":{"bridge":"Bridge"},
  "win":{"header":"Won","body":"All is well","footer":"The end"},"lose":{"header":"Lost"},
  "stats":{"count_buckets":[{"max":5,"label":"few"},{"label":"many"},3]},
  "banners":{"class_desc_knight":"A knight."}})";

// Besides the whole file, each top-level group becomes a document of its own, so a change to one
// group does not carry the cost of the rest. The names from LISTS join the same dictionary.
void strings_seeds(const fs::path &pack) {
    const std::string text = read_bytes(pack / "strings/en.json");
    cJSON *full = parse(text);
    std::set<std::string> keys;
    collect_keys(full, &keys);
    seed("fuzz_strings", "en.json", text);
    for (cJSON *group = full->child; group; group = group->next) {
        cJSON *one = cJSON_CreateObject();
        cJSON_AddItemToObject(one, group->string, cJSON_Duplicate(group, true));
        seed("fuzz_strings", std::string("group_") + group->string + ".json", print(one));
        cJSON_Delete(one);
    }
    // Parsed and printed again, so the seed is compact and free of the literal's line breaks. The
    // printed form keeps the odd members, such as the number under "bad" and the empty names.
    cJSON *lists = parse(LISTS);
    collect_keys(lists, &keys);
    seed("fuzz_strings", "lists.json", print(lists));
    cJSON_Delete(lists);
    write_dict("fuzz_strings", keys);
    cJSON_Delete(full);
}

// ---------------------------------------------------------------- intro

const char *const INTROS[] = {
    R"({"frame":[240,102],"type_cps":28,"read_cps":14,"min_hold":2,"scenes":[
      {"id":"opening","fade_in":0.5,"fade_out":0.5,"beats":[
        {"duration":3,"backdrop":"art/intro/%DAYS%.png","pan":[[0,0],[40,10]],"ease":"smooth","dissolve":0.5,
         "card":"title","weather":"rain","flashes":[0.5,1.5],"face":"sage",
         "sounds":[{"file":"audio/thunder.wav","at":0.5,"gain":0.8}],
         "actors":[{"frames":["art/a0.png","art/a1.png"],"fps":8,"at":[10,20],"to":[60,20],"mirror":true,"loop":false,
                    "start":0.5,"end":2.5,"fade_in":0.2,"fade_out":0.2,"crop":[0,0,16,16]},
                   {"portrait":"sage"}]},
        {"say":"long"}]},
      {"id":"wanted","beats":[
        {"for_each":"villain","from":0,"count":3,"say":"wanted","backdrop":"%ZONE_SCENE%",
         "actors":[{"villain":"*","at":[100,40]}]}]}]})",
    R"({"scenes":[{"beats":[{"duration":2,"actors":[{"villain":"murray"},{"portrait":"blank"},{"frames":[]},
      {"frames":["a.png"],"portrait":"sage"}]},{"for_each":"town"},{"card":"days","duration":1}]},{"beats":[]}]})",
    R"({"frame":[320,100],"type_cps":0,"read_cps":-1,"scenes":[{"fade_in":9,"beats":[{"duration":-1},{},
      {"duration":1,"sounds":5},{"duration":1,"sounds":[{"gain":2},{"file":"a.wav","at":3}]},
      {"duration":1,"weather":"snow","face":"nobody","actors":[{"frames":["a.png"],"start":2,"fps":0,"crop":[1,2]}]}]}]})",
    R"({"scenes":[{"beats":[{"for_each":"villain","from":-3,"count":2147483647,"duration":1e999},
      {"duration":1,"dissolve":1e999,"flashes":[1e999]}]}]})",
};

void intro_seeds() {
    std::set<std::string> keys;
    int n = 0;
    for (const char *script : INTROS) {
        // Parsed only to check the syntax and gather names. The seed is the script's own text,
        // because cJSON prints an infinite number as null and the 1e999 values in the last script
        // would be lost on the way through print().
        cJSON *doc = parse(script);
        collect_keys(doc, &keys);
        cJSON_Delete(doc);
        seed("fuzz_intro", "script_" + std::to_string(n++) + ".json", script);
    }
    // These are values and placeholders, not member names, so collect_keys cannot find them and
    // they are added by hand.
    for (const char *word : {"villain", "town", "rain", "smooth", "linear", "*", "sage", "blank", "murray", "title",
                             "wanted", "days", "long", "%NAME%", "%ALIAS%", "%REWARD%", "%ZONE%", "%ZONE_SCENE%",
                             "%DAYS%"})
        keys.insert(word);
    write_dict("fuzz_intro", keys);
}

// ---------------------------------------------------------------- movies

void movie_seeds() {
    // As the recorder writes them, with an event without a picture, and as
    // the intro movie writes its frames.
    seed("fuzz_manifest", "recorder.ndjson",
         "{\"seq\":1,\"ms\":0,\"trigger\":\"step\",\"json\":\"tick_000001.json\",\"png\":\"tick_000001.png\"}\n"
         "{\"seq\":2,\"ms\":250,\"trigger\":\"dialog:open:The \\\"Mill\\\"\",\"json\":\"tick_000002.json\","
         "\"png\":\"\"}\n"
         "{\"seq\":3,\"ms\":250,\"trigger\":\"combat:end:win\",\"json\":\"tick_000003.json\","
         "\"png\":\"tick_000003.png\"}\n");
    // These lines carry only seq, ms and png, without the trigger and json members of the
    // recorder's lines. The second line ends in CR LF and the others in LF, so both line ends
    // occur in one file.
    seed("fuzz_manifest", "intro.ndjson",
         "{\"seq\":1,\"ms\":0,\"png\":\"tick_000000.qoi\"}\n{\"seq\":2,\"ms\":66,\"png\":\"tick_000001.qoi\"}\r\n"
         "{\"seq\":3,\"ms\":133,\"png\":\"tick_000002.qoi\"}\n");
    // write_dict puts JSON quotes round each word, so the fragments .png, .qoi, .. and / enter the
    // dictionary as complete quoted strings, just like the names.
    write_dict("fuzz_manifest", {"seq", "ms", "png", "trigger", "json", ".png", ".qoi", "..", "/"});

    // Runs, small steps, larger ones and a new alpha: every kind of chunk.
    for (int kind = 0; kind < 3; ++kind) {
        // The three pictures measure 5 by 3, 12 by 4 and 19 by 5 pixels.
        const int w = 5 + kind * 7, h = 3 + kind;
        Image image = platform_image_alloc(w, h);
        for (int i = 0; i < w * h; ++i) {
            unsigned char *p = image.data + i * 4;
            // Red stays at 40 in the first picture, climbs by 1 per pixel in the second and by 53
            // in the third, where the cast wraps it: pixel 5 gives 265, stored as 9.
            p[0] = static_cast<unsigned char>(kind == 0 ? 40 : i * (kind == 1 ? 1 : 53));
            // The division comes first, so green holds for three pixels and then jumps by 9:
            // pixels 0 to 2 get 0, pixels 3 to 5 get 9.
            p[1] = static_cast<unsigned char>(i / 3 * 9);
            p[2] = static_cast<unsigned char>(200 - i);
            // Only the third picture varies its alpha: pixels 0, 4, 8 and so on get 90, the rest
            // 255.
            p[3] = static_cast<unsigned char>(kind == 2 && i % 4 == 0 ? 90 : 255);
        }
        std::vector<unsigned char> bytes;
        if (!qoi_encode(image, &bytes)) s_failed = true;
        platform_image_free(&image);
        seed("fuzz_qoi", "picture_" + std::to_string(kind) + ".qoi", std::string(bytes.begin(), bytes.end()));
    }
}

// ---------------------------------------------------------------- pictures, fonts and sounds

void media_seeds(const fs::path &pack) {
    // The pack's smallest pictures, each of the PNG writer's own, and one
    // picture with see-through pixels.
    std::vector<std::pair<uintmax_t, fs::path>> pictures;
    for (const auto &entry : fs::recursive_directory_iterator(pack / "art"))
        if (entry.is_regular_file() && entry.path().extension() == ".png")
            pictures.push_back({entry.file_size(), entry.path()});
    // Sorts by size and then by path. Directory iteration has no fixed order, so without the path
    // as tie-breaker the choice of the eight smallest could differ between runs on the same pack.
    std::sort(pictures.begin(), pictures.end());
    for (size_t i = 0; i < pictures.size() && i < 8; ++i)
        seed("fuzz_picture", pictures[i].second.filename().string(), read_bytes(pictures[i].second));
    if (pictures.empty()) {
        std::fprintf(stderr, "make_fuzz_seeds: no pictures in %s\n", (pack / "art").c_str());
        s_failed = true;
    }
    Image image = platform_image_alloc(7, 5);
    for (int i = 0; i < 7 * 5; ++i) {
        unsigned char *p = image.data + i * 4;
        // Red wraps past 255 from pixel 7 on (7 * 37 = 259, stored as 3), while green falls from
        // 255 to 85 at pixel 34 and never wraps. Every third pixel, from pixel 0, is fully
        // transparent.
        p[0] = static_cast<unsigned char>(i * 37);
        p[1] = static_cast<unsigned char>(255 - i * 5);
        p[2] = 90;
        p[3] = static_cast<unsigned char>(i % 3 == 0 ? 0 : 255);
    }
    std::vector<unsigned char> png;
    if (!platform_png_encode(image, &png)) s_failed = true;
    platform_image_free(&image);
    seed("fuzz_picture", "alpha.png", std::string(png.begin(), png.end()));
    // Many pixels in a kilobyte (a seed near the limit would take the target
    // longer than its timeout to write back).
    seed("fuzz_picture", "zeros_1024.png", crafted_png_zeros(1024, 1024));

    // The font the program carries for its pack picker.
    seed("fuzz_font", "picker.ttf",
         std::string(reinterpret_cast<const char *>(picker_font_ttf), picker_font_ttf_size));

    // Sounds: the first byte picks the file type (0 WAV, 1 Ogg).
    for (const char *name : {"tune_walk.wav", "tune_bump.wav"})
        seed("fuzz_sound", name, std::string(1, '\0') + read_bytes(pack / "audio" / name));
    struct Square {
        int rate, channels, frames, period;
    };
    // The last row has no frames at all, which gives a sound file without samples. Rate and
    // channel count make up the file name, as in square_8000_1.wav, so two rows that share both
    // would overwrite each other.
    for (const Square &q : {Square{8000, 1, 400, 20}, Square{44100, 2, 300, 7}, Square{22050, 1, 0, 0}}) {
        const std::vector<unsigned char> wav = wav_square(q.rate, q.channels, q.frames, q.period, 9000);
        seed("fuzz_sound", "square_" + std::to_string(q.rate) + "_" + std::to_string(q.channels) + ".wav",
             std::string(1, '\0') + std::string(wav.begin(), wav.end()));
    }
    for (int channels : {1, 2}) {
        std::string why;
        const std::vector<unsigned char> ogg = ogg_sine(channels == 1 ? 22050 : 44100, channels, 0.1, 440.0, &why);
        // An empty result means the encoder failed, with the reason in `why`. The loop skips to
        // the next channel count, so no seed is written that holds the type byte alone.
        if (ogg.empty()) {
            std::fprintf(stderr, "make_fuzz_seeds: %s\n", why.c_str());
            s_failed = true;
            continue;
        }
        seed("fuzz_sound", "sine_" + std::to_string(channels) + ".ogg",
             std::string(1, '\1') + std::string(ogg.begin(), ogg.end()));
    }
}

// ---------------------------------------------------------------- packs and maps

void pack_zip_seeds(const fs::path &pack) {
    // Besides ordinary entries, this archive holds a path with backslashes, the same name twice
    // with different contents, a folder entry and an empty file.
    seed("fuzz_pack_zip", "stored.tallowmark",
         zip_fixture_bytes({{"game.json", R"({"pack_id":"seed","pack_name":"Seed","pack_kind":"mod"})"},
                            {"strings/en.json", read_bytes(pack / "strings/en.json")},
                            {"maps/saharia.dat", read_bytes(pack / "maps/saharia.dat")},
                            {"art\\ui\\a.png", "png"},
                            {"dup.txt", "first"},
                            {"dup.txt", "second"},
                            {"folder/", ""},
                            {"empty", ""}}));
    // A deflated zip written by the program's own pack tool.
    const fs::path work = s_seeds / "work";
    // pack_zip_dir and CraftedZip work on real files, so they get a scratch folder. It is emptied
    // first in case an earlier run left something, and removed at the end because it lies among
    // the target folders and is not a corpus.
    fs::remove_all(work);
    write_bytes(work / "pack/game.json", R"({"pack_id":"deflated"})");
    write_bytes(work / "pack/maps/archipelia.dat", read_bytes(pack / "maps/archipelia.dat"));
    write_bytes(work / "pack/art/tiles/x.bin", std::string(300, '\x7f'));
    if (!pack_zip_dir((work / "pack").c_str(), (work / "deflated.tallowmark").c_str())) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot zip the deflated seed\n");
        s_failed = true;
    }
    seed("fuzz_pack_zip", "deflated.tallowmark", read_bytes(work / "deflated.tallowmark"));
    // Small archives that claim a lot: an entry of 60 MiB of zeros, and a
    // directory whose entries claim more than a pack may hold.
    const struct {
        const char *name;
        int entries;
        // The first row asks for 60 << 20 = 62,914,560 zero bytes in one entry. The second claims
        // 1 << 20 bytes, or 1 MiB, for each of 400 entries, 400 MiB together, with no zeros added.
        uint64_t zeros, claimed;
    } claims[] = {{"zeros.tallowmark", 1, 60ull << 20, UINT64_MAX},
                  {"claims.tallowmark", 400, 0, 1ull << 20}};
    for (const auto &c : claims) {
        const fs::path file = work / c.name;
        CraftedZip zip(file.string());
        bool ok = zip.add("game.json", R"({"pack_id":"claims"})");
        // The call stands to the left of `&& ok`, so every entry is still added after one has
        // failed, and one failure keeps `ok` false to the end.
        for (int i = 0; i < c.entries; ++i)
            ok = zip.add("e/" + std::to_string(i), "x", c.zeros, c.claimed) && ok;
        // finish() comes first in the test so that it runs even when an add has failed; with the
        // operands swapped, the short circuit would leave the archive unfinished before it is read
        // back.
        if (!zip.finish() || !ok) {
            std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", c.name);
            s_failed = true;
        }
        seed("fuzz_pack_zip", c.name, read_bytes(file));
    }
    fs::remove_all(work);
}

void zone_map_seeds(const fs::path &pack) {
    cJSON *doc = parse(read_bytes(pack / "game.json"));
    int index = 0;
    const cJSON *zone = nullptr;
    cJSON_ArrayForEach(zone, cJSON_GetObjectItemCaseSensitive(doc, "zones")) {
        const cJSON *map = cJSON_GetObjectItemCaseSensitive(zone, "map");
        if (!cJSON_IsString(map)) continue;
        const std::string file = read_bytes(pack / map->valuestring);
        // The header the zone map target reads: zone index, width less one, height less one,
        // number of objects. 63 gives 63 % 128 + 1 = 64 a side, and the final 0 means the file
        // starts right after these four bytes.
        const char bare[] = {static_cast<char>(index), 63, 63, 0};
        seed("fuzz_zone_map", "zone_" + std::to_string(index) + ".dat", std::string(bare, 4) + file);
        // With a game's placements and armies on it.
        const char placed[] = {static_cast<char>(index), 63, 63, 4, 10, 5, 5, 1, 6, 6, 5, 7, 7, 24, 8, 8};
        // The four objects are triples of kind, x and y. Kind 10 is even, so it is a placement of
        // kind 10 >> 1 = 5 at (5,5); 1 is a living hostile foe at (6,6); 5 has bit 4 set, so it is
        // a friendly one at (7,7); 24 is a placement of kind 12 at (8,8).
        seed("fuzz_zone_map", "zone_" + std::to_string(index) + "_placed.dat",
             std::string(placed, sizeof placed) + file);
        ++index;
    }
    // The length 4 is needed because the header starts with a zero byte, at which a plain C string
    // would end. It chooses zone 0 at 8 by 4 tiles with no objects; the text after it is shorter
    // than that and ends its lines with CR LF.
    seed("fuzz_zone_map", "crlf.dat", std::string("\0\7\3\0", 4) + "# comment\r\n\r\n..~~\r\n#.\r\n");
    cJSON_Delete(doc);
}

// ---------------------------------------------------------------- saves

// Saves the game itself writes: new worlds and games in their course, plus a
// few written by hand in older and odder forms.
void save_seeds(const fs::path &pack_dir) {
    Pack *pack = pack_open(pack_dir.c_str());
    // The pack must be on the stack before resources_load, which is given a file name and no pack.
    if (!pack || !pack_stack_push(pack)) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot open %s\n", pack_dir.c_str());
        s_failed = true;
        return;
    }
    auto *res = new Resources();
    if (!resources_load(res, "game.json")) {
        std::fprintf(stderr, "make_fuzz_seeds: %s does not load\n", pack_dir.c_str());
        s_failed = true;
        return;
    }
    std::set<std::string> keys;
    const struct {
        int world, steps;
        bool travel;
    } games[] = {{0, 0, false}, {1, 0, false}, {2, 300, false}, {3, 800, true}};
    // The first two rows take no steps and save worlds as they begin; the others are played for
    // 300 and 800 steps, the last with travel. Each row gets its own MidGame on the shared `res`,
    // which therefore has to outlive the loop.
    for (const auto &g : games) {
        MidGame m(res);
        if (!m.play(g.world, g.steps, g.travel)) {
            std::fprintf(stderr, "make_fuzz_seeds: world %d does not play\n", g.world);
            s_failed = true;
            continue;
        }
        const fs::path path = s_seeds / "fuzz_save" / ("world_" + std::to_string(g.world) + ".dat");
        // SaveGameWrite is handed the path directly and does not go through write_bytes, so the
        // folder has to be made here.
        fs::create_directories(path.parent_path());
        if (SaveGameWrite(path.c_str(), &m.game, &m.map, &m.fog) != 0) {
            std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", path.c_str());
            s_failed = true;
        }
        if (g.steps > 0) {
            cJSON *doc = state_build_snapshot(&m.game, nullptr, &m.map, &m.fog, nullptr, nullptr, 0, 0);
            // Names are gathered before the document is reshaped into the older form, so the
            // dictionary has the current ones. "continent" comes in only afterwards and is
            // therefore added by hand below.
            collect_keys(doc, &keys);
            // An older save: "continent" for "zone" and the seed as a number alone.
            cJSON *position = cJSON_GetObjectItemCaseSensitive(doc, "position");
            // Detached instead of deleted, so the same node, with its value, can go back in under
            // the older name. Adding it gives it the new name, and `position` owns it again.
            cJSON *zone = cJSON_DetachItemFromObjectCaseSensitive(position, "zone");
            cJSON_AddItemToObject(position, "continent", zone);
            cJSON_ReplaceItemInObjectCaseSensitive(doc, "seed_from_catalog", cJSON_CreateFalse());
            cJSON_DeleteItemFromObjectCaseSensitive(doc, "seed_index");
            cJSON_AddNumberToObject(doc, "seed", 123456789.0);
            seed("fuzz_save", "older_" + std::to_string(g.world) + ".dat", print(doc));
            cJSON_Delete(doc);
        }
    }
    seed("fuzz_save", "version_only.dat", R"({"version": 11})");
    seed("fuzz_save", "version_10.dat", R"({"version": 10, "stats": {"gold": 5}})");
    keys.insert("continent");
    keys.insert("seed_u64");
    write_dict("fuzz_save", keys);
    // Runs once the last game has been played and saved. The seeds made after this read the pack's
    // folder directly through read_bytes and do not need the stack.
    pack_stack_clear();
    resources_free(res);
    delete res;
}

// ---------------------------------------------------------------- classic files

CgBytes to_bytes(const std::string &s) { return CgBytes(s.begin(), s.end()); }

void classic_seeds(const fs::path &classic) {
    const std::string gv = read_bytes(classic / "GV.EXE");
    const std::string cc256 = read_bytes(classic / "256.CC");
    const std::string cc416 = read_bytes(classic / "416.CC");
    seed("fuzz_gv_exe", "GV.EXE", gv);
    unsigned char *exe = nullptr;
    size_t exe_size = 0;
    // Zero means success. The bytes are copied into a string before the buffer is released with
    // std::free below, which does nothing if the pointer is still null. The unpacked program seeds
    // two targets, so fuzz_gv_exe gets both the packed and the unpacked form.
    if (ex_unpack_gv_exe(reinterpret_cast<const unsigned char *>(gv.data()), gv.size(), &exe, &exe_size) == 0) {
        const std::string unpacked(reinterpret_cast<const char *>(exe), exe_size);
        seed("fuzz_exe_tunes", "unpacked.exe", unpacked);
        seed("fuzz_gv_exe", "unpacked.exe", unpacked);
    } else {
        std::fprintf(stderr, "make_fuzz_seeds: GV.EXE does not unpack\n");
        s_failed = true;
    }
    std::free(exe);

    seed("fuzz_cc_archive", "416.CC", cc416);
    CcArchive archive{};
    if (ex_cc_load(reinterpret_cast<const unsigned char *>(cc256.data()), cc256.size(), &archive) != 0) {
        std::fprintf(stderr, "make_fuzz_seeds: 256.CC does not load\n");
        s_failed = true;
    }
    // Returns a copy of the entry's bytes. A name that is not in the archive and an entry without
    // data both give an empty string, which the loops below take as a sign to skip the name.
    auto entry = [&](const char *name) {
        const CcEntry *e = ex_cc_find(&archive, name);
        return e && e->data ? std::string(reinterpret_cast<const char *>(e->data), e->size) : std::string();
    };
    // Small archives of the drivers, the font and a few pictures.
    std::vector<CgCcEntry> small;
    for (const char *name : {"MCGA.DRV", "GV.CH", "peas.256", "cursor.256", "select.256"}) {
        const std::string bytes = entry(name);
        if (!bytes.empty()) small.push_back({name, to_bytes(bytes)});
    }
    // Two odd entries end the small archive: one of three bytes, and a second GV.CH with no bytes,
    // which repeats a name when the real one was found.
    small.push_back({"nameless.x", CgBytes{1, 2, 3}});
    small.push_back({"GV.CH", CgBytes{}});
    CgBytes image;
    std::string why;
    if (cg_cc_write(small, &image, &why)) {
        seed("fuzz_cc_archive", "small.CC", to_string(image));
    } else {
        std::fprintf(stderr, "make_fuzz_seeds: %s\n", why.c_str());
        s_failed = true;
    }

    // Streams of both decoders over real entries, with the output size in front.
    int n = 0;
    for (const char *name : {"MCGA.DRV", "GV.CH", "peas.256", "LAND.ORG"}) {
        // The cut at 60000 bytes keeps the size within the two-byte header written below.
        std::string bytes = entry(name).substr(0, 60000);
        if (bytes.empty()) continue;
        // Each entry is encoded twice, once with `reset` off and once with it on, and `n` runs
        // across all of them, so every stream has its own file name.
        for (bool reset : {false, true}) {
            const CgBytes stream = cg_lzw_encode(to_bytes(bytes), reset);
            // The header stores the size less one, low byte first. A full 60000 bytes gives 59999
            // = 0xEA5F, written as 5F EA. Empty entries were skipped above, so the subtraction
            // cannot wrap.
            const size_t want = bytes.size() - 1;
            const char head[] = {static_cast<char>(want & 0xFF), static_cast<char>(want >> 8)};
            seed("fuzz_lzw", "stream_" + std::to_string(n++), std::string(head, 2) + to_string(stream));
        }
    }
    // Pictures: every .256 entry small enough to mutate quickly.
    for (int i = 0; i < archive.count; ++i) {
        const CcEntry &e = archive.entries[i];
        const std::string name = e.name;
        // The length test has to come before the compare: for a name under four characters, size()
        // - 4 would wrap and compare would throw. For "peas.256" the comparison starts at position
        // 4. The ending must match exactly, dot included.
        if (!e.data || e.size > 40000 || name.size() < 4 || name.compare(name.size() - 4, 4, ".256") != 0) continue;
        seed("fuzz_vga", name, std::string(reinterpret_cast<const char *>(e.data), e.size));
    }
    // Freed last, because `entry` and the loop above read through pointers held by the archive.
    // What they wrote or returned are copies.
    ex_cc_free(&archive);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <default pack folder> <classic files folder> <seeds folder>\n");
        return 2;
    }
    const fs::path pack = argv[1], classic = argv[2];
    s_seeds = argv[3];
    // Deletes the whole folder named by the third argument, with everything in it, so seeds from
    // an earlier run do not linger. Never point it at a folder that holds anything else.
    fs::remove_all(s_seeds);
    // The readers print as they go; only this tool's own lines matter here.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    game_json_seeds(pack);
    strings_seeds(pack);
    intro_seeds();
    pack_zip_seeds(pack);
    zone_map_seeds(pack);
    save_seeds(pack);
    movie_seeds();
    media_seeds(pack);
    classic_seeds(classic);
    // All the steps have run by now, whatever failed on the way, so the folder may be partly
    // filled when this returns 1.
    return s_failed ? 1 : 0;
}
