// The modern overlays drawn over the default pack forced into the modern mode:
// the dialog as a message, face or scene page, the bridge's direction note,
// the foe and sail questions, the controls list, the castle pages, the town
// screen, and the alcove and dwelling pages, pinned by golden hashes and probed where a fault
// would show.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "adventure/adventure_spells.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "input/touch.h"
#include "platform/platform_keys.h"
#include "screens/adventure_frame_fixture.h"
#include "screens/location_screens.h"
#include "screens/map_render.h"
#include "screens/modern_castle.h"
#include "screens/modern_overlay.h"
#include "screens/spells_gate_controls.h"
#include "screens/town_view.h"
#include "support/touch_frames.h"
#include "support/ui_input.h"
#include "uikit/modern_list.h"
#include "uikit/pages.h"
#include "world/castle_report.h"
#include "world/game.h"
#include "world/towns.h"

namespace {

// One AdventureFrame serves a whole suite, because building it loads the pack; the tests therefore
// share one game, one set of resources and one sprite bank. A test that changes castles, banners,
// gold or textures has to put them back itself. The suites derived from this one inherit the suite
// set-up and so build a frame of their own.
class ModernOverlays : public testing::Test {
   protected:
    static void SetUpTestSuite() {
        s_frame = std::make_unique<AdventureFrame>(FrameSetup::modern_640x400());
        // Taken after the frame is built, so it holds the layout the frame chose, which SetUp puts
        // back before each test.
        s_layout = g_layout;
    }
    static void TearDownTestSuite() { s_frame.reset(); }

    void SetUp() override {
        if (!s_frame->ok()) GTEST_SKIP() << "the default pack is not built";
        // Each test begins with the layout of the process's start; the
        // frame's is taken back.
        g_layout = s_layout;
        input_quiet_reset();
        // Key hints show while the keyboard leads, whatever the tests before did.
        keyboard_last();
        // Key hints are part of the drawn pixels, so a golden hash would differ if they were
        // hidden.
        ASSERT_TRUE(ml_keys_shown());
        reset();
    }
    void TearDown() override {
        reset();
        input_quiet_reset();
    }
    // Closes whatever a test may have left open: view, dialog, prompt, pending flow, deal, bridge
    // question and queued notes. It runs before and after each test, so one that stopped at a
    // fatal assertion does not leave its overlay on the next one's picture.
    void reset() {
        views_set(VIEW_NONE);
        dialog_dismiss();
        prompt_dismiss();
        pending_reset();
        loc_deal_clear();
        bridge_state = 0;
        player_io_reset(&game());
    }

    static AdventureFrame &f() { return *s_frame; }
    static Game &game() { return s_frame->game(); }
    static Resources *res() { return s_frame->res(); }
    static SpriteBank &bank() { return s_frame->sprites(); }

    // One adventure frame with its overlays; its taps are the last frame's.
    static std::unique_ptr<Pixels> shot(const std::string &name) {
        f().draw();
        auto p = std::make_unique<Pixels>(f().target());
        frame_quiet();
        AdventureFrame::keep(*p, name);
        return p;
    }
    static void expect_golden(const Pixels &p, const std::string &name) {
        // The check returns an empty string on a match and a message otherwise, which the failed
        // comparison then prints.
        EXPECT_EQ(golden_hash_check("overlay_modern_" + name, p.hash()), "");
    }

    // Pixels of exactly this colour inside a rectangle.
    static int count_colour(const Pixels &p, int x, int y, int w, int h, PackedRgba colour) {
        // The rectangle is half open, so x + w and y + h lie outside it, and only an exact colour
        // match counts.
        int n = 0;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx)
                if (p.at(xx, yy) == colour) ++n;
        return n;
    }
    static bool row_rect(int list, int row, int *x, int *y, int *w, int *h) {
        return touch_last_row_rect(list, row, x, y, w, h);
    }
    // Counts upward from row 0 to the first gap. A page that registers only a later row therefore
    // counts as 0, as the town's information page does.
    static int rows_registered(int list) {
        int n = 0;
        while (touch_last_row_rect(list, n, nullptr, nullptr, nullptr, nullptr))
            ++n;
        return n;
    }
    // Pixels of a colour in a registered row.
    static int row_colour(const Pixels &p, int list, int row, PackedRgba colour) {
        int x, y, w, h;
        // An unregistered row gives -1, which a test for "> 0" reads as the colour being absent;
        // check that the row exists where that difference matters.
        if (!row_rect(list, row, &x, &y, &w, &h)) return -1;
        return count_colour(p, x, y, w, h, colour);
    }

    static std::unique_ptr<AdventureFrame> s_frame;
    static Layout s_layout;
};

std::unique_ptr<AdventureFrame> ModernOverlays::s_frame;
Layout ModernOverlays::s_layout;

// ---------------------------------------------------------------- dialog

