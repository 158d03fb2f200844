// The route planner on small drawn maps: costs by terrain, objects a route may
// only end on, the boat and the flight layers, seen cells only, the longest
// route, the tie order, and the days a route starts.
#include "world/route_planner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "resources/resources.h"
#include "world/fog.h"
#include "world/game.h"
#include "world/map.h"
#include "world/rule_tables.h"

namespace {

// A drawn zone: '.' grass, '~' water, 'D' desert, '^' mountain, '=' bridge,
// 'T' town, 'C' chest, 'S' sign, '?' grass the hero has not seen, 'H' the
// hero on grass, 'B' his boat on water, 'X' the target on grass.
struct Drawn {
    // Owns everything a search needs. The destructor frees the map and fog, and the unique_ptr
    // member rules out copies, so helpers take a Drawn by reference and cannot free the same
    // memory twice.
    Map map{};
    Fog fog{};
    Game game{};
    std::unique_ptr<Resources> res{new Resources()};
    // Both stay -1 when no 'X' is drawn; such tests must pass a target of their own.
    int tx = -1, ty = -1;

    // The width comes from the first row, so there must be at least one row and no later row may
    // be shorter. A constructor cannot use the ASSERT macros, which return from the function,
    // hence the EXPECT checks.
    explicit Drawn(const std::vector<std::string> &rows, int day_steps = 40) {
        res->day_steps = day_steps;
        const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
        EXPECT_TRUE(MapAlloc(&map, w, h));
        EXPECT_TRUE(FogSize(&fog, w, h));
        game_copy_id(game.zone, sizeof game.zone, "z");
        game.boat_x = game.boat_y = -1;
        // The hero starts with a full day, so at the default 40 steps a route of up to 40 plain
        // moves starts no new day.
        game.steps_left_today = day_steps;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                MapTile *t = MapGetTile(&map, x, y);
                const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
                // Only '?' is hidden. It has no case in the switch below, so the tile stays plain
                // and the fog alone must stop a route there.
                FogSet(&fog, x, y, c == '?' ? 0 : 1);
                switch (c) {
                    case '~':
                        t->terrain = TERRAIN_WATER;
                        break;
                    case 'D':
                        t->terrain = TERRAIN_DESERT;
                        break;
                    case '^':
                        t->terrain = TERRAIN_MOUNTAIN;
                        t->blocked = 1;
                        break;
                    case '=':
                        // The bridge is a flag on the tile; the terrain stays as MapAlloc left it.
                        t->bridge = 1;
                        break;
                    case 'T':
                        t->interaction = INTERACT_TOWN;
                        break;
                    case 'C':
                        t->interaction = INTERACT_CHEST;
                        break;
                    case 'S':
                        t->interaction = INTERACT_SIGN;
                        break;
                    case 'H':
                        game.x = game.last_x = x;
                        game.y = game.last_y = y;
                        break;
                    case 'B':
                        t->terrain = TERRAIN_WATER;
                        // Without a 'B' the hero has no boat and its position stays at -1,-1,
                        // which matches no cell.
                        game.has_boat = true;
                        game.boat_x = x;
                        game.boat_y = y;
                        break;
                    case 'X':
                        // The target is only remembered, not marked on the tile, so the planner
                        // learns of it through its arguments.
                        tx = x;
                        ty = y;
                        break;
                    default:
                        break;
                }
            }
    }
    ~Drawn() {
        MapFree(&map);
        FogFree(&fog);
    }
};

// The route as text, one move a pair: "+1+0 +1+1".
std::string moves_of(const RoutePlan &plan) {
    std::string out;
    for (int i = 0; i < plan.step_count; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s%+d%+d", i ? " " : "", plan.dx[i], plan.dy[i]);
        out += buf;
    }
    return out;
}

