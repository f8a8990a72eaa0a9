// The integer-grid converter: its window types, grid counter, unit DC gain and the 16-bit
// stream routines.
#include "quarvilib/runtime/src/ZCOnTheFlySRCInt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/runtime/src/Bessel0.h"

namespace qr = qrQuarviV12_6_0_140;
using qr::ZPAPI_PROCESS_MEMORY::QuarviSoundBuf;

namespace {

constexpr uint32_t kMask = 4095;

struct Stream {
    std::vector<int16_t> output = std::vector<int16_t>(kMask + 1, 0);
    uint32_t writeIndex = 0;
    int32_t produced = 0;
    float peak = -1.0f;
};

TEST(ZCOnTheFlySRCIntTest, WindowTypesOfTheConstructors) {
    qr::ZCOnTheFlySRCInt plain;
    EXPECT_EQ(plain.GetWindowType(), 1);
    EXPECT_EQ(plain.GetStatus(), qr::eSomeThingNotInitailzed);
    qr::ZCOnTheFlySRCInt configured(44100, 48000, 1, 2);
    EXPECT_EQ(configured.GetWindowType(), 1);
    EXPECT_NEAR(configured.GetWindow()[0], 1.0 / qr::Bessel0(20.0), 1e-12); // made with type 0

    qr::ZCOnTheFlySRCInt shortWindow(true);
    EXPECT_EQ(shortWindow.GetWindowType(), 3);
    ASSERT_EQ(shortWindow.Init(44100, 48000, 3, 1), qr::eNoErr);
    const int h = shortWindow.GetHalfLength();
    const double beta = 8.555504641634386;
    EXPECT_EQ(shortWindow.GetWindow()[h], 1.0);
    EXPECT_NEAR(shortWindow.GetWindow()[0], 1.0 / qr::Bessel0(beta), 1e-12);
    const double r = 3.0 / h;
    EXPECT_NEAR(shortWindow.GetWindow()[h - 3], qr::Bessel0(beta * std::sqrt(1 - r * r)) / qr::Bessel0(beta), 1e-12);
    EXPECT_EQ(shortWindow.GetNumOfInternalChannels(), 1);
}

TEST(ZCOnTheFlySRCIntTest, GridStateForAnInputSample) {
    qr::ZCOnTheFlySRCInt src(44100, 48000, 1, 1);
    // e = ((n mod in)·out) mod in, less the input rate once it reaches the output rate.
    EXPECT_EQ(src.InitGridState(0), 0);
    EXPECT_EQ(src.InitGridState(1), 3900);
    EXPECT_EQ(src.InitGridState(12), 46800 - 44100);
    qr::ZCOnTheFlySRCInt down(48000, 44100, 1, 1);
    EXPECT_EQ(down.InitGridState(1), 44100 - 48000);
    EXPECT_EQ(down.InitGridState(2), 40200);
}

TEST(ZCOnTheFlySRCIntTest, SilenceIsQuietAndAConstantComesOutAtItsValue) {
    qr::ZCOnTheFlySRCInt src(44100, 48000, 1, 1);
    const std::vector<float> silence(1000, 0.0f);
    Stream stream;
    EXPECT_FALSE(src.ProcessBufferStreamFromFloat(silence.data(), 1000, stream.output.data(), stream.writeIndex, kMask,
                                                  stream.produced));
    EXPECT_NEAR(stream.produced, 1000 * 48000 / 44100, 1);

    // -1.5/32768 truncates to -1: unsigned that is above 63.
    std::vector<float> tiny(1000, -1.5f / 32768);
    Stream quiet;
    const QuarviSoundBuf buffer{tiny.data(), 1};
    EXPECT_TRUE(src.ProcessBufferStreamToInt16(&buffer, 1000, quiet.output.data(), quiet.writeIndex, kMask,
                                               quiet.produced, quiet.peak));
    EXPECT_FLOAT_EQ(quiet.peak, 1.5f / 32768);
    EXPECT_EQ(quiet.output[quiet.writeIndex - 1], -1);

    std::vector<float> constant(2000, 0.25f);
    Stream loud;
    const QuarviSoundBuf constantBuffer{constant.data(), 1};
    EXPECT_TRUE(src.ProcessBufferStreamToInt16(&constantBuffer, 2000, loud.output.data(), loud.writeIndex, kMask,
                                               loud.produced, loud.peak));
    EXPECT_NEAR(loud.output[loud.writeIndex - 1], 8192, 1); // unit gain at DC

    Stream none;
    EXPECT_FALSE(src.ProcessBufferStreamToInt16(&constantBuffer, 0, none.output.data(), none.writeIndex, kMask,
                                                none.produced, none.peak));
    EXPECT_EQ(none.peak, 0.0f);
}

TEST(ZCOnTheFlySRCIntTest, InterleavedInputGivesTheSameStreamAsOneBufferPerChannel) {
    constexpr int kFrames = 1500;
    std::vector<float> interleaved(2 * kFrames), left(kFrames), right(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        left[i] = interleaved[2 * i] = static_cast<float>(0.8 * std::sin(i * 0.02));
        right[i] = interleaved[2 * i + 1] = static_cast<float>(-0.9 * std::cos(i * 0.07));
    }
    qr::ZCOnTheFlySRCInt a(48000, 44100, 1, 2);
    qr::ZCOnTheFlySRCInt b(48000, 44100, 1, 2);
    Stream fromFloat, fromBuffers;
    a.ProcessBufferStreamFromFloat(interleaved.data(), 2 * kFrames, fromFloat.output.data(), fromFloat.writeIndex, kMask,
                                   fromFloat.produced);
    const QuarviSoundBuf buffers[2] = {{left.data(), 1}, {right.data(), 1}};
    b.ProcessBufferStreamToInt16(buffers, kFrames, fromBuffers.output.data(), fromBuffers.writeIndex, kMask,
                                 fromBuffers.produced, fromBuffers.peak);
    EXPECT_EQ(fromFloat.output, fromBuffers.output);
    EXPECT_EQ(fromFloat.produced, fromBuffers.produced);
    EXPECT_NEAR(fromBuffers.produced, kFrames * 44100 / 48000, 1);
    EXPECT_EQ(fromBuffers.writeIndex, static_cast<uint32_t>(2 * fromBuffers.produced) & kMask);
    EXPECT_NEAR(fromBuffers.peak, 0.9f, 1e-3);
}

TEST(ZCOnTheFlySRCIntTest, GridPositionsStayInsideACallersTableOfExactSize) {
    // At 44.1 to 48 kHz the counter meets the output rate exactly every 147 input frames, where
    // the tabulated phase would reach one entry past the table.
    const qr::ZCOnTheFlySRC sizes(44100, 48000, 1);
    qr::ZCOnTheFlySRCInt src;
    std::vector<double> table(1000 * sizes.GetHalfLength() + 1000), window(sizes.GetHalfLength() + 1);
    std::vector<float> ring(qr::ZCOnTheFlySRC::kRingFloats);
    ASSERT_EQ(src.InitPreallocated(44100, 48000, 1, 1, table.data(), window.data(), ring.data()), qr::eNoErr);
    const std::vector<float> constant(1000, 0.25f);
    Stream stream;
    src.ProcessBufferStreamFromFloat(constant.data(), 1000, stream.output.data(), stream.writeIndex, kMask,
                                     stream.produced);
    EXPECT_NEAR(stream.output[stream.writeIndex - 1], 8192, 1);
}

TEST(ZCOnTheFlySRCIntTest, ASineKeepsItsShapeOnTheGrid) {
    qr::ZCOnTheFlySRCInt src(44100, 48000, 1, 1);
    constexpr int kFrames = 4410;
    std::vector<float> input(kFrames);
    for (int i = 0; i < kFrames; ++i) input[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 441 * i / 44100.0));
    Stream stream;
    src.ProcessBufferStreamFromFloat(input.data(), kFrames, stream.output.data(), stream.writeIndex, kMask,
                                     stream.produced);
    // 441 Hz at 48 kHz: 4800/441 samples a period; the tail holds whole periods of amplitude 0.5.
    double peak = 0.0;
    for (int k = stream.produced - 1000; k < stream.produced; ++k)
        peak = std::max(peak, std::fabs(stream.output[k & kMask] / 32768.0));
    EXPECT_NEAR(peak, 0.5, 2e-3);
}

} // namespace
