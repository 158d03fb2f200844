// Opening one pack from a directory, a zip file or a zip image in memory.
#include "pack/pack_fs.h"

#include <cjson/cJSON.h>
#include <dirent.h>
#include <sys/stat.h>
#include <zip.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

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

namespace {

void copy_cut(char *dst, size_t cap, const char *src) { snprintf(dst, cap, "%s", src ? src : ""); }

bool ends_with(const char *name, const char *suffix) {
    size_t n = strlen(name), m = strlen(suffix);
    return n >= m && memcmp(name + n - m, suffix, m) == 0;
}

// Files a pack folder may hold that are never game data: image-editor sources
// and the download markers some systems put beside files.
bool skipped_name(const char *name) {
    return (strlen(name) >= 4 && (ends_with(name, ".xcf") || ends_with(name, ".psd"))) ||
           strstr(name, "Zone.Identifier") != nullptr;
}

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

// Takes ownership of bytes in every case.
bool pack_insert(Pack *pack, const char *path, unsigned char *bytes, uint64_t size) {
    if (strlen(path) >= PACK_ENTRY_PATH_MAX) {
        printf("pack: entry path too long: %s\n", path);
        free(bytes);
        return false;
    }
    PackEntry *e = static_cast<PackEntry *>(calloc(1, sizeof(PackEntry)));
    if (!e) {
        free(bytes);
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

bool walk_dir(Pack *pack, const char *dir, const char *rel) {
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
        snprintf(full, sizeof full, "%s/%s", dir, name);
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
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            ok = walk_dir(pack, full, child_rel) && ok;
            continue;
        }
        if (skipped_name(name)) continue;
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

bool load_zip_entries(Pack *pack, zip_t *za) {
    bool ok = true;
    zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &st) != 0 ||
            !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) {
            ok = false;
            continue;
        }
        size_t name_len = strlen(st.name);
        if (name_len > 0 && st.name[name_len - 1] == '/') continue;  // a folder entry
        if (!claim_bytes(pack, st.name, st.size)) {
            ok = false;
            continue;
        }
        unsigned char *buf = static_cast<unsigned char *>(malloc(st.size > 0 ? st.size : 1));
        zip_file_t *zf = buf ? zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0) : nullptr;
        bool read_ok = false;
        if (zf) {
            zip_int64_t got = st.size > 0 ? zip_fread(zf, buf, st.size) : 0;
            read_ok = got >= 0 && static_cast<zip_uint64_t>(got) == st.size;
            zip_fclose(zf);
        }
        if (!read_ok) {
            free(buf);
            ok = false;
            continue;
        }
        ok = pack_insert(pack, st.name, buf, st.size) && ok;
    }
    return ok;
}

void free_entries(Pack *pack) {
    for (PackEntry *&head : pack->buckets) {
        while (head) {
            PackEntry *next = head->next;
            free(head->bytes);
            free(head);
            head = next;
        }
    }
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
    cJSON_Delete(root);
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
// this returns) and loads every entry; the image's hash is the pack's hash.
// *opened tells a bad archive apart from an entry that failed to read.
bool load_zip_image(Pack *pack, const void *bytes, size_t size, bool *opened) {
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
    bool ok = load_zip_entries(pack, za);
    zip_discard(za);
    if (ok) snprintf(pack->hash, sizeof pack->hash, "%016" PRIx64, pack_fnv1a64(PACK_FNV64_BASIS, bytes, size));
    return ok;
}

// Reads a zip file whole, so that the bytes hashed are the bytes loaded.
unsigned char *read_zip_file(const char *path, size_t *size) {
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > PACK_TOTAL_MAX_BYTES)
        return nullptr;
    FILE *f = fopen(path, "rb");
    if (!f) return nullptr;
    size_t n = static_cast<size_t>(st.st_size);
    unsigned char *buf = static_cast<unsigned char *>(malloc(n > 0 ? n : 1));
    if (buf && fread(buf, 1, n, f) != n) {
        free(buf);
        buf = nullptr;
    }
    fclose(f);
    *size = n;
    return buf;
}

}  // namespace

Pack *pack_open(const char *path) {
    if (!path || !*path) return nullptr;
    Pack *pack = new_pack(path);
    if (!pack) return nullptr;
    struct stat st;
    bool ok;
    if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
        ok = walk_dir(pack, path, "");
    } else {
        size_t size = 0;
        unsigned char *bytes = read_zip_file(path, &size);
        bool opened = false;
        ok = bytes && size > 0 && load_zip_image(pack, bytes, size, &opened);
        if (!opened) printf("pack: not a valid zip: %s\n", path);
        free(bytes);
    }
    return finish_open(pack, ok, path);
}

Pack *pack_open_mem(const void *bytes, size_t size, const char *name) {
    if (!bytes || size == 0) return nullptr;
    const char *path = name && *name ? name : "pack";
    Pack *pack = new_pack(path);
    if (!pack) return nullptr;
    bool opened = false;
    bool ok = load_zip_image(pack, bytes, size, &opened);
    if (!opened) printf("pack: not a valid zip in memory (%zu bytes)\n", size);
    return finish_open(pack, ok, path);
}

void pack_close(Pack *pack) {
    if (!pack) return;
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
