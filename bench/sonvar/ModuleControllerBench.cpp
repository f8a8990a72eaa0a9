// Module controllers of one class with a zone-sized table: what each holds beyond the class's
// shared reference (goal: 1 KB), and the text state of a controller at its defaults (goal: 50 us).

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterTypeFloat.h"

namespace {

// Creates controllers that share a class id and a table of 8 * 64 = 512 parameters, then measures
// heap growth per controller and the time of a state write. Both benchmarks first make one extra
// controller of the class, so that what the class needs only once exists before the measured part.
// The type and the table are function statics and so outlive every controller that is handed their
// addresses.
constexpr int32_t kBenchGroups = 8;
constexpr int32_t kBenchGroupSize = 64;
constexpr int32_t kBenchControllers = 10000;

const std::vector<Sonvar::ParameterDef>& zoneSizedTable() {
    static Sonvar::ParameterTypeFloat type(u"", u"", 2, 0.0, 100.0, 0.0f);
    static const std::vector<Sonvar::ParameterDef> defs = [] {
        std::vector<Sonvar::ParameterDef> made;
        for (int32_t group = 0; group < kBenchGroups; ++group) {
            for (int32_t i = 0; i < kBenchGroupSize; ++i) {
                Sonvar::ParameterDef def;
                // The group goes in the high 16 bits and the index in the low ones: group 2, index
                // 5 gives 0x20005. Indices stay below 64, so the two parts never overlap.
                def.set(group << 16 | i, u"p", "p", &type, 0, 0, 0.5, 0.0);
                made.push_back(def);
            }
        }
        return made;
    }();
    return defs;
}

Sonvar::ModuleController* newBenchController(uint32_t classNumber) {
    auto* controller = new Sonvar::ModuleController(Brimvale::FUID(0xBE7C0000 + classNumber, 1, 2, 3),
                                                    int32_t(zoneSizedTable().size()), zoneSizedTable().data(), nullptr);
    controller->initialize(nullptr);
    return controller;
}

void BM_ControllersOfOneClass(benchmark::State& state) {
    uint32_t classNumber = 0;
    for (auto _ : state) {
        // A new class number in each iteration makes this controller the first of its class, and
        // its memory is in use before the first heap reading.
        Sonvar::ModuleController* first = newBenchController(++classNumber);
        const size_t before = mallinfo2().uordblks;
        std::vector<Sonvar::ModuleController*> controllers;
        controllers.reserve(kBenchControllers);
        // Read after the reserve, so the vector's pointer storage is left out of the
        // per-controller figure. The reserve also means that push_back never reallocates between
        // the two readings.
        const size_t reserved = mallinfo2().uordblks;
        for (int32_t i = 0; i < kBenchControllers; ++i) controllers.push_back(newBenchController(classNumber));
        const size_t after = mallinfo2().uordblks;
        state.counters["bytes_per_controller"] = double(after - reserved) / kBenchControllers;
        state.counters["vector_bytes"] = double(reserved - before);
        for (auto* controller : controllers) controller->release();
        first->release();
    }
}
BENCHMARK(BM_ControllersOfOneClass)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_WriteParameterStateAtDefaults(benchmark::State& state) {
    Sonvar::ModuleController* first = newBenchController(1000);
    Sonvar::ModuleController* controller = newBenchController(1000);
    Brimvale::FMemoryStream stream;
    for (auto _ : state) {
        // Each pass writes from the start again, so the stream doesn't grow with the number of
        // iterations.
        stream.rewind();
        benchmark::DoNotOptimize(controller->writeParameterState(&stream, controller->referenceController()));
    }
    controller->release();
    first->release();
}
BENCHMARK(BM_WriteParameterStateAtDefaults)->Unit(benchmark::kMicrosecond);

} // namespace
