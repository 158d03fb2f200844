// The Game record's life: allocation, freeing, the growable tables, copying
// and the fingerprint of everything the rules can change.
#include "world/game.h"

#include <cstdlib>
#include <cstring>

#include "resources/resources.h"

namespace {

// Keeps the storage of a Game record and hashes its contents. GameAlloc sizes the arrays from the
// resources and the catalog counts, the GameReserve functions grow the tables, and GameCopy and
// GameCopyForBattle write into a dst that keeps its own storage. GameAlloc and GameFree free the
// pointers they find, so a record must be zeroed before its first use. A failed allocation or copy
// ends in GameFree, which leaves an empty record that still holds its resources pointer.
// GameFingerprint feeds the fields through Hasher into game_fnv1a, with zeros in place of
// addresses, so that equal contents in different storage hash alike.
template <typename T>
T *alloc_array(int n) {
    if (n <= 0) return nullptr;
    return static_cast<T *>(std::calloc(static_cast<size_t>(n), sizeof(T)));
}

// Takes the pointer by reference and nulls it, so GameFree can run on a half-built record or twice
// on the same one without freeing a block again.
template <typename T>
void free_array(T *&p) {
    std::free(p);
    p = nullptr;
}

// Makes room for n items by doubling from 16 and leaves count alone: a fresh table asked for 20
// gets 32. When it returns false the table is as it was, with its old items still valid.
template <typename T>
bool reserve(GrowTable<T> &t, int n) {
    if (t.capacity >= n) return true;
    // Held in 64 bits because doubling towards a large n can pass the range of int before the
    // limit below is tested.
    long long cap = t.capacity > 0 ? t.capacity : 16;
    while (cap < n)
        cap *= 2;
    // Limits a table to 1 GiB. For a 32-byte record that is 33554432 items, so the capacity also
    // fits back into an int.
    if (cap > (1LL << 30) / static_cast<long long>(sizeof(T))) return false;
    // The result goes into a local first: on failure realloc returns null but keeps the old block,
    // which t.items must still own.
    auto *items = static_cast<T *>(std::realloc(t.items, static_cast<size_t>(cap) * sizeof(T)));
    if (!items) return false;
    int old = t.capacity > 0 ? t.capacity : 0;
    // realloc leaves the added part unset. Growing from 16 to 32 zeroes places 16 to 31, which
    // keeps the rule that places past count are zero.
    std::memset(static_cast<void *>(items + old), 0, static_cast<size_t>(cap - old) * sizeof(T));
    t.items = items;
    t.capacity = static_cast<int>(cap);
    return true;
}

template <typename T>
void table_free(GrowTable<T> &t) {
    std::free(t.items);
    t.items = nullptr;
    t.count = 0;
    t.capacity = 0;
}

// Makes dst hold src's live items. dst grows if it must but does not shrink, and a negative src
// count is taken as zero. If growing fails, dst is left unchanged.
template <typename T>
bool table_copy(GrowTable<T> &dst, const GrowTable<T> &src) {
    int n = src.count > 0 ? src.count : 0;
    if (n > 0) {
        if (dst.capacity < n && !reserve(dst, n)) return false;
        std::memcpy(static_cast<void *>(dst.items), src.items, static_cast<size_t>(n) * sizeof(T));
    }
    // Places past the live items stay zeroed, as a fresh table has them.
    if (dst.items && dst.capacity > n)
        std::memset(static_cast<void *>(dst.items + n), 0, static_cast<size_t>(dst.capacity - n) * sizeof(T));
    dst.count = n;
    return true;
}

// Copies an owned array of src into dst's, reusing dst's when the counts agree.
template <typename T>
bool array_copy(T *&dst, int dst_count, const T *src, int src_count) {
    // dst_count must be the count dst was allocated with, not the one already copied from src, or
    // the memcpy could overrun a smaller block.
    if (dst && dst_count == src_count && src_count > 0 && src) {
        std::memcpy(static_cast<void *>(dst), src, static_cast<size_t>(src_count) * sizeof(T));
        return true;
    }
    free_array(dst);
    // A missing or empty source is a success and leaves dst null, so callers can't tell it from a
    // failure by the pointer, only by the result.
    if (!src || src_count < 1) return true;
    dst = static_cast<T *>(std::malloc(static_cast<size_t>(src_count) * sizeof(T)));
    if (!dst) return false;
    std::memcpy(static_cast<void *>(dst), src, static_cast<size_t>(src_count) * sizeof(T));
    return true;
}

// Copies src's scalars over dst, which keeps its own storage (own is dst as
// it was before).
void copy_scalars(Game *dst, const Game &own, const Game *src) {
    // Copies the whole record, pointers included, so for a moment dst points at src's storage. An
    // owned pointer not put back below would be freed by both records. The resources pointer is
    // left as src's on purpose of sharing: neither record owns it.
    std::memcpy(static_cast<void *>(dst), src, sizeof *dst);
    dst->spell_charges = own.spell_charges;
    dst->spells_learned = own.spells_learned;
    dst->contract_cycle = own.contract_cycle;
    dst->villains_caught = own.villains_caught;
    dst->villains_prefought = own.villains_prefought;
    dst->artifacts_found = own.artifacts_found;
    dst->zones_discovered = own.zones_discovered;
    dst->zone_rites = own.zone_rites;
    dst->orbs_found = own.orbs_found;
    dst->zone_fog = own.zone_fog;
    dst->towns = own.towns;
    dst->castles = own.castles;
    // The tables come back whole, with dst's old count and capacity, as table_copy needs them. The
    // plain counts, such as town_count, are src's from here on, which is why callers take the old
    // sizes from own.
    dst->consumed = own.consumed;
    dst->bridges = own.bridges;
    dst->events_done = own.events_done;
    dst->dwellings = own.dwellings;
    dst->placements = own.placements;
    dst->foes = own.foes;
    dst->io_messages = own.io_messages;
    // io_head and io_count are still src's here and don't fit dst's buffer, so both callers reset
    // them.
    dst->io_capacity = own.io_capacity;
}

// src's arrays sized by the catalog (spells, artifacts, the contract cycle,
// villains, zones) into dst's, sized as own had them; false when one could
// not be allocated.
bool copy_catalog_arrays(Game *dst, const Game &own, const Game *src) {
    // The call stands before "&& ok" in these lines so that it runs even after an earlier failure;
    // the other way round, the short circuit would skip the remaining arrays.
    bool ok = true;
    ok = array_copy(dst->spell_charges, own.spell_count, src->spell_charges, src->spell_count) && ok;
    ok = array_copy(dst->spells_learned, own.spell_count, src->spells_learned, src->spell_count) && ok;
    ok = array_copy(dst->artifacts_found, own.artifact_count, src->artifacts_found, src->artifact_count) && ok;
    ok = array_copy(dst->contract_cycle, own.contract_cycle_len, src->contract_cycle, src->contract_cycle_len) &&
         ok;
    ok = array_copy(dst->villains_caught, own.villain_count, src->villains_caught, src->villain_count) && ok;
    ok = array_copy(dst->villains_prefought, own.villain_count, src->villains_prefought, src->villain_count) && ok;
    ok = array_copy(dst->zones_discovered, own.zone_count, src->zones_discovered, src->zone_count) && ok;
    ok = array_copy(dst->zone_rites, own.zone_count, src->zone_rites, src->zone_count) && ok;
    ok = array_copy(dst->orbs_found, own.zone_count, src->orbs_found, src->zone_count) && ok;
    return ok;
}

// FNV-1a constants, and what eight equal bytes do to the hash at once: a
// zero byte only multiplies, and a 0x01 byte adds or takes one before the
// multiply by the hash's parity, which then alternates.
constexpr uint32_t FNV_PRIME = 16777619u;

// Hashes the byte b n times over, starting from h. Being constexpr, it lets the tables and checks
// below be worked out at compile time.
constexpr uint32_t fnv_bytes(uint32_t h, unsigned char b, int n) {
    for (int i = 0; i < n; ++i)
        h = (h ^ b) * FNV_PRIME;
    return h;
}

// The prime to the eighth power modulo 2^32: the factor that eight zero bytes put on the hash.
constexpr uint32_t FNV_P8 = fnv_bytes(1u, 0, 8);
// Multiplying by an odd prime keeps parity, so the ones added and taken over eight 0x01 bytes
// depend only on whether the hash starts even or odd. Starting from 0 leaves just that sum for the
// even case.
constexpr uint32_t FNV_ONES_EVEN = fnv_bytes(0u, 1, 8);
// Starting from 1 also carries 1 * FNV_P8, which is subtracted to leave the sum for the odd case.
constexpr uint32_t FNV_ONES_ODD = fnv_bytes(1u, 1, 8) - FNV_P8;
constexpr uint64_t ONES_WORD = 0x0101010101010101ull;
// Entry z is the prime to the power z, the factor for z zero bytes in a row.
constexpr uint32_t FNV_POW[8] = {1u,
                                 FNV_PRIME,
                                 FNV_PRIME *FNV_PRIME,
                                 fnv_bytes(1u, 0, 3),
                                 fnv_bytes(1u, 0, 4),
                                 fnv_bytes(1u, 0, 5),
                                 fnv_bytes(1u, 0, 6),
                                 fnv_bytes(1u, 0, 7)};

// These compare the shortcuts with the byte-by-byte loop, using one even and one odd start so that
// both parity constants are tested.
static_assert(fnv_bytes(0x12345678u, 0, 8) == 0x12345678u * FNV_P8);
static_assert(fnv_bytes(0x12345678u, 1, 8) == 0x12345678u * FNV_P8 + FNV_ONES_EVEN);
static_assert(fnv_bytes(0x87654321u, 1, 8) == 0x87654321u * FNV_P8 + FNV_ONES_ODD);

// 32-bit FNV-1a over an explicit byte image. Small fields are gathered in a
// buffer first so that the image is hashed in long runs.
struct Hasher {
    // Lags behind the input while bytes wait in buf, so the result must be read through done().
    uint32_t h;
    size_t n = 0;
    unsigned char buf[2048];

