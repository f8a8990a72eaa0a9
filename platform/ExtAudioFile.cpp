/*
 * Reads and writes audio files in a PCM format the caller picks, with FFmpeg doing the decoding,
 * encoding and resampling. ExtAudioFile forwards its calls to an Impl picked at open or create: a
 * reader, a WAVE writer or an AAC writer. Reading turns packets into decoded frames and resamples
 * them into a byte buffer that read() copies from. Writing resamples client frames, unless they
 * already match a WAVE file, and passes them to AudioFile or through a sample FIFO to the encoder.
 * Frames can linger in the resampler, FIFO and encoder, so a writer's close() has to flush them.
 */
#include "platform/ExtAudioFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <unistd.h>

#include "platform/FfmpegLibrary.h"
#include "platform/FileSystem.h"

namespace platform {

// What a reader or writer must provide. The defaults refuse, so a reader needs no write() and the
// writers no read(). The data fields are filled by the subclass's open or create, before
// ExtAudioFile wraps the object and hands them out.
struct ExtAudioFile::Impl {
    virtual ~Impl() = default;
    virtual OSStatus setClientFormat(const AudioStreamBasicDescription& format) = 0;
    virtual OSStatus setEncoderBitRate(uint32_t) { return kAudioFileUnsupportedPropertyError; }
    virtual OSStatus read(uint32_t& frames, void*) {
        // A refused read still reports zero frames, so a caller that looks only at the count does
        // not use an unfilled buffer.
        frames = 0;
        return kAudioFileOperationNotSupportedError;
    }
    virtual OSStatus write(uint32_t, const void*) { return kAudioFileOperationNotSupportedError; }
    virtual OSStatus close() = 0;

