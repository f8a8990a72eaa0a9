// The equaliser's process functions, loaded from the module by name, against an offline
// double-precision cascade: snapping, glide and bypass times, peaks, denormals, precision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "plugins/eqwell/EqwnMemoryLayout.h"
#include "quarvilib/runtime/filters/BiquadDesigners.h"
#include "quarvilib/runtime/filters/FilterConversions.h"
#include "tests/plugins/EqwellModule.h"
#include "tests/support/AllocationCounter.h"

namespace qr = qrQuarviV12_6_0_140;
using qr::Eqwell::EqwnMemoryLayout;
using tonaro::testing::EqwellImages;
using tonaro::testing::EqwellModule;
using tonaro::testing::RunBlock;

namespace {

// Drives the process functions directly on byte images of coefficient and state memory. A Rig
// fills the coefficient image with designed sections and raises the reset flag in the state image;
// Run then passes blocks through the function, and the tests read samples or state words back at
// the layout's offsets. State carries over from one Run to the next, so the order of runs inside a
// test matters: the first one consumes the reset flag and adopts the targets. Expected values come
// from a double-precision cascade, from exact words in the images or from recorded fingerprints.
constexpr int kRate = 48000;

struct Variant {
    const char* function;
    int bands;
    int channels;
};

// Tests pick entries by index, so the order is fixed: 0 is one band mono, 6 is ten bands mono and
// 13 is ten bands stereo. The rows of recorded fingerprints follow the same order.
const Variant kVariants[] = {{"Eqw1Mproc", 1, 1}, {"Eqw2Mproc", 2, 1}, {"Eqw3Mproc", 3, 1}, {"Eqw4Mproc", 4, 1},
                             {"Eqw6Mproc", 6, 1}, {"Eqw8Mproc", 8, 1}, {"EqwnMproc", 10, 1}, {"Eqw1Sproc", 1, 2},
                             {"Eqw2Sproc", 2, 2}, {"Eqw3Sproc", 3, 2}, {"Eqw4Sproc", 4, 2}, {"Eqw6Sproc", 6, 2},
                             {"Eqw8Sproc", 8, 2}, {"EqwnSproc", 10, 2}};

/** One variant's memory with designed bells as targets and the initial state image. */
class Rig {
public:
    // The images take their sizes from layout, which works because layout is declared before them
    // and members are built in declaration order.
    explicit Rig(const Variant& variant)
        : layout{variant.bands, variant.channels}, images(layout.CoefBytes(), layout.StateBytes()),
          process(EqwellModule::Get().Process(variant.function)) {
        for (int ch = 0; ch < layout.channels; ++ch) {
            for (int band = 0; band < layout.bands; ++band) {
                qr::BIQUAD section;
                // Bells an octave apart from 60 Hz, the right channel half an octave higher, with
                // alternating boosts and cuts. Band 3 is asked for at 480 Hz on the left and 679
                // Hz on the right, so a mix-up of bands or channels changes the output.
                qr::ComputeMitraBiquad(true, 60.0 * std::pow(2.0, band + ch * 0.5), 1.2, band % 2 == 0 ? 6.0 : -4.0,
                                       section, kRate);
                SetTarget(ch, band, section);
            }
            images.Put(images.coefs, layout.Glide(ch), qr::msToDspCoef(8.0, kRate));
            images.Put(images.coefs, layout.BypassGlide(ch), qr::msToDspCoef(50.0, kRate));
        }
        // With 1 the histories keep full double precision, which the comparison with Reference
        // needs; with 0 the mono functions round them to float.
        images.Put<int32_t>(images.coefs, layout.PrecisionFlag(), 1);
        // Makes the first call start on the targets. The state image begins zeroed, so without the
        // flag the current coefficients would have to glide up from zero and the first samples
        // would miss the reference.
        images.Put<int32_t>(images.states, layout.ResetFlag(), 1);
    }
    // Records the section for Reference and writes it as the new target. The state image is left
    // alone, so once a block has run the function glides to the new section unless the reset flag
    // is raised again.
    void SetTarget(int ch, int band, const qr::BIQUAD& s) {
        // Takes effect on the first call, from the constructor; later calls find the size already
        // right and keep the other sections.
        sections.resize(std::size_t(layout.channels * layout.bands));
        sections[std::size_t(ch * layout.bands + band)] = s;
        // The feedback coefficients are stored negated, so a section can add all five products.
        // Reference works from the unnegated section and subtracts them instead.
        const double c[5] = {s.b0, s.b1, s.b2, -s.a1, -s.a2};
        for (int k = 0; k < 5; ++k) images.Put(images.coefs, layout.Coef(band, ch, k), c[k]);
    }
    /** `frames` samples of a sine (any channel count) through the process function. */
    std::vector<std::vector<float>> Run(const std::vector<std::vector<float>>& input) {
        // RunBlock needs writable channel buffers, so the function gets a copy and the caller's
        // input stays as it was for later comparison.
        std::vector<std::vector<float>> in = input;
        std::vector<std::vector<float>> out(in.size(), std::vector<float>(in[0].size()));
        RunBlock(process, images, in, out);
        return out;
    }
    // The right channel runs 7 samples ahead, so the two channels differ. The phase starts again
    // at each call, which means that consecutive runs do not join into one continuous sine.
    std::vector<std::vector<float>> Signal(int frames, double frequency = 997.0) const {
        std::vector<std::vector<float>> in(std::size_t(layout.channels), std::vector<float>(std::size_t(frames)));
        for (std::size_t ch = 0; ch < in.size(); ++ch)
            for (int n = 0; n < frames; ++n) in[ch][std::size_t(n)] = float(0.5 * std::sin(2 * M_PI * frequency * (n + int(ch) * 7) / kRate));
        return in;
    }
    /** The cascade of the target sections in double precision, fresh histories. */
    std::vector<double> Reference(int ch, const std::vector<float>& input) const {
        std::vector<double> signal(input.begin(), input.end());
        // Running each section over the whole signal gives the same result as a cascade per
        // sample, since a section depends only on its predecessor's output and its own history.
        for (int band = 0; band < layout.bands; ++band) {
            const qr::BIQUAD& s = sections[std::size_t(ch * layout.bands + band)];
            // Histories start at zero for each band, so the result matches only the first run of a
            // Rig.
            double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
            for (double& v : signal) {
                const double y = s.b0 * v + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
                // The order matters: the older values move back before the newer ones replace
                // them, and v is overwritten last because x1 still needs the input sample.
                x2 = x1, x1 = v, y2 = y1, y1 = y, v = y;
            }
        }
        return signal;
    }
    // Runs from 0.0, the equalised signal alone, to 1.0, the dry input alone.
    double Mix() const { return images.Read<double>(images.states, layout.BypassMix()); }
    float Peak(int ch) const { return images.Read<float>(images.states, layout.Peak(ch)); }

