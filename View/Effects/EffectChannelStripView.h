#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "View/Effects/EffectSkinView.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class PWKnob;
class PWLabel;
class PWNode;

/** The channel strip's panel: input filter, compressor, gate and saturation, each with a bypass
    button; knobs are dragged, buttons toggle on touch-down, and touching a control of a
    bypassed module switches the module on first. LED chains show the compressor's gain
    reduction and the gate's state on the meter clock; a double tap resets the saturation's low
    EQ, high EQ (tube) and output. The LED chains follow the level notices on the main thread;
    otherwise as every effect panel (EffectTemplateView). */
class EffectChannelStripView final : public EffectSkinView {
public:
    /** The strip's parameters are mediator ids 173 + index. */
    static constexpr uint32_t kFirstParam = 173;
    static constexpr size_t kParamCount = 26;
    static constexpr size_t kReductionLeds = 5;
    static constexpr size_t kGateLeds = 3;
    static constexpr double kDoubleTapSeconds = 0.5;
    /** Defaults the double tap restores: low and high EQ, and the output (the single-precision
        value just above 2/3). */
    static constexpr float kEqDefault = 0.5f;
    static constexpr float kOutputDefault = 0.666667f;

    EffectChannelStripView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    ~EffectChannelStripView() override;

    /** How a knob's label shows the effect's text `text` (its leading number f): frequencies
        "250", "2.5k", "12k"; attacks one decimal below their limit; the Q with two decimals;
        the tape's high EQ in kHz. Empty texts stay empty. */
    static std::string labelText(size_t index, const std::string& text, bool tape);

    /** Drags a knob (mediator id); touching down first switches its module on. */
    void knobTouched(uint32_t param, const PWTouch& touch);
    /** Toggles a button parameter (mediator id); no undo step of its own. */
    void effectBtnTouched(uint32_t param);
    /** Switches the parameter's module on when it is bypassed (bypass buttons excluded). */
    void autoEnableEffectForParam(uint32_t param);
    /** The value as one whole gesture: written, recorded, ended, one undo step. */
    void resetKnob(uint32_t param, float value);

    /** "levelMetering": the LED chains from the modules; nothing while hidden. */
    void updateLevels();
    /** "levelCooldown" and "levelCooldownEnds": every chain LED off. */
    void levelCooldownEnds();

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    /** The button of a button parameter (the tape button for index 21), else nullptr. */
    PWNode* button(size_t index) const { return buttons_[index]; }
    PWNode* led(size_t index) const { return leds_[index]; }
    PWKnob* knob(size_t index) const { return knobs_[index]; }
    PWLabel* label(size_t index) const { return labels_[index]; }
    PWNode* tubeBtn() const { return tubeBtn_; }
    PWNode* tubeLed() const { return tubeLed_; }
    PWNode* unitSign() const { return satDBkHz_; }
    PWNode* reductionLed(size_t i) const { return compReductionLed_[i]; }
    PWNode* gateLed(size_t i) const { return gateStateLed_[i]; }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    void addButton(size_t index, bool bypass);
    void addKnob(size_t index);
    void addKnobLabel(size_t index);
    void addChain(PWNode** leds, size_t count, uint32_t pointEntry, uint32_t sizeEntry,
                  const std::vector<const char*>& textures);
    /** Whether the knob takes touches: a greyed knob (its auto switch on) does not. */
    bool knobActive(size_t index) const;
    /** The first control in parameter order the point hits; -1 for none. */
    int controlAt(platform::CGPoint point, bool knobsOnly) const;
    /** A double tap's reset on the knob under the start point; false when it has none. */
    bool doubleTapReset(platform::CGPoint start);

    std::array<PWNode*, kParamCount> buttons_{};
    std::array<PWNode*, kParamCount> leds_{};
    std::array<PWKnob*, kParamCount> knobs_{};
    std::array<PWLabel*, kParamCount> labels_{};
    PWNode* tubeBtn_ = nullptr;
    PWNode* tubeLed_ = nullptr;
    PWNode* satDBkHz_ = nullptr;
    std::array<PWNode*, kReductionLeds> compReductionLed_{};
    std::array<PWNode*, kGateLeds> gateStateLed_{};
    /** Host time of the last touch end that was not a double tap; 0: none. Main thread. */
    std::atomic<uint64_t> lastTouchTime_{0};
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
