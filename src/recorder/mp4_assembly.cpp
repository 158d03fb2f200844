// MP4 assembly: a folder of pictures and its manifest turned into a movie with
// an H.264 video track and, when given, an AAC sound track; each picture lasts
// until the next one's stamp. The one module that talks to FFmpeg.
#include "recorder/mp4_assembly.h"

#include <cjson/cJSON.h>
#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "recorder/qoi_image.h"
#include "save/save_game.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

namespace {

// The last picture stays this long; two pictures with one stamp get a frame.
constexpr int64_t LAST_TICKS = 9000;
// In 90000ths of a second, as all durations here: 2970 / 90 is 33 ms.
constexpr int64_t TIE_TICKS = 2970;
// Follows from the 1/90000 time base set in open_video; change one and the other must follow.
constexpr int TICKS_PER_MS = 90;
constexpr int GOP = 30;
constexpr int QP = 10;
// Whole numbers a double holds exactly.
constexpr double STAMP_MAX = 9007199254740992.0;

// The order matters: the position of a rate is the index written into the sound track's
// configuration bytes, so 44100 must stay at 4.
constexpr int AAC_RATES[] = {96000, 88200, 64000, 48000, 44100, 32000,
                             24000, 22050, 16000, 12000, 11025, 8000};

// Text longer than the buffer is cut and still terminated. A caller that wants no message may pass
// null or a size of 0.
void set_message(char *message, size_t size, const char *format, ...) {
    if (!message || size == 0) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, size, format, args);
    va_end(args);
}

void report(EncodeProgressFn fn, void *user, int done, int count, double elapsed, const char *phase) {
    if (!fn) return;
    EncodeProgress p{done, count, elapsed, phase};
    fn(&p, user);
}