TEST_F(ModernOverlays, NotesAsMessageFaceAndScenePages) {
    // A note is first queued and then turned into the open dialog by shell_pump_note. Each one is
    // dismissed after its picture so that the next can take its place.
    player_io_note(&game(), "A sign", "The road forks here.");
    shell_pump_note(&game());
    auto plain = shot("note_plain");
    expect_golden(*plain, "note_plain");
    dialog_dismiss();

    player_io_note_face(&game(), "A troop", "They wait for orders.", FACE_TROOP, 1);
    shell_pump_note(&game());
    auto face = shot("note_face");
    expect_golden(*face, "note_face");
    EXPECT_NE(face->hash(), plain->hash());
    // A nonzero texture id shows that a portrait was really found, beyond the two pages merely
    // differing.
    EXPECT_NE(note_face().id, 0u);
    dialog_dismiss();

    // The default pack draws no disgraced heroes: the class gets a picture of
    // its own for the test.
    ASSERT_GT(bank().class_count, 0);
    // The texture handle is saved because the sprite bank is shared by the suite. The image is
    // needed only until the texture has been made from it.
    const Texture saved = bank().class_disgraced[0];
    Image image = gfx_image_solid(240, 102, 0xff3060c0u);
    bank().class_disgraced[0] = gfx_texture_from_image(image);
    gfx_image_free(image);
    player_io_note_scene(&game(), "Disgraced", "Your army has been routed.", 0);
    shell_pump_note(&game());
    auto scene = shot("note_scene");
    expect_golden(*scene, "note_scene");
    EXPECT_EQ(modern_overlay_dialog_page_count(), 1);
    dialog_dismiss();

    // An empty header is the king's castle's name.
    const CastleDef *home = resources_home_castle(res());
    ASSERT_NE(home, nullptr);
    player_io_note_scene(&game(), "", "Your army has been routed.", 0);
    shell_pump_note(&game());
    const uint64_t untitled = shot("note_scene_untitled")->hash();
    dialog_dismiss();
    player_io_note_scene(&game(), home->name, "Your army has been routed.", 0);
    shell_pump_note(&game());
    // The two pictures are compared with each other and need no golden: an empty header and the
    // castle's name given outright must draw the same page.
    EXPECT_EQ(shot("note_scene_titled")->hash(), untitled);
    dialog_dismiss();

    // A scene without its picture is a message page.
    gfx_texture_free(bank().class_disgraced[0]);
    bank().class_disgraced[0] = saved;
    player_io_note_scene_event(&game(), "An event", "The road forks here.", 0);
    shell_pump_note(&game());
    EXPECT_EQ(note_scene().id, 0u);
    const uint64_t fallback = shot("note_scene_missing")->hash();
    dialog_dismiss();
    open_dialog_kind("An event", "The road forks here.", DIALOG_NOTE);
    // The same words opened as a plain note must give the same pixels, so the fallback shows no
    // trace of the scene layout.
    EXPECT_EQ(shot("note_same_as_message")->hash(), fallback);
}

