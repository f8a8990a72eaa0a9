// The algorithm base: a 300-parameter algorithm made, finished and disposed (goal 20 ms), and a
// 16-buffer coefficient chain prepared, sent and freed through the host (goal 20 us).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "tests/quarvilib/support/TestAlgorithm.h"
#include "tests/quarvilib/support/TestProcessHost.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

/** A bundle in a temporary folder with N linear parameters, every tenth in a link group and
    every tenth a meter; removed at exit. */
class AlgorithmBenchBundle {
public:
    // Everything is written and closed by the time the constructor returns, because the named
    // stream xml is a local and the others are temporaries. A container opened on bundle()
    // afterwards therefore reads complete files.
    explicit AlgorithmBenchBundle(int parameters) {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarvilib-alg-bench-XXXXXX").string();
        // mkdtemp overwrites the six X's in the string's own buffer, so pattern holds the real
        // path only after this call succeeds.
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        const auto folder = bundle() / "TheResources" / "ParamXML";
        std::filesystem::create_directories(folder);
        std::ofstream(bundle() / "Info.plist") << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>\n";
        std::ofstream(bundle() / "TheResources" / "resource_config.yaml") << "Extensions: {ParamXML: .xml}\n";
        std::ofstream xml(folder / "1000.xml");
        xml << "<ParamXML>";
        for (int i = 0; i < parameters; ++i) {
            // The maximum grows with the index, so no range is empty: P0 runs from 0 to 1 and P299
            // from 0 to 300.
            xml << "<Parameter Name=\"P" << i << "\"><Scale><Minimum>0</Minimum><Maximum>" << i + 1
                << "</Maximum><ScaleType>linear</ScaleType></Scale>";
            if (i % 10 == 0) xml << "<LinkGroups>1</LinkGroups>";
            // Remainder 5 rather than 0 keeps the two extras apart: with 300 parameters, 30 are
            // linked, 30 others are meters and none is both.
            if (i % 10 == 5) xml << "<ExtensionClass Type=\"Meter\"/>";
            xml << "</Parameter>";
        }
        xml << "</ParamXML>\n";
    }
    ~AlgorithmBenchBundle() {
        // The overload taking an error code reports failure through it instead of throwing, which
        // matters inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::filesystem::path bundle() const { return root_ / "Bench.bundle"; }

private:
    std::filesystem::path root_;
};

void BM_AlgorithmMadeFinishedDisposed(benchmark::State& state) {
    AlgorithmBenchBundle files(300);
    qr::RM::Init(0, "Bench");
    qr::ZTResContainerType* container = nullptr;
    // The bundle object is declared first and so destroyed last, which keeps the files on disk
    // until the container has been closed below.
    if (qr::RM::OpenResContainer(qr::FM::ZCStPath(files.bundle().c_str()), 0, container, 0) != 0) std::abort();
    for (auto _ : state) {
        auto algorithm = std::make_unique<tonaro::testing::TestAlgorithm>(container);
        algorithm->FinishCreate();
        // Guards the measurement: the count has to equal the number given to the bundle above,
        // otherwise the loop would time an algorithm that had not read its parameters.
        if (algorithm->GetNumParams() != 300) std::abort();
        algorithm->Dispose();
        algorithm.reset();
    }
    qr::RM::CloseResContainer(container);
}
BENCHMARK(BM_AlgorithmMadeFinishedDisposed)->Unit(benchmark::kMillisecond);

void BM_CoefficientChainPreparedSentFreed(benchmark::State& state) {
    constexpr int kBuffers = 16;
    tonaro::testing::TestProcessHost host(8, kBuffers * 4);
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm(container);
    algorithm.SetExecCallBack(tonaro::testing::TestProcessHost::Callback, host.RefCon());
    // Sixteen buffers of four words need 64 places: the last one, i = 15, starts at 60 and ends at
    // 63. The host is given the same product.
    algorithm.DSPReqRes().internalY = kBuffers * 4;
    algorithm.InitData();
    algorithm.SetProcessActive(true);
    const float words[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    for (auto _ : state) {
        // The chain starts empty and each step's result is assigned back, so the variable holds
        // the current chain when it is sent.
        qr::cALGORITHM::Buffer* chain = nullptr;
        for (int i = 0; i < kBuffers; ++i)
            chain = algorithm.Memory().ChainOrFree(chain, algorithm.PrepareCoefBuffer(i * 4, 4, words, true));
        algorithm.Memory().SendAndFreeBuffers(chain, 0, true);
        // The host's records are emptied each pass so that they don't grow with the iteration
        // count. The clearing is inside the timed loop and counts towards the result.
        host.operations.clear();
        host.executedChains.clear();
    }
    // Checked once after all passes: a buffer left alive in any of them would show up here.
    if (host.liveBuffers != 0) std::abort();
}
BENCHMARK(BM_CoefficientChainPreparedSentFreed)->Unit(benchmark::kMicrosecond);

} // namespace
