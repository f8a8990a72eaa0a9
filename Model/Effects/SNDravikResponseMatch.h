#pragma once
// Filters of the built-in effects written for 44.1 kHz, moved to another rate by their
// response in Hz rather than by their poles: the form for filters inside feedback loops,
// where a small difference of gain per pass adds up. At 44.1 kHz every function returns its
// input unchanged. Any thread; no allocation.

namespace tonaro {

/** Where filters inside feedback loops are matched: high in the band, so that the gain per
    pass stays within a third of a dB at 96 kHz from 160 Hz to 11 kHz. */
constexpr float kDravikMatchedHz = 9000.0f;

/** The coefficient c of a one-pole lowpass y += c (x - y) at the design rate, for frames
    `ratio` design frames long (see dravikDesignRatio): the filter whose gain at `hz` is the
    design's, and at low frequencies nearly so. */
float dravikOnePoleMatchedAt(float c, float ratio, float hz);

/** Where swept all-passes are matched in phase when their sweep spans most of the band. */
constexpr float kDravikPhaseMatchedHz = 7500.0f;

/** The coefficient c of a first-order all-pass (c + z^-1) / (1 + c z^-1) at the design rate,
    for frames `ratio` design frames long: the all-pass whose phase passes -90 degrees at the
    same frequency in Hz. */
float dravikAllPassAt(float c, float ratio);

/** As dravikAllPassAt, the all-pass whose phase at `hz` is the design's instead. */
float dravikAllPassMatchedAt(float c, float ratio, float hz);

} // namespace tonaro
