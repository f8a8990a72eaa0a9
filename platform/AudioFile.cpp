/*
 * Reads and writes WAVE files through one file descriptor that the object owns until close().
 * open() finds the RIFF chunks, turns the fmt chunk into a stream description and notes where the
 * data lies; create() starts with a complete header for an empty file. Reads and writes take byte
 * offsets counted from the first sample. Writing moves only dataByteCount_; the sizes in the
 * header stay those of an empty file until close(), which the destructor also calls.
 */
#include "platform/AudioFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "platform/RiffChunks.h"

namespace platform {
namespace {

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatIeeeFloat = 3;
constexpr uint16_t kWaveFormatExtensible = 0xfffe;
constexpr uint64_t kFmtBytes = 16;
constexpr uint64_t kExtensibleFmtBytes = 40;
// The RIFF size is a 32-bit field that also covers the header, so the header's bytes come off the
// most that samples may take.
constexpr uint64_t kMaxWaveDataBytes = 0xffffffffull - AudioFile::kCreatedDataOffset;

// The GUID tail shared by the extensible sub-formats that carry a plain format tag.
constexpr std::array<uint8_t, 14> kSubFormatGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                        0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};

OSStatus statusForErrno(int err) {
    switch (err) {
    case ENOENT:
    case ENOTDIR:
        return kAudioFileNotFoundError;
    case EACCES:
    case EPERM:
    case EROFS:
        return kAudioFilePermissionsError;
    case EEXIST:
        return kAudioFileExistsError;
    case EISDIR:
        return kAudioFileUnsupportedFileTypeError;
    default:
        return kAudioFileUnspecifiedError;
    }
}

void closeFd(int fd) {
    if (fd >= 0) ::close(fd);
}

// The stream description of a "fmt " chunk, or the status that refuses it.
OSStatus describeFormat(const uint8_t* fmt, uint64_t size, AudioStreamBasicDescription& asbd) {
    if (size < kFmtBytes) return kAudioFileInvalidChunkError;
    uint16_t tag = riff::loadLE16(fmt);
    const uint16_t channels = riff::loadLE16(fmt + 2);
    const uint32_t rate = riff::loadLE32(fmt + 4);
    const uint16_t blockAlign = riff::loadLE16(fmt + 12);
    const uint16_t bits = riff::loadLE16(fmt + 14);
    if (channels == 0 || rate == 0) return kAudioFileUnsupportedDataFormatError;
    if (tag == kWaveFormatExtensible) {
        if (size < kExtensibleFmtBytes) return kAudioFileInvalidChunkError;
        // The sub-format GUID starts at byte 24: its first two bytes are the plain tag, the other
        // 14 must match the shared tail. With another tail the tag becomes 0, which fits neither
        // PCM nor float, so the data is not taken for linear PCM.
        const uint8_t* guid = fmt + 24;
        const bool plainTag = std::equal(kSubFormatGuidTail.begin(), kSubFormatGuidTail.end(), guid + 2);
        tag = plainTag ? riff::loadLE16(guid) : 0;
    }

    asbd = {};
    asbd.mSampleRate = rate;
    asbd.mChannelsPerFrame = channels;
    const bool pcm = tag == kWaveFormatPcm && bits > 0;
    const bool ieeeFloat = tag == kWaveFormatIeeeFloat && (bits == 32 || bits == 64);
    if (!pcm && !ieeeFloat) {
        // Compressed or unknown data: described, never decoded.
        asbd.mFormatID = fourCharCode("ms\0\0") | tag;
        asbd.mBytesPerPacket = blockAlign;
        return kNoErr;
    }
    asbd.mFormatID = kAudioFormatLinearPCM;
    asbd.mBitsPerChannel = bits;
    // Rounds up to whole bytes: 12-bit samples take (12 + 7) / 8 = 2 bytes, so a stereo frame has
    // 4.
    const uint32_t containerBytes = (bits + 7u) / 8u;
    asbd.mBytesPerFrame = channels * containerBytes;
    asbd.mBytesPerPacket = asbd.mBytesPerFrame;
    asbd.mFramesPerPacket = 1;
    if (ieeeFloat)
        asbd.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked;
    else if (bits % 8 != 0)
        asbd.mFormatFlags = kAudioFormatFlagIsSignedInteger; // high-aligned in its container
    else
        asbd.mFormatFlags = bits == 8 ? kAudioFormatFlagIsPacked // 8-bit WAVE data is unsigned
                                      : kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked;
    return kNoErr;
}

// The WAVE format tag for a format the writer supports.
std::optional<uint16_t> waveTagForFormat(const AudioStreamBasicDescription& f) {
    if (f.mFormatID != kAudioFormatLinearPCM || f.mSampleRate <= 0 || f.mChannelsPerFrame == 0 ||
        f.mChannelsPerFrame > 0xffff)
        return std::nullopt;
    if (f.mFormatFlags & kAudioFormatFlagIsBigEndian) return std::nullopt;
    // With one channel both layouts hold the same bytes, so the flag matters only from two
    // channels on.
    if ((f.mFormatFlags & kAudioFormatFlagIsNonInterleaved) && f.mChannelsPerFrame > 1) return std::nullopt;
    const uint32_t bytesPerFrame = f.mChannelsPerFrame * f.mBitsPerChannel / 8;
    // Only samples packed without spare bytes pass: 24-bit stereo needs 6 bytes a frame, and 8
    // (each sample in 32 bits) is refused. A frame size of 0 counts as not stated.
    if (f.mBytesPerFrame != 0 && f.mBytesPerFrame != bytesPerFrame) return std::nullopt;
    const bool isSigned = f.mFormatFlags & kAudioFormatFlagIsSignedInteger;
    if (f.mFormatFlags & kAudioFormatFlagIsFloat) {
        if (f.mBitsPerChannel == 32 || f.mBitsPerChannel == 64) return kWaveFormatIeeeFloat;
        return std::nullopt;
    }
    if (f.mBitsPerChannel == 8 && !isSigned) return kWaveFormatPcm;
    if ((f.mBitsPerChannel == 16 || f.mBitsPerChannel == 24 || f.mBitsPerChannel == 32) && isSigned)
        return kWaveFormatPcm;
    return std::nullopt;
}

// "RIFF" header, 16-byte "fmt ", "FLLR" up to the "data" header, so that samples start at
// kCreatedDataOffset. Sizes describe an empty file until close() patches them.
std::array<uint8_t, AudioFile::kCreatedDataOffset> createdHeader(const AudioStreamBasicDescription& f,
                                                                 uint16_t tag) {
    std::array<uint8_t, AudioFile::kCreatedDataOffset> h{};
    uint8_t* p = h.data();
    std::memcpy(p, "RIFF", 4);
    riff::storeLE32(p + 4, uint32_t(AudioFile::kCreatedDataOffset - 8));
    std::memcpy(p + 8, "WAVE", 4);
    p += riff::kRiffHeaderBytes;

    const auto fmtHeader = riff::chunkHeader("fmt ", kFmtBytes);
    std::memcpy(p, fmtHeader.data(), fmtHeader.size());
    p += riff::kChunkHeaderBytes;
    const uint32_t bytesPerFrame = f.mChannelsPerFrame * f.mBitsPerChannel / 8;
    const auto rate = uint32_t(f.mSampleRate + 0.5);
    riff::storeLE16(p, tag);
    riff::storeLE16(p + 2, uint16_t(f.mChannelsPerFrame));
    riff::storeLE32(p + 4, rate);
    riff::storeLE32(p + 8, rate * bytesPerFrame);
    riff::storeLE16(p + 12, uint16_t(bytesPerFrame));
    riff::storeLE16(p + 14, uint16_t(f.mBitsPerChannel));
    p += kFmtBytes;

    const uint64_t dataHeaderAt = AudioFile::kCreatedDataOffset - riff::kChunkHeaderBytes;
    // p stands at 36 here (12 + 8 + 16). The filler's content is what remains up to the data
    // header after the filler's own header: kCreatedDataOffset - 8 - 36 - 8 bytes, already zero in
    // h.
    const uint64_t fillerAt = uint64_t(p - h.data());
    const auto fillerHeader =
        riff::chunkHeader("FLLR", uint32_t(dataHeaderAt - fillerAt - riff::kChunkHeaderBytes));
    std::memcpy(p, fillerHeader.data(), fillerHeader.size());

    const auto dataHeader = riff::chunkHeader("data", 0);
    std::memcpy(h.data() + dataHeaderAt, dataHeader.data(), dataHeader.size());
    return h;
}

} // namespace