    void flush() {
        h = game_fnv1a(h, buf, n);
        n = 0;
    }
    void bytes(const void *p, size_t len) {
        // Long input skips the buffer, but what is already waiting must be hashed first, or the
        // bytes would go in out of order.
        if (len > 512) {
            flush();
            h = game_fnv1a(h, p, len);
            return;
        }
        // At most 512 bytes reach this point, so after a flush they fit in the 2048-byte buffer.
        if (n + len > sizeof buf) flush();
        std::memcpy(buf + n, p, len);
        n += len;
    }
    // Has no path for long runs, so len must not exceed the buffer. Callers pass the size of an
    // int or a pointer.
    void zeros(size_t len) {
        if (n + len > sizeof buf) flush();
        std::memset(buf + n, 0, len);
        n += len;
    }
    // Hashes the object's raw bytes. A char array goes in at full width, tail included, so equal
    // texts hash alike only if their tails are equal too, which game_copy_id ensures. A struct
    // with padding must be passed field by field.
    template <typename T>
    void val(const T &x) {
        bytes(&x, sizeof x);
    }
    // Stands in for a pointer field with zero bytes of the same width, since addresses differ
    // between records that are otherwise equal.
    void ptr() { zeros(sizeof(void *)); }
    uint32_t done() {
        flush();
        return h;
    }
};

void hash_army(Hasher &hs, const ArmySlot *slots) {
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
        hs.val(slots[i].troop_id);
        hs.val(slots[i].count);
    }
}

