// A small hand-built world for the map, fog and game tests: a Resources record
// filled in code, published, with zone map files in a temporary pack folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "pack/pack_fs.h"
#include "pack/pack_stack.h"
#include "resources/resources.h"
#include "support/temp_dir.h"

// Zones, towns, spells and the other lists live in vectors owned here, and the record only points
// at their storage. Add the entries, fill them through the returned references, then call open
// before the tested code reads the record. Later edits through res() still count, because the
// published record is this one and not a copy.
class TestWorld {
   public:
    TestWorld() : res_(new Resources()) {
        res_->map_art = MAP_ART_STD;
        // The record is filled by hand; the file only makes the folder a pack.
        dir_.write("game.json", "{}\n");
        code('.', "grass", 0);
        code('~', "water", 3);
        code('F', "forest", 1, true);
        code('^', "mountain", 2, true);
        code('D', "desert", 4);
        code('r', "river_ns", 5);
        code('=', "bridge_ew", 0, false, true);
    }

    ~TestWorld() {
        // dir_ is destroyed after this body, so the pack leaves the stack while its folder object
        // still exists.
        pack_stack_clear();
        // False once another world has published its record, which must then stay as it is.
        if (resources_current() == res_.get()) {
            // The arrays belong to this fixture, not to the record.
            std::memset(static_cast<void *>(res_.get()), 0, sizeof(Resources));
            resources_free(res_.get());
        }
    }

    // Replaces any earlier entry for the same character. The unsigned type keeps the index from
    // going negative.
    TileCodeDef &code(unsigned char c, const char *art, int terrain, bool blocks = false,
                      bool bridge = false) {
        TileCodeDef &d = res_->tile_codes[c];
        d = TileCodeDef{};
        d.present = 1;
        std::snprintf(d.art, sizeof d.art, "%s", art);
        d.terrain = terrain;
        d.blocks_foot = blocks ? 1 : 0;
        d.is_bridge = bridge ? 1 : 0;
        return d;
    }

    // Adds a zone whose map file holds `map_text`; the pointer stays valid
    // until the next zone is added, so fill it before adding another.
    ZoneDef &zone(const char *id, int width, int height, const std::string &map_text) {
        zones_.emplace_back();
        ZoneDef &z = zones_.back();
        std::snprintf(z.id, sizeof z.id, "%s", id);
        std::snprintf(z.map, sizeof z.map, "maps/%s.dat", id);
        z.width = width;
        z.height = height;
        // -1 stands for no such place, since 0, 0 would be a cell of the map.
        z.magic_alcove_x = z.magic_alcove_y = -1;
        z.home_spawn_x = z.home_spawn_y = -1;
        dir_.write(std::string("maps/") + id + ".dat", map_text);
        // From here on the record and the returned reference share the same storage, so what the
        // caller fills in later needs no further relink.
        relink();
        return z;
    }

    // Leaves the town's zone empty for the caller. Adding another town can move the storage, so
    // finish with the reference first.
    TownDef &town(const char *id, int x, int y) {
        towns_.emplace_back();
        TownDef &t = towns_.back();
        std::snprintf(t.id, sizeof t.id, "%s", id);
        t.x = x;
        t.y = y;
        t.boat_x = t.boat_y = -1;
        relink();
        return t;
    }

    CastleDef &castle(const char *id) {
        castles_.emplace_back();
        CastleDef &c = castles_.back();
        std::snprintf(c.id, sizeof c.id, "%s", id);
        relink();
        return c;
    }

    // Copies the items into a byte buffer that lives as long as the world, so the record can point
    // at it. The items are assigned into zeroed bytes and no destructor of T ever runs on them, so
    // T must be plain data.
    template <typename T>
    T *list(std::initializer_list<T> items) {
        auto &v = lists_.emplace_back(std::make_shared<std::vector<unsigned char>>(items.size() * sizeof(T)));
        T *p = reinterpret_cast<T *>(v->data());
        size_t i = 0;
        for (const T &item : items)
            p[i++] = item;
        return p;
    }

    // A name that does not fit into a ResId is cut, keeping the terminator.
    ResId *ids(std::initializer_list<const char *> names) {
        auto &v =
            lists_.emplace_back(std::make_shared<std::vector<unsigned char>>(names.size() * sizeof(ResId)));
        ResId *p = reinterpret_cast<ResId *>(v->data());
        size_t i = 0;
        for (const char *name : names)
            std::snprintf(p[i++], sizeof(ResId), "%s", name);
        return p;
    }

