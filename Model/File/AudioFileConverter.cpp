/*
 * Converts into a temporary file beside the target, which takes its final name only after success;
 * convertOgg instead writes straight to the free name and cleans up itself. convertFile picks the
 * decoder by the source's type and adds a resampling pass where the decoder wrote another rate
 * than the one asked for. An instance has one cancel flag and one progress value for its
 * conversions, so it serves one at a time. convertFile and convertWavToAAC clear the flag as they
 * start, so a cancel set before that is lost.
 */
#include "Model/File/AudioFileConverter.h"

#include <string>

#include "Model/File/AudioConversion.h"
#include "Model/File/FileManager.h"
#include "Model/File/FlacDecoder.h"
#include "Model/File/FlacEncoder.h"
#include "Model/File/OggVorbisDecoder.h"
#include "platform/AudioFile.h"
#include "platform/FileSystem.h"
#include "platform/NamedException.h"

namespace tonaro {

namespace stdfs = std::filesystem;
using platform::NamedException;

namespace {

constexpr const char* kInaccessible = "NSObjectInaccessibleException";
constexpr const char* kDestinationInvalid = "NSDestinationInvalidException";
constexpr const char* kGeneric = "NSGenericException";
constexpr double kWavImportSpaceFactor = 1.5;
constexpr double kCompressedImportSpaceFactor = 11.0;
constexpr double kAacExportSpaceFactor = 0.5;
constexpr double kAacSampleRate = 44100.0;

// Runs mostly while another exception is being passed on, so a failed removal goes into an error
// code that is ignored instead of replacing that exception.
void removeFile(const stdfs::path& path) {
    std::error_code error;
    stdfs::remove(path, error);
}

} // namespace

AudioFileConverter& AudioFileConverter::sharedInstance() {
    static AudioFileConverter instance;
    return instance;
}

AudioFileConverter::AudioFileConverter(std::function<double()> availableDiskMb)
    : availableDiskMb_(std::move(availableDiskMb)) {
    if (!availableDiskMb_)
        availableDiskMb_ = [] { return double(FileManager::getAvailableDiskMB()); };
}

stdfs::path AudioFileConverter::freeTargetFor(const stdfs::path& target) {
    return FileManager::pathExists(target) ? FileManager::getNextDuplicatePathOf(target) : target;
}

stdfs::path AudioFileConverter::writeThroughTemp(const stdfs::path& target,
                                                 const std::function<bool(const stdfs::path&)>& write) {
    // A failed `write` and a temporary file that could not be created both come back as an empty
    // path. This flag tells them apart: if the callback never ran, the destination is at fault and
    // an exception says so.
    bool began = false;
    stdfs::path taken = FileManager::writeThroughTemp(target, [&](const stdfs::path& temp) {
        began = true;
        return write(temp);
    });
    if (!began)
        throw NamedException::format(kDestinationInvalid, "Cannot create a file beside %s", target.filename().c_str());
    return taken;
}

void AudioFileConverter::checkDiskSpace(double requiredMb) const {
    // A negative answer means unknown and lets the conversion run. A 10 MB MP3 needs 10 × 11 = 110
    // MB, so 100 MB free raises and 110 MB passes.
    const double available = availableDiskMb_();
    if (available >= 0 && available < requiredMb) // 0 MB free is known: a full disk
        throw NamedException::format(kDestinationInvalid, "Not enough disk space (required: %.0fMB, available: %.0fMB)",
                                     requiredMb, available);
}

stdfs::path AudioFileConverter::convertFile(const stdfs::path& source, const stdfs::path& target, double sampleRate) {
    if (source.empty() || target.empty()) return {};
    setProgress(0.0f);
    setCancelled(false);
    const int32_t type = FileManager::getTypeOfPath(source);
    if (!FileManager::pathExists(source))
        throw NamedException::format(kInaccessible, "File not found: %s", source.filename().c_str());
    checkDiskSpace(FileManager::getPathSizeMb(source) * (type == FileManager::kWav ? kWavImportSpaceFactor : kCompressedImportSpaceFactor));
    // Nothing of a failed or cut-off conversion stays: it writes a temporary file.
    stdfs::path out;
    try {
        out = writeThroughTemp(target, [&](const stdfs::path& temp) {
            // The conversion functions answer 0 for a cancelled run too, so the flag is asked as
            // well; otherwise a cut-off file would be renamed to the target.
            return !convertByType(type, source, temp, sampleRate) && !cancelled();
        });
    } catch (...) {
        // An error that surfaces after a cancel is reported as the cancellation.
        if (cancelled()) throw NamedException(kGeneric, "Audio file conversion cancelled");
        throw;
    }
    if (out.empty())
        throw NamedException(kGeneric, cancelled() ? "Audio file conversion cancelled"
                                                   : "Unknown audio file conversion error");
    return out;
}

// True means failure here, the reverse of resampleInPlace, hence the negations where the two meet.
bool AudioFileConverter::convertByType(int32_t type, const stdfs::path& source, const stdfs::path& target,
                                       double sampleRate) {
    switch (type) {
    case FileManager::kWav:
        return DoConvertFile(source, target, kConvertFormatLinearPCM, sampleRate, 0, &cancelled_, &progress_) != 0;
    case FileManager::kM4a:
    case FileManager::kMp3:
        return DoAQOfflineRender(source, target, sampleRate, &cancelled_, &progress_) != 0;
    case FileManager::kOgg: {
        // The decoder writes at the stream's own rate. A 48000 Hz stream needs the second pass
        // when 44100 is asked for, but not for 0 or 48000.
        const double rate = OggVorbisDecoder::convert(source, target, cancelled_, progress_);
        if (cancelled() || rate == 0 || sampleRate == 0 || rate == sampleRate) return false;
        return !resampleInPlace(target, sampleRate);
    }
    case FileManager::kFlac: {
        if (FlacDecoder::convert(source, target) != 0) return true;
        float rate = 0, bits = 0;
        uint8_t channels = 0;
        // The rate is read back from the WAV just written. The resampling pass writes 16-bit
        // samples, so a 24-bit source keeps its depth only while its rate stays.
        getSampleRate(rate, bits, channels, target);
        if (sampleRate == 0 || rate == float(sampleRate)) return false;
        return !resampleInPlace(target, sampleRate);
    }
    default:
        throw NamedException::format(kInaccessible, "Unsupported file type %s",
                                     source.extension().string().substr(source.has_extension() ? 1 : 0).c_str());
    }
}

bool AudioFileConverter::resampleInPlace(const stdfs::path& wav, double sampleRate) {
    // The WAV is still being read while the new rate is written, so the result needs a file of its
    // own until it can replace the first.
    const stdfs::path temp = platform::fs::createTempFileBeside(wav);
    if (temp.empty()) return false;
    bool failed;
    try {
        // A cancelled pass counts as failed, which keeps its partial result from replacing the
        // complete WAV.
        failed = convertByType(FileManager::kWav, wav, temp, sampleRate) || cancelled();
    } catch (...) {
        removeFile(temp);
        throw;
    }
    if (!failed && FileManager::movePath(temp, wav, true)) return true;
    removeFile(temp);
    return false;
}

stdfs::path AudioFileConverter::convertWavToAAC(const stdfs::path& wav, const stdfs::path& target, uint32_t bitRate) {
    setProgress(0.0f);
    setCancelled(false);
    if (wav.empty() || target.empty() || !FileManager::pathExists(wav))
        throw NamedException::format(kInaccessible, "File not found: %s", wav.filename().c_str());
    checkDiskSpace(FileManager::getPathSizeMb(wav) * kAacExportSpaceFactor);
    const stdfs::path out = writeThroughTemp(target, [&](const stdfs::path& temp) {
        return DoConvertFile(wav, temp, kConvertFormatAAC, kAacSampleRate, bitRate, &cancelled_, &progress_) == 0 &&
               !cancelled();
    });
    // A cancel ends in an empty path here, whereas convertFile raises for it.
    if (!out.empty()) return out;
    if (!cancelled()) throw NamedException(kGeneric, "AAC conversion error");
    return {};
}

std::optional<stdfs::path> AudioFileConverter::convertWavToFlac(const stdfs::path& wav, const stdfs::path& target,
                                                                uint32_t compression) {
    setProgress(0.0f);
    // The encoder is given the progress value but no cancel flag, so setCancelled does not reach
    // this conversion.
    const stdfs::path out = writeThroughTemp(
        target, [&](const stdfs::path& temp) { return FlacEncoder::convert(wav, temp, compression, progress_); });
    if (out.empty()) return std::nullopt;
    return out;
}

double AudioFileConverter::convertOgg(const stdfs::path& source, const stdfs::path& target, stdfs::path* written) {
    const stdfs::path out = freeTargetFor(target);
    // Stored before decoding starts, so the caller has the name even when the decoder throws.
    if (written) *written = out;
    try {
        return OggVorbisDecoder::convert(source, out, cancelled_, progress_);
    } catch (...) {
        removeFile(out);
        throw;
    }
}

int AudioFileConverter::convertFlac(const stdfs::path& source, const stdfs::path& target, stdfs::path* written) {
    if (source.empty() || target.empty()) return 0;
    const stdfs::path out =
        writeThroughTemp(target, [&](const stdfs::path& temp) { return FlacDecoder::convert(source, temp) == 0; });
    // After a failure `written` holds the name that was free, although no file was put there.
    if (written) *written = out.empty() ? freeTargetFor(target) : out;
    return out.empty() ? 1 : 0;
}

void AudioFileConverter::getSampleRate(float& sampleRate, float& bitRate, uint8_t& channels,
                                       const stdfs::path& wav) const {
    platform::OSStatus status;
    const auto file = platform::AudioFile::open(wav, status);
    if (!file) return;
    sampleRate = float(file->dataFormat().mSampleRate);
    // This is bits per sample, such as 16, and not bits per second.
    bitRate = float(file->dataFormat().mBitsPerChannel);
    channels = uint8_t(file->dataFormat().mChannelsPerFrame);
}

} // namespace tonaro
