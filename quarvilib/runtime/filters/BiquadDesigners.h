#pragma once
// Designers of one or two biquad sections from musical parameters: bells, band filters, shelves,
// all-passes and cut filters. Frequencies are in Hz and kept inside (0, Nyquist), widths and Q
// above 0, so every section is finite and stable. Audio thread safe: no allocation, no lock.

#include <cstdint>

#include "quarvilib/runtime/filters/BIQUAD.h"

namespace qrQuarviV12_6_0_140 {

// All-passes and frequency moves.

/** First-order all-pass with its -90° point at the frequency; stores the angle; returns 1. */
int Ord1_AP(double frequency, BIQUAD& section, int32_t sampleRate);
/** Second-order all-pass with its -180° point at the frequency; width 1 is the half-band one. */
void Ord2_AP(double frequency, double width, BIQUAD& section, int32_t sampleRate);
/** Second-order all-pass, -180° at the centre, with the given phase cosine at the edge; stores
    the centre angle. */
void Ord2APPh(double centre, double edge, double phaseCosine, BIQUAD& section, int32_t sampleRate);
/** The prototype moved from a quarter of the sample rate to the frequency; stores the angle. */
void BiquadBilinear(BIQUAD prototype, BIQUAD& section, int32_t sampleRate, double frequency);
/** The prototype moved from its own cut-off (a fraction of the sample rate) to the frequency. */
void BiquadBilinearPreWarp(BIQUAD prototype, BIQUAD& section, int32_t sampleRate, double frequency,
                           double prototypeFraction);

// Bells and band filters (gain 0 dB gives the unity section).

/** Peaking section with gain K at the frequency; with constantWidth its width does not shrink
    with the gain. Stores the angle. */
void ComputeMitraBiquad(bool constantWidth, double frequency, double q, double gainDb, BIQUAD& section,
                        int32_t sampleRate);
/** Band-pass (unit gain at the frequency) or band-stop section. */
void ComputeMitraBandPS(bool bandPass, double frequency, double q, BIQUAD& section, int32_t sampleRate);
/** Bell whose lower band edge (set by Q) has half the gain in dB. Stores the angle. */
void GFBell(double frequency, double gainDb, double q, BIQUAD& section, int32_t sampleRate);

// Shelves (gain 0 dB gives the unity section).

/** First-order shelf: low shelf gain K at 0 Hz, high shelf K at Nyquist. Stores the angle. */
void ShelvCf(bool lowShelf, double frequency, double gainDb, BIQUAD& section, int32_t sampleRate);
/** First-order shelf in the peaking form; constantWidth keeps its slope. Stores the angle. */
void Shelv(bool constantWidth, bool highShelf, double frequency, double gainDb, BIQUAD& section,
           int32_t sampleRate);
/** Second-order shelf with resonance Q and half the gain in dB at the frequency. Stores the angle. */
void ResShelv(bool lowShelf, double frequency, double gainDb, double q, BIQUAD& section, int32_t sampleRate);

// Cut filters.

/** Second-order Butterworth low- or high-pass; stores the angle. */
void O2Butterworth(bool highPass, double frequency, BIQUAD& section, int32_t sampleRate);
/** Third-order cut filter as a first-order and a second-order section; width 1 is Butterworth. */
void Ord3_CutFilter(bool highPass, double frequency, double width, BIQUAD& firstOrder, BIQUAD& secondOrder,
                    int32_t sampleRate);

} // namespace qrQuarviV12_6_0_140
