/*
 * Makes deterministic stereo test signals, runs effects over them and measures or saves the
 * result. The effects work in place: a signal goes in as input and the same buffers hold the
 * output afterwards, so a test that needs both keeps its own copy. Rendering in blocks goes
 * through the single-block call, which hands the effect pointers into the two channel vectors. The
 * measuring functions only read, and take a half-open range of frames, from inclusive and to
 * exclusive.
 */
#include "tests/Model/Effects/EffectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <tuple>

namespace tonaro::testing {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBeatsPerSecond = 2.0f; // 120 bpm

// Shifting out the low byte first gives little-endian output whatever the host's byte order:
// 44100, or 0xAC44, becomes 44 AC 00 00.
void put32(std::ostream& out, uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
}

void put16(std::ostream& out, uint16_t v) {
    const char b[2] = {char(v), char(v >> 8)};
    out.write(b, 2);
}

} // namespace

void StereoSignal::appendSilence(size_t frames) {
    left.resize(left.size() + frames, 0.0f);
    right.resize(right.size() + frames, 0.0f);
}

StereoSignal makeTestLoop(float sampleRate, float seconds) {
    const size_t frames = size_t(sampleRate * seconds);
    StereoSignal s(frames);
    // The fixed seed makes repeated calls give the same noise, so two renderings of the loop can
    // be compared sample by sample.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const float chord[3] = {220.0f, 261.63f, 329.63f};
    // Truncated to whole frames: 44100 / 2 / 4 = 5512.5 becomes 5512. The rate must be at least 8,
    // or the divisions by this count below divide by zero.
    const size_t sixteenth = size_t(sampleRate / kBeatsPerSecond / 4.0f);
    for (size_t i = 0; i < frames; ++i) {
        const float t = float(i) / sampleRate;
        const size_t step = i / sixteenth;
        const float inStep = float(i % sixteenth) / sampleRate;
        float kick = 0.0f, snare = 0.0f, hat = 0.0f;
        // Eight sixteenths are two beats, so the kick falls about once a second and the snare half
        // a second after it. The kick's pitch starts at 50 + 80 = 130 Hz and settles at 50 Hz.
        if (step % 8 == 0)
            kick = 0.5f * std::sin(2.0f * kPi * (50.0f + 80.0f * std::exp(-inStep * 30.0f)) * inStep) *
                   std::exp(-inStep * 12.0f);
        if (step % 8 == 4) snare = 0.3f * noise(random) * std::exp(-inStep * 25.0f);
        if (step % 2 == 1) hat = 0.08f * noise(random) * std::exp(-inStep * 80.0f);
        float pad = 0.0f;
        for (float f : chord)
            pad += 0.08f * std::sin(2.0f * kPi * f * t);
        s.left[i] = kick + snare + 0.8f * hat + pad;
        s.right[i] = kick + 0.8f * snare + hat + 0.9f * pad;
    }
    return s;
}

StereoSignal testLoopWithSilence(float sampleRate, float seconds, float silenceSeconds) {
    // Keyed by the exact three floats. Callers receive a copy, so rendering over it leaves the
    // kept signal intact.
    static std::map<std::tuple<float, float, float>, StereoSignal> made;
    auto [known, added] = made.try_emplace({sampleRate, seconds, silenceSeconds});
    if (added) {
        known->second = makeTestLoop(sampleRate, seconds);
        known->second.appendSilence(size_t(sampleRate * silenceSeconds));
    }
    return known->second;
}

StereoSignal makeSine(float sampleRate, size_t frames, float frequency, float amplitude) {
    StereoSignal s(frames);
    for (size_t i = 0; i < frames; ++i)
        s.left[i] = s.right[i] = amplitude * std::sin(2.0f * kPi * frequency * float(i) / sampleRate);
    return s;
}

// The caller keeps offset + frames within the signal; nothing here checks it.
void renderBlock(SNEffectTemplate& effect, StereoSignal& signal, size_t offset, uint32_t frames) {
    float* buffers[2] = {signal.left.data() + offset, signal.right.data() + offset};
    effect.renderBuffer(buffers, frames);
}

void renderInBlocks(SNEffectTemplate& effect, StereoSignal& signal, uint32_t block) {
    renderInBlocks(effect, signal, block, {});
}

void renderInBlocks(SNEffectTemplate& effect, StereoSignal& signal, uint32_t block,
                    const tonaro::test::BlockSink& sink) {
    // The block must not be zero, or the offset never advances. The last block is cut to what is
    // left: 132300 frames in blocks of 512 end with one of 204. When the sink returns false, the
    // frames after that block keep their input.
    for (size_t offset = 0; offset < signal.frames(); offset += block) {
        const auto frames = uint32_t(std::min<size_t>(block, signal.frames() - offset));
        renderBlock(effect, signal, offset, frames);
        if (sink && !sink(signal.left.data() + offset, signal.right.data() + offset, frames)) return;
    }
}

