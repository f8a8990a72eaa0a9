#pragma once
// What the host tells an algorithm of the music: tempo and time signature.
// Written by the shell as the host reports it (render thread), read by the algorithm's hooks.

namespace qrQuarviV12_6_0_140 {

/** A field of -1 in a value the shell sends means "unchanged". */
struct ZCMusicInfo {
    static constexpr double kUnchanged = -1.0;

    /** Kept as the shell sends it (it never changes it). */
    float fFirst = 1.0f;
    double fTempo = 120.0;
    float fTimeSigDenominator = 4.0f;
    float fTimeSigNumerator = 4.0f;
};

} // namespace qrQuarviV12_6_0_140
