// Test fixture for the game.json loaders: writes a pack folder, pushes it on
// the pack stack, loads it into a fresh record and keeps what was printed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "support/temp_dir.h"

struct ResFree {
    void operator()(Resources *r) const {
        resources_free(r);
        delete r;
    }
};
using ResPtr = std::unique_ptr<Resources, ResFree>;

inline ResPtr new_resources() {
    return ResPtr(new Resources());
}

// The smallest game.json the loader accepts apart from the locale texts,
// with `extra` members spliced into the root object.
inline std::string game_json(const std::string &extra = "", bool with_world = true,
                             const std::string &render = R"({"mode":"legacy"})") {
    std::string s = "{\"render\":" + render;
    if (with_world) s += R"(,"world":{"starting_zone":"z1","default_name":"Hero"})";
    if (!extra.empty()) s += "," + extra;
    return s + "}";
}

// True when every line printed is about missing locale texts: the record was
// read whole and only the strings (not yet in the fixture) refused it.
inline bool only_string_lines(const std::string &out) {
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("pack missing string") != std::string::npos) continue;
        if (line.find("pack is missing") != std::string::npos) continue;
        if (line.find("strings locale file") != std::string::npos) continue;
        if (line.find("resources: locale '") != std::string::npos) continue;
        return false;
    }
    return true;
}

class ResLoadTest : public testing::Test {
   protected:
    void TearDown() override { pack_stack_clear(); }

    // Loads `json` as game.json of a new pack; the output goes to `out_`.
    bool load(Resources *res, const std::string &json) {
        pack_stack_clear();
        tmp_.write("pack/game.json", json);
        testing::internal::CaptureStdout();
        Pack *p = pack_open((tmp_ / "pack").c_str());
        bool pushed = p && pack_stack_push(p);
        bool ok = pushed && resources_load(res, "game.json");
        out_ = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(pushed);
        return ok;
    }

    // Loads and expects a refusal only for the locale texts.
    void load_whole(Resources *res, const std::string &json) {
        EXPECT_FALSE(load(res, json));
        EXPECT_TRUE(only_string_lines(out_)) << out_;
    }

    TempDir tmp_;
    std::string out_;
};