// The name is joined to the record folder, so a separator of either kind, "." or ".." is refused
// to keep the picture inside that folder.
bool plain_name(const char *name) {
    if (!name[0] || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    return !std::strchr(name, '/') && !std::strchr(name, '\\');
}

// A missing key fails the number test as well. The range test is written so that a value that is
// not a number fails it, and it comes before the cast, which is undefined for values out of range.
// Fractions are dropped: 12.7 gives 12.
bool stamp_of(const cJSON *item, uint64_t *out) {
    if (!cJSON_IsNumber(item)) return false;
    const double v = item->valuedouble;
    if (!(v >= 0.0 && v <= STAMP_MAX)) return false;
    *out = static_cast<uint64_t>(v);
    return true;
}

// On false, `out` may already hold some of its fields, so the caller must drop it.
bool parse_line(const char *line, size_t length, ManifestEntry *out) {
    cJSON *doc = cJSON_ParseWithLength(line, length);
    if (!doc) return false;
    bool ok = cJSON_IsObject(doc);
    const cJSON *png = cJSON_GetObjectItemCaseSensitive(doc, "png");
    ok = ok && stamp_of(cJSON_GetObjectItemCaseSensitive(doc, "seq"), &out->seq) &&
         stamp_of(cJSON_GetObjectItemCaseSensitive(doc, "ms"), &out->ms) && cJSON_IsString(png) &&
         png->valuestring && plain_name(png->valuestring);
    // The string belongs to the parsed document, so it is copied before the document is deleted.
    if (ok) out->picture = png->valuestring;
    cJSON_Delete(doc);
    return ok;
}

// Fits a picture of another size into the movie's frame at the largest scale
// that keeps its shape, centred on black; nearest pixel, as the screens are
// drawn.
Image fit_into(const Image &src, int w, int h) {
    // The result belongs to the caller, who must check its data for null before use.
    Image out = platform_image_alloc(w, h);
    if (!out.data) return out;
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
        out.data[i * 4 + 3] = 255;
    // The smaller ratio wins. A 640x240 picture in a 320x240 frame has ratios 0.5 and 1.0, so it
    // is drawn at 320x120 with 60 black rows above and below.
    const double scale = std::min(double(w) / src.width, double(h) / src.height);
    // At least one pixel stays each way, so a very thin picture neither vanishes nor makes the
    // divisions below divide by zero.
    const int dw = std::max(1, std::min(w, static_cast<int>(src.width * scale)));
    const int dh = std::max(1, std::min(h, static_cast<int>(src.height * scale)));
    const int ox = (w - dw) / 2, oy = (h - dh) / 2;
    for (int y = 0; y < dh; ++y) {
        // Maps a drawn row back to its source row: with 240 source rows drawn as 120, row 5 reads
        // row 10. The 64-bit product keeps large sizes from overflowing.
        const int sy = std::min(src.height - 1, static_cast<int>(int64_t(y) * src.height / dh));
        unsigned char *row = out.data + (size_t(oy + y) * w + ox) * 4;
        const unsigned char *srow = src.data + size_t(sy) * src.width * 4;
        for (int x = 0; x < dw; ++x) {
            const int sx = std::min(src.width - 1, static_cast<int>(int64_t(x) * src.width / dw));
            std::memcpy(row + x * 4, srow + sx * 4, 4);
        }
    }
    return out;
}

// The conversion with any plane strides (FFmpeg's frames pad their rows).
void to_i420(const unsigned char *rgba, int width, int height, int pw, int ph, unsigned char *yp, int ys,
             unsigned char *up, int us, unsigned char *vp, int vs) {
    const int cw = pw / 2, ch = ph / 2;
    // Fills the whole padded plane with video black first, luma 16 here and neutral chroma 128
    // below, so the padding at the right and bottom shows as black.
    for (int row = 0; row < ph; ++row)
        std::memset(yp + size_t(row) * ys, 16, pw);
    for (int row = 0; row < ch; ++row) {
        std::memset(up + size_t(row) * us, 128, cw);
        std::memset(vp + size_t(row) * vs, 128, cw);
    }
    const int w = std::min(width, pw), h = std::min(height, ph);
    for (int y = 0; y < h; ++y) {
        const unsigned char *s = rgba + size_t(y) * width * 4;
        unsigned char *d = yp + size_t(y) * ys;
        // Whole-number BT.601 luma in the limited range, with 128 added to round. White sums to
        // 56100, which gives 219 + 16 = 235; black gives 16. The colour fields set in open_video
        // describe this same conversion to players.
        for (int x = 0; x < w; ++x, s += 4)
            d[x] = static_cast<unsigned char>(((66 * s[0] + 129 * s[1] + 25 * s[2] + 128) >> 8) + 16);
    }
    // Row pairs; an odd last row or column stands in for its missing twin.
    const int bw = std::min((w + 1) / 2, cw), bh = std::min((h + 1) / 2, ch);
    for (int by = 0; by < bh; ++by) {
        const unsigned char *r0 = rgba + size_t(2 * by) * width * 4;
        const unsigned char *r1 = rgba + size_t(std::min(2 * by + 1, h - 1)) * width * 4;
        unsigned char *du = up + size_t(by) * us;
        unsigned char *dv = vp + size_t(by) * vs;
        for (int bx = 0; bx < bw; ++bx) {
            const int x0 = 2 * bx * 4, x1 = std::min(2 * bx + 1, w - 1) * 4;
            // Each chroma sample covers a 2x2 block, so the colour is averaged over its four
            // pixels before conversion.
            const int r = (r0[x0] + r0[x1] + r1[x0] + r1[x1]) >> 2;
            const int g = (r0[x0 + 1] + r0[x1 + 1] + r1[x0 + 1] + r1[x1 + 1]) >> 2;
            const int b = (r0[x0 + 2] + r0[x1 + 2] + r1[x0 + 2] + r1[x1 + 2]) >> 2;
            // The weights of each row add up to zero, so any grey lands on 128. Pure red gives 90
            // here and 240 in the other plane.
            du[bx] = static_cast<unsigned char>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
            dv[bx] = static_cast<unsigned char>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
        }
    }
}

// Everything FFmpeg hands out for one movie, released in one place; the file
// is written under a name of its own and renamed over the output path only
// when the movie is whole.
struct Movie {
    AVFormatContext *oc = nullptr;
    AVCodecContext *video = nullptr;
    AVCodecContext *audio = nullptr;
    // Both streams belong to the format context and go with it, so the destructor does not free
    // them on their own.
    AVStream *video_st = nullptr;
    AVStream *audio_st = nullptr;
    AVFrame *frame = nullptr;
    AVFrame *audio_frame = nullptr;
    AVPacket *packet = nullptr;
    std::string part_path;
    // True while the unfinished file is this object's to close and delete. The encode clears it
    // once the trailer is written and then closes the file itself.
    bool file_open = false;
    // Pictures handed to the encoder and not yet back: pts, duration, index.
    struct Pending {
        // Both in the video encoder's time base of 1/90000 s.
        int64_t pts, duration;
        int index;
    };
    std::deque<Pending> pending;

    // Lets any early return just leave: an unfinished file is closed and removed, and members
    // never allocated are null, which FFmpeg's free functions accept. The file is closed first
    // because its handle lives in the format context, which is freed last.
    ~Movie() {
        if (file_open) {
            avio_closep(&oc->pb);
            std::remove(part_path.c_str());
        }
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        av_frame_free(&frame);
        av_frame_free(&audio_frame);
        av_packet_free(&packet);
        avformat_free_context(oc);
    }
};

bool open_video(Movie *m, int w, int h, char *message, size_t size) {
    // Asked for by name because the preset, qp and x264-params options set below belong to this
    // encoder.
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        set_message(message, size, "H264E_sizeof failed");
        return false;
    }
    m->video = avcodec_alloc_context3(codec);
    m->frame = av_frame_alloc();
    m->packet = av_packet_alloc();
    if (!m->video || !m->frame || !m->packet) {
        set_message(message, size, "alloc failed");
        return false;
    }
    AVCodecContext *c = m->video;
    c->width = w;
    c->height = h;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, 90000};
    // Stamps say how long each picture lasts; the nominal rate only keeps the
    // stream's level and timing fields sensible.
    c->framerate = AVRational{30, 1};
    c->gop_size = GOP;
    // Without B-frames, packets leave in the order pictures entered, which drain_video relies on
    // when it matches them.
    c->max_b_frames = 0;
    // Equal limits, together with the qp option below, hold the quantiser constant, so file size
    // varies with the content and quality does not. A lower value means better pictures and a
    // larger file.
    c->qmin = QP;
    c->qmax = QP;
    // MP4 keeps the stream's parameter sets in its header and not in the packets. The flag has to
    // be set before the encoder opens to have them put in extradata.
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_SMPTE170M;
    c->color_primaries = AVCOL_PRI_SMPTE170M;
    c->color_trc = AVCOL_TRC_SMPTE170M;
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
    av_opt_set_int(c->priv_data, "qp", QP, 0);
    // Key frames every GOP pictures and nowhere else.
    av_opt_set(c->priv_data, "x264-params", "scenecut=0", 0);
    if (avcodec_open2(c, codec, nullptr) < 0) {
        set_message(message, size, "H264E_init failed");
        return false;
    }
    // The buffer call sizes its planes from these three fields, so they have to be set first.
    m->frame->format = AV_PIX_FMT_YUV420P;
    m->frame->width = w;
    m->frame->height = h;
    if (av_frame_get_buffer(m->frame, 0) < 0) {
        set_message(message, size, "alloc failed");
        return false;
    }
    return true;
}

