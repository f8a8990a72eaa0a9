#pragma once
// The synth rendered through its entry functions as the app's synth track drives it, with the
// measurements a sound designer makes on the result.

// The synth library's build of the plug-in SDK comes first (see the entry header).
#include "sonvar/registry/SynthelleEntry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace SynthTesting {

/** When the test's parameters reach the synth: queued before the first block, or after one. */
enum class SetTime { BeforeFirstBlock, AfterFirstBlock };
/** "SetBeforeFirstBlock" or "SetAfterFirstBlock", for test names. */
const char* setTimeName(SetTime when);

/** One synth instance (the module started for it) at `rate`, activated as the app activates
    it: rate, block size and six voices queued for the first block. Renders stereo blocks
    and keeps the left channel. */
class SynthRenderRig {
public:
    static constexpr int32_t kBlock = 512;

    explicit SynthRenderRig(double rate);
    ~SynthRenderRig();
    SynthRenderRig(const SynthRenderRig&) = delete;
    SynthRenderRig& operator=(const SynthRenderRig&) = delete;

    /** Queues a normalized value for the next block. */
    void set(int32_t id, double normalized);
    /** The normalized value of `plainIndex` of a list parameter with `items` entries. */
    void setIndex(int32_t id, int32_t plainIndex, int32_t items);
    void noteOn(int32_t key, int32_t velocity = 100);
    void noteOff(int32_t key);
    /** Renders at least `seconds` (whole blocks), appended to `left` and `right`; stops after a
        block once `goOn` answers false. */
    void render(double seconds, const std::function<bool()>& goOn = {});
    /** Renders one block, which also delivers what was queued. */
    void renderBlock();
    /** The synth's state as a host saves it; empty (and a test failure) when saving fails. */
    std::vector<uint8_t> saveState();

    double rate() const { return rate_; }
    size_t frames() const { return left.size(); }
    size_t frameAt(double seconds) const { return size_t(seconds * rate_); }
    Brimvale::Synthelle::IAudioFx& fx() { return *fx_; }

    std::vector<float> left;
    std::vector<float> right;

private:
    double rate_;
    Brimvale::Synthelle::IAudioFx* fx_ = nullptr;
};

/** Frequency in Hz of a steady tone in [from, to), from its rising zero crossings
    interpolated linearly; 0 with fewer than two crossings. */
double measuredFrequency(const std::vector<float>& samples, size_t from, size_t to, double rate);
/** Cents of `hz` above the equal-tempered frequency of `key` (A4 = key 69 = 440 Hz). */
double centsFromKey(double hz, int32_t key);
/** RMS over [from, to). */
double rms(const std::vector<float>& samples, size_t from, size_t to);
double peak(const std::vector<float>& samples, size_t from, size_t to);
/** Seconds from `from` until the level, in 10 ms windows, first stays 60 dB below the
    level of the window just before `from`; -1 when it never does. */
double decayTimeTo60dB(const std::vector<float>& samples, size_t from, double rate);
/** Amplitude of the component at `hz` in [from, to) (a single-bin DFT with a Hann window). */
double toneAmplitude(const std::vector<float>& samples, size_t from, size_t to, double hz, double rate);
/** RMS of the difference between two renders over [from, to), relative to the first's RMS. */
double relativeDifference(const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t to);

} // namespace SynthTesting