AudioFile::AudioFile(int fd, bool writable, uint64_t dataOffset, uint64_t dataBytes,
                     const AudioStreamBasicDescription& format)
    : fd_(fd), writable_(writable), dataOffset_(dataOffset), dataByteCount_(dataBytes), format_(format) {}

// Drops the status, so a caller who must know whether the sizes reached the file calls close()
// first.
AudioFile::~AudioFile() {
    close();
}

std::unique_ptr<AudioFile> AudioFile::open(const std::filesystem::path& path, OSStatus& status) {
    fs::ReadableFile file(path);
    if (!file) {
        status = file.refusal() == fs::ReadableFile::Refusal::NotRegular ? kAudioFileUnsupportedFileTypeError
                                                                          : statusForErrno(file.error());
        return nullptr;
    }
    // The descriptor now belongs to this function, so each failing path from here on has to close
    // it.
    const int fd = file.release();
    const auto list = riff::readChunkList(fd);
    if (!list) {
        closeFd(fd);
        status = kAudioFileUnsupportedFileTypeError;
        return nullptr;
    }
    const riff::Chunk* fmt = list->first("fmt ");
    const riff::Chunk* data = list->first("data");
    if (!fmt || !data || fmt->truncated()) {
        closeFd(fd);
        status = kAudioFileInvalidFileError;
        return nullptr;
    }
    std::array<uint8_t, kExtensibleFmtBytes> fmtBytes{};
    // Longer fmt chunks are read up to the 40 bytes that describeFormat() looks at; it gets the
    // length read, so its size checks still catch short ones.
    const uint64_t fmtSize = std::min<uint64_t>(fmt->size, fmtBytes.size());
    AudioStreamBasicDescription format;
    if (!riff::readAt(fd, fmt->contentOffset(), fmtBytes.data(), fmtSize)) {
        status = kAudioFileInvalidChunkError;
    } else {
        status = describeFormat(fmtBytes.data(), fmtSize, format);
    }
    if (status != kNoErr) {
        closeFd(fd);
        return nullptr;
    }
    return std::unique_ptr<AudioFile>(new AudioFile(fd, false, data->contentOffset(), data->size, format));
}

