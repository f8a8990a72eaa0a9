#pragma once
// A MIDI note 0..127 shown as a note name, with or without a space before the octave.

#include "sonvar/core/ParameterTypeInt.h"

namespace Sonvar {

/** note = int(127 x + 0.5), x = note / 127. `SpacedOctave`: "C# 3", "C  3"; else "C#3", "C3". */
template <bool SpacedOctave> class ParameterTypeMidiNote final : public ParameterTypeInt {
public:
    ParameterTypeMidiNote();

    const char* className() const override { return "ParameterTypeMidiNote"; }
    bool isTypeOf(const char* name, bool askBase = true) const override {
        return isSameName(name, "ParameterTypeMidiNote") || (askBase && ParameterTypeInt::isTypeOf(name, true));
    }

    double toPlain(double normalized) const override;
    double toNormalized(double plain) const override { return plain / 127.0; }
    /** False, buffer untouched, for a note outside 0..127. */
    bool toString(double normalized, char16_t* buffer, int32_t length) const override;
    /** A note text; false outside 0..127. */
    bool fromString(const char16_t* text, double& normalized) const override;
    ParameterType* clone() const override { return new ParameterTypeMidiNote(*this); }
};

extern template class ParameterTypeMidiNote<true>;
extern template class ParameterTypeMidiNote<false>;

} // namespace Sonvar
