#include "brimvale/effects/dsp/IIRBiQuadFilter.h"

#include <algorithm>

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

void IIRBiQuadFilter::runSection(Section& s, const float* input, float* output, int32_t frames) {
    const float b0 = s.b0, b1 = s.b1, b2 = s.b2, a1 = s.a1, a2 = s.a2;
    // The first two outputs take what reaches before the block from the states.
    float x1 = input[0];
    float y1 = b0 * x1 + s.s1;
    output[0] = y1;
    if (frames == 1) {
        s.s1 = (b1 * x1 - a1 * y1) + s.s2;
        s.s2 = b2 * x1 - a2 * y1;
        return;
    }
    float x2 = x1;
    float y2 = y1;
    x1 = input[1];
    y1 = b0 * x1 + s.s2 + (b1 * x2 - a1 * y2);
    output[1] = y1;
    // Left to right in this grouping: renders are bit-exact with the section's definition.
    for (int32_t i = 2; i < frames; ++i) {
        const float x = input[i];
        const float y = b0 * x + (b1 * x1 - a1 * y1) + (b2 * x2 - a2 * y2);
        output[i] = y;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
    s.s1 = (b1 * x1 - a1 * y1) + (b2 * x2 - a2 * y2);
    s.s2 = b2 * x1 - a2 * y1;
}

} // namespace Brimvale::DSP::Tool::Filter::inline BRIMVALE_SIDE