// The cells the route visits after the hero's, as "x,y" texts.
std::vector<std::string> cells_of(const Drawn &d, const RoutePlan &plan) {
    std::vector<std::string> out;
    int x = d.game.x, y = d.game.y;
    for (int i = 0; i < plan.step_count; ++i) {
        x += plan.dx[i];
        y += plan.dy[i];
        out.push_back(std::to_string(x) + "," + std::to_string(y));
    }
    return out;
}

// One drawn zone with the way of travel and the result expected from GamePlanGoto.
struct RouteCase {
    const char *name;
    std::vector<std::string> rows;
    int mount;
    int travel_mode;
    bool found;
    std::string moves;  // checked when not empty
    int days;
};

TEST(RoutePlanner, FindsTheCheapestRouteForEachWayOfTravel) {
    // Rows of '^' under a one-row zone close the detour, so the route must take the cell under
    // test or fail. In "HDX" over grass the straight way costs 40 + 1 = 41 against 2 for the
    // detour; over mountains the desert is entered, today's steps are gone, and the second move
    // starts day 1.
    const RouteCase cases[] = {
        {"next to the hero on grass", {"HX.", "..."}, MOUNT_RIDE, TRAVEL_FOOT, true, "+1+0", 0},
        {"diagonal is one move", {"H..", ".X."}, MOUNT_RIDE, TRAVEL_FOOT, true, "+1+1", 0},
        // Of the two routes of two moves, the first neighbour expanded wins
        // and an equal cost never replaces a predecessor.
        {"equal costs keep the first found", {"H..", "..X"}, MOUNT_RIDE, TRAVEL_FOOT, true, "+1+0 +1+1", 0},
        {"an unseen cell is never crossed", {"H?X", "..."}, MOUNT_RIDE, TRAVEL_FOOT, true, "+1+1 +1-1", 0},
        {"no way round unseen cells", {"H?X", ".??"}, MOUNT_RIDE, TRAVEL_FOOT, false, "", 0},
        {"mountains block the foot", {"H^X", ".^."}, MOUNT_RIDE, TRAVEL_FOOT, false, "", 0},
        // One desert step costs a whole day of 40 steps, more than the detour.
        {"desert avoided on foot", {"HDX", "..."}, MOUNT_RIDE, TRAVEL_FOOT, true, "+1+1 +1-1", 0},
        {"desert taken when no other way", {"HDX", "^^^"}, MOUNT_RIDE, TRAVEL_FOOT, true, "+1+0 +1+0", 1},
        {"a sign is walked over", {"HSX", "^^^"}, MOUNT_RIDE, TRAVEL_FOOT, true, "+1+0 +1+0", 0},
        {"a chest on the way is never crossed", {"HCX", "^^^"}, MOUNT_RIDE, TRAVEL_FOOT, false, "", 0},
        {"a town on the way is never crossed", {"HT.X", "^^^^"}, MOUNT_RIDE, TRAVEL_FOOT, false, "", 0},
        {"flight ignores terrain and objects",
         {"H^C~X"},
         MOUNT_FLY,
         TRAVEL_FOOT,
         true,
         "+1+0 +1+0 +1+0 +1+0",
         0},
        {"flight and desert take no full day", {"HDDX"}, MOUNT_FLY, TRAVEL_FOOT, true, "+1+0 +1+0 +1+0", 0},
        {"flight still needs seen cells", {"H?X"}, MOUNT_FLY, TRAVEL_FOOT, false, "", 0},
        {"water refuses the foot without a boat", {"H~X"}, MOUNT_RIDE, TRAVEL_FOOT, false, "", 0},
        {"sailing keeps to water", {"~~~", "H~X"}, MOUNT_RIDE, TRAVEL_BOAT, true, "+1+0 +1+0", 0},
        {"a bridge carries the foot", {"H=X"}, MOUNT_RIDE, TRAVEL_FOOT, true, "+1+0 +1+0", 0},
    };
    for (const RouteCase &c : cases) {
        SCOPED_TRACE(c.name);
        Drawn d(c.rows);
        d.game.mount = c.mount;
        d.game.travel_mode = c.travel_mode;
        RoutePlan plan;
        // Values no case expects, so a refused request passes only if the planner really clears
        // the plan.
        plan.step_count = 77;
        plan.days = 5;
        // Stops the whole test on a mismatch, since the checks after it depend on whether a route
        // was found.
        ASSERT_EQ(GamePlanGoto(&d.game, &d.map, &d.fog, d.res.get(), d.tx, d.ty, &plan), c.found);
        if (!c.found) {
            EXPECT_EQ(plan.step_count, 0);
            EXPECT_EQ(plan.days, 0);
            continue;
        }
        if (!c.moves.empty()) {
            EXPECT_EQ(moves_of(plan), c.moves);
        }
        EXPECT_EQ(plan.days, c.days);
    }
}

