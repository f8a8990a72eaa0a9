// One read of a settings file of 2.4 KB through readSmallFile() with the settings' 8 MiB limit,
// and the same file with a limit of its own size: the read costs what the file holds, not its limit.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/support/ProgramHome.h"
#include "platform/FileSystem.h"

namespace {

constexpr std::size_t kFileBytes = 2400;

void BM_ReadSmallFile(benchmark::State& state) {
    const auto file = tonaro::bench::programHome() / "settings.plist";
    std::ofstream(file, std::ios::binary) << std::string(kFileBytes, 'x');
    const auto limit = std::size_t(state.range(0));
    for (auto _ : state) {
        platform::fs::SmallFile found = platform::fs::readSmallFile(file, limit);
        if (found.bytes.size() != kFileBytes) {
            state.SkipWithError("the file was not read");
            return;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ReadSmallFile)->ArgName("limit")->Arg(8 << 20)->Arg(kFileBytes);

} // namespace