TEST_F(ModernOverlays, TheBridgeNoteOutlinesTheFourCellsBesideTheHero) {
    // The hero's cell is known from the last frame drawn, so one is drawn before it is asked for.
    shot("before_bridge");
    int hx = 0, hy = 0;
    map_render_last_hero_cell(&hx, &hy);
    const int tw = g_layout.tile_w, th = g_layout.tile_h;
    open_dialog("Bridge", "ignored body");
    // With the bridge state set, the open dialog is drawn as a wait for a direction, which is why
    // it registers no row to tap.
    bridge_state = 1;
    auto p = shot("bridge");
    expect_golden(*p, "bridge");
    EXPECT_EQ(rows_registered(PROMPT_LIST_ID), 0) << "no row while a direction is awaited";
    // Three nested outlines: the cell's top-left three pixels on the diagonal
    // are the highlight colour, for each neighbour.
    const int around[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (const auto &d : around) {
        const int cx = hx + d[0] * tw, cy = hy + d[1] * th;
        // Outline i is inset by i pixels, so its left edge is column cx + i. The probes at (0, 4),
        // (1, 5) and (2, 6) from the cell's corner each fall on the left edge of a different
        // outline.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(p->at(cx + i, cy + i + 4), PAL[14]) << d[0] << "," << d[1] << " inset " << i;
    }
    bridge_state = 0;
}

// ---------------------------------------------------------------- questions

TEST_F(ModernOverlays, TheFoeQuestionFillsAColumnAStack) {
    // Room is made before the new entry is indexed, and the reference is taken only afterwards,
    // since growing a list can move its items.
    ASSERT_TRUE(GameReserveFoes(&game(), game().foes.count + 1));
    // The band is appended at the end, so lowering the count at the close of the test is enough to
    // take it out again.
    Foe &foe = game().foes.items[game().foes.count++];
    foe = Foe{};
    game_copy_id(foe.zone, sizeof foe.zone, game().zone);
    game_copy_id(foe.id, sizeof foe.id, "test_band");
    foe.alive = true;
    const char *troops[3] = {"militia", "archers", "pikemen"};
    const int counts[3] = {12, 3, 40};
    // The stacks go into slots 1 to 3 and slot 0 stays empty. The pictures are still expected in
    // columns 0 to 2, so columns follow the filled stacks and not the slot numbers.
    for (int i = 0; i < 3; ++i) {
        game_copy_id(foe.garrison[i + 1].troop_id, sizeof foe.garrison[i + 1].troop_id, troops[i]);
        foe.garrison[i + 1].count = counts[i];
    }
    for (const char *id : troops)
        ASSERT_NE(troop_by_id(id), nullptr) << id;
    // The question finds its band through this id together with the pending flow; both are set
    // before the prompt is opened.
    game_copy_id(pending_foe_id, sizeof pending_foe_id, "test_band");
    pending_flow = FLOW_FOE_HOSTILE;
    prompt_yes_no_open("Foes", "A band blocks the way.");
    prompt_set_req_kind(REQ_SCENE);

    struct Case {
        bool blocked;
        const char *name;
    };
    for (const Case &c : {Case{false, "foe"}, Case{true, "foe_blocked"}}) {
        SCOPED_TRACE(c.name);
        pending_foe_evade_blocked = c.blocked;
        auto p = shot(c.name);
        expect_golden(*p, c.name);
        ASSERT_EQ(rows_registered(PROMPT_LIST_ID), 2);
        // Grey pixels must appear in the second row exactly when evading is blocked, so the open
        // case also shows that the row is not greyed by mistake.
        EXPECT_EQ(row_colour(*p, PROMPT_LIST_ID, 1, PAL[8]) > 0, c.blocked) << "the evade row greyed";
        // A framed picture per stack, in the first three columns only.
        PageRect pages[PAGE_STACK_KEPT];
        ASSERT_EQ(page_stack(pages, PAGE_STACK_KEPT), 1);
        const UiRect page = pages[0].content;
        // Five columns with four gaps of 4 pixels, hence the 16 taken off. A content width of 416
        // gives columns of 80 that start every 84 pixels.
        const int cw = (page.w - 16) / 5;
        // The last two columns must hold no frame colour at all, which catches frames drawn around
        // empty places.
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(count_colour(*p, page.x + k * (cw + 4), page.y, cw, page.h, uk_edge()) > 0, k < 3)
                << "column " << k;
    }
    pending_foe_evade_blocked = false;
    game().foes.count--;
}

// Offers three destinations as labelled choices and then asks for confirmation, both drawn as
// scene pages.
TEST_F(ModernOverlays, TheSailQuestionHasARowADestinationAndCancel) {
    pending_flow = FLOW_NAVIGATE;
    prompt_numeric_open("", "Where to?", 3);
    const char *labels[3] = {"Continentia", "Forestria", "Archipelia"};
    const int values[3] = {1, 2, 3};
    prompt_set_choices(labels, values, 3);
    prompt_set_lead("Choose a continent to sail to.");
    prompt_set_req_kind(REQ_SCENE);
    auto p = shot("sail_choices");
    expect_golden(*p, "sail_choices");
    // Three destinations and the cancel row, numbered 0 to 3, so row 3 below is the cancel button.
    EXPECT_EQ(rows_registered(PROMPT_LIST_ID), 4);
    int x0, y0, x3, y3;
    ASSERT_TRUE(row_rect(PROMPT_LIST_ID, 0, &x0, &y0, nullptr, nullptr));
    ASSERT_TRUE(row_rect(PROMPT_LIST_ID, 3, &x3, &y3, nullptr, nullptr));
    EXPECT_EQ(y0, y3) << "buttons side by side";
    EXPECT_GT(x3, x0);

    // This question replaces the choices with no dismissal between; the count of two rows shows
    // that none of the four earlier ones remain.
    prompt_yes_no_open("Sail", "Sail to Forestria?");
    prompt_set_req_kind(REQ_SCENE);
    expect_golden(*shot("sail_confirm"), "sail_confirm");
    EXPECT_EQ(rows_registered(PROMPT_LIST_ID), 2);
}

TEST_F(ModernOverlays, TheControlsListAloneAndFromTheMenu) {
    views_set(VIEW_CONTROLS);
    auto alone = shot("controls_alone");
    expect_golden(*alone, "controls_alone");
    int shown = 0;
    // Hidden settings get no row, so the expected number is counted from the pack instead of being
    // written down.
    for (int i = 0; i < res()->controls.count; ++i)
        if (!res()->controls.rows[i].hidden) ++shown;
    ASSERT_GT(shown, 0);
    // At most eight settings are on the page at once, and one exit row follows: 11 shown settings
    // register 9 rows, 5 register 6.
    EXPECT_EQ(rows_registered(4), std::min(shown, 8) + 1) << "the settings and the exit row";

    views_set(VIEW_GAME_MENU);
    // Pushed over the game menu instead of replacing it, so the list is drawn as a nested page and
    // must differ from the one opened alone.
    views_push(VIEW_CONTROLS);
    auto nested = shot("controls_nested");
    expect_golden(*nested, "controls_nested");
    EXPECT_NE(nested->hash(), alone->hash());
}

// ---------------------------------------------------------------- castle

class ModernCastleOverlay : public ModernOverlays {
   protected:
    void SetUp() override {
        ModernOverlays::SetUp();
        // A skip in the base set-up returns only from that function, so it is asked for here
        // before the game is used.
        if (IsSkipped()) return;
        home_ = resources_home_castle(res());
        ASSERT_NE(home_, nullptr);
        game_copy_id(game().at_home_castle, sizeof game().at_home_castle, home_->id);
    }
    void TearDown() override {
        game().at_home_castle[0] = '\0';
        ModernOverlays::TearDown();
    }
    // Opens the page without drawing it; the shot that follows draws the frame and registers its
    // rows.
    void open_home() {
        modern_castle_open(&game(), true, home_->id);
        views_set(VIEW_HOME_CASTLE);
    }
    const CastleDef *home_ = nullptr;
};

// Steps through the menu, recruit, audience and result pages. The gallery call sets the page and
// its cursor row directly, so no keys are needed to get there.
TEST_F(ModernCastleOverlay, TheKingsCastlePages) {
    open_home();
    auto menu = shot("castle_menu");
    expect_golden(*menu, "castle_menu");
    EXPECT_EQ(rows_registered(CASTLE_ROWS_LIST), 3);
    EXPECT_GT(row_colour(*menu, CASTLE_ROWS_LIST, 0, PAL[14]), 0) << "the cursor row";

    modern_castle_gallery(CASTLE_PAGE_RECRUIT, 1, 0, 0);
    auto recruit = shot("castle_recruit");
    expect_golden(*recruit, "castle_recruit");
    const int pool = modern_castle_pool_count();
    // One row for each troop in the pool and one more to go back.
    EXPECT_EQ(rows_registered(CASTLE_ROWS_LIST), pool + 1);
    // The troops the castle does not offer now are greyed.
    for (int i = 0; i < pool; ++i) {
        const bool offered = modern_castle_troop_offered(&game(), modern_castle_pool_troop(i));
        // The row under the cursor is drawn in the cursor's own colours, so its greying says
        // nothing about the offer.
        if (i == 1) continue;  // the cursor row
        EXPECT_EQ(row_colour(*recruit, CASTLE_ROWS_LIST, i, PAL[8]) > 0, !offered) << i;
    }

    modern_castle_gallery(CASTLE_PAGE_AUDIENCE, 0, 0, 0);
    expect_golden(*shot("castle_audience"), "castle_audience");

    modern_castle_gallery(CASTLE_PAGE_RESULT, 0, 0, 0);
    modern_castle_gallery_audience(2, 0, 1);
    auto promotion = shot("castle_promotion");
    expect_golden(*promotion, "castle_promotion");
    EXPECT_EQ(rows_registered(CASTLE_OUTCOME_LIST), 1) << "one continue button";
    // The result page has its own list for the continue button; the castle's rows must not stay
    // tappable beneath it.
    EXPECT_EQ(rows_registered(CASTLE_ROWS_LIST), 0);
}

TEST_F(ModernCastleOverlay, TheCountPageShowsTheCostOnlyWhenRecruiting) {
    open_home();
    // Looks for a troop on offer, so that the count page is opened for a row that could really be
    // recruited.
    int first_offered = -1;
    for (int i = 0; i < modern_castle_pool_count() && first_offered < 0; ++i)
        if (modern_castle_troop_offered(&game(), modern_castle_pool_troop(i))) first_offered = i;
    ASSERT_GE(first_offered, 0);
    // The last two arguments are the stepper's value and maximum, here 3 of 9; with zeros, as in
    // the test above, no count page opens.
    modern_castle_gallery(CASTLE_PAGE_RECRUIT, first_offered, 3, 9);
    auto recruit = shot("castle_count_recruit");
    expect_golden(*recruit, "castle_count_recruit");
    int rx, ry;
    ASSERT_TRUE(touch_last_key_rect(KEY_HOME, &rx, &ry, nullptr, nullptr)) << "the stepper's buttons";
    EXPECT_EQ(rows_registered(CASTLE_ROWS_LIST), 2) << "recruit and cancel";

    modern_castle_open(&game(), false, "keep");
    views_set(VIEW_OWN_CASTLE);
    modern_castle_gallery(CASTLE_PAGE_GARRISON, 0, 3, 9);
    auto garrison = shot("castle_count_garrison");
    expect_golden(*garrison, "castle_count_garrison");
    int gx, gy;
    ASSERT_TRUE(touch_last_key_rect(KEY_HOME, &gx, &gy, nullptr, nullptr));
    // The cost line pushes the recruiting stepper down by one line: glyph height plus 2, so 10
    // pixels for a glyph 8 high. An equal position would mean that the cost is shown on both pages
    // or on neither.
    EXPECT_EQ(ry - gy, bfont_glyph_h() + 2) << "one text line more above the stepper";
}

TEST_F(ModernCastleOverlay, TheTributeQuestionReplacesTheRowsByTwoButtons) {
    open_home();
    modern_castle_gallery(CASTLE_PAGE_AUDIENCE, 2, 0, 0);
    prompt_yes_no_open(nullptr, "Offer 500 gold to the crown?");
    prompt_set_req_kind(REQ_IN_PLACE);
    auto p = shot("castle_tribute_question");
    expect_golden(*p, "castle_tribute_question");
    // While the question is open the castle's own rows are not registered, so a tap cannot choose
    // another page behind it.
    EXPECT_EQ(rows_registered(CASTLE_ROWS_LIST), 0);
    int x0, y0, x1, y1;
    ASSERT_TRUE(row_rect(CASTLE_OUTCOME_LIST, 0, &x0, &y0, nullptr, nullptr));
    ASSERT_TRUE(row_rect(CASTLE_OUTCOME_LIST, 1, &x1, &y1, nullptr, nullptr));
    EXPECT_EQ(y0, y1);
    EXPECT_LT(x0, x1);

    // The question is closed before the answer is set, since the page shows one or the other in
    // the same place.
    prompt_dismiss();
    modern_castle_gallery_answer(CASTLE_ANSWER_TRIBUTE, 1, 40, 0, 2);
    auto paid = shot("castle_tribute_paid");
    expect_golden(*paid, "castle_tribute_paid");
    EXPECT_EQ(rows_registered(CASTLE_OUTCOME_LIST), 1);
}

TEST_F(ModernCastleOverlay, AnOwnedCastleShowsItsLargestStack) {
    // The first castle the player does not own yet becomes his.
    Castle *keep = nullptr;
    for (int i = 0; i < game().castle_count && !keep; ++i)
        if (!resources_castle_is_home(resources_castle_by_id(res(), game().castles[i].id)))
            keep = &game().castles[i];
    ASSERT_NE(keep, nullptr);
    // The whole castle is copied, because owner and garrison are both changed and the game is
    // shared with the tests that follow.
    const Castle saved = *keep;
    keep->owner = OWNER_PLAYER;
    for (GarrisonSlot &s : keep->garrison)
        s = GarrisonSlot{};
    game_copy_id(game().at_castle, sizeof game().at_castle, keep->id);
    modern_castle_open(&game(), false, keep->id);
    views_set(VIEW_OWN_CASTLE);
    modern_castle_gallery(CASTLE_PAGE_WITHDRAW, 0, 0, 0);
    auto empty = shot("castle_withdraw_empty");
    expect_golden(*empty, "castle_withdraw_empty");
    EXPECT_EQ(rows_registered(CASTLE_ROWS_LIST), 1) << "only Back";

    // Equal stacks: the first is the figure; a larger one later takes over.
    auto garrison = [&](const char *a, int na, const char *b, int nb) {
        game_copy_id(keep->garrison[0].troop_id, sizeof keep->garrison[0].troop_id, a);
        keep->garrison[0].count = na;
        game_copy_id(keep->garrison[2].troop_id, sizeof keep->garrison[2].troop_id, b);
        keep->garrison[2].count = nb;
        modern_castle_gallery(CASTLE_PAGE_MENU, 0, 0, 0);
        return shot(std::string("castle_own_") + a + "_" + b)->hash();
    };
    const uint64_t militia_first = garrison("militia", 5, "archers", 5);
    // With 5 against 5 the first stack is the figure, and with 9 against 2 it is again, so the
    // pictures match; this also means that the page does not draw the counts. With 2 against 9 the
    // archers take over.
    EXPECT_EQ(garrison("militia", 9, "archers", 2), militia_first);
    EXPECT_NE(garrison("militia", 2, "archers", 9), militia_first);
    *keep = saved;
    game().at_castle[0] = '\0';
}

TEST_F(ModernCastleOverlay, TheKingsFigureIsTheSameTroopForTheSameWorld) {
    open_home();
    // Opening the castle a second time must not pick another figure, so the two pictures have to
    // be identical.
    const uint64_t first = shot("castle_figure_a")->hash();
    open_home();
    EXPECT_EQ(shot("castle_figure_b")->hash(), first);
}

// ---------------------------------------------------------------- alcove and dwelling

TEST_F(ModernOverlays, TheAlcoveOffersThenShowsItsOutcome) {
    screen_alcove_open(&game());
    views_set(VIEW_ALCOVE);
    prompt_yes_no_open("Magic alcove", "Learn?");
    prompt_set_req_kind(REQ_IN_PLACE);
    auto offer = shot("temple_offer");
    expect_golden(*offer, "temple_offer");
    EXPECT_EQ(rows_registered(PROMPT_LIST_ID), 2);

    prompt_dismiss();
    // The outcome is built in three steps: the deal is begun, then marked done, then the note from
    // the rules is absorbed as its text. Without the first two the note does not count as an
    // outcome, as the second half of the test shows.
    loc_deal_begin(&game());
    loc_deal_done(&game(), 0, "");
    loc_deal_absorb("The sage teaches you the secrets of magic.");
    auto outcome = shot("temple_outcome");
    expect_golden(*outcome, "temple_outcome");
    EXPECT_EQ(rows_registered(PROMPT_LIST_ID), 1);

    // A note the rules left without a purchase waits behind the offer.
    loc_deal_clear();
    loc_deal_absorb("You already know the rites.");
    // A note absorbed with no deal behind it must leave the page looking like the plain offer with
    // its cursor on the first row. The lambda dismisses its own prompt before returning, so the
    // result does not depend on which of the two arguments is evaluated first.
    EXPECT_EQ(shot("temple_unrevealed")->hash(), [&] {
        prompt_yes_no_open("Magic alcove", "Learn?");
        prompt_set_req_kind(REQ_IN_PLACE);
        *loc_deal_cursor() = 0;
        const uint64_t h = shot("temple_offer_again")->hash();
        prompt_dismiss();
        return h;
    }());
}

TEST_F(ModernOverlays, ThePackWithoutAnAlcoveBackdropOrFigurePlace) {
    screen_alcove_open(&game());
    views_set(VIEW_ALCOVE);
    prompt_yes_no_open("Magic alcove", "Learn?");
    prompt_set_req_kind(REQ_IN_PLACE);
    // The reference picture, with whatever backdrop and figure the pack provides.
    const uint64_t with_all = shot("temple_with_all")->hash();
    const Texture backdrop = bank().alcove_backdrop;
    const int place_w = res()->sprites.alcove_figure_w;
    // An empty texture has id 0 and stands for a picture the pack does not have.
    bank().alcove_backdrop = Texture{};
    const uint64_t hill = shot("temple_hill_backdrop")->hash();
    bank().alcove_backdrop = bank().hillcave_backdrop;
    // Setting the hill-cave picture as the alcove's own and getting the same hash proves which
    // backdrop the fallback uses.
    EXPECT_EQ(shot("temple_hill_as_own")->hash(), hill) << "the hill-cave backdrop stands in";
    // The backdrop returns before the figure's place is removed, so the next picture differs from
    // the reference in one thing only.
    bank().alcove_backdrop = backdrop;
    res()->sprites.alcove_figure_w = 0;
    const uint64_t no_figure = shot("temple_no_figure")->hash();
    res()->sprites.alcove_figure_w = place_w;
    // A difference can be expected only if the pack has both a figure and a place for it;
    // otherwise the two pictures may rightly be equal. The backdrop check below is guarded for the
    // same reason.
    if (bank().alcove_figure.id != 0 && place_w > 0) {
        EXPECT_NE(no_figure, with_all);
    }
    if (backdrop.id != 0 && backdrop.id != bank().hillcave_backdrop.id) {
        EXPECT_NE(hill, with_all);
    }
}

// Draws the offer for several kinds and limits, then the count page, an unknown kind and the
// outcome. Hashes are kept by name so that later pictures can be compared with earlier ones.
TEST_F(ModernOverlays, TheDwellingPages) {
    struct Case {
        const char *name;
        int kind;
        int cap;
        int gold;
        bool stepper;
        bool recruit_enabled;
    };
    const Case cases[] = {
        {"dwelling_plains", 0, 12, 5000, false, true}, {"dwelling_dungeon", 3, 12, 5000, false, true},
        {"dwelling_no_gold", 2, 0, 0, false, false},   {"dwelling_no_room", 1, 0, 5000, false, false},
        {"dwelling_count", 0, 12, 5000, true, true},
    };
    const TroopDef *troop = troop_by_id("archers");
    ASSERT_NE(troop, nullptr);
    const int gold = game().gold;
    std::map<std::string, uint64_t> hashes;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        game().gold = c.gold;
        screen_dwelling_open(&game(), c.kind, troop->id, 25, troop->recruit_cost, c.gold, c.cap);
        views_set(VIEW_DWELLING);
        prompt_text_input_open("Archers", "How many?", 4, c.cap);
        prompt_set_req_kind(REQ_NUMBER_IN_PLACE);
        // Selects the count page or the offer directly, without sending a key.
        prompt_gallery_step_open(c.stepper);
        auto p = shot(c.name);
        expect_golden(*p, std::string(c.name));
        hashes[c.name] = p->hash();
        if (!c.stepper) {
            // The recruit row is greyed when nobody can be recruited, for want of gold or of room.
            // The count page is left out because its rows are different ones.
            EXPECT_EQ(row_colour(*p, PROMPT_LIST_ID, 0, PAL[8]) > 0, !c.recruit_enabled);
        }
        prompt_dismiss();
        player_io_reset(&game());
    }
    // The dungeon and the plains stand on different backdrops; a kind the
    // pack has no label for stands on the plains.
    screen_dwelling_open(&game(), 7, troop->id, 25, troop->recruit_cost, 5000, 12);
    game().gold = 5000;
    prompt_text_input_open("Archers", "How many?", 4, 12);
    prompt_set_req_kind(REQ_NUMBER_IN_PLACE);
    views_set(VIEW_DWELLING);
    EXPECT_EQ(shot("dwelling_odd_kind")->hash(), hashes["dwelling_plains"]);
    EXPECT_NE(hashes["dwelling_dungeon"], hashes["dwelling_plains"]);
    prompt_dismiss();

    // The outcome once the rules answered: the troop's portrait and who joined.
    loc_deal_begin(&game());
    // The gold falls between the deal's beginning and its end by the price of the three troops
    // reported, so that the gold and the count agree when the deal is marked done.
    game().gold -= 3 * troop->recruit_cost;
    loc_deal_done(&game(), 3, troop->id);
    loc_deal_absorb("");
    auto outcome = shot("dwelling_outcome");
    expect_golden(*outcome, "dwelling_outcome");
    EXPECT_EQ(rows_registered(PROMPT_LIST_ID), 1);
    game().gold = gold;
}

