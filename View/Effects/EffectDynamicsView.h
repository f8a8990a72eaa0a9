#pragma once

#include <cstdint>
#include <vector>

#include "View/Effects/EffectSliderPanel.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class PWLabel;
class PWNode;
class SNDravikDynamicsMeters;

/** Base of the compressor, limiter and noise gate panels: their input and reduction meters,
    driven by the GUI controller's frame clock ("levelMetering" every third frame while the
    engine runs; then 29 frames of "levelMetering" and "levelCooldown" and one
    "levelCooldownEnds"). The meter handlers run on the main thread (observeOnMain; the GUI
    controller posts the notices from the render thread) and take no lock; the effect's meter
    values are atomics that the audio thread writes and the cool-down puts back to rest while
    the engine is idle. */
class EffectDynamicsView : public EffectSliderPanel {
public:
    /** Cool-down steps that bring the meters to rest. */
    static constexpr float kCoolDownSteps = 15;

    /** Meter state kept once per panel class: every panel of the class shares it. Render
        thread. */
    struct MeterState {
        float smoothedLevel = 0;
        float smoothedReduction = 1;
        /** dB: the loudest input and deepest reduction since the last read-out. */
        float heldLevel = 0;
        float heldReduction = 0;
        uint8_t updates = 0;
        float reductionStep = 0;
        float levelStep = 0;
    };
    /** Where the panels differ. */
    struct MeterRules {
        /** The gate's read-outs: "-∞" from -72 dB down, "∞" for a reduction of -55 dB or more. */
        bool gateTexts = false;
        /** The reduction bar falls as slowly as the input bar. */
        bool reductionFalls = false;
        /** The cool-down shows its steps unsmoothed. */
        bool coolDownUnsmoothed = true;
    };

    ~EffectDynamicsView() override;

    /** One meter update ("levelMetering"): nothing while hidden, without the effect or
        unless its bus meters levels. */
    void updateLevels();
    /** One cool-down step ("levelCooldown"): the effect's meter values a fifteenth of their
        first distance nearer to rest. */
    void levelCooldown();
    /** "levelCooldownEnds": the values at rest, shown once, smoothing on again. */
    void levelCooldownEnds();

    PWNode* inLevelBar() const { return inLevelBar_; }
    PWNode* gainRedBar() const { return gainRedBar_; }
    PWLabel* inLevelValueLabel() const { return inLevelValueLabel_; }
    PWLabel* gainRedValueLabel() const { return gainRedValueLabel_; }
    MeterState& meterState() const { return meterState_; }

protected:
    /** `state`: the panel class's own, outliving every panel. */
    EffectDynamicsView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, MeterState& state, MeterRules rules);

    struct MeterLayout {
        uint32_t inTitleEntry, inValueEntry, inBarEntry;
        uint16_t inBarZ;
        uint32_t redTitleEntry, redValueEntry, redBarEntry;
        const char* redTitle;
    };
    /** The two meters' captions, read-outs and bars, and the observers of the clock. */
    void addMeters(const MeterLayout& layout);

private:
    SNDravikDynamicsMeters* metersOf(SNEffectTemplate& effect) const;
    bool busMetersEffect(const SNEffectTemplate& effect) const;
    /** Whether the read-outs change on this update (and the held values with them). */
    bool readOutDue(MeterState& state, float levelDb, float reductionDb) const;
    void showReadOut(MeterState& state, float levelDb, float reductionDb);
    void coolDownStep(SNDravikDynamicsMeters& meters, const MeterState& state);

    MeterState& meterState_;
    MeterRules rules_;
    uint32_t inBarEntry_ = 0, redBarEntry_ = 0;
    PWLabel* inLevelTitleLabel_ = nullptr;
    PWLabel* inLevelValueLabel_ = nullptr;
    PWNode* inLevelBar_ = nullptr;
    PWLabel* gainRedTitleLabel_ = nullptr;
    PWLabel* gainRedValueLabel_ = nullptr;
    PWNode* gainRedBar_ = nullptr;
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