TEST(RoutePlanner, EndsOnATownButNeverPassesThroughAnother) {
    Drawn d({"H.T..", "..C.X", "....."});
    // Replaces the drawn target at 4,1 with the town; the second search names 4,1 itself.
    d.tx = 2;
    d.ty = 0;
    RoutePlan plan;
    ASSERT_TRUE(GamePlanGoto(&d.game, &d.map, &d.fog, d.res.get(), d.tx, d.ty, &plan));
    EXPECT_EQ(cells_of(d, plan).back(), "2,0");

    // To the far cell the route goes round the town and the chest.
    ASSERT_TRUE(GamePlanGoto(&d.game, &d.map, &d.fog, d.res.get(), 4, 1, &plan));
    // Column 2 has the town in row 0 and the chest in row 1, leaving 2,2 as the only way through.
    // Going that way still takes four moves, the same as straight across, so cost alone would not
    // keep the route off the objects.
    for (const std::string &cell : cells_of(d, plan)) {
        EXPECT_NE(cell, "2,0");
        EXPECT_NE(cell, "2,1");
    }
    EXPECT_EQ(cells_of(d, plan).back(), "4,1");
}

TEST(RoutePlanner, BoardsTheBoatSailsAndLandsButNeverBoardsAgain) {
    Drawn across({"HB~~X", "^~~~^"});
    RoutePlan plan;
    ASSERT_TRUE(
        GamePlanGoto(&across.game, &across.map, &across.fog, across.res.get(), across.tx, across.ty, &plan));
    // One move boards, two sail and the fourth lands on the target.
    EXPECT_EQ(plan.step_count, 4);
    EXPECT_EQ(cells_of(across, plan).front(), "1,0");
    EXPECT_EQ(cells_of(across, plan).back(), "4,0");

    // Past a strip of land the water beyond is closed: after landing, only the foot.
    Drawn twice({"HB~.~~X", "^^^^^^^"});
    EXPECT_FALSE(
        GamePlanGoto(&twice.game, &twice.map, &twice.fog, twice.res.get(), twice.tx, twice.ty, &plan));

    // A boat moored in another zone is not boarded here.
    Drawn moored({"HB~~X", "^~~~^"});
    game_copy_id(moored.game.boat_zone, sizeof moored.game.boat_zone, "elsewhere");
    EXPECT_FALSE(
        GamePlanGoto(&moored.game, &moored.map, &moored.fog, moored.res.get(), moored.tx, moored.ty, &plan));
    // The same zone id that Drawn gives the game, so only the boat's zone separates the refusal
    // above from this success.
    game_copy_id(moored.game.boat_zone, sizeof moored.game.boat_zone, "z");
    EXPECT_TRUE(
        GamePlanGoto(&moored.game, &moored.map, &moored.fog, moored.res.get(), moored.tx, moored.ty, &plan));
}