    AudioStreamBasicDescription fileFormat{};
    AudioStreamBasicDescription client{};
    int64_t lengthFrames = 0;
    uint32_t maxPacket = 0;
};

namespace {

// Used as an upper bound when sizing packets: a stereo file answers 768 * 2 = 1536 bytes.
constexpr uint32_t kCompressedPacketBytesPerChannel = 768; // AAC's 6144 bits; above MP3's frames
constexpr int64_t kDefaultAacBitRate = 128000;

// The codec libraries; valid once `open` or `create` has loaded them.
const FfmpegFunctions& av() {
    return *ffmpegFunctions();
}

// The swresample format of an interleaved client format.
std::optional<AVSampleFormat> sampleFormatOf(const AudioStreamBasicDescription& f) {
    // Doubles as the validity check for client formats: an empty result means the format cannot be
    // converted. Rate and channel count must be positive because the resampler is set up from
    // them.
    if (f.mFormatID != kAudioFormatLinearPCM || f.mSampleRate <= 0 || f.mChannelsPerFrame == 0)
        return std::nullopt;
    if (f.mFormatFlags & kAudioFormatFlagIsBigEndian) return std::nullopt;
    // With one channel, planar and interleaved data have the same bytes, so the flag matters only
    // from two channels up.
    if ((f.mFormatFlags & kAudioFormatFlagIsNonInterleaved) && f.mChannelsPerFrame > 1) return std::nullopt;
    // A frame size of zero counts as not given. Otherwise it must be packed: 2 channels of 16 bits
    // need 2 * 16 / 8 = 4 bytes, so 24-bit samples padded to 32 are turned away.
    if (f.mBytesPerFrame != 0 && f.mBytesPerFrame != f.mChannelsPerFrame * f.mBitsPerChannel / 8)
        return std::nullopt;
    if (f.mFormatFlags & kAudioFormatFlagIsFloat) {
        if (f.mBitsPerChannel == 32) return AV_SAMPLE_FMT_FLT;
        return std::nullopt;
    }
    if (!(f.mFormatFlags & kAudioFormatFlagIsSignedInteger)) return std::nullopt;
    if (f.mBitsPerChannel == 16) return AV_SAMPLE_FMT_S16;
    if (f.mBitsPerChannel == 32) return AV_SAMPLE_FMT_S32;
    return std::nullopt;
}

// Rebuilds the description from rate, channels, bits and the float flag alone. The caller may have
// left mBytesPerFrame at zero, and read() multiplies and divides by it, so the stored client
// format must not be the caller's own copy.
AudioStreamBasicDescription normalised(const AudioStreamBasicDescription& f) {
    return packedLinearPcm(f.mSampleRate, f.mChannelsPerFrame, f.mBitsPerChannel,
                           f.mFormatFlags & kAudioFormatFlagIsFloat);
}

// Maps the library's negative codes to the statuses callers know. Plain errno values reach it
// wrapped in AVERROR, which is how Reader::open reports a file it could not open. A code without a
// case becomes a general codec error.
OSStatus statusForAvError(int err) {
    switch (err) {
    case AVERROR(ENOENT):
    case AVERROR(ENOTDIR):
        return kAudioFileNotFoundError;
    case AVERROR(EACCES):
    case AVERROR(EPERM):
    case AVERROR(EROFS):
        return kAudioFilePermissionsError;
    case AVERROR_INVALIDDATA:
        return kAudioFileInvalidFileError;
    case AVERROR_DEMUXER_NOT_FOUND:
    case AVERROR_DECODER_NOT_FOUND:
    case AVERROR_STREAM_NOT_FOUND:
    case AVERROR_ENCODER_NOT_FOUND:
    case AVERROR_MUXER_NOT_FOUND:
        return kAudioFileUnsupportedFileTypeError;
    default:
        return kExtAudioFileCodecError;
    }
}

// Zero means the codec has no format id here. That does not stop the file from being opened and
// decoded; only the reported mFormatID stays zero.
uint32_t formatIdOfCodec(AVCodecID id) {
    switch (id) {
    case AV_CODEC_ID_AAC:
        return kAudioFormatMPEG4AAC;
    case AV_CODEC_ID_MP3:
        return kAudioFormatMPEGLayer3;
    case AV_CODEC_ID_FLAC:
        return kAudioFormatFLAC;
    case AV_CODEC_ID_VORBIS:
        return kAudioFormatVorbis;
    default:
        return 0;
    }
}

// Relies on the order of the AVCodecID enumeration, where the PCM codecs start the audio range and
// the ADPCM ones follow.
bool isPcmCodec(AVCodecID id) {
    return id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT;
}

// Keeps the stream's own speaker layout when it states one for this many channels, otherwise takes
// the library's default for the count. The caller owns the result and must uninit it, since a
// copied layout may hold allocated memory.
AVChannelLayout layoutFor(const AVChannelLayout& given, int channels) {
    AVChannelLayout layout{};
    if (given.order != AV_CHANNEL_ORDER_UNSPEC && given.nb_channels == channels)
        av().av_channel_layout_copy(&layout, &given);
    else
        av().av_channel_layout_default(&layout, channels);
    return layout;
}

/** Interleaved or planar frames from one format and rate to another (swresample). */
class Resampler final {
public:
    Resampler() = default;
    ~Resampler() { av().swr_free(&swr_); }
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    bool ready() const { return swr_ != nullptr; }
    int configure(const AVChannelLayout& layout, AVSampleFormat inFormat, int inRate,
                  AVSampleFormat outFormat, int outRate) {
        // Freeing first lets the same object be configured again; frames the old context still
        // held are lost. swr_free also sets the pointer to null.
        av().swr_free(&swr_);
        // The library takes the layouts as mutable pointers but only reads them.
        auto* l = const_cast<AVChannelLayout*>(&layout);
        // The library takes the output side first, then the input side. Both get the same layout,
        // so channels are never mixed here; callers check that the counts agree beforehand.
        int err = av().swr_alloc_set_opts2(&swr_, l, outFormat, outRate, l, inFormat, inRate, 0, nullptr);
        if (err >= 0) err = av().swr_init(swr_);
        // A context that failed to initialise is dropped, so ready() is true only after a
        // configure that succeeded.
        if (err < 0) av().swr_free(&swr_);
        return err;
    }
    /** Converts `count` frames (`in` null: the frames still held) into `out`, one pointer
        per plane with room for maxOutput(count) frames. Answers the frames written. */
    int convert(const uint8_t* const* in, int count, uint8_t* const* out, int room) {
        return av().swr_convert(swr_, const_cast<uint8_t**>(out), room, const_cast<const uint8_t**>(in),
                                in ? count : 0);
    }
    // An upper bound that includes frames held back from earlier calls, so it can exceed `count`
    // and can be above zero for a count of 0.
    int maxOutput(int count) const { return av().swr_get_out_samples(swr_, count); }

private:
    SwrContext* swr_ = nullptr;
};

/** Converts to an interleaved format, appending to a byte buffer. */
int convertAppending(Resampler& resampler, const uint8_t* const* in, int count, std::vector<uint8_t>& out,
                     uint32_t bytesPerFrame) {
    // Grows the buffer to the upper bound, converts straight into it, then trims it to what was
    // written. With 8-byte frames, a room of 1056 adds 8448 bytes, and 1024 frames written leave
    // 8192. A failed conversion trims back to the old size.
    const int room = resampler.maxOutput(count);
    if (room <= 0) return room;
    const size_t old = out.size();
    out.resize(old + size_t(room) * bytesPerFrame);
    // Taken after the resize, which may move the buffer. One pointer is enough because an
    // interleaved format has a single plane.
    uint8_t* dst = out.data() + old;
    const int n = resampler.convert(in, count, &dst, room);
    out.resize(old + size_t(std::max(n, 0)) * bytesPerFrame);
    return n;
}

// Reading any file the codec library knows.
class Reader final : public ExtAudioFile::Impl {
public:
    ~Reader() override { close(); }