// ---------------------------------------------------------------- town

class ModernTownOverlay : public ModernOverlays {
   protected:
    void SetUp() override {
        ModernOverlays::SetUp();
        // Both a skip and a failed assertion in the base set-up return only from there, so both
        // are checked before the game is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // Takes the first town whose zone the pack defines, because the backdrop tests look that
        // zone up.
        for (int i = 0; i < res()->town_count && !town; ++i)
            if (resources_zone_by_id(res(), res()->towns[i].zone)) town = &res()->towns[i];
        ASSERT_NE(town, nullptr) << "the pack has a town in a known zone";
        saved_contract = game().active_contract;
        open(town->boat_x, town->boat_y);
    }
    void TearDown() override {
        std::snprintf(game().active_contract, sizeof game().active_contract, "%s", saved_contract.c_str());
        ModernOverlays::TearDown();
    }
    // Enters the town with a boat place of the caller's choosing, which lets a test put the boat
    // out of reach without changing the town itself.
    void open(int boat_x, int boat_y) {
        game_copy_id(game().at_town, sizeof game().at_town, town->id);
        GameTouchTown(&game(), town->id);
        views_open_town(town->name, town->id, boat_x, boat_y);
        views_set(VIEW_TOWN);
    }
    // The distance from the start of the town table; the sprite bank's town backdrops are indexed
    // by the same number.
    int town_index() const { return int(town - res()->towns); }

