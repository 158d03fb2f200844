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

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pack/pack_json.h"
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

void print_entry_too_large(const char *what, uint64_t size) {
    printf("pack: entry too large: %s (%" PRIu64 " bytes, at most %" PRIu64 ")\n", what, size,
           PACK_ENTRY_MAX_BYTES);
}

void print_too_many_entries(const char *path, uint64_t count) {
    printf("pack: %s lists %" PRIu64 " entries, more than the %d a pack may hold\n", path, count,
           PACK_MAX_ENTRIES);
}

// Claims a share of the pack's memory budget; false when an entry or the pack
// as a whole would grow past what any real pack needs. The first refusal
// says why in one line and ends the reading of the pack.
bool claim_bytes(Pack *pack, const char *what, uint64_t size) {
    if (pack->over_limit) return false;
    if (size > PACK_ENTRY_MAX_BYTES) {
        print_entry_too_large(what, size);
        pack->over_limit = true;
        return false;
    }
    if (pack->total_bytes + size > PACK_TOTAL_MAX_BYTES) {
        printf("pack: %s holds more than the %" PRIu64 " bytes a pack may hold (passed at %s)\n", pack->path,
               PACK_TOTAL_MAX_BYTES, what);
        pack->over_limit = true;
        return false;
    }
    pack->total_bytes += size;
    return true;
}

