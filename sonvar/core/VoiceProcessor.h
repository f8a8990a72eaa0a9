#pragma once
// The base of a zone kind's renderer of one voice, built in place in the voice's buffer.

#include <cstdint>

#include "sonvar/core/VoiceStartInfo.h"

namespace Sonvar {

struct BlockContext;
class Voice;
class ZoneProcessor;

/** Constructed by the zone into the voice's processor buffer and destroyed there without
    freeing it. Audio thread, except `idle`. */
class VoiceProcessor {
public:
    /** Takes voice and zone from the record; with both, holds the zone and appends the voice to
        the zone's voice list. */
    explicit VoiceProcessor(const VoiceStartInfo& record);
    /** Takes the voice off the zone's list and lets the zone go. */
    virtual ~VoiceProcessor();
    VoiceProcessor(const VoiceProcessor&) = delete;
    VoiceProcessor& operator=(const VoiceProcessor&) = delete;

    virtual void reserved() {}
    /** A voice started again with a processor in place: the record's key, and the voice moves to
        the end of its zone's list. */
    virtual void restart(const VoiceStartInfo& record, int32_t startArg);
    virtual void setVelocity(double velocity);
    virtual void setKey(int32_t key);
    virtual void setStartPosition(int64_t position);
    /** False refuses the change; the voice keeps its state. */
    virtual bool changeState(int32_t /*newState*/) { return true; }
    /** Bytes of the concrete class. */
    virtual int32_t getSize() const = 0;
    /** Renders one block of the voice. */
    virtual void process(BlockContext& context, int32_t offset, int32_t count, Voice& voice) = 0;
    virtual void* getEnvelope(int32_t /*index*/) { return nullptr; }
    virtual void fadeOut() {}
    virtual int32_t query() { return 0; }
    /** Semitones relative to `key`. */
    virtual double getPitchOffset(int32_t /*key*/) { return 0.0; }
    virtual double firstValue() { return 0.25; }
    virtual double secondValue() { return 1.0; }

    Voice* voice() const { return voice_; }
    ZoneProcessor* zone() const { return zone_; }
    /** The level `Voice::getAmplitude` reports; -1 until the processor renders. */
    float level() const { return reports_[kLevelReport]; }
    void setLevel(float level) { reports_[kLevelReport] = level; }
    float reportField(int32_t index) const { return index >= 0 && index < kReportFields ? reports_[index] : 0.0f; }
    void setReportField(int32_t index, float value) {
        if (index >= 0 && index < kReportFields) reports_[index] = value;
    }
    int32_t field() const { return field_; }
    void setField(int32_t value) { field_ = value; }

protected:
    static constexpr int32_t kReportFields = 6;
    static constexpr int32_t kLevelReport = 3;

    Voice* voice_;
    int32_t field_ = 0;
    float reports_[kReportFields] = {1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 0.0f};
    ZoneProcessor* zone_ = nullptr;
};

} // namespace Sonvar