    TownDef *town = nullptr;
    std::string saved_contract;
};

// Draws the arrival scene, the menu, each row's page, a result shown as a dialog and a question.
// For each it checks how many rows the town's list and its dialog list register.
TEST_F(ModernTownOverlay, EveryFaceWithItsRows) {
    struct Case {
        const char *name;
        int row;  // -2 the arrival scene, -1 the menu, else the page of that row
        const char *result;
        bool as_dialog;
        bool question;
        int town_rows;  // rows on the town's list, -1: only the last, at its own number
        int dialog_rows;
    };
    const int menu = TOWN_MENU_ROWS;
    const Case cases[] = {
        {"town_arrival", -2, nullptr, false, false, 2, 0},
        {"town_menu", -1, nullptr, false, false, menu, 0},
        {"town_contracts", TOWN_ROW_CONTRACT, nullptr, false, false, 0, 0},
        {"town_information", TOWN_ROW_INFO, nullptr, false, false, -1, 0},
        {"town_boat", TOWN_ROW_BOAT, nullptr, false, false, 0, 0},
        {"town_temple", TOWN_ROW_SPELL, nullptr, false, false, 0, 0},
        {"town_siege", TOWN_ROW_SIEGE, nullptr, false, false, 0, 0},
        {"town_result_dialog", TOWN_ROW_SIEGE, "Your siege weapons are ready.", true, false, 0, 1},
        {"town_question", TOWN_ROW_BOAT, nullptr, false, true, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.row == -2)
            views_gallery_town_scene(0);
        else
            views_gallery_town(&game(), c.row, 0, c.result, c.as_dialog);
        if (c.question) {
            // The loop asks the town's confirmations in place.
            prompt_yes_no_open("Boat", "Rent the boat for a week?");
            prompt_set_req_kind(REQ_IN_PLACE);
        }
        auto p = shot(c.name);
        expect_golden(*p, c.name);
        // A 0 in the table has two meanings. For a dialog or a question it is literal, as the
        // town's rows must be gone; for an ordinary page it means asking the view how many rows it
        // has. So town_question expects 0, while town_contracts expects the view's own number.
        const int rows =
            c.town_rows == 0 && !c.as_dialog && !c.question ? views_town_list_rows(&game()) : c.town_rows;
        if (rows >= 0) {
            EXPECT_EQ(rows_registered(TOWN_TOUCH_LIST), rows);
        } else {
            const int last = views_town_list_rows(&game()) - 1;
            // Row 0 is absent here, so counting from 0 would give nothing; the last row is looked
            // up by its own number instead.
            EXPECT_FALSE(row_rect(TOWN_TOUCH_LIST, 0, nullptr, nullptr, nullptr, nullptr));
            EXPECT_TRUE(row_rect(TOWN_TOUCH_LIST, last, nullptr, nullptr, nullptr, nullptr))
                << "the information page keeps only its last row, at its own number";
        }
        EXPECT_EQ(rows_registered(TOWN_DIALOG_TOUCH_LIST), c.dialog_rows);
        prompt_dismiss();
    }
}

