// An instance array of 1,000 instances of a three-element template expanded to text (goal: 50 ms).
#include <benchmark/benchmark.h>

#include <string>

#include "quarvilib/foundation/xml/ZCXMLTemplatizer.h"

namespace {

using namespace qrQuarviV12_6_0_140::PugiXML;

// The raw string needs the delimiter X because the text itself contains a closing bracket followed
// by a quote, as in ID="knob$(i)". The name height is declared nowhere in the document, so its
// reference brings its own value, 40.
const char* const kDocument = R"X(<GUI>
<ConfigVar init="40">width</ConfigVar>
<AccumVar init="0">y</AccumVar>
<Template Name="Knob">
  <Control ID="knob$(i)" Type="Knob" x="$(i)" y="$(y)" w="$(width)" h="$(height=40)"><Image ResID="$(i)" Type="png"/></Control>
  <Label ID="label$(i)" Text="Band $(i)" w="$(width)"/>
  <Value ID="value$(i)" Parameter="$(i)" Format="%.2f"/>
</Template>
<InstanceArray Template="Knob" ArraySize="1000" ArrayVar="i" y="8"/>
</GUI>)X";

void BM_ExpandInstanceArray(benchmark::State& state) {
    ZCXMLTemplatizer templatizer;
    // Reading happens once, outside the loop, so the time covers the expansion alone.
    templatizer.read_from_str(kDocument);
    std::string out;
    for (auto _ : state) {
        // Clearing before each write keeps the bytes counter at the length of one expansion.
        out.clear();
        templatizer.write_to_str(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_ExpandInstanceArray)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
