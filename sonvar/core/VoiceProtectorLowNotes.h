#pragma once
// Protection of the voices of the lowest keys before a polyphony steal.

#include "sonvar/core/VoiceProtector.h"

namespace Sonvar {

/** The `count` lowest distinct keys are protected, one voice per key; the highest of them only
    when the new note lies above it. */
class VoiceProtectorLowNotes final : public VoiceProtector {
    BRIMVALE_CLASS(VoiceProtectorLowNotes, VoiceProtector)
public:
    void protect(int32_t count, const VoiceOwnerList& voices, const VoiceStartInfo& record) const override;
};

} // namespace Sonvar
