#pragma once
// The two conversion pipelines over the platform's audio files, run without the converter
// object: they take its cancel flag and progress value by address.

#include <atomic>
#include <cstdint>
#include <filesystem>

#include "platform/AudioTypes.h"

namespace tonaro {

/** Output format codes of DoConvertFile. */
constexpr uint32_t kConvertFormatLinearPCM = platform::fourCharCode("lpcm");
constexpr uint32_t kConvertFormatAAC = platform::fourCharCode("aac ");
constexpr uint32_t kConvertFormatILBC = platform::fourCharCode("ilbc");
constexpr uint32_t kConvertFormatIMA4 = platform::fourCharCode("ima4");

/** Decodes the source and writes it in `outputFormat`: 'lpcm' the app's 16-bit WAV, 'aac '
    an M4A file at the encoder bit rate. `sampleRate` 0 keeps the source's. Checks the
    cancel flag before every 32,768-byte block. Answers 0 on success and on cancellation,
    otherwise the status of the failing step ('ilbc' and 'ima4' have no writer here). */
platform::OSStatus DoConvertFile(const std::filesystem::path& source, const std::filesystem::path& target,
                                 uint32_t outputFormat, double sampleRate, uint32_t bitRate,
                                 const std::atomic<bool>* cancelled, std::atomic<float>* progress);

/** The compressed-source pipeline (M4A, MP3): decodes at the source's rate in blocks sized
    by CalculateBytesForTime for one second and writes the app's WAV format, converting the
    rate on the target side. Answers as DoConvertFile. */
platform::OSStatus DoAQOfflineRender(const std::filesystem::path& source, const std::filesystem::path& target,
                                     double sampleRate, const std::atomic<bool>* cancelled,
                                     std::atomic<float>* progress);

/** Buffer bytes and packets per buffer for `seconds` of a format whose largest packet is
    `maxPacketSize` bytes: rate / frames per packet × seconds × max packet size with fixed
    frames per packet, else the larger of 65,536 and the max packet size; then limited to
    65,536 when above both, else raised to at least 16,384. */
void CalculateBytesForTime(const platform::AudioStreamBasicDescription& format, uint32_t maxPacketSize,
                           double seconds, uint32_t& bufferByteSize, uint32_t& packetsToRead);

} // namespace tonaro
