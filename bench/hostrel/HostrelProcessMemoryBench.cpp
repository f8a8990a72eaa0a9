// The audio thread's steps around each process call of the 10-band stereo equaliser's process
// memory (goal: 2 µs for both), and a coefficient switch while nothing processes.
#include <benchmark/benchmark.h>

#include "hostrel/host/ZCProcessMemoryNative.h"
#include "tests/support/AllocationCounter.h"

namespace pm = qrQuarviV12_6_0_140::ProcessMemory;

namespace {

// Times two sequences on a process memory sized by AllocateEqualiser(): the pre and post steps
// around a process call, and a coefficient write that is created, executed and disposed. No
// process function runs in either. Each pass makes its own allocation counter, and "allocations"
// is the sum over all passes, not a mean.
constexpr int kBands = 10;
constexpr int kChannels = 2;

void AllocateEqualiser(pm::ZCProcessMemoryNative& memory) {
    pm::ZSProcessMemoryRequest request;
    // For two channels and ten bands this gives 200 + 8 + 2 = 210 coefficients, and the next line
    // gives 360 + 9 = 369 states. Both must be set before the request is handed over.
    request.numCoefs = 10 * kChannels * kBands + 4 * kChannels + 2;
    request.numStates = 36 * kBands + 9;
    memory.SetProcessMemoryRequest(request);
    memory.AllocateProcessMemory();
}

void PreAndPostProcess(benchmark::State& state) {
    pm::ZCProcessMemoryNative memory;
    AllocateEqualiser(memory);
    std::size_t allocations = 0;
    for (auto _ : state) {
        const tonaro::testing::ThreadAllocationCount counted;
        memory.PreProcess();
        benchmark::DoNotOptimize(memory.GetActiveCoefsPtr());
        memory.PostProcess();
        allocations += counted.allocations();
    }
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(PreAndPostProcess);

void CoefficientSwitchWhileIdle(benchmark::State& state) {
    pm::ZCProcessMemoryNative memory;
    AllocateEqualiser(memory);
    pm::BUFFER_HEADER request;
    request.memSpace = qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY::kCoefsSpace;
    request.operation = pm::kOpWrite;
    request.coefFlag = 1;
    request.count = 5; // one biquad section
    std::size_t allocations = 0;
    for (auto _ : state) {
        const tonaro::testing::ThreadAllocationCount counted;
        // The buffer is made and disposed within the pass, so both costs are timed and no chain
        // builds up.
        pm::BUFFER_HEADER* buffer = memory.CreateNewBuffer(request);
        memory.ExecuteAndSwitchCoefs(buffer);
        memory.DisposeBufferChain(buffer);
        allocations += counted.allocations();
    }
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(CoefficientSwitchWhileIdle);

} // namespace
