// The shell unit's render cycle over the real equaliser: a one-band stereo variant at 256 frames,
// without and with 16 MIDI events per cycle (the shell's own work and the smallest process call;
// goal: 5 µs, no allocation) and the ten-band stereo variant at 512 frames (goal: 200 µs).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "tests/hostrel/audiounit/UnitCycle.h"
#include "tests/support/AllocationCounter.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

/** The variant's unit from a shell bundle of its own, with render resources; null when it fails. */
std::shared_ptr<tonaro::QuarviAudioUnit> StereoUnit(const char* subType, const char* process, uint32_t frames) {
    const std::filesystem::path bundle = std::filesystem::temp_directory_path() / "tonaro-bench-shell" / "Hostrel-AUv3-AUX.framework";
    tonaro::testing::WriteShellBundle(
        bundle, {{subType,
                  {{"ThangName", "Eqwell"},
                   {"PluginFile", std::filesystem::relative(TONARO_EQWELL_FRAMEWORK, bundle).string()},
                   {"NumInputs", "2"},
                   {"NumOutputs", "2"}}}});
    tonaro::QuarviAudioUnit::SetShellBundlePath(bundle);
    const std::string code = subType, name = process;
    tonaro::QuarviAudioUnit::SetComponentScanner([code, name](const qr::FM::ZCStPath& path, qr::ZCQuarviComponentInfoList& out) {
        qr::QuarviComponentInfo info;
        info.componentType = qr::ZCFourCC("aufx");
        info.componentSubType = qr::ZCFourCC(code.c_str());
        info.shortName = "Eqwell";
        info.pluginFilePath = path;
        info.compProcCodeDesc.ProcessFunctionName = name.c_str();
        out.Add(info);
        return 0;
    });
    auto unit = tonaro::QuarviAudioUnit::create({platform::kAudioUnitType_Effect, qr::ZCFourCC(code.c_str()), 0, 0, 0});
    if (!unit) return nullptr;
    unit->setMaximumFramesToRender(frames);
    unit->setBusFormat(true, 0, 44100, 2);
    unit->setBusFormat(false, 0, 44100, 2);
    return unit->allocateRenderResources() ? unit : nullptr;
}

void BM_ShellCycleWithMidi(benchmark::State& state) {
    auto unit = StereoUnit("EQ1S", "Eqw1Sproc", 256);
    if (!unit) return state.SkipWithError("the equaliser did not start");
    unit->kernel.m_bIsMidiRealtime = true;
    const platform::AUScheduleMIDIEventBlock schedule = unit->scheduleMIDIEventBlock();
    tonaro::testing::UnitCycle cycle(*unit, 2, 256, 44100);
    const uint8_t note[3] = {0x90, 60, 100};
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int e = 0; e < 16; ++e) schedule(e * 16, 0, 3, note);
        state.ResumeTiming();
        const tonaro::testing::ThreadAllocationCount count;
        benchmark::DoNotOptimize(cycle.render());
        allocations += count.total();
    }
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_ShellCycleWithMidi)->Iterations(10000);

void BM_ShellCycle(benchmark::State& state) {
    auto unit = StereoUnit("EQ1S", "Eqw1Sproc", 256);
    if (!unit) return state.SkipWithError("the equaliser did not start");
    tonaro::testing::UnitCycle cycle(*unit, 2, 256, 44100);
    for (auto _ : state) benchmark::DoNotOptimize(cycle.render());
}
BENCHMARK(BM_ShellCycle);

void BM_TenBandStereoThroughTheShell(benchmark::State& state) {
    auto unit = StereoUnit("EQAS", "EqwnSproc", 512);
    if (!unit) return state.SkipWithError("the equaliser did not start");
    tonaro::testing::UnitCycle cycle(*unit, 2, 512, 44100);
    for (auto _ : state) benchmark::DoNotOptimize(cycle.render());
}
BENCHMARK(BM_TenBandStereoThroughTheShell);

} // namespace

