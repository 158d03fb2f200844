// Opening one pack from a directory, a zip file or a zip image in memory.
#include "pack/pack_fs.h"

#include <cjson/cJSON.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <utility>
#include <vector>

#include "pack/zip_spans.h"
#include "platform/platform_thread.h"

uint32_t pack_fnv1a32(const char *text) {
    uint32_t h = 0x811C9DC5u;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); p && *p; ++p) {
        h ^= *p;
        h *= 16777619u;
    }
    return h;
}

int pack_bucket_of(const char *path) { return static_cast<int>(pack_fnv1a32(path) & (PACK_BUCKETS - 1)); }

uint64_t pack_fnv1a64(uint64_t hash, const void *bytes, size_t size) {
    const unsigned char *p = static_cast<const unsigned char *>(bytes);
    for (size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

bool pack_skipped_name(const char *name) {
    const size_t n = strlen(name);
    return (n >= 4 && (strcmp(name + n - 4, ".xcf") == 0 || strcmp(name + n - 4, ".psd") == 0)) ||
           strstr(name, "Zone.Identifier") != nullptr;
}

namespace {

void copy_cut(char *dst, size_t cap, const char *src) { snprintf(dst, cap, "%s", src ? src : ""); }

// Claims a share of the pack's memory budget; false (with a message) when an
// entry or the pack as a whole would grow past what any real pack needs.
bool claim_bytes(Pack *pack, const char *what, uint64_t size) {
    if (size > PACK_ENTRY_MAX_BYTES) {
        printf("pack: entry too large: %s (%" PRIu64 " bytes)\n", what, size);
        return false;
    }
    if (pack->total_bytes + size > PACK_TOTAL_MAX_BYTES) {
        printf("pack: pack too large at %s (over %" PRIu64 " bytes)\n", what, PACK_TOTAL_MAX_BYTES);
        return false;
    }
    pack->total_bytes += size;
    return true;
}

bool in_arena(const Pack *pack, const unsigned char *bytes) {
    return pack->arena && bytes >= pack->arena && bytes < pack->arena + pack->arena_size;
}

void release_bytes(Pack *pack, unsigned char *bytes) {
    if (!in_arena(pack, bytes)) free(bytes);
}

// Takes ownership of bytes in every case. A zip pack hands in a zeroed entry
// of its arena; otherwise one is allocated.
bool pack_insert(Pack *pack, const char *path, unsigned char *bytes, uint64_t size, PackEntry *spare = nullptr) {
    if (strlen(path) >= PACK_ENTRY_PATH_MAX) {
        printf("pack: entry path too long: %s\n", path);
        release_bytes(pack, bytes);
        return false;
    }
    PackEntry *e = spare ? spare : static_cast<PackEntry *>(calloc(1, sizeof(PackEntry)));
    if (!e) {
        release_bytes(pack, bytes);
        return false;
    }
    memcpy(e->path, path, strlen(path) + 1);
    for (char *c = e->path; *c; ++c)
        if (*c == '\\') *c = '/';
    e->bytes = bytes;
    e->size = size;
    int b = pack_bucket_of(e->path);
    e->next = pack->buckets[b];
    pack->buckets[b] = e;
    pack->entry_count++;
    return true;
}

// Reads a regular file whole. An empty file still gets a (one-byte) block so
// that its entry has a non-null pointer.
bool read_whole(Pack *pack, const char *full, const char *rel, unsigned char **out, uint64_t *out_size) {
    FILE *f = fopen(full, "rb");
    if (!f) return false;
    bool ok = false;
    unsigned char *buf = nullptr;
    long size = -1;
    if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
    if (size >= 0 && fseek(f, 0, SEEK_SET) == 0 && claim_bytes(pack, rel, static_cast<uint64_t>(size))) {
        buf = static_cast<unsigned char *>(malloc(size > 0 ? static_cast<size_t>(size) : 1));
        if (buf && fread(buf, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size)) ok = true;
    }
    fclose(f);
    if (!ok) {
        free(buf);
        return false;
    }
    *out = buf;
    *out_size = static_cast<uint64_t>(size);
    return true;
}

// The folders a walk has read, by device and inode: a folder reached again
// through a link is not read twice, so links that loop end the walk.
using FolderSet = std::set<std::pair<dev_t, ino_t>>;

bool walk_dir(Pack *pack, const char *dir, const char *rel, FolderSet *seen) {
    DIR *d = opendir(dir);
    if (!d) return true;
    bool ok = true;
    while (struct dirent *de = readdir(d)) {
        const char *name = de->d_name;
        if (!strcmp(name, ".") || !strcmp(name, "..")) continue;
        if (strlen(dir) + strlen(name) + 2 > PACK_PATH_MAX) {
            printf("pack: path too long under %s\n", dir);
            ok = false;
            continue;
        }
        char full[PACK_PATH_MAX];
        if (snprintf(full, sizeof full, "%s/%s", dir, name) >= PACK_PATH_MAX) continue;  // checked above
        char child_rel[PACK_ENTRY_PATH_MAX + 1];
        int n = rel[0] ? snprintf(child_rel, sizeof child_rel, "%s/%s", rel, name)
                       : snprintf(child_rel, sizeof child_rel, "%s", name);
        if (n < 0 || n >= PACK_ENTRY_PATH_MAX) {
            printf("pack: rel path too long: %s/%s\n", rel, name);
            ok = false;
            continue;
        }
        struct stat st;
        if (stat(full, &st) != 0) {
            // Not a folder, so a file: one the skip rule covers is no error,
            // even when it is a link that leads nowhere.
            if (!pack_skipped_name(name)) ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            if (!seen->insert({st.st_dev, st.st_ino}).second) {
                printf("pack: %s is a folder already read; skipped\n", full);
                continue;
            }
            ok = walk_dir(pack, full, child_rel, seen) && ok;
            continue;
        }
        if (pack_skipped_name(name)) continue;
        // FIFOs, sockets and devices are no game files; opening one could block.
        if (!S_ISREG(st.st_mode)) continue;
        unsigned char *bytes = nullptr;
        uint64_t size = 0;
        if (!read_whole(pack, full, child_rel, &bytes, &size)) {
            ok = false;
            continue;
        }
        ok = pack_insert(pack, child_rel, bytes, size) && ok;
    }
    closedir(d);
    return ok;
}

// Inflates one raw deflate stream into exactly `size` bytes, with a stream
// set up by inflateInit2 for raw data.
bool inflate_exactly(z_stream *zs, const unsigned char *in, uint64_t in_size, unsigned char *out, uint64_t size) {
    if (inflateReset(zs) != Z_OK) return false;
    zs->next_in = const_cast<unsigned char *>(in);
    zs->avail_in = static_cast<uInt>(in_size);
    zs->next_out = out;
    zs->avail_out = static_cast<uInt>(size);
    return inflate(zs, Z_FINISH) == Z_STREAM_END && zs->total_out == size;
}

// A stream for raw deflate data, ended with the holder.
struct RawInflater {
    z_stream zs{};
    bool ready = false;
    RawInflater() { ready = inflateInit2(&zs, -MAX_WBITS) == Z_OK; }
    ~RawInflater() {
        if (ready) inflateEnd(&zs);
    }
    RawInflater(const RawInflater &) = delete;
    RawInflater &operator=(const RawInflater &) = delete;
};

// One entry on its way into the table: its stored bytes (`in`, for an entry
// still to be decoded) and the block they are decoded into.
struct ZipEntryLoad {
    const char *name;  // the archive reader's, valid while it is open
    const unsigned char *in;
    unsigned char *out;
    PackEntry *spare;
    uint64_t size;
    uint64_t comp_size;
    uint32_t crc;
    uint16_t method;
    bool has_crc;
    bool ok;
};

ZipEntryLoad entry_load(const zip_stat_t &st, const unsigned char *in, unsigned char *out, PackEntry *spare) {
    return ZipEntryLoad{st.name, in, out, spare, st.size, st.comp_size, st.crc, st.comp_method,
                        (st.valid & ZIP_STAT_CRC) != 0, false};
}

// Decodes a stored or deflated entry from its stored bytes and checks its CRC.
bool decode_entry(RawInflater *inflater, const ZipEntryLoad &e) {
    bool ok = false;
    if (e.method == ZIP_CM_STORE) {
        if (e.size > 0) memcpy(e.out, e.in, e.size);
        ok = true;
    } else if (inflater->ready) {
        ok = inflate_exactly(&inflater->zs, e.in, e.comp_size, e.out, e.size);
    }
    if (ok && e.has_crc) ok = crc32(0, e.out, static_cast<uInt>(e.size)) == e.crc;
    return ok;
}

// Reads one entry through the archive reader: for store and deflate its
// stored bytes, decoded here with the CRC checked; other methods the reader
// decodes itself.
bool read_zip_entry(zip_t *za, zip_uint64_t index, const zip_stat_t &st, unsigned char *out,
                    std::vector<unsigned char> &scratch, RawInflater *inflater) {
    const bool raw = st.comp_method == ZIP_CM_STORE || st.comp_method == ZIP_CM_DEFLATE;
    if (raw && !(st.valid & ZIP_STAT_COMP_SIZE)) return false;
    zip_file_t *zf = zip_fopen_index(za, index, raw ? ZIP_FL_COMPRESSED : 0);
    if (!zf) return false;
    bool ok = false;
    if (!raw || st.comp_method == ZIP_CM_STORE) {
        zip_int64_t got = st.size > 0 ? zip_fread(zf, out, st.size) : 0;
        ok = got >= 0 && static_cast<zip_uint64_t>(got) == st.size;
        if (ok && raw && (st.valid & ZIP_STAT_CRC)) ok = crc32(0, out, static_cast<uInt>(st.size)) == st.crc;
    } else if (st.comp_size <= PACK_ENTRY_MAX_BYTES) {
        scratch.resize(st.comp_size);
        zip_int64_t got = st.comp_size > 0 ? zip_fread(zf, scratch.data(), st.comp_size) : 0;
        if (got >= 0 && static_cast<zip_uint64_t>(got) == st.comp_size)
            ok = decode_entry(inflater, entry_load(st, scratch.data(), out, nullptr));
    }
    zip_fclose(zf);
    return ok;
}

constexpr size_t kArenaAlign = 16;

size_t arena_slot(uint64_t size) { return (static_cast<size_t>(size) + kArenaAlign) & ~(kArenaAlign - 1); }

size_t arena_entries(zip_int64_t count) {
    return (static_cast<size_t>(count) * sizeof(PackEntry) + kArenaAlign - 1) & ~(kArenaAlign - 1);
}

// One block for every entry the directory lists (within the pack's limits),
// so that opening a pack is one allocation instead of thousands: first the
// entries themselves, then their bytes.
void make_arena(Pack *pack, zip_t *za, zip_int64_t count) {
    uint64_t total = arena_entries(count);
    const uint64_t limit = total + PACK_TOTAL_MAX_BYTES + static_cast<uint64_t>(count) * kArenaAlign;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            continue;
        if (st.size > PACK_ENTRY_MAX_BYTES) return;
        total += arena_slot(st.size);
        if (total > limit) return;
    }
    if (total == 0) return;
    void *block = mmap(nullptr, static_cast<size_t>(total), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return;
#ifdef MADV_HUGEPAGE
    madvise(block, static_cast<size_t>(total), MADV_HUGEPAGE);
#endif
    pack->arena = static_cast<unsigned char *>(block);
    pack->arena_size = static_cast<size_t>(total);
}

// The work of loading a zip image beside the archive reader: job 0 hashes the
// whole image, each further job decodes the waiting entries of one run.
struct ZipWork {
    const unsigned char *image;
    size_t image_size;
    uint64_t *hash;
    std::vector<ZipEntryLoad> *entries;
    std::vector<size_t> run_ends;  // run k (job k + 1) ends where run k + 1 begins
};

void zip_work_job(void *context, int index) {
    ZipWork *work = static_cast<ZipWork *>(context);
    if (index == 0) {
        *work->hash = pack_fnv1a64(PACK_FNV64_BASIS, work->image, work->image_size);
        return;
    }
    RawInflater inflater;
    const size_t begin = index > 1 ? work->run_ends[size_t(index) - 2] : 0;
    for (size_t i = begin; i < work->run_ends[size_t(index) - 1]; ++i) {
        ZipEntryLoad &e = (*work->entries)[i];
        if (e.in) e.ok = decode_entry(&inflater, e);
    }
}

// Below this size an image is loaded and hashed on the calling thread alone:
// starting a second would take about as long as the work it takes over.
constexpr size_t kSideBySideImage = 64 * 1024;
// Runs of about this much work (bytes read and written) keep two threads
// busy to the end without a job for every entry.
constexpr uint64_t kRunWork = 256 * 1024;

void plan_runs(ZipWork *work) {
    const std::vector<ZipEntryLoad> &entries = *work->entries;
    uint64_t in_run = 0;
    bool waiting = false;  // the run so far holds an entry to decode
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].in) continue;
        in_run += entries[i].comp_size + entries[i].size;
        waiting = true;
        if (in_run >= kRunWork) {
            work->run_ends.push_back(i + 1);
            in_run = 0;
            waiting = false;
        }
    }
    if (waiting) work->run_ends.push_back(entries.size());
}

