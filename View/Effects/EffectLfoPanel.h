#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "View/Effects/EffectSkinView.h"

namespace tonaro {

class PWKnob;
class PWLabel;
class PWNode;

/** Base of the talk box's and the wah's panels: a row of knobs led by the LFO rate, which is
    free (0.05 to 20 Hz) or a note value, and the tempo-sync switch with its caption. Threads:
    as every effect panel's (EffectTemplateView). */
class EffectLfoPanel : public EffectSkinView {
public:
    static constexpr uint32_t kParamRate = 1;

    /** "%.0f %%" of v x 200 - 100: -100 % to 100 %, 0 % in the middle. */
    static std::string bipolarText(float value);

    /** Writes the other sync state (the rate stays; the refresh snaps the knob). */
    void syncBtnTouched();
    /** The rate knob follows the touch; the others are dragged. */
    void knobTouched(size_t knob, const PWTouch& touch);

    PWKnob* knob(size_t knob) const { return knobs_[knob]; }
    PWLabel* valueLabel(size_t knob) const { return valueLabels_[knob]; }
    PWNode* syncBtn() const { return syncBtn_; }
    PWLabel* syncStatusLabel() const { return syncStatusLabel_; }

protected:
public:
    /** One knob: entries of its label and itself, mediator id, how it is written and shown.
        The first row is the rate. */
    struct KnobRow {
        uint32_t labelPoint;
        uint32_t knobPoint;
        uint32_t param;
        bool automated;
        /** The knob writes "%.0f %%" of v x 100 itself. */
        bool ownsLabel;
        /** The panel writes bipolarText. */
        bool bipolar;
        float (*value)(const SNEffectTemplate& effect);
    };
    struct LfoLook {
        uint32_t knobSizeEntry, knobTexSizeEntry;
        PWColor labelColor;
        uint32_t syncPoint;
        uint32_t statusOnPoint, statusOffPoint;
    };

protected:

    EffectLfoPanel(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, std::vector<KnobRow> rows,
                   const LfoLook& look);
    /** The switch and the knobs with their labels, after the panel's own first controls. */
    void addSyncAndKnobs();
    /** The effect's sync flag. */
    virtual bool effectSync(const SNEffectTemplate& effect) const = 0;
    /** Switch, knobs, rate and labels from the effect. */
    void showSyncAndKnobs(const SNEffectTemplate& effect);
    /** The first knob whose frame holds the point; knobCount() for none. */
    size_t knobAt(platform::CGPoint point) const;
    size_t knobCount() const { return rows_.size(); }

private:
    void updateValueLabelPositions();

    std::vector<KnobRow> rows_;
    LfoLook look_;
    PWNode* syncBtn_ = nullptr;
    PWLabel* syncStatusLabel_ = nullptr;
    std::vector<PWKnob*> knobs_;
    std::vector<PWLabel*> valueLabels_;
};

} // namespace tonaro