void hash_garrison(Hasher &hs, const GarrisonSlot *slots) {
    for (int i = 0; i < GAME_ARMY_SLOTS; ++i) {
        hs.val(slots[i].troop_id);
        hs.val(slots[i].count);
    }
}

void hash_message(Hasher &hs, const PlayerIoMessage &m) {
    hs.val(m.channel);
    hs.val(m.kind);
    hs.val(m.header);
    hs.val(m.body);
    hs.val(m.face_kind);
    hs.val(m.face_index);
    hs.val(m.question_id);
    hs.val(m.answer_type);
    hs.val(m.max_value);
    hs.val(m.max_digits);
    hs.val(m.castle_id);
    hs.val(m.view_id);
    hs.val(m.replace);
    hs.val(m.dwelling_kind);
    hs.val(m.dwelling_population);
    hs.val(m.dwelling_cost);
    hs.val(m.dwelling_gold);
    hs.val(m.dwelling_cap);
    hs.val(m.town_id);
    hs.val(m.boat_x);
    hs.val(m.boat_y);
}

void hash_town(Hasher &hs, const Town &t) {
    hs.val(t.id);
    hs.val(t.visited);
    hs.val(t.spell_for_sale);
}

// Goes field by field because Castle has padding: 24 id bytes and three flags end at 27, and the
// int that follows is aligned to 28.
void hash_castle(Hasher &hs, const Castle &c) {
    hs.val(c.id);
    hs.val(c.visited);
    hs.val(c.known);
    hs.val(c.taken);
    hs.val(c.owner);
    hs.val(c.villain);
    hash_garrison(hs, c.garrison);
}

