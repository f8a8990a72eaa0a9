// The equaliser's output meters, read by its editor while the audio thread renders: a read takes
// the peak words and puts their reset value in their place while the process code raises them.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/plugins/EqwellInstance.h"

namespace tonaro::testing {
namespace {

constexpr int kRate = 44100;
constexpr int kReads = 300;
constexpr double kLevel = 0.5;

TEST(EqwellMeters, TheEditorReadsAndResetsThePeaksWhileTheAudioThreadRaisesThem) {
    ResourceManagerScope resources;
    EqwellInstance eq(EqwellVariants()[1], kRate); // one band, stereo
    ASSERT_EQ(eq.Created(), 0);
    ASSERT_EQ(eq.Bound(), 0);
    const auto signal = Sine(2, kRate, 1000, 0.02, kLevel);
    const auto peakWord = [&](int channel) {
        return eq.Host().StateFloat(int(eq.Layout().Peak(channel) / 4));
    };
    std::atomic<bool> reading{true};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        while (reading.load()) {
            eq.Render(signal);
            blocks.fetch_add(1);
        }
    });
    for (int read = 0; read < kReads || blocks.load() < 2; ++read)
        eq.Algorithm().MeterManager().ReadFromDSP(); // as the editor's draw does
    reading = false;
    audio.join();

    eq.Render(signal);
    for (const int channel : {0, 1})
        EXPECT_NEAR(peakWord(channel), kLevel, 0.05)
            << "channel " << channel << ": the peak since the last read";
    eq.Algorithm().MeterManager().ReadFromDSP();
    for (const int channel : {0, 1})
        EXPECT_EQ(peakWord(channel), 0.0f) << "channel " << channel << ": reset by the read";
}

} // namespace
} // namespace tonaro::testing
