// Crafted packs for memory tests: a streaming zip writer, pictures of zeros
// and catalogs of many rows.
#include "classicgen/crafted_packs.h"

#include <cjson/cJSON.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Builds zip files that are tiny on disk next to what they hold once read, with the PNG and JSON
// contents that go into them. The pack functions open a CraftedZip, feed it through add and close
// it with finish. add streams an entry through deflate_all into the file and collects its
// directory record in central_, which finish writes behind the entries. A failed write sticks in
// ok_, so the last return value reports it. Zip fields are little-endian (put16, put32, put64),
// PNG fields big-endian (put_be32).
void put16(std::string &out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put32(std::string &out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void put64(std::string &out, uint64_t v) {
    put32(out, static_cast<uint32_t>(v));
    put32(out, static_cast<uint32_t>(v >> 32));
}

void put_be32(std::string &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Feeds `data` and then `zeros` zero bytes through an initialised deflate
// stream, handing every piece of output to `sink`.
template <typename Sink>
bool deflate_all(z_stream *zs, const std::string &data, uint64_t zeros, uLong *crc, Sink &&sink) {
    // One shared block is fed again and again, so memory stays the same however large `zeros` is:
    // 2.5 MiB of zeros go in as 1, 1 and 0.5 MiB.
    static const std::vector<unsigned char> zero_block(1 << 20, 0);
    std::vector<unsigned char> out(1 << 16);
    auto pump = [&](const unsigned char *in, size_t n, int flush) {
        zs->next_in = const_cast<Bytef *>(in);
        zs->avail_in = static_cast<uInt>(n);
        // Without Z_FINISH, room left in the output means that deflate has taken all the input; a
        // full buffer may hide more, so the loop calls again. Finishing runs until Z_STREAM_END
        // instead. Z_BUF_ERROR, zlib's answer to a call with nothing to do, as for empty data,
        // counts as success here.
        for (;;) {
            zs->next_out = out.data();
            zs->avail_out = static_cast<uInt>(out.size());
            int rc = deflate(zs, flush);
            if (rc == Z_STREAM_ERROR) return false;
            sink(out.data(), out.size() - zs->avail_out);
            if (flush == Z_FINISH ? rc == Z_STREAM_END : zs->avail_out != 0) return true;
        }
    };
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.data());
    // The checksum covers the bytes before compression, as zip wants it. A null `crc` skips it,
    // which the PNG writer uses.
    if (crc) *crc = crc32(*crc, bytes, static_cast<uInt>(data.size()));
    if (!pump(bytes, data.size(), Z_NO_FLUSH)) return false;
    while (zeros > 0) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(zeros, zero_block.size()));
        if (crc) *crc = crc32(*crc, zero_block.data(), static_cast<uInt>(n));
        if (!pump(zero_block.data(), n, Z_NO_FLUSH)) return false;
        zeros -= n;
    }
    return pump(nullptr, 0, Z_FINISH);
}

void png_chunk(std::string &png, const char *type, const std::string &data) {
    // PNG counts the data alone in the length but takes the CRC over type and data together, hence
    // the joined body. `type` must have four characters.
    put_be32(png, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    put_be32(png, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef *>(body.data()),
                                              static_cast<uInt>(body.size()))));
}

std::string read_whole(const fs::path &path) {
    // A file that cannot be opened reads as an empty string, without an error.
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Every regular file under `src` by relative path, in name order.
std::vector<std::string> pack_files(const std::string &src) {
    std::vector<std::string> rels;
    for (const auto &e : fs::recursive_directory_iterator(src))
        if (e.is_regular_file()) rels.push_back(fs::relative(e.path(), src).generic_string());
    // Directory iteration has no fixed order; sorting makes the zip the same on every run.
    std::sort(rels.begin(), rels.end());
    return rels;
}

// An empty `png` keeps the pack's own pictures, and a null `game_json` keeps its own game.json.
// add stands to the left of `&& ok` so that a failed entry does not stop the later ones from being
// written.
bool zip_folder(const std::string &src, CraftedZip &zip, const std::string &png,
                const std::string *game_json) {
    bool ok = true;
    for (const std::string &rel : pack_files(src)) {
        const bool is_png = rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".png") == 0;
        if (is_png && !png.empty())
            ok = zip.add(rel, png) && ok;
        else if (rel == "game.json" && game_json)
            ok = zip.add(rel, *game_json) && ok;
        else
            ok = zip.add(rel, read_whole(fs::path(src) / rel)) && ok;
    }
    return ok;
}

}  // namespace

