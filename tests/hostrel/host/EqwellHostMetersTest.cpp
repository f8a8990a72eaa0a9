// The equaliser's output meters as the shell hosts it: its editor reads them (each read takes the
// peak words and puts their reset value in their place, in the process memory the audio thread
// renders in) while the audio thread raises them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "quarvilib/runtime/src/QuarviSoundBuf.h"
#include "tests/hostrel/host/EqwellHost.h"

namespace qr = qrQuarviV12_6_0_140;
namespace pm = qr::ProcessMemory;
namespace zp = qr::ZPAPI_PROCESS_MEMORY;
using namespace tonaro::testing;

namespace {

constexpr int kFrames = 64;
constexpr int kReads = 2000;
constexpr float kLevel = 0.5f;

TEST(EqwellHostMeters, TheEditorReadsAndResetsThePeaksWhileTheAudioThreadRaisesThem) {
    TONARO_REQUIRE_EQWELL();
    EqwellHostInstance plugin(EqwellHostVariants()[1]); // one band, stereo
    ASSERT_EQ(plugin.Start(), 0);
    const zp::NativeProcessFunction process = plugin.Process();
    ASSERT_NE(process, nullptr);
    pm::ZCProcessMemoryNative& memory = plugin.Memory();
    std::vector<float> in(kFrames, kLevel), left(kFrames), right(kFrames);
    const auto render = [&] {
        zp::QuarviSoundBuf inputs[2], outputs[2];
        inputs[0].pData = inputs[1].pData = in.data();
        outputs[0].pData = left.data();
        outputs[1].pData = right.data();
        zp::sNativeShellInfo shell;
        int processed = 0;
        memory.PreProcess();
        process(inputs, 2, kFrames, outputs, 2, &processed, memory.GetActiveCoefsPtr(), memory.GetStatesPtr(),
                nullptr, &shell);
        memory.PostProcess();
    };
    const qr::Eqwell::EqwnMemoryLayout layout{1, 2};
    const auto peakWord = [&](int channel) {
        float peak;
        std::memcpy(&peak, static_cast<const char*>(memory.GetStatesPtr()) + layout.Peak(channel),
                    sizeof peak);
        return peak;
    };
    qr::ZCMeterManager& meters = plugin.Record().m_algorithm->MeterManager();

    std::atomic<bool> reading{true};
    std::atomic<long> calls{0};
    std::thread audio([&] {
        while (reading.load()) {
            render();
            ++calls;
        }
    });
    for (int read = 0; read < kReads || calls.load() < 2; ++read)
        meters.ReadFromDSP(); // as the editor's draw does
    reading = false;
    audio.join();

    render();
    for (const int channel : {0, 1})
        EXPECT_NEAR(peakWord(channel), kLevel, 0.05)
            << "channel " << channel << ": the peak since the last read";
    meters.ReadFromDSP();
    for (const int channel : {0, 1})
        EXPECT_EQ(peakWord(channel), 0.0f) << "channel " << channel << ": reset by the read";
}

} // namespace
