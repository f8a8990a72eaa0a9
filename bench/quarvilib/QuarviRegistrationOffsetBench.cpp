// A vertical drag offset through a control registration down to UpdateParamState (goal 5 us).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "quarvilib/params/ZCParamRegistrationData.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

void BM_RegistrationOffsetToUpdateParamState(benchmark::State& state) {
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm(container);
    qr::sCONTROL_PARAM& param = algorithm.Params().emplace_back();
    param.SetScaleLin(-24, 24, 0.001);
    param.dState[0] = 500;
    qr::ZCParamRegistrationData registration(&algorithm, 0, true,
                                             qr::ZCRegisterInfo(qr::ERegisterType::MouseVertical, nullptr));
    double offset = 1.5;
    for (auto _ : state) {
        // Up and down across the scale so that every call changes the state.
        if (algorithm.GetParamState(0) > 990 || algorithm.GetParamState(0) < 10) offset = -offset;
        benchmark::DoNotOptimize(registration.OffsetParamValue(offset, qr::ERegisterType::MouseVertical));
    }
    if (algorithm.updateParamCalls < int(state.iterations())) std::abort(); // every offset reached the hook
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegistrationOffsetToUpdateParamState);

} // namespace
