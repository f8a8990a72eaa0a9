#pragma once
// The module processor of one zone of a layer.
//
// Smallest form so far: the key and velocity ranges, the voice list and the voice-processor
// hooks that voices and voice managers call; note handling and rendering come with the zones.

#include <cstdint>

#include "sonvar/core/KmxModuleProcessor.h"
#include "sonvar/core/Voice.h"

namespace Sonvar {

class VoiceProcessor;

class ZoneProcessor : public KmxModuleProcessor {
    BRIMVALE_CLASS(ZoneProcessor, KmxModuleProcessor)
public:
    static constexpr Brimvale::FUID iid{0x4B1D7E30, 0x9A2C4F16, 0xB8E5037D, 0x62C9A1F4};

    int32_t getKeyLow() const { return keyLow_; }
    int32_t getKeyHigh() const { return keyHigh_; }
    void setKeyRange(int32_t low, int32_t high) {
        keyLow_ = low;
        keyHigh_ = high;
    }
    void setVelocityRange(int32_t low, int32_t high) {
        velocityLow_ = low;
        velocityHigh_ = high;
    }
    virtual int32_t getVelocityLow() const { return velocityLow_; }
    virtual int32_t getVelocityHigh() const { return velocityHigh_; }
    /** `velocity` 0..127. */
    virtual bool acceptsVelocity(int32_t velocity, bool /*releaseTriggered*/) const {
        return velocity >= velocityLow_ && velocity <= velocityHigh_;
    }
    /** A key within the range and a velocity (0..1) the zone accepts. */
    bool acceptsNote(int32_t key, float velocity) const {
        return key >= keyLow_ && key <= keyHigh_ && acceptsVelocity(int32_t(velocity * 127.0f + 0.5f), false);
    }

    /** Bytes of the zone kind's voice processor. */
    virtual int32_t getVoiceProcessorSize() const;
    /** Builds the zone kind's voice processor in `memory` (at least getVoiceProcessorSize bytes);
        none in the base. */
    virtual VoiceProcessor* createVoiceProcessor(void* /*memory*/, Voice& /*voice*/, const VoiceStartInfo& /*record*/) {
        return nullptr;
    }
    /** The two values a voice takes from its zone at start. */
    virtual int32_t startValueA() { return 0; }
    virtual int32_t startValueB(const VoiceStartInfo& /*record*/, int32_t /*startArg*/) { return 0; }

    /** Audio thread: the zone's voices, newest last. */
    VoiceZoneList& voices() { return voices_; }
    int32_t voiceCount() const { return voices_.count(); }

private:
    VoiceZoneList voices_;
    int32_t keyLow_ = 0;
    int32_t keyHigh_ = 127;
    int32_t velocityLow_ = 0;
    int32_t velocityHigh_ = 127;
};

} // namespace Sonvar
