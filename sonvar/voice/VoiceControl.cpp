/*
 * Turns normalised parameters into voice settings and keeps three of them, key-on delay, glide and
 * release delay, as sample counts. Each count comes either from milliseconds or, when synced, from
 * a note value and the tempo. setParameter recomputes just the count its setting belongs to, while
 * a new sample rate or tempo recomputes all three, so readers can use the counts directly.
 */
#include "sonvar/voice/VoiceControl.h"

#include "sonvar/registry/VoiceParameterTables.h"

namespace Sonvar {

namespace {

constexpr uint32_t kVoiceNoteValueLengths[] = {0, 1, 2, 4, 8, 16, 32, 64, 128, 256};

} // namespace

// Index 3 gives 4, a quarter note. The 0 for "Off" and for an index outside the table makes
// syncedSamples return 0.
uint32_t VoiceControl::noteValueLength(int32_t index) {
    return index >= 0 && index < int32_t(sizeof kVoiceNoteValueLengths / sizeof kVoiceNoteValueLengths[0])
               ? kVoiceNoteValueLengths[index]
               : 0;
}

VoiceControl::VoiceControl() {
    // The default glide of 100 ms needs its count of 4410 samples at 44100 Hz; both delays default
    // to 0 ms, so their counts of 0 already fit.
    recomputeGlide();
}

void VoiceControl::setParameter(int32_t id, double normalized) {
    const double plain = voiceControlParameterTable().toPlain(id, normalized);
    const bool on = normalized >= 0.5;
    const int32_t index = int32_t(plain);
    // Time settings leave this switch with break to reach the recompute below; the others feed no
    // count and return at once.
    switch (id) {
    case kSync: keyOnDelaySync = on; break;
    case kKeyOnDelay: keyOnDelayMs = uint32_t(plain); break;
    case kKeyOnDelayNote:
        // Shared by the three note-value menus: it holds the index of whichever was set last.
        lastNoteValueIndex = index;
        keyOnDelayNote = noteValueLength(index);
        break;
    case kTriplets: keyOnTriplet = on; break;
    case kGlideTime: glideMs = uint32_t(plain + 0.5); break; // whole ms, as the type shows them
    case kGlideSync: glideSync = on; break;
    case kGlideSyncTriplet: glideTriplet = on; break;
    case kGlideSyncValue:
        lastNoteValueIndex = index;
        glideNote = noteValueLength(index);
        break;
    case kReleaseDelay: releaseDelayMs = uint32_t(plain); break;
    case kReleaseDelaySyncValue:
        lastNoteValueIndex = index;
        releaseDelayNote = noteValueLength(index);
        break;
    case kReleaseDelaySyncTriplet: releaseTriplet = on; break;
    case kReleaseDelaySync: releaseDelaySync = on; break;
    case kPriority: priority = index; return;
    // Menu entry 0 becomes -1 for "Off" and entry 128 becomes 127. The glide and variation groups
    // are shifted the same way.
    case kVoiceGroup: voiceGroup = index - 1; return;
    case kFadeOut: fadeOutMs = uint32_t(plain); return;
    case kGlideOn: glideOn = on; return;
    case kGlideFingered: glideFingered = on; return;
    case kUseStartRange: useStartRange = on; return;
    case kGlideGroup: glideGroup = index - 1; return;
    case kReleaseMode: releaseMode = index; return;
    case kReleaseLevelAmount: releaseLevelAmount = float(plain / 100.0); return;
    case kUnisonEnable: unisonOn = on; return;
    case kUnisonVoices: unisonVoices = uint32_t(plain); return;
    case kUnisonDetune: unisonDetune = plain; return;
    case kUnisonPan: unisonPanOffset = plain / 100.0; return;
    case kUnisonDelay: unisonDelayMs = uint32_t(plain); return;
    case kVariationGroup: variationGroup = index - 1; return;
    case kGlideMode: glideMode = index; return;
    case kGlideCurve: glideCurve = index; return;
    case kUnisonDistribution: unisonDistribution = plain / 100.0; return;
    case kTriggerNoteOff: triggerNoteOff = on; return;
    default: return;
    }
    switch (id) { // a time setting: its own group's count
    case kSync:
    case kKeyOnDelay:
    case kKeyOnDelayNote:
    case kTriplets: recomputeKeyOnDelay(); return;
    case kGlideTime:
    case kGlideSync:
    case kGlideSyncTriplet:
    case kGlideSyncValue: recomputeGlide(); return;
    // Takes in every id not listed above, so a new time setting that breaks out of the first
    // switch needs its own case here unless it belongs to the release delay.
    default: recomputeReleaseDelay(); return;
    }
}

void VoiceControl::setSampleRate(double rate) {
    // Drops any fraction of a hertz; the counts are built from the whole number.
    sampleRate = uint32_t(rate);
    recomputeKeyOnDelay();
    recomputeGlide();
    recomputeReleaseDelay();
}

void VoiceControl::setTempo(double quartersPerMinute) {
    tempo = quartersPerMinute;
    recomputeKeyOnDelay();
    recomputeGlide();
    recomputeReleaseDelay();
}

int64_t VoiceControl::syncedSamples(uint32_t note, bool triplet) const {
    if (note == 0 || tempo <= 0.0) return 0;
    // A whole note lasts 240 / tempo seconds. A quarter at 120 and 44100 Hz is 44100 * 240 / (4 *
    // 120) = 22050 samples, as a triplet 14700.
    return int64_t((triplet ? 2.0 / 3.0 : 1.0) * double(sampleRate) * 240.0 / (double(note) * tempo));
}

int64_t VoiceControl::delaySamples(uint32_t ms) const {
    // The division drops the fraction: 1 ms at 44100 Hz gives 44 samples. The product wraps at
    // 2^32, which at that rate is reached from 97392 ms.
    return int64_t(uint32_t(sampleRate * ms) / 1000u);
}

void VoiceControl::recomputeKeyOnDelay() {
    keyOnDelaySamples = keyOnDelaySync ? syncedSamples(keyOnDelayNote, keyOnTriplet) : delaySamples(keyOnDelayMs);
}

void VoiceControl::recomputeGlide() {
    glideSamples = glideSync ? syncedSamples(glideNote, glideTriplet) : int64_t(double(uint32_t(sampleRate * glideMs)) / 1000.0);
}

void VoiceControl::recomputeReleaseDelay() {
    releaseDelaySamples =
        releaseDelaySync ? syncedSamples(releaseDelayNote, releaseTriplet) : delaySamples(releaseDelayMs);
}

} // namespace Sonvar