TEST_F(ModernTownOverlay, TheSceneIsTheTownsArtElseItsZonesElseTheGeneralOne) {
    const int ti = town_index();
    const int zi = resources_zone_index(res(), town->zone);
    ASSERT_TRUE(bank().town_backdrops && ti < bank().town_count);
    ASSERT_TRUE(bank().zone_town_backdrop && zi >= 0 && zi < bank().zone_count);
    // A loaded picture that differs from the general town backdrop, so that its appearance in a
    // scene can be told apart from the fallback.
    const Texture art = bank().castle_backdrop;
    ASSERT_NE(art.id, 0u);
    ASSERT_NE(art.id, bank().town_backdrop.id);
    const Texture own = bank().town_backdrops[ti], zone = bank().zone_town_backdrop[zi];
    views_gallery_town_scene(0);

    bank().town_backdrops[ti] = art;
    // The zone's slot is emptied while the town's own picture is tested, and the reverse follows,
    // so each picture can come from one source only.
    bank().zone_town_backdrop[zi] = Texture{};
    const uint64_t by_own = shot("town_scene_own")->hash();
    bank().town_backdrops[ti] = Texture{};
    bank().zone_town_backdrop[zi] = art;
    EXPECT_EQ(shot("town_scene_zone")->hash(), by_own) << "the zone's backdrop stands in";
    bank().zone_town_backdrop[zi] = Texture{};
    const uint64_t general = shot("town_scene_general")->hash();
    EXPECT_NE(general, by_own);
    bank().town_backdrops[ti] = bank().town_backdrop;
    EXPECT_EQ(shot("town_scene_general_as_own")->hash(), general) << "the general town backdrop stands in";

    // Only handles were swapped and no texture was freed, so writing the two saved ones back
    // restores the bank.
    bank().town_backdrops[ti] = own;
    bank().zone_town_backdrop[zi] = zone;
}