// Foe has a padding byte as well, before scene_index, so the foes table can't go through
// hash_table.
void hash_foe(Hasher &hs, const Foe &f) {
    hs.val(f.zone);
    hs.val(f.x);
    hs.val(f.y);
    hs.val(f.origin_x);
    hs.val(f.origin_y);
    hs.val(f.id);
    hash_garrison(hs, f.garrison);
    hs.val(f.alive);
    hs.val(f.friendly);
    hs.val(f.is_static);
    hs.val(f.requires_troop);
    hs.val(f.scene_index);
    hs.val(f.scene_title);
}

// The tables whose records hold no padding are hashed as their bytes.
static_assert(sizeof(ConsumedTile) == 24 + 2 * sizeof(int));
// A size equal to the sum of the fields shows there are no gaps. A new field in one of these
// records stops the build until the sum here is updated.
static_assert(sizeof(Bridge) == 24 + 3 * sizeof(int));
static_assert(sizeof(Dwelling) == 24 + 32 + 4 * sizeof(int));
static_assert(sizeof(Placement) == 24 + 32 + 3 * sizeof(int));

// Only for record types covered by the size checks above, since padding bytes would make equal
// tables hash differently.
template <typename T>
void hash_table(Hasher &hs, const GrowTable<T> &t) {
    if (t.items && t.count > 0) hs.bytes(t.items, static_cast<size_t>(t.count) * sizeof(T));
}

// Follows the order in which Game declares its fields. A field added to Game has no effect on the
// fingerprint until it is added here, and changing the order or a width changes the fingerprints
// produced.
void hash_record(Hasher &hs, const Game *g) {
    hs.ptr();  // resources
    hs.val(g->loaded_version);
    hs.val(g->seed);
    hs.val(g->seed_from_catalog);
    hs.val(g->seed_index);
    hs.val(g->autoplay);
    hs.val(g->name);
    hs.val(g->class_id);
    hs.val(g->rank_index);
    hs.val(g->rank_id);
    hs.val(g->rank_title);
    hs.val(g->difficulty);
    hs.val(g->mount);
    hs.val(g->gold);
    hs.val(g->commission_weekly);
    hs.val(g->leadership_base);
    hs.val(g->leadership_current);
    hs.val(g->followers_killed);
    hs.val(g->score);
    hs.val(g->spell_power);
    hs.val(g->max_spells);
    hs.val(g->knows_magic);
    hs.val(g->siege_weapons);
    hs.val(g->time_stop);
    hs.val(g->steps_left_today);
    hs.val(g->days_left);
    hs.val(g->game_over);
    hs.val(g->won);
    hs.val(g->last_commission);
    hs.val(g->week_troop);
    hs.val(g->week_renewed_spell);
    hs.val(g->last_week_on_hand);
    hs.val(g->last_week_army);
    hs.val(g->last_week_boat);
    hash_army(hs, g->left_unpaid);
    hs.val(g->blessed);
    hs.val(g->tributes);
    hs.val(g->options);
    hs.val(g->zone);
    hs.val(g->x);
    hs.val(g->y);
    hs.val(g->last_x);
    hs.val(g->last_y);
    hs.val(g->facing_left);
    hs.val(g->facing);
    hs.val(g->at_town);
    hs.val(g->at_home_castle);
    hs.val(g->at_dwelling_troop);
    hs.val(g->at_dwelling_x);
    hs.val(g->at_dwelling_y);
    hs.val(g->at_castle);
    hs.val(g->travel_mode);
    hs.val(g->hero_frame);
    hs.val(g->hero_moving);
    hs.val(g->hud_visible);
    hash_army(hs, g->army);
    // The size of storage goes in as zeros; the contents of the array are hashed later by
    // GameFingerprint.
    hs.zeros(sizeof(int));  // spell_count
    hs.ptr();               // spell_charges
    hs.ptr();               // spells_learned
    hs.val(g->active_contract);
    hs.val(g->contract_cycle_len);
    hs.ptr();  // contract_cycle
    hs.val(g->last_contract);
    hs.val(g->max_contract);
    hs.zeros(sizeof(int));  // villain_count
    hs.ptr();
    hs.ptr();
    hs.zeros(sizeof(int));  // artifact_count
    hs.ptr();
    hs.zeros(sizeof(int));  // zone_count
    hs.ptr();
    hs.ptr();
    hs.ptr();
    hs.ptr();  // zone_fog
    hs.val(g->has_boat);
    hs.val(g->boat_x);
    hs.val(g->boat_y);
    hs.val(g->boat_zone);
    hs.zeros(sizeof(int));  // town_count
    hs.ptr();
    hs.zeros(sizeof(int));  // castle_count
    hs.ptr();
    hs.val(g->scepter_zone);
    hs.val(g->scepter_x);
    hs.val(g->scepter_y);
    hs.val(g->first_draw);
    // Tables: items pointer and capacity zeroed; every count but events_done.
    hs.ptr();
    hs.val(g->consumed.count);
    hs.zeros(sizeof(int));
    hs.ptr();
    hs.val(g->bridges.count);
    hs.zeros(sizeof(int));
    // events_done: its count is zeroed here and GameFingerprint doesn't hash its items, so records
    // that differ only in finished events have the same fingerprint.
    hs.ptr();
    hs.zeros(sizeof(int));
    hs.zeros(sizeof(int));
    hs.ptr();
    hs.val(g->dwellings.count);
    hs.zeros(sizeof(int));
    hs.ptr();
    hs.val(g->placements.count);
    hs.zeros(sizeof(int));
    hs.ptr();
    hs.val(g->foes.count);
    hs.zeros(sizeof(int));
    hs.ptr();               // io_messages
    hs.zeros(sizeof(int));  // io_capacity
    // The start of the message ring is left out because the messages themselves are hashed in
    // queue order, wherever the ring begins.
    hs.zeros(sizeof(int));  // io_head
    hs.val(g->io_count);
}

}  // namespace

