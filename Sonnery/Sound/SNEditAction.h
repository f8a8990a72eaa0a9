#pragma once

namespace tonaro {

/** The offline edits of a sound's audio file (`SNSound::editRange`). */
enum SNEditAction : int {
    kSNEditTrim = 0,          // keep the range alone
    kSNEditErase = 1,         // remove the range
    kSNEditInsertSilence = 2, // insert range-length frames of silence at its location
    kSNEditReverse = 3,
    kSNEditNormalize = 4,   // parameter: target peak (1 = full scale)
    kSNEditGainLimited = 5, // parameter: gain factor, then a soft limiter
    kSNEditGain = 6,        // parameter: gain factor
    kSNEditFadeIn = 7,      // parameter: curve exponent (1 = linear)
    kSNEditFadeOut = 8,     // parameter: curve exponent
};

} // namespace tonaro
