/*
 * Synthesises the audio files that the converter tests feed in, damages some of them on purpose,
 * and reads WAV results back. The samples of all formats come from one deterministic function of
 * frame and channel, so a test can compute the value it expects. WAV goes through the platform
 * layer, FLAC and Vorbis through their own libraries, and MP3 through a table of FFmpeg functions.
 * Checked steps that fail throw an exception. The Ogg damage helpers locate a page, flip one byte
 * and renew the checksum, so that the error surfaces in the Vorbis layer.
 */
#include "tests/Model/File/AudioFixtures.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <utility>

#include <FLAC/stream_encoder.h>
#include <vorbis/vorbisenc.h>

#include "platform/AudioFile.h"
#include "platform/FfmpegLibrary.h"

namespace tonaro::testing {

namespace {

// Callers pass the working call itself as the condition, so this has to stay a function that
// always evaluates its argument, never an assertion that a release build drops.
void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("fixture: ") + what);
}

// The amplitudes add up to 0.75 at most, so scaled samples can't clip. The channel shifts the
// first frequency, which makes swapped channels visible. Phase advances per frame, not per second,
// so the sample values don't depend on the rate.
double tone(uint64_t i, uint32_t c) {
    const double t = double(i);
    return 0.5 * std::sin(t * (0.031 + 0.007 * c)) + 0.25 * std::sin(t * 0.0021);
}

} // namespace

int32_t fixtureSample(uint64_t i, uint32_t c, uint32_t bits) {
    // The largest positive value of the depth: 32767 for 16 bits, 8388607 for 24.
    const double full = std::ldexp(1.0, int(bits) - 1) - 1.0;
    return int32_t(std::lround(tone(i, c) * full));
}

void writeFixtureWav(const std::filesystem::path& path, uint32_t rate, uint32_t channels, uint64_t frames,
                     uint32_t bits) {
    const auto f = platform::packedLinearPcm(rate, channels, bits, false);
    platform::OSStatus status;
    auto file = platform::AudioFile::create(path, platform::AudioFileType::WAVE, f, true, status);
    require(file != nullptr, "WAV create");
    // The depth must be a multiple of 8, since the division drops any remainder.
    const uint32_t bytes = bits / 8;
    std::vector<uint8_t> block;
    uint64_t offset = 0;
    for (uint64_t start = 0; start < frames; start += 4096) {
        block.clear();
        for (uint64_t i = start; i < std::min<uint64_t>(frames, start + 4096); ++i)
            for (uint32_t c = 0; c < channels; ++c) {
                // The unsigned copy keeps the two's complement bits, and the loop below emits them
                // low byte first, as WAV requires.
                const auto v = uint32_t(fixtureSample(i, c, bits));
                for (uint32_t b = 0; b < bytes; ++b)
                    block.push_back(uint8_t(v >> (8 * b)));
            }
        auto n = uint32_t(block.size());
        require(file->writeBytes(offset, n, block.data()) == platform::kNoErr, "WAV write");
        offset += n;
    }
    require(file->close() == platform::kNoErr, "WAV close");
}

void writeFixtureFlac(const std::filesystem::path& path, uint32_t rate, uint32_t channels, uint32_t bits,
                      uint64_t frames) {
    std::unique_ptr<FLAC__StreamEncoder, void (*)(FLAC__StreamEncoder*)> e(FLAC__stream_encoder_new(),
                                                                           &FLAC__stream_encoder_delete);
    FLAC__stream_encoder_set_channels(e.get(), channels);
    FLAC__stream_encoder_set_bits_per_sample(e.get(), bits);
    FLAC__stream_encoder_set_sample_rate(e.get(), rate);
    FLAC__stream_encoder_set_total_samples_estimate(e.get(), frames);
    require(FLAC__stream_encoder_init_file(e.get(), path.c_str(), nullptr, nullptr) ==
                FLAC__STREAM_ENCODER_INIT_STATUS_OK,
            "FLAC init");
    std::vector<FLAC__int32> samples;
    for (uint64_t i = 0; i < frames; ++i)
        for (uint32_t c = 0; c < channels; ++c)
            samples.push_back(fixtureSample(i, c, bits));
    // The count is in frames, not single values: 5000 stereo frames go in as 10000 interleaved
    // integers.
    require(FLAC__stream_encoder_process_interleaved(e.get(), samples.data(), unsigned(frames)),
            "FLAC encode");
    // Finishing encodes the last partial block and completes the stream header, so its result is
    // checked here and not left to the deleter.
    require(FLAC__stream_encoder_finish(e.get()), "FLAC finish");
}

