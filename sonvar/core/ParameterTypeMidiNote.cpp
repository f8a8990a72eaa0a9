/*
 * Converts notes to names and back with a fixed scale of 127, replacing the inherited mapping,
 * which rounds by another route and clamps. Because nothing is clamped here, both text methods
 * check the range themselves.
 */
#include "sonvar/core/ParameterTypeMidiNote.h"

#include "sonvar/core/ParameterTypeText.h"

namespace Sonvar {

template <bool SpacedOctave>
ParameterTypeMidiNote<SpacedOctave>::ParameterTypeMidiNote() : ParameterTypeInt(0, 127, u"", u"%.0f", 1) {}

template <bool SpacedOctave> double ParameterTypeMidiNote<SpacedOctave>::toPlain(double normalized) const {
    // Adding 0.5 and truncating rounds to the nearest note: 0.5 gives 63.5 + 0.5 = 64.
    return double(int32_t(normalized * 127.0 + 0.5));
}

template <bool SpacedOctave>
bool ParameterTypeMidiNote<SpacedOctave>::toString(double normalized, char16_t* buffer, int32_t length) const {
    const int32_t note = int32_t(toPlain(normalized));
    // A position of 1.01 gives note 128 and is refused.
    if (note < 0 || note > 127) return false;
    std::u16string name = ParameterTypeText::noteName(note);
    const int32_t octave = ParameterTypeText::noteOctave(note);
    if constexpr (SpacedOctave) {
        name += ParameterTypeText::formatNumber(u"%2.0f", octave);
    } else {
        // Natural notes come with a padding space, which the compact form drops.
        if (name.back() == u' ') name.pop_back();
        name += ParameterTypeText::decimalText(octave);
    }
    return ParameterTypeText::copyToBuffer(name, buffer, length);
}

template <bool SpacedOctave>
bool ParameterTypeMidiNote<SpacedOctave>::fromString(const char16_t* text, double& normalized) const {
    const int32_t note = ParameterTypeText::parseNote(ParameterTypeText::skipSpaces(text));
    if (note < 0 || note > 127) return false;
    normalized = toNormalized(note);
    return true;
}

// The header declares both variants extern, so their code has to be generated here for other files
// to link.
template class ParameterTypeMidiNote<true>;
template class ParameterTypeMidiNote<false>;

} // namespace Sonvar
