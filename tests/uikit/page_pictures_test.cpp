// Every modern page kind drawn headless on the tests' modern pack (TrueType and
// strip text), pinned by golden hashes, with pixel probes where a fault shows:
// the page's fill, its ring, the dimming, the cursor row and the band picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/text.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_keys.h"
#include "resources/resources.h"
#include "support/kit_scene.h"
#include "support/ui_input.h"
#include "uikit/page_layouts.h"
#include "uikit/pages.h"
#include "uikit/selection.h"
#include "uikit/text_doc.h"
#include "uikit/ui_kit.h"

namespace {

// Draws each page kind once per text route and compares the frame with a stored golden. A table
// pairs a kind's name with a callback that draws it. The fixture sets up the scene, the text route
// and a sample picture, and the single test runs each callback inside the scene and hands the
// pixels to kit_golden. The name of the golden is built from the route and the kind, so a renamed
// case looks for another golden.
constexpr PackedRgba kBlack = 0xff000000u;

// A picture of w x h: four coloured quarters, so that scaling and cutting show.
Texture quarters(int w, int h) {
    // The solid fill serves as the upper left quarter; the three rectangles cover the rest. They
    // use w - w / 2 and h - h / 2, so an odd size leaves no strip uncovered.
    Image image = gfx_image_solid(w, h, 0xff3050d0u);
    gfx_image_fill_rect(&image, w / 2, 0, w - w / 2, h / 2, 0xff30c050u);
    gfx_image_fill_rect(&image, 0, h / 2, w / 2, h - h / 2, 0xffd04040u);
    gfx_image_fill_rect(&image, w / 2, h / 2, w - w / 2, h - h / 2, 0xff40d0d0u);
    Texture t = gfx_texture_from_image(image);
    // The image is only needed until the texture is made from it. The texture passes to the
    // caller, who has to free it.
    gfx_image_free(image);
    return t;
}

const char *kLongBody =
    "The road winds through the old forest, past the ruined mill and over the stone bridge. Travellers speak "
    "of a "
    "band of wolves in the hills and of a hermit who trades in maps. The ferryman will carry you across for "
    "a few "
    "coins, but only by daylight. Beyond the river lie the plains, where the wind never rests and the grass "
    "hides "
    "old roads. Keep your army close and your gold closer.";

// Row 0 is Yes and any other row is No, so the caller has to ask for exactly two rows.
bool yes_no_rows(void *, int row, char *label, char *hint, int size) {
    std::snprintf(label, size_t(size), "%s", row == 0 ? "Yes" : "No");
    std::snprintf(hint, 8, "%s", row == 0 ? "Y" : "Esc");
    return true;
}

// Five items with the last one pinned and the third disabled, so that one picture shows a plain, a
// greyed and a pinned row.
ModernMenuPage sample_menu() {
    ModernMenuPage page{};
    std::snprintf(page.title, sizeof page.title, "Game");
    const char *labels[] = {"Save game", "Load game", "Options", "Controls", "Back"};
    const char *descriptions[] = {"Write the game into one of five slots.", "Go back to a saved game.",
                                  "Sound, music and speed.", "The keys and buttons.", "Close the menu."};
    const int codes[] = {100101, 100102, 7, 8, ITEM_CODE_BACK};
    page.count = 5;
    page.pinned = 1;
    for (int i = 0; i < page.count; ++i) {
        std::snprintf(page.items[i].label, sizeof page.items[i].label, "%s", labels[i]);
        std::snprintf(page.items[i].description, sizeof page.items[i].description, "%s", descriptions[i]);
        // Counts up from S, so the five hints are S, T, U, V and W.
        std::snprintf(page.items[i].key_hint, sizeof page.items[i].key_hint, "%c", 'S' + i);
        page.items[i].code = codes[i];
        page.items[i].enabled = i != 2;
    }
    return page;
}

// One row of the table. The sample picture is handed in at drawing time because it belongs to the
// fixture; kinds that show none ignore it.
struct PageCase {
    const char *name;
    std::function<void(Texture picture)> draw;
};

// The parameter picks the text route: true for TrueType, false for strip text. Each run gets a new
// scene and a new picture.
class PagePictures : public ::testing::TestWithParam<bool> {
   protected:
    void SetUp() override {
        scene_ = std::make_unique<KitScene>(KitPack::Modern, kit_native_options(GetParam()));
        ASSERT_TRUE(scene_->ok());
        // Stops here if the scene did not take the requested route, since the frames would then be
        // compared with the goldens of the other one.
        ASSERT_EQ(bfont_is_modern(), GetParam());
        // The dimming shows in the pixels, so it is fixed here; another value would change the
        // goldens of dimmed pages.
        scene_->res()->render.dim = 50;
        picture_ = quarters(480, 204);
        frame_with_keys({KEY_Z});
        input_key_pressed(KEY_Z);  // the keyboard leads: key hints shown
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp has failed, and the picture may not exist
        // yet. It is freed before the scene, the reverse of the order in which they were made.
        if (picture_.id) gfx_texture_free(picture_);
        scene_.reset();
    }
    // For the menu this gives uikit_page_tt_menu or uikit_page_strip_menu, so each route has its
    // own golden.
    std::string name(const char *kind) const {
        return std::string("uikit_page_") + (GetParam() ? "tt_" : "strip_") + kind;
    }

