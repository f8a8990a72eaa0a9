#pragma once
// Audio data types shared by the engine and the audio I/O layer: buffer lists, time
// stamps, stream descriptions and status codes.

#include <cstddef>
#include <cstdint>

namespace platform {

using OSStatus = int32_t;
constexpr OSStatus kNoErr = 0;
// Statuses of both the I/O unit and the hosted units.
constexpr OSStatus kAudioUnitErr_Uninitialized = -10867;
constexpr OSStatus kAudioUnitErr_TooManyFramesToProcess = -10874;
constexpr OSStatus kAudioUnitErr_NoConnection = -10876;
constexpr OSStatus kAudioUnitErr_InvalidElement = -10877;

/** One buffer of a buffer list: interleaved channels, a byte size and the data. */
struct AudioBuffer {
    uint32_t mNumberChannels;
    uint32_t mDataByteSize;
    void* mData;
};

/** A count followed by that many buffers; allocated with room for them
    (`byteSizeFor`), mBuffers has mNumberBuffers entries. */
struct AudioBufferList {
    uint32_t mNumberBuffers;
    AudioBuffer mBuffers[1];

    /** Bytes of a list with `buffers` buffers (at least one buffer's room). */
    static constexpr std::size_t byteSizeFor(uint32_t buffers) {
        return offsetof(AudioBufferList, mBuffers) + (buffers ? buffers : 1) * sizeof(AudioBuffer);
    }
};

/** Time stamp of an audio block. */
struct AudioTimeStamp {
    double mSampleTime = 0;
    uint64_t mHostTime = 0;
    uint32_t mFlags = 0;
};
constexpr uint32_t kAudioTimeStampSampleTimeValid = 1;
constexpr uint32_t kAudioTimeStampHostTimeValid = 2;

/** Format of a linear PCM stream. */
struct AudioStreamBasicDescription {
    double mSampleRate = 0;
    uint32_t mFormatID = 0;
    uint32_t mFormatFlags = 0;
    uint32_t mBytesPerPacket = 0;
    uint32_t mFramesPerPacket = 0;
    uint32_t mBytesPerFrame = 0;
    uint32_t mChannelsPerFrame = 0;
    uint32_t mBitsPerChannel = 0;
    uint32_t mReserved = 0;
};

constexpr uint32_t fourCharCode(const char (&c)[5]) {
    return (uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) |
           (uint32_t(uint8_t(c[2])) << 8) | uint32_t(uint8_t(c[3]));
}
constexpr uint32_t kAudioFormatLinearPCM = fourCharCode("lpcm");
constexpr uint32_t kAudioFormatFlagIsFloat = 1;
constexpr uint32_t kAudioFormatFlagIsBigEndian = 2;
constexpr uint32_t kAudioFormatFlagIsSignedInteger = 4;
constexpr uint32_t kAudioFormatFlagIsPacked = 8;
constexpr uint32_t kAudioFormatFlagIsNonInterleaved = 32;

/** Interleaved packed little-endian linear PCM of signed integers or floats. */
constexpr AudioStreamBasicDescription packedLinearPcm(double rate, uint32_t channels, uint32_t bits, bool isFloat) {
    AudioStreamBasicDescription f;
    f.mSampleRate = rate;
    f.mFormatID = kAudioFormatLinearPCM;
    f.mFormatFlags = kAudioFormatFlagIsPacked | (isFloat ? kAudioFormatFlagIsFloat : kAudioFormatFlagIsSignedInteger);
    f.mChannelsPerFrame = channels;
    f.mBitsPerChannel = bits;
    f.mBytesPerFrame = channels * bits / 8;
    f.mBytesPerPacket = f.mBytesPerFrame;
    f.mFramesPerPacket = 1;
    return f;
}

/** Render action flag: the buffers hold silence. */
constexpr uint32_t kAudioUnitRenderAction_OutputIsSilence = 16;

} // namespace platform