// Hashing a piece and passing the result on as h equals hashing the joined bytes in one call, so
// where Hasher flushes has no effect on the result. With n of 0 it returns h unchanged.
uint32_t game_fnv1a(uint32_t h, const void *bytes, size_t n) {
    const auto *b = static_cast<const unsigned char *>(bytes);
    size_t i = 0;
    // Runs of zero bytes (text tails, unseen fog) only multiply, and runs of
    // 0x01 bytes (seen fog) are hashed eight at a time; the result is the same
    // as byte by byte.
    while (i + 8 <= n) {
        uint64_t w;
        // memcpy is used because b + i need not be aligned for a 64-bit read.
        std::memcpy(&w, b + i, 8);
        if (w == 0) {
            h *= FNV_P8;
            i += 8;
        } else if (w == ONES_WORD) {
            // The parity of h before the run picks the constant; the arithmetic wraps modulo 2^32
            // as the byte loop does.
            h = h * FNV_P8 + ((h & 1u) ? FNV_ONES_ODD : FNV_ONES_EVEN);
            i += 8;
        } else if ((w & 0xFF) == 0) {
            // Relies on little-endian order, where the first byte in memory is the lowest of w.
            // For bytes 00 00 00 40 and so on, the lowest set bit is 30, and 30 / 8 gives 3 zero
            // bytes. w is nonzero with a zero low byte, so z is 1 to 7.
            int z = __builtin_ctzll(w) / 8;  // leading zero bytes in memory order
            h *= FNV_POW[z];
            i += static_cast<size_t>(z);
        } else {
            // Advances by a single byte so that the next pass can find a run of zeros or ones
            // starting at any offset.
            h = (h ^ b[i]) * FNV_PRIME;
            ++i;
        }
    }
    // Takes the last bytes, fewer than eight, which can't fill a word.
    for (; i < n; ++i)
        h = (h ^ b[i]) * FNV_PRIME;
    return h;
}

// dst is cleared before src is read, so src must not point into dst. With size 24, a text of 30
// characters is cut to 23, which keeps the last byte as the terminator.
void game_copy_id(char *dst, size_t size, const char *src) {
    if (!dst || size == 0) return;
    std::memset(dst, 0, size);
    if (!src || size < 2) return;
    // Looks at no more than size - 1 bytes of src, so a long text isn't scanned to its end.
    size_t n = strnlen(src, size - 1);
    std::memcpy(dst, src, n);
}

