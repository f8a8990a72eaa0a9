#include "brimvale/effects/dsp/IIRBiQuadFilter.h"

#include <algorithm>

#include "brimvale/effects/dsp/SampleLanes.h"

namespace Brimvale::DSP::Tool::Filter::inline BRIMVALE_SIDE {

int32_t IIRBiQuadFilter::prepare() {
    clearState();
    return BaseDynamicTool::prepare();
}

void IIRBiQuadFilter::clearState() {
    for (int32_t i = 0; i < count; ++i)
        sections[size_t(i)].s1 = sections[size_t(i)].s2 = 0.0f;
}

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

void IIRBiQuadFilter::setSectionCount(int32_t sectionCount) {
    count = std::clamp(sectionCount, 1, kMaxSections);
}

void IIRBiQuadFilter::processBlock(const float* input, float* output, int32_t frames) {
    if (frames <= 0) return;
    runSection(sections[0], input, output, frames);
    for (int32_t i = 1; i < count; ++i)
        runSection(sections[size_t(i)], output, output, frames);
}

template <class T, class IO>
void IIRBiQuadFilter::runSectionOf(const T (&k)[5], T& s1, T& s2, const IO& io, int32_t frames) {
    const T b0 = k[0], b1 = k[1], b2 = k[2], a1 = k[3], a2 = k[4];
    // The first two outputs take what reaches before the block from the states.
    T x1 = io.in(0);
    T y1 = b0 * x1 + s1;
    io.out(0, y1);
    if (frames == 1) {
        s1 = (b1 * x1 - a1 * y1) + s2;
        s2 = b2 * x1 - a2 * y1;
        return;
    }
    T x2 = x1;
    T y2 = y1;
    x1 = io.in(1);
    y1 = b0 * x1 + s2 + (b1 * x2 - a1 * y2);
    io.out(1, y1);
    // Left to right in this grouping: renders are bit-exact with the section's definition.
    for (int32_t i = 2; i < frames; ++i) {
        const T x = io.in(i);
        const T y = b0 * x + (b1 * x1 - a1 * y1) + (b2 * x2 - a2 * y2);
        io.out(i, y);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
    s1 = (b1 * x1 - a1 * y1) + (b2 * x2 - a2 * y2);
    s2 = b2 * x1 - a2 * y1;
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
    l.s1 = s1[0];
    r.s1 = s1[1];
    l.s2 = s2[0];
    r.s2 = s2[1];
}

} // namespace Brimvale::DSP::Tool::Filter::inline BRIMVALE_SIDE