// Reads every entry in index order. Whatever can print a line (the pack's
// limits, a path too long) happens in that order as the archive is gone
// through; the entries whose stored bytes lie in the image are decoded after
// that, on two threads where the image is large, while the image is hashed
// into *hash; then all go into the table in index order, so that a later
// entry hides an earlier one of the same path.
bool load_zip_entries(Pack *pack, zip_t *za, const unsigned char *image, size_t image_size, uint64_t *hash) {
    bool ok = true;
    std::vector<unsigned char> scratch;
    RawInflater inflater;
    zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0) count = 0;
    make_arena(pack, za, count);
    PackEntry *spares = pack->arena ? reinterpret_cast<PackEntry *>(pack->arena) : nullptr;
    size_t arena_used = pack->arena ? arena_entries(count) : 0;
    ZipSpans spans;
    zip_spans_open(&spans, image, image_size);
    std::vector<ZipEntryLoad> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
            zip_spans_next(&spans, nullptr);
            ok = false;
            continue;
        }
        const unsigned char *in = zip_spans_next(&spans, &st);
        size_t name_len = strlen(st.name);
        if (name_len > 0 && st.name[name_len - 1] == '/') continue;  // a folder entry
        if (!claim_bytes(pack, st.name, st.size)) {
            ok = false;
            continue;
        }
        PackEntry *spare = spares ? spares + i : nullptr;
        unsigned char *buf = nullptr;
        if (pack->arena && arena_used + arena_slot(st.size) <= pack->arena_size) {
            buf = pack->arena + arena_used;
            arena_used += arena_slot(st.size);
        } else {
            buf = static_cast<unsigned char *>(malloc(st.size > 0 ? st.size : 1));
        }
        if (!buf) {
            ok = false;
            continue;
        }
        const bool decodable = (st.comp_method == ZIP_CM_STORE && st.comp_size == st.size) ||
                               (st.comp_method == ZIP_CM_DEFLATE && st.comp_size <= PACK_ENTRY_MAX_BYTES);
        // A path too long is refused once the entry has been read, its line
        // in its place among the others.
        if (in && decodable && name_len < PACK_ENTRY_PATH_MAX) {
            entries.push_back(entry_load(st, in, buf, spare));
            continue;
        }
        if (!read_zip_entry(za, static_cast<zip_uint64_t>(i), st, buf, scratch, &inflater)) {
            release_bytes(pack, buf);
            ok = false;
        } else if (name_len >= PACK_ENTRY_PATH_MAX) {
            ok = pack_insert(pack, st.name, buf, st.size, spare) && ok;
        } else {
            entries.push_back(entry_load(st, nullptr, buf, spare));
            entries.back().ok = true;
        }
    }

    ZipWork work{image, image_size, hash, &entries, {}};
    plan_runs(&work);
    const int threads = image_size >= kSideBySideImage ? 1 + platform_spare_threads(1) : 1;
    platform_run_side_by_side(1 + static_cast<int>(work.run_ends.size()), threads, zip_work_job, &work);

    for (const ZipEntryLoad &e : entries) {
        if (!e.ok) {
            release_bytes(pack, e.out);
            ok = false;
            continue;
        }
        ok = pack_insert(pack, e.name, e.out, e.size, e.spare) && ok;
    }
    return ok;
}