void GameFree(Game *game) {
    if (!game) return;
    free_array(game->spell_charges);
    free_array(game->spells_learned);
    free_array(game->contract_cycle);
    free_array(game->villains_caught);
    free_array(game->villains_prefought);
    free_array(game->artifacts_found);
    free_array(game->zones_discovered);
    free_array(game->zone_rites);
    free_array(game->orbs_found);
    // The fogs own their cells, so they go before the array that holds them, and before the memset
    // below clears zone_count.
    if (game->zone_fog)
        for (int i = 0; i < game->zone_count; ++i)
            FogFree(&game->zone_fog[i]);
    free_array(game->zone_fog);
    free_array(game->towns);
    free_array(game->castles);
    table_free(game->consumed);
    table_free(game->bridges);
    table_free(game->events_done);
    table_free(game->dwellings);
    table_free(game->placements);
    table_free(game->foes);
    free_array(game->io_messages);
    // The record doesn't own its resources, and GameAlloc reads the pointer right after calling
    // this, so it is carried across the wipe.
    Resources *res = game->resources;
    std::memset(static_cast<void *>(game), 0, sizeof *game);
    game->resources = res;
}

// Set game->resources before calling; what else the record held is freed and reset. Without
// resources the town, castle and zone counts stay 0. On failure the record is left empty.
bool GameAlloc(Game *game) {
    if (!game) return false;
    GameFree(game);
    const Resources *res = game->resources;
    if (res) {
        game->town_count = res->town_count;
        game->castle_count = res->castle_count;
        game->zone_count = res->zone_count;
        // Kept at 1 or more, so contract_cycle is non-null after a successful call: a cycle_length
        // of 0 still gives one empty id.
        game->contract_cycle_len = res->cycle_length > 1 ? res->cycle_length : 1;
    } else {
        game->contract_cycle_len = 5;
    }
    if (game->town_count < 0) game->town_count = 0;
    if (game->castle_count < 0) game->castle_count = 0;
    if (game->zone_count < 0) game->zone_count = 0;
    game->spell_count = spells_count();
    game->villain_count = villains_count();
    game->artifact_count = artifacts_count();

    bool ok = true;
    // Gathers the failures so that they are handled in one place. alloc_array returns null for an
    // empty array as well as for a failure, so the checks let a count of 0 pass.
    auto need = [&ok](bool got) { ok = ok && got; };
    game->spell_charges = alloc_array<int>(game->spell_count);
    need(game->spell_count <= 0 || game->spell_charges);
    game->spells_learned = alloc_array<bool>(game->spell_count);
    need(game->spell_count <= 0 || game->spells_learned);
    game->contract_cycle = alloc_array<char[GAME_ID_SIZE]>(game->contract_cycle_len);
    need(game->contract_cycle != nullptr);
    game->villains_caught = alloc_array<bool>(game->villain_count);
    game->villains_prefought = alloc_array<bool>(game->villain_count);
    need(game->villain_count <= 0 || (game->villains_caught && game->villains_prefought));
    game->artifacts_found = alloc_array<bool>(game->artifact_count);
    need(game->artifact_count <= 0 || game->artifacts_found);
    game->zones_discovered = alloc_array<bool>(game->zone_count);
    game->zone_rites = alloc_array<bool>(game->zone_count);
    game->orbs_found = alloc_array<bool>(game->zone_count);
    // Zeroed fogs have no size and no cells; their cells are not allocated here.
    game->zone_fog = alloc_array<Fog>(game->zone_count);
    need(game->zone_count <= 0 ||
         (game->zones_discovered && game->zone_rites && game->orbs_found && game->zone_fog));
    game->towns = alloc_array<Town>(game->town_count);
    need(game->town_count <= 0 || game->towns);
    game->castles = alloc_array<Castle>(game->castle_count);
    need(game->castle_count <= 0 || game->castles);
    if (!ok) {
        GameFree(game);
        return false;
    }
    return true;
}

