// Costs of the base library's strings: views of C strings, comparison and hashing of short names.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <string>
#include <vector>

#include "brimvale/base/ConstString.h"
#include "brimvale/base/String.h"

using Brimvale::ConstString;
using Brimvale::String;

namespace {

constexpr int kNameCount = 1000;

std::vector<std::string> shortNames() {
    std::vector<std::string> names;
    for (int i = 0; i < kNameCount; ++i)
        names.push_back("Param" + std::to_string(i * 7919 % 10007));
    return names;
}

std::vector<String> strings(const std::vector<std::string>& names, bool wide) {
    std::vector<String> out;
    for (const auto& name : names) {
        out.emplace_back(name.c_str());
        if (wide) out.back().toWideString(0);
    }
    return out;
}

/** A view of a C string: one strlen, no heap memory (the counter must stay 0). */
void ConstStringFromCString(benchmark::State& state) {
    const auto names = shortNames();
    const size_t heapBefore = mallinfo2().uordblks;
    for (auto _ : state) {
        for (const auto& name : names) {
            ConstString view(name.c_str());
            benchmark::DoNotOptimize(view.length());
        }
    }
    state.counters["heapBytesGrown"] = double(mallinfo2().uordblks - heapBefore);
    state.SetItemsProcessed(state.iterations() * kNameCount);
}
BENCHMARK(ConstStringFromCString);

/** Compares each of 1,000 short names with the next; arg 0 8-bit, 1 UTF-16; second arg the mode. */
void CompareShortStrings(benchmark::State& state) {
    const auto texts = strings(shortNames(), state.range(0) != 0);
    const int mode = int(state.range(1));
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i + 1 < kNameCount; ++i)
            sum += texts[i].compare(texts[i + 1], mode) < 0;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * (kNameCount - 1));
}
BENCHMARK(CompareShortStrings)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

/** Hashes 1,000 short names into 50 buckets, as the class registry's name index does. */
void HashShortStrings(benchmark::State& state) {
    const auto names = shortNames();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const auto& name : names)
            sum += ConstString::hash(name.c_str(), 50);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNameCount);
}
BENCHMARK(HashShortStrings);

} // namespace
