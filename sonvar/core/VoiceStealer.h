#pragma once
// The policies that pick the voice an earlier note gives up for a new one.

#include <cstdint>

#include "brimvale/base/FObject.h"
#include "sonvar/core/Voice.h"

namespace Sonvar {

class ZoneProcessor;

/** Stateless; one process-wide object per policy number. Audio thread. */
class VoiceStealer : public Brimvale::FObject {
    BRIMVALE_CLASS(VoiceStealer, FObject)
public:
    enum Type : int32_t {
        kFIFO = 0,               // "Last Note Priority"
        kLIFO = 1,               // "First Note Priority"
        kLowestKeyPrio = 2,      // "Low Note Priority"
        kHighestKeyPrio = 3,     // "High Note Priority"
        kLowestAmp = 4,          // "Steal Lowest Amplitude"
        kReleasedNotes = 5,      // "Steal Released Notes"
        kKeyPolyphony = 6,       // key polyphony
        kKeyPolyphonyLowAmp = 7, // key polyphony with "Low Amplitude Stealing"
        kVoicePriority = 8,      // the pool giving voices back
        kTypeCount = 9,
    };

    /** The policy of `type`, or null outside 0..8. Built before first use; never freed. */
    static VoiceStealer* getStealer(int32_t type);

    int32_t type() const { return type_; }

    /** The new best candidate of `voices` against `best` (the earlier calls' result, may be
        null), for a note described by `record`; with `zone` only that zone's voices count.
        Null when there is none or the policy refuses the best. */
    Voice* chooseVoice(const VoiceOwnerList& voices, const VoiceStartInfo& record, Voice* best,
                       const ZoneProcessor* zone) const;

protected:
    explicit VoiceStealer(int32_t type) : type_(type) {}

    /** Besides protection and the zone filter. */
    virtual bool isCandidate(const Voice& voice, const VoiceStartInfo& record) const;
    /** Whether `candidate` becomes the best instead of `best`. */
    virtual bool replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo& record) const = 0;
    /** Whether the final best is refused. */
    virtual bool refuses(const Voice& /*best*/, const VoiceStartInfo& /*record*/) const { return false; }

    /** The record's takesOver flag or the voice's retriggerVoices flag. */
    static bool lenient(const Voice& voice, const VoiceStartInfo& record) {
        return record.takesOver || voice.info().retriggerVoices;
    }
    static bool released(const Voice& voice) { return voice.state() == Voice::kReleased; }
    static bool older(const Voice& a, const Voice& b) { return a.getStartPosition() < b.getStartPosition(); }

private:
    int32_t type_;
};

} // namespace Sonvar
