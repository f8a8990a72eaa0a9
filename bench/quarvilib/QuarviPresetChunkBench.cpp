// The host's preset chunk: the state of 500 parameters in both setups written by one algorithm
// and restored on another (goal 10 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

/** A temporary home for the settings files, removed with the object. */
class BenchHome {
public:
    BenchHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarvilib-chunk-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in the string itself, so the path is stored after
        // the call.
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        setenv("TONARO_HOME", root_.c_str(), 1);
    }
    ~BenchHome() {
        // The overload with an error code does not throw for a failed removal, which matters
        // inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

private:
    std::filesystem::path root_;
};

/** A test algorithm of 500 linear parameters, without resources. */
struct BenchAlgorithm {
    explicit BenchAlgorithm(int count) {
        algorithm.SetAlgType(qr::ZCFourCC("Tst1"));
        for (int i = 0; i < count; ++i) {
            qr::sCONTROL_PARAM param;
            param.m_sName = ("P" + std::to_string(i)).c_str();
            // The scale comes before the values, because RealWorldToState below converts through
            // it.
            param.SetScaleLin(-100, 100, 0.001);
            for (int setup = 0; setup < 2; ++setup) {
                // Values run from -100 to 99, with the second setup 0.5 higher, so they stay
                // within the scale. Parameter 499 gets 499 % 200 - 100 = -1 in the first setup and
                // -0.5 in the second.
                param.dRealWorld[setup] = (i % 200) - 100 + setup * 0.5;
                param.dState[setup] = param.RealWorldToState(param.dRealWorld[setup]);
            }
            algorithm.Params().push_back(std::move(param));
        }
    }
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm{container};
};

void BM_PresetChunkRoundTrip500Parameters(benchmark::State& state) {
    // Declared first, so that TONARO_HOME points to the temporary folder before either algorithm
    // is built, and the folder goes after both are gone.
    BenchHome home;
    BenchAlgorithm source(500);
    BenchAlgorithm target(500);
    source.algorithm.SetSetupName("Bench", 0);
    // Both managers are asked for ahead of the loop, so that whatever a first call sets up is not
    // timed.
    source.algorithm.GetPresetsManager();
    target.algorithm.GetPresetsManager();
    for (auto _ : state) {
        // Each pass writes into a new memory object, so a chunk never follows the bytes of the
        // previous one.
        qr::Utils::ZCStMemObj chunk;
        if (source.algorithm.GetChunk(qr::ZCFourCC("XPst"), chunk, false) != 0) std::abort();
        if (target.algorithm.SetChunk(qr::ZCFourCC("XPst"), chunk) != 0) std::abort();
        benchmark::DoNotOptimize(target.algorithm.GetParam(499).dRealWorld[1]);
    }
    if (target.algorithm.GetParam(499).dRealWorld[1] != source.algorithm.GetParam(499).dRealWorld[1]) std::abort();
}
BENCHMARK(BM_PresetChunkRoundTrip500Parameters)->Unit(benchmark::kMillisecond);

} // namespace

// This expands to main(), so the file cannot share a program with another that defines main, as
// QuarviPresetMenusBench.cpp does.
BENCHMARK_MAIN();
