#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "View/Effects/EffectSkinView.h"

namespace tonaro {

class PWKnob;
class PWLabel;

/** Base of the full-skin panels built of drag knobs (pan and tremolo, rotary speaker, stereo
    width, bit reducer): one value label and one knob per row, refreshed from the effect, labels
    centred under their knobs, and a drag that stays on the knob it started on. Threads: as
    every effect panel's (EffectTemplateView). */
class EffectKnobPanel : public EffectSkinView {
public:
    /** One knob: entries of its label and of itself, the mediator id, how it is written and
        what its label shows. */
    struct DragKnob {
        uint32_t labelPoint;
        uint32_t knobPoint;
        uint32_t param;
        /** Written with automation (else without; the end saves the undo step only). */
        bool automated;
        float (*value)(const SNEffectTemplate& effect);
        /** The label's text of the knob's value; empty: the knob writes "%.0f %%" of its value
            x `ownFactor` itself. */
        std::function<std::string(const SNEffectTemplate& effect, float value)> text;
        float ownFactor = 100;
        /** The refresh centres the label under its knob. */
        bool centred = true;
    };

    /** Touches go to the knob they started on. */
    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    /** The drag rule on the knob from the effect's current value (0 without the effect). */
    void knobTouched(size_t knob, const PWTouch& touch);

    size_t knobCount() const { return rows_.size(); }
    PWKnob* knob(size_t knob) const { return knobs_[knob]; }
    PWLabel* valueLabel(size_t knob) const { return valueLabels_[knob]; }

protected:
    EffectKnobPanel(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** Appends the rows' labels (white at `labelAlpha`) and knobs, in row order. */
    void addDragKnobs(std::vector<DragKnob> rows, const KnobLook& look, float labelAlpha);
    /** The same with labels of that colour in `font` (the tiny font without one). */
    void addDragKnobs(std::vector<DragKnob> rows, const KnobLook& look, const PWColor& labelColor,
                      std::shared_ptr<PWFont> font);
    /** Knob values, then the panel's texts, then the labels centred. */
    void showDragKnobs(const SNEffectTemplate& effect);
    /** The first knob whose frame holds the point; knobCount() for none. */
    size_t knobAt(platform::CGPoint point) const;
    /** Began: the knob under the touch; moved and ended: the knob under its start. False when
        no knob took it. */
    bool routeToKnob(const PWTouch& touch);

private:
    std::vector<DragKnob> rows_;
    std::vector<PWKnob*> knobs_;
    std::vector<PWLabel*> valueLabels_;
};

} // namespace tonaro