    // Opens the container, picks the audio stream the library ranks best and prepares its decoder.
    // A failure returns at once; what was allocated so far stays in the members, and the
    // destructor releases it.
    OSStatus open(const std::filesystem::path& path) {
        // The library opens by path: it is handed the file checked here, never what the path names later.
        const fs::ReadableFile file(path);
        if (!file)
            return file.refusal() == fs::ReadableFile::Refusal::NotRegular ? kAudioFileUnsupportedFileTypeError
                                                                           : statusForAvError(AVERROR(file.error()));
        int err = av().avformat_open_input(&format_, file.descriptorPath().c_str(), nullptr, nullptr);
        if (err < 0) return statusForAvError(err);
        // Some containers carry too little in their header, so packets are probed here before the
        // stream's rate, channels and duration are relied on.
        if ((err = av().avformat_find_stream_info(format_, nullptr)) < 0) return statusForAvError(err);
        const AVCodec* codec = nullptr;
        stream_ = av().av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (stream_ < 0) return kAudioFileUnsupportedFileTypeError;
        const AVStream* st = format_->streams[stream_];
        decoder_ = av().avcodec_alloc_context3(codec);
        if (!decoder_) return kExtAudioFileCodecError;
        if ((err = av().avcodec_parameters_to_context(decoder_, st->codecpar)) < 0)
            return statusForAvError(err);
        if ((err = av().avcodec_open2(decoder_, codec, nullptr)) < 0) return statusForAvError(err);
        packet_ = av().av_packet_alloc();
        frame_ = av().av_frame_alloc();
        if (!packet_ || !frame_) return kExtAudioFileCodecError;
        describe(*st);
        // Until setClientFormat is called, reads deliver 32-bit float at the file's own rate and
        // channel count.
        client = packedLinearPcm(fileFormat.mSampleRate, fileFormat.mChannelsPerFrame, 32, true);
        return fileFormat.mSampleRate > 0 && fileFormat.mChannelsPerFrame > 0
                   ? kNoErr
                   : kAudioFileUnsupportedDataFormatError;
    }

    OSStatus setClientFormat(const AudioStreamBasicDescription& format) override {
        // The channel count must match the file's because the resampler is given one layout for
        // both sides.
        if (!sampleFormatOf(format) || format.mChannelsPerFrame != fileFormat.mChannelsPerFrame)
            return kAudioFileUnsupportedDataFormatError;
        client = normalised(format);
        // A fresh, unconfigured resampler makes the next decoded frame set it up again for the new
        // client format.
        resampler_ = std::make_unique<Resampler>(); // set up from the first decoded frame
        return kNoErr;
    }

    // Copies converted bytes until the request is met, decoding more whenever the buffer runs dry.
    // For 1000 frames of 8 bytes with 8192 bytes pending, 8000 are copied and the last 192, or 24
    // frames, wait for the next call. At the end of the stream it answers fewer frames with
    // kNoErr, and then zero.
    OSStatus read(uint32_t& frames, void* dst) override {
        const uint64_t wanted = uint64_t(frames) * client.mBytesPerFrame;
        auto* out = static_cast<uint8_t*>(dst);
        uint64_t done = 0;
        while (done < wanted) {
            if (pendingPos_ < pending_.size()) {
                const uint64_t n = std::min<uint64_t>(wanted - done, pending_.size() - pendingPos_);
                std::memcpy(out + done, pending_.data() + pendingPos_, n);
                pendingPos_ += n;
                done += n;
                continue;
            }
            // Reached only once the pending bytes are used up. decodeMore() takes a non-empty
            // buffer as its sign of new data, so the old bytes must go first.
            pending_.clear();
            pendingPos_ = 0;
            if (ended_) break;
            if (const OSStatus status = decodeMore(); status != kNoErr) {
                // Frames copied before the error are still reported along with it, so the caller
                // can keep them.
                frames = uint32_t(done / client.mBytesPerFrame);
                return status;
            }
        }
        frames = uint32_t(done / client.mBytesPerFrame);
        return kNoErr;
    }

