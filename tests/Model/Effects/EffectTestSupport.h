#pragma once
// Signals, block rendering, WAV output and parameter-table rows for the built-in effects'
// tests.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Sonnery/Effects/SNEffectTemplate.h"
#include "tests/support/ControlAudit.h"

namespace tonaro::testing {

/** Two channel buffers of equal length. */
struct StereoSignal {
    std::vector<float> left, right;

    explicit StereoSignal(size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t frames() const { return left.size(); }
    /** Appends `frames` frames of digital silence. */
    void appendSilence(size_t frames);
};

/** A two-bar drum loop at 120 bpm (kick, snare, hats from a fixed-seed noise) with an
    A minor chord of sines under it; peaks below 0.9. */
StereoSignal makeTestLoop(float sampleRate, float seconds);
/** The test loop of `seconds` with `silenceSeconds` of silence after it; made once per
    length and rate (test thread only) and copied. */
StereoSignal testLoopWithSilence(float sampleRate, float seconds, float silenceSeconds);
/** A sine of the given amplitude on both channels. */
StereoSignal makeSine(float sampleRate, size_t frames, float frequency, float amplitude);

/** Renders the signal in place, `block` frames at a time, as a bus does: both buffers for a
    two-channel effect, else the left one. */
void renderInBlocks(SNEffectTemplate& effect, StereoSignal& signal, uint32_t block);
/** As above, handing each rendered block to `sink`; stops once the sink answers false. */
void renderInBlocks(SNEffectTemplate& effect, StereoSignal& signal, uint32_t block,
                    const tonaro::test::BlockSink& sink);
/** Renders one block of `frames` frames starting at `offset`. */
void renderBlock(SNEffectTemplate& effect, StereoSignal& signal, size_t offset, uint32_t frames);

/** Writes a 32-bit float stereo WAV file. */
void writeWav(const std::filesystem::path& path, const StereoSignal& signal, uint32_t sampleRate);
/** The folder for the tests' rendered WAV files, created on first use. */
std::filesystem::path renderFolder();

/** Peak magnitude of frames [from, to) of both channels; NaN when a sample is not finite. */
float peakOf(const StereoSignal& signal, size_t from, size_t to);
/** The largest magnitude of the left channel's second difference over [from, to): near 0 for
    a smooth low tone, large at a click or a jump. */
float clickPeakOf(const std::vector<float>& channel, size_t from, size_t to);
/** The share of the left channel's energy in [from, to) that a best-fitting sine of
    `frequency` does not explain: distortion, noise and clicks. */
float residualShareOf(const std::vector<float>& channel, size_t from, size_t to, float frequency,
                      float sampleRate);
/** Whether a sample in [from, to) is subnormal. */
bool hasSubnormal(const StereoSignal& signal, size_t from, size_t to);

/** The effect's parameter stream. */
std::string paramBytes(const SNEffectTemplate& effect);
/** Little-endian bytes of a float. */
std::string floatBytes(float value);

/** One parameter of an effect's stream, type-erased. */
struct EffectParam {
    std::string name;
    std::function<float(const SNEffectTemplate&)> get;
    std::function<void(SNEffectTemplate&, float)> set;
    float defaultValue;
    bool byteField;    // one byte in the stream, else a 4-byte float
    bool raisesUpdate; // the setter raises requireUpdate
    float probe;       // a value the stream test stores
};

template <typename Effect, typename R, typename A>
EffectParam floatParam(std::string name, R (Effect::*get)() const, void (Effect::*set)(A), float def,
                       bool raisesUpdate = true) {
    return {std::move(name),
            [get](const SNEffectTemplate& e) { return float((static_cast<const Effect&>(e).*get)()); },
            [set](SNEffectTemplate& e, float v) { (static_cast<Effect&>(e).*set)(A(v)); },
            def,
            false,
            raisesUpdate,
            0.0f};
}

template <typename Effect, typename R, typename A>
EffectParam byteParam(std::string name, R (Effect::*get)() const, void (Effect::*set)(A), float def,
                      float probe, bool raisesUpdate = true) {
    EffectParam p = floatParam(std::move(name), get, set, def, raisesUpdate);
    p.byteField = true;
    p.probe = probe;
    return p;
}

/** One effect of the family with its stream parameters in stream order. */
struct EffectRow {
    std::string name;
    uint32_t typeId;
    std::function<std::shared_ptr<SNEffectTemplate>()> make;
    std::vector<EffectParam> params;
    float defaultDryWet; // after creation
    float peakLimit;     // largest output peak the test loop may give at the defaults
};

inline void PrintTo(const EffectRow& row, std::ostream* out) {
    *out << row.name;
}

template <typename Effect> std::function<std::shared_ptr<SNEffectTemplate>()> maker() {
    return [] { return std::make_shared<Effect>(); };
}

/** The rows of all built-in effects. */
const std::vector<EffectRow>& familyRows();

} // namespace tonaro::testing
