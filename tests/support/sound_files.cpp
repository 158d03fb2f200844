// Sound files made in memory for tests.
#include "support/sound_files.h"

#include <cmath>
#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace {

// Builds whole sound files as byte vectors: a WAV written field by field, and an Ogg Vorbis file
// run through FFmpeg's encoder and muxer into a memory buffer. The small helpers append to the end
// of the vector, low byte first, so the order of their calls is the layout of the WAV header. In
// the Ogg path one ok flag links the steps, so that a failed step skips the later encoding but
// still reaches the cleanup at the end.
void le16(std::vector<unsigned char> &b, int v) {
    b.push_back(static_cast<unsigned char>(v & 0xff));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

// The low half goes first: 44100 (0xAC44) comes out as 44 AC 00 00.
void le32(std::vector<unsigned char> &b, uint32_t v) {
    le16(b, static_cast<int>(v & 0xffff));
    le16(b, static_cast<int>(v >> 16));
}

// Copies exactly four characters and no terminator, which is why "fmt " carries a space.
void put(std::vector<unsigned char> &b, const char *tag) {
    b.insert(b.end(), tag, tag + 4);
}

}  // namespace

std::vector<unsigned char> wav_square(int rate, int channels, int frames, int period, int amplitude) {
    std::vector<unsigned char> b;
    // Two bytes per sample: 100 stereo frames make 400 bytes, and the RIFF size is then 436,
    // counting the 36 header bytes that follow that field.
    uint32_t data = static_cast<uint32_t>(frames) * channels * 2;
    put(b, "RIFF");
    le32(b, 36 + data);
    put(b, "WAVE");
    put(b, "fmt ");
    le32(b, 16);
    le16(b, 1);
    le16(b, channels);
    le32(b, static_cast<uint32_t>(rate));
    le32(b, static_cast<uint32_t>(rate * channels * 2));
    le16(b, channels * 2);
    le16(b, 16);
    put(b, "data");
    le32(b, data);
    for (int i = 0; i < frames; ++i) {
        // A period of 4 gives two high and two low frames, an odd 5 gives two high and three low.
        int v = period > 0 ? ((i % period) < period / 2 ? amplitude : -amplitude) : 0;
        for (int c = 0; c < channels; ++c)
            le16(b, v);
    }
    return b;
}

std::vector<unsigned char> ogg_sine(int rate, int channels, double seconds, double hz, std::string *why) {
    std::vector<unsigned char> out;
    const AVCodec *codec = avcodec_find_encoder_by_name("libvorbis");
    if (!codec) {
        *why = "no libvorbis encoder";
        return out;
    }
    AVFormatContext *format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "ogg", nullptr) < 0) {
        *why = "no ogg muxer";
        return out;
    }
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    ctx->sample_rate = rate;
    av_channel_layout_default(&ctx->ch_layout, channels);
    // Planar floats: each channel has its own plane in frame->data, which the sample loop relies
    // on.
    ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    ctx->bit_rate = 64000;
    ctx->time_base = AVRational{1, rate};
    AVStream *stream = avformat_new_stream(format, nullptr);
    bool ok = avcodec_open2(ctx, codec, nullptr) >= 0 &&
              avcodec_parameters_from_context(stream->codecpar, ctx) >= 0 &&
              avio_open_dyn_buf(&format->pb) >= 0;
    stream->time_base = ctx->time_base;
    ok = ok && avformat_write_header(format, nullptr) >= 0;
    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    int total = static_cast<int>(seconds * rate);
    int done = 0;
    auto drain = [&]() {
        while (ok && avcodec_receive_packet(ctx, packet) == 0) {
            // Writing the header may change the stream's time base, so the encoder's times are
            // converted.
            av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ok = av_interleaved_write_frame(format, packet) >= 0;
        }
    };
    while (ok && done < total) {
        // The last frame may be shorter: 150 samples in frames of 64 go out as 64, 64 and 22.
        int n = std::min(ctx->frame_size > 0 ? ctx->frame_size : 1024, total - done);
        frame->nb_samples = n;
        frame->format = ctx->sample_fmt;
        frame->sample_rate = rate;
        av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
        ok = av_frame_get_buffer(frame, 0) >= 0;
        for (int c = 0; ok && c < channels; ++c) {
            float *samples = reinterpret_cast<float *>(frame->data[c]);
            for (int i = 0; i < n; ++i)
                samples[i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * hz * (done + i) / rate));
        }
        frame->pts = done;
        ok = ok && avcodec_send_frame(ctx, frame) >= 0;
        // This also clears the frame's fields, so each round sets them again.
        av_frame_unref(frame);
        drain();
        done += n;
    }
    // A null frame tells the encoder that the input has ended; the drain after it collects the
    // packets still held back.
    if (ok) ok = avcodec_send_frame(ctx, nullptr) >= 0;
    drain();
    if (ok) ok = av_write_trailer(format) >= 0;
    uint8_t *buffer = nullptr;
    int size = format->pb ? avio_close_dyn_buf(format->pb, &buffer) : 0;
    format->pb = nullptr;
    if (ok && size > 0) out.assign(buffer, buffer + size);
    av_free(buffer);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    avformat_free_context(format);
    if (!ok) *why = "encoding failed";
    return out;
}
