// A synchronous post reaching ten observers of its name among unrelated ones.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/NotificationCenter.h"

// Times post() on one center holding 50 observers, of which ten match the name. Their handlers add
// to a shared count that is read once the loop ends, so the reported item rate is per delivery:
// one pass adds ten.
static void NotificationPostToTenObservers(benchmark::State& state) {
    platform::NotificationCenter center;
    int owner = 0;
    int64_t delivered = 0;
    for (int i = 0; i < 10; ++i)
        center.addObserver(&owner, "PlayheadMoved", nullptr,
                           [&](const platform::Notification&) { ++delivered; });
    for (int i = 0; i < 40; ++i)
        center.addObserver(&owner, "Other" + std::to_string(i), nullptr,
                           [](const platform::Notification&) {});
    const std::string name = "PlayheadMoved";
    for (auto _ : state)
        center.post(name);
    benchmark::DoNotOptimize(delivered);
    state.SetItemsProcessed(delivered);
}
BENCHMARK(NotificationPostToTenObservers);
