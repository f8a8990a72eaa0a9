// The shell unit's render cycle over the real equaliser: a one-band stereo variant at 256 frames,
// without and with 16 MIDI events per cycle (the shell's own work and the smallest process call;
// goal: 5 µs, no allocation; the plug-in's part is timed beside it) and the ten-band stereo
// variant at 512 frames (goal: 200 µs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/ProgramHome.h"
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "quarvilib/foundation/utils/MidiEventType.h"
#include "tests/hostrel/audiounit/UnitCycle.h"
#include "tests/support/AllocationCounter.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

/** The variant's unit from a shell bundle of its own, with render resources; null when it fails. */
std::shared_ptr<tonaro::QuarviAudioUnit> StereoUnit(const char* subType, const char* process, uint32_t frames) {
    const std::filesystem::path bundle = tonaro::bench::programHome() / "tonaro-bench-shell" / "Hostrel-AUv3-AUX.framework";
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

/** The calling thread's CPU time: on a shared machine, time the thread was not running is not counted. */
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

/** Seconds of `work` on this thread, less what reading the clock costs. */
template <typename Work> double Timed(Work&& work) {
    static const double overhead = [] {
        double least = 1;
        for (int n = 0; n < 1000; ++n) {
            const double begin = ThreadSeconds();
            least = std::min(least, ThreadSeconds() - begin);
        }
        return least;
    }();
    const double begin = ThreadSeconds();
    work();
    return ThreadSeconds() - begin - overhead;
}

/** The plug-in's part of a cycle with MIDI events, done directly on the unit: the process call of the
    cycle and the events handed to the plug-in. */
class PluginShare {
public:
    PluginShare(tonaro::QuarviAudioUnit& unit, uint32_t segment)
        : kernel_(unit.kernel), segment_(segment), in_(2, std::vector<float>(segment, 0.1f)), out_(2, std::vector<float>(segment)),
          process_(reinterpret_cast<qr::ZPAPI_PROCESS_MEMORY::NativeProcessFunction>(kernel_.m_ProceesObj.GetMainProcessFunc())) {
        for (int c = 0; c < 2; ++c) {
            inputs_[c].pData = in_[std::size_t(c)].data();
            outputs_[c].pData = out_[std::size_t(c)].data();
        }
        const uint8_t data[4] = {0x90, 60, 100, 0};
        event_.SetAll(1, 0, qr::qrMIDI::MIDICommandToMidiEventType(0x90), 0, data, nullptr);
    }
    /** Seconds of `count` calls of the unit's process function. */
    double processCalls(int count) {
        return Timed([&] {
            for (int n = 0; n < count; ++n) {
                int done = int(segment_);
                process_(inputs_, 2, int(segment_), outputs_, 2, &done, kernel_.m_processMemory.GetActiveCoefsPtr(),
                         kernel_.m_processMemory.GetStatesPtr(), kernel_.m_processMemory.GetExternsPtr(0), &kernel_.m_shellInfo);
            }
        });
    }
    /** Seconds of the plug-in's own handling of `count` note events. */
    double midiCalls(int count) {
        return Timed([&] {
            for (int n = 0; n < count; ++n) kernel_.m_pluginProxy.ProcessMidi(event_);
        });
    }

private:
    tonaro::QuarviAudioUnitKernel& kernel_;
    uint32_t segment_;
    std::vector<std::vector<float>> in_, out_;
    qr::ZPAPI_PROCESS_MEMORY::QuarviSoundBuf inputs_[2], outputs_[2];
    qr::ZPAPI_PROCESS_MEMORY::NativeProcessFunction process_;
    qr::qrMIDI::QuarviMidiEvent event_;
};

// The cycle's time is the render call's CPU time alone (the events are scheduled before it). The events'
// times lie before the cycle from the second cycle on, so all of them are performed at its first frame and
// the cycle makes one process call. Beside it, the same run times the plug-in's part directly:
// "process_us" for the process call, "plugin_midi_us" for the plug-in's handling of the events, and
// "shell_us", what is left: the shell's own share.
void BM_ShellCycleWithMidi(benchmark::State& state) {
    auto unit = StereoUnit("EQ1S", "Eqw1Sproc", 256);
    if (!unit) return state.SkipWithError("the equaliser did not start");
    unit->kernel.m_bIsMidiRealtime = true;
    const platform::AUScheduleMIDIEventBlock schedule = unit->scheduleMIDIEventBlock();
    tonaro::testing::UnitCycle cycle(*unit, 2, 256, 44100);
    PluginShare plugin(*unit, 256);
    const uint8_t note[3] = {0x90, 60, 100};
    std::size_t allocations = 0;
    double cycles = 0, process = 0, midi = 0;
    for (auto _ : state) {
        for (int e = 0; e < 16; ++e) schedule(e * 16, 0, 3, note);
        const tonaro::testing::ThreadAllocationCount count;
        const double took = Timed([&] { benchmark::DoNotOptimize(cycle.render()); });
        allocations += count.total();
        state.SetIterationTime(took);
        cycles += took;
        process += plugin.processCalls(1);
        midi += plugin.midiCalls(16);
    }
    const double n = double(state.iterations()) / 1e6;
    state.counters["allocations"] = double(allocations);
    state.counters["process_us"] = process / n;
    state.counters["plugin_midi_us"] = midi / n;
    state.counters["shell_us"] = (cycles - process - midi) / n;
}
BENCHMARK(BM_ShellCycleWithMidi)->Iterations(10000)->UseManualTime();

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