void writeFixtureOgg(const std::filesystem::path& path, uint32_t rate, uint32_t channels, uint64_t frames,
                     int serial) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(path.c_str(), "wb"), &std::fclose);
    require(out != nullptr, "Ogg open");
    vorbis_info vi;
    vorbis_info_init(&vi);
    require(vorbis_encode_init_vbr(&vi, long(channels), long(rate), 0.4f) == 0, "Vorbis init");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    auto writePage = [&] {
        std::fwrite(page.header, 1, size_t(page.header_len), out.get());
        std::fwrite(page.body, 1, size_t(page.body_len), out.get());
    };
    // Flushing forces out pages that aren't full, so the audio starts on a fresh page, as the
    // Vorbis mapping demands.
    while (ogg_stream_flush(&os, &page))
        writePage();
    bool eos = false;
    uint64_t i = 0;
    while (!eos) {
        const int n = int(std::min<uint64_t>(1024, frames - i));
        if (n == 0) {
            // Writing zero samples tells the encoder that the input has ended. It then marks its
            // last packet, and the page carrying that mark stops the outer loop.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, n);
            for (int k = 0; k < n; ++k)
                for (uint32_t c = 0; c < channels; ++c)
                    buffer[c][k] = float(tone(i + uint64_t(k), c));
            vorbis_analysis_wrote(&vd, n);
            i += uint64_t(n);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) {
                    writePage();
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    // Cleared in reverse order of creation; the info goes last because the encoder state refers to
    // it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
}

namespace {

constexpr size_t kSegmentCountAt = 26, kSegmentsAt = 27;

// Holds offsets instead of pointers, so it stays valid when the byte vector is moved.
struct OggPage {
    size_t start = 0;
    size_t headerBytes = 0;
    size_t bodyBytes = 0;
};

// The body length is the sum of the segment table. Two segments of 255 and 10 give a header of 27
// + 2 = 29 bytes and a body of 265. Throws if any part of the page lies past the end.
OggPage oggPageAt(const std::vector<uint8_t>& ogg, size_t start) {
    require(ogg.size() > start + kSegmentsAt && std::memcmp(ogg.data() + start, "OggS", 4) == 0, "Ogg page");
    OggPage page{start, kSegmentsAt + ogg[start + kSegmentCountAt], 0};
    require(ogg.size() >= start + page.headerBytes, "Ogg page header");
    for (size_t i = start + kSegmentsAt; i < start + page.headerBytes; ++i)
        page.bodyBytes += ogg[i];
    require(ogg.size() >= start + page.headerBytes + page.bodyBytes, "Ogg page body");
    return page;
}

std::vector<uint8_t> withDamagedPage(std::vector<uint8_t> ogg, const OggPage& at, size_t byte) {
    require(byte < at.bodyBytes, "Ogg body");
    uint8_t* start = ogg.data() + at.start;
    // Inverting all bits changes the byte whatever its value was.
    start[at.headerBytes + byte] ^= 0xFF;
    ogg_page page{start, long(at.headerBytes), start + at.headerBytes, long(at.bodyBytes)};
    // With a stale checksum the reader would discard the page and report a hole, and the damaged
    // byte would never reach the decoder.
    ogg_page_checksum_set(&page);
    return ogg;
}

} // namespace

std::vector<uint8_t> withDamagedFirstPage(std::vector<uint8_t> ogg, size_t at) {
    const OggPage first = oggPageAt(ogg, 0);
    return withDamagedPage(std::move(ogg), first, at);
}

std::vector<uint8_t> withDamagedSetupHeader(std::vector<uint8_t> ogg, size_t at) {
    static constexpr char kSetupStart[] = "\x05vorbis";
    // Leaves out the terminating zero, so 7 bytes are compared.
    constexpr size_t kSetupStartBytes = sizeof(kSetupStart) - 1;
    for (size_t start = 0; start < ogg.size();) {
        const OggPage page = oggPageAt(ogg, start);
        const uint8_t* body = ogg.data() + start + page.headerBytes;
        for (size_t i = 0; i + kSetupStartBytes <= page.bodyBytes; ++i)
            if (std::memcmp(body + i, kSetupStart, kSetupStartBytes) == 0) {
                // The offset counts from the packet's start, and the damaged byte has to lie on
                // the same page.
                require(i + at < page.bodyBytes, "setup header on one page");
                return withDamagedPage(std::move(ogg), page, i + at);
            }
        start += page.headerBytes + page.bodyBytes;
    }
    require(false, "no setup header");
    return ogg;
}

void writeFixtureMp3(const std::filesystem::path& path, uint32_t rate, uint32_t channels, uint64_t frames) {
    require(platform::ffmpegFunctions() != nullptr, "no codec libraries");
    const platform::FfmpegFunctions& av = *platform::ffmpegFunctions();
    const AVCodec* codec = av.avcodec_find_encoder_by_name("libmp3lame");
    require(codec != nullptr, "no MP3 encoder");
    AVFormatContext* oc = nullptr;
    require(av.avformat_alloc_output_context2(&oc, nullptr, "mp3", path.c_str()) >= 0, "MP3 muxer");
    AVCodecContext* enc = av.avcodec_alloc_context3(codec);
    AVStream* st = av.avformat_new_stream(oc, nullptr);
    // Takes the encoder's first supported format; the sample loop below has a branch for each
    // 16-bit layout, planar 32-bit and otherwise planar float.
    enc->sample_fmt = codec->sample_fmts[0];
    enc->sample_rate = int(rate);
    av.av_channel_layout_default(&enc->ch_layout, int(channels));
    enc->bit_rate = 128000;
    // One tick per frame, so a timestamp is simply the index of the first frame in the block.
    enc->time_base = AVRational{1, int(rate)};
    require(av.avcodec_open2(enc, codec, nullptr) >= 0, "MP3 encoder open");
    av.avcodec_parameters_from_context(st->codecpar, enc);
    st->time_base = enc->time_base;
    require(av.avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0, "MP3 file");
    require(av.avformat_write_header(oc, nullptr) >= 0, "MP3 header");
    AVFrame* frame = av.av_frame_alloc();
    AVPacket* pkt = av.av_packet_alloc();
    // Sends one frame and writes every packet that is ready. A null frame makes the encoder
    // release what it still holds back.
    auto drain = [&](AVFrame* f) {
        av.avcodec_send_frame(enc, f);
        while (av.avcodec_receive_packet(enc, pkt) == 0) {
            av.av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = 0;
            av.av_interleaved_write_frame(oc, pkt);
        }
    };
    const bool planar = av.av_sample_fmt_is_planar(enc->sample_fmt);
    for (uint64_t i = 0; i < frames; i += uint64_t(enc->frame_size)) {
        const int n = int(std::min<uint64_t>(uint64_t(enc->frame_size), frames - i));
        // Drops the previous buffer and resets the fields, so format, size and layout must be set
        // again before a new buffer is requested.
        av.av_frame_unref(frame);
        frame->nb_samples = n;
        frame->format = enc->sample_fmt;
        frame->sample_rate = enc->sample_rate;
        av.av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout);
        av.av_frame_get_buffer(frame, 0);
        for (int k = 0; k < n; ++k)
            for (uint32_t c = 0; c < channels; ++c) {
                const auto v = float(tone(i + uint64_t(k), c));
                if (enc->sample_fmt == AV_SAMPLE_FMT_S16P || enc->sample_fmt == AV_SAMPLE_FMT_S16)
                    (planar ? reinterpret_cast<int16_t*>(frame->data[c])[k]
                            : reinterpret_cast<int16_t*>(frame->data[0])[k * int(channels) + int(c)]) =
                        int16_t(v * 32767);
                else if (enc->sample_fmt == AV_SAMPLE_FMT_S32P)
                    reinterpret_cast<int32_t*>(frame->data[c])[k] = int32_t(v * 2147483647.0f);
                else
                    reinterpret_cast<float*>(frame->data[c])[k] = v;
            }
        frame->pts = int64_t(i);
        drain(frame);
    }
    // Has to come before the trailer, or the last delayed packets would be missing from the file.
    drain(nullptr);
    av.av_write_trailer(oc);
    av.av_frame_free(&frame);
    av.av_packet_free(&pkt);
    av.avcodec_free_context(&enc);
    av.avio_closep(&oc->pb);
    av.avformat_free_context(oc);
}