TEST(RoutePlanner, RefusesBadRequestsWithAnEmptyPlan) {
    // The map is 3 by 2, so 2,0 lies on it and is refused for the fog alone, while 3,0 and 0,2 are
    // each just one past an edge.
    Drawn d({"HX?", "..."});
    struct Target {
        const char *name;
        int x, y;
    } const targets[] = {
        {"own cell", 0, 0}, {"unseen", 2, 0}, {"off to the right", 3, 0}, {"above", 0, -1}, {"below", 0, 2},
    };
    for (const Target &t : targets) {
        SCOPED_TRACE(t.name);
        RoutePlan plan;
        plan.step_count = 9;
        plan.days = 9;
        EXPECT_FALSE(GamePlanGoto(&d.game, &d.map, &d.fog, d.res.get(), t.x, t.y, &plan));
        EXPECT_EQ(plan.step_count, 0);
        EXPECT_EQ(plan.days, 0);
    }
    RoutePlan plan;
    // The target 1,0 is a good one, so in each call the single null pointer is the only reason to
    // refuse.
    EXPECT_FALSE(GamePlanGoto(nullptr, &d.map, &d.fog, d.res.get(), 1, 0, &plan));
    EXPECT_FALSE(GamePlanGoto(&d.game, nullptr, &d.fog, d.res.get(), 1, 0, &plan));
    EXPECT_FALSE(GamePlanGoto(&d.game, &d.map, nullptr, d.res.get(), 1, 0, &plan));
    EXPECT_FALSE(GamePlanGoto(&d.game, &d.map, &d.fog, nullptr, 1, 0, &plan));
    EXPECT_FALSE(GamePlanGoto(&d.game, &d.map, &d.fog, d.res.get(), 1, 0, nullptr));
}

TEST(RoutePlanner, TakesRoutesUpToTheLongestItCanHold) {
    // A hairpin: along the top row, through the one gap at the right end,
    // and back along the bottom row; 600 moves to the bottom row's end.
    std::string top(600, '.'), middle(600, '^'), bottom(600, '.');
    top[0] = 'H';
    middle[599] = '.';
    Drawn d({top, middle, bottom});
    RoutePlan plan;
    // The gap is entered and left diagonally: 598 moves reach 598,0, the next is 599,1, and move
    // 600 lands on 598,2. Each further move goes one cell left, so this cell takes exactly
    // ROUTE_MAX_STEPS. The sum needs a limit from 600 to 1197, or the targets fall off the bottom
    // row.
    const int longest_x = 598 - (ROUTE_MAX_STEPS - 600);
    ASSERT_TRUE(GamePlanGoto(&d.game, &d.map, &d.fog, d.res.get(), longest_x, 2, &plan));
    EXPECT_EQ(plan.step_count, ROUTE_MAX_STEPS);
    EXPECT_EQ(plan.dx[ROUTE_MAX_STEPS - 1], -1);
    // The first 40 moves use today's steps, so move 41 starts day 1: 40 moves give 39 / 40 = 0 and
    // 41 give 40 / 40 = 1.
    EXPECT_EQ(plan.days, (ROUTE_MAX_STEPS - 1) / 40);
    // One cell further needs one move too many, and the planner must refuse it with an empty plan
    // rather than return a shortened one.
    EXPECT_FALSE(GamePlanGoto(&d.game, &d.map, &d.fog, d.res.get(), longest_x - 1, 2, &plan));
    EXPECT_EQ(plan.step_count, 0);
}

// Input for route_days alone, with no search; flying is passed as an argument and not read from
// the hero's mount.
struct DaysCase {
    const char *name;
    std::string row;  // the hero's row; the plan walks right along it
    int moves;
    int steps_left;
    int time_stop;
    int day_steps;
    bool flying;
    int days;
};

