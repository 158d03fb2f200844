// The user data folder, the per-pack save slots and the executable's folder.
#include "save/save_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "pack/pack_fs.h"
#include "platform/platform_paths.h"

namespace {

char s_override[512];

bool is_dir(const char *path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder that exists as a folder, or that could be made now.
bool ensure_dir(const char *path) {
    if (is_dir(path)) return true;
    if (mkdir(path, 0755) == 0) return true;
    return errno == EEXIST && is_dir(path);
}

bool copy_out(const char *text, char *buf, size_t size) {
    size_t n = strlen(text);
    if (n + 1 > size) return false;
    memcpy(buf, text, n + 1);
    return true;
}

}  // namespace

void SavePathSetDirOverride(const char *folder) {
    if (!folder || !*folder) {
        s_override[0] = '\0';
        return;
    }
    snprintf(s_override, sizeof s_override, "%s", folder);
}

bool SavePathGetDir(char *buf, size_t size) {
    if (!buf || size == 0) return false;
    if (s_override[0]) {
        if (!ensure_dir(s_override)) {
            printf("SavePathGetDir: cannot create %s\n", s_override);
            return false;
        }
        return copy_out(s_override, buf, size);
    }
    char dir[1024];
    if (!platform_user_data_path(dir, sizeof dir)) return false;
    // Parents are made when missing; only the last folder must succeed.
    for (char *p = dir + 1; *p; ++p) {
        if (*p != '/') continue;
        *p = '\0';
        mkdir(dir, 0755);
        *p = '/';
    }
    if (!ensure_dir(dir)) {
        printf("SavePathGetDir: cannot create %s\n", dir);
        return false;
    }
    return copy_out(dir, buf, size);
}

bool SavePathGetSlot(const char *pack_id, int slot, char *buf, size_t size) {
    if (slot < 0 || slot > 9 || !buf || size == 0) return false;
    char path[1100];
    if (s_override[0]) {
        if (!ensure_dir(s_override)) return false;
        snprintf(path, sizeof path, "%s%csave_%d.dat", s_override, '/', slot);
        return copy_out(path, buf, size);
    }
    char data[1024];
    if (!SavePathGetDir(data, sizeof data)) return false;
    // The pack id becomes one folder name. An id that could leave the saves
    // folder, or name no folder at all, gets a name of its own made from its
    // hash, so that two such packs never share their slots.
    char hashed[24];
    const char *id = pack_id;
    if (!pack_id_is_safe(pack_id)) {
        const char *text = pack_id ? pack_id : "";
        snprintf(hashed, sizeof hashed, "_%016" PRIx64, pack_fnv1a64(PACK_FNV64_BASIS, text, strlen(text)));
        id = hashed;
    }
    char saves[768];
    int n = snprintf(saves, sizeof saves, "%s%csaves%c%s", data, '/', '/', id);
    if (n < 0 || static_cast<size_t>(n) >= sizeof saves) {  // never cut a folder path
        printf("SavePathGetSlot: cannot create %s\n", saves);
        return false;
    }
    char prefix[768];
    for (size_t i = 1; saves[i]; ++i) {
        if (saves[i] != '/' && saves[i] != '\\') continue;
        memcpy(prefix, saves, i);
        prefix[i] = '\0';
        if (!ensure_dir(prefix)) {
            printf("SavePathGetSlot: cannot create %s\n", saves);
            return false;
        }
    }
    if (!ensure_dir(saves)) {
        printf("SavePathGetSlot: cannot create %s\n", saves);
        return false;
    }
    snprintf(path, sizeof path, "%s%csave_%d.dat", saves, '/', slot);
    return copy_out(path, buf, size);
}

bool SavePathGetExeDir(char *buf, size_t size) {
    if (!buf || size == 0) return false;
    char exe[4096];
    if (!platform_exe_path(exe, sizeof exe)) return false;
    char *slash = strrchr(exe, '/');
    if (!slash) return false;
    *slash = '\0';
    return copy_out(exe, buf, size);
}

void SavePathFlush() {}