// Gives -1 for a rate not in the table, which open_audio takes as a reason to refuse the track.
int aac_rate_index(int rate) {
    for (int i = 0; i < int(sizeof AAC_RATES / sizeof AAC_RATES[0]); ++i)
        if (AAC_RATES[i] == rate) return i;
    return -1;
}

// The sound track's stream, made before the file's header as the container
// needs; its samples follow the pictures.
bool open_audio(Movie *m, const PcmTrack *pcm, char *message, size_t size) {
    const int index = aac_rate_index(pcm->rate);
    if (index < 0 || pcm->channels < 1 || pcm->channels > 2 || !pcm->samples || pcm->frames <= 0) {
        set_message(message, size, "sound track: unsupported %d Hz x %d", pcm->rate, pcm->channels);
        return false;
    }
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    m->audio = codec ? avcodec_alloc_context3(codec) : nullptr;
    m->audio_frame = av_frame_alloc();
    if (!m->audio || !m->audio_frame) {
        set_message(message, size, "sound track: encoder init failed");
        return false;
    }
    AVCodecContext *c = m->audio;
    // Planar floats: each channel has a plane of its own, which encode_aac_track fills separately.
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = pcm->rate;
    av_channel_layout_default(&c->ch_layout, pcm->channels);
    // 128 kbit/s for each channel, so mono gets 128000 and stereo 256000.
    c->bit_rate = int64_t(128000) * pcm->channels;
    c->profile = FF_PROFILE_AAC_LOW;
    // One tick is one sample, so a block's timestamp is simply the position of its first sample.
    c->time_base = AVRational{1, pcm->rate};
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0) {
        set_message(message, size, "sound track: encoder rejected %d Hz x %d", pcm->rate, pcm->channels);
        return false;
    }
    AVFrame *f = m->audio_frame;
    f->format = AV_SAMPLE_FMT_FLTP;
    f->sample_rate = pcm->rate;
    // The encoder fixes the block size when it opens, which is why this is read afterwards; 1024
    // stands in if it names none.
    f->nb_samples = c->frame_size > 0 ? c->frame_size : 1024;
    if (av_channel_layout_copy(&f->ch_layout, &c->ch_layout) < 0 || av_frame_get_buffer(f, 0) < 0) {
        set_message(message, size, "sound track: encoder init failed");
        return false;
    }
    m->audio_st = avformat_new_stream(m->oc, nullptr);
    if (!m->audio_st || avcodec_parameters_from_context(m->audio_st->codecpar, c) < 0) {
        set_message(message, size, "sound track: cannot add the track");
        return false;
    }
    m->audio_st->time_base = c->time_base;
    // The plain two-byte configuration of AAC-LC at this rate and channel count.
    AVCodecParameters *par = m->audio_st->codecpar;
    // Replaces what the encoder supplied. The memory must come from FFmpeg's own allocator, since
    // FFmpeg frees it with the stream, and needs zeroed padding behind the used bytes because its
    // readers may run past the end.
    av_freep(&par->extradata);
    par->extradata = static_cast<uint8_t *>(av_mallocz(2 + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!par->extradata) {
        // Keeps the size in step with the null pointer, since the stream is still torn down
        // normally.
        par->extradata_size = 0;
        set_message(message, size, "sound track: cannot add the track");
        return false;
    }
    // Packs five bits of object type (2, AAC-LC), four of rate index and four of channel count. At
    // 44100 Hz mono the index is 4, so the bytes are 0x12 and 0x08.
    par->extradata[0] = static_cast<uint8_t>(0x10 | (index >> 1));
    par->extradata[1] = static_cast<uint8_t>(((index & 1) << 7) | (pcm->channels << 3));
    par->extradata_size = 2;
    return true;
}

