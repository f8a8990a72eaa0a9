// Reading and creating a GUI description of 200 controls in four sub-views: the text parsed,
// the templates read, the sub-view and batch sections read and linked, the clones made, bound
// to a parameter array, laid out, finished and shown (goal 5 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "quarvilib/controls/GUIXMLReader.h"
#include "quarvilib/controls/X_CStandardGUI_SubViews.h"
#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/params/ParamNameRegistries.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

constexpr int kSubViews = 4;
constexpr int kInstances = 10;
constexpr const char* kSlots[] = {"Knob", "Value", "Label", "Mute", "Solo"};

qr::XML::CXMLElement Parse(const std::string& text) {
    qr::XML::CXMLElement root;
    qr::XML::CXMLTreeBuilder builder(root);
    if (builder.BuildFromSingleBuffer(text.data(), text.size()) != 0) std::abort();
    return root;
}

/** Five templates of one 60 by 200 strip, the knob bound to the "Gain" array and depending on
    its value window; four sub-views of ten strips side by side. */
std::string Description() {
    std::string xml = "<GUI><Control_Template_List>";
    int top = 0;
    for (const char* slot : kSlots) {
        xml += std::string("<Control Name=\"") + slot + "\"><ControlRect left=\"5\" top=\"" + std::to_string(top) +
               "\" width=\"50\" height=\"30\"/>";
        if (std::string(slot) == "Knob")
            xml += "<DependentsList><Dependent>Value</Dependent></DependentsList><ParameterList><Param Name=\"Gain\" "
                   "ParamArray=\"true\" UpdateGraphics=\"true\"><RegisterType>MouseVertical</RegisterType></Param>"
                   "</ParameterList>";
        xml += "</Control>";
        top += 40;
    }
    xml += "</Control_Template_List><Control_Template_Batch_List><Control_Template_Batch Name=\"Strip\" width=\"60\" "
           "height=\"200\">";
    for (const char* slot : kSlots) xml += std::string("<Control_Template_Data Name=\"") + slot + "\"/>";
    xml += "</Control_Template_Batch></Control_Template_Batch_List><SubViewRect_List>";
    for (int view = 0; view < kSubViews; ++view)
        xml += "<SubViewRect Name=\"Page" + std::to_string(view) +
               "\"><Rect left=\"0\" top=\"0\" width=\"600\" height=\"200\"/><Alignment horizontal=\"left\" "
               "vertical=\"top\"/><Control_Template_Batch_Data Name=\"Strip\" Num=\"" + std::to_string(kInstances) +
               "\"/></SubViewRect>";
    return xml + "</SubViewRect_List></GUI>";
}

void BM_ReadAndCreateSubViewDescription(benchmark::State& state) {
    const std::string description = Description();
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm(container);
    const qr::XML::CXMLElement params =
        Parse("<ParamXML><Parameter Name=\"Gain\" ParamArraySize=\"" + std::to_string(kSubViews * kInstances) +
              "\"><Scale><Minimum>0</Minimum><Maximum>1</Maximum><ScaleType>linear</ScaleType></Scale></Parameter>"
              "</ParamXML>");
    if (algorithm.ReadParametersXML(params, qr::ParamNameRegistries{}) != 0) std::abort();
    for (auto _ : state) {
        qr::X_CStandardGUI_SubViews gui(container, "Bench");
        const qr::XML::CXMLElement root = Parse(description);
        qr::GUIXML::ZCReader reader(&algorithm);
        for (const qr::XML::CXMLElement* section : root.GetSubElements()) {
            if (section->GetName() == "SubViewRect_List") reader.Read_SubViewRectList(section);
            else if (section->GetName() == "Control_Template_Batch_List") reader.Read_ControlsBatchList(section);
            else
                for (const qr::XML::CXMLElement* element : section->GetSubElements()) {
                    // The GUI owns its templates until it is disposed.
                    auto* control = new qr::ZCGUIControl(&gui);
                    control->ReadFromXMLWithAlg(element, &algorithm, true);
                    gui.GetTemplateList().push_back(control);
                }
        }
        reader.LinkSubViewsWithControlsBatches();
        for (qr::ZCGUIControl* control : gui.GetTemplateList())
            reader.LinkControlsWithTheirTemplates(control->GetName().c_str(), control);
        gui.InitializeSubViews(reader);
        gui.PrepareControlsBatches();
        gui.CreateSubViewsControls(reader);
        gui.FinishCreate();
        gui.AddSubViewControls({});
        if (gui.GetControlList().size() != std::size(kSlots) * kSubViews * kInstances) std::abort();
        benchmark::DoNotOptimize(gui.GetControlList().data());
        // The clones leave the algorithm's controller lists before the next pass binds anew.
        gui.Dispose();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(std::size(kSlots) * kSubViews * kInstances));
}
BENCHMARK(BM_ReadAndCreateSubViewDescription)->Unit(benchmark::kMillisecond);

} // namespace
