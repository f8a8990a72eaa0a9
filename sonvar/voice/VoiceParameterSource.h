#pragma once
// The parameter source of a voice context.
//
// Smallest form so far: the value query the MIDI monitor resolves its controllers 139..146 with.

#include <cstdint>

namespace Sonvar {

class VoiceParameterSource {
public:
    virtual ~VoiceParameterSource() = default;
    /** The value of parameter 100001..100008. */
    virtual float parameterValue(int32_t id) const = 0;
};

} // namespace Sonvar
