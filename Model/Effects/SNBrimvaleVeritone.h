#pragma once

#include <cstdint>
#include <memory>

#include "Model/Effects/SNBrimvaleSmallEffect.h"

namespace tonaro {

/** The four-band EQ insert. Bands are numbered 1 to 4; bands 1 and 4 have a filter type
    (0..2). Setters clamp (gain −24..24 dB, frequency 20..20000 Hz, Q 0..12) and ignore
    bands outside 1..4; getters read band 1 for bands outside 2..4. */
class SNBrimvaleVeritone final : public SNBrimvaleSmallEffect {
public:
    static constexpr uint32_t kTypeId = 11;
    static constexpr int kBands = 4;
    /** Points of the response curve's id. */
    static constexpr int64_t kCurveId = 19;

    SNBrimvaleVeritone();

    uint32_t getId() const override { return kTypeId; }

    void setEqEnabled(int band, bool enabled);
    bool getEqEnabled(int band) const;
    /** Bands 1 and 4 only. */
    void setEqType(int band, int type);
    /** 0 for bands 2 and 3. */
    int getEqType(int band) const;
    void setEqGain(int band, float db);
    float getEqGain(int band) const;
    void setEqFrequency(int band, float hz);
    float getEqFrequency(int band) const;
    void setEqQ(int band, float q);
    float getEqQ(int band) const;
    /** The magnitude response in dB at `count` points of the EQ's frequency range. */
    void getCurvePoints(float* points, uint32_t count);

    /** Audio thread. Resets the filter state. */
    void clear() override;
    /** dryWet, then per band: on (byte), type (byte, bands 1 and 4), gain, frequency, Q. */
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override { return std::make_shared<SNBrimvaleVeritone>(); }
    void beforeProcess() override;
};

} // namespace tonaro
