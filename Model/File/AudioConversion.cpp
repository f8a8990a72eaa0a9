/*
 * Converts audio by reading blocks of frames from one ExtAudioFile and writing them to another.
 * Both entry points open the source, choose the target's format, create the target, give both
 * sides one client format, copy and close. The client format is the PCM layout of the frames in
 * memory; decoding, encoding and rate conversion happen inside the files as they translate to and
 * from it. Cancellation ends a run without an error status, so callers have to look at their flag
 * as well.
 */
#include "Model/File/AudioConversion.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/ExtAudioFile.h"

namespace tonaro {

using platform::AudioStreamBasicDescription;
using platform::ExtAudioFile;
using platform::ExtAudioFileType;
using platform::OSStatus;

namespace {

constexpr uint32_t kConvertBufferBytes = 32768;
constexpr uint32_t kMaxBufferBytes = 0x10000;
constexpr uint32_t kMinBufferBytes = 0x4000;
constexpr double kRenderSeconds = 1.0;

// A status as four printable characters in quotes, else as a decimal number.
std::string statusText(OSStatus status) {
    // The shifts need an unsigned copy because a status can be negative. 0x666D743F splits into
    // four printable bytes and gives 'fmt?', while -50 is 0xFFFFFFCE, whose bytes do not print,
    // and gives -50.
    const auto u = uint32_t(status);
    const char c[4] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
    if (std::all_of(c, c + 4, [](char ch) { return std::isprint(static_cast<unsigned char>(ch)); }))
        return "'" + std::string(c, 4) + "'";
    return std::to_string(status);
}

// Prints any status other than kNoErr and answers true for it, so a call can be tested and
// reported in one condition. The helpers below that return the status anyway ignore the answer.
bool failed(OSStatus status, const char* step) {
    if (status == platform::kNoErr) return false;
    std::fprintf(stderr, "Error: %s (%s)\n", step, statusText(status).c_str());
    return true;
}

// Copies frames from one file to the other in blocks until the source ends or the cancel
// flag is set; progress = frames read / the source's length.
OSStatus copyFrames(ExtAudioFile& source, ExtAudioFile& target, uint32_t framesPerBlock,
                    const std::atomic<bool>* cancelled, std::atomic<float>* progress) {
    const uint32_t bytesPerFrame = source.clientFormat().mBytesPerFrame;
    // Callers divide a byte budget by the frame size, which gives 0 when a frame is larger than
    // the budget. A block of 0 frames would look like the end of the source.
    framesPerBlock = std::max(framesPerBlock, 1u);
    std::vector<uint8_t> buffer(size_t(framesPerBlock) * bytesPerFrame);
    const int64_t length = source.fileLengthFrames();
    int64_t done = 0;
    // The flag is read between blocks, so a block already begun is still written. Relaxed order is
    // enough because the flag guards no other data. Both pointers may be null.
    while (!(cancelled && cancelled->load(std::memory_order_relaxed))) {
        if (progress && length > 0) progress->store(float(double(done) / double(length)), std::memory_order_relaxed);
        // Goes in as the room in the buffer and comes back as the frames read, so a short last
        // block is written at its real length. It must be set anew for each pass.
        uint32_t frames = framesPerBlock;
        if (const OSStatus s = source.read(frames, buffer.data()); failed(s, "ExtAudioFileRead failed")) return s;
        if (frames == 0) break;
        if (const OSStatus s = target.write(frames, buffer.data()); failed(s, "ExtAudioFileWrite failed")) return s;
        done += frames;
    }
    return platform::kNoErr;
}

// Opens the source and creates the target; the conversion's frames go between them.
struct ConversionFiles {
    std::unique_ptr<ExtAudioFile> source;
    std::unique_ptr<ExtAudioFile> target;

