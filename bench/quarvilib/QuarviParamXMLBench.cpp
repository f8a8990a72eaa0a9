// 300 "Parameter" elements of every scale kind read into descriptions and runtime records
// (goal: 3 ms), from the parsed tree and from the text.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/params/sCONTROL_PARAM.h"
#include "quarvilib/params/sCONTROL_PARAMXML.h"
#include "tests/quarvilib/params/ParamXMLDocuments.h"

namespace {

using namespace qrQuarviV12_6_0_140;
using XML::CXMLElement;

constexpr int kParameters = 300;

// The records must be at least as many as the list's sub-elements, because the index is not
// checked. One description serves the whole list, and the loop depends on its three steps staying
// in order.
void readParameters(const CXMLElement& list, std::vector<sCONTROL_PARAM>& records) {
    ZTResContainerType* container = nullptr;
    sCONTROL_PARAMXML description(container, tonaro::testing::FrameworkParamRegistries());
    std::size_t index = 0;
    for (const CXMLElement* element : list.GetSubElements()) {
        // Defaults come back before each read, so that a value missing from this element is not
        // taken over from the one before.
        description.MembersDefaults();
        description.ReadFromXML(element);
        description.WriteDataToMembers(records[index++]);
    }
}

void ReadParameterElements(benchmark::State& state) {
    const std::string text = tonaro::testing::ParameterListDocument(kParameters);
    CXMLElement list;
    // The tree is built once, outside the loop; the loop then times the making of 300 records, the
    // reading and the records' destruction.
    XML::CXMLTreeBuilder(list).BuildFromSingleBuffer(text.data(), text.size());
    for (auto _ : state) {
        std::vector<sCONTROL_PARAM> records(kParameters);
        readParameters(list, records);
        benchmark::DoNotOptimize(records.data());
    }
}

void ParseAndReadParameterElements(benchmark::State& state) {
    const std::string text = tonaro::testing::ParameterListDocument(kParameters);
    for (auto _ : state) {
        // A new tree for each pass keeps elements of an earlier parse out of the list, which would
        // otherwise outgrow the 300 records.
        CXMLElement list;
        XML::CXMLTreeBuilder(list).BuildFromSingleBuffer(text.data(), text.size());
        std::vector<sCONTROL_PARAM> records(kParameters);
        readParameters(list, records);
        benchmark::DoNotOptimize(records.data());
    }
}

} // namespace

BENCHMARK(ReadParameterElements)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseAndReadParameterElements)->Unit(benchmark::kMicrosecond);
