// Whole-file reading and writing for the extractor, with creation of missing folders.
#include "extract/ex_io.h"

#include "extract/ex_guard.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

unsigned char *ex_read_file(const char *path, size_t *out_len) {
    if (out_len) *out_len = 0;
    if (!path) return nullptr;
    FILE *f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "extract: cannot open %s: %s\n", path, std::strerror(errno));
        return nullptr;
    }
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        std::fclose(f);
        return nullptr;
    }
    const auto len = static_cast<unsigned long long>(st.st_size);
    if (len > EX_READ_MAX_BYTES) {
        std::fprintf(stderr, "extract: %s is too large (%llu bytes; at most %zu are read)\n", path, len,
                     EX_READ_MAX_BYTES);
        std::fclose(f);
        return nullptr;
    }
    auto *buf = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(len) + 1));
    if (!buf) {
        std::fclose(f);
        return nullptr;
    }
    const size_t got = std::fread(buf, 1, static_cast<size_t>(len), f);
    // A file that grew after the size was taken is read as it was then.
    const bool ok = got == len && !std::ferror(f);
    std::fclose(f);
    if (!ok) {
        std::free(buf);
        return nullptr;
    }
    buf[len] = 0;
    if (out_len) *out_len = static_cast<size_t>(len);
    return buf;
}

static int make_one_dir(const char *path) {
    if (mkdir(path, 0755) == 0) return 0;
    int err = errno;
    if (err == EEXIST) {
        struct stat st;
        if (stat(path, &st) == 0 && S_ISDIR(st.st_mode)) return 0;
        err = ENOTDIR;
    }
    std::fprintf(stderr, "extract: mkdir %s: %s\n", path, std::strerror(err));
    return -1;
}

static int mkdir_p(const char *path) {
    const size_t len = std::strlen(path);
    if (len >= EX_PATH_MAX) {
        std::fprintf(stderr, "extract: path too long (%zu characters): %s\n", len, path);
        return -1;
    }
    std::string buf(path);
    for (size_t i = 1; i < len; ++i) {
        if (buf[i] != '/' || buf[i - 1] == '/') continue;
        buf[i] = '\0';
        const int rc = make_one_dir(buf.c_str());
        buf[i] = '/';
        if (rc != 0) return -1;
    }
    return make_one_dir(buf.c_str());
}

int ex_mkdir_p(const char *path) {
    if (!path || !*path) return -1;
    return ex_guarded("making a folder", -1, [&] { return mkdir_p(path); });
}

static int write_file(const char *path, const void *data, size_t len) {
    const char *slash = std::strrchr(path, '/');
    if (slash && slash != path) {
        const size_t parent_len = static_cast<size_t>(slash - path);
        if (parent_len >= EX_PATH_MAX) {
            std::fprintf(stderr, "extract: path too long (%zu characters): %s\n", std::strlen(path), path);
            return -1;
        }
        const std::string parent(path, parent_len);
        if (ex_mkdir_p(parent.c_str()) != 0) return -1;
    }
    FILE *f = std::fopen(path, "wb");
    if (!f) {
        std::fprintf(stderr, "extract: cannot write %s: %s\n", path, std::strerror(errno));
        return -1;
    }
    const bool wrote = len == 0 || std::fwrite(data, 1, len, f) == len;
    const bool closed = std::fclose(f) == 0;
    return wrote && closed ? 0 : -1;
}

int ex_write_file(const char *path, const void *data, size_t len) {
    if (!path || !*path || (len > 0 && !data)) return -1;
    return ex_guarded("writing a file", -1, [&] { return write_file(path, data, len); });
}
