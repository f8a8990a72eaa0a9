// A record of 1,000 fields (doubles, ints, strings and flags) written to elements and read back
// into a fresh record (goal: 5 ms).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/ZCXMLSerializer.h"
#include "quarvilib/foundation/xml/ZCXMLable.h"

namespace {

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::XML;

constexpr int kFieldsPerKind = 250;

// The record overrides just SerializeXML, so writing and reading back share one list of fields and
// cannot drift apart in names or order.
struct WideRecord final : ZCXMLable {
    std::vector<double> doubles = std::vector<double>(kFieldsPerKind);
    std::vector<int> ints = std::vector<int>(kFieldsPerKind);
    std::vector<ZCFixedString<31>> names = std::vector<ZCFixedString<31>>(kFieldsPerKind);
    std::vector<char> flags = std::vector<char>(kFieldsPerKind);
    std::vector<std::string> elementNames;

    // Makes 4 * 250 names, field0 to field999, ahead of use so that SerializeXML does not build
    // strings itself.
    WideRecord() {
        for (int i = 0; i < 4 * kFieldsPerKind; ++i) elementNames.push_back("field" + std::to_string(i));
    }

    void SerializeXML(ZCXMLSerializer& s) override {
        // The index runs on through all four loops: doubles take field0 to field249, ints start at
        // field250, names at field500 and flags at field750. Another kind of field needs more
        // entries in elementNames, or the index runs past its end.
        int n = 0;
        for (double& value : doubles) s.element_name(elementNames[n++].c_str(), 0).element_content(value).element_end();
        for (int& value : ints) s.element_name(elementNames[n++].c_str(), 0).element_content(value).element_end();
        for (auto& value : names) s.element_name(elementNames[n++].c_str(), 0).element_content(value).element_end();
        for (char& flag : flags) {
            // The flags are stored as char because std::vector<bool> cannot hand out a bool&. The
            // local carries the value in and out: a reading serializer changes it and the
            // assignment below stores it, while writing just turns a non-zero flag into 1.
            bool value = flag != 0;
            s.element_name(elementNames[n++].c_str(), 0).element_content(value).element_end();
            flag = value;
        }
    }
};

void BM_SerializeAndReadBack(benchmark::State& state) {
    WideRecord original;
    for (int i = 0; i < kFieldsPerKind; ++i) {
        // The doubles run from -40 to 52.13, so negative numbers and fractions are both converted.
        original.doubles[i] = i * 0.37 - 40.0;
        original.ints[i] = i * 1013;
        original.names[i] = ("name " + std::to_string(i)).c_str();
        original.flags[i] = i % 2;
    }
    for (auto _ : state) {
        CXMLElement root("Record", "");
        original.WriteToXML(&root);
        // The copy is built anew in each iteration, so filling its vectors and its 1,000 element
        // names counts towards the measured time.
        WideRecord copy;
        copy.ReadFromXML(&root);
        benchmark::DoNotOptimize(copy.doubles.data());
    }
}
BENCHMARK(BM_SerializeAndReadBack)->Unit(benchmark::kMillisecond);

} // namespace

// This expands to a main function, so the source cannot be linked with another one that defines
// main.
BENCHMARK_MAIN();
