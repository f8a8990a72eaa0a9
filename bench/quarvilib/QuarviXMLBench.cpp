// A plug-in description of about 5 MB (parameters with attributes, number lists, geometry and
// texts): parsed into elements (goal: 150 ms) and written back to text (goal: 50 ms).
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/foundation/xml/XMLNumberConversions.h"

namespace {

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::XML;

// A lower bound of 5,242,880 bytes; the finished text is somewhat longer, as it grows by whole
// batches of parameters.
constexpr std::size_t kDocumentBytes = 5 * 1024 * 1024;

// Makes one element with two attributes and seven children of different kinds. The children are
// created with new and handed to push_back, and the caller does the same with the returned
// element; nothing here deletes them.
CXMLElement* parameter(int id) {
    auto* param = new CXMLElement("Parameter", "");
    param->AddAttrib("ID", id);
    // The ampersand must be escaped in XML, so both writing and parsing have to handle an entity
    // in each parameter. For id 33 the name is "Band 1 gain & level".
    param->AddAttrib("Name", ("Band " + std::to_string(id % 32) + " gain & level").c_str());
    param->push_back(new CXMLElement("Min", -24.0, nullptr));
    param->push_back(new CXMLElement("Max", 24.0, nullptr));
    // Multiples of 0.125 are exact in binary, so the default has a short decimal form: id 3 gives
    // 0.375.
    param->push_back(new CXMLElement("Default", id * 0.125, nullptr));
    param->push_back(new CXMLElement("Automatable", true));
    param->push_back(new CXMLElement("Unit", "dB"));
    const int steps[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    param->push_back(WriteToXML_Int_Array(steps, 16, new CXMLElement("Steps", "")));
    // The modulo keeps the coordinates well inside short however many parameters are made. For id
    // 705 the values are 5, 10, 45 and 90.
    param->push_back(WriteToXML_ZURect(ZURect<short>{short(id % 700), 10, short(id % 700 + 40), 90},
                                       new CXMLElement("Rect", "")));
    return param;
}

std::string descriptionDocument() {
    CXMLElement root("PluginDescription", "");
    root.AddAttrib("Version", "12.6");
    auto* list = new CXMLElement("ParameterList", "");
    root.push_back(list);
    std::string text;
    // The size is that of the last rendering, and text stays empty until id 999. The loop
    // therefore ends only after a full batch of 1,000 parameters.
    for (int id = 0; text.size() < kDocumentBytes; ++id) {
        list->push_back(parameter(id));
        // Rendering writes the whole tree again, so it is done once per 1,000 parameters; doing it
        // for each one would make the setup time grow with the square of the count.
        if (id % 1000 == 999) {
            std::ostringstream out;
            out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << root;
            text = out.str();
        }
    }
    return text;
}

const std::string& document() {
    // Built on the first call and then shared, so both benchmarks work on the same text and the
    // building stays out of their timed loops.
    static const std::string text = descriptionDocument();
    return text;
}

void ParseDescriptionIntoElements(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        // The tree and its builder are local to the iteration, so taking the elements down is part
        // of the measured time.
        CXMLElement root;
        CXMLTreeBuilder builder(root);
        if (builder.BuildFromSingleBuffer(text.data(), text.size()) != 0) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root.GetSubElements().data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(ParseDescriptionIntoElements)->Unit(benchmark::kMillisecond);

void WriteDescriptionBack(benchmark::State& state) {
    const std::string& text = document();
    CXMLElement root;
    CXMLTreeBuilder builder(root);
    if (builder.BuildFromSingleBuffer(text.data(), text.size()) != 0) state.SkipWithError("parse failed");
    // The string is reused between iterations. The comparison after the loop therefore also needs
    // WriteToString to replace the old contents: appended text would differ from the second
    // iteration on.
    std::string out;
    for (auto _ : state) {
        builder.WriteToString(out);
        benchmark::DoNotOptimize(out.data());
    }
    // The round trip must match byte for byte, including the XML declaration and the line break
    // after it. The check stands outside the loop so that it costs no measured time.
    if (out != text) state.SkipWithError("written text differs");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(WriteDescriptionBack)->Unit(benchmark::kMillisecond);

} // namespace
