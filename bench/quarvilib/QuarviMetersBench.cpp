// Meters: a steady refresh of 32 meters through the kept chain (send, host execution, receive,
// display; goal 20 us, no allocation per cycle), and DoIdle over 300 parameters with display
// functions (goal 0.5 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "quarvilib/params/ParamNameRegistries.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "tests/quarvilib/support/TestAlgorithm.h"
#include "tests/quarvilib/support/TestProcessHost.h"
#include "tests/support/AllocationCounter.h"

namespace qr = qrQuarviV12_6_0_140;
using tonaro::testing::TestAlgorithm;
using tonaro::testing::TestProcessHost;

namespace {

/** N parameters in decibels with a display function; every `meterEvery`-th is a meter read at
    consecutive offsets. */
std::string ParameterXML(int parameters, int meterEvery) {
    std::string xml = "<ParamXML>";
    int offset = 0;
    for (int i = 0; i < parameters; ++i) {
        xml += "<Parameter Name=\"P" + std::to_string(i) +
               "\"><Scale><Minimum>-144</Minimum><Maximum>6</Maximum><ScaleType>linear</ScaleType></Scale>"
               "<DisplayFunction>DisplayFloat2</DisplayFunction>";
        // Parameter 0 is a meter for any meterEvery, which must not be zero. The offset moves on
        // for meters alone, so it has no gaps: ParameterXML(300, 10) makes parameters 0, 10, ...
        // 290 meters at offsets 0 to 29.
        if (i % meterEvery == 0)
            xml += "<ExtensionClass Type=\"Meter\"><Dsp><StateOffset>" + std::to_string(offset++) +
                   "</StateOffset></Dsp></ExtensionClass>";
        xml += "</Parameter>";
    }
    return xml + "</ParamXML>";
}

/** An algorithm over those parameters, bound to the host and processing. */
class BoundAlgorithm {
public:
    BoundAlgorithm(int parameters, int meterEvery) : host(64, 16), algorithm(container_) {
        host.recordChains = false;
        // The XML names "DisplayFloat2" and "Meter", so the registries are filled before
        // ReadParametersXML gets them.
        qr::ParamNameRegistries registries;
        qr::InsertFrameworkDisplayFunctions(registries.m_DisplayFunctions);
        qr::InsertFrameworkParamExtensions(registries.m_ParamExtensions);
        const std::string text = ParameterXML(parameters, meterEvery);
        qr::XML::CXMLElement xml;
        qr::XML::CXMLTreeBuilder builder(xml);
        // A failure here ends the program, so that no timing is taken from an algorithm without
        // its parameters.
        if (builder.BuildFromSingleBuffer(text.data(), text.size()) != 0) std::abort();
        if (algorithm.ReadParametersXML(xml, registries) != 0) std::abort();
        algorithm.FinishCreate();
        algorithm.SetExecCallBack(TestProcessHost::Callback, host.RefCon());
        algorithm.InitData();
        algorithm.SetProcessActive(true);
        // Room for 65,536 entries is taken up front, so that the host's log need not grow while
        // allocations are counted.
        host.operations.reserve(1 << 16);
    }

    // Members are built in this order and destroyed in reverse: the container pointer is set
    // before the algorithm takes it, and the host outlives the algorithm that holds its callback.
    qr::ZTResContainerType* container_ = nullptr;
    TestProcessHost host;
    TestAlgorithm algorithm;
};

void BM_SteadyRefreshOf32Meters(benchmark::State& state) {
    constexpr int kMeters = 32;
    BoundAlgorithm bound(kMeters, 1);
    qr::ZCMeterManager& meters = bound.algorithm.MeterManager();
    float level = 0.0f;
    auto cycle = [&] {
        // The level climbs from 0.01 in steps of 0.01 and drops back to 0.01 once it has passed
        // 0.9, so two cycles in a row never send the same value.
        level = level > 0.9f ? 0.01f : level + 0.01f;
        // Each float goes to the word that ParameterXML(32, 1) gave its meter as StateOffset:
        // meter 5 is written at position 20.
        for (int word = 0; word < kMeters; ++word) std::memcpy(bound.host.fStates.data() + word * 4, &level, 4);
        // The levels must be in the host's states before this call, and the receive must follow
        // it, or the display would not show this cycle's levels.
        TestProcessHost::Callback(1, bound.host.RefCon(), meters.ReadMetersSend(), nullptr, nullptr);
        meters.ReadMetersReceive();
        meters.UpdateDisplay();
        bound.host.operations.clear();
    };
    // One cycle runs before the counter exists, so that first-use allocations stay out of the
    // figure.
    cycle();
    tonaro::testing::ThreadAllocationCount allocations;
    for (auto _ : state) cycle();
    state.counters["allocations_per_cycle"] = double(allocations.total()) / double(state.iterations());
    // Without a chain at the end, the cycles did not take the path this benchmark is about.
    if (bound.algorithm.GetMeterChain() == nullptr) std::abort();
}
BENCHMARK(BM_SteadyRefreshOf32Meters)->Unit(benchmark::kMicrosecond);

void BM_DoIdleOver300ParametersWithDisplayFunctions(benchmark::State& state) {
    BoundAlgorithm bound(300, 10);
    for (qr::sCONTROL_PARAM& param : bound.algorithm.Params()) param.ToUpdate = qr::cALGORITHM::kDisplayRefreshLevel;
    for (auto _ : state) benchmark::DoNotOptimize(bound.algorithm.DoIdle(qr::cALGORITHM::kDisplayRefreshLevel));
    // Parameter 1 is not a meter, since 1 % 10 is not 0, so this looks at the text of a plain
    // parameter.
    if (bound.algorithm.Params()[1].mValueString.empty()) std::abort();
}
BENCHMARK(BM_DoIdleOver300ParametersWithDisplayFunctions)->Unit(benchmark::kMillisecond);

} // namespace
