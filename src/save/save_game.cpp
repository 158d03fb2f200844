// Save games: the snapshot written beside the old save and renamed over it,
// the strict reader that fills a scratch game and hands it over only when the
// whole file was accepted, and the save headers.
#include "save/save_game.h"

#include <cjson/cJSON.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pack/pack_json.h"
#include "resources/resources.h"
#include "save/state_snapshot.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/game_rng.h"
#include "world/map.h"
#include "world/new_game.h"

namespace {

// ---------------------------------------------------------------- files

enum ReadFailure { READ_OK, READ_CANNOT_OPEN, READ_NOT_A_FILE, READ_TOO_LARGE, READ_SHORT, READ_NO_MEMORY };

// The phrases complete a line that begins with the path, as SaveGameReadWhy prints it, so they
// need to read on from a file name.
const char *read_failure_text(ReadFailure f) {
    switch (f) {
        case READ_CANNOT_OPEN:
            return "cannot be opened";
        case READ_NOT_A_FILE:
            return "is not a regular file";
        case READ_TOO_LARGE:
            return "is too large for a save";
        case READ_SHORT:
            return "could not be read whole";
        case READ_NO_MEMORY:
            return "does not fit in memory";
        default:
            return "was read";
    }
}

// Opened without blocking, so that a named pipe in place of a save cannot
// hang the reader; only regular files of at most `limit` bytes are read.
char *read_limited(const char *path, size_t limit, size_t *size, ReadFailure *why) {
    *why = READ_OK;
    // Cleared at the start, so every failure leaves a size of 0 beside the null result.
    if (size) *size = 0;
    if (!path || !path[0]) {
        *why = READ_CANNOT_OPEN;
        return nullptr;
    }
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *why = READ_CANNOT_OPEN;
        return nullptr;
    }
    struct stat st;
    // Asks about the open descriptor and not the path, so the file that was checked is the file
    // that is read even if the name changes hands in between.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        *why = READ_NOT_A_FILE;
        return nullptr;
    }
    const size_t want = static_cast<size_t>(st.st_size);
    // A negative size would have wrapped to a huge number in `want`, so the sign is tested first.
    // A file of exactly `limit` bytes is accepted.
    if (st.st_size < 0 || want > limit) {
        close(fd);
        *why = READ_TOO_LARGE;
        return nullptr;
    }
    // One byte more than the file for the terminator. `limit` must be below SIZE_MAX, or this sum
    // could wrap to 0.
    char *buf = static_cast<char *>(std::malloc(want + 1));
    if (!buf) {
        close(fd);
        *why = READ_NO_MEMORY;
        return nullptr;
    }
    size_t got = 0;
    // One read may deliver less than was asked for, so the loop goes on until the size from fstat
    // is reached. An interrupted call is repeated; an end of file before that, as when the file
    // shrank meanwhile, ends in READ_SHORT.
    while (got < want) {
        ssize_t n = read(fd, buf + got, want - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (got < want) {
        std::free(buf);
        *why = READ_SHORT;
        return nullptr;
    }
    // The terminator lets the caller treat the buffer as a C string; it is not part of the
    // reported size. The caller releases the buffer with free.
    buf[want] = '\0';
    if (size) *size = want;
    return buf;
}

// Continues after partial writes and interrupted calls. A write of 0 bytes counts as a failure,
// since repeating it might loop without end.
bool write_all(int fd, const char *bytes, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, bytes, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        bytes += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// The temporary files "<name>.tmp-<pid>-<n>" beside `path` that a process
// which no longer runs left behind when it was stopped half way through a
// save. Those of running processes, this one included, may still be written.
void remove_stale_temporaries(const char *path) {
    // Splits the path into a folder to list and a name to match: "a.json" is sought in ".",
    // "/a.json" in "/", and "saves/a.json" in "saves". The prefix for all three is "a.json.tmp-".
    const char *slash = std::strrchr(path, '/');
    const std::string dir = !slash ? "." : slash == path ? "/" : std::string(path, slash);
    const std::string prefix = std::string(slash ? slash + 1 : path) + ".tmp-";
    DIR *d = opendir(dir.c_str());
    if (!d) return;
    const pid_t self = getpid();
    while (const struct dirent *e = readdir(d)) {
        const char *name = e->d_name;
        if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) continue;
        const char *p = name + prefix.size();
        char *end = nullptr;
        errno = 0;
        // For "a.json.tmp-1234-7" this reads 1234 and stops at the dash, leaving "7" as the
        // serial.
        const long pid = std::strtol(p, &end, 10);
        // A pid of 0 or below must not get through, because kill would take it for a process
        // group. The upper limit keeps the cast to pid_t from changing the number.
        if (end == p || *end != '-' || errno != 0 || pid <= 0 || pid > INT_MAX || pid == self) continue;
        const char *serial = end + 1;
        // The rest of the name must be digits to its end, so a file such as
        // "a.json.tmp-1234-7.bak" is left alone.
        if (!*serial || std::strspn(serial, "0123456789") != std::strlen(serial)) continue;
        // Signal 0 delivers nothing and only asks whether the process exists. ESRCH alone proves
        // that it is gone; a refusal for lack of permission means that it runs under another user,
        // so its file stays.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        // Links are not followed, so a symbolic link with a matching name is seen as a link and
        // kept.
        if (fstatat(dirfd(d), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(dirfd(d), name, 0);
    }
    closedir(d);
}

// Writes the bytes to a new file beside `path`, flushes it to the disk and
// renames it over `path`, so that the old file stays whole until the new one
// is. The folder is not synced after the rename: a crash then may cost the
// new save, never the old one. A write-protected or non-regular target is not
// replaced.
bool replace_file(const char *path, const char *bytes, size_t n) {
    struct stat st;
    mode_t mode = 0;
    bool existed = stat(path, &st) == 0;
    if (existed) {
        if (!S_ISREG(st.st_mode)) return false;
        // Renaming over a file needs write permission on the folder only, so the file's own
        // protection has to be tested here. The owner's write bit is tested besides access,
        // because access lets root write to a read-only file.
        if (!(st.st_mode & S_IWUSR) || access(path, W_OK) != 0) return false;
        mode = st.st_mode & 07777;
    }
    remove_stale_temporaries(path);
    std::string tmp;
    int fd = -1;
    static unsigned s_serial;
    // O_EXCL makes open fail if the name exists, so no other file is overwritten; the next serial
    // is then tried, up to 100 times. The serial is static, so later saves of the same process go
    // on to new names. Any other error ends the save at once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = std::string(path) + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(++s_serial);
        fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = write_all(fd, bytes, n);
    // A new file gets its rights from the umask. When an old save is replaced, its permission bits
    // are carried over before the rename, so the file does not change its rights by being saved.
    if (ok && existed) ok = fchmod(fd, mode) == 0;
    // The data must reach the disk before the rename: otherwise a crash could leave the final name
    // on a file whose contents were not yet written.
    if (ok) ok = fsync(fd) == 0;
    // Close runs whether or not the steps before it worked, so the descriptor is not leaked, and
    // an error it reports stops the rename.
    if (close(fd) != 0) ok = false;
    if (ok) ok = rename(tmp.c_str(), path) == 0;
    // Whatever step failed, the temporary file is removed and the save under `path` is still the
    // old one.
    if (!ok) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}


// Null or a value that is no object gives null, so lookups can be chained, as in
// member(member(root, "artifacts"), "found"), without a test at each level.
const cJSON *member(const cJSON *obj, const char *key) {
    return cJSON_IsObject(obj) ? cJSON_GetObjectItemCaseSensitive(obj, key) : nullptr;
}

// The text belongs to the JSON document and is gone after cJSON_Delete, so anything kept longer
// has to be copied.
const char *string_member(const cJSON *obj, const char *key) {
    const cJSON *m = member(obj, key);
    return cJSON_IsString(m) ? m->valuestring : nullptr;
}

// Demands the one version this program writes; a missing version or one that is no number fails as
// well.
bool is_version(const cJSON *root) {
    const cJSON *v = member(root, "version");
    return cJSON_IsNumber(v) && v->valueint == SNAPSHOT_VERSION;
}

// ---------------------------------------------------------------- the reader

// Counts of troops, charges and the like: never below 0, and within an int,
// which is all the rules compute them in.
constexpr long long COUNT_MAX = INT_MAX;

// Names the member being read ("foes[3].garrison[1]"); spelled out only when
// a value is refused.
struct Where {
    // Both texts are borrowed, so they must outlive the Where; the callers in this file pass
    // string literals. An index of -1 means that none is printed.
    const char *name;
    int index = -1;
    const char *sub = nullptr;
    int sub_index = -1;

    Where(const char *n) : name(n) {}  // NOLINT: a plain section name reads as itself
    Where(const char *n, int i) : name(n), index(i) {}
    Where(const Where &outer, const char *s, int j)
        : name(outer.name), index(outer.index), sub(s), sub_index(j) {}

    // Returned by value, so that where.text().c_str() stays valid until the refuse call it is
    // passed to has finished formatting.
    struct Text {
        char s[96];
        const char *c_str() const { return s; }
    };
    Text text() const {
        Text t{};
        // snprintf returns the length the text would have needed, which can exceed the buffer.
        // Each further part is therefore added only while n is still inside it; otherwise the
        // remaining size would wrap.
        int n = std::snprintf(t.s, sizeof t.s, "%s", name);
        if (index >= 0 && n >= 0 && static_cast<size_t>(n) < sizeof t.s)
            n += std::snprintf(t.s + n, sizeof t.s - static_cast<size_t>(n), "[%d]", index);
        if (sub && n >= 0 && static_cast<size_t>(n) < sizeof t.s)
            std::snprintf(t.s + n, sizeof t.s - static_cast<size_t>(n), ".%s[%d]", sub, sub_index);
        return t;
    }
};

// Fills a scratch game from the document, checking every number against its
// range and every place against the pack's zones; the first refusal stops it
// with its code and a line naming the member.
class Loader {
   public:
    // Borrows both pointers. `res` may be null, in which case zone ids are accepted unchecked and
    // coordinates are held only to the int range.
    Loader(Game *game, const Resources *res) : g_(game), res_(res) {}

    int code() const { return code_; }
    const char *why() const { return why_; }

    // Only the first refusal is recorded, so later ones cannot hide the cause. It returns false in
    // every case, which lets a reader end with `return refuse(...)`. The format attribute counts
    // the hidden `this` as argument 1, so the format string is number 3.
    bool refuse(int code, const char *fmt, ...) __attribute__((format(printf, 3, 4))) {
        if (code_ == SAVE_OK) {
            code_ = code;
            va_list ap;
            va_start(ap, fmt);
            std::vsnprintf(why_, sizeof why_, fmt, ap);
            va_end(ap);
        }
        return false;
    }

    // A number member within lo..hi into *out; an absent member, or one of
    // another type, leaves *out as it is.
    bool num(const cJSON *obj, const Where &where, const char *key, long long lo, long long hi, int *out,
             int code = SAVE_PARSE_ERROR) {
        const cJSON *m = member(obj, key);
        if (!cJSON_IsNumber(m)) return true;
        // The range is tested on the double, because casting one that does not fit an int is
        // undefined. Any fraction is cut off afterwards: with limits 0 to 63, 12.9 becomes 12,
        // while 63.5 and -0.5 are refused.
        const double v = m->valuedouble;
        if (!std::isfinite(v) || v < static_cast<double>(lo) || v > static_cast<double>(hi))
            return refuse(code, "%s.%s is %.17g, outside %lld to %lld", where.text().c_str(), key, v, lo, hi);
        *out = static_cast<int>(v);
        return true;
    }
    bool any_int(const cJSON *obj, const Where &where, const char *key, int *out) {
        return num(obj, where, key, INT_MIN, INT_MAX, out);
    }
    bool count(const cJSON *obj, const Where &where, const char *key, int *out) {
        return num(obj, where, key, 0, COUNT_MAX, out);
    }

    // Only a JSON true counts; an absent member, the number 1 or the text "true" gives false.
    static bool truth(const cJSON *obj, const char *key) { return cJSON_IsTrue(member(obj, key)); }
    // Unlike `truth`, this tells false from absent: `def` is used when the member is missing or is
    // no boolean.
    static bool boolean(const cJSON *obj, const char *key, bool def) {
        const cJSON *m = member(obj, key);
        return cJSON_IsBool(m) ? cJSON_IsTrue(m) != 0 : def;
    }
    // Hands a null to game_copy_id when the member is missing, so a reader with a fallback of its
    // own, such as foes, tests string_member first.
    static void text(char *dst, size_t size, const cJSON *obj, const char *key) {
        game_copy_id(dst, size, string_member(obj, key));
    }
    // "zone", or the older "continent" when "zone" is no string.
    static const char *zone_text(const cJSON *obj) {
        const char *z = string_member(obj, "zone");
        return z ? z : string_member(obj, "continent");
    }

    // The pack's zone of that id into *zone (null for an empty id or without
    // a pack); a zone the pack lacks refuses the save.
    bool zone(const Where &where, const char *id, const ZoneDef **zone) {
        *zone = nullptr;
        if (!res_ || !id || !id[0]) return true;
        // Most rows of a table lie in the zone of the row before.
        if (last_zone_ && std::strcmp(last_zone_->id, id) == 0) {
            *zone = last_zone_;
            return true;
        }
        *zone = resources_zone_by_id(res_, id);
        if (!*zone)
            return refuse(SAVE_WORLD_MISMATCH, "%s.zone '%s' is no zone of this pack", where.text().c_str(),
                          id);
        // Remembered only after a successful lookup, so the shortcut above cannot return a null
        // zone.
        last_zone_ = *zone;
        return true;
    }
    // A coordinate member inside the zone (any int without one); `allow` is a
    // value accepted besides, such as -1 for no boat.
    bool coord(const cJSON *obj, const Where &where, const char *key, const ZoneDef *zone, bool across,
               int *out, bool allow_none = false) {
        const cJSON *m = member(obj, key);
        if (!cJSON_IsNumber(m)) return true;
        // The exact value -1 is let through ahead of the range test, which would refuse it inside
        // a known zone.
        if (allow_none && m->valuedouble == -1) {
            *out = -1;
            return true;
        }
        if (!zone) return any_int(obj, where, key, out);
        // `across` picks the axis: in a zone 64 wide and 40 high, x may be 0 to 63 and y 0 to 39.
        // A value outside is reported as a world mismatch and not as a parse error, as the number
        // is well formed but does not suit this pack.
        const int size = across ? zone->width : zone->height;
        return num(obj, where, key, 0, size - 1LL, out, SAVE_WORLD_MISMATCH);
    }
    // A missing coordinate passes and leaves its output alone, so callers that need both test
    // has_place beforehand.
    bool cell(const cJSON *obj, const Where &where, const ZoneDef *zone, int *x, int *y) {
        return coord(obj, where, "x", zone, true, x) && coord(obj, where, "y", zone, false, y);
    }

    bool load(const cJSON *root, const Map *map, Fog *live);

   private:
    bool seed(const cJSON *root);
    bool character(const cJSON *c);
    bool stats(const cJSON *s);
    bool position(const cJSON *p);
    bool army(const cJSON *a);
    bool magic_and_contract(const cJSON *root);
    bool boat(const cJSON *b);
    bool towns_and_castles(const cJSON *root);
    bool scepter(const cJSON *s);
    bool tables(const cJSON *root);
    bool foes(const cJSON *list);
    bool fogs(const cJSON *state, const Map *map, Fog *live);
    void aliases();

    Game *g_;
    const Resources *res_;
    // Cache for zone(): the zone found last, owned by the pack.
    const ZoneDef *last_zone_ = nullptr;
    int code_ = SAVE_OK;
    char why_[256] = "";
};

// Tries three forms in turn: a catalog index, the exact seed as decimal text, and a plain number.
// The text form exists because a JSON number is held as a double, which is exact for whole numbers
// only up to 2^53. With none of them the scratch game keeps the seed it was allocated with.
bool Loader::seed(const cJSON *root) {
    const cJSON *index = member(root, "seed_index");
    if (truth(root, "seed_from_catalog") && cJSON_IsNumber(index)) {
        int i = 0;
        if (!any_int(root, "save", "seed_index", &i)) return false;
        g_->seed_from_catalog = true;
        // Keeps the low eight bits, so the index is 0 to 255 for any int: 257 becomes 1 and -1
        // becomes 255.
        g_->seed_index = i & 0xFF;
        g_->seed = GameSeedFromIndex(g_->seed_index);
        return true;
    }
    if (const cJSON *exact = member(root, "seed_u64")) {
        const char *t = cJSON_IsString(exact) ? exact->valuestring : nullptr;
        size_t n = t ? std::strlen(t) : 0;
        // The largest seed has 20 digits. Testing the characters first matters because strtoull by
        // itself accepts leading spaces and a minus sign.
        bool digits = n >= 1 && n <= 20;
        for (size_t i = 0; digits && i < n; ++i)
            digits = t[i] >= '0' && t[i] <= '9';
        // strtoull sets errno on overflow but does not clear it on success, so an old value must
        // not linger. It catches 20-digit numbers that are too large, such as
        // 99999999999999999999.
        errno = 0;
        unsigned long long v = digits ? std::strtoull(t, nullptr, 10) : 0;
        // Once "seed_u64" is present it has to be right: a bad one refuses the save and does not
        // fall through to the rounded "seed".
        if (!digits || errno == ERANGE)
            return refuse(SAVE_PARSE_ERROR,
                          "save.seed_u64 is no decimal number from 0 to 18446744073709551615");
        g_->seed = static_cast<uint64_t>(v);
        return true;
    }
    const cJSON *s = member(root, "seed");
    if (cJSON_IsNumber(s)) {
        // 2^64 itself is the first double too large for the seed.
        const double v = s->valuedouble;
        if (!std::isfinite(v) || v < 0 || v >= 18446744073709551616.0)
            return refuse(SAVE_PARSE_ERROR, "save.seed is %.17g, outside 0 to 2^64 - 1", v);
        g_->seed = static_cast<uint64_t>(v);
    }
    return true;
}

bool Loader::character(const cJSON *c) {
    if (!cJSON_IsObject(c)) return true;
    text(g_->name, sizeof g_->name, c, "name");
    text(g_->class_id, sizeof g_->class_id, c, "class");
    // A rank beyond the four is read as the nearest of them.
    const cJSON *rank = member(c, "rank_index");
    // Clamped as a double before the cast: 7 becomes 3 and -2 becomes 0. The result indexes the
    // class's ranks just below, so it must stay within 0 to 3.
    if (cJSON_IsNumber(rank)) g_->rank_index = static_cast<int>(std::clamp(rank->valuedouble, 0.0, 3.0));
    text(g_->rank_title, sizeof g_->rank_title, c, "rank_title");
    // The rank id is not read from the save but looked up from class and rank index, so both must
    // be set by now. An unknown class leaves it as it was.
    if (const ClassDef *cls = g_->class_id[0] ? class_by_id(g_->class_id) : nullptr)
        game_copy_id(g_->rank_id, sizeof g_->rank_id, cls->ranks[g_->rank_index].id);
    const char *d = string_member(c, "difficulty");
    // A missing or unknown word is read as easy; likewise an unknown mount below is read as
    // riding.
    g_->difficulty = !d                                  ? DIFFICULTY_EASY
                     : std::strcmp(d, "normal") == 0     ? DIFFICULTY_NORMAL
                     : std::strcmp(d, "hard") == 0       ? DIFFICULTY_HARD
                     : std::strcmp(d, "impossible") == 0 ? DIFFICULTY_IMPOSSIBLE
                                                         : DIFFICULTY_EASY;
    const char *m = string_member(c, "mount");
    g_->mount = !m                            ? MOUNT_RIDE
                : std::strcmp(m, "sail") == 0 ? MOUNT_SAIL
                : std::strcmp(m, "fly") == 0  ? MOUNT_FLY
                                              : MOUNT_RIDE;
    return true;
}

// Members that are absent keep the scratch game's values, while the first one out of range ends
// the chain and refuses the save.
bool Loader::stats(const cJSON *s) {
    if (!cJSON_IsObject(s)) return true;
    Game &g = *g_;
    // The longest game and the longest day of the pack bound the clock.
    long long days_max = INT_MAX, steps_max = INT_MAX;
    if (res_) {
        // The limit is the longest of all difficulties, not that of the saved one: with 900, 600,
        // 400 and 200 days a save may hold up to 900 days left. If no length is above 0, only the
        // int range applies.
        long long longest = 0;
        for (int d : res_->days_per_difficulty)
            longest = d > longest ? d : longest;
        if (longest > 0) days_max = longest;
        if (res_->day_steps > 0) steps_max = res_->day_steps;
    }
    const char *w = "stats";
    bool ok = num(s, w, "gold", 0, INT_MAX, &g.gold) &&
              num(s, w, "commission_weekly", 0, INT_MAX, &g.commission_weekly) &&
              num(s, w, "leadership_base", 0, INT_MAX, &g.leadership_base) &&
              num(s, w, "leadership_current", 0, INT_MAX, &g.leadership_current) &&
              num(s, w, "followers_killed", 0, INT_MAX, &g.followers_killed) &&
              any_int(s, w, "score", &g.score) && num(s, w, "spell_power", 0, INT_MAX, &g.spell_power) &&
              num(s, w, "max_spells", 0, INT_MAX, &g.max_spells) &&
              count(s, w, "siege_weapons", &g.siege_weapons) && count(s, w, "time_stop", &g.time_stop) &&
              num(s, w, "steps_left_today", 0, steps_max, &g.steps_left_today, SAVE_WORLD_MISMATCH) &&
              num(s, w, "days_left", 0, days_max, &g.days_left, SAVE_WORLD_MISMATCH) &&
              any_int(s, w, "last_commission", &g.last_commission) &&
              any_int(s, w, "last_week_on_hand", &g.last_week_on_hand) &&
              any_int(s, w, "last_week_army", &g.last_week_army) &&
              any_int(s, w, "last_week_boat", &g.last_week_boat) && count(s, w, "tributes", &g.tributes);
    if (!ok) return false;
    g.knows_magic = truth(s, "knows_magic");
    g.game_over = truth(s, "game_over");
    g.won = truth(s, "won");
    g.blessed = truth(s, "blessed");
    const cJSON *options = member(s, "options");
    if (cJSON_IsArray(options)) {
        // The position moves on even past an element that is no number, so the options behind it
        // keep their places: [1, "x", 3] sets options 0 and 2. Elements beyond GAME_OPTION_COUNT
        // are ignored.
        int i = 0;
        const cJSON *o;
        cJSON_ArrayForEach(o, options) {
            if (i >= GAME_OPTION_COUNT) break;
            if (cJSON_IsNumber(o)) {
                // Array elements have no key, so `num` cannot read them and the same range test is
                // made here ahead of the cast.
                if (!std::isfinite(o->valuedouble) || o->valuedouble < INT_MIN || o->valuedouble > INT_MAX)
                    return refuse(SAVE_PARSE_ERROR, "stats.options[%d] is %.17g, outside the int range", i,
                                  o->valuedouble);
                g.options[i] = static_cast<int>(o->valuedouble);
            }
            ++i;
        }
    }
    return true;
}

bool Loader::position(const cJSON *p) {
    if (!cJSON_IsObject(p)) return true;
    Game &g = *g_;
    game_copy_id(g.zone, sizeof g.zone, zone_text(p));
    const ZoneDef *zone = nullptr;
    // The zone comes first because the coordinates are checked against its size. `this->` is
    // needed as the local variable hides the method of the same name.
    if (!this->zone("position", g.zone, &zone)) return false;
    if (!cell(p, "position", zone, &g.x, &g.y)) return false;
    // Without a saved last square, the hero's current one takes its place, and the next reads
    // change only the axes that are present.
    g.last_x = g.x;
    g.last_y = g.y;
    if (!coord(p, "position", "last_x", zone, true, &g.last_x) ||
        !coord(p, "position", "last_y", zone, false, &g.last_y))
        return false;
    g.facing_left = truth(p, "facing_left");
    // The left or right flag supplies the default, and "facing" replaces it when it is a number.
    // An int outside 0 to 3 is turned into facing down and does not refuse the save.
    g.facing = g.facing_left ? FACING_LEFT : FACING_RIGHT;
    if (!any_int(p, "position", "facing", &g.facing)) return false;
    if (g.facing < 0 || g.facing > 3) g.facing = FACING_DOWN;
    const char *mode = string_member(p, "travel_mode");
    g.travel_mode = mode && std::strcmp(mode, "boat") == 0 ? TRAVEL_BOAT : TRAVEL_FOOT;
    g.hud_visible = boolean(p, "hud_visible", true);
    return true;
}

bool Loader::army(const cJSON *a) {
    if (!cJSON_IsArray(a)) return true;
    const cJSON *e;
    cJSON_ArrayForEach(e, a) {
        const cJSON *slot = member(e, "slot");
        // Elements carry their slot number, so the list may have gaps or be out of order. One
        // without a number from 0 to 4 is skipped, which also keeps the index below inside the
        // five slots.
        if (!cJSON_IsNumber(slot) || slot->valuedouble < 0 || slot->valuedouble > 4) continue;
        const int i = static_cast<int>(slot->valuedouble);
        ArmySlot &s = g_->army[i];
        text(s.troop_id, sizeof s.troop_id, e, "troop");
        // Reset so that an element without a count leaves an empty stack and not the count of an
        // earlier element for the same slot.
        s.count = 0;
        if (!count(e, Where("army", i), "count", &s.count)) return false;
    }
    return true;
}

bool Loader::magic_and_contract(const cJSON *root) {
    Game &g = *g_;
    const cJSON *spells = member(root, "spells");
    // Goes through the game's spells and looks each one up by id, so ids in the save that are no
    // spells of this game are passed over silently.
    if (cJSON_IsObject(spells) && g.spell_charges)
        for (int i = 0; i < g.spell_count; ++i)
            if (const SpellDef *s = spell_by_index(i))
                if (!count(spells, "spells", s->id, &g.spell_charges[i])) return false;
    const cJSON *e;
    const cJSON *learned = member(root, "spells_learned");
    if (cJSON_IsArray(learned) && g.spells_learned) cJSON_ArrayForEach(e, learned) {
            const int i = cJSON_IsString(e) ? spell_index_by_id(e->valuestring) : -1;
            // An unknown spell has the index -1 and is skipped; the upper test keeps the write
            // inside the table.
            if (i >= 0 && i < g.spell_count) g.spells_learned[i] = true;
        }

    const cJSON *c = member(root, "contract");
    if (cJSON_IsObject(c)) {
        text(g.active_contract, sizeof g.active_contract, c, "active");
        const cJSON *cycle = member(c, "cycle");
        int i = 0;
        if (cJSON_IsArray(cycle) && g.contract_cycle) cJSON_ArrayForEach(e, cycle) {
                if (i >= g.contract_cycle_len) break;
                // An element that is no string still takes its place in the cycle as an empty id,
                // so the ones after it do not move up.
                game_copy_id(g.contract_cycle[i++], GAME_ID_SIZE, cJSON_IsString(e) ? e->valuestring : "");
            }
        if (!any_int(c, "contract", "last_contract", &g.last_contract) ||
            !any_int(c, "contract", "max_contract", &g.max_contract))
            return false;
        // The two arrays run in parallel: list l of the save sets the flags at flags[l], so their
        // order must match. The zone lists further down work the same way.
        const char *lists[2] = {"villains_caught", "villains_prefought"};
        bool *flags[2] = {g.villains_caught, g.villains_prefought};
        for (int l = 0; l < 2; ++l) {
            const cJSON *list = member(c, lists[l]);
            if (!cJSON_IsArray(list) || !flags[l]) continue;
            cJSON_ArrayForEach(e, list) {
                const VillainDef *v = cJSON_IsString(e) ? villain_by_id(e->valuestring) : nullptr;
                // Flags are stored at the definition's own index, not at the position in the list,
                // and only if the table has that row.
                if (v && v->index >= 0 && v->index < g.villain_count) flags[l][v->index] = true;
            }
        }
    }

    const cJSON *found = member(member(root, "artifacts"), "found");
    if (cJSON_IsArray(found) && g.artifacts_found) cJSON_ArrayForEach(e, found) {
            const ArtifactDef *a = cJSON_IsString(e) ? artifact_by_id(e->valuestring) : nullptr;
            if (a && a->index >= 0 && a->index < g.artifact_count) g.artifacts_found[a->index] = true;
        }
    const cJSON *world = member(root, "world");
    const char *lists[3] = {"zones_discovered", "zone_rites", "orbs_found"};
    bool *flags[3] = {g.zones_discovered, g.zone_rites, g.orbs_found};
    // Zone ids can be turned into indices only with a pack, so without one all three lists are
    // passed over.
    for (int l = 0; l < 3 && res_; ++l) {
        const cJSON *list = member(world, lists[l]);
        if (!cJSON_IsArray(list) || !flags[l]) continue;
        cJSON_ArrayForEach(e, list) {
            const int z = cJSON_IsString(e) ? resources_zone_index(res_, e->valuestring) : -1;
            if (z >= 0 && z < g.zone_count) flags[l][z] = true;
        }
    }
    return true;
}

bool Loader::boat(const cJSON *b) {
    if (!cJSON_IsObject(b)) return true;
    Game &g = *g_;
    g.has_boat = truth(b, "has_boat");
    // -1 on both axes stands for no boat on the map, and it remains when the save names no
    // coordinates.
    g.boat_x = g.boat_y = -1;
    game_copy_id(g.boat_zone, sizeof g.boat_zone, zone_text(b));
    const ZoneDef *zone = nullptr;
    // A boat without a zone of its own is checked against the hero's zone, so position() must have
    // run before this.
    if (!this->zone("boat", g.boat_zone[0] ? g.boat_zone : g.zone, &zone)) return false;
    return coord(b, "boat", "x", zone, true, &g.boat_x, true) &&
           coord(b, "boat", "y", zone, false, &g.boat_y, true);
}

bool Loader::towns_and_castles(const cJSON *root) {
    Game &g = *g_;
    const cJSON *e;
    int i = 0;
    const cJSON *towns = member(root, "towns");
    if (cJSON_IsArray(towns) && g.towns) cJSON_ArrayForEach(e, towns) {
            // Rows are matched by position: element i overwrites row i, id included, and elements
            // beyond the game's towns are ignored. Castles follow the same rule.
            if (i >= g.town_count) break;
            Town &t = g.towns[i++];
            text(t.id, sizeof t.id, e, "id");
            t.visited = truth(e, "visited");
            text(t.spell_for_sale, sizeof t.spell_for_sale, e, "spell_for_sale");
        }
    i = 0;
    const cJSON *castles = member(root, "castles");
    if (cJSON_IsArray(castles) && g.castles) cJSON_ArrayForEach(e, castles) {
            if (i >= g.castle_count) break;
            Castle &c = g.castles[i];
            const Where where("castles", i++);
            text(c.id, sizeof c.id, e, "id");
            c.visited = truth(e, "visited");
            c.known = truth(e, "known");
            const char *owner = string_member(e, "owner");
            // A castle with no owner, or an unknown one, belongs to the player, and `taken` then
            // defaults to true. For any other owner it defaults to false.
            c.owner = !owner                                ? OWNER_PLAYER
                      : std::strcmp(owner, "monsters") == 0 ? OWNER_MONSTERS
                      : std::strcmp(owner, "villain") == 0  ? OWNER_VILLAIN
                      : std::strcmp(owner, "special") == 0  ? OWNER_SPECIAL
                                                            : OWNER_PLAYER;
            c.taken = boolean(e, "taken", c.owner == OWNER_PLAYER);
            text(c.villain, sizeof c.villain, e, "villain");
            // Cleared first, so slots that the save does not list end up empty.
            std::memset(c.garrison, 0, sizeof c.garrison);
            // Stacks go to the slot they name, else to the slots 0 upwards.
            int next = 0;
            const cJSON *s;
            const cJSON *garrison = member(e, "garrison");
            if (cJSON_IsArray(garrison)) cJSON_ArrayForEach(s, garrison) {
                    if (next >= GAME_ARMY_SLOTS) break;
                    // A stack without a troop or a count is passed over and uses up no slot.
                    if (!string_member(s, "troop") || !cJSON_IsNumber(member(s, "count"))) continue;
                    int slot = next;
                    if (!num(s, Where(where, "garrison", next), "slot", 0, GAME_ARMY_SLOTS - 1, &slot))
                        return false;
                    // Stacks without a slot number follow on from the last one placed: no number,
                    // then 3, then no number puts them in slots 0, 3 and 4, after which the
                    // garrison is full and the loop ends.
                    next = slot + 1;
                    text(c.garrison[slot].troop_id, sizeof c.garrison[slot].troop_id, s, "troop");
                    if (!count(s, Where(where, "garrison", slot), "count", &c.garrison[slot].count))
                        return false;
                }
        }
    return true;
}

bool Loader::scepter(const cJSON *s) {
    if (!cJSON_IsObject(s)) return true;
    game_copy_id(g_->scepter_zone, sizeof g_->scepter_zone, zone_text(s));
    const ZoneDef *zone = nullptr;
    if (!this->zone("scepter", g_->scepter_zone, &zone)) return false;
    // A zone without a square for the scepter leaves it at -1, -1.
    const cJSON *x = member(s, "x"), *y = member(s, "y");
    // Only -1 on both axes is accepted as no square. In a known zone, a single -1 goes on to
    // cell() and is refused there.
    if (cJSON_IsNumber(x) && cJSON_IsNumber(y) && x->valuedouble == -1 && y->valuedouble == -1) {
        g_->scepter_x = g_->scepter_y = -1;
        return true;
    }
    return cell(s, "scepter", zone, &g_->scepter_x, &g_->scepter_y);
}

// The element's zone and cell, when it has the members a table row needs.
struct Place {
    // Borrowed from the document, so the table rows copy it.
    const char *zone_id;
    const ZoneDef *zone;
    int x, y;
};

// Tested before a row is read, so that x and y are really in the save. cell() lets missing ones
// pass, and the row would then quietly lie at 0, 0.
bool has_place(const cJSON *e) {
    return Loader::zone_text(e) && cJSON_IsNumber(member(e, "x")) && cJSON_IsNumber(member(e, "y"));
}

bool Loader::tables(const cJSON *root) {
    Game &g = *g_;
    const cJSON *e;
    Where where("");
    // Captures `e` by reference and so reads the element the current loop stands on. It also
    // leaves `where` set to that row, which the dwellings use for their counts.
    auto place = [&](const char *table, int i, Place *p) {
        where = Where(table, i);
        p->zone_id = zone_text(e);
        return zone(where, p->zone_id, &p->zone) && cell(e, where, p->zone, &p->x, &p->y);
    };
    int i = 0;
    const cJSON *list = member(root, "consumed");
    if (cJSON_IsArray(list)) cJSON_ArrayForEach(e, list) {
            // Elements without a place are skipped before i moves, so the index in a refusal
            // counts only the rows that had one.
            if (!has_place(e)) continue;
            Place p{};
            if (!place("consumed", i++, &p)) return false;
            // Room is reserved before the count goes up, so the count does not cover a row without
            // memory behind it. The other tables do the same.
            if (!GameReserveConsumed(&g, g.consumed.count + 1)) break;
            ConsumedTile &c = g.consumed.items[g.consumed.count++];
            game_copy_id(c.zone, sizeof c.zone, p.zone_id);
            c.x = p.x;
            c.y = p.y;
        }
    i = 0;
    list = member(root, "bridges");
    if (cJSON_IsArray(list)) cJSON_ArrayForEach(e, list) {
            if (!has_place(e)) continue;
            Place p{};
            if (!place("bridges", i++, &p)) return false;
            if (!GameReserveBridges(&g, g.bridges.count + 1)) break;
            Bridge &b = g.bridges.items[g.bridges.count++];
            game_copy_id(b.zone, sizeof b.zone, p.zone_id);
            b.x = p.x;
            b.y = p.y;
            b.vertical = truth(e, "vertical") ? 1 : 0;
        }
    list = member(root, "events_done");
    if (cJSON_IsArray(list)) cJSON_ArrayForEach(e, list) {
            // Needs only the two texts: the zone id is copied without being checked against the
            // pack, and no square is read.
            const char *zone_id = string_member(e, "zone"), *id = string_member(e, "id");
            if (!zone_id || !id) continue;
            if (!GameReserveEventsDone(&g, g.events_done.count + 1)) break;
            EventDone &d = g.events_done.items[g.events_done.count++];
            game_copy_id(d.zone, sizeof d.zone, zone_id);
            game_copy_id(d.event_id, sizeof d.event_id, id);
        }
    i = 0;
    list = member(root, "placements");
    if (cJSON_IsArray(list)) cJSON_ArrayForEach(e, list) {
            const char *kind = string_member(e, "kind");
            if (!has_place(e) || !kind) continue;
            Place p{};
            if (!place("placements", i++, &p)) return false;
            if (!GameReservePlacements(&g, g.placements.count + 1)) break;
            Placement &pl = g.placements.items[g.placements.count++];
            game_copy_id(pl.zone, sizeof pl.zone, p.zone_id);
            pl.x = p.x;
            pl.y = p.y;
            pl.kind = InteractFromString(kind);
            text(pl.id, sizeof pl.id, e, "id");
        }
    if (!foes(member(root, "foes"))) return false;
    i = 0;
    list = member(root, "dwellings");
    if (cJSON_IsArray(list)) cJSON_ArrayForEach(e, list) {
            if (!has_place(e)) continue;
            Place p{};
            if (!place("dwellings", i++, &p)) return false;
            // Built in a local and appended at the end, so a refused or unreserved row does not
            // get into the table.
            Dwelling d{};
            game_copy_id(d.zone, sizeof d.zone, p.zone_id);
            d.x = p.x;
            d.y = p.y;
            text(d.troop_id, sizeof d.troop_id, e, "troop");
            if (!count(e, where, "count", &d.count)) return false;
            // The count read above is the default, so a dwelling saved with 12 troops and no
            // maximum gets a maximum of 12.
            d.max_population = d.count;
            if (!count(e, where, "max_population", &d.max_population)) return false;
            if (!GameReserveDwellings(&g, g.dwellings.count + 1)) break;
            g.dwellings.items[g.dwellings.count++] = d;
        }
    return true;
}

// Fills each foe from three sources: the save, then the pack's army row for members the save
// leaves out, then fixed defaults. Elements without a place or an id are skipped; a bad value
// refuses the whole save.
bool Loader::foes(const cJSON *list) {
    if (!cJSON_IsArray(list)) return true;
    Game &g = *g_;
    const cJSON *e;
    int i = 0;
    cJSON_ArrayForEach(e, list) {
        if (!has_place(e) || !string_member(e, "id")) continue;
        const Where where("foes", i++);
        Foe f{};
        game_copy_id(f.zone, sizeof f.zone, zone_text(e));
        const ZoneDef *zone = nullptr;
        if (!this->zone(where, f.zone, &zone) || !cell(e, where, zone, &f.x, &f.y)) return false;
        // The foe's present square serves as its origin unless the save names another.
        f.origin_x = f.x;
        f.origin_y = f.y;
        if (!coord(e, where, "origin_x", zone, true, &f.origin_x) ||
            !coord(e, where, "origin_y", zone, false, &f.origin_y))
            return false;
        text(f.id, sizeof f.id, e, "id");
        f.alive = boolean(e, "alive", true);
        // Without a saved flag, an id that contains "friendly" marks the foe as friendly.
        f.friendly = boolean(e, "friendly", std::strstr(f.id, "friendly") != nullptr);
        // The lookup is handed the foe itself, so zone, squares and id are filled in before it.
        // Friendly foes are not looked up, hence the null tests on `row` from here on.
        const WanderingArmyDef *row = f.friendly ? nullptr : GameFoeArmy(&g, &f);
        f.is_static = boolean(e, "static", row && row->is_static);
        // Tests for the member and not for its contents, so an empty text in the save still
        // overrides the pack's troop.
        if (string_member(e, "requires_troop"))
            text(f.requires_troop, sizeof f.requires_troop, e, "requires_troop");
        else if (row)
            game_copy_id(f.requires_troop, sizeof f.requires_troop, row->requires_troop);
        f.scene_index = row ? row->scene_index : -1;
        // Indices run to scene_count - 1, and -1 means no scene. In a pack without scenes the
        // upper limit is itself -1, so only that value is accepted.
        const long long scenes_max = res_ ? res_->scene_count - 1LL : INT_MAX;
        if (!num(e, where, "scene_index", -1, scenes_max, &f.scene_index, SAVE_WORLD_MISMATCH)) return false;
        if (string_member(e, "scene_title"))
            text(f.scene_title, sizeof f.scene_title, e, "scene_title");
        else if (row)
            game_copy_id(f.scene_title, sizeof f.scene_title, row->title);
        const cJSON *garrison = member(e, "garrison");
        const cJSON *s;
        int slot = 0;
        if (cJSON_IsArray(garrison)) cJSON_ArrayForEach(s, garrison) {
                if (slot >= GAME_ARMY_SLOTS) break;
                const Where at(where, "garrison", slot);
                // Foe stacks fill the slots strictly in list order and name the troop under "id",
                // where castle garrisons use "troop" and may give a slot. An element without a
                // troop still takes its slot.
                GarrisonSlot &gs = f.garrison[slot++];
                if (string_member(s, "id")) text(gs.troop_id, sizeof gs.troop_id, s, "id");
                if (!count(s, at, "count", &gs.count)) return false;
            }
        if (!GameReserveFoes(&g, g.foes.count + 1)) break;
        g.foes.items[g.foes.count++] = f;
    }
    return true;
}

// Rebuilds the fog of each zone listed, keyed by zone id, and also copies the fog of the zone the
// hero is in to `live`. It reads res_ without a test, so load() calls it only with a pack. Zones
// that the pack lacks are skipped.
bool Loader::fogs(const cJSON *state, const Map *map, Fog *live) {
    Game &g = *g_;
    // position() has to run first, as its zone decides which fog goes to the screen; an empty one
    // falls back to the map's zone and then to a fixed id.
    const char *live_zone = g.zone[0] ? g.zone : (map && map->zone_id[0] ? map->zone_id : "continentia");
    const cJSON *m;
    cJSON_ArrayForEach(m, state) {
        if (!cJSON_IsObject(m) || !m->string) continue;
        const int z = resources_zone_index(res_, m->string);
        const cJSON *rows = member(m, "fog");
        // No rows: a zone never entered, whose fog is not made yet.
        if (z < 0 || z >= g.zone_count || !g.zone_fog || !cJSON_IsArray(rows) || !rows->child) continue;
        const ZoneDef &zone = res_->zones[z];
        Fog &fog = g.zone_fog[z];
        if (!FogSize(&fog, zone.width, zone.height))
            return refuse(SAVE_PARSE_ERROR, "map_state.%s: no memory for a %d x %d fog", zone.id, zone.width,
                          zone.height);
        // The loop below only sets cells to 1, so it counts on a fog that starts out clear.
        FogInit(&fog);
        // Each hex digit holds four cells, rounded up: a width of 64 needs 16 digits and a width
        // of 65 needs 17.
        const size_t digits = static_cast<size_t>((zone.width + 3) / 4);
        int y = 0;
        const cJSON *row;
        cJSON_ArrayForEach(row, rows) {
            if (y >= zone.height) break;
            if (cJSON_IsString(row)) {
                const char *t = row->valuestring;
                const size_t n = std::strlen(t);
                if (n != digits)
                    return refuse(SAVE_WORLD_MISMATCH,
                                  "map_state.%s.fog[%d] has %zu digits, the zone needs %zu", zone.id, y, n,
                                  digits);
                for (size_t k = 0; k < n; ++k) {
                    const int v = snapshot_hex_value(t[k]);
                    // The character is printed only if it is plain ASCII; others show as '?',
                    // which keeps the message readable.
                    if (v < 0)
                        return refuse(SAVE_WORLD_MISMATCH, "map_state.%s.fog[%d] holds '%c', no hex digit",
                                      zone.id, y, t[k] >= 32 && t[k] < 127 ? t[k] : '?');
                    // The highest bit is the leftmost cell: the digit A, binary 1010, at k = 2
                    // covers the cells 8 to 11 and sets 8 and 10. At a width of 65 the last digit
                    // has one real cell, and the width test drops its other three bits.
                    for (int j = 0; j < 4; ++j) {
                        const int x = static_cast<int>(4 * k) + j;
                        if (x < zone.width && (v & (8 >> j))) FogSet(&fog, x, y, 1);
                    }
                }
            }
            // A row that is no string still uses up its line, so the rows after it stay at their
            // own height.
            ++y;
        }
        if (live && std::strcmp(zone.id, live_zone) == 0 && !FogCopy(live, &fog))
            return refuse(SAVE_PARSE_ERROR, "map_state.%s: no memory for the live fog", zone.id);
    }
    return true;
}

// Replaces old troop ids by the ones the pack uses now, in place. It has to run after every table
// that holds a troop id is loaded: the army, castle garrisons, foes with their required troop, and
// dwellings.
void Loader::aliases() {
    if (!res_ || res_->troop_alias_count <= 0) return;
    auto map_id = [this](char *id, size_t size) {
        if (const char *real = id[0] ? resources_troop_alias(res_, id) : nullptr)
            game_copy_id(id, size, real);
    };
    Game &g = *g_;
    for (ArmySlot &s : g.army)
        map_id(s.troop_id, sizeof s.troop_id);
    for (int i = 0; g.castles && i < g.castle_count; ++i)
        for (GarrisonSlot &s : g.castles[i].garrison)
            map_id(s.troop_id, sizeof s.troop_id);
    for (int i = 0; i < g.foes.count; ++i) {
        Foe &f = g.foes.items[i];
        for (GarrisonSlot &s : f.garrison)
            map_id(s.troop_id, sizeof s.troop_id);
        map_id(f.requires_troop, sizeof f.requires_troop);
    }
    for (int i = 0; i < g.dwellings.count; ++i)
        map_id(g.dwellings.items[i].troop_id, sizeof g.dwellings.items[i].troop_id);
}

// Runs the readers in a fixed order, of which two points matter: position comes before the boat
// and the fog, which use its zone, and aliases come last. On false the scratch game is half filled
// and fit only to be freed; code() and why() tell the reason.
bool Loader::load(const cJSON *root, const Map *map, Fog *live) {
    g_->loaded_version = SNAPSHOT_VERSION;
    if (!seed(root) || !character(member(root, "character")) || !stats(member(root, "stats")) ||
        !position(member(root, "position")) || !army(member(root, "army")) || !magic_and_contract(root) ||
        !boat(member(root, "boat")) || !towns_and_castles(root) || !scepter(member(root, "scepter")) ||
        !tables(root))
        return false;
    const cJSON *state = member(root, "map_state");
    if (cJSON_IsObject(state)) {
        // Fog sizes come from the pack, so without one there is nothing to check them against.
        // Leaving early skips no work in aliases(), which also does nothing without a pack.
        if (!res_) return true;
        if (!fogs(state, map, live)) return false;
    }
    aliases();
    return true;
}

}  // namespace

// ---------------------------------------------------------------- interfaces

char *read_whole_file(const char *path, size_t *size) {
    ReadFailure why;
    // The largest limit that still leaves room for the terminator. The reason for a failure is
    // dropped, so callers see only null.
    return read_limited(path, SIZE_MAX - 1, size, &why);
}

// The results are string literals: they stay valid and must not be freed.
const char *SaveResultText(int code) {
    switch (code) {
        case SAVE_OK:
            return "OK";
        case SAVE_IO_ERROR:
            return "I/O error";
        case SAVE_PARSE_ERROR:
            return "parse error";
        case SAVE_OLD_VERSION:
            return "save was made by an older Tallowmark";
        case SAVE_WORLD_MISMATCH:
            return "save doesn't match current world";
        case SAVE_OTHER_PACK:
            return "save belongs to a different game pack";
        default:
            return "unknown error";
    }
}

// Returns 0 when the save is in place and 1 for any failure. The whole text is built in memory
// before the disk is touched, so a failed snapshot leaves the old save alone.
int SaveGameWrite(const char *path, const Game *game, const Map *map, const Fog *fog) {
    if (!path || !path[0]) return 1;
    cJSON *doc = state_build_snapshot(game, nullptr, map, fog, nullptr, nullptr, 0, 0);
    if (!doc) return 1;
    char *text = cJSON_Print(doc);
    cJSON_Delete(doc);
    if (!text) return 1;
    const bool ok = replace_file(path, text, std::strlen(text));
    // cJSON_Print allocates with cJSON's own hooks, so its text goes back through cJSON_free and
    // not free.
    cJSON_free(text);
    return ok ? 0 : 1;
}

int SaveGameRead(const char *path, Game *game, const Map *map, Fog *fog) {
    return SaveGameReadWhy(path, game, map, fog, nullptr, 0);
}

// Returns a SAVE_ code and, if `why` is given, a text for the player; the fuller line goes to
// standard output. Until every check has passed, game and fog are untouched, so the caller can go
// on playing after a refusal. `game` must carry its resources, which choose the pack to check
// against, and `fog` may be null.
int SaveGameReadWhy(const char *path, Game *game, const Map *map, Fog *fog, char *why, size_t why_size) {
    // Emptied first, because the failure exit below fills in the general text only where nothing
    // more exact was written.
    if (why && why_size > 0) why[0] = '\0';
    const char *shown = path ? path : "(no path)";
    ReadFailure failure;
    size_t size = 0;
    char *text = read_limited(path, SAVE_FILE_MAX_BYTES, &size, &failure);
    if (!text) {
        std::printf("SaveGameRead: %s %s\n", shown, read_failure_text(failure));
        if (why && why_size > 0) std::snprintf(why, why_size, "%s", SaveResultText(SAVE_IO_ERROR));
        return SAVE_IO_ERROR;
    }
    cJSON *root = pack_json_parse(text, size, nullptr);
    std::free(text);
    if (!root) {
        std::printf("SaveGameRead: %s is no JSON document (empty, cut short or damaged)\n", shown);
        if (why && why_size > 0) std::snprintf(why, why_size, "%s", SaveResultText(SAVE_PARSE_ERROR));
        return SAVE_PARSE_ERROR;
    }
    int code = SAVE_OK;
    // From here each check runs only while `code` is still SAVE_OK, so the first problem found is
    // the one reported.
    if (!is_version(root)) {
        const cJSON *v = member(root, "version");
        if (cJSON_IsNumber(v))
            std::printf("SaveGameRead: %s is of format version %.17g; this program reads version %d\n", shown,
                        v->valuedouble, SNAPSHOT_VERSION);
        else
            std::printf("SaveGameRead: %s has no format version; this program reads version %d\n", shown,
                        SNAPSHOT_VERSION);
        code = SAVE_OLD_VERSION;
    }
    const Resources *res = game ? game->resources : nullptr;
    const char *saved_pack = string_member(root, "pack_id");
    // Compared only when both sides name a pack; a save without a pack id is let through to the
    // checks on zones and squares.
    if (code == SAVE_OK && res && res->pack_id[0] && saved_pack &&
        std::strcmp(saved_pack, res->pack_id) != 0) {
        std::printf("SaveGameRead: %s belongs to the pack '%s', not '%s'\n", shown, saved_pack, res->pack_id);
        code = SAVE_OTHER_PACK;
    }
    // The save fills a scratch game; the running one is replaced only when
    // every member was accepted.
    Game scratch{};
    // GameAlloc is given nothing but the scratch game, so the pack has to be attached before the
    // call.
    scratch.resources = game ? game->resources : nullptr;
    Fog live{};
    if (code == SAVE_OK && (!game || !GameAlloc(&scratch))) {
        std::printf("SaveGameRead: %s: no game to load into\n", shown);
        code = SAVE_PARSE_ERROR;
    }
    // Given the size of the caller's fog, so that a save without fog for the hero's zone still
    // hands back a grid of the expected size.
    if (code == SAVE_OK && fog && !FogSize(&live, fog->width, fog->height)) {
        std::printf("SaveGameRead: %s: no memory for the fog\n", shown);
        code = SAVE_PARSE_ERROR;
    }
    if (code == SAVE_OK) {
        Loader loader(&scratch, res);
        if (!loader.load(root, map, fog ? &live : nullptr)) {
            std::printf("SaveGameRead: %s refused: %s\n", shown, loader.why());
            code = loader.code();
            // The value refused says more than the code's text.
            if (why && why_size > 0) std::snprintf(why, why_size, "%s", loader.why());
        }
    }
    // Deleted only now, as the loader and `saved_pack` use texts inside the document. The reason
    // for a refusal was copied out of the loader already.
    cJSON_Delete(root);
    // The one exit for every refusal after parsing. Scratch game and fog are zeroed at the start,
    // so they are released here even when nothing was allocated for them.
    if (code != SAVE_OK) {
        if (why && why_size > 0 && !why[0]) std::snprintf(why, why_size, "%s", SaveResultText(code));
        GameFree(&scratch);
        FogFree(&live);
        return code;
    }
    // The old tables are freed, and the plain copy then hands the scratch game's pointers over to
    // `game`. The scratch must not be freed after that, since both would share the same memory;
    // the fog changes hands in the same way.
    GameFree(game);
    *game = scratch;
    if (fog) {
        FogFree(fog);
        *fog = live;
    }
    return SAVE_OK;
}

// Returns 0 on success, 1 if the file cannot be read or an argument is null, 2 if it is no JSON
// and 3 for another version. The header is cleared first, so `valid` stays false on failure. No
// pack is compared here: the id and hash are passed on for the caller to judge.
int SaveGameReadHeader(const char *path, SaveHeader *header) {
    if (header) std::memset(header, 0, sizeof *header);
    if (!path || !header) return 1;
    ReadFailure failure;
    size_t size = 0;
    char *text = read_limited(path, SAVE_FILE_MAX_BYTES, &size, &failure);
    if (!text) return 1;
    cJSON *root = pack_json_parse(text, size, nullptr);
    std::free(text);
    if (!root) return 2;
    if (!is_version(root)) {
        cJSON_Delete(root);
        return 3;
    }
    header->valid = true;
    const cJSON *c = member(root, "character");
    // The header gets copies, because the document is deleted before the function returns.
    game_copy_id(header->name, sizeof header->name, string_member(c, "name"));
    game_copy_id(header->class_id, sizeof header->class_id, string_member(c, "class"));
    game_copy_id(header->rank_title, sizeof header->rank_title, string_member(c, "rank_title"));
    const cJSON *s = member(root, "stats");
    // Values beyond an int are no days or gold of a real game; they show as 0.
    auto int_of = [](const cJSON *m) {
        // The range is tested before the cast for the same reason as in Loader::num, but a header
        // only shows the save, so a bad value becomes 0 and refuses nothing.
        return cJSON_IsNumber(m) && std::isfinite(m->valuedouble) && m->valuedouble >= INT_MIN &&
                       m->valuedouble <= INT_MAX
                   ? static_cast<int>(m->valuedouble)
                   : 0;
    };
    header->days_left = int_of(member(s, "days_left"));
    header->gold = int_of(member(s, "gold"));
    game_copy_id(header->zone, sizeof header->zone, string_member(member(root, "position"), "zone"));
    game_copy_id(header->pack_id, sizeof header->pack_id, string_member(root, "pack_id"));
    game_copy_id(header->pack_hash, sizeof header->pack_hash, string_member(root, "pack_hash"));
    cJSON_Delete(root);
    return 0;
}
