// The screen shown while a recording is assembled into its MP4 movie: frame
// counter, percentage, bar, elapsed time and phase, then the outcome.
#include "recorder/encode_progress.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "gfx/gfx.h"
#include "gfx/layout.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "uikit/pages.h"
#include "uikit/ui_kit.h"
#include "uikit/ui_services.h"

namespace {

constexpr double OUTCOME_SECONDS = 2.5;
constexpr double KEY_HOLD_SECONDS = 0.25;
// Sizes the encoder's failure text in EncodingState; the status and panel buffers add their own
// room on top of it.
constexpr int MESSAGE_SIZE = 256;
// The legacy status line is cut to this many characters and "..." once it
// reaches STATUS_CUT_FROM.
constexpr int STATUS_KEEP = 33;
constexpr int STATUS_CUT_FROM = 37;

// What on_progress remembers between calls. It lives on the stack of encode_dialog_session,
// travels through mp4_encode_dir as the user pointer, and supplies the numbers for the outcome
// panel.
struct EncodingState {
    RenderTarget *target;
    int frame_count;
    double elapsed;
    // Only the pointer is kept, and the next call compares its text, so a phase string must stay
    // valid beyond the callback that passed it.
    const char *last_phase;
    std::chrono::steady_clock::time_point last_drawn;
    bool drawn;
    char message[MESSAGE_SIZE];
};

// Rounds down, so 2 of 3 gives 66 and 100 appears only once done reaches count. The product is
// taken in 64 bits because done * 100 leaves int range above about 21 million frames.
int percent(int done, int count) {
    if (count <= 0) return 0;
    const long long p = static_cast<long long>(done) * 100 / count;
    return static_cast<int>(std::clamp<long long>(p, 0, 100));
}

// Pixels of a bar of the given width: 1 of 3 over 100 gives 33. The cap keeps a done beyond count
// from running past the bar.
int bar_fill(int done, int count, int width) {
    if (count <= 0 || done <= 0) return 0;
    const long long w = static_cast<long long>(done) * width / count;
    return static_cast<int>(std::min<long long>(w, width));
}

void draw_legacy(const EncodeProgress &p, const char *message) {
    const int u = g_layout.unit;
    const int gw = bfont_glyph_w(), gh = bfont_glyph_h();
    const int pw = 16 * u + 36 * gw, ph = 16 * u + 11 * gh;
    const int px = (g_layout.design_w - pw) / 2, py = (g_layout.design_h - ph) / 2;
    gfx_rect(px, py, pw, ph, PAL[1]);
    legacy_window_frame(px, py, pw, ph, PAL[14]);
    bfont_draw_centered("Encoding Video", px + pw / 2, py + 8 * u, PAL[14]);

    const int left = px + 8 * u;
    const int y1 = py + 8 * u + 2 * gh;
    char line[96];
    std::snprintf(line, sizeof line, "Frame %d of %d", p.frames_done, p.frame_count);
    bfont_draw(line, left, y1, PAL[15]);
    std::snprintf(line, sizeof line, "%3d%%", percent(p.frames_done, p.frame_count));
    bfont_draw_right(line, px + pw - 8 * u, y1, PAL[15]);

    // 36 glyphs is the panel's width less its margin of 8 units on either side, so the bar ends
    // where the percentage above it ends.
    const int bx = left, by = y1 + gh + 2, bw = 36 * gw, bh = gh + 2;
    gfx_rect(bx, by, bw, bh, PAL[0]);
    if (p.frames_done > 0) {
        // The two pixels taken off leave room for the outline on both sides. Early on, a fill of 1
        // would become -1, hence the floor at 0.
        const int fill = std::max(0, bar_fill(p.frames_done, p.frame_count, bw) - 2);
        gfx_rect(bx + 1, by + 1, fill, bh - 2, PAL[14]);
    }
    gfx_rect_lines(bx, by, bw, bh, PAL[14]);

    std::snprintf(line, sizeof line, "Elapsed: %5.1fs", p.elapsed);
    bfont_draw(line, left, y1 + 2 * gh + 6, PAL[15]);
    const char *status = p.phase ? p.phase : "";
    // Holds 36 characters and the terminator: a status of 36 is shown whole, while one of 37
    // becomes 33 plus three dots, again 36.
    char shown[STATUS_KEEP + 4];
    if (static_cast<int>(std::strlen(status)) >= STATUS_CUT_FROM)
        std::snprintf(shown, sizeof shown, "%.*s...", STATUS_KEEP, status);
    else
        std::snprintf(shown, sizeof shown, "%s", status);
    const int status_y = y1 + 4 * gh + 6;
    std::snprintf(line, sizeof line, "status: %s", shown);
    bfont_draw(line, left, status_y, PAL[7]);
    if (message) bfont_draw_centered(message, px + pw / 2, status_y + gh * 3 / 2, PAL[14]);
}

void draw_modern(const EncodeProgress &p, const char *message) {
    gfx_clear(0xff000000u);
    char text[MESSAGE_SIZE + 160];
    std::snprintf(text, sizeof text, "Frame %d of %d (%d%%)\nElapsed: %.1fs\nstatus: %s%s%s", p.frames_done,
                  p.frame_count, percent(p.frames_done, p.frame_count), p.elapsed, p.phase ? p.phase : "",
                  message ? "\n" : "", message ? message : "");
    // The rectangle returned by page_status places the bar. It has no outline here, so the fill
    // uses the full width.
    const UiRect bar = page_status("Encoding Video", text);
    gfx_rect(bar.x, bar.y, bar.w, bar.h, PAL[0]);
    gfx_rect(bar.x, bar.y, bar_fill(p.frames_done, p.frame_count, bar.w), bar.h, uk_button());
}

void draw_frame(RenderTarget *target, const EncodeProgress &p, const char *message) {
    present_refit(target);
    present_begin(*target);
    draw_panel(&p, message);
    present_end();
    present_scaled(*target);
    frame_host_end_frame();
}

// A window shows at most one frame per pace, and waiting for it would hold the
// encoder back: pictures that come sooner are counted but not drawn, unless
// the phase changes.
void on_progress(const EncodeProgress *progress, void *user) {
    // Count and time are stored before any early return, so pictures that are not drawn still
    // reach the outcome. Zeros, as in the opening call, never overwrite a known value.
    EncodingState *state = static_cast<EncodingState *>(user);
    if (progress->frame_count > 0) state->frame_count = progress->frame_count;
    if (progress->elapsed > 0) state->elapsed = progress->elapsed;
    // Closing only stops the drawing: this callback returns nothing to the encoder, and the
    // session still reports the encoder's result.
    if (frame_host_should_close()) return;
    const auto now = std::chrono::steady_clock::now();
    // False before the first drawing or when either phase is null, and then the picture is drawn
    // without regard to the interval.
    const bool same_phase = state->drawn && progress->phase && state->last_phase &&
                            std::strcmp(progress->phase, state->last_phase) == 0;
    // About one sixtieth of a second. With calls 5 ms apart in one phase, those at 5, 10 and 15 ms
    // are skipped and the one at 20 ms is drawn.
    if (same_phase && now - state->last_drawn < std::chrono::microseconds(16667)) return;
    state->drawn = true;
    state->last_drawn = now;
    state->last_phase = progress->phase;
    draw_frame(state->target, *progress, nullptr);
}

// Returns a pointer into path, not a copy: "out/a.mp4" gives "a.mp4", and a path without a slash
// comes back whole.
const char *file_name(const char *path) {
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

void draw_panel(const EncodeProgress *progress, const char *message) {
    if (!progress) return;
    if (g_layout.modern)
        draw_modern(*progress, message);
    else
        draw_legacy(*progress, message);
}

bool encode_dialog_session(RenderTarget *target, const char *record_dir, const char *out_path) {
    if (!target || !record_dir || !out_path) return false;
    // Zeroing empties the message, so the tests of its first character below hold even if the
    // encoder writes no reason.
    EncodingState state{};
    state.target = target;
    input_host_flush(KEY_HOLD_SECONDS);
    const EncodeProgress opening{0, 0, 0.0, "Reading manifest"};
    // Called directly so that the panel is up before the encoder's first report; nothing has been
    // drawn yet, so the interval cannot hold it back.
    on_progress(&opening, &state);

    const bool ok =
        mp4_encode_dir(record_dir, out_path, on_progress, &state, state.message, sizeof state.message);

    char status[MESSAGE_SIZE + 32];
    if (ok)
        std::snprintf(status, sizeof status, "Done. %s written.", file_name(out_path));
    else
        std::snprintf(status, sizeof status, "%s", state.message[0] ? state.message : "Failed");
    // At least 1, so that a success without any reported count shows 1 of 1 and 100%. A failure
    // shows 0 of count, however far it got.
    const int count = std::max(1, state.frame_count);
    const EncodeProgress outcome{ok ? count : 0, count, state.elapsed, status};

    // The outcome is shown at least once: a key that came with the last
    // picture of the encoding does not hide it.
    if (!frame_host_should_close()) {
        const double until = frame_host_time() + OUTCOME_SECONDS;
        for (;;) {
            draw_frame(target, outcome, "Press any key to exit");
            if (frame_host_should_close() || frame_host_time() >= until || ui_any_key_pressed_ex(false))
                break;
        }
    }
    if (!ok) std::printf("[encode-movie] %s\n", state.message[0] ? state.message : "failed");
    return ok;
}
