// The resource API: a loaded key asked for through RM::GetAResource, under the manager lock and
// then the container lock (goal: 2 us), and 100 plug-in instances attaching to their bundle's
// container, the first creating it (goal: 10 ms).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/quarvilib/ResourceBenchBundle.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/utils/BundleRefs.h"

namespace {

using namespace qrQuarviV12_6_0_140;

constexpr int kResources = 1000;
constexpr int kInstances = 100;

void GetLoadedResourceThroughTheManager(benchmark::State& state) {
    RM::Init(0, "Bench");
    {
        const tonaro::bench::ResourceBenchBundle made(kResources);
        ZTResContainerType* container = nullptr;
        if (RM::OpenResContainer(FM::ZCStPath(made.bundle().c_str()), 0, container, 0) != 0)
            state.SkipWithError("open failed");
        for (int i = 0; i < kResources; ++i) {
            ZTResourceType* held = nullptr;
            if (RM::GetAResource(container, ZCResKey("DATA", int16_t(i)), held, 0) != 0)
                state.SkipWithError("load failed");
        }
        const ZCResKey key("DATA", int16_t(kResources / 2));
        for (auto _ : state) {
            ZTResourceType* resource = nullptr;
            RM::GetAResource(container, key, resource, 0);
            benchmark::DoNotOptimize(resource);
            RM::ReleaseResource(resource);
        }
        RM::CloseResContainer(container);
    }
    RM::Dispose();
}
BENCHMARK(GetLoadedResourceThroughTheManager)->Unit(benchmark::kMicrosecond);

void AttachInstancesToOneContainer(benchmark::State& state) {
    RM::Init(0, "Bench");
    {
        const tonaro::bench::ResourceBenchBundle made(kResources);
        ZTNativeDLLRefType* bundle = nullptr;
        if (Utils::CreateBundleFromPath(FM::ZCStPath(made.bundle().c_str()), bundle) != 0)
            state.SkipWithError("no bundle reference");
        std::vector<ZTResContainerType*> instances(kInstances, nullptr);
        for (auto _ : state) {
            for (auto& instance : instances)
                if (RM::AttachResContainer(bundle, instance, 0) != 0) state.SkipWithError("attach failed");
            state.PauseTiming();
            for (auto& instance : instances) RM::DetachResContainer(instance);
            state.ResumeTiming();
        }
        Utils::ReduceDLLRetainCount(bundle);
    }
    RM::Dispose();
}
BENCHMARK(AttachInstancesToOneContainer)->Unit(benchmark::kMillisecond);

} // namespace
