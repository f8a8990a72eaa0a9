/*
 * Filters blocks through cascaded second-order sections, one channel at a time or two channels
 * side by side in vector lanes. Within a block the recursion runs on the last two inputs and
 * outputs held in local variables; the stored states s1 and s2 are read only for the first two
 * frames and rebuilt from those locals at the end. The scalar and paired paths share the same
 * formulas, so blocks may alternate between them. The cascade path also runs two filters in series
 * at once, the second one frame behind the first.
 */
#include "brimvale/effects/dsp/IIRBiQuadFilter.h"

#include <algorithm>

#include "brimvale/effects/dsp/SampleLanes.h"

namespace Brimvale::DSP::Tool::Filter::inline BRIMVALE_SIDE {

int32_t IIRBiQuadFilter::prepare() {
    clearState();
    return BaseDynamicTool::prepare();
}

// Sections beyond the count keep their old states.
void IIRBiQuadFilter::clearState() {
    for (int32_t i = 0; i < count; ++i)
        sections[size_t(i)].s1 = sections[size_t(i)].s2 = 0.0f;
}

// The states are left alone, so a change between blocks carries the running signal on.
void IIRBiQuadFilter::setCoefficients(float b0, float b1, float b2, float a1, float a2) {
    for (int32_t i = 0; i < count; ++i) {
        Section& s = sections[size_t(i)];
        s.a0 = 1.0f;
        s.a1 = a1;
        s.a2 = a2;
        s.b0 = b0;
        s.b1 = b1;
        s.b2 = b2;
    }
}

// Raising the count brings in sections with whatever coefficients and states they last held, so
// set and clear them after this call. On the app side 0 becomes 1 and 40 becomes 16.
void IIRBiQuadFilter::setSectionCount(int32_t sectionCount) {
    count = std::clamp(sectionCount, 1, kMaxSections);
}

void IIRBiQuadFilter::processBlock(const float* input, float* output, int32_t frames) {
    if (frames <= 0) return;
    // Only the first section reads the input; the later ones work in place on the output.
    runSection(sections[0], input, output, frames);
    for (int32_t i = 1; i < count; ++i)
        runSection(sections[size_t(i)], output, output, frames);
}

namespace {

// The section's outputs, coefficients k = b0, b1, b2, a1, a2. The first two outputs of a block
// take what reaches before the block from the states; left to right in this grouping, renders
// are bit-exact with the section's definition.
template <class T> T firstOutput(const T (&k)[5], T x, T s1) {
    return k[0] * x + s1;
}
// The denominator terms are subtracted. With b0 = 1, a1 = -0.5 and the rest 0, inputs 1, 0 from
// cleared states give 1 and then 0 - (-0.5 x 1) = 0.5.
template <class T> T secondOutput(const T (&k)[5], T x, T x1, T y1, T s2) {
    return k[0] * x + s2 + (k[1] * x1 - k[3] * y1);
}
template <class T> T steadyOutput(const T (&k)[5], T x, T x1, T x2, T y1, T y2) {
    return k[0] * x + (k[1] * x1 - k[3] * y1) + (k[2] * x2 - k[4] * y2);
}
/** The states after a block from its last two inputs and outputs. */
template <class T> void statesAfter(const T (&k)[5], T x1, T x2, T y1, T y2, T& s1, T& s2) {
    // Here x1 and y1 are the newest values. Continuing the example above, y1 = 0.5 leaves s1 =
    // 0.25, which is the next output for a zero input.
    s1 = (k[1] * x1 - k[3] * y1) + (k[2] * x2 - k[4] * y2);
    s2 = k[2] * x1 - k[4] * y1;
}

} // namespace

template <class T, class IO>
void IIRBiQuadFilter::runSectionOf(const T (&k)[5], T& s1, T& s2, const IO& io, int32_t frames) {
    T x1 = io.in(0);
    T y1 = firstOutput(k, x1, s1);
    io.out(0, y1);
    if (frames == 1) {
        // One frame offers no second-last input or output, so the old s2 stands in for their
        // terms. s1 must be written first, since the next line overwrites s2.
        s1 = (k[1] * x1 - k[3] * y1) + s2;
        s2 = k[2] * x1 - k[4] * y1;
        return;
    }
    T x2 = x1;
    T y2 = y1;
    x1 = io.in(1);
    y1 = secondOutput(k, x1, x2, y2, s2);
    io.out(1, y1);
    for (int32_t i = 2; i < frames; ++i) {
        // Each input is read before its output is written and older inputs live in x1 and x2,
        // which is what permits processing in place.
        const T x = io.in(i);
        const T y = steadyOutput(k, x, x1, x2, y1, y2);
        io.out(i, y);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
    statesAfter(k, x1, x2, y1, y2, s1, s2);
}

using BRIMVALE_DSP_NAMESPACE::Lanes;
using BRIMVALE_DSP_NAMESPACE::pairLanes;

namespace {

struct MonoFrames {
    const float* input;
    float* output;
    float in(int32_t i) const { return input[i]; }
    void out(int32_t i, float y) const { output[i] = y; }
};

/** Channel 0 in lanes 0 and 2, channel 1 in lanes 1 and 3. */
struct PairFrames {
    const float* const* input;
    float* const* output;
    Lanes in(int32_t i) const {
        return pairLanes(input[0][i], input[1][i]);
    }
    void out(int32_t i, Lanes y) const {
        output[0][i] = y[0];
        output[1][i] = y[1];
    }
};

} // namespace

void IIRBiQuadFilter::runSection(Section& s, const float* input, float* output, int32_t frames) {
    const float k[5] = {s.b0, s.b1, s.b2, s.a1, s.a2};
    runSectionOf(k, s.s1, s.s2, MonoFrames{input, output}, frames);
}

void IIRBiQuadFilter::processPair(IIRBiQuadFilter& left, IIRBiQuadFilter& right, const float* const input[2],
                                  float* const output[2], int32_t frames) {
    if (frames <= 0) return;
    // The lanes carry one section per channel, so longer cascades take the scalar path.
    if (left.count != 1 || right.count != 1) {
        left.processBlock(input[0], output[0], frames);
        right.processBlock(input[1], output[1], frames);
        return;
    }
    Section& l = left.sections[0];
    Section& r = right.sections[0];
    const Lanes k[5] = {pairLanes(l.b0, r.b0), pairLanes(l.b1, r.b1), pairLanes(l.b2, r.b2), pairLanes(l.a1, r.a1),
                        pairLanes(l.a2, r.a2)};
    Lanes s1 = pairLanes(l.s1, r.s1), s2 = pairLanes(l.s2, r.s2);
    runSectionOf(k, s1, s2, PairFrames{input, output}, frames);
    // Lanes 2 and 3 hold copies of lanes 0 and 1, so the first two are enough.
    l.s1 = s1[0];
    r.s1 = s1[1];
    l.s2 = s2[0];
    r.s2 = s2[1];
}

// Both routes give the second pair the complete output of the first; they differ only in how the
// work is interleaved.
void IIRBiQuadFilter::processCascadePair(IIRBiQuadFilter* const first[2], IIRBiQuadFilter* const second[2],
                                         const float* const input[2], float* const output[2], int32_t frames,
                                         float lastOfFirst[2]) {
    const bool single = first[0]->count == 1 && first[1]->count == 1 && second[0]->count == 1 && second[1]->count == 1;
    // The start-up below reads frames 0 to 2 directly, so shorter blocks run the pairs one after
    // the other.
    if (frames < 3 || !single) {
        if (frames <= 0) return;
        processPair(*first[0], *first[1], input, output, frames);
        lastOfFirst[0] = output[0][frames - 1];
        lastOfFirst[1] = output[1][frames - 1];
        processPair(*second[0], *second[1], output, output, frames);
        return;
    }
    // Lanes: the first sections of channels 0 and 1, then their second sections one frame behind.
    Section* a[2] = {&first[0]->sections[0], &first[1]->sections[0]};
    Section* b[2] = {&second[0]->sections[0], &second[1]->sections[0]};
    auto lanesOf = [&](float Section::*m) { return Lanes{a[0]->*m, a[1]->*m, b[0]->*m, b[1]->*m}; };
    const Lanes k[5] = {lanesOf(&Section::b0), lanesOf(&Section::b1), lanesOf(&Section::b2), lanesOf(&Section::a1),
                        lanesOf(&Section::a2)};
    // The first frames one lane at a time: the first sections' frames 0 .. 2, the second's 0 and 1.
    Lanes x1, x2, y1, y2, fed;
    for (int32_t c = 0; c < 2; ++c) {
        const float ka[5] = {a[c]->b0, a[c]->b1, a[c]->b2, a[c]->a1, a[c]->a2};
        const float kb[5] = {b[c]->b0, b[c]->b1, b[c]->b2, b[c]->a1, b[c]->a2};
        const float* in = input[c];
        const float xa0 = in[0], xa1 = in[1], xa2 = in[2];
        const float ya0 = firstOutput(ka, xa0, a[c]->s1);
        const float ya1 = secondOutput(ka, xa1, xa0, ya0, a[c]->s2);
        const float ya2 = steadyOutput(ka, xa2, xa1, xa0, ya1, ya0);
        const float yb0 = firstOutput(kb, ya0, b[c]->s1);
        const float yb1 = secondOutput(kb, ya1, ya0, yb0, b[c]->s2);
        output[c][0] = yb0;
        output[c][1] = yb1;
        x1[c] = xa2, x2[c] = xa1, y1[c] = ya2, y2[c] = ya1;
        // The second section's input history is the first section's output, at frames 1 and 0.
        x1[2 + c] = ya1, x2[2 + c] = ya0, y1[2 + c] = yb1, y2[2 + c] = yb0;
        // The first section's newest output waits here until the second section takes it in the
        // next step.
        fed[c] = ya2;
    }
    auto step = [&](Lanes x) {
        const Lanes y = steadyOutput(k, x, x1, x2, y1, y2);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    };
    for (int32_t t = 3; t < frames; ++t) {
        // Step t computes frame t of the first sections and frame t - 1 of the second. With 4
        // frames the loop runs once, for frames 3 and 2, and the step after it gives the second
        // sections their frame 3.
        const Lanes y = step(Lanes{input[0][t], input[1][t], fed[0], fed[1]});
        output[0][t - 1] = y[2];
        output[1][t - 1] = y[3];
        fed[0] = y[0];
        fed[1] = y[1];
    }
    Lanes s1, s2;
    // The first sections are finished, so their states must be saved before the extra step shifts
    // all four lanes.
    statesAfter(k, x1, x2, y1, y2, s1, s2);
    for (int32_t c = 0; c < 2; ++c) {
        a[c]->s1 = s1[c];
        a[c]->s2 = s2[c];
        lastOfFirst[c] = fed[c];
    }
    // The second sections' last frame (the first sections' lanes idle).
    const Lanes y = step(Lanes{fed[0], fed[1], fed[0], fed[1]});
    output[0][frames - 1] = y[2];
    output[1][frames - 1] = y[3];
    // Now only lanes 2 and 3 are meaningful, as the extra step fed lanes 0 and 1 filler values.
    statesAfter(k, x1, x2, y1, y2, s1, s2);
    for (int32_t c = 0; c < 2; ++c) {
        b[c]->s1 = s1[2 + c];
        b[c]->s2 = s2[2 + c];
    }
}

} // namespace Brimvale::DSP::Tool::Filter::inline BRIMVALE_SIDE