void free_entries(Pack *pack) {
    for (PackEntry *&head : pack->buckets) {
        while (head) {
            PackEntry *next = head->next;
            release_bytes(pack, head->bytes);
            if (!in_arena(pack, reinterpret_cast<unsigned char *>(head))) free(head);
            head = next;
        }
    }
    if (pack->arena) munmap(pack->arena, pack->arena_size);
    pack->arena = nullptr;
}

void read_identity(Pack *pack) {
    size_t size = 0;
    const unsigned char *bytes = pack_read(pack, "game.json", &size);
    if (!bytes) {
        printf("pack: missing game.json in %s\n", pack->path);
        return;
    }
    cJSON *root = cJSON_ParseWithLength(reinterpret_cast<const char *>(bytes), size);
    if (!root) return;
    const cJSON *id = cJSON_GetObjectItemCaseSensitive(root, "pack_id");
    const cJSON *name = cJSON_GetObjectItemCaseSensitive(root, "pack_name");
    const cJSON *kind = cJSON_GetObjectItemCaseSensitive(root, "pack_kind");
    if (cJSON_IsString(id)) copy_cut(pack->id, sizeof pack->id, id->valuestring);
    if (cJSON_IsString(name)) copy_cut(pack->name, sizeof pack->name, name->valuestring);
    if (cJSON_IsString(kind)) copy_cut(pack->kind, sizeof pack->kind, kind->valuestring);
    // A text parse stops at a zero byte where this one reads on, so only a
    // file without one gives the very tree the resources would parse.
    if (memchr(bytes, 0, size) == nullptr) {
        pack->game_json = root;
    } else {
        cJSON_Delete(root);
    }
}

