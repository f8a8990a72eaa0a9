#pragma once
// The glide of one zone voice, run from its zone's voice control.

#include <cstdint>

namespace Sonvar {

class VoiceControl;

/** Audio thread, once per control block of 32 samples. */
class VoiceControlledVoice {
public:
    static constexpr uint32_t kControlBlock = 32;

    explicit VoiceControlledVoice(const VoiceControl& control);
    virtual ~VoiceControlledVoice() = default;

    /** From the start of a glide over `distance` semitones (source pitch minus target). */
    void startGlide(float distance);
    /** Unless `flags` bit 0 holds the glide, one control block on; then `recompute`. */
    virtual void tick(int32_t flags);
    /** Progress and offset of the glide so far; progress never goes back. */
    void recompute();
    virtual void saveOffset() { savedOffset = offset; }

    const VoiceControl* control;
    double glideSamplesAtStart;
    double progress = 0.0;
    /** Remaining glide, semitones. */
    double offset = 0.0;
    double savedOffset = 0.0;
    float interval = 0.0f;
    uint32_t elapsed = 0;
    bool glideOn;
};

} // namespace Sonvar