    // Each library call here sets its pointer to null and accepts a null one, so the destructor
    // may run this again after an explicit close.
    OSStatus close() override {
        av().av_frame_free(&frame_);
        av().av_packet_free(&packet_);
        av().avcodec_free_context(&decoder_);
        if (format_) av().avformat_close_input(&format_);
        return kNoErr;
    }

private:
    void describe(const AVStream& st) {
        const AVCodecParameters& p = *st.codecpar;
        const auto channels = uint32_t(std::max(p.ch_layout.nb_channels, 0));
        const double rate = p.sample_rate;
        // For PCM a packet is one frame, so the largest packet is simply the frame size. The coded
        // sample size is preferred and the codec's nominal one fills in when it is zero.
        if (isPcmCodec(p.codec_id)) {
            const int bits =
                p.bits_per_coded_sample ? p.bits_per_coded_sample : av().av_get_bits_per_sample(p.codec_id);
            const bool isFloat = p.codec_id == AV_CODEC_ID_PCM_F32LE || p.codec_id == AV_CODEC_ID_PCM_F64LE;
            fileFormat = packedLinearPcm(rate, channels, uint32_t(bits), isFloat);
            maxPacket = fileFormat.mBytesPerFrame;
        } else {
            fileFormat = {};
            fileFormat.mSampleRate = rate;
            fileFormat.mFormatID = formatIdOfCodec(p.codec_id);
            fileFormat.mChannelsPerFrame = channels;
            fileFormat.mFramesPerPacket = uint32_t(std::max(p.frame_size, 0));
            fileFormat.mBitsPerChannel = uint32_t(std::max(p.bits_per_raw_sample, 0));
            maxPacket = kCompressedPacketBytesPerChannel * std::max(channels, 1u);
        }
        // The stream's own duration is in ticks of its time base: 90000 ticks of 1/90000 s at
        // 44100 Hz give 44100 frames. Failing that, the container's duration is in microseconds:
        // 2000000 at 48000 Hz gives 96000. With neither, the length stays 0.
        if (st.duration != AV_NOPTS_VALUE && st.duration > 0)
            lengthFrames = av().av_rescale_q(st.duration, st.time_base, AVRational{1, p.sample_rate});
        else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
            lengthFrames = av().av_rescale(format_->duration, p.sample_rate, AV_TIME_BASE);
    }

    // Decodes until some converted frames are pending or the stream has ended.
    OSStatus decodeMore() {
        // Asks the decoder for output first and feeds it a packet only when it answers EAGAIN. One
        // packet can yield several frames or none, so input and output are not paired.
        for (;;) {
            int err = av().avcodec_receive_frame(decoder_, frame_);
            if (err == 0) {
                const OSStatus status = convertFrame();
                av().av_frame_unref(frame_);
                // A short frame can vanish entirely into the resampler's delay; the loop then goes
                // on, since returning with nothing pending would only bring read() back here.
                if (status != kNoErr || !pending_.empty()) return status;
                continue;
            }
            if (err == AVERROR_EOF) {
                // The decoder is empty, but a rate conversion may still hold the last frames. A
                // stream that gave no frame at all never configured the resampler, so there is
                // nothing to flush.
                if (resampler_ && resampler_->ready())
                    convertAppending(*resampler_, nullptr, 0, pending_, client.mBytesPerFrame);
                ended_ = true;
                return kNoErr;
            }
            if (err != AVERROR(EAGAIN)) return statusForAvError(err);
            err = av().av_read_frame(format_, packet_);
            if (err < 0) {
                if (err != AVERROR_EOF) return statusForAvError(err);
                // A null packet puts the decoder into draining: it gives out the frames it still
                // holds and then AVERROR_EOF, which ends the loop above.
                av().avcodec_send_packet(decoder_, nullptr);
                continue;
            }
            // Packets of other streams, such as cover art, are read and released without being
            // decoded.
            if (packet_->stream_index == stream_) {
                err = av().avcodec_send_packet(decoder_, packet_);
                // A damaged packet is dropped as the decoder does; the next one resyncs.
                if (err < 0 && err != AVERROR_INVALIDDATA && err != AVERROR(EAGAIN)) {
                    av().av_packet_unref(packet_);
                    return statusForAvError(err);
                }
            }
            av().av_packet_unref(packet_);
        }
    }

    OSStatus convertFrame() {
        if (frame_->ch_layout.nb_channels != int(client.mChannelsPerFrame))
            return kAudioFileUnsupportedDataFormatError;
        if (!resampler_) resampler_ = std::make_unique<Resampler>();
        // Set up from a frame because the decoder's actual sample format and rate are certain only
        // once it has produced one.
        if (!resampler_->ready()) {
            AVChannelLayout layout = layoutFor(frame_->ch_layout, frame_->ch_layout.nb_channels);
            // Adding 0.5 rounds the rate to the nearest whole number instead of cutting it off:
            // 44099.7 becomes 44100.
            const int err = resampler_->configure(layout, AVSampleFormat(frame_->format), frame_->sample_rate,
                                                  *sampleFormatOf(client), int(client.mSampleRate + 0.5));
            av().av_channel_layout_uninit(&layout);
            if (err < 0) return statusForAvError(err);
        }
        const int n = convertAppending(*resampler_, frame_->extended_data, frame_->nb_samples, pending_,
                                       client.mBytesPerFrame);
        return n < 0 ? statusForAvError(n) : kNoErr;
    }

