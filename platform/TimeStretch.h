#pragma once
// The time-stretching and pitch-shifting kit: one instance streams one multichannel signal,
// giving a fixed number of output frames per call for the input frames it asks for.

#include <cstdint>
#include <memory>

namespace platform {

/** Status of a kit call: 0 = done. */
using TimeStretchStatus = int32_t;
constexpr TimeStretchStatus kTimeStretchNoErr = 0;
constexpr TimeStretchStatus kTimeStretchInvalidArgument = 1;
constexpr TimeStretchStatus kTimeStretchNotPrepared = 2;
constexpr TimeStretchStatus kTimeStretchUnavailable = 3;

/** What an instance is made for. */
struct TimeStretchSetup {
    uint32_t maxFramesPerProcess = 1024; // largest output block of one process call
    uint32_t channels = 1;
    float sampleRate = 44100;
    int32_t mode = 2;               // processing mode 0..2 (0 with formant envelope)
    float minCombinedFactor = 0.1f; // smallest stretch x pitch the instance accepts
};

/** One time-stretch and pitch-shift instance. Not for the audio thread: an instance is
    used by one thread at a time (the sound cache's filler). Destroying it frees it. */
class TimeStretch {
public:
    /** Makes an instance with the installed factory (Rubber Band unless replaced). */
    static TimeStretchStatus createInstance(std::unique_ptr<TimeStretch>& instance,
                                            const TimeStretchSetup& setup);

    using Factory = TimeStretchStatus (*)(std::unique_ptr<TimeStretch>& instance,
                                          const TimeStretchSetup& setup);
    /** Replaces the factory of createInstance process-wide; nullptr restores Rubber Band. */
    static void setFactory(Factory factory);

    virtual ~TimeStretch() = default;

    /** Forgets all buffered signal; the factors stay. */
    virtual TimeStretchStatus reset() = 0;
    /** Input frames the next process call needs to give `outFrames` (1..maxFramesPerProcess)
        output frames; negative on error. */
    virtual int32_t getFramesNeeded(uint32_t outFrames) = 0;
    /** Consumes `inFrames` frames (one array per channel) and writes the output count of the
        last getFramesNeeded call to `out`. */
    virtual TimeStretchStatus processData(const float* const* in, uint32_t inFrames, float* const* out) = 0;
    /** Pitch exact; the stretch may be adjusted to what the kit can do (these back ends
        take both as given). */
    virtual TimeStretchStatus setStretchQPitchFactor(float& stretch, float pitch) {
        return setFactors(stretch, pitch);
    }
    /** Stretch exact; the pitch may be adjusted to what the kit can do. */
    virtual TimeStretchStatus setStretchPitchQFactor(float stretch, float& pitch) {
        return setFactors(stretch, pitch);
    }
    /** Formant envelope shift of mode 0, from where the formants lie in the input: 1 keeps
        them in place, the pitch factor lets them follow the pitch (as without a factor). */
    virtual TimeStretchStatus setEnvelopeFactor(float factor) = 0;
    /** Order of the formant envelope, 8..512. */
    virtual TimeStretchStatus setEnvelopeOrder(int32_t order) = 0;

    // Checks shared by the back ends.
    static bool isValidSetup(const TimeStretchSetup& setup);
    /** Positive finite factors whose product is at least the setup's smallest one. */
    static bool areValidFactors(float stretch, float pitch, const TimeStretchSetup& setup);
    static bool isValidEnvelopeOrder(int32_t order) { return order >= 8 && order <= 512; }

protected:
    /** Sets stretch and pitch as given. */
    virtual TimeStretchStatus setFactors(float stretch, float pitch) = 0;
};

/** The Rubber Band back end (real-time mode). Modes 0 and 1 take a stretch times pitch
    below 1/8 as mode 2 does, without the formant envelope. */
TimeStretchStatus createRubberBandTimeStretch(std::unique_ptr<TimeStretch>& instance,
                                              const TimeStretchSetup& setup);
/** A deterministic back end for tests: linear interpolation by the stretch factor (exactly
    the input at stretch 1); pitch and formant settings are checked, not applied. */
TimeStretchStatus createPassThroughTimeStretch(std::unique_ptr<TimeStretch>& instance,
                                               const TimeStretchSetup& setup);

} // namespace platform