// The same for one more entry of the pack's table.
bool claim_entry(Pack *pack) {
    if (pack->over_limit) return false;
    if (pack->entry_count >= PACK_MAX_ENTRIES) {
        printf("pack: %s holds more than the %d files a pack may hold\n", pack->path, PACK_MAX_ENTRIES);
        pack->over_limit = true;
        return false;
    }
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
    PackEntry *e = nullptr;
    if (claim_entry(pack)) e = spare ? spare : static_cast<PackEntry *>(calloc(1, sizeof(PackEntry)));
    if (!e) {
        if (!pack->over_limit) {
            printf("pack: out of memory for entry %s\n", path);
            pack->over_limit = true;
        }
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

// Reads a regular file whole, or says in one line why it cannot. An empty file
// still gets a (one-byte) block so that its entry has a non-null pointer.
bool read_whole(Pack *pack, const char *full, const char *rel, unsigned char **out, uint64_t *out_size) {
    FILE *f = fopen(full, "rb");
    if (!f) {
        printf("pack: cannot read %s (%s)\n", full, strerror(errno));
        return false;
    }
    bool ok = false;
    unsigned char *buf = nullptr;
    long size = -1;
    if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
    if (size < 0 || fseek(f, 0, SEEK_SET) != 0) {
        printf("pack: cannot read %s (%s)\n", full, strerror(errno));
    } else if (claim_bytes(pack, rel, static_cast<uint64_t>(size))) {
        buf = static_cast<unsigned char *>(malloc(size > 0 ? static_cast<size_t>(size) : 1));
        if (!buf) {
            printf("pack: out of memory for %s (%ld bytes)\n", full, size);
            pack->over_limit = true;
        } else if (fread(buf, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size)) {
            ok = true;
        } else {
            printf("pack: cannot read %s (it ended early)\n", full);
        }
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
        if (pack->over_limit) break;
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
            if (pack_skipped_name(name)) continue;
            const int why = errno;
            struct stat link;
            if (lstat(full, &link) == 0 && S_ISLNK(link.st_mode))
                printf("pack: link leads nowhere: %s\n", full);
            else
                printf("pack: cannot read %s (%s)\n", full, strerror(why));
            ok = false;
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
        if (!claim_entry(pack) || !read_whole(pack, full, child_rel, &bytes, &size)) {
            ok = false;
            continue;
        }
        ok = pack_insert(pack, child_rel, bytes, size) && ok;
    }
    closedir(d);
    return ok && !pack->over_limit;
}

// How reading one entry ended.
enum class EntryRead { pending, ok, damaged, bad_crc, out_of_memory };

const char *entry_read_reason(EntryRead read) {
    switch (read) {
    case EntryRead::damaged:
        return "its compressed data is damaged or not of the size the directory gives";
    case EntryRead::bad_crc:
        return "its CRC does not match its data";
    default:
        return "";
    }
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

// Inflates one raw deflate stream into exactly `size` bytes.
EntryRead inflate_exactly(RawInflater *inflater, const unsigned char *in, uint64_t in_size, unsigned char *out,
                          uint64_t size) {
    if (!inflater->ready) return EntryRead::out_of_memory;
    z_stream *zs = &inflater->zs;
    if (inflateReset(zs) != Z_OK) return EntryRead::damaged;
    zs->next_in = const_cast<unsigned char *>(in);
    zs->avail_in = static_cast<uInt>(in_size);
    zs->next_out = out;
    zs->avail_out = static_cast<uInt>(size);
    const int rc = inflate(zs, Z_FINISH);
    if (rc == Z_MEM_ERROR) return EntryRead::out_of_memory;
    return rc == Z_STREAM_END && zs->total_out == size ? EntryRead::ok : EntryRead::damaged;
}

// One entry on its way into the table: its stored bytes (`in`, for an entry
// still to be decoded), the block they are decoded into, and how the reading
// ended (with the archive reader's reason where it read the entry itself).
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
    EntryRead read;
    std::string why;
};

ZipEntryLoad entry_load(const zip_stat_t &st, const unsigned char *in, unsigned char *out, PackEntry *spare) {
    return ZipEntryLoad{st.name, in, out, spare, st.size, st.comp_size, st.crc, st.comp_method,
                        (st.valid & ZIP_STAT_CRC) != 0, EntryRead::pending, {}};
}

// Decodes a stored or deflated entry from its stored bytes and checks its CRC.
EntryRead decode_entry(RawInflater *inflater, const ZipEntryLoad &e) {
    EntryRead read = EntryRead::ok;
    if (e.method == ZIP_CM_STORE) {
        if (e.size > 0) memcpy(e.out, e.in, e.size);
    } else {
        read = inflate_exactly(inflater, e.in, e.comp_size, e.out, e.size);
    }
    if (read == EntryRead::ok && e.has_crc && crc32(0, e.out, static_cast<uInt>(e.size)) != e.crc)
        read = EntryRead::bad_crc;
    return read;
}

// A block for an entry's compressed bytes, kept for the next entry.
struct Scratch {
    unsigned char *bytes = nullptr;
    size_t capacity = 0;
    ~Scratch() { free(bytes); }
    bool fit(size_t size) {
        if (size <= capacity) return true;
        void *grown = realloc(bytes, size);
        if (!grown) return false;
        bytes = static_cast<unsigned char *>(grown);
        capacity = size;
        return true;
    }
};

// Reads one entry through the archive reader into e->out: for store and
// deflate its stored bytes, decoded here with the CRC checked; other methods
// the reader decodes itself. Sets e->read, and e->why where the reader says
// what is wrong.
void read_zip_entry(zip_t *za, zip_uint64_t index, const zip_stat_t &st, ZipEntryLoad *e, Scratch &scratch,
                    RawInflater *inflater) {
    const bool raw = st.comp_method == ZIP_CM_STORE || st.comp_method == ZIP_CM_DEFLATE;
    const bool inflated = st.comp_method == ZIP_CM_DEFLATE;
    auto damaged = [&](const char *reason) {
        e->read = EntryRead::damaged;
        e->why = reason;
    };
    if (raw && !(st.valid & ZIP_STAT_COMP_SIZE)) return damaged("the directory gives no compressed size");
    if (inflated && st.comp_size > PACK_FILE_MAX_BYTES)
        return damaged("it claims more compressed bytes than a pack file holds");
    if (inflated && !scratch.fit(st.comp_size)) {
        e->read = EntryRead::out_of_memory;
        return;
    }
    zip_file_t *zf = zip_fopen_index(za, index, raw ? ZIP_FL_COMPRESSED : 0);
    if (!zf) return damaged(zip_strerror(za));
    unsigned char *into = inflated ? scratch.bytes : e->out;
    const uint64_t want = inflated ? st.comp_size : st.size;
    const zip_int64_t got = want > 0 ? zip_fread(zf, into, want) : 0;
    if (got < 0)
        damaged(zip_file_strerror(zf));
    else if (static_cast<zip_uint64_t>(got) != want)
        damaged("its data ends early");
    zip_fclose(zf);
    if (e->read == EntryRead::damaged) return;
    if (!raw) {
        e->read = EntryRead::ok;
        return;
    }
    ZipEntryLoad stored = *e;
    stored.in = into;
    e->read = decode_entry(inflater, stored);
}

constexpr size_t kArenaAlign = 16;

size_t arena_slot(uint64_t size) { return (static_cast<size_t>(size) + kArenaAlign) & ~(kArenaAlign - 1); }

size_t arena_entries(zip_int64_t count) {
    return (static_cast<size_t>(count) * sizeof(PackEntry) + kArenaAlign - 1) & ~(kArenaAlign - 1);
}

// What the archive's directory claims, checked before anything is read: an
// entry or the whole past its limit refuses the pack with one line. Within
// them, one block holds every entry the directory lists and then their bytes,
// so that opening a pack is one allocation instead of thousands.
bool plan_entries(Pack *pack, zip_t *za, zip_int64_t count) {
    if (count > PACK_MAX_ENTRIES) {
        print_too_many_entries(pack->path, static_cast<uint64_t>(count));
        return false;
    }
    uint64_t claimed = 0;
    uint64_t total = arena_entries(count);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            continue;
        if (st.size > PACK_ENTRY_MAX_BYTES) {
            print_entry_too_large((st.valid & ZIP_STAT_NAME) ? st.name : "?", st.size);
            return false;
        }
        claimed += st.size;
        total += arena_slot(st.size);
    }
    if (claimed > PACK_TOTAL_MAX_BYTES) {
        printf("pack: the entries of %s claim %" PRIu64 " bytes in all, more than the %" PRIu64
               " a pack may hold\n",
               pack->path, claimed, PACK_TOTAL_MAX_BYTES);
        return false;
    }
    if (count == 0) return true;
    void *block = mmap(nullptr, static_cast<size_t>(total), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Without the block each entry gets its own.
    if (block == MAP_FAILED) return true;
#ifdef MADV_HUGEPAGE
    madvise(block, static_cast<size_t>(total), MADV_HUGEPAGE);
#endif
    pack->arena = static_cast<unsigned char *>(block);
    pack->arena_size = static_cast<size_t>(total);
    return true;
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
        if (e.read == EntryRead::pending) e.read = decode_entry(&inflater, e);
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
        if (entries[i].read != EntryRead::pending) continue;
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

// Reads every entry in index order. The directory's claims are checked first;
// whatever else can print a line (the pack's limits, a path too long, an entry
// that does not read) prints in index order. The entries whose stored bytes
// lie in the image are decoded after the directory is gone through, on two
// threads where the image is large, while the image is hashed into *hash; then
// all go into the table in index order, so that a later entry hides an earlier
// one of the same path.
bool load_zip_entries(Pack *pack, zip_t *za, const unsigned char *image, size_t image_size, uint64_t *hash) {
    bool ok = true;
    Scratch scratch;
    RawInflater inflater;
    zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0) count = 0;
    if (!plan_entries(pack, za, count)) return false;
    PackEntry *spares = pack->arena ? reinterpret_cast<PackEntry *>(pack->arena) : nullptr;
    size_t arena_used = pack->arena ? arena_entries(count) : 0;
    ZipSpans spans;
    zip_spans_open(&spans, image, image_size);
    std::vector<ZipEntryLoad> entries;
    for (zip_int64_t i = 0; i < count && !pack->over_limit; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
            printf("pack: cannot read entry %" PRId64 " of %s: %s\n", static_cast<int64_t>(i), pack->path,
                   zip_strerror(za));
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
        entries.push_back(entry_load(st, in, buf, spare));
        ZipEntryLoad &e = entries.back();
        if (!buf) {
            e.read = EntryRead::out_of_memory;
            continue;
        }
        const bool decodable = (st.comp_method == ZIP_CM_STORE && st.comp_size == st.size) ||
                               (st.comp_method == ZIP_CM_DEFLATE && st.comp_size <= PACK_ENTRY_MAX_BYTES);
        // A path too long is refused once the entry has been read, its line
        // in its place among the others.
        if (in && decodable && name_len < PACK_ENTRY_PATH_MAX) continue;
        e.in = nullptr;
        read_zip_entry(za, static_cast<zip_uint64_t>(i), st, &e, scratch, &inflater);
    }

    ZipWork work{image, image_size, hash, &entries, {}};
    plan_runs(&work);
    const int threads = image_size >= kSideBySideImage ? 1 + platform_spare_threads(1) : 1;
    platform_run_side_by_side(1 + static_cast<int>(work.run_ends.size()), threads, zip_work_job, &work);

    for (const ZipEntryLoad &e : entries) {
        if (pack->over_limit) {
            release_bytes(pack, e.out);
            continue;
        }
        if (e.read != EntryRead::ok) {
            if (e.read == EntryRead::out_of_memory) {
                printf("pack: out of memory for entry %s (%" PRIu64 " bytes)\n", e.name, e.size);
                pack->over_limit = true;
            } else {
                printf("pack: cannot read entry %s: %s\n", e.name, e.why.empty() ? entry_read_reason(e.read)
                                                                                  : e.why.c_str());
            }
            release_bytes(pack, e.out);
            ok = false;
            continue;
        }
        ok = pack_insert(pack, e.name, e.out, e.size, e.spare) && ok;
    }
    return ok && !pack->over_limit;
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
    // One that does not parse (or is too large to) leaves the fallback
    // identity; the resources then say what is wrong with it.
    cJSON *root = pack_json_parse(reinterpret_cast<const char *>(bytes), size, nullptr);
    if (!root) return;
    const cJSON *id = cJSON_GetObjectItemCaseSensitive(root, "pack_id");
    const cJSON *name = cJSON_GetObjectItemCaseSensitive(root, "pack_name");
    const cJSON *kind = cJSON_GetObjectItemCaseSensitive(root, "pack_kind");
    if (cJSON_IsString(id)) copy_cut(pack->id, sizeof pack->id, id->valuestring);
    if (cJSON_IsString(name)) copy_cut(pack->name, sizeof pack->name, name->valuestring);
    if (cJSON_IsString(kind)) copy_cut(pack->kind, sizeof pack->kind, kind->valuestring);
    // The resources parse these very bytes by the same strict rule, so the
    // tree is theirs to take.
    pack->game_json = root;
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

uint64_t read_le(const unsigned char *p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// The most entries that any end-of-directory record near the end of a zip
// image claims, with the 64-bit record it points to. The zip reader takes its
// directory from one of them, so this bounds what it would build.
uint64_t claimed_entry_count(const unsigned char *bytes, size_t size) {
    constexpr size_t kEnd = 22;      // end-of-directory record without its comment
    constexpr size_t kLocator = 20;  // the 64-bit record's locator, just before it
    constexpr size_t kEnd64 = 56;    // the 64-bit end-of-directory record
    constexpr size_t kComment = 65535;
    if (!bytes || size < kEnd) return 0;
    uint64_t most = 0;
    const size_t first = size > kEnd + kComment + kLocator ? size - (kEnd + kComment + kLocator) : 0;
    for (size_t at = first; at + kEnd <= size; ++at) {
        if (memcmp(bytes + at, "PK\5\6", 4) != 0) continue;
        most = std::max({most, read_le(bytes + at + 8, 2), read_le(bytes + at + 10, 2)});
        if (at < kLocator || memcmp(bytes + at - kLocator, "PK\6\7", 4) != 0) continue;
        const uint64_t record = read_le(bytes + at - kLocator + 8, 8);
        if (size < kEnd64 || record > size - kEnd64 || memcmp(bytes + record, "PK\6\6", 4) != 0) continue;
        most = std::max({most, read_le(bytes + record + 24, 8), read_le(bytes + record + 32, 8)});
    }
    return most;
}

// Opens a zip image held in memory (the caller keeps the bytes alive until
// this returns), loads every entry and gives the hash of the image's bytes.
// *opened tells a bad archive apart from an entry that failed to read.
bool load_zip_image(Pack *pack, const void *bytes, size_t size, bool *opened, uint64_t *hash) {
    *opened = false;
    // The zip reader builds its table of the whole directory on opening.
    const uint64_t listed = claimed_entry_count(static_cast<const unsigned char *>(bytes), size);
    if (listed > static_cast<uint64_t>(PACK_MAX_ENTRIES)) {
        *opened = true;
        print_too_many_entries(pack->path, listed);
        return false;
    }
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
    uint64_t too_large = 0;  // the size of a file past the limit
    explicit MappedFile(const char *path) {
        int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            if (static_cast<uint64_t>(st.st_size) > PACK_FILE_MAX_BYTES) {
                too_large = static_cast<uint64_t>(st.st_size);
            } else {
                size = static_cast<size_t>(st.st_size);
                bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            }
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
        if (file.too_large)
            printf("pack: %s is %" PRIu64 " bytes, more than the %" PRIu64 " a pack file may be\n", path,
                   file.too_large, PACK_FILE_MAX_BYTES);
        else if (!opened)
            printf("pack: not a valid zip: %s\n", path);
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