    AVFormatContext* format_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    std::unique_ptr<Resampler> resampler_;
    // Converted client bytes not yet handed out; those before pendingPos_ have been delivered
    // already.
    std::vector<uint8_t> pending_;
    size_t pendingPos_ = 0;
    bool ended_ = false;
};

// Common part of the writers: client frames converted to the file's sample format and rate.
class Writer : public ExtAudioFile::Impl {
public:
    OSStatus setClientFormat(const AudioStreamBasicDescription& format) override {
        const auto in = sampleFormatOf(format);
        // Refused once writing has begun: a new resampler would drop the frames the old one still
        // holds.
        if (!in || format.mChannelsPerFrame != fileFormat.mChannelsPerFrame || started_)
            return kAudioFileUnsupportedDataFormatError;
        AVChannelLayout layout{};
        av().av_channel_layout_default(&layout, int(format.mChannelsPerFrame));
        const int err = resampler_.configure(layout, *in, int(format.mSampleRate + 0.5), targetSampleFormat(),
                                             int(fileFormat.mSampleRate + 0.5));
        av().av_channel_layout_uninit(&layout);
        if (err < 0) return statusForAvError(err);
        client = normalised(format);
        return kNoErr;
    }

protected:
    // The sample format the resampler must produce: the file's own for WAVE, planar float for the
    // AAC encoder.
    virtual AVSampleFormat targetSampleFormat() const = 0;

    Resampler resampler_;
    bool started_ = false;
};

// WAVE through AudioFile.
class WaveWriter final : public Writer {
public:
    ~WaveWriter() override { close(); }

    OSStatus create(const std::filesystem::path& path, const AudioStreamBasicDescription& format,
                    bool erase) {
        OSStatus status;
        // `format` is only a request. The format and packet size kept below are read back from the
        // file object, and the byte arithmetic in write() and append() uses those.
        file_ = AudioFile::create(path, AudioFileType::WAVE, format, erase, status);
        if (!file_) return status;
        fileFormat = file_->dataFormat();
        maxPacket = file_->maxPacketSize();
        // A client format equal to the file's passes bytes straight through.
        client = fileFormat;
        direct_ = true;
        return kNoErr;
    }

    OSStatus setClientFormat(const AudioStreamBasicDescription& format) override {
        const AudioStreamBasicDescription n = normalised(format);
        // Equal formats bypass the resampler, which also lets sample sizes it cannot handle be
        // written.
        if (n.mSampleRate == fileFormat.mSampleRate && n.mFormatFlags == fileFormat.mFormatFlags &&
            n.mBitsPerChannel == fileFormat.mBitsPerChannel &&
            n.mChannelsPerFrame == fileFormat.mChannelsPerFrame) {
            client = fileFormat;
            direct_ = true;
            return kNoErr;
        }
        // The resampler has no 24-bit integer type, for example, so a file of that kind takes
        // client data only through the direct path above. The check also keeps
        // targetSampleFormat() from dereferencing an empty result.
        if (!sampleFormatOf(fileFormat)) return kAudioFileUnsupportedDataFormatError;
        const OSStatus status = Writer::setClientFormat(format);
        if (status == kNoErr) direct_ = false;
        return status;
    }

    OSStatus write(uint32_t frames, const void* src) override {
        if (!file_) return kAudioFileInvalidFileError;
        // Set before the data goes out, so the conversion can no longer be reconfigured, even if
        // this write fails.
        started_ = true;
        if (direct_)
            return append(static_cast<const uint8_t*>(src), uint64_t(frames) * fileFormat.mBytesPerFrame);
        const auto* in = static_cast<const uint8_t*>(src);
        buffer_.clear();
        if (convertAppending(resampler_, &in, int(frames), buffer_, fileFormat.mBytesPerFrame) < 0)
            return kExtAudioFileCodecError;
        return append(buffer_.data(), buffer_.size());
    }