CraftedZip::CraftedZip(const std::string &path) {
    file_ = std::fopen(path.c_str(), "wb");
    ok_ = file_ != nullptr;
}

// Without finish() the file closes with no directory in it. The unique_ptr frees just the z_stream
// itself; deflateEnd releases the state zlib allocated behind it.
CraftedZip::~CraftedZip() {
    if (file_) std::fclose(file_);
    if (stream_) deflateEnd(stream_.get());
}

void CraftedZip::put(const std::string &bytes) {
    if (!file_ || bytes.empty()) return;
    // The write comes before `&& ok_`, so it runs even after an earlier failure, while ok_ can
    // never turn true again.
    ok_ = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() && ok_;
    offset_ += bytes.size();
}

bool CraftedZip::add(const std::string &name, const std::string &data, uint64_t zeros, uint64_t claimed,
                     bool bad_crc) {
    if (!file_) return false;
    const uint64_t header_at = offset_;
    // An empty entry is stored, as zip tools do.
    const uint32_t method = data.empty() && zeros == 0 ? 0 : 8;
    std::string local;
    put32(local, 0x04034b50);
    put16(local, 20);
    put16(local, 0);
    put16(local, method);
    put16(local, 0);
    put16(local, 0x21);
    put32(local, 0);  // CRC and sizes, written once the data is out
    put32(local, 0);
    put32(local, 0);
    put16(local, static_cast<uint32_t>(name.size()));
    put16(local, 0);
    local += name;
    put(local);

    // One stream serves every entry: setting one up costs more than a small entry.
    if (method == 8 && !stream_) {
        stream_ = std::make_unique<z_stream>();
        *stream_ = z_stream{};
        // Negative window bits give a raw deflate stream without zlib's header and checksum, which
        // is the form a zip entry holds.
        if (deflateInit2(stream_.get(), 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
            // Dropping the pointer keeps the destructor from calling deflateEnd on a stream that
            // was never set up.
            stream_.reset();
            return ok_ = false;
        }
    } else if (method == 8 && deflateReset(stream_.get()) != Z_OK) {
        return ok_ = false;
    }
    uLong crc = crc32(0, nullptr, 0);
    uint64_t packed = 0;
    const bool deflated =
        method == 0 || deflate_all(stream_.get(), data, zeros, &crc, [&](const unsigned char *p, size_t n) {
            put(std::string(reinterpret_cast<const char *>(p), n));
            packed += n;
        });
    if (!deflated) return ok_ = false;
    // Flipping bits with a non-zero mask always gives a value other than the true CRC, even for an
    // empty entry, whose CRC is 0.
    if (bad_crc) crc ^= 0x5A5A5A5Au;
    const uint64_t size = data.size() + zeros;
    // UINT64_MAX stands for "not given"; any other value is written as the size, whatever the real
    // one is.
    const uint64_t told = claimed == UINT64_MAX ? size : claimed;

    // The local header's zeros stand for an empty entry as they are.
    if (crc != 0 || packed != 0 || told != 0) {
        std::string sizes;
        put32(sizes, static_cast<uint32_t>(crc));
        put32(sizes, static_cast<uint32_t>(packed));
        put32(sizes, static_cast<uint32_t>(told));
        // The CRC follows a 4-byte signature and five 2-byte fields: 4 + 5 * 2 = 14. The second
        // seek returns to the end of the data, where the next entry must start.
        ok_ = fseeko(file_, static_cast<off_t>(header_at + 14), SEEK_SET) == 0 && ok_;
        ok_ = std::fwrite(sizes.data(), 1, sizes.size(), file_) == sizes.size() && ok_;
        ok_ = fseeko(file_, static_cast<off_t>(offset_), SEEK_SET) == 0 && ok_;
    }

    // The directory must follow the last entry, so its records wait in memory: 46 bytes and the
    // name for each entry.
    put32(central_, 0x02014b50);
    put16(central_, 20);
    put16(central_, 20);
    put16(central_, 0);
    put16(central_, method);
    put16(central_, 0);
    put16(central_, 0x21);
    put32(central_, static_cast<uint32_t>(crc));
    put32(central_, static_cast<uint32_t>(packed));
    put32(central_, static_cast<uint32_t>(told));
    put16(central_, static_cast<uint32_t>(name.size()));
    put16(central_, 0);
    put16(central_, 0);
    put16(central_, 0);
    put16(central_, 0);
    put32(central_, 0);
    put32(central_, static_cast<uint32_t>(header_at));
    central_ += name;
    ++entries_;
    return ok_;
}

bool CraftedZip::finish() {
    if (!file_) return false;
    const uint64_t central_at = offset_;
    put(central_);
    // The classic end record counts entries in 16 bits, so the 64-bit record and its locator are
    // needed from 65,536 entries on.
    const bool wide = entries_ > 0xFFFF;
    if (wide) {
        const uint64_t record_at = offset_;
        std::string record;
        put32(record, 0x06064b50);
        // The record's size leaves out its signature and this field: 56 - 12 = 44.
        put64(record, 44);
        put16(record, 45);
        put16(record, 45);
        put32(record, 0);
        put32(record, 0);
        put64(record, entries_);
        put64(record, entries_);
        put64(record, central_.size());
        put64(record, central_at);
        put32(record, 0x07064b50);
        put32(record, 0);
        put64(record, record_at);
        put32(record, 1);
        put(record);
    }
    std::string end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    // 0xFFFF sends the reader to the 64-bit record for the real count.
    put16(end, wide ? 0xFFFF : static_cast<uint32_t>(entries_));
    put16(end, wide ? 0xFFFF : static_cast<uint32_t>(entries_));
    put32(end, static_cast<uint32_t>(central_.size()));
    put32(end, static_cast<uint32_t>(central_at));
    put16(end, 0);
    put(end);
    // fclose flushes buffered bytes and can fail by itself, so its result counts. The null pointer
    // then keeps the destructor from closing again and makes later calls return false.
    ok_ = std::fclose(file_) == 0 && ok_;
    file_ = nullptr;
    return ok_;
}

std::string crafted_png_zeros(int w, int h) {
    // The explicit lengths here and in the header keep the count of bytes independent of any NUL
    // among them.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put_be32(header, static_cast<uint32_t>(w));
    put_be32(header, static_cast<uint32_t>(h));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, no interlace
    png_chunk(png, "IHDR", header);
    std::string idat;
    z_stream zs{};
    // Unlike a zip entry, IDAT holds a complete zlib stream, so the plain deflateInit is right
    // here.
    deflateInit(&zs, 9);
    // Each row is a filter byte and the row's pixels: all zero alike.
    deflate_all(&zs, std::string(), (static_cast<uint64_t>(w) * 4 + 1) * static_cast<uint64_t>(h), nullptr,
                [&](const unsigned char *p, size_t n) { idat.append(reinterpret_cast<const char *>(p), n); });
    deflateEnd(&zs);
    png_chunk(png, "IDAT", idat);
    png_chunk(png, "IEND", std::string());
    return png;
}

// `out` must lie outside `src`: the zip already exists when the folder is listed and would be
// packed into itself.
bool crafted_pictures_pack(const std::string &src, const std::string &out, int side) {
    CraftedZip zip(out);
    bool ok = zip_folder(src, zip, crafted_png_zeros(side, side), nullptr);
    // finish() comes first so that the directory is written and the file closed even when an entry
    // failed.
    return zip.finish() && ok;
}

bool crafted_zeros_pack(const std::string &src, const std::string &out, int count, uint64_t each,
                        int picture_side) {
    CraftedZip zip(out);
    const std::string png = picture_side > 0 ? crafted_png_zeros(picture_side, picture_side) : std::string();
    bool ok = zip_folder(src, zip, png, nullptr);
    for (int i = 0; i < count; ++i)
        ok = zip.add("zeros/" + std::to_string(i) + ".bin", std::string(), each) && ok;
    return zip.finish() && ok;
}

bool crafted_entries_pack(const std::string &out, int count) {
    CraftedZip zip(out);
    bool ok = zip.add("game.json", R"({"pack_id":"entries","pack_name":"Entries"})");
    char name[32];
    // Starts at 1 because game.json is the first entry: a count of 3 gives game.json, e/0000001
    // and e/0000002.
    for (int i = 1; i < count; ++i) {
        std::snprintf(name, sizeof name, "e/%07d", i);
        ok = zip.add(name, std::string()) && ok;
    }
    return zip.finish() && ok;
}

std::string crafted_catalog_json(const std::string &game_json, const char *catalog, int rows, bool bare) {
    cJSON *root = cJSON_Parse(game_json.c_str());
    // Text that does not parse, or is not an object, is replaced by an empty object, so the result
    // holds just the catalog.
    if (!cJSON_IsObject(root)) {
        cJSON_Delete(root);
        root = cJSON_CreateObject();
    }
    cJSON *list = cJSON_DetachItemFromObjectCaseSensitive(root, catalog);
    // The first row is copied before its list is deleted. It must be an object, since the code
    // below cuts off its opening brace.
    cJSON *row = !bare && cJSON_IsArray(list) && list->child ? cJSON_Duplicate(list->child, true)
                                                             : cJSON_CreateObject();
    cJSON_Delete(list);
    // Must be read before the member is deleted below.
    const bool indexed = cJSON_GetObjectItemCaseSensitive(row, "index") != nullptr;
    cJSON_DeleteItemFromObjectCaseSensitive(row, "id");
    cJSON_DeleteItemFromObjectCaseSensitive(row, "index");
    char *rest_text = cJSON_PrintUnformatted(row);
    char *root_text = cJSON_PrintUnformatted(root);
    const std::string rest = rest_text ? rest_text + 1 : "}";  // the row's members after its '{'
    std::string body = root_text ? root_text + 1 : "}";
    cJSON_free(rest_text);
    cJSON_free(root_text);
    cJSON_Delete(row);
    cJSON_Delete(root);

    std::string text = "{\"" + std::string(catalog) + "\":[";
    // 32 bytes cover a row's head and comma up to six-digit numbers; longer ones just make the
    // string grow.
    text.reserve(text.size() + static_cast<size_t>(rows) * (rest.size() + 32) + body.size());
    char head[64];
    for (int i = 0; i < rows; ++i) {
        if (indexed)
            std::snprintf(head, sizeof head, "%s{\"id\":\"r%d\",\"index\":%d", i ? "," : "", i, i);
        else
            std::snprintf(head, sizeof head, "%s{\"id\":\"r%d\"", i ? "," : "", i);
        text += head;
        // A row {"name":"A","index":7} leaves rest as "name":"A"}, so row 1 reads
        // ,{"id":"r1","index":1,"name":"A"}. When nothing is left, rest is the closing brace alone
        // and no comma may precede it.
        if (rest != "}") text += ',';
        text += rest;
    }
    text += ']';
    if (body != "}") text += ',';
    return text + body;
}

bool crafted_catalog_pack(const std::string &src, const std::string &out, const char *catalog, int rows,
                          bool bare) {
    const std::string json =
        crafted_catalog_json(read_whole(fs::path(src) / "game.json"), catalog, rows, bare);
    CraftedZip zip(out);
    bool ok = zip_folder(src, zip, std::string(), &json);
    return zip.finish() && ok;
}
