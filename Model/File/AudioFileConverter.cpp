#include "Model/File/AudioFileConverter.h"

#include <string>

#include "Model/File/AudioConversion.h"
#include "Model/File/FileManager.h"
#include "Model/File/FlacDecoder.h"
#include "Model/File/FlacEncoder.h"
#include "Model/File/OggVorbisDecoder.h"
#include "platform/AudioFile.h"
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

void AudioFileConverter::checkDiskSpace(double requiredMb) const {
    const double available = availableDiskMb_();
    if (available > 0 && available < requiredMb)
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
    const stdfs::path out = freeTargetFor(target);

    bool failure;
    try {
        failure = convertByType(type, source, out, sampleRate);
    } catch (...) {
        // Nothing of a failed conversion stays: the name was free before it started.
        removeFile(out);
        if (cancelled()) throw NamedException(kGeneric, "Audio file conversion cancelled");
        throw;
    }
    if (failure || cancelled()) {
        removeFile(out);
        throw NamedException(kGeneric, cancelled() ? "Audio file conversion cancelled"
                                                   : "Unknown audio file conversion error");
    }
    return out;
}

bool AudioFileConverter::convertByType(int32_t type, const stdfs::path& source, const stdfs::path& target,
                                       double sampleRate) {
    switch (type) {
    case FileManager::kWav:
        return DoConvertFile(source, target, kConvertFormatLinearPCM, sampleRate, 0, &cancelled_, &progress_) != 0;
    case FileManager::kM4a:
    case FileManager::kMp3:
        return DoAQOfflineRender(source, target, sampleRate, &cancelled_, &progress_) != 0;
    case FileManager::kOgg: {
        const double rate = OggVorbisDecoder::convert(source, target, cancelled_, progress_);
        if (cancelled() || rate == 0 || sampleRate == 0 || rate == sampleRate) return false;
        return !resampleInPlace(target, sampleRate);
    }
    case FileManager::kFlac: {
        if (FlacDecoder::convert(source, target) != 0) return true;
        float rate = 0, bits = 0;
        uint8_t channels = 0;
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
    const stdfs::path temp = FileManager::sharedInstance().getUniqueTempPath(wav.filename().string());
    try {
        convertFile(wav, temp, sampleRate);
    } catch (...) {
        removeFile(temp);
        throw;
    }
    return FileManager::movePath(temp, wav, true);
}

stdfs::path AudioFileConverter::convertWavToAAC(const stdfs::path& wav, const stdfs::path& target, uint32_t bitRate) {
    setProgress(0.0f);
    setCancelled(false);
    if (wav.empty() || target.empty() || !FileManager::pathExists(wav))
        throw NamedException::format(kInaccessible, "File not found: %s", wav.filename().c_str());
    checkDiskSpace(FileManager::getPathSizeMb(wav) * kAacExportSpaceFactor);
    const stdfs::path out = freeTargetFor(target);
    const platform::OSStatus status =
        DoConvertFile(wav, out, kConvertFormatAAC, kAacSampleRate, bitRate, &cancelled_, &progress_);
    if (status == 0 && !cancelled()) return out;
    removeFile(out);
    if (!cancelled()) throw NamedException(kGeneric, "AAC conversion error");
    return {};
}

std::optional<stdfs::path> AudioFileConverter::convertWavToFlac(const stdfs::path& wav, const stdfs::path& target,
                                                                uint32_t compression) {
    const stdfs::path out = freeTargetFor(target);
    setProgress(0.0f);
    bool ok;
    try {
        ok = FlacEncoder::convert(wav, out, compression, progress_);
    } catch (...) {
        removeFile(out);
        throw;
    }
    if (ok) return out;
    removeFile(out);
    return std::nullopt;
}

double AudioFileConverter::convertOgg(const stdfs::path& source, const stdfs::path& target, stdfs::path* written) {
    const stdfs::path out = freeTargetFor(target);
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
    const stdfs::path out = freeTargetFor(target);
    if (written) *written = out;
    int result;
    try {
        result = FlacDecoder::convert(source, out);
    } catch (...) {
        removeFile(out);
        throw;
    }
    if (result != 0) removeFile(out);
    return result;
}

void AudioFileConverter::getSampleRate(float& sampleRate, float& bitRate, uint8_t& channels,
                                       const stdfs::path& wav) const {
    platform::OSStatus status;
    const auto file = platform::AudioFile::open(wav, status);
    if (!file) return;
    sampleRate = float(file->dataFormat().mSampleRate);
    bitRate = float(file->dataFormat().mBitsPerChannel);
    channels = uint8_t(file->dataFormat().mChannelsPerFrame);
}

} // namespace tonaro
