// Frames of a standard GUI of 100 toggles with pushed images over a base picture: a full redraw
// (goal 0.5 ms) and a partial redraw with one dirty control (goal 50 us and under 2 KB).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

constexpr int kControls = 100;

/** Ten rows of ten pushable toggles, 40 by 20 pixels each, 8 pixels apart. */
std::string Description() {
    std::string xml = "<GUI version=\"4\"><Background_Color red=\"0\" green=\"0\" blue=\"0\" alpha=\"255\"/>"
                      "<ViewRect_List><Rect left=\"0\" top=\"0\" right=\"480\" bottom=\"280\"/></ViewRect_List>"
                      "<Pict_List><Image Type=\"Base\" ResID=\"2000\"/></Pict_List><Flag_List><NoAlwaysDraw/></Flag_List>"
                      "<Control_List>";
    for (int i = 0; i < kControls; ++i) {
        const int left = 8 + (i % 10) * 48;
        const int top = 8 + (i / 10) * 28;
        xml += "<cCONTROLLER Name=\"T" + std::to_string(i) + "\"><Class Type=\"Toggle\"><Image Type=\"Released\" ResID=\"" +
               std::to_string(3000 + i) + "\"/></Class><Flags><Momentary/></Flags><ControlRect left=\"" + std::to_string(left) +
               "\" top=\"" + std::to_string(top) + "\" right=\"" + std::to_string(left + 40) + "\" bottom=\"" +
               std::to_string(top + 20) + "\"/></cCONTROLLER>";
    }
    return xml + "</Control_List></GUI>";
}

struct BenchGUI {
    BenchGUI() {
        const std::string xml = Description();
        qr::XML::CXMLTreeBuilder builder(description);
        if (builder.BuildFromSingleBuffer(xml.data(), xml.size()) != 0) std::abort();
        gui.InitGuiFromXML(&algorithm, &description);
        gui.FinishCreate();
        if (gui.GetNumGUIControllers() != kControls) std::abort();
    }
    ~BenchGUI() { gui.Dispose(); }
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm{container};
    qr::XML::CXMLElement description;
    qr::CStandardGUI_X gui{container, "Primary"};
};

void BM_StandardGUIFullRedraw(benchmark::State& state) {
    BenchGUI bench;
    qr::qrGS::ZCGraphicStreamBinaryWriter writer(0);
    for (auto _ : state) {
        writer.ClearStream();
        bench.gui.SetNeedToRedrawGUI();
        bench.gui.GetDrawInstructions(writer);
        benchmark::DoNotOptimize(writer.GetStreamMemObj().GetPtr());
    }
    state.counters["bytes"] = double(writer.GetStreamMemObj().GetPtrSize());
}
BENCHMARK(BM_StandardGUIFullRedraw);

void BM_StandardGUIPartialRedrawOneControl(benchmark::State& state) {
    BenchGUI bench;
    qr::qrGS::ZCGraphicStreamBinaryWriter writer(0);
    bench.gui.GetDrawInstructions(writer);
    bench.gui.GetDrawInstructions(writer);
    qr::ZCGUIControl* dirty = bench.gui.GetControlPtrByIndex(37);
    for (auto _ : state) {
        writer.ClearStream();
        dirty->SetNeedToRedrawControlOnly(); // a control that changes every frame
        bench.gui.GetDrawInstructions(writer);
        benchmark::DoNotOptimize(writer.GetStreamMemObj().GetPtr());
    }
    if (writer.GetStreamMemObj().GetPtrSize() >= 2048) std::abort(); // goal: under 2 KB
    state.counters["bytes"] = double(writer.GetStreamMemObj().GetPtrSize());
}
BENCHMARK(BM_StandardGUIPartialRedrawOneControl);

} // namespace