TEST(RoutePlanner, CountsTheDaysARouteStarts) {
    // With 3 steps left and days of 3, seven moves split as 3 today, 3 on day 1 and 1 on day 2,
    // giving 2. Free steps go first: with 2 of them and 1 step left, two moves leave the day
    // untouched. A desert entered on a free step does not end the day, so the next move still
    // falls today.
    const DaysCase cases[] = {
        {"steps remain today", "H...", 2, 5, 0, 40, false, 0},
        {"last step of the day then a new day", "H...", 2, 1, 0, 40, false, 1},
        {"free steps of the time stop", "H...", 2, 1, 2, 40, false, 0},
        {"a day already spent", "H..", 1, 0, 0, 40, false, 1},
        {"days of three steps", "H.......", 7, 3, 0, 3, false, 2},
        {"desert ends the day", "HD.", 2, 40, 0, 40, false, 1},
        {"desert in flight is one step", "HD.", 2, 40, 0, 40, true, 0},
        {"desert on a free step costs nothing", "HD.", 2, 40, 1, 40, false, 0},
        {"a pack day of 0 counts as one step", "H...", 3, 0, 0, 0, false, 3},
    };
    for (const DaysCase &c : cases) {
        SCOPED_TRACE(c.name);
        Drawn d({c.row}, c.day_steps);
        d.game.steps_left_today = c.steps_left;
        d.game.time_stop = c.time_stop;
        // Zeroed first, so every dy is 0 and only the dx values need filling in.
        RoutePlan plan{};
        plan.step_count = c.moves;
        for (int i = 0; i < c.moves; ++i)
            plan.dx[i] = 1;
        EXPECT_EQ(route_days(&d.game, &d.map, d.res.get(), &plan, c.flying), c.days);
    }
    Drawn d({"H."});
    RoutePlan empty{};
    EXPECT_EQ(route_days(&d.game, &d.map, d.res.get(), &empty, false), 0);
    EXPECT_EQ(route_days(&d.game, &d.map, d.res.get(), nullptr, false), 0);
}

}  // namespace