// Needs the opened video encoder, whose final parameters are copied into the stream. All tracks
// must be added before the header is written, because the container takes no new ones after it.
bool open_file(Movie *m, const char *out_path, const PcmTrack *pcm, char *message, size_t size) {
    m->part_path = std::string(out_path) + ".part";
    if (avformat_alloc_output_context2(&m->oc, nullptr, "mp4", m->part_path.c_str()) < 0 || !m->oc) {
        set_message(message, size, "alloc failed");
        return false;
    }
    if (avio_open(&m->oc->pb, m->part_path.c_str(), AVIO_FLAG_WRITE) < 0) {
        set_message(message, size, "cannot create %s", out_path);
        return false;
    }
    // Set straight after the open, so each later failure in this function already has the partial
    // file removed.
    m->file_open = true;
    m->video_st = avformat_new_stream(m->oc, nullptr);
    if (!m->video_st || avcodec_parameters_from_context(m->video_st->codecpar, m->video) < 0) {
        set_message(message, size, "mp4_h26x_write_init failed");
        return false;
    }
    m->video_st->time_base = m->video->time_base;
    if (pcm && !open_audio(m, pcm, message, size)) return false;
    if (avformat_write_header(m->oc, nullptr) < 0) {
        set_message(message, size, "mp4_h26x_write_init failed");
        return false;
    }
    return true;
}

