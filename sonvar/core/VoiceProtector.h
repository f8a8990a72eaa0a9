#pragma once
// Marks voices that no stealing policy may take.

#include <cstdint>

#include "brimvale/base/FObject.h"
#include "sonvar/core/Voice.h"

namespace Sonvar {

/** Stateless; audio thread. */
class VoiceProtector : public Brimvale::FObject {
    BRIMVALE_CLASS(VoiceProtector, FObject)
public:
    /** Index 0: the process-wide low-note protector; other indexes none. */
    static VoiceProtector* getProtector(int32_t index);

    /** Clears the marks of `voices`, then protects up to `count` of them for the note `record`. */
    virtual void protect(int32_t count, const VoiceOwnerList& voices, const VoiceStartInfo& record) const = 0;
    /** Clears the marks of `voices`. */
    static void clearMarks(const VoiceOwnerList& voices);
};

} // namespace Sonvar
