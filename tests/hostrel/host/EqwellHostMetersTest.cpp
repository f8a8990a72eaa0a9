// The equaliser's output meters as the shell hosts it: its editor reads them (each read takes the
// peak words and puts their reset value in their place, in the process memory the audio thread
// renders in) while the audio thread raises them, or while the host resets the audio buffers.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "hostrel/host/ZCQuarviAPIFuncPtrs.h"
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

TEST(EqwellHostMeters, TheEditorReadsThePeaksWhileTheHostResetsTheAudioBuffers) {
    TONARO_REQUIRE_EQWELL();
    EqwellHostInstance plugin(EqwellHostVariants()[1]); // one band, stereo
    ASSERT_EQ(plugin.Start(), 0);
    using ResetAudioBuffers = int32_t (*)(qr::PluginInstance*);
    const auto reset = EqwellHostInstance::Table().Get<ResetAudioBuffers>(
        std::size_t(qr::ZCQuarviAPIFuncPtrs::SlotOf("ZP_ResetAudioBuffers")));
    ASSERT_NE(reset, nullptr);
    pm::ZCProcessMemoryNative& memory = plugin.Memory();
    const qr::Eqwell::EqwnMemoryLayout layout{1, 2};
    qr::ZCMeterManager& meters = plugin.Record().m_algorithm->MeterManager();

    // As the unit resets (its render waits meanwhile) on the thread that resumes the engine.
    std::atomic<bool> reading{true};
    std::atomic<long> resets{0};
    std::thread host([&] {
        while (reading.load()) {
            reset(&plugin.Record());
            ++resets;
        }
    });
    for (int read = 0; read < kReads || resets.load() < 2; ++read) meters.ReadFromDSP();
    reading = false;
    host.join();

    // The last reset's image: every word cleared but the reset flag, which the next call takes.
    reset(&plugin.Record());
    std::vector<int32_t> states(layout.StateUnits());
    std::memcpy(states.data(), memory.GetStatesPtr(), layout.StateBytes());
    for (std::size_t word = 0; word < states.size(); ++word)
        EXPECT_EQ(states[word], word * 4 == layout.ResetFlag() ? 1 : 0) << "word " << word;
    EXPECT_EQ(memory.GetUsedSlotCount(), 0u);
}

} // namespace
