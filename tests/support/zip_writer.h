// A tiny writer of stored (uncompressed) zip archives for test fixtures; it
// writes whatever names it is given, duplicates and backslashes included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZipFixtureEntry {
    std::string name;
    std::string data;
    // When set, the central directory claims this uncompressed size instead.
    uint64_t claimed_size = UINT64_MAX;
};

std::string zip_fixture_bytes(const std::vector<ZipFixtureEntry> &entries);
void zip_fixture_write(const std::string &path, const std::vector<ZipFixtureEntry> &entries);
