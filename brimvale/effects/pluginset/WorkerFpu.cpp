/*
 * Runs the feedback tap network in scalar code over one ring buffer. Each frame reads the taps in
 * pairs, sums them into four outputs, mixes each pair with the inputs and writes the filtered
 * result back into the cells it came from. setLayout comes first and setFilterCoefficients after
 * it, since a layout resets the taps and its tap count decides how many table entries are read.
 * Gains and coefficients ramp independently, stepped by process or moved ahead by advance.
 */
#include "brimvale/effects/pluginset/WorkerFpu.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE {

namespace {

enum Coefficient : int32_t { kGain1 = 0, kOut1, kPole1, kGain2, kOut2, kPole2, kCoefficientsPerTap };

} // namespace

// Null when either the ring or the object cannot be allocated.
std::unique_ptr<WorkerFpu> WorkerFpu::create(int32_t ringSamples) {
    const int32_t samples = std::clamp(ringSamples, 1, kRingCapacity);
    auto ring = makeSilentSamples(size_t(samples));
    if (!ring) return nullptr;
    return std::unique_ptr<WorkerFpu>(new (std::nothrow) WorkerFpu(std::move(ring), samples));
}

WorkerFpu::WorkerFpu(SilentSamples samples, int32_t ringSamples)
    : capacity(ringSamples), ring(std::move(samples)) {
    // Covers all kMaxTaps entries, so the list holds valid pointers before the first layout.
    for (int32_t t = 0; t < kMaxTaps; ++t)
        offsetList[size_t(t)] = &tapAt(t).offset;
}

bool WorkerFpu::reserveRing(int32_t samples) {
    samples = std::min(samples, kRingCapacity);
    if (samples <= capacity) return true;
    auto larger = makeSilentSamples(size_t(samples));
    if (!larger) return false;
    // Only the part in use is copied. It fits, because length never exceeds the old capacity.
    std::memcpy(larger.get(), ring.get(), sizeof(float) * size_t(length));
    // This frees the old ring, whose raw pointer process holds for a whole block; the two must not
    // overlap.
    ring = std::move(larger);
    capacity = samples;
    return true;
}

WorkerFpu::~WorkerFpu() = default;

void WorkerFpu::setLayout(int32_t n, int32_t ringLength, const int32_t* positions, const float* weightsA,
                          const float* weightsB) {
    // Taps work in pairs, so an odd count loses one (7 becomes 6). At least two are used, so the
    // tables need two entries even for a smaller n.
    taps = std::clamp(n & ~1, 2, kMaxTaps);
    length = std::clamp(ringLength, 1, capacity);
    for (int32_t t = 0; t < taps; ++t) {
        Tap& tap = tapAt(t);
        tap = Tap{};
        tap.offset = std::clamp(positions[t], 0, length - 1);
        tap.weightA = weightsA[t];
        tap.weightB = weightsB[t];
        // The list points at the offsets instead of copying them, so wrapOffsets changes the taps
        // themselves.
        offsetList[size_t(t)] = &tap.offset;
    }
    // Exchange sort by offset, ascending.
    for (int32_t i = 0; i < taps; ++i)
        for (int32_t j = i + 1; j < taps; ++j)
            if (*offsetList[size_t(j)] < *offsetList[size_t(i)]) std::swap(offsetList[size_t(i)], offsetList[size_t(j)]);
    cursor = 0;
    coefRampLeft = 0;
    // The largest offset is the first to reach the ring's end.
    wrapIndex = taps - 1;
}

void WorkerFpu::setFilterCoefficients(const float* gain1, const float* zero1, const float* pole1,
                                      const float* gain2, const float* zero2, const float* pole2,
                                      int32_t rampLength) {
    for (int32_t t = 0; t < taps; ++t) {
        // The second and fifth entries hold zero + pole, not the zero, as the one-state filter in
        // process needs the sum.
        const float target[kCoefficientsPerTap] = {gain1[t], zero1[t] + pole1[t], pole1[t],
                                                   gain2[t], zero2[t] + pole2[t], pole2[t]};
        Tap& tap = tapAt(t);
        // Tap 5 is side 1 of pair 2, so its steps start at column 6.
        float* step = &increments[size_t(t / 2)][size_t((t % 2) * kCoefficientsPerTap)];
        for (int32_t c = 0; c < kCoefficientsPerTap; ++c) {
            if (rampLength <= 0)
                tap.coef[c] = target[c];
            else
                step[c] = (target[c] - tap.coef[c]) / float(rampLength);
        }
    }
    coefRampLeft = std::max(rampLength, 0);
}

void WorkerFpu::setGains(int32_t rampLength, float in, float out) {
    if (rampLength <= 0) {
        inGain = in;
        outGain = out;
        gainRampLeft = 0;
        return;
    }
    inGainStep = (in - inGain) / float(rampLength);
    outGainStep = (out - outGain) / float(rampLength);
    inGainTarget = in;
    outGainTarget = out;
    gainRampLeft = rampLength;
}

void WorkerFpu::stepRamps(bool gains, bool coefficients) {
    if (gains && gainRampLeft > 0) {
        // The last step lands on the targets, so that a gain of 0 is exactly 0.
        const bool last = --gainRampLeft == 0;
        inGain = last ? inGainTarget : inGain + inGainStep;
        outGain = last ? outGainTarget : outGain + outGainStep;
    }
    if (coefficients && coefRampLeft > 0) {
        // Coefficients end on the sum of their steps, which matches the target up to rounding.
        --coefRampLeft;
        for (int32_t m = 0; m < taps / 2; ++m) {
            const auto& step = increments[size_t(m)];
            for (int32_t side = 0; side < 2; ++side)
                for (int32_t c = 0; c < kCoefficientsPerTap; ++c)
                    pairs[size_t(m)].tap[side].coef[c] += step[size_t(side * kCoefficientsPerTap + c)];
        }
    }
}