    EqwnMemoryLayout layout;
    EqwellImages images;
    qr::ZPAPI_PROCESS_MEMORY::NativeProcessFunction process;
    // Indexed by ch * bands + band. A target put straight into the coefficient image does not
    // reach this list, so Reference would then describe the former section.
    std::vector<qr::BIQUAD> sections;
};

TEST(EqwellProcess, EveryExportRunsItsCascadeFromTheFirstSampleAndCountsTheFrames) {
    for (const Variant& variant : kVariants) {
        Rig rig(variant);
        ASSERT_NE(rig.process, nullptr) << variant.function;
        const auto in = rig.Signal(2048);
        const auto out = rig.Run(in);
        for (int ch = 0; ch < variant.channels; ++ch) {
            const std::vector<double> expected = rig.Reference(ch, in[std::size_t(ch)]);
            double worst = 0;
            for (std::size_t n = 0; n < expected.size(); ++n) worst = std::max(worst, std::fabs(out[std::size_t(ch)][n] - expected[n]));
            // Floats just below 1.0 lie 6e-8 apart, so 1e-6 leaves room for rounding the output to
            // float but not for a glide at the start.
            EXPECT_LT(worst, 1e-6) << variant.function << " channel " << ch;
        }
        EXPECT_EQ(rig.images.Read<int32_t>(rig.images.states, rig.layout.ResetFlag()), 0) << variant.function;
    }
}

TEST(EqwellProcess, TheCountResultIsTheFrameCountAndAnEmptyBlockStillPrepares) {
    Rig rig(kVariants[13]);
    // Each buffer holds a single sample, so 1 is the largest frame count that may be passed with
    // them.
    std::vector<std::vector<float>> in(2, std::vector<float>(1)), out(2, std::vector<float>(1));
    qr::ZPAPI_PROCESS_MEMORY::QuarviSoundBuf inputs[2], outputs[2];
    for (int ch = 0; ch < 2; ++ch) inputs[ch].pData = in[ch].data(), outputs[ch].pData = out[ch].data();
    qr::ZPAPI_PROCESS_MEMORY::sNativeShellInfo shell;
    for (const int frames : {0, -3, 1}) {
        // A start value that equals none of the frame counts, so a count the function did not
        // write would show.
        int processed = 12345;
        // Raised again for each count, since the previous call cleared it. The checks below then
        // show that even 0 and -3 frames take over the targets.
        rig.images.Put<int32_t>(rig.images.states, rig.layout.ResetFlag(), 1);
        rig.process(inputs, 2, frames, outputs, 2, &processed, rig.images.coefs.data(), rig.images.states.data(), nullptr, &shell);
        EXPECT_EQ(processed, frames);
        EXPECT_EQ(rig.images.Read<int32_t>(rig.images.states, rig.layout.ResetFlag()), 0) << frames;
        EXPECT_EQ(rig.images.Read<double>(rig.images.states, rig.layout.CurrentCoef(0, 0, 0)), rig.sections[0].b0) << frames;
    }
}

TEST(EqwellProcess, AMovedTargetGlidesAndIsSnappedOnceWithinItsThreshold) {
    for (const Variant& variant : {kVariants[6], kVariants[13]}) {
        Rig rig(variant);
        rig.Run(rig.Signal(64));
        // One offset serves both images: the current coefficients lie in the state image where
        // their targets lie in the coefficient image.
        const std::size_t at = rig.layout.Coef(2, 0, 0);
        // This is b0 of the third band, a feed-forward coefficient, so a step as large as 1.0
        // cannot make the section unstable.
        const double target = rig.images.Read<double>(rig.images.coefs, at) + 1.0;
        rig.images.Put(rig.images.coefs, at, target);
        // Comes to 110 blocks, and the loop adds one: 7104 samples or 148 ms. An exponential glide
        // of 8 ms leaves exp(-18.5), about 1e-8 of the step, which is inside the 1e-7 checked
        // below; after the first block 0.85 of it is still to go.
        const int blocks147ms = int(0.147 * kRate) / 64;
        double before = 0;
        for (int block = 0; block < blocks147ms + 1; ++block) {
            rig.Run(rig.Signal(64));
            const double current = rig.images.Read<double>(rig.images.states, at);
            if (block == 0) EXPECT_GT(std::fabs(current - target), 0.5) << "glides, no jump";
            before = current;
        }
        EXPECT_LT(std::fabs(before - target), 1e-7) << variant.function;
        // Close is not yet equal: these further blocks give the function the chance to snap, after
        // which the value must match the target exactly.
        rig.Run(rig.Signal(64));
        rig.Run(rig.Signal(64));
        EXPECT_EQ(rig.images.Read<double>(rig.images.states, at), target) << variant.function;
    }
}

TEST(EqwellProcess, BypassFadesToTheDryInputInHalfASecondAndBack) {
    for (const Variant& variant : {kVariants[0], kVariants[13]}) {
        Rig rig(variant);
        rig.Run(rig.Signal(512));
        EXPECT_EQ(rig.Mix(), 0.0);
        rig.images.Put<int32_t>(rig.images.coefs, rig.layout.BypassFlag(), 1);
        // 0.47 s is 9.4 time constants of 50 ms, which leaves about 8e-5 of the fade. The mix
        // therefore passes 0.9999 but has not reached 1.0.
        const int frames = int(0.47 * kRate);
        rig.Run(rig.Signal(frames));
        EXPECT_GT(rig.Mix(), 0.9999) << variant.function;
        EXPECT_LT(rig.Mix(), 1.0) << variant.function;
        const auto in = rig.Signal(256);
        const auto out = rig.Run(in);
        EXPECT_EQ(rig.Mix(), 1.0) << variant.function;
        // The block before this one began with the mix still below 1.0, so only this one is
        // compared with the input sample for sample.
        const auto dry = rig.Run(in);
        for (int ch = 0; ch < variant.channels; ++ch) EXPECT_EQ(dry[std::size_t(ch)], in[std::size_t(ch)]) << variant.function;
        rig.images.Put<int32_t>(rig.images.coefs, rig.layout.BypassFlag(), 0);
        rig.Run(rig.Signal(frames));
        // As on the way out, the long run only comes near the end value and a further short block
        // completes the fade to exactly 0.0.
        rig.Run(rig.Signal(16));
        EXPECT_EQ(rig.Mix(), 0.0) << variant.function;
        (void)out;
    }
}

TEST(EqwellProcess, PeaksOnlyGrowWhileTheSignalFalls) {
    Rig rig(kVariants[13]);
    auto in = rig.Signal(4096);
    float last[2] = {0, 0};
    // Nothing resets the peaks between the runs, so the quieter and silent blocks must leave the
    // value of the first one standing.
    for (const float level : {1.0f, 0.25f, 0.0f, 0.5f}) {
        auto scaled = in;
        for (auto& channel : scaled)
            for (float& v : channel) v *= level;
        const auto out = rig.Run(scaled);
        for (int ch = 0; ch < 2; ++ch) {
            float loudest = 0;
            for (const float v : out[std::size_t(ch)]) loudest = std::max(loudest, std::fabs(v));
            EXPECT_GE(rig.Peak(ch), last[ch]) << level;
            EXPECT_GE(rig.Peak(ch), loudest) << level;
            last[ch] = rig.Peak(ch);
        }
    }
}

TEST(EqwellProcess, MonoSilenceKeepsEveryHistoryClearOfDenormals) {
    Rig rig(kVariants[6]);
    rig.Run(rig.Signal(4096));
    std::vector<std::vector<float>> silence(1, std::vector<float>(48000, 0.0f));
    for (int second = 0; second < 10; ++second) rig.Run(silence);
    // Steps through the state as 8-byte doubles, relying on the histories lying without a gap from
    // the first input history up to the bypass mix.
    for (std::size_t at = rig.layout.InputHistory1(0); at < rig.layout.BypassMix(); at += 8) {
        const double history = rig.images.Read<double>(rig.images.states, at);
        // An exact zero passes, as does a tiny normal number; only subnormal values fail.
        EXPECT_NE(std::fpclassify(history), FP_SUBNORMAL) << at;
        EXPECT_LT(std::fabs(history), 1e-12) << at;
    }
}

TEST(EqwellProcess, ThePrecisionFlagRoundsTheHistoriesOfMonoOnly) {
    for (const Variant& variant : {kVariants[6], kVariants[13]}) {
        std::vector<float> outputs[2];
        for (const int32_t precision : {0, 1}) {
            Rig rig(variant);
            // The value's type sets how many bytes Put writes, so precision must stay an int32_t
            // to fill just the flag.
            rig.images.Put(rig.images.coefs, rig.layout.PrecisionFlag(), precision);
            // 51 Hz lies close to the lowest bell at 60 Hz, where the feedback magnifies rounding
            // of the histories enough to reach the output.
            outputs[precision] = rig.Run(rig.Signal(4096, 51.0))[0];
            const double x1 = rig.images.Read<double>(rig.images.states, rig.layout.InputHistory1(0));
            const double y1 = rig.images.Read<double>(rig.images.states, rig.layout.OutputHistory1(0, 0));
            if (precision == 0 && variant.channels == 1) {
                // The round trip through float returns the same double only when the value was
                // already rounded to float.
                EXPECT_EQ(x1, double(float(x1)));
                EXPECT_EQ(y1, double(float(y1)));
            }
        }
        if (variant.channels == 1) EXPECT_NE(outputs[0], outputs[1]) << variant.function;
        else EXPECT_EQ(outputs[0], outputs[1]) << variant.function;
    }
}

TEST(EqwellProcess, AThousandCallsAllocateNothing) {
    for (const Variant& variant : {kVariants[6], kVariants[13]}) {
        Rig rig(variant);
        auto in = rig.Signal(512);
        std::vector<std::vector<float>> out(in.size(), std::vector<float>(512));
        // Counting starts after the rig and the buffers exist. The loop calls RunBlock because Run
        // allocates its vectors on each call.
        tonaro::testing::ThreadAllocationCount counted;
        for (int call = 0; call < 1000; ++call) RunBlock(rig.process, rig.images, in, out);
        EXPECT_EQ(counted.total(), 0u) << variant.function;
    }
}

TEST(EqwellProcess, InputAndOutputMayBeTheSameMemory) {
    Rig rig(kVariants[13]);
    auto in = rig.Signal(1024);
    Rig separate(kVariants[13]);
    // Must be rendered before the shared-buffer call, which overwrites the input.
    const auto expected = separate.Run(in);
    qr::ZPAPI_PROCESS_MEMORY::QuarviSoundBuf buffers[2];
    for (int ch = 0; ch < 2; ++ch) buffers[ch].pData = in[std::size_t(ch)].data();
    qr::ZPAPI_PROCESS_MEMORY::sNativeShellInfo shell;
    int processed = 0;
    rig.process(buffers, 2, 1024, buffers, 2, &processed, rig.images.coefs.data(), rig.images.states.data(), nullptr, &shell);
    EXPECT_EQ(in, expected);
}

/** FNV-1a over raw bytes: a block's output and state compared bit for bit in one number. */
class Fingerprint {
public:
    // Each byte is mixed into the running hash, so order counts. No boundary is marked between
    // calls: adding two blocks gives the same value as adding their bytes in one go.
    void Add(const void* data, std::size_t bytes) {
        const auto* at = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; ++i) hash_ = (hash_ ^ at[i]) * 1099511628211ull;
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

/** 4,000 blocks of changing sizes over a sine with noise: moved targets, a new design of every band,
    bypass on and off, a reset; the fingerprint of every output sample and of the final state. */
std::uint64_t ScriptedRunFingerprint(const Variant& variant, int32_t precision) {
    Rig rig(variant);
    rig.images.Put(rig.images.coefs, rig.layout.PrecisionFlag(), precision);
    // One round of the five sizes is 742 frames, so 4,000 blocks make 593,600 frames or about 12
    // seconds.
    const int sizes[] = {64, 512, 1, 37, 128};
    std::uint32_t noise = 12345;
    long position = 0;
    Fingerprint fingerprint;
    for (int block = 0; block < 4000; ++block) {
        // Nudges one target by one per cent through the image, which starts a glide.
        if (block == 10) rig.images.Put(rig.images.coefs, rig.layout.Coef(0, 0, 1), rig.images.Read<double>(rig.images.coefs, rig.layout.Coef(0, 0, 1)) * 0.99);
        if (block == 300)
            for (int ch = 0; ch < rig.layout.channels; ++ch)
                for (int band = 0; band < rig.layout.bands; ++band) {
                    qr::BIQUAD section;
                    qr::ComputeMitraBiquad(true, 90.0 * std::pow(1.7, band) + ch * 11.0, 0.8, band % 3 == 0 ? -9.0 : 5.0, section, kRate);
                    rig.SetTarget(ch, band, section);
                }
        // Bypass stays on for 300 blocks, 44,520 frames or 0.93 s. That is longer than the fade,
        // so the fully dry state is covered as well.
        if (block == 1200) rig.images.Put<int32_t>(rig.images.coefs, rig.layout.BypassFlag(), 1);
        if (block == 1500) rig.images.Put<int32_t>(rig.images.coefs, rig.layout.BypassFlag(), 0);
        if (block == 2500) {
            const std::size_t at = rig.layout.Coef(rig.layout.bands - 1, rig.layout.channels - 1, 0);
            rig.images.Put(rig.images.coefs, at, rig.images.Read<double>(rig.images.coefs, at) * 1.1);
            // Raised together with the changed b0 of the last band, so that target is adopted at
            // once instead of being glided to.
            rig.images.Put<int32_t>(rig.images.states, rig.layout.ResetFlag(), 1);
        }
        const int frames = sizes[block % 5];
        std::vector<std::vector<float>> in(std::size_t(rig.layout.channels), std::vector<float>(std::size_t(frames)));
        for (int n = 0; n < frames; ++n, ++position)
            for (auto& channel : in) {
                // A fixed seed and unsigned wrap-around make the sequence repeatable. It advances
                // once per channel and sample, so the channels get different noise.
                noise = noise * 1664525u + 1013904223u;
                // The shift keeps the top 24 bits, which the division maps to 0 up to just under
                // 1; the noise then lies within 0.05 either side of the sine.
                channel[std::size_t(n)] = float(0.4 * std::sin(0.031 * double(position)) + 0.1 * (double(noise >> 8) / 16777216.0 - 0.5));
            }
        const auto out = rig.Run(in);
        for (const auto& channel : out) fingerprint.Add(channel.data(), channel.size() * sizeof(float));
    }
    // Hashing the whole state image also catches a changed history or peak that has not yet
    // reached the output.
    fingerprint.Add(rig.images.states.data(), rig.images.states.size());
    return fingerprint.Value();
}

TEST(EqwellProcess, EveryVariantGivesTheRecordedOutputBitForBit) {
    // Recorded from the per-sample cascade, before the sections ran a chunk at a time: rounded
    // and full-precision histories of each variant. Any change of the arithmetic's order shows here.
    const std::uint64_t recorded[14][2] = {
        {0xcead5d00c21e1119ull, 0x1d72b88d061c6b06ull}, // Eqw1Mproc
        {0x8e706107c60b47c7ull, 0x2f70e63b2ff2ad3dull}, // Eqw2Mproc
        {0x1b05430f4be0a059ull, 0x30af5f11309ba1caull}, // Eqw3Mproc
        {0x30d671a39c12b4eeull, 0x6a3c59b8621a1f3eull}, // Eqw4Mproc
        {0xa9af7d07f9292165ull, 0xaff5849ffbbdb20dull}, // Eqw6Mproc
        {0x9861d653899e8383ull, 0x3e7f566797bc1d9eull}, // Eqw8Mproc
        {0x315e9ab35e7a2b72ull, 0x11acbf4c50d1d210ull}, // EqwnMproc
        {0xa208713a5959f618ull, 0xa208713a5959f618ull}, // Eqw1Sproc
        {0xad8629ec80dabe00ull, 0xad8629ec80dabe00ull}, // Eqw2Sproc
        {0x6313182e4a629636ull, 0x6313182e4a629636ull}, // Eqw3Sproc
        {0xbf3d327a9f34ee65ull, 0xbf3d327a9f34ee65ull}, // Eqw4Sproc
        {0xd334487f3895e4ecull, 0xd334487f3895e4ecull}, // Eqw6Sproc
        {0xe23b0527ecf0fd70ull, 0xe23b0527ecf0fd70ull}, // Eqw8Sproc
        {0x7cec71bccda1d87eull, 0x7cec71bccda1d87eull}, // EqwnSproc
    };
    // Column 0 holds the rounded histories and column 1 the full ones. The stereo rows repeat one
    // value because the flag does not affect them and lies in the coefficient image, which is not
    // hashed. The script is part of the recording: another size, seed or event would need new
    // values in each row.
    for (std::size_t v = 0; v < std::size(kVariants); ++v)
        for (const int32_t precision : {0, 1}) {
            const std::uint64_t value = ScriptedRunFingerprint(kVariants[v], precision);
            EXPECT_EQ(value, recorded[v][precision]) << kVariants[v].function << " precision " << precision;
        }
}

} // namespace