    // The reference stays valid until the next troop is added.
    TroopDef &add_troop(const char *id, const char *dwelling) {
        troops_.emplace_back();
        TroopDef &t = troops_.back();
        // The position in the list counted from 0, so the third troop gets 2.
        t.index = static_cast<int>(troops_.size()) - 1;
        std::snprintf(t.id, sizeof t.id, "%s", id);
        std::snprintf(t.name, sizeof t.name, "The %s", id);
        std::snprintf(t.dwelling, sizeof t.dwelling, "%s", dwelling);
        relink();
        return t;
    }

    // Returns no reference; a caller that needs the entry takes the last one in res()->spells, as
    // RulesWorld does.
    void add_spell(const char *id, bool adventure) {
        spells_.emplace_back();
        SpellDef &s = spells_.back();
        s.index = static_cast<int>(spells_.size()) - 1;
        std::snprintf(s.id, sizeof s.id, "%s", id);
        s.is_adventure = adventure ? 1 : 0;
        relink();
    }

    ArtifactDef &add_artifact(const char *id, int power) {
        artifacts_.emplace_back();
        ArtifactDef &a = artifacts_.back();
        a.index = static_cast<int>(artifacts_.size()) - 1;
        std::snprintf(a.id, sizeof a.id, "%s", id);
        a.power = power;
        relink();
        return a;
    }

    // The references stay valid until the next class or villain is added.
    ClassDef &add_class(const char *id) {
        classes_.emplace_back();
        ClassDef &c = classes_.back();
        c.index = static_cast<int>(classes_.size()) - 1;
        std::snprintf(c.id, sizeof c.id, "%s", id);
        relink();
        return c;
    }

    VillainDef &add_villain(const char *id, const char *zone) {
        villains_.emplace_back();
        VillainDef &v = villains_.back();
        v.index = static_cast<int>(villains_.size()) - 1;
        std::snprintf(v.id, sizeof v.id, "%s", id);
        std::snprintf(v.zone, sizeof v.zone, "%s", zone);
        relink();
        return v;
    }

    // The pack's usual calendar: 40 steps a day, 5-day weeks, and 900, 600,
    // 400 and 200 days from easy to impossible.
    void usual_calendar() {
        res_->day_steps = 40;
        res_->week_days = 5;
        const int days[4] = {900, 600, 400, 200};
        for (int i = 0; i < 4; ++i)
            res_->days_per_difficulty[i] = days[i];
    }

    // Opens the pack folder on the pack stack and publishes the record.
    void open() {
        pack_stack_clear();
        Pack *pack = pack_open(dir_.path().c_str());
        ASSERT_NE(pack, nullptr);
        ASSERT_TRUE(pack_stack_push(pack));
        resources_republish(res_.get());
    }

    void write(const std::string &rel, const std::string &text) { dir_.write(rel, text); }
    Resources *res() { return res_.get(); }
    // There is no range check: i must be at least 0 and below the number of zones added.
    ZoneDef &zone_at(int i) { return zones_[static_cast<size_t>(i)]; }

   private:
    // Growth can move a vector's storage, so each method that adds an entry must call this before
    // the record is read again. An empty list gets a null pointer with its count of 0.
    void relink() {
        res_->zone_count = static_cast<int>(zones_.size());
        res_->zones = zones_.empty() ? nullptr : zones_.data();
        res_->town_count = static_cast<int>(towns_.size());
        res_->towns = towns_.empty() ? nullptr : towns_.data();
        res_->castle_count = static_cast<int>(castles_.size());
        res_->castles = castles_.empty() ? nullptr : castles_.data();
        res_->troop_count = static_cast<int>(troops_.size());
        res_->troops = troops_.empty() ? nullptr : troops_.data();
        res_->spell_count = static_cast<int>(spells_.size());
        res_->spells = spells_.empty() ? nullptr : spells_.data();
        res_->class_count = static_cast<int>(classes_.size());
        res_->classes = classes_.empty() ? nullptr : classes_.data();
        res_->villain_count = static_cast<int>(villains_.size());
        res_->villains = villains_.empty() ? nullptr : villains_.data();
        res_->artifact_count = static_cast<int>(artifacts_.size());
        res_->artifacts = artifacts_.empty() ? nullptr : artifacts_.data();
    }

    std::unique_ptr<Resources> res_;
    TempDir dir_;
    std::vector<ZoneDef> zones_;
    std::vector<TownDef> towns_;
    std::vector<CastleDef> castles_;
    std::vector<SpellDef> spells_;
    std::vector<TroopDef> troops_;
    std::vector<ArtifactDef> artifacts_;
    std::vector<ClassDef> classes_;
    std::vector<VillainDef> villains_;
    // Each buffer sits behind its own pointer and keeps its address, so what list and ids hand out
    // stays valid as more are added.
    std::deque<std::shared_ptr<std::vector<unsigned char>>> lists_;
};