// 0 when every packet the encoder has ready went out; 1 when the encoder
// failed, 2 when the file refused a packet. `index` names the failing picture.
int drain_video(Movie *m, int *index) {
    // One picture sent may yield no packet or several, so it reads until the encoder asks for more
    // input (EAGAIN) or, after the final flush, reports the end.
    for (;;) {
        int r = avcodec_receive_packet(m->video, m->packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
        if (r < 0) return 1;
        AVPacket *p = m->packet;
        // Pictures come back in the order they went in (no reordered frames).
        while (!m->pending.empty() && m->pending.front().pts < p->pts)
            m->pending.pop_front();
        // The real length of a picture is known from the manifest alone, so it is looked up by
        // timestamp and put on the packet. `index` is updated too, so a failed write names the
        // picture it belongs to.
        if (!m->pending.empty() && m->pending.front().pts == p->pts) {
            p->duration = m->pending.front().duration;
            *index = m->pending.front().index;
            m->pending.pop_front();
        }
        p->stream_index = m->video_st->index;
        // The container may pick another time base for the stream when the header is written. This
        // converts the duration along with the stamps, so the duration has to be set before it.
        av_packet_rescale_ts(p, m->video->time_base, m->video_st->time_base);
        // Writes at once, without sorting the tracks against each other, and leaves the packet
        // ours, hence the unref before the result is checked.
        r = av_write_frame(m->oc, p);
        av_packet_unref(p);
        if (r < 0) return 2;
    }
}

// Returns true for 0 and leaves the message alone; results 1 and 2 from drain_video become text
// and false.
bool video_failure(int result, int index, char *message, size_t size) {
    if (result == 1) set_message(message, size, "H264E_encode failed at frame %d", index);
    if (result == 2) set_message(message, size, "mp4_h26x_write_nal failed at frame %d", index);
    return result == 0;
}

// Sends one block and writes out whatever packets are ready. A null frame means the end of the
// track and makes the encoder give up what it still holds.
bool send_audio(Movie *m, const AVFrame *frame, char *message, size_t size) {
    if (avcodec_send_frame(m->audio, frame) < 0) {
        set_message(message, size, "sound track: encode failed");
        return false;
    }
    for (;;) {
        int r = avcodec_receive_packet(m->audio, m->packet);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) {
            set_message(message, size, "sound track: encode failed");
            return false;
        }
        m->packet->stream_index = m->audio_st->index;
        av_packet_rescale_ts(m->packet, m->audio->time_base, m->audio_st->time_base);
        r = av_write_frame(m->oc, m->packet);
        av_packet_unref(m->packet);
        if (r < 0) {
            set_message(message, size, "sound track: cannot write a frame");
            return false;
        }
    }
}

// The whole track from its first sample: the encoder's own start-up delay is
// taken back by the edit list the container writes, so sound and pictures
// start together.
bool encode_aac_track(Movie *m, const PcmTrack *pcm, char *message, size_t size) {
    AVFrame *f = m->audio_frame;
    const int block = f->nb_samples;
    const int ch = pcm->channels;
    // Steps through the track a block at a time: with blocks of 1024, 2500 samples go as 1024,
    // 1024 and 452.
    for (int64_t pos = 0; pos < pcm->frames; pos += block) {
        // The encoder may still hold a reference to the block sent before; this then gives the
        // frame a fresh buffer, so that block is not overwritten.
        if (av_frame_make_writable(f) < 0) {
            set_message(message, size, "sound track: encode failed");
            return false;
        }
        const int n = static_cast<int>(std::min<int64_t>(block, pcm->frames - pos));
        // Only the last block can be short; its true count keeps leftover samples of the block
        // before out of the sound.
        f->nb_samples = n;
        for (int c = 0; c < ch; ++c) {
            float *plane = reinterpret_cast<float *>(f->data[c]);
            // The input interleaves its channels, so channel c starts at offset c and advances by
            // the channel count. Dividing by 32768 maps -32768 to exactly -1.0.
            const int16_t *s = pcm->samples + pos * ch + c;
            for (int k = 0; k < n; ++k)
                plane[k] = s[size_t(k) * ch] / 32768.0f;
        }
        f->pts = pos;
        if (!send_audio(m, f, message, size)) return false;
        // Back to the full size, because the frame's sample count also decides how large a
        // replacement buffer would be.
        f->nb_samples = block;
    }
    return send_audio(m, nullptr, message, size);
}

}  // namespace

// Lines that are empty, too long or not valid are skipped without failing the rest, so a manifest
// cut off in mid-line still gives its earlier pictures. Returns how many were kept; null text
// gives 0.
size_t manifest_parse(const char *text, size_t size, std::vector<ManifestEntry> *out) {
    out->clear();
    out->reserve(64);
    size_t pos = 0;
    while (text && pos < size) {
        // Searches by length, so the text needs no terminating zero, and a last line without a
        // newline still counts.
        const void *nl = std::memchr(text + pos, '\n', size - pos);
        const size_t end = nl ? static_cast<size_t>(static_cast<const char *>(nl) - text) : size;
        size_t length = end - pos;
        // Drops the carriage return of a Windows line ending before the length is checked.
        if (length > 0 && text[pos + length - 1] == '\r') --length;
        ManifestEntry entry{};
        if (length > 0 && length <= size_t(MANIFEST_LINE_MAX) && parse_line(text + pos, length, &entry))
            out->push_back(std::move(entry));
        pos = end + 1;
    }
    return out->size();
}

