/*
 * Chooses the voice to give up for a new note, by one of several interchangeable policies.
 * getStealer() hands out a shared policy object, and its chooseVoice() walks a voice list, filters
 * by isCandidate(), keeps the better of two voices by replaces() and finally lets refuses() veto
 * the winner. The policies hold no state between calls; a search over several lists is carried by
 * the caller, who passes each result on as the next `best`.
 */
#include "sonvar/core/VoiceStealer.h"

#include "sonvar/core/VoiceStealerPolicies.h"

namespace Sonvar {

namespace {

// Built while the program loads, so that no lookup creates one on the audio thread; never freed.
VoiceStealer* const kVoiceStealers[VoiceStealer::kTypeCount] = {
    new VoiceStealerFIFO,          new VoiceStealerLIFO,          new VoiceStealerLowestKeyPrio,
    new VoiceStealerHighestKeyPrio, new VoiceStealerLowestAmp,     new VoiceStealerReleasedNotes,
    new VoiceStealerKeyPolyphony,  new VoiceStealerKeyPolyphonyLowAmp, new VoiceStealerVoicePriority,
};

} // namespace

VoiceStealer* VoiceStealer::getStealer(int32_t type) {
    // The type is used directly as the table index, so the table must stay in the order of the
    // Type enumerators: 5 has to yield the released-notes policy.
    return type >= 0 && type < kTypeCount ? kVoiceStealers[type] : nullptr;
}

bool VoiceStealer::isCandidate(const Voice& voice, const VoiceStartInfo& record) const {
    return record.voiceGroup < 0 || voice.info().voiceGroup == record.voiceGroup;
}

// The veto falls on the winner alone, with no second choice: if the best voice is refused the
// answer is null, even when another candidate would have passed. It also applies to a `best`
// handed in from an earlier list.
Voice* VoiceStealer::chooseVoice(const VoiceOwnerList& voices, const VoiceStartInfo& record, Voice* best,
                                 const ZoneProcessor* zone) const {
    for (Voice* voice = voices.first(); voice != nullptr; voice = VoiceOwnerList::next(voice)) {
        if (voice->isProtected || (zone != nullptr && voice->info().zone != zone)) continue;
        if (!isCandidate(*voice, record)) continue;
        if (best == nullptr || replaces(*voice, *best, record)) best = voice;
    }
    if (best != nullptr && refuses(*best, record)) return nullptr;
    return best;
}

// FIFO

bool VoiceStealerFIFO::replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo& record) const {
    // On equal start positions the first voice found stays, unless the lenient case lets the later
    // one in the list take over.
    return older(candidate, best) ||
           (lenient(candidate, record) && candidate.getStartPosition() == best.getStartPosition());
}

// A held voice must have started before the note; the lenient case also accepts one that started
// at the same position. Released voices are exempt from the test.
bool VoiceStealerFIFO::refuses(const Voice& best, const VoiceStartInfo& record) const {
    if (released(best)) return false;
    return lenient(best, record) ? best.getStartPosition() > record.startPosition
                                 : best.getStartPosition() >= record.startPosition;
}

// LIFO

bool VoiceStealerLIFO::replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo& record) const {
    // Among released voices the oldest goes first, the reverse of the newest-first order used for
    // held ones.
    if (released(candidate)) return !released(best) || older(candidate, best);
    if (released(best)) return false; // a released voice is given up before any held one
    return older(best, candidate) ||
           (lenient(candidate, record) && candidate.getStartPosition() == best.getStartPosition());
}

// With the newest held voice at position 200, a note at 300 is refused, since the earlier note has
// the right to stay; a note at 100 may take it.
bool VoiceStealerLIFO::refuses(const Voice& best, const VoiceStartInfo& record) const {
    if (released(best)) return false;
    return lenient(best, record) ? best.getStartPosition() < record.startPosition
                                 : best.getStartPosition() <= record.startPosition;
}

// Key priorities

bool VoiceStealerLowestKeyPrio::replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo&) const {
    if (released(candidate)) return !released(best) || older(candidate, best);
    return !released(best) && candidate.getKey() > best.getKey();
}

// With keys 48 and 60 held, 60 is the best: a new note at 55 takes it, one at 64 is refused. An
// equal key is not refused.
bool VoiceStealerLowestKeyPrio::refuses(const Voice& best, const VoiceStartInfo& record) const {
    return !released(best) && best.getKey() < record.key;
}

bool VoiceStealerHighestKeyPrio::replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo&) const {
    if (released(candidate)) return !released(best) || older(candidate, best);
    return !released(best) && candidate.getKey() < best.getKey();
}

// The mirror case: with keys 48 and 60 held, 48 is the best, so a new note at 55 takes it and one
// at 40 is refused.
bool VoiceStealerHighestKeyPrio::refuses(const Voice& best, const VoiceStartInfo& record) const {
    return !released(best) && best.getKey() > record.key;
}

// Amplitude, released notes

bool VoiceStealerLowestAmp::replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo&) const {
    return candidate.getAmplitude() < best.getAmplitude();
}

bool VoiceStealerReleasedNotes::replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo&) const {
    if (released(candidate) != released(best)) return released(candidate);
    return older(candidate, best);
}

// Unlike the policies above, this test applies to released voices too. A voice that started at the
// note's own position may still be taken.
bool VoiceStealerReleasedNotes::refuses(const Voice& best, const VoiceStartInfo& record) const {
    return best.getStartPosition() > record.startPosition;
}

// Key polyphony

bool VoiceStealerKeyPolyphony::isCandidate(const Voice& voice, const VoiceStartInfo& record) const {
    // This replaces the voice group test of the base class, so the group plays no part here; a
    // negative key in the record admits every key.
    return record.key < 0 || voice.getKey() == record.key;
}

bool VoiceStealerKeyPolyphony::replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo&) const {
    return older(candidate, best);
}

// Voices from the note's own start position are refused as well, so a note that starts several
// voices on one key does not take its own.
bool VoiceStealerKeyPolyphony::refuses(const Voice& best, const VoiceStartInfo& record) const {
    return !(best.getStartPosition() < record.startPosition);
}

bool VoiceStealerKeyPolyphonyLowAmp::replaces(const Voice& candidate, const Voice& best,
                                              const VoiceStartInfo& record) const {
    // A best from the note's own start position would be refused by the inherited test, so the
    // next candidate displaces it whatever its amplitude.
    return best.getStartPosition() == record.startPosition || candidate.getAmplitude() < best.getAmplitude();
}

// Voice priority

bool VoiceStealerVoicePriority::isCandidate(const Voice& voice, const VoiceStartInfo&) const {
    // Excluded here rather than in refuses(), so that a held-priority voice cannot win and hide
    // others that may be taken.
    return voice.info().priority != kHoldPriority;
}

bool VoiceStealerVoicePriority::replaces(const Voice& candidate, const Voice& best, const VoiceStartInfo&) const {
    const int32_t a = candidate.info().priority;
    const int32_t b = best.info().priority;
    // Priority outweighs age: priority 0 started at 900 goes before priority 1 started at 500.
    // With both equal, the later one in the list wins.
    return a < b || (a == b && !(candidate.getStartPosition() > best.getStartPosition()));
}

} // namespace Sonvar
