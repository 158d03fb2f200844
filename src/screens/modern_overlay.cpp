// The modern overlays' dialog pictures and page count.
#include "screens/modern_overlay.h"

#include <cmath>
#include <cstdlib>

#include "adventure/player_io.h"
#include "gfx/sprite_bank.h"
#include "screens/overlay.h"
#include "uikit/dialog.h"
#include "uikit/page_layouts.h"
#include "uikit/pages.h"
#include "uikit/ui_services.h"

namespace {

// The notes' face kinds beside the rules' own: 3 shows an artifact icon.
constexpr int kFaceArtifactIcon = 3;

// An index outside the list, or a missing list, gives the empty texture whose id is 0, so the
// callers below can test id and go on to a fallback picture.
Texture at(const Texture *list, int count, int i) {
    return list && i >= 0 && i < count ? list[i] : Texture{};
}

// The frame an animated face shows now: two frames a second.
Texture animated(Texture *const *frames, const int *counts, int count, int i) {
    // A count of 0 has to stop here, because the last line takes the tick modulo that count.
    if (!frames || !counts || i < 0 || i >= count || counts[i] <= 0 || !frames[i]) return Texture{};
    // At 1.7 seconds the product is 3.4 and the tick 3, so a face with two frames shows frame 1.
    // The absolute value keeps the index from going negative if the clock does.
    const long long tick = std::llabs((long long)std::trunc(ui_anim_time() * 2.0));
    return frames[i][tick % counts[i]];
}

}  // namespace

Texture note_face() {
    const SpriteBank *bank = modern_overlay_sprites();
    int i = 0;
    // The call also writes the picture's index into i, which each case below reads against its own
    // list.
    const int kind = dialog_face(&i);
    if (!bank) return Texture{};
    switch (kind) {
        case FACE_VILLAIN: {
            const Texture frame =
                animated(bank->villain_frames, bank->villain_frame_counts, bank->villain_count, i);
            // A villain without a loaded animation frame falls back to the still portrait.
            return frame.id ? frame : at(bank->villain_portrait, bank->villain_count, i);
        }
        case FACE_TROOP: {
            const Texture portrait = at(bank->troop_portrait, bank->troop_count, i);
            // Troops try the portrait first and the map sprite second.
            return portrait.id ? portrait : at(bank->troop_sprite, bank->troop_count, i);
        }
        case kFaceArtifactIcon:
            return at(bank->icons, bank->artifact_icon_slots, i);
        case FACE_PORTRAIT:
            return animated(bank->portrait_frames, bank->portrait_frame_counts, bank->portrait_count, i);
        default:
            return Texture{};
    }
}

Texture note_scene() {
    const SpriteBank *bank = modern_overlay_sprites();
    int i = 0;
    const int kind = dialog_face(&i);
    if (!bank) return Texture{};
    if (kind == FACE_EVENT_SCENE) return at(bank->scenes, bank->scene_count, i);
    // Every face kind but the event scene ends here, with the index read as a hero class; one
    // beyond the class list gives the empty texture.
    return at(bank->class_disgraced, bank->class_count, i);
}

int modern_overlay_dialog_page_count() {
    const int kind = dialog_kind();
    // A scene dialog whose picture is missing falls through and is counted as a plain message
    // page.
    if (kind == DIALOG_SCENE && note_scene().id != 0) return page_scene_pages(dialog_body_text());
    const int placement = kind == DIALOG_VICTORY ? PAGE_FIELD_BOTTOM : PAGE_BOTTOM;
    // The count depends on whether a face is shown beside the text, so the face is looked up here
    // as well.
    return page_message_pages(dialog_header_text(), dialog_body_text(), note_face().id != 0, placement);
}

void modern_overlay_draw_toast() {
    const char *text = toast_text_current();
    // A null text means no toast is showing.
    if (text) page_toast(text);
}

// The other modern pages are composed by the modern overlays; until they are
// built these draw nothing.
void modern_overlay_draw_note() {}

void modern_overlay_draw_foe(Game *game, SpriteBank *bank) {
    (void)game;
    (void)bank;
}

void modern_overlay_draw_sail(Game *game, SpriteBank *bank) {
    (void)game;
    (void)bank;
}

void modern_overlay_draw_controls(Game *game) {
    (void)game;
}

void modern_overlay_draw_castle(Game *game, SpriteBank *bank) {
    (void)game;
    (void)bank;
}

void modern_overlay_draw_town(Game *game, SpriteBank *bank) {
    (void)game;
    (void)bank;
}

void modern_overlay_draw_temple(Game *game, SpriteBank *bank) {
    (void)game;
    (void)bank;
}

void modern_overlay_draw_dwelling(Game *game, SpriteBank *bank) {
    (void)game;
    (void)bank;
}