std::unique_ptr<AudioFile> AudioFile::create(const std::filesystem::path& path, AudioFileType type,
                                             const AudioStreamBasicDescription& format, bool erase,
                                             OSStatus& status) {
    const auto tag = waveTagForFormat(format);
    if (type != AudioFileType::WAVE) {
        status = kAudioFileUnsupportedFileTypeError;
        return nullptr;
    }
    if (!tag) {
        status = kAudioFileUnsupportedDataFormatError;
        return nullptr;
    }
    // With erase an existing file is emptied; without it O_EXCL makes the open fail with EEXIST,
    // which becomes kAudioFileExistsError. O_RDWR lets readBytes() work on a new file too.
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (erase ? O_TRUNC : O_EXCL);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        status = statusForErrno(errno);
        return nullptr;
    }
    const auto header = createdHeader(format, *tag);
    if (!riff::writeAt(fd, 0, header.data(), header.size())) {
        // errno is read before closeFd(), since closing may change it.
        status = statusForErrno(errno);
        closeFd(fd);
        return nullptr;
    }
    // Describes the bytes as stored: interleaved, with the sizes computed here because the caller
    // may leave mBytesPerFrame at 0. One packet is one frame.
    AudioStreamBasicDescription stored = format;
    stored.mFormatFlags &= ~kAudioFormatFlagIsNonInterleaved;
    stored.mBytesPerFrame = format.mChannelsPerFrame * format.mBitsPerChannel / 8;
    stored.mBytesPerPacket = stored.mBytesPerFrame;
    stored.mFramesPerPacket = 1;
    status = kNoErr;
    return std::unique_ptr<AudioFile>(new AudioFile(fd, true, kCreatedDataOffset, 0, stored));
}