// Stable, so entries with the same number stay in the order the manifest lists them.
void manifest_sort(std::vector<ManifestEntry> *entries) {
    std::stable_sort(entries->begin(), entries->end(),
                     [](const ManifestEntry &a, const ManifestEntry &b) { return a.seq < b.seq; });
}

std::vector<int64_t> manifest_durations(const std::vector<ManifestEntry> &entries) {
    std::vector<int64_t> out(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const uint64_t ms = entries[i].ms;
        const uint64_t next = i + 1 < entries.size() ? entries[i + 1].ms : ms + 100;
        // Stamps of 0, 66 and 133 ms give 5940 and 6030 ticks, then LAST_TICKS for the final
        // picture. A next stamp that is equal or earlier gets TIE_TICKS, since the unsigned
        // difference would wrap and the encoder needs timestamps that rise.
        out[i] = next > ms ? static_cast<int64_t>(next - ms) * TICKS_PER_MS : TIE_TICKS;
    }
    if (!out.empty()) out.back() = LAST_TICKS;
    return out;
}

// On success the caller owns the pixels. `out` is emptied before anything is read, so a missing
// path or file leaves it with null data.
bool mp4_load_picture(const char *path, Image *out) {
    *out = Image{nullptr, 0, 0};
    size_t size = 0;
    char *bytes = path ? read_whole_file(path, &size) : nullptr;
    if (!bytes) return false;
    const char *dot = std::strrchr(path, '.');
    // Compared without regard to case; a name with any other extension, or none, is decoded as
    // PNG.
    const bool qoi = dot && strcasecmp(dot, ".qoi") == 0;
    const unsigned char *data = reinterpret_cast<const unsigned char *>(bytes);
    bool ok = qoi ? qoi_decode(data, size, out) : platform_image_decode(".png", data, size, out, nullptr, 0);
    std::free(bytes);
    return ok;
}

// The case of tightly packed planes: a luma row is as long as the padded width and a chroma row
// half of that.
void rgba_to_i420_padded(const unsigned char *rgba, int width, int height, int padded_w, int padded_h,
                         unsigned char *y, unsigned char *u, unsigned char *v) {
    to_i420(rgba, width, height, padded_w, padded_h, y, padded_w, u, padded_w / 2, v, padded_w / 2);
}