// The cursor is not wrapped; a tap that reaches the end has its offset lowered by the length. With
// length 10 and offsets 2 and 6, the 6 becomes -4 at cursor 4 and the 2 becomes -8 at cursor 8.
// Taps wrap in descending order of offset, so checking one is enough, and the loop handles equal
// offsets.
void WorkerFpu::wrapOffsets() {
    while (cursor + *offsetList[size_t(wrapIndex)] >= length) {
        *offsetList[size_t(wrapIndex)] -= length;
        wrapIndex = wrapIndex == 0 ? taps - 1 : wrapIndex - 1;
    }
}

void WorkerFpu::process(int32_t n, const float* inL, const float* inR, float* out0, float* out1, float* out2,
                        float* out3) {
    float* samples = ring.get();
    const int32_t pairCount = taps / 2;
    const float h = diffusion;
    for (int32_t i = 0; i < n; ++i) {
        const float x = inL[i];
        const float y = inR[i];
        // Taken before the ramp step, while outGain is read after it: during a ramp the input gain
        // lags the output gain by one frame.
        const float gIn = inGain;
        stepRamps(true, true);
        float sign = 1.0f;
        float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;
        for (int32_t m = 0; m < pairCount; ++m) {
            Tap& a = pairs[size_t(m)].tap[0];
            Tap& b = pairs[size_t(m)].tap[1];
            float& cellA = samples[cursor + a.offset];
            float& cellB = samples[cursor + b.offset];
            // Both cells are read before either is written. What a tap writes is next read by the
            // tap with the next smaller offset: with length 10 and offsets 2 and 6, after 4 frames
            // one way and 6 the other.
            const float v = cellA;
            const float w = cellB;
            s0 += v * a.weightA;
            s1 += v * a.weightB;
            s2 += w * b.weightA;
            s3 += w * b.weightB;
            // Without input this rotates the pair by 45 degrees and doubles its energy (v = 1, w =
            // 0 gives 1 and -1), so the filter gains must take that back for the tail to decay.
            const float branch[2] = {x * gIn + v + sign * w, y * gIn + w - sign * v};
            sign = -sign;
            Tap* both[2] = {&a, &b};
            for (int32_t side = 0; side < 2; ++side) {
                Tap& t = *both[side];
                const float u = branch[side] * t.coef[kGain1];
                // With s as the state, y = u + (zero + pole) s and s' = u + pole s give (1 + zero
                // z^-1) / (1 - pole z^-1).
                const float y1 = u + t.state1 * t.coef[kOut1];
                t.state1 = u + t.state1 * t.coef[kPole1];
                const float u2 = y1 * t.coef[kGain2];
                const float y2 = u2 + t.state2 * t.coef[kOut2];
                t.state2 = u2 + t.state2 * t.coef[kPole2];
                // A first-order all-pass, (z^-1 - h) / (1 - h z^-1): it shifts phase and leaves
                // the level at each frequency alone.
                const float r = t.diffusionState - h * y2;
                t.diffusionState = y2 + h * r;
                (side == 0 ? cellA : cellB) = r;
            }
        }
        ++cursor;
        wrapOffsets();
        out0[i] = s0 * outGain;
        out1[i] = s1 * outGain;
        out2[i] = s2 * outGain;
        out3[i] = s3 * outGain;
    }
}

void WorkerFpu::advance(int32_t n) {
    const int32_t gainSteps = std::min(n, gainRampLeft);
    gainRampLeft -= gainSteps;
    // The gainSteps test matters when no ramp runs: setGains without a ramp leaves the targets
    // untouched, so they may be old. With 4 steps left, advance(10) takes 4 and lands on the
    // target.
    inGain = gainRampLeft == 0 && gainSteps > 0 ? inGainTarget : inGain + inGainStep * float(gainSteps);
    outGain = gainRampLeft == 0 && gainSteps > 0 ? outGainTarget : outGain + outGainStep * float(gainSteps);
    const int32_t coefSteps = std::min(n, coefRampLeft);
    for (int32_t m = 0; m < taps / 2 && coefSteps > 0; ++m)
        for (int32_t side = 0; side < 2; ++side)
            for (int32_t c = 0; c < kCoefficientsPerTap; ++c)
                pairs[size_t(m)].tap[side].coef[c] +=
                    increments[size_t(m)][size_t(side * kCoefficientsPerTap + c)] * float(coefSteps);
    coefRampLeft -= coefSteps;
}

// Cursor, offsets and running ramps are kept.
void WorkerFpu::clear() {
    std::memset(ring.get(), 0, sizeof(float) * size_t(length));
    for (auto& pair : pairs)
        for (auto& tap : pair.tap)
            tap.state1 = tap.state2 = tap.diffusionState = 0.0f;
}

int64_t WorkerFpu::tapIndex(int32_t tap) const {
    return cursor + tapAt(tap).offset;
}

// `which` follows the Coefficient order, so 1 and 4 return zero + pole.
float WorkerFpu::coefficient(int32_t tap, int32_t which) const {
    return tapAt(tap).coef[std::clamp(which, 0, kCoefficientsPerTap - 1)];
}

} // namespace Brimvale::PluginSet::ChambraPlugin::inline BRIMVALE_SIDE
