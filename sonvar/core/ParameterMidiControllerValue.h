#pragma once
// The value of a MIDI controller parameter: the controller menu's own texts.

#include "sonvar/core/ParameterValue.h"
#include "sonvar/voice/MidiControllerValue.h"

namespace Sonvar {

/** Shows and reads the controller menu's texts instead of the type's. */
class ParameterMidiControllerValue final : public ParameterValue<MidiControllerValue> {
public:
    using ParameterValue<MidiControllerValue>::ParameterValue;
    ParameterMidiControllerValue(const ParameterMidiControllerValue&) = default;
    Brimvale::CmObject* clone() const override { return new ParameterMidiControllerValue(*this); }

    void toString(Brimvale::String& out) override { MidiControllerValue::toString(out); }
    void fromString(const char16_t* text) override { MidiControllerValue::fromString(text); }
};

} // namespace Sonvar
