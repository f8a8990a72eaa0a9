// The resident memory of equaliser units made through the shell as the app inserts them: ten-band
// stereo units at 44.1 kHz with render resources and one 512-frame cycle rendered each, editors
// never opened. Goal: an instance adds under 2 MiB ("next_MiB"), sixteen under 40 MiB in all
// ("MiB", counting what the first one loads for the process: "first_MiB").
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "bench/support/ProgramHome.h"
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "tests/hostrel/audiounit/UnitCycle.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

constexpr uint32_t kFrames = 512;
constexpr double kMiB = 1024.0 * 1024.0;

/** Bytes of the process held in memory (resident), from /proc; 0 where it cannot be read. */
size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

/** Points the shell at a bundle of its own holding the ten-band stereo variant. */
void PrepareShell() {
    const std::filesystem::path bundle = tonaro::bench::programHome() / "tonaro-bench-memory" / "Hostrel-AUv3-AUX.framework";
    tonaro::testing::WriteShellBundle(
        bundle, {{"EQAS",
                  {{"ThangName", "Eqwell"},
                   {"PluginFile", std::filesystem::relative(TONARO_EQWELL_FRAMEWORK, bundle).string()},
                   {"NumInputs", "2"},
                   {"NumOutputs", "2"}}}});
    tonaro::QuarviAudioUnit::SetShellBundlePath(bundle);
    tonaro::QuarviAudioUnit::SetComponentScanner([](const qr::FM::ZCStPath& path, qr::ZCQuarviComponentInfoList& out) {
        qr::QuarviComponentInfo info;
        info.componentType = qr::ZCFourCC("aufx");
        info.componentSubType = qr::ZCFourCC("EQAS");
        info.shortName = "Eqwell";
        info.pluginFilePath = path;
        info.compProcCodeDesc.ProcessFunctionName = "EqwnSproc";
        out.Add(info);
        return 0;
    });
}

/** A unit with render resources that has rendered one cycle; null when it fails. */
std::shared_ptr<tonaro::QuarviAudioUnit> RenderedUnit() {
    auto unit = tonaro::QuarviAudioUnit::create({platform::kAudioUnitType_Effect, qr::ZCFourCC("EQAS"), 0, 0, 0});
    if (!unit) return nullptr;
    unit->setMaximumFramesToRender(kFrames);
    unit->setBusFormat(true, 0, 44100, 2);
    unit->setBusFormat(false, 0, 44100, 2);
    if (!unit->allocateRenderResources()) return nullptr;
    tonaro::testing::UnitCycle cycle(*unit, 2, kFrames, 44100);
    return cycle.render() == 0 ? unit : nullptr;
}

void BM_SixteenEqualisersResident(benchmark::State& state) {
    PrepareShell();
    for (auto _ : state) {
        const size_t before = ResidentBytes();
        std::vector<std::shared_ptr<tonaro::QuarviAudioUnit>> units;
        for (int n = 0; n < 16; ++n) {
            units.push_back(RenderedUnit());
            if (!units.back()) return state.SkipWithError("the equaliser did not start");
            if (n == 0) state.counters["first_MiB"] = double(ResidentBytes() - before) / kMiB;
        }
        const double all = double(ResidentBytes() - before) / kMiB;
        state.counters["MiB"] = all;
        state.counters["next_MiB"] = (all - state.counters["first_MiB"]) / 15.0;
    }
}
BENCHMARK(BM_SixteenEqualisersResident)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
