#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Pixwell/Nodes/PWColor.h"
#include "View/Effects/EffectTemplateView.h"

namespace tonaro {

class PWFont;
class PWKnob;
class PWNodeTemplate;

/** Base of the full-skin panels (tape, long and stereo delay, talk box, wah, channel strip):
    their value labels, knobs and switches, the knob writes and the tempo-sync switch. Threads:
    as every effect panel's (EffectTemplateView). */
class EffectSkinView : public EffectTemplateView {
public:
    /** Mediator ids of the tempo-sync switch and of the delays' time. */
    static constexpr uint32_t kParamSync = 12;
    static constexpr uint32_t kParamTime = 11;
protected:
    EffectSkinView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

public:
    /** Where a knob's textures and angles come from; entries of the layout table. */
    struct KnobLook {
        const char* knobTexture;
        uint32_t sizeEntry;
        uint32_t knobSizeEntry;
        float minAngle;
        float maxAngle;
        const char* baseTexture = nullptr;
        uint32_t baseSizeEntry = 0;
        uint32_t baseShiftEntry = 0;
        const char* scaleTexture = nullptr;
    };

protected:

    // Construction

    /** A value label at z 2 in `font` (the tiny font without one), anchored bottom-right,
        right-aligned, 10 x 1.5 font sizes big. */
    PWLabel* addSkinValueLabel(platform::CGPoint point, const PWColor& color,
                               std::shared_ptr<PWFont> font = nullptr);
    /** A knob at z 2 centred on the point, values 0..1. */
    PWKnob* addSkinKnob(platform::CGPoint point, const KnobLook& look);
    /** The knob rewrites the label itself: "%.0f %%" of its value x 100. */
    void letKnobOwnLabel(PWKnob& knob, PWLabel& label);
    /** A two-state node (off, on) at z with the size of the entry. */
    PWNode* addSwitch(uint16_t z, const char* offTexture, const char* onTexture, uint8_t alignment,
                      uint32_t sizeEntry);
    /** The sync switch's "ON" / "OFF" caption: tiny font, z 3, centred; placed by the refresh. */
    PWLabel* addSyncStatusLabel(const PWColor& color);
    /** Shows the state's caption at the point, 10 x 1.5 font sizes big. */
    void showSyncStatus(PWLabel& label, bool synced, platform::CGPoint point) const;
    /** The shared pointer the root group holds for its label. */
    std::shared_ptr<PWLabel> sharedLabel(PWLabel* label) const;

    // Touches

    static bool hit(PWNodeTemplate& node, platform::CGPoint point);
    /** A button fires only when the touch started and ended on it. */
    static bool hitBoth(PWNodeTemplate& node, const PWTouch& touch, platform::CGPoint offset);

    // Writes

    /** The knob follows the touch by phase; its value (stepped as set) is then written as a
        continuous control. */
    void knobWidgetTouched(PWKnob& knob, uint32_t param, const PWTouch& touch);
    /** A drag knob from the parameter's current value (the enhancer's drag law), with
        automation or without. */
    void knobDragged(uint32_t param, float current, const PWTouch& touch, bool automated);
    /** A control without automation: values written without recording; the end saves the undo
        step only. */
    void writeUnautomated(uint32_t param, float value, int64_t phase);
    /** The sync switch: the other state, then (given a time knob) the knob's value as the time,
        both without automation; one undo step. Switching on writes the time of the note value
        the knob will show, so that the effect plays the note the panel reads. */
    void toggleSync(bool synced, const PWKnob* timeKnob);
};

} // namespace tonaro
