// WAV and Ogg Vorbis tones for the audio tests and benchmarks.
#include "support/audio_files.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>

namespace {

// Writes the low byte first, as WAV files need: 0x1234 becomes 34 12. Bits above the sixteenth are
// dropped.
void put16(std::vector<unsigned char> &v, unsigned x) {
    v.push_back(static_cast<unsigned char>(x & 0xff));
    v.push_back(static_cast<unsigned char>((x >> 8) & 0xff));
}

// The low half goes first, so 0x00010002 becomes 02 00 01 00.
void put32(std::vector<unsigned char> &v, uint32_t x) {
    put16(v, x & 0xffff);
    put16(v, x >> 16);
}

// Copies the page at once, because its header and body point into the stream's own buffers, which
// later calls reuse.
void append_page(std::vector<unsigned char> &out, const ogg_page &page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<unsigned char> make_wav_tone(int rate, int channels, double seconds, double hz) {
    // A fraction of a frame is cut off. Half a second at 8000 Hz in stereo gives 4000 frames and
    // 16000 data bytes.
    const uint32_t frames = static_cast<uint32_t>(rate * seconds);
    const uint32_t data_bytes = frames * uint32_t(channels) * 2;
    std::vector<unsigned char> v;
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's head make 36.
    put32(v, 36 + data_bytes);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(v, 16);
    put16(v, 1);
    put16(v, unsigned(channels));
    put32(v, uint32_t(rate));
    put32(v, uint32_t(rate * channels * 2));
    put16(v, unsigned(channels * 2));
    put16(v, 16);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    put32(v, data_bytes);
    for (uint32_t i = 0; i < frames; i++) {
        // A peak of 12000 stays well inside the 16-bit range, so nothing clips. Each channel gets
        // the same sample, interleaved by frame.
        int s = int(std::lround(std::sin(2.0 * M_PI * hz * i / rate) * 12000.0));
        for (int c = 0; c < channels; c++) put16(v, unsigned(s) & 0xffff);
    }
    return v;
}

std::vector<unsigned char> make_ogg_tone(int rate, int channels, double seconds, double hz) {
    std::vector<unsigned char> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // On failure only the info record has been set up, so it alone is cleared and the empty result
    // reports the error.
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.1f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial number keeps the stream's identity the same from run to run.
    ogg_stream_init(&os, 12345);
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    // Flushing after the three header packets makes the audio start on a new page, as Ogg Vorbis
    // requires.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) append_page(out, page);

    const long frames = long(rate * seconds);
    long done = 0;
    bool eos = false;
    while (!eos) {
        // Feeds at most 1024 frames a round: 2500 frames go in as 1024, 1024 and 452, then a round
        // of 0 tells the encoder that the input has ended.
        long n = frames - done < 1024 ? frames - done : 1024;
        if (n > 0) {
            float **buffer = vorbis_analysis_buffer(&vd, int(n));
            for (long i = 0; i < n; i++) {
                float s = float(std::sin(2.0 * M_PI * hz * double(done + i) / rate) * 0.4);
                for (int c = 0; c < channels; c++) buffer[c][i] = s;
            }
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        // One write may complete no block or several, so blocks, packets and pages are each
        // drained until none is left.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    append_page(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // If the final round brought no end page, the rest is flushed and the loop ends here;
        // otherwise it could run forever.
        if (n <= 0 && !eos) {
            while (ogg_stream_flush(&os, &page) != 0) append_page(out, page);
            eos = true;
        }
    }
    // Torn down from the users to what they use: the block before the encoder state, and the info
    // record last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// Built from the whole range, so zero bytes do not cut the text short.
std::string bytes_text(const std::vector<unsigned char> &bytes) {
    return std::string(bytes.begin(), bytes.end());
}