namespace {

// The search written out plainly, cell by cell and without the planner's
// tables or its way of sinking the heap, to check the planner against on
// many random zones: equal-cost routes make any change of order show.
struct PlainEntry {
    long long cost;
    int state;
};

// Moves larger parents down and drops the entry into the gap. The strict comparison leaves a new
// entry below an older parent of equal cost, which is part of the tie order. Pushing 3 onto 2, 5,
// 4 moves the 5 down and gives 2, 3, 4, 5.
void plain_push(std::vector<PlainEntry> &heap, PlainEntry e) {
    heap.push_back(e);
    size_t i = heap.size() - 1;
    while (i > 0 && e.cost < heap[(i - 1) / 2].cost) {
        heap[i] = heap[(i - 1) / 2];
        i = (i - 1) / 2;
    }
    heap[i] = e;
}

// The heap must not be empty. The last entry is sunk from the root to fill the gap: popping 1 from
// 1, 3, 2, 5 lifts the 2 and leaves 2, 3, 5.
PlainEntry plain_pop(std::vector<PlainEntry> &heap) {
    PlainEntry top = heap[0], moved = heap.back();
    heap.pop_back();
    // With the only entry taken out there is no slot left to write moved into.
    if (heap.empty()) return top;
    size_t i = 0;
    for (;;) {
        size_t c = 2 * i + 1;
        if (c >= heap.size()) break;
        // The left child wins a tie; taking the right one would change which of two equal routes
        // is found.
        if (c + 1 < heap.size() && heap[c + 1].cost < heap[c].cost) ++c;
        if (!(heap[c].cost < moved.cost)) break;
        heap[i] = heap[c];
        i = c;
    }
    heap[i] = moved;
    return top;
}

// Cheapest-first search over four layers: 0 on foot and able to board, 1 sailing, 2 flying, 3 on
// foot after landing. Returns the moves as text, or "none". The hero's own cell would give an
// empty text, so the caller must handle that target itself.
std::string plain_route(const Drawn &d, int tx, int ty) {
    const Map &m = d.map;
    const Game &g = d.game;
    const int w = m.width, cells = m.width * m.height;
    // -1 marks a state not yet reached; 0 cannot, being the cost of the start.
    std::vector<long long> best(static_cast<size_t>(cells) * 4, -1);
    std::vector<int> prev(static_cast<size_t>(cells) * 4, -1);
    // Flying outranks the boat. In a zone 5 wide, a sailing hero at 2,1 is cell 7 and state 29,
    // which splits back into 29 / 4 = 7 and 29 % 4 = 1.
    const int start = (g.y * w + g.x) * 4 + (g.mount == MOUNT_FLY ? 2 : g.travel_mode == TRAVEL_BOAT ? 1 : 0);
    best[static_cast<size_t>(start)] = 0;
    std::vector<PlainEntry> heap;
    plain_push(heap, {0, start});
    // Right, left, down, up, then the diagonals. This order decides among equal routes and so must
    // match the planner's.
    const int dxs[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dys[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    while (!heap.empty()) {
        PlainEntry e = plain_pop(heap);
        // A cheaper way to a state pushes a second entry and leaves the old one in the heap; the
        // old cost no longer equals best and is dropped here.
        if (e.cost != best[static_cast<size_t>(e.state)]) continue;
        const int cell = e.state / 4, layer = e.state % 4, x = cell % w, y = cell / w;
        // Checked on leaving the heap, not on entering it, because only then is no cheaper route
        // still waiting. Any layer will do.
        if (x == tx && y == ty) {
            RoutePlan plan{};
            std::vector<int> path;
            // Runs from the target back to the start, so path is in reverse and the loop below
            // reads it from its end. The route must fit RoutePlan's arrays; the zones searched
            // here are at most 17 cells a side.
            for (int s = e.state; s != start; s = prev[static_cast<size_t>(s)])
                path.push_back(s);
            plan.step_count = static_cast<int>(path.size());
            int from = start;
            for (int i = plan.step_count - 1; i >= 0; --i) {
                const int to = path[static_cast<size_t>(i)];
                plan.dx[plan.step_count - 1 - i] = static_cast<int8_t>(to / 4 % w - from / 4 % w);
                plan.dy[plan.step_count - 1 - i] = static_cast<int8_t>(to / 4 / w - from / 4 / w);
                from = to;
            }
            return moves_of(plan);
        }
        for (int k = 0; k < 8; ++k) {
            const int nx = x + dxs[k], ny = y + dys[k];
            const MapTile *t = MapGetTile(&m, nx, ny);
            // The tile test comes first, so cells beyond the edge are dropped before the fog is
            // asked.
            if (!t || !FogSeen(&d.fog, nx, ny)) continue;
            // These values stand for flight, which skips the rules on objects, terrain and desert
            // below.
            int nl = 2;
            long long c = 1;
            if (layer != 2) {
                const bool target = nx == tx && ny == ty;
                // The target is exempt, so a route may end on a town or chest but not cross one;
                // signs can be crossed anywhere.
                if (!target && t->interaction != INTERACT_NONE && t->interaction != INTERACT_SIGN) continue;
                const bool foot = adventure_walkable_on_foot(t);
                // No branch leads out of layer 3, so a hero who has landed cannot board again.
                if (layer == 3) {
                    if (!foot) continue;
                    nl = 3;
                } else if (layer == 1) {
                    // A bridge keeps the hero sailing; stepping on other ground lands him for
                    // good.
                    if (t->terrain == TERRAIN_WATER || t->bridge) {
                        nl = 1;
                    } else {
                        if (!foot) continue;
                        nl = 3;
                    }
                } else if (g.has_boat && nx == g.boat_x && ny == g.boat_y) {
                    nl = 1;
                } else {
                    if (!foot) continue;
                    nl = 0;
                }
                // The price belongs to the cell entered, so a desert target costs a full day too.
                if (t->terrain == TERRAIN_DESERT) c = d.res->day_steps;
            }
            const int ns = (ny * w + nx) * 4 + nl;
            const long long nc = e.cost + c;
            long long &b = best[static_cast<size_t>(ns)];
            // An equal cost keeps the earlier predecessor, so the first route found stands.
            if (b >= 0 && b <= nc) continue;
            b = nc;
            prev[static_cast<size_t>(ns)] = e.state;
            plain_push(heap, {nc, ns});
        }
    }
    return "none";
}

TEST(RoutePlanner, MatchesThePlainSearchOnRandomZones) {
    // A fixed seed gives the same zones on each run. Adding, removing or moving a call to next
    // changes everything drawn after it.
    uint32_t s = 12345;
    auto next = [&s](int n) {
        s = s * 1664525u + 1013904223u;
        // Takes the upper 16 bits, as the low bits of such a generator repeat in short cycles. The
        // result runs from 0 to n - 1.
        return static_cast<int>((s >> 16) % static_cast<uint32_t>(n));
    };
    // Repeats act as weights: 6 of the 17 characters are grass and 3 are water. The draw uses
    // sizeof minus one to leave out the closing zero.
    const char kinds[] = "......~~~DD^TCS=?";
    int routes = 0;
    for (int round = 0; round < 300; ++round) {
        const int w = 4 + next(14), h = 4 + next(14);
        std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
        for (auto &row : rows)
            for (char &c : row)
                c = kinds[next(static_cast<int>(sizeof kinds) - 1)];
        rows[0][0] = 'H';
        const bool boat = next(2) == 0;
        // The column is at least 1, so the boat cannot replace the hero at 0,0.
        if (boat) rows[static_cast<size_t>(next(h))][static_cast<size_t>(1 + next(w - 1))] = 'B';
        // Days of 2 to 6 steps price a desert cell near a short detour, so the choice between them
        // is close.
        Drawn d(rows, 2 + next(5));
        d.game.mount = next(6) == 0 ? MOUNT_FLY : MOUNT_RIDE;
        d.game.travel_mode = next(4) == 0 ? TRAVEL_BOAT : TRAVEL_FOOT;
        const int tx = next(w), ty = next(h);
        SCOPED_TRACE(testing::Message() << "round " << round);
        RoutePlan plan;
        const bool found = GamePlanGoto(&d.game, &d.map, &d.fog, d.res.get(), tx, ty, &plan);
        // The hero stands at 0,0 in each round. The planner refuses his own cell, where
        // plain_route would give an empty text.
        const bool own = tx == 0 && ty == 0;
        const std::string expected = own || !FogSeen(&d.fog, tx, ty) ? "none" : plain_route(d, tx, ty);
        EXPECT_EQ(found ? moves_of(plan) : "none", expected);
        routes += found ? 1 : 0;
    }
    // Enough of the zones have a route for the comparison to mean something.
    EXPECT_GT(routes, 100);
}

// Very long days make costs that outgrow narrow counting partway through a
// search, or from its start; the route must still be the plain search's.
TEST(RoutePlanner, MatchesThePlainSearchWhenDaysAreVeryLong) {
    const std::vector<std::vector<std::string>> zones = {
        {"H.D.D..", ".DD~D.D", "D..D.DX"},
        {"H.DD~~~", "D.B~~D.", "..D~~.X"},
        {"HDDDDDDDX", "DDDDDDDDD", "DDDDDDDDD"},
        {"HD.D.D.D.D", "DDDDDDDDDD", ".D.D.D.D.X"},
    };
    // Two desert steps of 20000 pass the signed 16-bit limit, and one of 40000 does so alone. Two
    // of 1 << 30 pass the signed 32-bit limit, and at 2147483647 one desert step and one plain
    // step are enough.
    for (const int day_steps : {20000, 40000, 1 << 30, 2147483647}) {
        for (size_t z = 0; z < zones.size(); ++z) {
            SCOPED_TRACE(testing::Message() << "day steps " << day_steps << ", zone " << z);
            Drawn d(zones[z], day_steps);
            RoutePlan plan;
            // Each of these zones has a route, so a refusal is a failure here and not a result to
            // compare.
            ASSERT_TRUE(GamePlanGoto(&d.game, &d.map, &d.fog, d.res.get(), d.tx, d.ty, &plan));
            EXPECT_EQ(moves_of(plan), plain_route(d, d.tx, d.ty));
        }
    }
}

}  // namespace
