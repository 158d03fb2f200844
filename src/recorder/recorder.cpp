// The gameplay recorder: a recording of the played game, one snapshot and
// picture per event, assembled into an MP4 movie at shut-down.
#include "recorder/recorder.h"

#include <cjson/cJSON.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "input/frame_host.h"
#include "pack/pack_tools.h"
#include "platform/platform_image.h"
#include "save/state_snapshot.h"

namespace {

struct MovieRecording {
    bool active = false;
    std::string temp_dir;
    std::string output_path;
    double start = 0.0;  // frame-host clock, seconds
    uint64_t seq = 0;
    bool keep = false;
    Game *game = nullptr;
    Map *map = nullptr;
    Fog *fog = nullptr;
    RenderTarget *target = nullptr;
};

MovieRecording s_recording;

// The folder lives in a shared temporary folder, so it gets a name nobody can
// guess and room for its owner alone; $TMPDIR is honoured when absolute.
bool make_folder(std::string *out) {
    const char *base = std::getenv("TMPDIR");
    if (!base || base[0] != '/') base = "/tmp";
    char path[RECORDER_PATH_MAX + 1];
    int n =
        std::snprintf(path, sizeof path, "%s/tallowmark-movie-%ld-XXXXXX", base, static_cast<long>(getpid()));
    if (n < 0 || n >= static_cast<int>(sizeof path)) return false;
    if (!mkdtemp(path)) return false;
    *out = path;
    return true;
}

// A new file in the folder: never an existing file, never through a link, so
// nothing planted in the folder can redirect a write.
bool write_new(const std::string &path, const void *data, size_t size) {
    if (path.size() > RECORDER_PATH_MAX) return false;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const unsigned char *p = static_cast<const unsigned char *>(data);
    bool ok = true;
    while (size > 0) {
        ssize_t w = write(fd, p, size);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            ok = false;
            break;
        }
        p += w;
        size -= static_cast<size_t>(w);
    }
    ok = close(fd) == 0 && ok;
    if (!ok) unlink(path.c_str());
    return ok;
}

uint64_t elapsed_ms(double start) {
    double d = (frame_host_time() - start) * 1000.0;
    // A hair above the truncation point, so that 0.2 s counts as 200 ms.
    return d > 0 ? static_cast<uint64_t>(std::floor(d + 1e-6)) : 0;
}

// The render target's picture as PNG bytes; empty when there is none.
std::vector<unsigned char> picture(const RenderTarget *target) {
    std::vector<unsigned char> png;
    if (!target || target->id == 0) return png;
    Image image{};
    if (!platform_target_read(*target, &image)) return png;
    if (!platform_png_encode(image, &png)) png.clear();
    platform_image_free(&image);
    return png;
}

}  // namespace

void recorder_init(const char *output_path) {
    if (!output_path || !output_path[0] || s_recording.active) return;
    std::string folder;
    if (!make_folder(&folder)) return;
    s_recording.temp_dir = folder;
    s_recording.output_path = output_path;
    s_recording.start = frame_host_time();
    s_recording.seq = 0;
    s_recording.active = true;
}

bool recorder_active() {
    return s_recording.active;
}

const char *recorder_temp_dir() {
    return s_recording.active ? s_recording.temp_dir.c_str() : nullptr;
}

const char *recorder_output_path() {
    return s_recording.active ? s_recording.output_path.c_str() : nullptr;
}

void recorder_attach_state(Game *game, Map *map, Fog *fog) {
    s_recording.game = game;
    s_recording.map = map;
    s_recording.fog = fog;
}

void recorder_attach_render_target(RenderTarget *target) {
    s_recording.target = target;
}

bool recorder_shutdown() {
    const bool recorded = s_recording.active && s_recording.seq > 0;
    if (s_recording.active && !(recorded && s_recording.keep)) pack_rmtree(s_recording.temp_dir.c_str());
    s_recording.active = false;
    s_recording.keep = false;
    s_recording.temp_dir.clear();
    s_recording.temp_dir.shrink_to_fit();
    s_recording.output_path.clear();
    s_recording.output_path.shrink_to_fit();
    s_recording.seq = 0;
    return recorded;
}