WavContent readWav(const std::filesystem::path& path) {
    platform::OSStatus status;
    auto file = platform::AudioFile::open(path, status);
    require(file != nullptr, "WAV open");
    WavContent w;
    w.sampleRate = file->dataFormat().mSampleRate;
    w.channels = file->dataFormat().mChannelsPerFrame;
    w.bits = file->dataFormat().mBitsPerChannel;
    w.data.resize(file->dataByteCount());
    auto n = uint32_t(w.data.size());
    if (n > 0) file->readBytes(0, n, w.data.data());
    w.data.resize(n);
    // A format without a fixed frame size reports 0 bytes per frame; the check avoids dividing by
    // it.
    w.frames = file->dataFormat().mBytesPerFrame ? n / file->dataFormat().mBytesPerFrame : 0;
    return w;
}

std::vector<int32_t> read24BitSamples(const std::filesystem::path& path) {
    const WavContent wav = readWav(path);
    std::vector<int32_t> samples;
    // Other depths give an empty result, not an error.
    if (wav.bits != 24) return samples;
    samples.reserve(wav.data.size() / 3);
    // Each sample is built in the upper three bytes and shifted down by 8 to extend its sign, so
    // FF FF FF becomes -1. An incomplete sample at the end is ignored.
    for (size_t i = 0; i + 3 <= wav.data.size(); i += 3)
        samples.push_back(int32_t(uint32_t(wav.data[i]) << 8 | uint32_t(wav.data[i + 1]) << 16 |
                                  uint32_t(wav.data[i + 2]) << 24) >>
                          8);
    return samples;
}

} // namespace tonaro::testing