Pack *finish_open(Pack *pack, bool ok, const char *path) {
    if (!ok || pack->entry_count == 0) {
        printf("pack: failed to load %s (entries=%d)\n", path, pack->entry_count);
        pack_close(pack);
        return nullptr;
    }
    read_identity(pack);
    if (!pack->id[0] || !pack->name[0]) {
        const char *slash = strrchr(path, '/');
        char fallback[64];
        copy_cut(fallback, sizeof fallback, slash ? slash + 1 : path);
        char *dot = strrchr(fallback, '.');
        if (dot && !strcmp(dot, ".tallowmark")) *dot = '\0';
        if (!pack->id[0]) copy_cut(pack->id, sizeof pack->id, fallback);
        if (!pack->name[0]) copy_cut(pack->name, sizeof pack->name, fallback);
    }
    if (!pack->kind[0]) copy_cut(pack->kind, sizeof pack->kind, "base");
    return pack;
}

Pack *new_pack(const char *path) {
    Pack *pack = static_cast<Pack *>(calloc(1, sizeof(Pack)));
    if (pack) copy_cut(pack->path, sizeof pack->path, path);
    return pack;
}

// Opens a zip image held in memory (the caller keeps the bytes alive until
// this returns), loads every entry and gives the hash of the image's bytes.
// *opened tells a bad archive apart from an entry that failed to read.
bool load_zip_image(Pack *pack, const void *bytes, size_t size, bool *opened, uint64_t *hash) {
    *opened = false;
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *src = zip_source_buffer_create(bytes, size, 0, &err);
    zip_t *za = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
    zip_error_fini(&err);
    if (!za) {
        if (src) zip_source_free(src);
        return false;
    }
    *opened = true;
    bool ok = load_zip_entries(pack, za, static_cast<const unsigned char *>(bytes), size, hash);
    zip_discard(za);
    return ok;
}

