// WAV files: the audio-file reader, and the tempo chunk read, written and read again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Sonnery/Sound/SNAudioFileTempo.h"
#include "platform/AudioFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr uint32_t kBlockBytes = 1 << 16;
// At 65536 bytes a block this stops after 4 MiB, however large a byte count the file reports.
constexpr uint32_t kMaxBlocks = 64; // enough to pass any seed's data

void readAudio(const std::filesystem::path& path) {
    platform::OSStatus status = platform::kNoErr;
    const auto file = platform::AudioFile::open(path, status);
    if (!file) return;
    std::vector<uint8_t> block(kBlockBytes);
    const uint64_t total = file->dataByteCount();
    for (uint64_t at = 0, n = 0; at < total && n < kMaxBlocks; at += kBlockBytes, ++n) {
        // The last block is cut to what remains: 70000 bytes are read as 65536 and then 4464.
        uint32_t count = uint32_t(std::min<uint64_t>(kBlockBytes, total - at));
        // The count goes in above zero, since at is below total, so a zero here was set by the
        // read and means no progress.
        if (file->readBytes(at, count, block.data()) != platform::kNoErr || count == 0) break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tonaro;
    const auto path = fuzz::writeInput(data, size, "Fuzz.wav");
    readAudio(path);
    SNAudioFileTempo().getTempoFromFile(path.string());
    SNAudioFileTempo().saveTempo(123.0f, path.string());
    SNAudioFileTempo().getTempoFromFile(path.string());
    // Saving the tempo changes the file on disk, so its audio is read a second time.
    readAudio(path);
    return 0;
}
