// The splash and credits pages of the start-up flow, with their frame loops.
#include "screens/splash_credits.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/sprite_bank.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "resources/resources.h"
#include "screens/startup_frame.h"
#include "uikit/page_layouts.h"
#include "uikit/pages.h"
#include "uikit/ui_kit.h"
#include "uikit/ui_services.h"

namespace {

// Runs two start-up pages, a splash picture and the credits, each in a loop that draws frames
// until a key, a time limit or the window closing ends it. Both loops flush pending input before
// they start and call startup_hand_over when they finish normally. They return false just for a
// closed window; a page with nothing to show returns true at once, so the start-up flow carries
// on. The credits are rebuilt as a flat list of lines on each draw, and that list sizes the legacy
// box and feeds the text loop.
constexpr int kClosingLineSize = 64;

bool has_credits(const Resources *res) {
    return res && (res->credits.group_count > 0 || res->credits.copyright_count > 0);
}

// One line of the credits page: a label, a name two glyphs in, or a closing
// line centred in the box; an empty text is a blank line.
struct CreditLine {
    std::string text;
    int indent;  // glyph widths
    bool centred;
};

// Flattens the groups and closing lines, with a blank line between blocks. Two groups of 2 and 1
// names plus one closing line give 8 lines: label, 2 names, blank, label, name, blank, closing. A
// null array is skipped whatever its count says.
std::vector<CreditLine> credit_lines(const Resources *res) {
    std::vector<CreditLine> lines;
    const CreditsSection &c = res->credits;
    for (int g = 0; c.groups && g < c.group_count; ++g) {
        const CreditGroup &group = c.groups[g];
        if (g > 0) lines.push_back({"", 0, false});
        lines.push_back({group.label, 0, false});
        for (int n = 0; group.names && n < group.name_count; ++n)
            lines.push_back({group.names[n], 2, false});
    }
    if (c.group_count > 0 && c.copyright_count > 0) lines.push_back({"", 0, false});
    for (int i = 0; c.copyright && i < c.copyright_count; ++i) {
        char shown[kClosingLineSize];
        credits_closing_line(res, c.copyright[i], shown, sizeof shown);
        // The text is copied into the line's string, so the local buffer can be reused for the
        // next one.
        lines.push_back({shown, 0, true});
    }
    return lines;
}

}  // namespace

void draw_splash(Texture picture) {
    // The clear comes before the picture check, so an unusable picture gives a black frame rather
    // than leftovers of the last one.
    gfx_clear(0xff000000u);
    if (picture.id == 0 || picture.width <= 0 || picture.height <= 0) return;
    // page_art fits at the largest integer scale in the modern mode and at the
    // UI unit in the legacy mode, centred either way.
    page_art(nullptr, picture);
}

bool run_splash(RenderTarget *target, Texture picture) {
    if (!target || picture.id == 0) return true;
    // Flushing before the clock starts keeps a key pressed on the previous page from skipping this
    // one.
    input_host_flush(STARTUP_KEY_GUARD);
    const double start = frame_host_time();
    for (;;) {
        // Checked first, so a closed window is reported as false even if the time runs out in the
        // same frame.
        if (frame_host_should_close()) return false;
        if (frame_host_time() - start >= SPLASH_SECONDS || ui_any_key_pressed()) {
            startup_hand_over(false);
            return true;
        }
        frame_begin(target);
        draw_splash(picture);
        startup_frame_end(target);
    }
}

void credits_closing_line(const Resources *res, const char *line, char *out, int size) {
    if (!out || size <= 0) return;
    // Enough for a 32-bit int, which needs at most 11 characters and the terminator.
    char version[16];
    std::snprintf(version, sizeof version, "%d", res ? res->version : 0);
    const TemplatePair pairs[] = {{"VERSION", version}};
    // The result is limited to 64 bytes even when the caller's buffer is larger, so a line has the
    // same length limit for each caller.
    resources_format_template(out, std::min(size, kClosingLineSize), line, pairs, 1);
}

