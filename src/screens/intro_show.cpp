// The pack's introduction as a slide show: the player loop, one moment drawn on
// the design screen (pictures, actors, rain, flashes, captions, the talking
// face and the scene fades), the frame's layout and the picture cache.
#include "screens/intro_show.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "audio/audio.h"
#include "gfx/asset_texture.h"
#include "gfx/gfx.h"
#include "gfx/layout.h"
#include "gfx/present.h"
#include "gfx/text.h"
#include "input/frame_host.h"
#include "input/input.h"
#include "input/touch.h"
#include "resources/intro.h"
#include "resources/resources.h"
#include "uikit/pages.h"
#include "uikit/screenshot.h"
#include "uikit/ui_services.h"

namespace {

// Plays the pack's introduction against the clock and draws any single moment of it. run_intro
// loads the pictures, then each frame cues sounds, sets the gain and calls intro_draw, which finds
// the beat for the time and layers pictures, texts and the scene fade. Every picture is a function
// of the time given, so the gallery can draw a moment without playing up to it. The only state
// kept between calls is the texture cache, filled by intro_load_all or on first use and emptied by
// intro_release.
constexpr double KEY_GUARD_SECONDS = 0.25;
constexpr int CACHE_FIRST_CAPACITY = 128;
// Includes the terminating zero; intro_tex refuses paths that don't fit.
constexpr int PATH_SIZE = 128;
constexpr int LINE_SIZE = 200;  // one wrapped caption line
constexpr int RAIN_STREAKS = 70;
constexpr double FLASH_SECONDS = 0.25;
// Caption height reserved for each step of the face's scale. FACE_FIRST is one such step plus PAD
// above and below.
constexpr int FACE_STEP = 96;
constexpr int FACE_FIRST = 120;
constexpr int PAD = 12;

struct CacheEntry {
    char path[PATH_SIZE];
    Texture texture;
};

// The block may move when it grows, so textures are handed out by value and no pointer to an entry
// is kept.
CacheEntry *s_cache = nullptr;
int s_cache_count = 0;
int s_cache_capacity = 0;

// Red sits in the lowest byte and alpha in the highest: rgba(255, 0, 0, 255) is 0xFF0000FF. Values
// are masked, not clamped, so 256 would wrap to 0; callers must stay within 0..255.
PackedRgba rgba(int r, int g, int b, int a) {
    return PackedRgba(r & 0xff) | (PackedRgba(g & 0xff) << 8) | (PackedRgba(b & 0xff) << 16) |
           (PackedRgba(a & 0xff) << 24);
}

PackedRgba white(int alpha) {
    return rgba(255, 255, 255, alpha);
}

double clamp01(double v) {
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

// Slow at both ends: 0.25 gives about 0.156 and 0.5 stays 0.5. The input must already lie in 0..1.
double smooth(double p) {
    return p * p * (3.0 - 2.0 * p);
}

int round_int(double v) {
    return int(std::lround(v));
}

// 0..255 from a factor, cut down to a whole step the way every fade here is.
int alpha_of(double factor) {
    return int(std::floor(clamp01(factor) * 255.0));
}

// Loads the picture if it isn't cached yet, so drawing also works without intro_load_all.
Texture cached(const char *path) {
    Texture t{};
    intro_tex(&t, path);
    return t;
}

void draw_backdrop(const IntroBeat &beat, const IntroScript &script, const IntroLayout &l, int pan_x,
                   int pan_y, int alpha) {
    Texture tex = cached(beat.backdrop);
    if (tex.id == 0) return;
    // At most one frame's worth of the picture is taken, starting at the pan position; a larger
    // picture is a surface the frame moves over.
    const int sw = std::min(script.frame_w, tex.width);
    const int sh = std::min(script.frame_h, tex.height);
    // A picture smaller than the frame sits in its middle.
    const int ox = (script.frame_w - sw) / 2;
    const int oy = (script.frame_h - sh) / 2;
    const float s = float(l.scale);
    gfx_texture_draw(
        tex, RectF{float(pan_x), float(pan_y), float(sw), float(sh)},
        RectF{float(l.pic_x + ox * l.scale), float(l.pic_y + oy * l.scale), float(sw) * s, float(sh) * s},
        white(alpha));
}

void draw_actor(const IntroActor &a, bool ease, double k, const IntroLayout &l, int pan_x, int pan_y,
                int alpha) {
    // The end is exclusive, so an actor that starts as another ends never shares a moment with it.
    if (!(a.start <= k && k < a.end) || a.frame_count <= 0 || !a.frames) return;
    const double span = a.end - a.start;
    double q = span > 0.0 ? clamp01((k - a.start) / span) : 1.0;
    if (ease) q = smooth(q);
    // Positions are rounded in script pixels before scaling, so actors move on the same pixel grid
    // as the backdrop.
    const int x = round_int(a.at_x + q * (a.to_x - a.at_x));
    const int y = round_int(a.at_y + q * (a.to_y - a.at_y));

    // Frames count from the actor's own start. At 8 fps, 1.3 s in is frame 10; with 4 frames a
    // loop shows 2 and a single run holds 3.
    const double frame_at = std::floor((k - a.start) * a.fps);
    const int n = a.frame_count;
    int frame;
    if (a.loop) {
        // The remainder is taken before the conversion, so a large count never has to fit an int.
        frame = int(std::fmod(frame_at, double(n)));
        if (frame < 0) frame += n;
    } else {
        frame = frame_at >= double(n - 1) ? n - 1 : (frame_at < 0.0 ? 0 : int(frame_at));
    }
    Texture tex = cached(a.frames[frame]);
    if (tex.id == 0) return;

    const double fade_in = a.fade_in > 0.0 ? clamp01((k - a.start) / a.fade_in) : 1.0;
    const double fade_out = a.fade_out > 0.0 ? clamp01((a.end - k) / a.fade_out) : 1.0;
    // The lower of the two fades wins, so overlapping fades don't multiply into something darker.
    const double factor = std::min(fade_in, fade_out);

    RectF src{0.0f, 0.0f, float(tex.width), float(tex.height)};
    if (a.crop_w >= 1) src = RectF{float(a.crop_x), float(a.crop_y), float(a.crop_w), float(a.crop_h)};
    const float s = float(l.scale);
    // Actors live in backdrop coordinates, so subtracting the pan keeps them standing on the
    // picture as it moves.
    RectF dst{float((x - pan_x) * l.scale + l.pic_x), float((y - pan_y) * l.scale + l.pic_y), src.w * s,
              src.h * s};
    // Flipped only now, because dst takes its width from src and must stay positive.
    if (a.mirror) src.w = -src.w;
    gfx_texture_draw(tex, src, dst, white(int(std::floor(alpha * factor))));
}

// Each streak's speed, phase and column come from its index alone, so nothing is stored and the
// same moment always gives the same rain.
void draw_rain(double k, const IntroScript &script, const IntroLayout &l, int alpha) {
    if (script.frame_w <= 0) return;
    const PackedRgba colour = rgba(190, 200, 225, int(std::floor(alpha * 0.55)));
    // The fall is 8 pixels longer than the frame and starts 4 above it, so streaks enter and leave
    // out of sight.
    const int d = script.frame_h + 8;
    const int w = l.scale == 1 ? 1 : l.scale / 2 + 1;
    for (int i = 0; i < RAIN_STREAKS; i++) {
        const uint32_t h = uint32_t(i) * 0x9E3779B1u;
        const double speed = double(h % 60u) + 90.0;
        const double phase = double(d) * double(((h >> 8) & 0xFFFFFFu) % 1000u) / 1000.0;
        // Streak 0 has speed 90 and phase 0: in a frame 200 high, after one second it is at row
        // 86. Column 0 has by then drifted by 86 / 6 to 14.
        const double fall = std::fmod(k * speed + phase, double(d)) - 4.0;
        const int column =
            (int(((h >> 16) & 0xFFFFu) % uint32_t(script.frame_w)) + int(std::floor(fall / 6.0))) %
            script.frame_w;
        gfx_rect(column * l.scale + l.pic_x, int(std::floor(fall)) * l.scale + l.pic_y, w, 3 * l.scale,
                 colour);
    }
}

void draw_flashes(const IntroBeat &beat, double k, const IntroLayout &l, int alpha) {
    for (int i = 0; beat.flashes && i < beat.flash_count; i++) {
        const double since = k - beat.flashes[i];
        if (since < 0.0 || !(since < FLASH_SECONDS)) continue;
        // The 4.0 is one over FLASH_SECONDS and must change with it. At full alpha a flash starts
        // at 204 and is down to 102 after an eighth of a second.
        gfx_rect(l.pic_x, l.pic_y, l.pic_w, l.pic_h,
                 white(int(std::floor((1.0 - 4.0 * since) * alpha * 0.8))));
    }
}

// One beat at moment t with the picture alpha given.
void draw_picture(const IntroScript &script, const IntroBeat &beat, const IntroLayout &l, double t,
                  int alpha) {
    const double k = t - beat.start;
    // Clamped, so a beat asked for past its end holds its last pan position. A beat without
    // duration stands at its end at once.
    double p = beat.duration > 0.0 ? clamp01(k / beat.duration) : 1.0;
    if (beat.smooth_ease) p = smooth(p);
    const int pan_x = round_int(beat.pan_from_x + p * (beat.pan_to_x - beat.pan_from_x));
    const int pan_y = round_int(beat.pan_from_y + p * (beat.pan_to_y - beat.pan_from_y));

    // Painter's order: actors over the backdrop, rain over the actors, flashes over everything.
    // Later actors cover earlier ones.
    draw_backdrop(beat, script, l, pan_x, pan_y, alpha);
    for (int i = 0; beat.actors && i < beat.actor_count; i++)
        draw_actor(beat.actors[i], beat.smooth_ease, k, l, pan_x, pan_y, alpha);
    if (beat.rain) draw_rain(k, script, l, alpha);
    draw_flashes(beat, k, l, alpha);
}

void draw_card(const char *card, const IntroLayout &l, int line_h) {
    if (!card || !card[0] || line_h <= 0) return;
    int lines = 1;
    for (const char *c = card; *c; c++)
        lines += *c == '\n' ? 1 : 0;
    // Only written line breaks are counted for centring; up to two further lines made by wrapping
    // are still drawn, below the centred block.
    const int most = lines + 2;
    const int top = l.pic_y + (l.pic_h - lines * line_h) / 2;
    const int centre = l.pic_x + l.pic_w / 2;
    // The first pass lays a black shadow one pixel down and right, the second the white text. Both
    // wrap the card anew with the same width, so their lines match.
    for (int pass = 0; pass < 2; pass++) {
        const int shift = pass == 0 ? 1 : 0;
        const PackedRgba colour = pass == 0 ? rgba(0, 0, 0, 255) : white(255);
        const char *cursor = card;
        char line[LINE_SIZE];
        for (int i = 0; i < most && bfont_take_line(&cursor, l.pic_w - 24, line, sizeof line) != 0; i++)
            bfont_draw_centered(line, centre + shift, top + i * line_h + shift, colour);
    }
}

// The narration typed up to n characters; true while some are still to come.
bool draw_narration(const char *say, bool beside_face, long n, const IntroLayout &l, int line_h) {
    if (!say || !say[0]) return false;
    const long length = long(std::strlen(say));
    if (line_h <= 0) return n < length;
    int limit = (l.caption_h - 24) / line_h;
    // At least five lines are allowed, the number intro_layout reserves room for.
    if (limit < 6) limit = 5;
    const int width = beside_face ? l.text_w : l.pic_w - 24;
    const int centre = l.pic_x + l.pic_w / 2;
    const char *cursor = say;
    long used = 0;
    char line[LINE_SIZE];
    for (int i = 0; i < limit && used < n; i++) {
        const char *before = cursor;
        if (bfont_take_line(&cursor, width, line, sizeof line) == 0) break;
        // The whole line is placed first, so that typing never moves it.
        const int x = beside_face ? l.text_x : centre - bfont_text_width(line) / 2;
        // The first line not yet fully typed is cut. If line one used up 30 characters and n is
        // 35, line two shows 5.
        const long shown = std::min(long(std::strlen(line)), n - used);
        line[shown] = '\0';
        bfont_draw(line, x, l.text_y + i * line_h, white(255));
        // Counted by how far the cursor moved rather than by the drawn text, so characters dropped
        // at a line break count too and n stays in step with `say`.
        used += long(cursor - before);
    }
    return n < length;
}

void draw_face(const IntroBeat &beat, const IntroLayout &l, double k, bool typing) {
    const int n = beat.face_frame_count;
    if (l.face_scale <= 0 || n <= 0 || !beat.face_frames) return;
    int frame = 0;
    // The mouth moves at two frames a second only while text is being typed; afterwards the face
    // rests on frame 0.
    if (typing) {
        frame = int(std::fmod(std::floor(k * 2.0), double(n)));
        if (frame < 0) frame += n;
    }
    Texture tex = cached(beat.face_frames[frame]);
    if (tex.id == 0) return;
    ui_blit(l.face_x, l.face_y, tex.width * l.face_scale, tex.height * l.face_scale, tex);
}

// Drawn last and over the whole design screen, so captions and face darken with the picture. The
// beat must name a valid scene, otherwise nothing is faded. Halfway through a fade the black has
// alpha 127.
void scene_fade(const IntroScript &script, const IntroBeat &beat, double t) {
    if (beat.scene_index < 0 || beat.scene_index >= script.scene_count || !script.scenes) return;
    const IntroScene &scene = script.scenes[beat.scene_index];
    double a = 1.0;
    if (scene.fade_in > 0.0) a = clamp01((t - scene.start) / scene.fade_in);
    if (scene.fade_out > 0.0) a = std::min(a, clamp01((scene.start + scene.length - t) / scene.fade_out));
    if (a >= 1.0) return;
    gfx_rect(0, 0, g_layout.design_w, g_layout.design_h, rgba(0, 0, 0, int((1.0 - smooth(a)) * 255.0)));
}

// Puts up a black frame before the pictures are loaded, so the previous screen doesn't stand there
// meanwhile.
void present_black(RenderTarget *target) {
    present_refit(target);
    present_begin(*target);
    gfx_clear(rgba(0, 0, 0, 255));
    present_end();
    present_scaled(*target);
    frame_host_end_frame();
}

// Plays what falls after `after` and up to and including `until`. Because each call starts where
// the last one ended, a sound plays once, and one passed over in a slow frame still plays. With
// frames at 1.00 and 1.05, a cue at 1.05 belongs to the second.
void cue_sounds(const IntroScript &script, double after, double until) {
    for (int b = 0; script.beats && b < script.beat_count; b++) {
        const IntroBeat &beat = script.beats[b];
        for (int i = 0; beat.sounds && i < beat.sound_count; i++) {
            const double at = beat.start + beat.sounds[i].at;
            if (at > after && at <= until) audio_intro_sound(beat.sounds[i].file, float(beat.sounds[i].gain));
        }
    }
}

}  // namespace

bool intro_available(const Resources *res) {
    return res && res->render.mode == RENDER_MODERN && resources_has_intro(res);
}

// Picks the largest whole picture scale that leaves five text lines, then the largest face scale
// that fits below. A 320x200 frame on 960x720 with 16-pixel lines reserves 104, so the scale is 3
// and 120 pixels remain. That allows face scale 1, and text starts at 120 with width 828. An
// unusable frame size leaves the layout all zero.
void intro_layout(int design_w, int design_h, int frame_w, int frame_h, int line_h, IntroLayout *out) {
    if (!out) return;
    *out = IntroLayout{};
    if (frame_w <= 0 || frame_h <= 0) return;
    IntroLayout &l = *out;
    const int u = 5 * line_h + 24;
    int s = 1;
    // 64-bit products keep a large frame size from overflowing. Scale 1 is taken even if the frame
    // doesn't fit.
    while (int64_t(s + 1) * frame_w <= design_w && int64_t(s + 1) * frame_h + u <= design_h)
        s++;
    l.scale = s;
    l.pic_w = frame_w * s;
    l.pic_h = frame_h * s;

    const int room = design_h - l.pic_h;
    int m = 0;
    // The face is never scaled beyond the picture; 0 means there is no room for one.
    while (m < s && FACE_FIRST + FACE_STEP * m <= room)
        m++;
    l.face_scale = m;

    int caption = std::max(u, m > 0 ? FACE_STEP * m + 24 : 0);
    // The caption gives way when the room is short, down to zero, but the picture does not shrink.
    caption = std::min(caption, room);
    l.caption_h = std::max(caption, 0);

    l.pic_x = (design_w - l.pic_w) / 2;
    l.pic_y = std::max((design_h - l.caption_h - l.pic_h) / 2, 0);
    l.caption_top = l.pic_y + l.pic_h;

    l.face_x = l.pic_x + PAD;
    l.face_y = l.caption_top + PAD;
    l.text_x = m == 0 ? l.pic_x + PAD : l.pic_x + FACE_STEP * m + 24;
    l.text_y = l.caption_top + PAD;
    l.text_w = std::max(m == 0 ? l.pic_w - 24 : l.pic_w - FACE_STEP * m - 36, 0);
}

double intro_sound_gain(const IntroScript *script, double t) {
    if (!script || script->scene_count <= 0 || !script->scenes) return 1.0;
    const double fade = script->scenes[script->scene_count - 1].fade_out;
    // Written so that a NaN fade also counts as none.
    if (!(fade > 0.0)) return 1.0;
    // The sound follows the last scene's fade-out: with a total of 60 s and a fade of 4 s, the
    // gain at 58 s is 0.5.
    return clamp01((script->total_length - t) / fade);
}

void intro_draw(const Resources *res, double t) {
    const int line_h = bfont_glyph_h();
    IntroLayout l{};
    if (res)
        intro_layout(g_layout.design_w, g_layout.design_h, res->intro.frame_w, res->intro.frame_h, line_h,
                     &l);
    gfx_clear(rgba(0, 0, 0, 255));
    page_bare();
    if (!res) return;
    const IntroScript &script = res->intro;
    const IntroBeat *beat = resources_intro_beat_at(&script, t);
    if (!beat) return;
    // Relies on the beat found being an element of script.beats.
    const int index = int(beat - script.beats);

    const int zoom = present_get_zoom();
    // The layout is in design pixels, so in native mode the clip rectangle is multiplied by the
    // zoom.
    const int z = g_layout.native && zoom >= 2 ? zoom : 1;
    // Keeps panned actors and rain inside the picture; captions and face are drawn after the clip
    // ends because they may lie below it.
    gfx_clip_begin(l.pic_x * z, l.pic_y * z, l.pic_w * z, l.pic_h * z);
    const double k = t - beat->start;
    if (beat->dissolve > 0.0 && k < beat->dissolve && index > 0) {
        const IntroBeat &prev = script.beats[index - 1];
        // The previous beat stands opaque at a hair before its end, because actors ending exactly
        // there would already be gone at the end itself. The new beat goes over it with rising
        // alpha: 0.2 s into a dissolve of 0.5 s it is 102.
        draw_picture(script, prev, l, prev.start + prev.duration - 1e-6, 255);
        draw_picture(script, *beat, l, t, alpha_of(k / beat->dissolve));
    } else {
        draw_picture(script, *beat, l, t, 255);
    }
    gfx_clip_end();

    draw_card(beat->card, l, line_h);
    const bool beside_face = l.face_scale > 0 && beat->face_frame_count > 0;
    // Typing starts with the beat, also during a dissolve: 2 s at 20 characters a second gives 40.
    const long typed = long(std::floor(k * script.type_cps));
    const bool typing = draw_narration(beat->say, beside_face, typed, l, line_h);
    draw_face(*beat, l, k, typing);
    scene_fade(script, *beat, t);
}

// Leaves the cache filled, so further captures reuse the pictures until intro_release is called.
void intro_gallery_draw(RenderTarget *target, const Resources *res, double t) {
    if (!target) return;
    intro_load_all(res);
    present_refit(target);
    present_begin(*target);
    intro_draw(res, t);
    present_end();
}

// False only when the window was closed; an ended, skipped or unavailable show gives true.
bool run_intro(RenderTarget *target, const Resources *res) {
    if (!target || !intro_available(res)) return true;
    const IntroScript &script = res->intro;
    // Comes first, so that a key from the screen before doesn't skip the show.
    input_host_flush(KEY_GUARD_SECONDS);
    present_black(target);

    intro_load_all(res);
    audio_intro_begin(res);
    // Taken after loading, so load time doesn't eat into the first beat.
    const double start = frame_host_time();
    // Below zero, so that a sound cued at exactly 0 falls into the first window.
    double previous = -1.0;
    bool finished = true;
    for (;;) {
        if (frame_host_should_close()) {
            finished = false;
            break;
        }
        const double e = frame_host_time() - start;
        if (e >= script.total_length || ui_any_key_pressed()) break;
        // The same `e` serves sounds, gain and picture, which keeps them on one moment.
        cue_sounds(script, previous, e);
        audio_intro_gain(float(intro_sound_gain(&script, e)));
        audio_tick();

        present_refit(target);
        present_begin(*target);
        intro_draw(res, e);
        present_end();
        present_scaled(*target);
        frame_host_end_frame();
        screenshot_tick("intro", target->texture);
        previous = e;
    }

    // Every way out of the loop passes here, so the sound and the textures are released on a
    // closed window as well.
    audio_intro_end();
    intro_release();
    // The key that ended the show must not reach the next screen.
    frame_host_poll_events();
    input_host_clear_injected();
    touch_forget_tap();
    return finished;
}

void intro_load_all(const Resources *res) {
    // A cache that already holds anything counts as loaded; pictures still missing from it are
    // then loaded when first drawn.
    if (s_cache_count > 0 || !res || !res->intro.beats || res->intro.beat_count <= 0) return;
    Texture unused{};
    for (int b = 0; b < res->intro.beat_count; b++) {
        const IntroBeat &beat = res->intro.beats[b];
        intro_tex(&unused, beat.backdrop);
        for (int a = 0; beat.actors && a < beat.actor_count; a++) {
            const IntroActor &actor = beat.actors[a];
            for (int f = 0; actor.frames && f < actor.frame_count; f++)
                intro_tex(&unused, actor.frames[f]);
        }
        for (int f = 0; beat.face_frames && f < beat.face_frame_count; f++)
            intro_tex(&unused, beat.face_frames[f]);
    }
}

// Looks the path up by exact text and loads it on a miss. The result is empty for a null, empty or
// overlong path, for a missing picture and when memory runs out.
void intro_tex(Texture *out, const char *path) {
    if (!out) return;
    *out = Texture{};
    // Script paths hold at most 127 characters; a longer one could only match
    // another by its first 127.
    if (!path || !path[0] || std::strlen(path) >= size_t(PATH_SIZE)) return;
    for (int i = 0; i < s_cache_count; i++) {
        if (std::strcmp(s_cache[i].path, path) == 0) {
            *out = s_cache[i].texture;
            return;
        }
    }
    if (s_cache_count == s_cache_capacity) {
        const int capacity = s_cache_capacity > 0 ? s_cache_capacity * 2 : CACHE_FIRST_CAPACITY;
        if (capacity <= s_cache_capacity) return;
        void *grown = std::realloc(s_cache, sizeof(CacheEntry) * size_t(capacity));
        // The old block is still valid here, so the cache stays as it was and a later call tries
        // again.
        if (!grown) return;
        s_cache = static_cast<CacheEntry *>(grown);
        s_cache_capacity = capacity;
    }
    // A missing picture is kept as the empty texture, so it is asked for once.
    CacheEntry &entry = s_cache[s_cache_count++];
    std::memcpy(entry.path, path, std::strlen(path) + 1);
    entry.texture = LoadAssetTexture(path);
    if (entry.texture.id != 0) gfx_texture_point(entry.texture);
    *out = entry.texture;
}

// Textures handed out earlier share these handles and must not be drawn afterwards. The pointer
// and counts go back to zero, so the cache can be filled again and a second release does nothing.
void intro_release() {
    for (int i = 0; i < s_cache_count; i++)
        if (s_cache[i].texture.id != 0) gfx_texture_free(s_cache[i].texture);
    std::free(s_cache);
    s_cache = nullptr;
    s_cache_count = 0;
    s_cache_capacity = 0;
}

// Includes entries for pictures that could not be loaded.
int intro_cache_count() {
    return s_cache_count;
}