bool mp4_encode_dir_av(const char *dir, const char *out_path, const PcmTrack *pcm, EncodeProgressFn progress,
                       void *user, char *message, size_t message_size) {
    // Clears the caller's buffer first, so after a success it holds an empty string and not stale
    // text.
    set_message(message, message_size, "%s", "");
    if (!dir || !dir[0]) {
        set_message(message, message_size, "no record dir");
        return false;
    }
    report(progress, user, 0, 0, 0.0, "Reading manifest");
    // This setting is shared by the whole process, not tied to this movie.
    av_log_set_level(AV_LOG_ERROR);

    const std::string folder = dir;
    const std::string manifest_path = folder + "/manifest.ndjson";
    size_t manifest_size = 0;
    char *manifest = read_whole_file(manifest_path.c_str(), &manifest_size);
    if (!manifest) {
        set_message(message, message_size, "cannot open %s", manifest_path.c_str());
        return false;
    }
    std::vector<ManifestEntry> entries;
    manifest_parse(manifest, manifest_size, &entries);
    std::free(manifest);
    if (entries.empty()) {
        set_message(message, message_size, "manifest has no frames");
        return false;
    }
    // Must come before the durations, which compare neighbours, and before the first picture is
    // chosen.
    manifest_sort(&entries);
    const int count = static_cast<int>(std::min<size_t>(entries.size(), size_t(INT32_MAX)));
    const std::vector<int64_t> durations = manifest_durations(entries);

    Image first{};
    if (!mp4_load_picture((folder + "/" + entries[0].picture).c_str(), &first)) {
        set_message(message, message_size, "first frame unreadable or of odd size (%dx%d)", first.width,
                    first.height);
        return false;
    }
    // The first picture sets the size of the movie; later ones of another size are fitted into it.
    const int width = first.width, height = first.height;
    // Rounds up to a multiple of 16: 1080 becomes 1088 and 1280 stays. The movie has the rounded
    // size, so the difference shows as a black edge at the right and bottom.
    const int w16 = (width + 15) & ~15, h16 = (height + 15) & ~15;

    // From here its destructor cleans up on every return; only the plain images still have to be
    // freed by hand.
    Movie movie;
    if (!open_video(&movie, w16, h16, message, message_size)) {
        platform_image_free(&first);
        return false;
    }
    if (!out_path || !out_path[0]) {
        platform_image_free(&first);
        set_message(message, message_size, "no output path");
        return false;
    }
    if (!open_file(&movie, out_path, pcm, message, message_size)) {
        platform_image_free(&first);
        return false;
    }
    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    report(progress, user, 0, count, 0.0, "Encoding");

    int64_t pts = 0;
    for (int i = 0; i < count; ++i) {
        // Hands the picture already loaded over to the first round and empties `first`, so it has
        // one owner. Later rounds start empty and load their own.
        Image picture = first;
        first = Image{};
        if (i > 0 && !mp4_load_picture((folder + "/" + entries[i].picture).c_str(), &picture)) {
            set_message(message, message_size, "load failed: %s", entries[i].picture.c_str());
            return false;
        }
        if (picture.width != width || picture.height != height) {
            Image fitted = fit_into(picture, width, height);
            if (!fitted.data) {
                set_message(message, message_size, "frame %s wrong size %dx%d", entries[i].picture.c_str(),
                            picture.width, picture.height);
                platform_image_free(&picture);
                return false;
            }
            platform_image_free(&picture);
            picture = fitted;
        }
        AVFrame *f = movie.frame;
        // The encoder may still be reading the frame sent before; this swaps in a new buffer in
        // that case, so its picture does not change underneath it.
        bool ok = av_frame_make_writable(f) >= 0;
        if (ok) {
            to_i420(picture.data, width, height, w16, h16, f->data[0], f->linesize[0], f->data[1],
                    f->linesize[1], f->data[2], f->linesize[2]);
            f->pts = pts;
            // Forces a key frame at the start, where playback must be able to begin; for the
            // others the encoder decides.
            f->pict_type = i == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
            // Queued before sending, so that the entry is there when the packet comes back,
            // possibly in the drain just below.
            movie.pending.push_back({pts, durations[i], i});
            ok = avcodec_send_frame(movie.video, f) >= 0;
        }
        platform_image_free(&picture);
        // The encoder can hold pictures back, so the packet that fails may belong to an earlier
        // picture than i; drain_video corrects the number.
        int failed_at = i;
        if (!ok) return video_failure(1, i, message, message_size);
        if (!video_failure(drain_video(&movie, &failed_at), failed_at, message, message_size)) return false;
        // Time is the sum of the durations, so the movie starts at 0 whatever the first stamp is:
        // stamps of 500 and 566 ms become 0 and 5940 ticks.
        pts += durations[i];
        report(progress, user, i + 1, count, elapsed(), "Encoding");
    }
    int failed_at = count - 1;
    // A null frame marks the end and releases pictures the encoder still holds; without it the
    // last ones would be missing from the movie.
    if (avcodec_send_frame(movie.video, nullptr) < 0)
        return video_failure(1, failed_at, message, message_size);
    if (!video_failure(drain_video(&movie, &failed_at), failed_at, message, message_size)) return false;

    report(progress, user, count, count, elapsed(), "Muxing");
    // Follows the last video packet and must finish before the trailer, which indexes the packets
    // of both tracks.
    if (pcm && !encode_aac_track(&movie, pcm, message, message_size)) return false;
    if (av_write_trailer(movie.oc) < 0) {
        set_message(message, message_size, "mp4_h26x_write_nal failed at frame %d", count - 1);
        return false;
    }
    // From here this function closes and deletes the file itself, so the destructor must not do
    // either a second time.
    movie.file_open = false;
    // Closing writes out the remaining buffer, so its result counts as much as the rename's. The
    // .part file lies beside the output, so the rename stays within one folder and an older movie
    // is replaced only by a finished one.
    if (avio_closep(&movie.oc->pb) < 0 || std::rename(movie.part_path.c_str(), out_path) != 0) {
        std::remove(movie.part_path.c_str());
        set_message(message, message_size, "cannot create %s", out_path);
        return false;
    }
    report(progress, user, count, count, elapsed(), "Done");
    return true;
}

bool mp4_encode_dir(const char *dir, const char *out_path, EncodeProgressFn progress, void *user,
                    char *message, size_t message_size) {
    return mp4_encode_dir_av(dir, out_path, nullptr, progress, user, message, message_size);
}
