#pragma once
// The interface through which the app and the synth library drive one in-process effect. The
// app side offers the first 29 operations only (its slot order differs from slot 22 on).

#include <cstddef>
#include <cstdint>

#include "brimvale/sdk/Kmx.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** One effect or instrument run in-process. Booleans are answered as 1 and 0. Set-up, activation
    and shutdown on the main thread; `process`, the transport setters and the non-negative
    parameter queueing on the render thread (or between process calls). */
class IAudioFx {
public:
    virtual ~IAudioFx() = default;

    // Lifetime.
    /** 1 when active afterwards or already active. */
    virtual int32_t activate() = 0;
    /** 1 when shut down (the plug-in is released) or not active. */
    virtual int32_t shutdown() = 0;
    virtual uint32_t latencySamples() = 0;

    // Audio thread.
    /** Audio thread. One block; 1 when the processor answered 0. */
    virtual int32_t process(float** inputs, int32_t inputCount, float** outputs, int32_t outputCount,
                            int32_t frames) = 0;
    virtual void setTempo(double bpm) = 0;
    /** Re-prepares the processor when the rate changed. */
    virtual void setSampleRate(double hz) = 0;
    /** Re-prepares the processor when the size changed; 1. */
    virtual int32_t setMaxSamplesPerBlock(int32_t frames) = 0;
    virtual void setPlaying(int32_t playing) = 0;
    virtual void setTimeSignature(int32_t numerator, int32_t denominator) = 0;
    virtual void setProjectTimeMusic(double quarters) = 0;
    virtual void setBarPositionMusic(double quarters) = 0;
    virtual void setCycleActive(int32_t active) = 0;
    virtual void setCycleStartMusic(double quarters) = 0;
    virtual void setCycleEndMusic(double quarters) = 0;

    // Parameters.
    virtual int32_t parameterCount() = 0;
    /** The id at `index`, or -1 (as uint32). */
    virtual uint32_t parameterIdAt(int32_t index) = 0;
    /** The title as UTF-8 into `destination` of `capacity` bytes, cut on a character boundary
        and always terminated; 0 when the id is unknown or `capacity` is 0. */
    virtual int32_t copyParameterTitle(uint32_t id, char* destination, size_t capacity) = 0;
    /** Audio thread. A change for the next block at `sampleOffset`. */
    virtual int32_t queueParameterChange(uint32_t id, int32_t sampleOffset, double normalized) = 0;
    virtual double normalizedValue(uint32_t id) = 0;
    /** -1 when the id is unknown. */
    virtual int32_t stepCount(uint32_t id) = 0;
#if defined(BRIMVALE_SIDE_SYNTH)
    virtual int32_t isParameterReadOnly(uint32_t id) = 0;
#endif
    /** UTF-8, kept until the next valueText or parameterTitle call; null on failure. */
    virtual const char* valueText(uint32_t id, double normalized) = 0;
    virtual void noOperation1() = 0;
    virtual void noOperation2() = 0;
#if defined(BRIMVALE_SIDE_SYNTH)
    /** Sends "setParameterByText" to the controller. */
    virtual int32_t setParameterByText(uint32_t id, const char* text) = 0;
#endif
    /** UTF-8, kept as valueText's answer; null when the id is unknown. */
    virtual const char* parameterTitle(uint32_t id) = 0;
    /** Audio thread. Queues the value at offset 0 for the first parameter of that title. */
    virtual int32_t setParameterByTitle(const char* title, double normalized) = 0;
    /** 0 when the id is unknown. */
    virtual double defaultValue(uint32_t id) = 0;
    virtual double defaultValueByTitle(const char* title) = 0;

#if defined(BRIMVALE_SIDE_SYNTH)
    // Synth side only.
    /** Audio thread. Whether the processor flagged an output channel silent in the last block. */
    virtual int32_t isOutputSilent() = 0;
    /** The host clock in nanoseconds that stamps the echoed changes. */
    virtual void setSystemTime(double nanoseconds) = 0;
    /** Audio thread. A note for the next block; 0 without an event input or when 2048 wait. */
    virtual int32_t queueNoteEvent(int32_t pitch, int32_t noteOn, int32_t velocity, int32_t sampleOffset) = 0;
    /** A preset file (beginning "KMX3") or the component's own state. */
    virtual int32_t loadState(const void* data, int32_t size) = 0;
    /** The component's state, or a preset file when `infoText` is given (`infoSize` -1: up to
        the terminator); the bytes written, or -1. */
    virtual int32_t saveState(void* buffer, int32_t capacity, const char* infoText, int32_t infoSize) = 0;
#endif
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
