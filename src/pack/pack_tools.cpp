// Pack discovery, --pack resolution, zipping a pack folder and removing trees.
#include "pack/pack_tools.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "pack/pack_fs.h"
#include "save/save_paths.h"

namespace {

constexpr const char *kSuffix = ".tallowmark";
// The length of kSuffix without its terminator; the two must change together.
constexpr size_t kSuffixLen = 11;

bool has_pack_suffix(const char *name) {
    size_t n = strlen(name);
    return n >= kSuffixLen && strcmp(name + n - kSuffixLen, kSuffix) == 0;
}

bool exists(const char *path) {
    // stat follows links, so a link whose target is gone counts as absent.
    struct stat st;
    return stat(path, &st) == 0;
}

bool is_dir(const char *path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Grown with realloc, because pack_discover hands rows to a caller who releases them with free().
struct PackList {
    PackListEntry *rows = nullptr;
    int count = 0;
    int cap = 0;
};

void scan_one_dir(const char *folder, PackList *list) {
    DIR *d = opendir(folder);
    if (!d) return;
    while (struct dirent *de = readdir(d)) {
        if (!has_pack_suffix(de->d_name)) continue;
        // The file name must fit the 64-byte buffer with its terminator: at most 63 characters,
        // which leaves 52 for the pack's name once the 11 of the suffix are cut.
        if (strlen(de->d_name) >= 64) continue;
        char name[64];
        memcpy(name, de->d_name, strlen(de->d_name) + 1);
        name[strlen(name) - kSuffixLen] = '\0';
        bool seen = false;
        // A name already listed is passed over, so the folder scanned first wins over later ones.
        for (int i = 0; i < list->count && !seen; ++i) seen = strcmp(list->rows[i].name, name) == 0;
        if (seen) continue;
        if (list->count == list->cap) {
            int cap = list->cap ? list->cap * 2 : 8;
            auto *grown = static_cast<PackListEntry *>(realloc(list->rows, sizeof(PackListEntry) * cap));
            // The old block is still valid when realloc fails, so the rows found so far are kept
            // and only the rest of this folder is lost.
            if (!grown) break;
            list->rows = grown;
            list->cap = cap;
        }
        PackListEntry &row = list->rows[list->count++];
        snprintf(row.path, sizeof row.path, "%s/%s", folder, de->d_name);
        memcpy(row.name, name, sizeof row.name);
    }
    closedir(d);
}

bool exe_assets_dir(char *out, size_t size) {
    char exe[512];
    if (!SavePathGetExeDir(exe, sizeof exe)) return false;
    // A result of size or more means the path was cut, and a cut path could name another folder.
    int n = snprintf(out, size, "%s%cassets", exe, '/');
    return n > 0 && static_cast<size_t>(n) < size && is_dir(out);
}

// Reads a regular file whole; the block is at least one byte.
unsigned char *read_file(const char *path, size_t *size) {
    FILE *f = fopen(path, "rb");
    if (!f) return nullptr;
    unsigned char *buf = nullptr;
    // Stays -1 when seeking or telling fails, which skips the read and returns null.
    long n = -1;
    if (fseek(f, 0, SEEK_END) == 0) n = ftell(f);
    if (n >= 0 && fseek(f, 0, SEEK_SET) == 0) {
        // An empty file still gets a block, so that null means failure and nothing else.
        buf = static_cast<unsigned char *>(malloc(n > 0 ? static_cast<size_t>(n) : 1));
        if (buf && fread(buf, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n)) {
            free(buf);
            buf = nullptr;
        }
    }
    fclose(f);
    *size = n > 0 ? static_cast<size_t>(n) : 0;
    return buf;
}

// Adds every regular file under dir; symbolic links, FIFOs and devices are
// left out so that a pack holds only what its folder really contains.
bool zip_walk(zip_t *za, const char *dir, const char *rel, int *added) {
    DIR *d = opendir(dir);
    if (!d) return false;
    bool ok = true;
    while (struct dirent *de = readdir(d)) {
        const char *name = de->d_name;
        if (!strcmp(name, ".") || !strcmp(name, "..")) continue;
        if (pack_skipped_name(name)) continue;
        char entry[300];
        // No slash is put before top-level names: "gfx" at the top, then "gfx/a.png" one level
        // down.
        int n = rel[0] ? snprintf(entry, sizeof entry, "%s/%s", rel, name)
                       : snprintf(entry, sizeof entry, "%s", name);
        // The same bound as PACK_ENTRY_PATH_MAX: 255 characters and the terminator.
        if (n < 0 || n >= 256) {
            ok = false;
            continue;
        }
        char full[512];
        n = snprintf(full, sizeof full, "%s/%s", dir, name);
        if (n < 0 || n >= static_cast<int>(sizeof full)) {
            ok = false;
            continue;
        }
        struct stat st;
        // lstat describes a link itself, so a link to a folder cannot lead the walk out of the
        // tree or round in a circle.
        if (lstat(full, &st) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // The recursive call stands first, so it runs even when ok is already false.
            ok = zip_walk(za, full, entry, added) && ok;
            continue;
        }
        if (!S_ISREG(st.st_mode)) continue;
        size_t size = 0;
        unsigned char *bytes = read_file(full, &size);
        if (!bytes) {
            ok = false;
            continue;
        }
        // libzip reads the buffer only when the archive is closed, so it owns
        // it; it does not take ownership of an empty one.
        if (size == 0) {
            free(bytes);
            bytes = nullptr;
        }
        zip_source_t *src = zip_source_buffer(za, bytes, size, bytes ? 1 : 0);
        if (!src) {
            // No source was made, so the buffer is still ours to free.
            free(bytes);
            ok = false;
            continue;
        }
        // The archive takes over the source only on success. After a failure it is freed here, and
        // the buffer it owns goes with it.
        if (zip_file_add(za, entry, src, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            ok = false;
            continue;
        }
        ++*added;
    }
    closedir(d);
    return ok;
}

}  // namespace

// Scans the current folder, then the save folder, then the assets beside the executable; that
// order decides which of two packs of one name is listed. With none found, *list is null and the
// count 0.
int pack_discover(PackListEntry **list) {
    if (!list) return 0;
    PackList found;
    scan_one_dir(".", &found);
    char dir[1024];
    if (SavePathGetDir(dir, sizeof dir)) scan_one_dir(dir, &found);
    if (exe_assets_dir(dir, sizeof dir)) scan_one_dir(dir, &found);
    *list = found.rows;
    return found.count;
}

bool pack_resolve_arg(const char *arg, char *out, size_t size) {
    if (!arg || !out || size == 0 || !*arg) return false;
    // An argument with a separator or the suffix is taken as a path as it stands; anything else is
    // a bare name to look up in the folders below.
    if (strchr(arg, '/') || strchr(arg, '\\') || has_pack_suffix(arg)) {
        if (!exists(arg)) {
            printf("pack: not found: %s\n", arg);
            return false;
        }
        snprintf(out, size, "%s", arg);
        return true;
    }
    char folders[3][1024];
    int nfolders = 0;
    snprintf(folders[nfolders++], sizeof folders[0], ".");
    // The count rises only when the call succeeds, so the next folder reuses the slot of one that
    // failed.
    if (SavePathGetDir(folders[nfolders], sizeof folders[0])) ++nfolders;
    if (exe_assets_dir(folders[nfolders], sizeof folders[0])) ++nfolders;
    for (int i = 0; i < nfolders; ++i) {
        // For "demo" this tries ./demo.tallowmark, then ./demo, before moving to the next folder.
        for (const char *suffix : {kSuffix, ""}) {
            char candidate[512];
            int n = snprintf(candidate, sizeof candidate, "%s%c%s%s", folders[i], '/', arg, suffix);
            if (n > 0 && static_cast<size_t>(n) < sizeof candidate && exists(candidate)) {
                snprintf(out, size, "%s", candidate);
                return true;
            }
        }
    }
    printf("pack: '%s' not found in cwd, user data dir, or <exe>/assets\n", arg);
    return false;
}

bool pack_zip_dir(const char *dir, const char *zip_path) {
    if (!dir || !zip_path) return false;
    // libzip writes a temporary file beside the target and renames it over the
    // target only when the archive closes well, so a failure leaves an
    // existing pack as it was.
    int err = 0;
    // ZIP_TRUNCATE starts from an empty archive, so entries of an existing pack are not carried
    // over.
    zip_t *za = zip_open(zip_path, ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) {
        printf("pack: cannot create %s\n", zip_path);
        return false;
    }
    int added = 0;
    bool ok = is_dir(dir) && zip_walk(za, dir, "", &added);
    if (ok && added == 0) {
        printf("pack: nothing to zip in %s\n", dir);
        ok = false;
    }
    // zip_close frees the archive only when it succeeds; after a failure za is still open and
    // falls through to zip_discard.
    if (ok && zip_close(za) == 0) return true;
    if (ok) printf("pack: cannot create %s\n", zip_path);
    zip_discard(za);
    return false;
}

bool pack_rmtree(const char *path) {
    if (!path || !*path || strcmp(path, "/") == 0) return false;
    struct stat st;
    // lstat: a link is removed itself, never followed into what it points at.
    if (lstat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return remove(path) == 0;
    DIR *d = opendir(path);
    // A directory that cannot be listed can still be removed if it is empty.
    if (!d) return rmdir(path) == 0;
    bool ok = true;
    while (struct dirent *de = readdir(d)) {
        if (!strcmp(de->d_name, ".") || !strcmp(de->d_name, "..")) continue;
        char child[512];
        int n = snprintf(child, sizeof child, "%s/%s", path, de->d_name);
        if (n < 0 || n >= static_cast<int>(sizeof child)) {
            ok = false;  // a cut path would name another file
            continue;
        }
        // Recursing before testing ok lets the siblings of a failed child still be removed.
        ok = pack_rmtree(child) && ok;
    }
    closedir(d);
    // rmdir takes only an empty directory, so this comes after the children.
    return rmdir(path) == 0 && ok;
}
