#pragma once
// The nine stealing policies, by the number the voice managers and voice groups choose them with.

#include "sonvar/core/VoiceStealer.h"

namespace Sonvar {

/** "Last Note Priority": the oldest voice; never one that started with or after the new note. */
class VoiceStealerFIFO final : public VoiceStealer {
public:
    VoiceStealerFIFO() : VoiceStealer(kFIFO) {}
    bool replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo& record) const override;
    bool refuses(const Voice& best, const VoiceStartInfo& record) const override;
};

/** "First Note Priority": a released voice, else the newest; never a held voice for a later note. */
class VoiceStealerLIFO final : public VoiceStealer {
public:
    VoiceStealerLIFO() : VoiceStealer(kLIFO) {}
    bool replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo& record) const override;
    bool refuses(const Voice& best, const VoiceStartInfo& record) const override;
};

/** "Low Note Priority": a released voice, else the highest key; never a held voice below the new key. */
class VoiceStealerLowestKeyPrio final : public VoiceStealer {
public:
    VoiceStealerLowestKeyPrio() : VoiceStealer(kLowestKeyPrio) {}
    bool replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo& record) const override;
    bool refuses(const Voice& best, const VoiceStartInfo& record) const override;
};

/** "High Note Priority": a released voice, else the lowest key; never a held voice above the new key. */
class VoiceStealerHighestKeyPrio final : public VoiceStealer {
public:
    VoiceStealerHighestKeyPrio() : VoiceStealer(kHighestKeyPrio) {}
    bool replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo& record) const override;
    bool refuses(const Voice& best, const VoiceStartInfo& record) const override;
};

/** "Steal Lowest Amplitude"; equal amplitudes keep the first found. */
class VoiceStealerLowestAmp final : public VoiceStealer {
public:
    VoiceStealerLowestAmp() : VoiceStealer(kLowestAmp) {}
    bool replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo& record) const override;
};

/** "Steal Released Notes": released before held, then the oldest; never a voice newer than the note. */
class VoiceStealerReleasedNotes final : public VoiceStealer {
public:
    VoiceStealerReleasedNotes() : VoiceStealer(kReleasedNotes) {}
    bool replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo& record) const override;
    bool refuses(const Voice& best, const VoiceStartInfo& record) const override;
};

/** Key polyphony: the oldest voice of the new note's key, started before the note. */
class VoiceStealerKeyPolyphony : public VoiceStealer {
public:
    VoiceStealerKeyPolyphony() : VoiceStealer(kKeyPolyphony) {}
    bool replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo& record) const override;
    bool refuses(const Voice& best, const VoiceStartInfo& record) const override;

protected:
    explicit VoiceStealerKeyPolyphony(int32_t type) : VoiceStealer(type) {}
    bool isCandidate(const Voice& voice, const VoiceStartInfo& record) const override;
};

/** Key polyphony with "Low Amplitude Stealing": the quietest voice of the key. */
class VoiceStealerKeyPolyphonyLowAmp final : public VoiceStealerKeyPolyphony {
public:
    VoiceStealerKeyPolyphonyLowAmp() : VoiceStealerKeyPolyphony(kKeyPolyphonyLowAmp) {}
    bool replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo& record) const override;
};

/** The pool shrinking: the lowest priority, the older of equals; never a "Hold" voice. */
class VoiceStealerVoicePriority final : public VoiceStealer {
public:
    static constexpr int32_t kHoldPriority = 3;
    VoiceStealerVoicePriority() : VoiceStealer(kVoicePriority) {}
    bool isCandidate(const Voice& voice, const VoiceStartInfo& record) const override;
    bool replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo& record) const override;
};

} // namespace Sonvar