const char *recorder_keep() {
    if (!s_recording.active || s_recording.seq == 0) return nullptr;
    s_recording.keep = true;
    return s_recording.temp_dir.c_str();
}

bool recorder_output_writable(const char *path, char *reason, size_t size) {
    auto refuse = [&](const char *why) {
        if (reason && size > 0) std::snprintf(reason, size, "%s", why);
        return false;
    };
    if (!path || !path[0]) return refuse("no path");
    struct stat st;
    if (stat(path, &st) == 0) {
        if (S_ISDIR(st.st_mode)) return refuse("a folder of that name is in the way");
        // Opened without truncating: the movie of an earlier run stays whole
        // until the new one replaces it.
        const int fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return refuse(std::strerror(errno));
        close(fd);
        return true;
    }
    if (errno != ENOENT) return refuse(std::strerror(errno));
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        const char *slash = std::strrchr(path, '/');
        const std::string folder = slash ? std::string(path, slash == path ? 1 : size_t(slash - path)) : ".";
        const bool folder_there = stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        return refuse(error == ENOENT && !folder_there ? "its folder does not exist" : std::strerror(error));
    }
    close(fd);
    unlink(path);
    return true;
}

void append_manifest(uint64_t seq, uint64_t ms, const char *trigger, const char *json_name,
                     const char *png_name) {
    if (!s_recording.active) return;
    const std::string path = s_recording.temp_dir + "/manifest.ndjson";
    if (path.size() >= 512) return;
    // Labels carry pack texts (a dialog's title), so the line is built by the
    // JSON printer, which escapes them.
    cJSON *line = cJSON_CreateObject();
    if (!line) return;
    cJSON_AddNumberToObject(line, "seq", static_cast<double>(seq));
    cJSON_AddNumberToObject(line, "ms", static_cast<double>(ms));
    cJSON_AddStringToObject(line, "trigger", trigger ? trigger : "");
    cJSON_AddStringToObject(line, "json", json_name ? json_name : "");
    cJSON_AddStringToObject(line, "png", png_name ? png_name : "");
    char *text = cJSON_PrintUnformatted(line);
    cJSON_Delete(line);
    if (!text) return;
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        std::string out = text;
        out += '\n';
        // One write per line: a line is in the file whole or not at all.
        const ssize_t written = write(fd, out.data(), out.size());
        (void)written;
        close(fd);
    }
    cJSON_free(text);
}

void recorder_capture(const char *label) {
    MovieRecording &r = s_recording;
    if (!r.active || !r.game) return;
    if (!label) label = "";
    const uint64_t seq = ++r.seq;
    const uint64_t ms = elapsed_ms(r.start);

    cJSON *doc = state_build_snapshot(r.game, nullptr, r.map, r.fog, label, "", static_cast<int>(seq),
                                      static_cast<int64_t>(ms));
    char *json = doc ? cJSON_PrintUnformatted(doc) : nullptr;
    cJSON_Delete(doc);
    if (!json) {
        // The sequence has no gaps: the event is dropped with its number.
        --r.seq;
        return;
    }

    char json_name[32], png_name[32];
    std::snprintf(json_name, sizeof json_name, "tick_%06" PRIu64 ".json", seq);
    std::snprintf(png_name, sizeof png_name, "tick_%06" PRIu64 ".png", seq);
    write_new(r.temp_dir + "/" + json_name, json, std::strlen(json));
    cJSON_free(json);

    const std::vector<unsigned char> png = picture(r.target);
    // A picture that did not reach its file is left out of the line, so the
    // movie skips the event rather than failing on a missing file.
    const bool stored = !png.empty() && write_new(r.temp_dir + "/" + png_name, png.data(), png.size());
    append_manifest(seq, ms, label, json_name, stored ? png_name : "");
}
