#pragma once

#include <cstdint>
#include <string>

#include "View/Effects/EffectSkinView.h"

namespace tonaro {

class PWLabel;
class PWNode;

/** The amp simulator's panel: its skin shows the chosen amplifier's picture (only that one
    loaded, swapped on the render thread between frames), model buttons stepping through the
    eight models with wrap, drive and treble drag knobs, and an audition button of its own. The
    main thread owns it (EffectTemplateView); a model's picture loads on the render thread after
    a frame, then shows on the main thread, and the one it replaced unloads on the render
    thread. */
class EffectAmpSimView final : public EffectSkinView {
public:
    static constexpr uint32_t kParamModel = 127;
    static constexpr uint32_t kParamDrive = 7;
    static constexpr uint32_t kParamTreble = 9;
    static constexpr int32_t kModelCount = 8;
    /** The treble knob's lowest value and its drag rate (half the drive's). */
    static constexpr float kTrebleMinimum = 0.5f;
    static constexpr float kTrebleDragPerPoint = 0.002f;
    /** The knobs' sweep in degrees. */
    static constexpr float kKnobSweep = 270;

    EffectAmpSimView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** The localised caption of a model; empty outside 0..7. */
    static std::string modelName(int32_t model);
    /** The artwork of a model, "effect_ampsim_ac" ...; empty outside 0..7. */
    static std::string modelTexture(int32_t model);

    void setVisible(bool visible) override;
    /** The controls, then the artwork of the effect's model. */
    void update() override;
    /** Swaps the artwork to the effect's model after the next frame, unless it shows it. */
    void updatePanelTexture();
    void previewBtnTouched() override;
    void previewBtnReleased() override;
    /** The previous (from the first: the last) and the next (from the last: the first) model;
        one undo step each. Nothing without the effect. */
    void modelMinusBtnTouched();
    void modelPlusBtnTouched();

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWNode* artwork() const { return artwork_; }
    PWLabel* modelValueLabel() const { return modelValueLabel_; }
    PWNode* modelMinusBtn() const { return modelMinusBtn_; }
    PWNode* modelPlusBtn() const { return modelPlusBtn_; }
    PWNode* driveKnob() const { return driveKnob_; }
    PWNode* trebleKnob() const { return trebleKnob_; }

private:
    void updateFrom(SNEffectTemplate& effect) override;
    void stepModel(int32_t step);
    /** The knob under the point takes the touch by the drag rule; false for none. */
    bool knobTouched(platform::CGPoint hit, const PWTouch& touch);

    PWNode* artwork_ = nullptr;
    PWLabel* modelTitleLabel_ = nullptr;
    PWLabel* modelValueLabel_ = nullptr;
    PWNode* modelMinusBtn_ = nullptr;
    PWNode* modelPlusBtn_ = nullptr;
    PWLabel* driveTitleLabel_ = nullptr;
    PWNode* driveKnob_ = nullptr;
    PWLabel* trebleTitleLabel_ = nullptr;
    PWNode* trebleKnob_ = nullptr;
};

} // namespace tonaro