TEST_F(ModernTownOverlay, AnInlandTownGreetsWithTheInlandWelcome) {
    BannerTable &b = res()->banners;
    // Copied into strings, because the banners are fixed buffers that are overwritten below.
    const std::string intro = b.town_intro, inland = b.town_intro_inland;
    const int boat_x = town->boat_x;
    // The text goes through a "%s" format, so the percent signs of its placeholder are not read as
    // format directives.
    std::snprintf(b.town_intro_inland, sizeof b.town_intro_inland, "%s", "Far from the sea, %TOWN% waits.");
    views_gallery_town_scene(0);
    // A negative boat_x marks a town without a boat place. It is changed in the town's definition
    // after the town was opened, so the scene reads it from there.
    town->boat_x = -1;
    const uint64_t far = shot("town_inland")->hash();
    town->boat_x = 3;
    EXPECT_NE(shot("town_coast")->hash(), far);
    // The usual welcome now holds the inland words, so a coastal town must draw the same picture
    // as the inland one.
    std::snprintf(b.town_intro, sizeof b.town_intro, "%s", b.town_intro_inland);
    EXPECT_EQ(shot("town_coast_same_words")->hash(), far) << "only the words differ";
    b.town_intro_inland[0] = '\0';
    town->boat_x = -1;
    // With the inland text empty the usual welcome is used, and since that still holds the inland
    // words the hash must once more equal the first.
    EXPECT_EQ(shot("town_inland_without_text")->hash(), far)
        << "without the inland text the usual welcome is said";

    town->boat_x = boat_x;
    std::snprintf(b.town_intro, sizeof b.town_intro, "%s", intro.c_str());
    std::snprintf(b.town_intro_inland, sizeof b.town_intro_inland, "%s", inland.c_str());
}

