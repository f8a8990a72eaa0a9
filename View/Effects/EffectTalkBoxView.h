#pragma once

#include <cstdint>
#include <string>

#include "View/Effects/EffectLfoPanel.h"

namespace tonaro {

class PWLabel;
class PWSlider;

/** The talk box's panel: the starting vowel, the LFO's rate (free or synced) and depth, the
    envelope's attack, release and amount, and the mix. The vowel and the envelope amount are
    not automated. Threads: as every effect panel's (EffectTemplateView). */
class EffectTalkBoxView final : public EffectLfoPanel {
public:
    enum Knob : size_t { kRate = 0, kDepth, kAttack, kRelease, kEnvelope, kMix, kKnobCount };
    static constexpr uint32_t kParamVowel = 143;
    static constexpr uint32_t kParamEnvelope = 144;

    EffectTalkBoxView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** "OO", "OU", "AH", "AA", "EH", "EE", "ER", "UH", "OH" (localised); empty for others. */
    static std::string vowelName(int32_t vowel);

    /** The slider follows the touch and writes its vowel in every phase; the end saves the
        undo step first. */
    void vowelSliderTouched(const PWTouch& touch, platform::CGPoint point);

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWSlider* vowelSlider() const { return vowelSlider_; }
    PWLabel* vowelValueLabel() const { return vowelValueLabel_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    bool effectSync(const SNEffectTemplate& effect) const override;
    bool vowelSliderHit(platform::CGPoint point) const;

    PWSlider* vowelSlider_ = nullptr;
    PWLabel* vowelValueLabel_ = nullptr;
};

} // namespace tonaro
