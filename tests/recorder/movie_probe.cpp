// Movies read back by FFmpeg's own demuxer and decoder, and folders of
// pictures with their manifest written for the assembly tests.
#include "recorder/movie_probe.h"

#include <algorithm>
#include <cstdio>
#include <functional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Reads finished movies back through libavformat and libavcodec, and makes the plain pictures and
// manifest lines that encoding tests start from. Probing and decoding both open the movie through
// Input, where a null fc means failure and the destructor closes the file on every return path.
// probe_movie stays at packet level and decodes nothing, while decode_movie and decode_sound share
// one decoding loop and differ in the callback that copies samples out of each frame.
struct Input {
    AVFormatContext *fc = nullptr;
    explicit Input(const std::string &path) {
        if (avformat_open_input(&fc, path.c_str(), nullptr, nullptr) < 0) fc = nullptr;
        // Closing sets fc back to null, so a file without readable stream details looks the same
        // to callers as one that never opened.
        if (fc && avformat_find_stream_info(fc, nullptr) < 0) avformat_close_input(&fc);
    }
    // Closing a null context does nothing, so this also holds after a failed open.
    ~Input() { avformat_close_input(&fc); }
};

}  // namespace

MovieFacts probe_movie(const std::string &path) {
    MovieFacts facts;
    Input in(path);
    if (!in.fc) return facts;
    facts.opened = true;
    facts.streams = static_cast<int>(in.fc->nb_streams);
    // Minus one means not found yet. It also matches no packet's stream index, so a movie without
    // video counts no packets below.
    int video = -1, audio = -1;
    for (unsigned i = 0; i < in.fc->nb_streams; ++i) {
        const AVStream *st = in.fc->streams[i];
        const AVCodecParameters *par = st->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && video < 0) {
            video = static_cast<int>(i);
            facts.has_video = true;
            facts.width = par->width;
            facts.height = par->height;
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO && audio < 0) {
            audio = static_cast<int>(i);
            facts.has_audio = true;
            facts.audio_is_aac = par->codec_id == AV_CODEC_ID_AAC;
            facts.sample_rate = par->sample_rate;
            facts.channels = par->ch_layout.nb_channels;
            facts.audio_config.assign(par->extradata, par->extradata + par->extradata_size);
            facts.audio_samples = av_rescale_q(st->duration, st->time_base, AVRational{1, par->sample_rate});
        }
    }
    AVPacket *pkt = av_packet_alloc();
    while (av_read_frame(in.fc, pkt) >= 0) {
        if (pkt->stream_index == video) {
            const AVRational tb = in.fc->streams[video]->time_base;
            // Ticks of 1/90000 s make results independent of the track's own time base: 100 ms
            // becomes 9000.
            const int64_t d = av_rescale_q(pkt->duration, tb, AVRational{1, 90000});
            const int64_t pts = av_rescale_q(pkt->pts, tb, AVRational{1, 90000});
            facts.durations.push_back(d);
            // The packet counter is raised only afterwards, so the first packet has index 0.
            if (pkt->flags & AV_PKT_FLAG_KEY) facts.key_frames.push_back(facts.video_packets);
            // Packets come in decoding order, which may differ from display order, so the furthest
            // end is kept.
            facts.video_ticks = std::max(facts.video_ticks, pts + d);
            ++facts.video_packets;
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    return facts;
}

namespace {

// Decodes every packet of the file's first stream of that type, handing each
// decoded frame to `take`; false when there is no such stream or decoder.
bool decode_stream(const std::string &path, AVMediaType type,
                   const std::function<void(const AVFrame *)> &take, int *rate = nullptr) {
    Input in(path);
    if (!in.fc) return false;
    const int stream = av_find_best_stream(in.fc, type, -1, -1, nullptr, 0);
    if (stream < 0) return false;
    const AVCodec *codec = avcodec_find_decoder(in.fc->streams[stream]->codecpar->codec_id);
    AVCodecContext *dec = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!dec || avcodec_parameters_to_context(dec, in.fc->streams[stream]->codecpar) < 0 ||
        avcodec_open2(dec, codec, nullptr) < 0) {
        // Reached with a null context too when there is no decoder; freeing that is harmless.
        avcodec_free_context(&dec);
        return false;
    }
    if (rate) *rate = dec->sample_rate;
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    // One packet may yield no frame or several, so frames are drawn until the decoder wants more
    // input. The same frame is refilled each time, so `take` must copy what it keeps.
    auto receive = [&] {
        while (avcodec_receive_frame(dec, frame) >= 0)
            take(frame);
    };
    while (av_read_frame(in.fc, pkt) >= 0) {
        if (pkt->stream_index == stream && avcodec_send_packet(dec, pkt) >= 0) receive();
        av_packet_unref(pkt);
    }
    // A null packet starts draining; without it, frames the decoder still holds back would be
    // lost.
    avcodec_send_packet(dec, nullptr);
    receive();
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    return true;
}

void append_rows(std::vector<uint8_t> *plane, const AVFrame *frame, int index, int width, int rows) {
    for (int row = 0; row < rows; ++row) {
        // Rows are linesize bytes apart, which can exceed the width, so each row is copied
        // separately to leave the gap out.
        const uint8_t *from = frame->data[index] + row * frame->linesize[index];
        plane->insert(plane->end(), from, from + width);
    }
}

}  // namespace

std::vector<DecodedPicture> decode_movie(const std::string &path) {
    std::vector<DecodedPicture> out;
    decode_stream(path, AVMEDIA_TYPE_VIDEO, [&](const AVFrame *frame) {
        DecodedPicture p;
        p.width = frame->width;
        p.height = frame->height;
        append_rows(&p.y, frame, 0, frame->width, frame->height);
        append_rows(&p.u, frame, 1, frame->width / 2, frame->height / 2);
        append_rows(&p.v, frame, 2, frame->width / 2, frame->height / 2);
        out.push_back(std::move(p));
    });
    return out;
}

std::vector<float> decode_sound(const std::string &path, int *rate) {
    std::vector<float> out;
    *rate = 0;
    decode_stream(
        path, AVMEDIA_TYPE_AUDIO,
        [&](const AVFrame *frame) {
            // Only planar floats are read, where data[0] holds channel 0 alone. Frames in another
            // format add nothing to the result.
            if (frame->format != AV_SAMPLE_FMT_FLTP) return;
            const float *s = reinterpret_cast<const float *>(frame->data[0]);
            out.insert(out.end(), s, s + frame->nb_samples);
        },
        rate);
    return out;
}

Image solid_image(int w, int h, uint32_t rgba) {
    Image image = platform_image_alloc(w, h);
    // The lowest byte comes first: 0xff0000ff gives 255, 0, 0, 255, an opaque red. A failed
    // allocation skips the loop and is returned as it is.
    for (size_t i = 0; image.data && i < size_t(w) * size_t(h); ++i)
        for (int k = 0; k < 4; ++k)
            image.data[i * 4 + k] = static_cast<unsigned char>(rgba >> (8 * k));
    return image;
}

std::string manifest_line(uint64_t seq, uint64_t ms, const std::string &png) {
    char line[256];
    // The name goes in unescaped, and a line holds at most 255 characters with its newline.
    std::snprintf(line, sizeof line,
                  "{\"seq\":%llu,\"ms\":%llu,\"trigger\":\"step\",\"json\":\"\",\"png\":\"%s\"}\n",
                  static_cast<unsigned long long>(seq), static_cast<unsigned long long>(ms), png.c_str());
    return line;
}