TEST_F(ModernTownOverlay, TheContractsPageMarksTheContractHeld) {
    // Turns a row of the contracts page into a slot of the contract cycle; the slot, not the row,
    // indexes contract_cycle further down.
    const int first = views_town_contract_slot(&game(), 0);
    const int second = views_town_contract_slot(&game(), 1);
    ASSERT_GE(second, 0) << "the cycle offers two villains";
    const PackedRgba mark = PAL[14];
    // The dot's middle in a row: the leading space of its label.
    auto dot = [&](const Pixels &p, int row) {
        int x, y, w, h;
        if (!row_rect(TOWN_TOUCH_LIST, row, &x, &y, &w, &h)) return PackedRgba{0};
        // The text starts 10 pixels into the row, and half a glyph more reaches the middle of its
        // first character: x + 14 for a glyph 8 wide. An unregistered row gives 0 instead of a
        // pixel.
        return p.at(x + 10 + bfont_glyph_w() / 2, y + ml_row_h() / 2);
    };

    game().active_contract[0] = '\0';
    views_gallery_town(&game(), TOWN_ROW_CONTRACT, 0, nullptr, false);
    auto none = shot("town_contracts_none_held");
    // The mark is drawn in the cursor's ink on row 0 and in the label colour on row 1, so each row
    // is tested against its own colour.
    EXPECT_NE(dot(*none, 0), uk_ink());
    EXPECT_NE(dot(*none, 1), mark);

    game_copy_id(game().active_contract, sizeof game().active_contract, game().contract_cycle[second]);
    // The page is not opened again after the contract changes, so the mark has to be worked out
    // anew each time it is drawn.
    auto held = shot("town_contracts_second_held");
    EXPECT_NE(dot(*held, 0), uk_ink());
    EXPECT_EQ(dot(*held, 1), mark) << "a row off the cursor is marked in the label colour";

    game_copy_id(game().active_contract, sizeof game().active_contract, game().contract_cycle[first]);
    auto on_cursor = shot("town_contracts_first_held");
    EXPECT_EQ(dot(*on_cursor, 0), uk_ink()) << "the cursor row's mark takes the cursor's ink";
    EXPECT_NE(dot(*on_cursor, 1), mark);

    views_gallery_town(&game(), TOWN_ROW_CONTRACT, 1, nullptr, false);
    EXPECT_NE(shot("town_contracts_second_under_cursor")->hash(), on_cursor->hash())
        << "the dossier and the face follow the villain under the cursor";
}

TEST_F(ModernTownOverlay, ATownWithoutABoatMasterShowsTheBoatsSilhouette) {
    // A boat place twenty squares off in both directions is too far for the town to offer the
    // boat, which the next line confirms.
    open(town->x + 20, town->y + 20);
    ASSERT_FALSE(views_town_boat_available(&game()));
    views_gallery_town(&game(), TOWN_ROW_BOAT, 0, nullptr, false);
    const Texture silhouette = bank().boat_silhouette;
    // The pack may leave the silhouette out: a loaded stand-in shows it is drawn.
    bank().boat_silhouette = bank().castle_backdrop;
    ASSERT_NE(bank().boat_silhouette.id, 0u);
    auto p = shot("town_boat_no_master");
    expect_golden(*p, "town_boat_no_master");
    // With the texture emptied the picture must change, which shows that the first shot really
    // drew the silhouette.
    bank().boat_silhouette = Texture{};
    EXPECT_NE(shot("town_boat_no_silhouette")->hash(), p->hash());
    bank().boat_silhouette = silhouette;
}

TEST_F(ModernTownOverlay, TheTempleSaysHowManyMoreOfItsSpellFit) {
    const SpellDef *spell = views_town_spell(&game());
    ASSERT_NE(spell, nullptr) << "the town sells a spell";
    BannerTable &b = res()->banners;
    const std::string can_learn = b.town_spell_can_learn, at_cap = b.town_spell_at_cap;
    const int max_spells = game().max_spells;
    game().max_spells = 100;
    // With the limit at 100, whatever room is not left must be spells already held: a room of 97
    // means 3. Setting the limit to held + n then leaves room for exactly n.
    const int held = 100 - GameSpellRoom(&game(), spell->index);
    std::snprintf(b.town_spell_can_learn, sizeof b.town_spell_can_learn, "%s", "Room for %LEFT% more%S%.");
    views_gallery_town(&game(), TOWN_ROW_SPELL, 0, nullptr, false);
    // With the same words said by the at-capacity text, the pictures match.
    auto as_full = [&](const char *words, const std::string &name) {
        std::snprintf(b.town_spell_at_cap, sizeof b.town_spell_at_cap, "%s", words);
        game().max_spells = held;
        return shot(name)->hash();
    };
    // The plural mark follows the word "more" in the template, hence the odd "mores". What matters
    // is that it vanishes for 1 and appears for 2 and 7.
    struct Case {
        int room;
        const char *words;
    } cases[] = {{1, "Room for 1 more."}, {2, "Room for 2 mores."}, {7, "Room for 7 mores."}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.room);
        game().max_spells = held + c.room;
        ASSERT_EQ(GameSpellRoom(&game(), spell->index), c.room);
        const uint64_t room = shot("town_temple_room")->hash();
        EXPECT_EQ(room, as_full(c.words, "town_temple_full")) << "one fits without the plural s";
    }
    game().max_spells = held;
    std::snprintf(b.town_spell_at_cap, sizeof b.town_spell_at_cap, "%s", "No more %SPELL%.");
    const uint64_t full = shot("town_temple_at_cap")->hash();
    std::snprintf(b.town_spell_at_cap, sizeof b.town_spell_at_cap, "No more %s.", spell->name);
    // One picture has the name filled in from the placeholder and the other has it written out, so
    // equal hashes show that the placeholder gives the spell's name.
    EXPECT_EQ(shot("town_temple_at_cap_named")->hash(), full) << "the at-capacity text names the spell";

    // The limit and both banner texts belong to the shared game and pack, so they are put back for
    // the tests that follow.
    game().max_spells = max_spells;
    std::snprintf(b.town_spell_can_learn, sizeof b.town_spell_can_learn, "%s", can_learn.c_str());
    std::snprintf(b.town_spell_at_cap, sizeof b.town_spell_at_cap, "%s", at_cap.c_str());
}

}  // namespace