void set_hash(Pack *pack, uint64_t h) { snprintf(pack->hash, sizeof pack->hash, "%016" PRIx64, h); }

// A zip file mapped read-only for the time of loading it.
struct MappedFile {
    void *bytes = MAP_FAILED;
    size_t size = 0;
    explicit MappedFile(const char *path) {
        int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            static_cast<uint64_t>(st.st_size) <= PACK_TOTAL_MAX_BYTES) {
            size = static_cast<size_t>(st.st_size);
            bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        }
        close(fd);
    }
    ~MappedFile() {
        if (bytes != MAP_FAILED) munmap(bytes, size);
    }
    bool ok() const { return bytes != MAP_FAILED; }
};

}  // namespace

Pack *pack_open(const char *path) {
    if (!path || !*path) return nullptr;
    Pack *pack = new_pack(path);
    if (!pack) return nullptr;
    struct stat st;
    bool ok;
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
        FolderSet seen{{st.st_dev, st.st_ino}};
        ok = walk_dir(pack, path, "", &seen);
    } else {
        MappedFile file(path);
        bool opened = false;
        // The hash is of the very bytes the entries came from, whatever happens
        // to the file afterwards.
        uint64_t hash = 0;
        ok = file.ok() && load_zip_image(pack, file.bytes, file.size, &opened, &hash);
        if (!opened) printf("pack: not a valid zip: %s\n", path);
        if (ok) set_hash(pack, hash);
    }
    return finish_open(pack, ok, path);
}

