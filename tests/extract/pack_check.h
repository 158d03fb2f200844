// Checks an extracted pack as the program will use it: it loads without a
// diagnostic line, and every file its sprite, ending and audio sections name
// is in it.
#pragma once

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/complete_pack.h"
#include "support/temp_dir.h"

inline void pack_check_collect(const cJSON *node, std::vector<std::string> *out) {
    if (!node) return;
    if (cJSON_IsString(node) && node->valuestring) {
        std::string s = node->valuestring;
        if (s.find('/') != std::string::npos && s.find('.') != std::string::npos) out->push_back(s);
        return;
    }
    for (const cJSON *c = node->child; c; c = c->next)
        pack_check_collect(c, out);
}

inline void pack_check_loads_and_is_whole(const std::string &dir) {
    {
        ScopedResources res;
        PackLoad load = complete_pack_load(dir, res.get());
        EXPECT_TRUE(load.ok) << load.out;
        EXPECT_EQ(load.out, "");
    }
    cJSON *doc = cJSON_Parse(read_file_text(dir + "/game.json").c_str());
    ASSERT_NE(doc, nullptr);
    std::vector<std::string> named;
    for (const char *section : {"sprites", "ending", "audio"})
        pack_check_collect(cJSON_GetObjectItemCaseSensitive(doc, section), &named);
    cJSON_Delete(doc);
    EXPECT_GT(named.size(), 40u);
    for (const std::string &rel : named) {
        // The music tracks come from an installed pack, never from the classic files.
        if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".ogg") == 0) continue;
        EXPECT_TRUE(path_exists(dir + "/" + rel)) << rel;
    }
}
