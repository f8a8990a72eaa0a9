#pragma once

#include "View/Effects/EffectKnobPanel.h"

namespace tonaro {

/** The drag-knob rows the two skin reverbs share: mediator ids and effect values of the time,
    low, high and mix knobs, the time with the panel's own text. */
template <typename Reverb> struct EffectReverbKnobs {
    using E = const SNEffectTemplate&;
    static const Reverb& of(E effect) { return static_cast<const Reverb&>(effect); }

    static EffectKnobPanel::DragKnob time(uint32_t label, uint32_t knob, std::string (*text)(float), bool centred) {
        EffectKnobPanel::DragKnob row{label, knob, 11, true, [](E e) { return of(e).time(); },
                                      [text](E, float v) { return text(v); }};
        row.centred = centred;
        return row;
    }
    static EffectKnobPanel::DragKnob low(uint32_t label, uint32_t knob) {
        return {label, knob, 8, true, [](E e) { return of(e).lowEq(); }, {}};
    }
    static EffectKnobPanel::DragKnob high(uint32_t label, uint32_t knob) {
        return {label, knob, 9, true, [](E e) { return of(e).highEq(); }, {}};
    }
    static EffectKnobPanel::DragKnob mix(uint32_t label, uint32_t knob) {
        return {label, knob, 0, true, [](E e) { return e.dryWet(); }, {}};
    }
};

} // namespace tonaro