Pack *pack_open_mem(const void *bytes, size_t size, const char *name) {
    if (!bytes || size == 0) return nullptr;
    const char *path = name && *name ? name : "pack";
    Pack *pack = new_pack(path);
    if (!pack) return nullptr;
    bool opened = false;
    uint64_t hash = 0;
    bool ok = load_zip_image(pack, bytes, size, &opened, &hash);
    if (!opened) printf("pack: not a valid zip in memory (%zu bytes)\n", size);
    if (ok) set_hash(pack, hash);
    return finish_open(pack, ok, path);
}

void pack_close(Pack *pack) {
    if (!pack) return;
    cJSON_Delete(pack->game_json);
    free_entries(pack);
    free(pack);
}

const unsigned char *pack_read(const Pack *pack, const char *path, size_t *size) {
    if (size) *size = 0;
    if (!pack || !path) return nullptr;
    for (const PackEntry *e = pack->buckets[pack_bucket_of(path)]; e; e = e->next) {
        if (strcmp(e->path, path) == 0) {
            if (size) *size = static_cast<size_t>(e->size);
            return e->bytes;
        }
    }
    return nullptr;
}

cJSON *pack_take_game_json(Pack *pack, const unsigned char *bytes) {
    if (!pack || !pack->game_json || !bytes || pack_read(pack, "game.json", nullptr) != bytes) return nullptr;
    cJSON *root = pack->game_json;
    pack->game_json = nullptr;
    return root;
}

const char *pack_id(const Pack *pack) { return pack ? pack->id : ""; }
const char *pack_name(const Pack *pack) { return pack ? pack->name : ""; }
const char *pack_kind(const Pack *pack) { return pack ? pack->kind : ""; }
const char *pack_path(const Pack *pack) { return pack ? pack->path : ""; }
const char *pack_hash(const Pack *pack) { return pack ? pack->hash : ""; }

bool pack_id_is_safe(const char *id) {
    if (!id || !id[0] || id[0] == '.') return false;
    size_t n = 0;
    for (const char *c = id; *c; ++c, ++n) {
        bool ok = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '.' ||
                  *c == '_' || *c == '-';
        if (!ok || n >= 63) return false;
    }
    return true;
}