void writeWav(const std::filesystem::path& path, const StereoSignal& signal, uint32_t sampleRate) {
    std::ofstream out(path, std::ios::binary);
    const uint32_t dataBytes = uint32_t(signal.frames() * 2 * sizeof(float));
    out.write("RIFF", 4);
    // The size counts what follows this field: 4 for WAVE, 8 + 18 for the format chunk, 8 for the
    // data header, then the samples.
    put32(out, 38 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 18);
    put16(out, 3); // IEEE float
    put16(out, 2);
    put32(out, sampleRate);
    // Bytes per second: two channels of 4-byte floats make 8 bytes a frame.
    put32(out, sampleRate * 8);
    put16(out, 8);
    put16(out, 32);
    put16(out, 0); // no extension
    out.write("data", 4);
    put32(out, dataBytes);
    for (size_t i = 0; i < signal.frames(); ++i) {
        out.write(reinterpret_cast<const char*>(&signal.left[i]), 4);
        out.write(reinterpret_cast<const char*>(&signal.right[i]), 4);
    }
}

std::filesystem::path renderFolder() {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "tonaro-effects";
    std::filesystem::create_directories(folder);
    return folder;
}

float peakOf(const StereoSignal& signal, size_t from, size_t to) {
    float peak = 0.0f;
    for (size_t i = from; i < to && i < signal.frames(); ++i) {
        for (float x : {signal.left[i], signal.right[i]}) {
            // Returned at once because std::max would drop a NaN and hide it. The NAN result also
            // fails any greater-than or less-than check on the peak. An empty range gives 0.
            if (!std::isfinite(x)) return NAN;
            peak = std::max(peak, std::fabs(x));
        }
    }
    return peak;
}

float clickPeakOf(const std::vector<float>& channel, size_t from, size_t to) {
    float peak = 0.0f;
    // The second difference nearly cancels smooth sound and keeps jumps: a full-scale 220 Hz sine
    // at 44.1 kHz gives about 0.001, a lone sample of 0.1 gives 0.2. It needs two earlier samples,
    // hence the start at 2.
    for (size_t i = std::max<size_t>(from, 2); i < to && i < channel.size(); ++i)
        peak = std::max(peak, std::fabs(channel[i] - 2.0f * channel[i - 1] + channel[i - 2]));
    return peak;
}

float residualShareOf(const std::vector<float>& channel, size_t from, size_t to, float frequency,
                      float sampleRate) {
    const double w = 2.0 * std::numbers::pi * double(frequency) / double(sampleRate);
    double c = 0.0, s = 0.0, cc = 0.0, ss = 0.0, cs = 0.0, energy = 0.0;
    for (size_t i = from; i < to; ++i) {
        const double x = channel[i], u = std::cos(w * double(i)), v = std::sin(w * double(i));
        c += x * u, s += x * v, cc += u * u, ss += v * v, cs += u * v, energy += x * x;
    }
    // Least squares over the cosine and the sine of the window.
    const double det = cc * ss - cs * cs;
    // Solves a cc + b cs = c and a cs + b ss = s. The cross term cs matters when the window does
    // not hold whole periods. The window needs at least two frames, since a single one makes det
    // zero.
    const double a = (c * ss - s * cs) / det, b = (s * cc - c * cs) / det;
    double residual = 0.0;
    for (size_t i = from; i < to; ++i) {
        const double e = channel[i] - a * std::cos(w * double(i)) - b * std::sin(w * double(i));
        residual += e * e;
    }
    // About 0 for a pure sine of that frequency, near 1 when it is absent; silence gives 0 instead
    // of dividing by zero.
    return energy > 0.0 ? float(residual / energy) : 0.0f;
}

bool hasSubnormal(const StereoSignal& signal, size_t from, size_t to) {
    for (size_t i = from; i < to && i < signal.frames(); ++i)
        if (std::fpclassify(signal.left[i]) == FP_SUBNORMAL ||
            std::fpclassify(signal.right[i]) == FP_SUBNORMAL)
            return true;
    return false;
}

std::string paramBytes(const SNEffectTemplate& effect) {
    std::stringstream stream;
    effect.getParams(stream);
    return stream.str();
}

std::string floatBytes(float value) {
    char b[4];
    std::memcpy(b, &value, 4);
    // The explicit length keeps zero bytes, which 1.0f contains.
    return std::string(b, 4);
}

} // namespace tonaro::testing
