#pragma once

#include <atomic>
#include <cstdint>

#include "Sonnery/Effects/SNComb.h"

namespace tonaro {

/** A tempo-synchronised echo: the delay is a note value at the song tempo, straight,
    dotted or as a triplet. Starts with feedback 0.35 and dry/wet 0.5. */
class SNDelay final : public SNComb {
public:
    static constexpr uint32_t kTypeId = 2;
    enum Timing : uint8_t { Straight = 1, Dotted = 2, Triplet = 3 };

    SNDelay();

    uint32_t getId() const override { return kTypeId; }

    /** Note value as the denominator of a whole note (4 quarter, 8 eighth...); 0 gives 4. */
    uint8_t time() const { return time_.load(std::memory_order_relaxed); }
    void setTime(uint8_t time);
    /** 1 straight, 2 dotted, 3 triplet; other values give straight. */
    uint8_t timing() const { return timing_.load(std::memory_order_relaxed); }
    void setTiming(uint8_t timing);
    /** Beats per minute; values not above 0 give 120. */
    float tempo() const { return tempo_.load(std::memory_order_relaxed); }
    void setTempo(float tempo) override;
    /** Seconds of the note value at the tempo. */
    float noteDuration() const;

    /** Appends feedback, time and timing (1 byte each) after the base's dry/wet. */
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override;

private:
    void followNoteDuration() { setDuration(noteDuration()); }

    std::atomic<uint8_t> time_{8};
    std::atomic<uint8_t> timing_{Straight};
    std::atomic<float> tempo_{120.0f};
};

} // namespace tonaro