void draw_credits(const Resources *res, const SpriteBank *sprites) {
    if (!res) return;
    const Layout &l = g_layout;
    const int u = l.unit;
    const int gw = bfont_glyph_w();
    const std::vector<CreditLine> lines = credit_lines(res);
    int widest = 0;
    // Counts bytes plus the indent in glyph widths; the legacy box width is this number times the
    // glyph width.
    for (const CreditLine &line : lines)
        widest = std::max(widest, int(line.text.size()) + line.indent);

    Texture picture{};
    if (res->credits.image[0] && sprites) picture = sprites->class_highlight;
    // Both sizes stay 0 without a picture, so the box arithmetic below needs no separate case for
    // it.
    const int pw = picture.id ? picture.width * u : 0;
    const int ph = picture.id ? picture.height * u : 0;

    UiRect box{};
    int line_h = 0;
    int margin = 0;
    if (!l.modern) {
        line_h = bfont_glyph_h();
        margin = 6;
        // The 12 is the margin of 6 on both sides, and a picture adds a gap of 8 units beside the
        // text. With 20 glyphs of width 8 and no picture the box is 160 + 12 = 172 wide, unless
        // the screen limit is smaller.
        const int bw = std::min(widest * gw + pw + (picture.id ? 8 * u : 0) + 12, l.design_w - 8 * u);
        // The extra pixel per line matches the step in the drawing loop; change both together.
        // Eight lines of height 8 give 8 * 9 + 12 = 84.
        const int bh = std::max(ph, (line_h + 1) * int(lines.size())) + 12;
        box = UiRect{(l.design_w - bw) / 2, (l.design_h - bh) / 2, bw, bh};
        if (sprites) page_art(nullptr, sprites->class_picker);
        startup_legacy_band();
        gfx_rect(box.x, box.y, box.w, box.h, PAL[1]);
        legacy_window_frame(box.x, box.y, box.w, box.h, PAL[14]);
    } else {
        line_h = uk_line_h();
        margin = 12;
        startup_title_background(sprites);
        // The modern sheet sets its own size, so the text does not affect the box here.
        box = page_sheet_small(res->ui.ui2.title_credits, nullptr);
    }

    const int x = box.x + margin;
    int y = box.y + margin;
    for (const CreditLine &line : lines) {
        if (!line.text.empty()) {
            if (line.centred)
                bfont_draw_centered(line.text.c_str(), box.x + box.w / 2, y, PAL[15]);
            else
                bfont_draw(line.text.c_str(), x + line.indent * gw, y, PAL[15]);
        }
        y += line_h + 1;
    }

    if (picture.id) {
        const int px = box.x + box.w - margin - pw;
        int py = box.y + margin + line_h;
        // The picture starts one line below the top margin and is raised if it would cross the
        // bottom one. With the box at y 50, height 100, margin 6, line height 8 and a picture 90
        // high, 64 + 90 passes 144, so it moves up to 54.
        if (py + ph > box.y + box.h - margin) py = box.y + box.h - margin - ph;
        ui_blit(px, py, pw, ph, picture);
        gfx_rect_lines(px - u, py - u, pw + 2 * u, ph + 2 * u, PAL[2]);
    }
}

bool run_credits(RenderTarget *target, const Resources *res, const SpriteBank *sprites) {
    // has_credits also rejects null resources, which the drawing code would otherwise skip,
    // leaving an empty page to wait on.
    if (!target || !has_credits(res)) return true;
    input_host_flush(STARTUP_KEY_GUARD);
    const double start = frame_host_time();
    for (;;) {
        if (frame_host_should_close()) return false;
        // The legacy page goes on by itself; the modern one waits for the
        // player.
        const bool timed_out = !g_layout.modern && frame_host_time() - start >= SPLASH_SECONDS;
        if (timed_out || ui_any_key_pressed()) {
            startup_hand_over(false);
            return true;
        }
        frame_begin(target);
        draw_credits(res, sprites);
        startup_frame_end(target);
    }
}
