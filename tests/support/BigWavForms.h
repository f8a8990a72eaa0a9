#pragma once
// The headers of WAV files past 4 GB, for files of any length: an RF64 file, whose sizes lie in
// its "ds64" chunk, and a RIFF file whose size fields are 0xFFFFFFFF, as a writer leaves a file
// that grew past 4 GB. 16-bit stereo at 44.1 kHz; the audio data follows the header.

#include <cstdint>
#include <vector>

#include "tests/support/FileBytes.h"

namespace tonaro::testing {

inline constexpr uint32_t kBigWavBytesPerFrame = 4;
inline constexpr uint32_t kSizeLeftOpen = 0xffffffffu;

inline void putLE16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void putLE64(std::vector<uint8_t>& b, uint64_t v) {
    put32(b, uint32_t(v));
    put32(b, uint32_t(v >> 32));
}

/** A chunk header and its content (no pad byte). */
inline void putChunk(std::vector<uint8_t>& b, const char* id, uint32_t sizeField,
                     const std::vector<uint8_t>& content) {
    b.insert(b.end(), id, id + 4);
    put32(b, sizeField);
    b.insert(b.end(), content.begin(), content.end());
}

inline std::vector<uint8_t> stereo16FmtContent() {
    std::vector<uint8_t> f;
    putLE16(f, 1);
    putLE16(f, 2);
    put32(f, 44100);
    put32(f, 44100 * kBigWavBytesPerFrame);
    putLE16(f, kBigWavBytesPerFrame);
    putLE16(f, 16);
    return f;
}

/** Up to the audio data: "RIFF" and "data" sizes 0xFFFFFFFF. */
inline std::vector<uint8_t> openSizedWavHeader() {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    put32(b, kSizeLeftOpen);
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    putChunk(b, "fmt ", 16, stereo16FmtContent());
    putChunk(b, "data", kSizeLeftOpen, {});
    return b;
}

/** Up to the audio data of `dataBytes`: "RF64", a "ds64" chunk with the sizes, "fmt " and the
    "data" header, whose size fields are 0xFFFFFFFF. A non-empty `tabled` becomes a "bext" chunk
    before the data whose size lies in the "ds64" chunk's table. */
inline std::vector<uint8_t> rf64Header(uint64_t dataBytes, const std::vector<uint8_t>& tabled = {}) {
    std::vector<uint8_t> fmt;
    putChunk(fmt, "fmt ", 16, stereo16FmtContent());
    if (!tabled.empty()) putChunk(fmt, "bext", kSizeLeftOpen, tabled);
    putChunk(fmt, "data", kSizeLeftOpen, {});
    std::vector<uint8_t> ds64;
    const uint64_t ds64Bytes = 28 + (tabled.empty() ? 0 : 12);
    const uint64_t riffBytes = 4 + 8 + ds64Bytes + fmt.size() + dataBytes + (dataBytes & 1);
    putLE64(ds64, riffBytes);
    putLE64(ds64, dataBytes);
    putLE64(ds64, dataBytes / kBigWavBytesPerFrame);
    put32(ds64, tabled.empty() ? 0 : 1);
    if (!tabled.empty()) {
        ds64.insert(ds64.end(), {'b', 'e', 'x', 't'});
        putLE64(ds64, tabled.size());
    }
    std::vector<uint8_t> b = {'R', 'F', '6', '4'};
    put32(b, kSizeLeftOpen);
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    putChunk(b, "ds64", uint32_t(ds64.size()), ds64);
    b.insert(b.end(), fmt.begin(), fmt.end());
    return b;
}

/** `frames` frames of 16-bit stereo, each sample a different value. */
inline std::vector<uint8_t> distinctFrames(uint32_t frames) {
    std::vector<uint8_t> b;
    for (uint32_t i = 0; i < frames * 2; ++i)
        putLE16(b, uint16_t(i * 7 + 1));
    return b;
}

/** A whole small file: `header` and the audio data. */
inline std::vector<uint8_t> withData(std::vector<uint8_t> header, const std::vector<uint8_t>& data) {
    header.insert(header.end(), data.begin(), data.end());
    return header;
}

} // namespace tonaro::testing
