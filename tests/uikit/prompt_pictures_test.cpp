// The prompt drawn in each of its kinds: the legacy box on the default pack
// and the modern pages on the tests' modern pack, pinned by golden hashes,
// with probes of the box, the cursor row, the face, the field, the pinned
// cancel row, the chest scene and the stepper.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "adventure/pending_flows.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "input/input.h"
#include "input/touch.h"
#include "platform/platform_keys.h"
#include "resources/resources.h"
#include "screens/overlay.h"
#include "support/kit_scene.h"
#include "support/ui_input.h"
#include "uikit/page_layouts.h"
#include "uikit/pages.h"
#include "uikit/prompt.h"
#include "uikit/prompt_draw.h"
#include "world/game.h"

namespace {

constexpr PackedRgba kFace = 0xff2080e0u, kScene = 0xff30a030u;

Texture solid(int w, int h, PackedRgba colour) {
    Image image = gfx_image_solid(w, h, colour);
    Texture t = gfx_texture_from_image(image);
    gfx_image_free(image);
    return t;
}

UiRect row_rect(int row) {
    UiRect r{};
    EXPECT_TRUE(touch_last_row_rect(PROMPT_LIST_ID, row, &r.x, &r.y, &r.w, &r.h)) << "row " << row;
    return r;
}

const char *kBody = "A band of wolves blocks the road ahead. They look hungry and there are many of them.";

TEST(PromptPictures, LegacyBoxOnTheDefaultPack) {
    KitScene scene(KitPack::Legacy);
    ASSERT_TRUE(scene.ok());
    ASSERT_EQ(g_layout.design_w, 320);
    const int u = g_layout.unit, gh = bfont_glyph_h();
    const int bx = 16 + (240 * u - 240 * u) / 2 - 5 * u, by = 8 + gh + u + 170 * u + 5 * u - (8 * gh + 4 * u);
    ASSERT_EQ(u, 1);
    EXPECT_EQ(bx, 11);
    EXPECT_EQ(by, 124);
    struct Case {
        const char *name;
        std::function<void()> open;
        bool hint;  // a hint line at the foot
    };
    const Case cases[] = {
        {"yes_no", [] { prompt_yes_no_open("Wolves", kBody); }, true},
        {"numeric3", [] { prompt_numeric_open("Go where?", "1) North 2) East 3) South", 3); }, true},
        {"numeric5", [] { prompt_numeric_open("", "Pick a slot", 5); }, true},
        {"ab", [] { prompt_ab_open("A chest", "A) Keep the gold.\nB) Give it away."); }, false},
        {"number", [] { prompt_text_input_open("Recruit", "How many archers?", 3, 250); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        if (std::strcmp(c.name, "number") == 0) {
            frame_with_keys({KEY_ONE});
            prompt_update();
            frame_with_keys({KEY_TWO});
            prompt_update();
        }
        auto p = scene.draw([] { prompt_draw(); });
        EXPECT_EQ(kit_golden(*p, std::string("uikit_prompt_legacy_") + c.name), "");
        EXPECT_EQ(p->at(11, 124), PAL[14]) << "the frame";
        EXPECT_EQ(p->at(11 + 244, 124 + 67), PAL[14]);
        EXPECT_EQ(p->at(11 + 243, 124 + 66), PAL[1]) << "the box";
        EXPECT_EQ(p->at(10, 124), 0xff000000u) << "nothing outside";
        // The hint line's row: centred text in colour 14, or nothing for A/B.
        bool lit = false;
        for (int x = 12; x < 11 + 244; ++x)
            for (int y = 124 + 68 - (gh + u) - 2; y < 124 + 68 - u - 2; ++y)
                lit |= p->at(x, y) == PAL[14];
        EXPECT_EQ(lit, c.hint);
        prompt_dismiss();
    }
    frame_quiet();
}

class ModernPromptPictures : public ::testing::TestWithParam<bool> {
   protected:
    void SetUp() override {
        scene_ = std::make_unique<KitScene>(KitPack::Modern, kit_native_options(GetParam()));
        ASSERT_TRUE(scene_->ok());
        face_ = solid(40, 40, kFace);
        scene_picture_ = solid(240, 102, kScene);
        bank_.troop_count = 1;
        bank_.troop_portrait = &face_;
        bank_.troop_sprite = &face_;
        bank_.zone_count = 1;
        bank_.zone_treasure_scene = &scene_picture_;
        std::snprintf(zone_.id, sizeof zone_.id, "meadow");
        Resources *res = scene_->res();
        saved_zones_ = res->zones;
        saved_zone_count_ = res->zone_count;
        res->zones = &zone_;
        res->zone_count = 1;
        game_.resources = res;
        std::snprintf(game_.name, sizeof game_.name, "Sir Aldo");
        std::snprintf(game_.zone, sizeof game_.zone, "meadow");
        modern_overlay_set_sprites(&bank_);
        modern_overlay_set_game(&game_);
        frame_with_keys({KEY_Z});
        input_key_pressed(KEY_Z);  // the keyboard leads: key hints shown
    }
    void TearDown() override {
        prompt_dismiss();
        pending_reset();
        modern_overlay_set_sprites(nullptr);
        modern_overlay_set_game(nullptr);
        scene_->res()->zones = saved_zones_;
        scene_->res()->zone_count = saved_zone_count_;
        gfx_texture_free(face_);
        gfx_texture_free(scene_picture_);
        scene_.reset();
    }
    std::string name(const char *kind) const {
        return std::string("uikit_prompt_") + (GetParam() ? "tt_" : "strip_") + kind;
    }
    std::unique_ptr<KitScene> scene_;
    Texture face_{}, scene_picture_{};
    SpriteBank bank_{};
    ZoneDef zone_{};
    ZoneDef *saved_zones_ = nullptr;
    int saved_zone_count_ = 0;
    Game game_{};
};

TEST_P(ModernPromptPictures, EveryKindMatchesItsGoldenAndProbes) {
    // Yes/no at the bottom of the interior, the cursor row highlighted.
    prompt_yes_no_open("Wolves", kBody);
    auto p = scene_->draw([] { prompt_draw(); });
    EXPECT_EQ(kit_golden(*p, name("yes_no")), "");
    UiRect yes = row_rect(0);
    EXPECT_EQ(p->at(yes.x + 2, yes.y + 2), PAL[14]);
    EXPECT_EQ(yes.y + 2 * (ml_row_h() + 2) + 2 * 12, 12 + 516) << "at the bottom of the interior";

    // A face question shows the troop's portrait.
    prompt_yes_no_open("Recruits", "They wish to join you.");
    prompt_set_req_kind(REQ_FACE);
    prompt_set_req_face(2, 0);
    p = scene_->draw([] { prompt_draw(); });
    EXPECT_EQ(kit_golden(*p, name("yes_no_face")), "");
    yes = row_rect(0);
    bool face_seen = false;
    for (int x = yes.x; x < yes.x + 100; ++x)
        for (int y = yes.y - 120; y < yes.y; ++y)
            face_seen |= p->at(x, y) == kFace;
    EXPECT_TRUE(face_seen);
    prompt_set_req_face(2, 1);  // past the bank's troops: no picture
    auto no_face = scene_->draw([] { prompt_draw(); });
    bool still_seen = false;
    for (int y = 0; y < 540; y += 2)
        for (int x = 0; x < 960; x += 2)
            still_seen |= no_face->at(x, y) == kFace;
    EXPECT_FALSE(still_seen);

    // The give-up question sits on the combat field.
    prompt_yes_no_open("Give up?", "The battle is lost.");
    prompt_set_req_kind(REQ_GIVE_UP);
    UiRect field{};
    p = scene_->draw([&] {
        CombatPageLayout combat{};
        page_combat(&combat, false);
        field = combat.grid;
        prompt_draw();
    });
    EXPECT_EQ(kit_golden(*p, name("give_up")), "");
    yes = row_rect(0);
    EXPECT_GE(yes.x, field.x);
    EXPECT_LE(yes.x + yes.w, field.x + field.w);
    EXPECT_LE(yes.y + yes.h, field.y + field.h);

    // A numbered choice: a menu page with the cancel row pinned at the foot.
    prompt_numeric_open("Sail where?", "Choose a continent to sail to.", 3);
    const char *labels[] = {"The northern isles beyond the frozen sea where the winds never rest", "Meadow",
                            "Dunes"};
    const int values[] = {1, 2, 3};
    prompt_set_choices(labels, values, 3);
    p = scene_->draw([] { prompt_draw(); });
    EXPECT_EQ(kit_golden(*p, name("numeric")), "");
    const UiRect third = row_rect(2), cancel = row_rect(3);
    EXPECT_GT(cancel.y, third.y + 2 * (ml_row_h() + 2)) << "pinned at the foot";

    // A/B outside the chest question: a menu page without pinned rows.
    prompt_ab_open("Choose", "Keep the gold or give it away?");
    p = scene_->draw([] { prompt_draw(); });
    EXPECT_EQ(kit_golden(*p, name("ab")), "");
    EXPECT_EQ(row_rect(1).y, row_rect(0).y + ml_row_h() + 2);

    // The chest question with its zone's treasure scene.
    pending_flow = FLOW_CHEST_CHOICE;
    prompt_ab_open("Treasure", "You find a chest of 500 gold.");
    p = scene_->draw([] { prompt_draw(); });
    EXPECT_EQ(kit_golden(*p, name("chest_scene")), "");
    EXPECT_EQ(p->at(480, 120), kScene);
    EXPECT_TRUE(touch_last_row_rect(PROMPT_LIST_ID, 1, nullptr, nullptr, nullptr, nullptr));
    std::snprintf(game_.zone, sizeof game_.zone, "desert");  // no scene there: a menu page
    p = scene_->draw([] { prompt_draw(); });
    EXPECT_NE(p->at(480, 120), kScene);
    std::snprintf(game_.zone, sizeof game_.zone, "meadow");
    pending_flow = FLOW_NONE;

    // Number entry: the flowed body, the stepper and the two pinned rows.
    const char *question = "How many archers will you hire? Each costs 25 gold.";
    prompt_text_input_open("Recruit", question, 4, 120);
    p = scene_->draw([] { prompt_draw(); });
    EXPECT_EQ(kit_golden(*p, name("number")), "");
    int hx = 0, hy = 0;
    ASSERT_TRUE(touch_last_key_rect(KEY_HOME, &hx, &hy, nullptr, nullptr));
    // A centred menu page: its text starts 12 below the title bar, the
    // stepper 12 below the text.
    const int content_y = 12 + (516 - page_menu_h()) / 2;
    EXPECT_EQ(hy, content_y + uk_title_h() + 4 + 12 + uk_lines(question, page_menu_w() - 24) * uk_line_h() + 12);
    EXPECT_TRUE(touch_last_key_rect(KEY_END, nullptr, nullptr, nullptr, nullptr))
        << "the pack's maximum label";
    EXPECT_EQ(row_rect(1).y, row_rect(0).y + ml_row_h() + 2);
}

INSTANTIATE_TEST_SUITE_P(TextRoutes, ModernPromptPictures, ::testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &info) {
                             return info.param ? "TrueType" : "Strip";
                         });

}  // namespace