// Like the five functions after it, changes capacity and not count, and returns false for a null
// game. Growth can move the items, so pointers into the table must be taken again afterwards.
bool GameReserveFoes(Game *game, int n) {
    return game && reserve(game->foes, n);
}
bool GameReservePlacements(Game *game, int n) {
    return game && reserve(game->placements, n);
}
bool GameReserveConsumed(Game *game, int n) {
    return game && reserve(game->consumed, n);
}
bool GameReserveBridges(Game *game, int n) {
    return game && reserve(game->bridges, n);
}
bool GameReserveEventsDone(Game *game, int n) {
    return game && reserve(game->events_done, n);
}
bool GameReserveDwellings(Game *game, int n) {
    return game && reserve(game->dwellings, n);
}

// Makes dst an independent copy that shares only the resources pointer. A null src, or src equal
// to dst, returns true and changes nothing. On failure dst is emptied, not left half copied.
bool GameCopy(Game *dst, const Game *src) {
    if (!dst) return false;
    if (!src || src == dst) return true;

    // A shallow copy that remembers dst's pointers and old counts once the scalars are
    // overwritten. It owns nothing and must not be passed to GameFree.
    Game own = *dst;
    copy_scalars(dst, own, src);
    // zone_count has to match the fog array dst holds, which is still its old one until it is
    // rebuilt below.
    dst->zone_count = own.zone_count;

    bool ok = true;
    ok = array_copy(dst->towns, own.town_count, src->towns, src->town_count) && ok;
    ok = array_copy(dst->castles, own.castle_count, src->castles, src->castle_count) && ok;
    ok = copy_catalog_arrays(dst, own, src) && ok;

    // A src without fog, such as one made by GameCopyForBattle, counts as having no zones here.
    int zones = src->zone_fog && src->zone_count > 0 ? src->zone_count : 0;
    // With equal counts the fog array is kept and FogCopy writes into the existing entries.
    // Otherwise the old fogs are freed by the old count before the new array is made.
    if (own.zone_count != zones || !dst->zone_fog) {
        if (dst->zone_fog)
            for (int i = 0; i < own.zone_count; ++i)
                FogFree(&dst->zone_fog[i]);
        free_array(dst->zone_fog);
        dst->zone_fog = alloc_array<Fog>(zones);
        if (zones > 0 && !dst->zone_fog) ok = false;
    }
    // Falls to 0 when the array couldn't be allocated, because the loop below indexes zone_fog
    // without testing it.
    dst->zone_count = dst->zone_fog ? zones : 0;
    for (int i = 0; i < dst->zone_count; ++i)
        ok = FogCopy(&dst->zone_fog[i], &src->zone_fog[i]) && ok;

    ok = table_copy(dst->consumed, src->consumed) && ok;
    ok = table_copy(dst->bridges, src->bridges) && ok;
    ok = table_copy(dst->events_done, src->events_done) && ok;
    ok = table_copy(dst->dwellings, src->dwellings) && ok;
    ok = table_copy(dst->placements, src->placements) && ok;
    ok = table_copy(dst->foes, src->foes) && ok;

    // dst's ring is refilled from its first place, whatever the position of src's head.
    dst->io_head = 0;
    dst->io_count = 0;
    int n = src->io_messages && src->io_capacity > 0 ? src->io_count : 0;
    if (n > 0) {
        if (dst->io_capacity < n) {
            // Takes src's whole capacity, not just n, so dst gets as much room for messages as src
            // has.
            int cap = src->io_capacity;
            auto *grown = static_cast<PlayerIoMessage *>(
                std::calloc(static_cast<size_t>(cap), sizeof(PlayerIoMessage)));
            if (grown) {
                std::free(dst->io_messages);
                dst->io_messages = grown;
                dst->io_capacity = cap;
            } else {
                ok = false;
            }
        }
        if (dst->io_capacity >= n) {
            // Unwraps the ring: with a capacity of 8, head 6 and count 4, src's places 6, 7, 0 and
            // 1 go to places 0 to 3.
            for (int i = 0; i < n; ++i)
                dst->io_messages[i] = src->io_messages[(src->io_head + i) % src->io_capacity];
            dst->io_count = n;
        }
    }

    if (!ok) {
        GameFree(dst);
        return false;
    }
    return true;
}