    OSStatus openSource(const std::filesystem::path& path) {
        OSStatus status;
        source = ExtAudioFile::open(path, status);
        failed(status, "ExtAudioFileOpenURL failed");
        return status;
    }
    OSStatus createTarget(const std::filesystem::path& path, ExtAudioFileType type,
                          const AudioStreamBasicDescription& format) {
        OSStatus status;
        target = ExtAudioFile::create(path, type, format, true, status);
        failed(status, "ExtAudioFileCreateWithURL failed");
        return status;
    }
    // Needs both files open. The callers pass one format for both sides, since copyFrames hands
    // the source's bytes to the target unchanged.
    OSStatus setClientFormats(const AudioStreamBasicDescription& sourceSide,
                              const AudioStreamBasicDescription& targetSide) {
        OSStatus status = source->setClientFormat(sourceSide);
        if (failed(status, "ExtAudioFileSetProperty kExtAudioFileProperty_ClientDataFormat failed")) return status;
        status = target->setClientFormat(targetSide);
        failed(status, "ExtAudioFileSetProperty kExtAudioFileProperty_ClientDataFormat failed");
        return status;
    }
    // The target is closed by hand rather than left to its unique_ptr, so that the status of
    // closing reaches the caller.
    OSStatus close() {
        const OSStatus status = target->close();
        failed(status, "ExtAudioFileDispose failed");
        return status;
    }
};

} // namespace

OSStatus DoConvertFile(const std::filesystem::path& source, const std::filesystem::path& target,
                       uint32_t outputFormat, double sampleRate, uint32_t bitRate, const std::atomic<bool>* cancelled,
                       std::atomic<float>* progress) {
    ConversionFiles files;
    if (const OSStatus s = files.openSource(source); s != platform::kNoErr) return s;
    const AudioStreamBasicDescription sourceFormat = files.source->fileDataFormat();
    const double rate = sampleRate > 0 ? sampleRate : sourceFormat.mSampleRate;
    const uint32_t channels = sourceFormat.mChannelsPerFrame;

    AudioStreamBasicDescription output;
    ExtAudioFileType type;
    AudioStreamBasicDescription client;
    if (outputFormat == kConvertFormatLinearPCM) {
        output = platform::packedLinearPcm(rate, channels, 16, false);
        type = ExtAudioFileType::WAVE;
        // The buffer already has the target's layout, so a rate change happens while reading.
        client = output;
    } else if (outputFormat == kConvertFormatAAC) {
        output.mSampleRate = rate;
        output.mFormatID = platform::kAudioFormatMPEG4AAC;
        output.mChannelsPerFrame = channels;
        type = ExtAudioFileType::M4A;
        // The buffer stays at the source's rate here; the target converts the rate as it encodes.
        client = platform::packedLinearPcm(sourceFormat.mSampleRate, channels, 16, false);
    } else {
        // Returns before createTarget, so an unsupported code creates no target file.
        failed(platform::kExtAudioFileInvalidOutputFormatError, "Invalid output format");
        return platform::kExtAudioFileInvalidOutputFormatError;
    }

    if (const OSStatus s = files.createTarget(target, type, output); s != platform::kNoErr) return s;
    if (const OSStatus s = files.setClientFormats(client, client); s != platform::kNoErr) return s;
    // The bit rate belongs to the encoder, which ExtAudioFile sets up with the client format, so
    // this step has to follow setClientFormats.
    if (outputFormat == kConvertFormatAAC) {
        const OSStatus s = files.target->setEncoderBitRate(bitRate);
        if (failed(s, "AudioConverterSetProperty kAudioConverterEncodeBitRate failed")) return s;
    }
    // A 16-bit stereo frame has 4 bytes, so a block is 32768 / 4 = 8192 frames.
    const OSStatus copied =
        copyFrames(*files.source, *files.target, kConvertBufferBytes / client.mBytesPerFrame, cancelled, progress);
    // The target is closed after a failed copy too; the copy's status then wins because it came
    // first.
    const OSStatus closed = files.close();
    return copied != platform::kNoErr ? copied : closed;
}

OSStatus DoAQOfflineRender(const std::filesystem::path& source, const std::filesystem::path& target,
                           double sampleRate, const std::atomic<bool>* cancelled, std::atomic<float>* progress) {
    ConversionFiles files;
    if (const OSStatus s = files.openSource(source); s != platform::kNoErr) return s;
    const AudioStreamBasicDescription sourceFormat = files.source->fileDataFormat();
    const uint32_t maxPacketSize = files.source->maxPacketSize();
    if (maxPacketSize == 0) {
        std::fprintf(stderr, "Error: couldn't get file's max packet size (0)\n");
        return platform::kAudioFileInvalidFileError;
    }
    uint32_t bufferBytes = 0, packetsToRead = 0;
    CalculateBytesForTime(sourceFormat, maxPacketSize, kRenderSeconds, bufferBytes, packetsToRead);

    // Float frames at the source's rate stand in for the queue's 8.24 render format.
    const uint32_t channels = sourceFormat.mChannelsPerFrame;
    const AudioStreamBasicDescription render = platform::packedLinearPcm(sourceFormat.mSampleRate, channels, 32, true);
    const double rate = sampleRate > 0 ? sampleRate : sourceFormat.mSampleRate;
    if (const OSStatus s = files.createTarget(target, ExtAudioFileType::WAVE, platform::packedLinearPcm(rate, channels, 16, false));
        s != platform::kNoErr)
        return s;
    if (const OSStatus s = files.setClientFormats(render, render); s != platform::kNoErr) return s;
    // A stereo float frame has 8 bytes, so 65536 buffer bytes give 32768 here and blocks of 4096
    // frames.
    const uint32_t captureBytes = bufferBytes / 2;
    const OSStatus copied =
        copyFrames(*files.source, *files.target, captureBytes / render.mBytesPerFrame, cancelled, progress);
    const OSStatus closed = files.close();
    return copied != platform::kNoErr ? copied : closed;
}

void CalculateBytesForTime(const AudioStreamBasicDescription& format, uint32_t maxPacketSize, double seconds,
                           uint32_t& bufferByteSize, uint32_t& packetsToRead) {
    double size;
    if (format.mFramesPerPacket != 0)
        size = format.mSampleRate / format.mFramesPerPacket * seconds * maxPacketSize;
    else
        size = std::max<double>(kMaxBufferBytes, maxPacketSize);
    // At 44100 Hz with 1024 frames per packet and packets of at most 768 bytes, one second takes
    // 44100 / 1024 × 768 = 33075 bytes, which lies between the limits and holds 43 whole packets.
    // The second test spares a buffer sized for one huge packet: without fixed frames per packet,
    // a 70000-byte packet keeps its 70000 bytes.
    if (size > kMaxBufferBytes && size > maxPacketSize)
        size = kMaxBufferBytes;
    else if (size < kMinBufferBytes)
        size = kMinBufferBytes;
    bufferByteSize = uint32_t(size);
    packetsToRead = maxPacketSize ? bufferByteSize / maxPacketSize : 0;
}

} // namespace tonaro