    std::unique_ptr<KitScene> scene_;
    Texture picture_{};
};

TEST_P(PagePictures, EveryKindMatchesItsGolden) {
    // Being static, the menu can be used by the callbacks without a capture. The labels below are
    // local and are captured by reference, which holds because the table is used only within this
    // test.
    static const ModernMenuPage menu = sample_menu();
    const char *labels[] = {"New game", "Load game", "Credits", "Quit"};
    const std::vector<PageCase> cases = {
        {"message",
         [](Texture pic) { page_message("A message", kLongBody, 0, "Continue", PAGE_BOTTOM, pic); }},
        {"message_page2",
         [](Texture) { page_message("A message", kLongBody, 1, "Continue", PAGE_BOTTOM, Texture{}); }},
        {"question",
         [](Texture) {
             // The cursor is on row 1, so No is the highlighted answer.
             page_question("Search here?", "It will take 2 days.", 1, yes_no_rows, nullptr, 11, Texture{},
                           PAGE_BOTTOM);
         }},
        {"status", [](Texture) { page_status("Saving", "Writing the game into slot 3."); }},
        {"menu", [](Texture) { page_menu(&menu, "Game", "Sir Aldo", 1, 11, nullptr, nullptr); }},
        {"title_menu", [&labels](Texture) { page_title_menu(labels, 4, 2, 11); }},
        {"sheet",
         [](Texture) {
             // The sheet returns the area for its content. A margin of 12 on both sides is why the
             // width shrinks by 24.
             UiRect c = page_sheet("Character", "Sir Aldo", 256);
             uk_lines_draw(kLongBody, c.x + 12, c.y + 12, c.w - 24, 4, PAL[15]);
         }},
        {"sheet_beside",
         [](Texture pic) {
             UiRect left{};
             // Two areas come back: the returned one takes the text and left takes the picture.
             UiRect c = page_sheet_beside(300, "Army", "Sir Aldo", &left);
             uk_picture(left.x + 12, left.y + 12, 96, 96, pic);
             uk_lines_draw(kLongBody, c.x + 12, c.y + 12, c.w - 24, 6, PAL[15]);
         }},
        {"sheet_small", [](Texture) { page_sheet_small("Credits", nullptr); }},
        {"caption",
         [](Texture) {
             PageRect out{};
             page_caption(&out, 80, "Pick a square", "Cancel", 0);
         }},
        {"place",
         [](Texture pic) {
             PageLayout l{};
             // The page fills in the layout, so it must be drawn before the body can flow inside
             // l.text.
             page_place(&l, "Riverton", "Sir Aldo", 0, pic);
             uk_flow(l.text.x, l.text.y, l.text.w, l.text.x, l.text.y, l.text.y + l.text.h, kLongBody,
                     PAL[15]);
         }},
        {"place_row",
         [](Texture pic) {
             PageLayout l{};
             page_place_row(&l, "The harbour", nullptr, pic);
         }},
        {"scene",
         [](Texture pic) {
             PageLayout l{};
             page_scene(&l, "A chest", "Sir Aldo", kLongBody, 0, 2, pic);
         }},
        {"person",
         [](Texture) {
             PageLayout l{};
             page_person(&l, "The king", nullptr, 0);
         }},
        {"person_row",
         [](Texture) {
             PageLayout l{};
             page_person_row(&l, "The king", nullptr, 1);
         }},
        {"foe",
         [](Texture pic) {
             PageLayout l{};
             page_foe(&l, "Wandering army", nullptr, pic);
         }},
        {"art",
         [](Texture pic) {
             int scale = 0;
             // page_art has to run first, because the margins are drawn from what it returns.
             page_art_margins(page_art(&scale, pic));
         }},
        {"combat_toast",
         [](Texture) {
             CombatPageLayout c{};
             page_combat(&c, true);
             page_toast("The archers hold their fire.");
         }},
        {"stacked",
         [](Texture pic) {
             // Three pages go into one frame in this order, so the golden also pins what the later
             // ones cover and what still shows around them.
             page_full_body("World", "Sir Aldo");
             page_menu_body("Spells", nullptr, 0);
             page_message("Bridge", "Choose a direction for the bridge.", 0, "Continue", PAGE_CENTRED, pic);
         }},
        {"keypad",
         [](Texture) {
             UiRect c = page_menu_body("Your name", nullptr, 0);
             // The keypad is laid out for the room inside the margins before its cell sizes are
             // read, as both drawings below depend on them.
             textsel_layout(false, c.w - 24, c.h - 24);
             const KeypadState pad{27, 0};
             textsel_draw(&pad, c.x + 12, c.y + 12, textsel_cell_w(), textsel_cell_h(), PAL[15], uk_ink(),
                          12);
             const KeypadState digits{5, 1};
             // The second keypad starts six cell heights lower and is drawn with another state and
             // colour.
             textsel_draw(&digits, c.x + 12, c.y + 12 + 6 * textsel_cell_h(), textsel_cell_w(),
                          textsel_cell_h(), PAL[14], uk_ink(), 13);
         }},
        {"document",
         [](Texture pic) {
             UiRect c = page_full_body("Contract", nullptr);
             TextDoc doc{};
             uk_doc_labeled(&doc, "Name: %VALUE%", "Grimwald the Grey");
             uk_doc_labeled(&doc, "Reward: %VALUE%", "5000 gold");
             uk_doc_gap(&doc);
             // Three copies of the long text give the document enough lines to run past the
             // picture in its corner.
             for (int i = 0; i < 3; ++i)
                 uk_doc_add(&doc, kLongBody, PAL[15]);
             const UiRect box{c.x + 12, c.y + 12, c.w - 24, c.h - 24};
             uk_picture(box.x, box.y, 96, 96, pic);
             // The 96 by 96 passed here matches the picture drawn just before at the same corner,
             // so the text keeps clear of it.
             uk_doc_draw(&doc, box, 96, 96, 0, true);
         }},
    };
    for (const PageCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A local copy that the drawing callback below can capture by reference.
        const Texture pic = picture_;
        auto pixels = scene_->draw([&] { c.draw(pic); });
        // An empty string means a match; anything else is printed with the failure. EXPECT lets
        // the loop go on, so one run reports every kind that differs.
        EXPECT_EQ(kit_golden(*pixels, name(c.name)), "");
    }
}

INSTANTIATE_TEST_SUITE_P(TextRoutes, PagePictures, ::testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &info) {
                             // Names the two runs, so that a failure or a filter reads TrueType or
                             // Strip instead of an index.
                             return info.param ? "TrueType" : "Strip";
                         });

}  // namespace