uint32_t AudioFile::maxPacketSize() const {
    return format_.mBytesPerPacket;
}

// Sets count to the number of bytes read. With 1000 data bytes, 400 wanted at offset 900 give 100
// and kNoErr; from offset 1000 on it is 0 and kAudioFileEndOfFileError. After a read error count
// still tells how many leading bytes of dst are filled.
OSStatus AudioFile::readBytes(uint64_t offset, uint32_t& count, void* dst) {
    if (fd_ < 0) {
        count = 0;
        return kAudioFileInvalidFileError;
    }
    if (offset >= dataByteCount_) {
        count = 0;
        return kAudioFileEndOfFileError;
    }
    const uint64_t wanted = std::min<uint64_t>(count, dataByteCount_ - offset);
    auto* out = static_cast<uint8_t*>(dst);
    uint64_t done = 0;
    while (done < wanted) {
        const ssize_t n = ::pread(fd_, out + done, wanted - done, off_t(dataOffset_ + offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            count = uint32_t(done);
            return statusForErrno(errno);
        }
        if (n == 0) break; // the file became shorter
        done += uint64_t(n);
    }
    count = uint32_t(done);
    return kNoErr;
}

OSStatus AudioFile::writeBytes(uint64_t offset, uint32_t& count, const void* src) {
    if (fd_ < 0 || !writable_) {
        count = 0;
        return fd_ < 0 ? kAudioFileInvalidFileError : kAudioFilePermissionsError;
    }
    if (offset + count > kMaxWaveDataBytes) {
        count = 0;
        return kAudioFileDoesNotAllow64BitDataSizeError;
    }
    if (!riff::writeAt(fd_, dataOffset_ + offset, src, count)) {
        count = 0;
        return statusForErrno(errno);
    }
    // Overwriting earlier samples must not shrink the data: with 1000 bytes present, 200 written
    // at 900 make it 1100, while 200 at 100 leave it at 1000.
    dataByteCount_ = std::max(dataByteCount_, offset + count);
    return kNoErr;
}

// Completes the header of a written file and gives up the descriptor. A second call, such as the
// destructor's after an explicit close(), changes nothing and answers kAudioFileInvalidFileError.
OSStatus AudioFile::close() {
    if (fd_ < 0) return kAudioFileInvalidFileError;
    OSStatus status = kNoErr;
    if (writable_) {
        // RIFF chunks start at even offsets, so data of odd length gets a zero byte after it. The
        // data size leaves that byte out and the RIFF size counts it: 3 bytes of samples give 3
        // and dataOffset_ + 3 + 1 - 8.
        const uint64_t pad = dataByteCount_ & 1;
        const uint8_t zero = 0;
        uint8_t size[4];
        riff::storeLE32(size, uint32_t(dataByteCount_));
        bool ok = pad == 0 || riff::writeAt(fd_, dataOffset_ + dataByteCount_, &zero, 1);
        ok = ok && riff::writeAt(fd_, dataOffset_ - 4, size, 4);
        riff::storeLE32(size, uint32_t(dataOffset_ + dataByteCount_ + pad - 8));
        ok = ok && riff::writeAt(fd_, riff::kRiffSizeOffset, size, 4);
        // Once a write fails the && chain skips the later ones, so errno is still that of the
        // failed write.
        if (!ok) status = statusForErrno(errno);
    }
    // A close error is reported only if no write failed before it; fd_ becomes -1 either way, so
    // the descriptor is not closed twice.
    if (::close(fd_) != 0 && status == kNoErr) status = statusForErrno(errno);
    fd_ = -1;
    return status;
}

} // namespace platform