    OSStatus close() override {
        if (!file_) return kAudioFileInvalidFileError;
        OSStatus status = kNoErr;
        // A rate conversion keeps some frames back; they must be appended before the file is
        // closed or the end of the sound would be cut.
        if (!direct_ && resampler_.ready()) {
            buffer_.clear();
            convertAppending(resampler_, nullptr, 0, buffer_, fileFormat.mBytesPerFrame);
            status = append(buffer_.data(), buffer_.size());
        }
        // The file is closed even when the tail could not be written, and the earlier error is the
        // one reported. Resetting file_ makes later writes and closes answer
        // kAudioFileInvalidFileError.
        const OSStatus closed = file_->close();
        file_.reset();
        return status != kNoErr ? status : closed;
    }

private:
    AVSampleFormat targetSampleFormat() const override { return *sampleFormatOf(fileFormat); }

    OSStatus append(const uint8_t* bytes, uint64_t count) {
        while (count > 0) {
            // The byte count is 32 bits wide while the total is 64, so large data goes out in
            // pieces of at most 1 GiB: 2.5 GiB takes three passes.
            uint32_t n = uint32_t(std::min<uint64_t>(count, 1u << 30));
            const OSStatus status = file_->writeBytes(offset_, n, bytes);
            if (status != kNoErr) return status;
            offset_ += n;
            bytes += n;
            count -= n;
        }
        // Counted in the file's frames: 4000 bytes of 4-byte frames make 1000.
        lengthFrames = int64_t(offset_ / fileFormat.mBytesPerFrame);
        return kNoErr;
    }

    std::unique_ptr<AudioFile> file_;
    uint64_t offset_ = 0;
    bool direct_ = true;
    std::vector<uint8_t> buffer_;
};

// M4A with the codec library's AAC encoder.
class AacWriter final : public Writer {
public:
    // Only releases memory and closes the output. Flushing the encoder and writing the trailer
    // belong to close(), which must be called for a complete file.
    ~AacWriter() override { finish(); }