// Handles null and equal arguments as GameCopy does. The tables and the message buffer keep their
// storage, so a dst used again needn't allocate them anew.
bool GameCopyForBattle(Game *dst, const Game *src) {
    if (!dst) return false;
    if (!src || src == dst) return true;

    Game own = *dst;
    copy_scalars(dst, own, src);
    // zone_count stays src's, since the three zone flag arrays are sized by it, although zone_fog
    // ends up null. Code that walks the fogs must therefore test the pointer and not only the
    // count.
    bool ok = copy_catalog_arrays(dst, own, src);

    // The world's tables stay empty: no fog, towns or castles, and tables
    // with no live items (those they had are zeroed, as table_copy leaves
    // places past the live ones).
    if (dst->zone_fog) {
        // Uses the old count, because dst->zone_count is already src's: with 4 old fogs and 2
        // zones in src, the last two would leak.
        for (int i = 0; i < own.zone_count; ++i)
            FogFree(&dst->zone_fog[i]);
        free_array(dst->zone_fog);
    }
    free_array(dst->towns);
    // Set to 0 along with the freed array, since copy_scalars had put src's count here.
    dst->town_count = 0;
    free_array(dst->castles);
    dst->castle_count = 0;
    auto empty = [](auto &table) {
        if (table.items && table.count > 0)
            std::memset(static_cast<void *>(table.items), 0, static_cast<size_t>(table.count) * sizeof *table.items);
        table.count = 0;
    };
    empty(dst->consumed);
    empty(dst->bridges);
    empty(dst->events_done);
    empty(dst->dwellings);
    empty(dst->placements);
    empty(dst->foes);
    dst->io_head = 0;
    dst->io_count = 0;

    if (!ok) {
        GameFree(dst);
        return false;
    }
    return true;
}

// Returns basis for a null game. Passing an earlier result as basis chains several records into
// one value.
uint32_t GameFingerprint(const Game *game, uint32_t basis) {
    if (!game) return basis;
    Hasher hs{basis, 0, {}};
    hash_record(hs, game);
    // Walks from the head, so a wrapped ring and the unwrapped one GameCopy makes from it hash
    // alike.
    if (game->io_messages && game->io_capacity > 0)
        for (int i = 0; i < game->io_count; ++i)
            hash_message(hs, game->io_messages[(game->io_head + i) % game->io_capacity]);
    if (game->towns)
        for (int i = 0; i < game->town_count; ++i)
            hash_town(hs, game->towns[i]);
    if (game->castles)
        for (int i = 0; i < game->castle_count; ++i)
            hash_castle(hs, game->castles[i]);
    if (game->spell_charges && game->spell_count > 0)
        hs.bytes(game->spell_charges, static_cast<size_t>(game->spell_count) * sizeof(int));
    if (game->spells_learned && game->spell_count > 0)
        hs.bytes(game->spells_learned, static_cast<size_t>(game->spell_count));
    if (game->artifacts_found && game->artifact_count > 0)
        hs.bytes(game->artifacts_found, static_cast<size_t>(game->artifact_count));
    if (game->contract_cycle && game->contract_cycle_len > 0)
        hs.bytes(game->contract_cycle, static_cast<size_t>(game->contract_cycle_len) * GAME_ID_SIZE);
    if (game->villains_caught && game->villain_count > 0)
        hs.bytes(game->villains_caught, static_cast<size_t>(game->villain_count));
    if (game->villains_prefought && game->villain_count > 0)
        hs.bytes(game->villains_prefought, static_cast<size_t>(game->villain_count));
    if (game->zone_count > 0) {
        if (game->zones_discovered) hs.bytes(game->zones_discovered, static_cast<size_t>(game->zone_count));
        if (game->zone_rites) hs.bytes(game->zone_rites, static_cast<size_t>(game->zone_count));
        if (game->orbs_found) hs.bytes(game->orbs_found, static_cast<size_t>(game->zone_count));
    }
    if (game->zone_fog)
        for (int i = 0; i < game->zone_count; ++i) {
            const Fog &f = game->zone_fog[i];
            // The dimensions go in even without cells, and they tell apart grids with the same
            // bytes, such as 3 by 4 and 4 by 3.
            hs.val(f.width);
            hs.val(f.height);
            if (f.cells && f.width > 0 && f.height > 0)
                hs.bytes(f.cells, static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
        }
    hash_table(hs, game->consumed);
    hash_table(hs, game->bridges);
    hash_table(hs, game->dwellings);
    hash_table(hs, game->placements);
    if (game->foes.items)
        for (int i = 0; i < game->foes.count; ++i)
            hash_foe(hs, game->foes.items[i]);
    // Must come last: it hashes the bytes still waiting in the buffer.
    return hs.done();
}
