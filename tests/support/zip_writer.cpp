// Stored zip archives for tests.
#include "support/zip_writer.h"

#include <zlib.h>

#include <fstream>

namespace {

// Builds a zip archive in memory and can write it to a file. Each entry goes out at once as local
// header, name and data, while its central directory record gathers in a second string that is
// appended after the last entry and closed by the end record. Numbers are stored low byte first,
// so 0x04034b50 comes out as 50 4b 03 04.
void put16(std::string &out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string &out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

std::string zip_fixture_bytes(const std::vector<ZipFixtureEntry> &entries) {
    std::string out, central;
    for (const ZipFixtureEntry &e : entries) {
        uint32_t crc = crc32(0, reinterpret_cast<const Bytef *>(e.data.data()), static_cast<uInt>(e.data.size()));
        uint32_t size = static_cast<uint32_t>(e.data.size());
        // A claimed size replaces the real one in the uncompressed-size field of both headers,
        // while the CRC and the stored size still describe the data. UINT64_MAX means no claim.
        uint32_t claimed = e.claimed_size == UINT64_MAX ? size : static_cast<uint32_t>(e.claimed_size);
        // Taken before the local header is written, because the central record must point at that
        // header's first byte.
        uint32_t offset = static_cast<uint32_t>(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, 0);  // stored
        put16(out, 0);
        put16(out, 0x21);
        put32(out, crc);
        put32(out, size);
        put32(out, claimed);
        put16(out, static_cast<uint32_t>(e.name.size()));
        put16(out, 0);
        out += e.name;
        out += e.data;

        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, size);
        put32(central, claimed);
        put16(central, static_cast<uint32_t>(e.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central += e.name;
    }
    // Must be read before central is appended, or it would give the directory's end.
    uint32_t central_offset = static_cast<uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(entries.size()));
    put16(out, static_cast<uint32_t>(entries.size()));
    put32(out, static_cast<uint32_t>(central.size()));
    put32(out, central_offset);
    put16(out, 0);
    return out;
}

void zip_fixture_write(const std::string &path, const std::vector<ZipFixtureEntry> &entries) {
    std::ofstream f(path, std::ios::binary);
    std::string bytes = zip_fixture_bytes(entries);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