    OSStatus create(const std::filesystem::path& path, const AudioStreamBasicDescription& format,
                    bool erase) {
        if (format.mFormatID != kAudioFormatMPEG4AAC || format.mSampleRate <= 0 ||
            format.mChannelsPerFrame == 0)
            return kExtAudioFileInvalidOutputFormatError;
        if (!erase && ::access(path.c_str(), F_OK) == 0) return kAudioFileExistsError;
        fileFormat = {};
        fileFormat.mSampleRate = format.mSampleRate;
        fileFormat.mFormatID = kAudioFormatMPEG4AAC;
        fileFormat.mChannelsPerFrame = format.mChannelsPerFrame;
        fileFormat.mFramesPerPacket = 1024;
        maxPacket = kCompressedPacketBytesPerChannel * format.mChannelsPerFrame;
        int err = av().avformat_alloc_output_context2(&output_, nullptr, "ipod", path.c_str());
        if (err < 0) return statusForAvError(err);
        if ((err = av().avio_open(&output_->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
            return statusForAvError(err);
        // Configures the resampler for 16-bit integer input, so write() works without a call to
        // setClientFormat. The encoder is not set up yet, which leaves time to choose a bit rate.
        return Writer::setClientFormat(
            packedLinearPcm(format.mSampleRate, format.mChannelsPerFrame, 16, false));
    }

    OSStatus setEncoderBitRate(uint32_t bitsPerSecond) override {
        // The bit rate is read once, when start() opens the encoder, so a later change would have
        // no effect. Zero selects the default.
        if (started_) return kAudioFileOperationNotSupportedError;
        bitRate_ = bitsPerSecond;
        return kNoErr;
    }

    OSStatus write(uint32_t frames, const void* src) override {
        if (!output_) return kAudioFileInvalidFileError;
        if (const OSStatus status = start(); status != kNoErr) return status;
        const auto* in = static_cast<const uint8_t*>(src);
        if (const OSStatus status = convertIntoFifo(&in, int(frames)); status != kNoErr) return status;
        return encodeFullFrames();
    }

    // The order follows the data: the resampler's tail, whole frames, the short remainder, the
    // encoder's delayed packets, then the trailer. An error skips the remaining steps but finish()
    // still runs, so resources are released either way.
    OSStatus close() override {
        if (!output_) return kAudioFileInvalidFileError;
        // When nothing was written, the encoder and header are set up here, because the flushing
        // steps and the trailer need them.
        OSStatus status = start();
        if (status == kNoErr) status = convertIntoFifo(nullptr, 0);
        if (status == kNoErr) status = encodeFullFrames();
        // Only the last frame may be shorter than the encoder's size. With 2500 frames and a size
        // of 1024, two full frames go first and 452 are left for this one.
        if (status == kNoErr && av().av_audio_fifo_size(fifo_) > 0)
            status = encodeFrame(av().av_audio_fifo_size(fifo_));
        if (status == kNoErr) status = drain(nullptr);
        if (status == kNoErr) {
            const int err = av().av_write_trailer(output_);
            if (err < 0) status = statusForAvError(err);
        }
        finish();
        return status;
    }

private:
    AVSampleFormat targetSampleFormat() const override { return AV_SAMPLE_FMT_FLTP; }

    OSStatus start() {
        if (started_) return kNoErr;
        started_ = true;
        const AVCodec* codec = av().avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!codec) return kAudioFileUnsupportedFileTypeError;
        encoder_ = av().avcodec_alloc_context3(codec);
        AVStream* stream = av().avformat_new_stream(output_, nullptr);
        frame_ = av().av_frame_alloc();
        packet_ = av().av_packet_alloc();
        if (!encoder_ || !stream || !frame_ || !packet_) return kExtAudioFileCodecError;
        encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        encoder_->sample_rate = int(fileFormat.mSampleRate + 0.5);
        av().av_channel_layout_default(&encoder_->ch_layout, int(fileFormat.mChannelsPerFrame));
        encoder_->bit_rate = bitRate_ ? int64_t(bitRate_) : kDefaultAacBitRate;
        encoder_->time_base = AVRational{1, encoder_->sample_rate};
        // Containers of this kind keep the codec's setup data in their header, not in the packets.
        // The flag must be set before avcodec_open2, and the parameters are copied after it, so
        // that this data reaches the stream.
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int err = av().avcodec_open2(encoder_, codec, nullptr);
        if (err >= 0) err = av().avcodec_parameters_from_context(stream->codecpar, encoder_);
        if (err < 0) return statusForAvError(err);
        // Only a proposal: the muxer may replace it while writing the header, which is why drain()
        // rescales to the stream's value.
        stream->time_base = encoder_->time_base;
        // The encoder's frame size is known only once it is open. The size given here is a start;
        // the FIFO grows when more is written.
        fifo_ = av().av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, int(fileFormat.mChannelsPerFrame),
                                         encoder_->frame_size);
        if (!fifo_) return kExtAudioFileCodecError;
        if ((err = av().avformat_write_header(output_, nullptr)) < 0) return statusForAvError(err);
        return kNoErr;
    }

    // Converts client frames to one float array per channel and queues them, because callers write
    // arbitrary counts while the encoder wants fixed ones. A null `in` moves the resampler's held
    // frames over instead.
    OSStatus convertIntoFifo(const uint8_t* const* in, int frames) {
        const int room = resampler_.maxOutput(frames);
        if (room <= 0) return kNoErr;
        const size_t channels = fileFormat.mChannelsPerFrame;
        planes_.resize(channels);
        std::vector<uint8_t*> out(channels);
        for (size_t c = 0; c < channels; ++c) {
            planes_[c].resize(size_t(room));
            out[c] = reinterpret_cast<uint8_t*>(planes_[c].data());
        }
        const int n = resampler_.convert(in, frames, out.data(), room);
        if (n < 0) return statusForAvError(n);
        if (n > 0 && av().av_audio_fifo_write(fifo_, reinterpret_cast<void**>(out.data()), n) < n)
            return kExtAudioFileCodecError;
        return kNoErr;
    }

    OSStatus encodeFullFrames() {
        while (av().av_audio_fifo_size(fifo_) >= encoder_->frame_size)
            if (const OSStatus status = encodeFrame(encoder_->frame_size); status != kNoErr) return status;
        return kNoErr;
    }

    OSStatus encodeFrame(int frames) {
        // The encoder may still hold a reference to the previous buffer, so the frame lets go of
        // it and gets a new one instead of overwriting samples in use.
        av().av_frame_unref(frame_);
        frame_->nb_samples = frames;
        frame_->format = AV_SAMPLE_FMT_FLTP;
        frame_->sample_rate = encoder_->sample_rate;
        av().av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout);
        int err = av().av_frame_get_buffer(frame_, 0);
        if (err < 0) return statusForAvError(err);
        if (av().av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->data), frames) < frames)
            return kExtAudioFileCodecError;
        // The time base is one over the sample rate, so timestamps count frames: 0, 1024, 2048 and
        // so on. The running total is also the file's length.
        frame_->pts = pts_;
        pts_ += frames;
        lengthFrames = pts_;
        return drain(frame_);
    }

    // Sends a frame (null: end of stream) and writes the packets that come out.
    OSStatus drain(AVFrame* frame) {
        int err = av().avcodec_send_frame(encoder_, frame);
        if (err < 0) return statusForAvError(err);
        while ((err = av().avcodec_receive_packet(encoder_, packet_)) == 0) {
            packet_->stream_index = 0;
            // Packet times come in the encoder's units and must be in the stream's before muxing.
            av().av_packet_rescale_ts(packet_, encoder_->time_base, output_->streams[0]->time_base);
            // The muxer takes over the packet's reference and leaves packet_ blank, so it can be
            // reused without an unref.
            err = av().av_interleaved_write_frame(output_, packet_);
            if (err < 0) return statusForAvError(err);
        }
        // EAGAIN means the encoder wants another frame, and AVERROR_EOF that it is fully drained;
        // both are the normal end of the loop.
        return err == AVERROR(EAGAIN) || err == AVERROR_EOF ? kNoErr : statusForAvError(err);
    }

    void finish() {
        if (fifo_) av().av_audio_fifo_free(fifo_);
        fifo_ = nullptr;
        av().av_frame_free(&frame_);
        av().av_packet_free(&packet_);
        av().avcodec_free_context(&encoder_);
        if (output_) {
            // The I/O context was opened separately by avio_open and is not freed with the format
            // context, so it has to be closed first.
            if (output_->pb) av().avio_closep(&output_->pb);
            av().avformat_free_context(output_);
            // A null output_ is what makes write() and close() refuse afterwards, and it keeps the
            // destructor from releasing twice.
            output_ = nullptr;
        }
    }

    AVFormatContext* output_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    uint32_t bitRate_ = 0;
    int64_t pts_ = 0;
    std::vector<std::vector<float>> planes_;
};

} // namespace

ExtAudioFile::ExtAudioFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because deleting an Impl needs its full definition, which only this file has.
ExtAudioFile::~ExtAudioFile() = default;

std::unique_ptr<ExtAudioFile> ExtAudioFile::open(const std::filesystem::path& path, OSStatus& status) {
    // av() dereferences the function table unchecked, so this test must come before any reader or
    // writer exists.
    if (!ffmpegFunctions()) {
        status = kAudioFileUnspecifiedError;
        return nullptr;
    }
    auto reader = std::make_unique<Reader>();
    status = reader->open(path);
    if (status != kNoErr) return nullptr;
    return std::unique_ptr<ExtAudioFile>(new ExtAudioFile(std::move(reader)));
}

std::unique_ptr<ExtAudioFile> ExtAudioFile::create(const std::filesystem::path& path, ExtAudioFileType type,
                                                   const AudioStreamBasicDescription& format, bool erase,
                                                   OSStatus& status) {
    if (!ffmpegFunctions()) {
        status = kAudioFileUnspecifiedError;
        return nullptr;
    }
    // When create fails, `impl` goes out of scope and the writer's destructor releases whatever
    // was opened. `status` is set on every path, and a null result goes with a status other than
    // kNoErr.
    std::unique_ptr<Impl> impl;
    if (type == ExtAudioFileType::WAVE) {
        auto writer = std::make_unique<WaveWriter>();
        status = writer->create(path, format, erase);
        impl = std::move(writer);
    } else if (type == ExtAudioFileType::M4A) {
        auto writer = std::make_unique<AacWriter>();
        status = writer->create(path, format, erase);
        if (status != kNoErr && status != kAudioFileExistsError) ::unlink(path.c_str());
        impl = std::move(writer);
    } else {
        status = kAudioFileUnsupportedFileTypeError;
    }
    if (status != kNoErr) return nullptr;
    return std::unique_ptr<ExtAudioFile>(new ExtAudioFile(std::move(impl)));
}

const AudioStreamBasicDescription& ExtAudioFile::fileDataFormat() const {
    return impl_->fileFormat;
}

// Counted at the file's rate, not the client's: ten seconds at 44100 Hz answer 441000 even when
// read at 48000. For AAC output it covers only frames passed to the encoder, so it can trail the
// frames written until close().
int64_t ExtAudioFile::fileLengthFrames() const {
    return impl_->lengthFrames;
}

uint32_t ExtAudioFile::maxPacketSize() const {
    return impl_->maxPacket;
}

const AudioStreamBasicDescription& ExtAudioFile::clientFormat() const {
    return impl_->client;
}

OSStatus ExtAudioFile::setClientFormat(const AudioStreamBasicDescription& format) {
    return impl_->setClientFormat(format);
}

OSStatus ExtAudioFile::setEncoderBitRate(uint32_t bitsPerSecond) {
    return impl_->setEncoderBitRate(bitsPerSecond);
}

// `frames` goes both ways: the number wanted on entry, the number delivered on return. `dst` needs
// room for the wanted count in the client format.
OSStatus ExtAudioFile::read(uint32_t& frames, void* dst) {
    return impl_->read(frames, dst);
}

OSStatus ExtAudioFile::write(uint32_t frames, const void* src) {
    return impl_->write(frames, src);
}

// For a writer this can still encode and write data, so its status matters as much as that of
// write().
OSStatus ExtAudioFile::close() {
    return impl_->close();
}

} // namespace platform
