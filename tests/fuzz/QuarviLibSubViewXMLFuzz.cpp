// The plug-in GUI's sub-view and control-batch sections: any GUI description read, linked and
// cloned into a GUI with sub-views, which then finishes, shows, switches, looks up and hides
// them before it is disposed of.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/controls/GUIXMLReader.h"
#include "quarvilib/controls/X_CStandardGUI_SubViews.h"
#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"

using namespace qrQuarviV12_6_0_140;

// Parses the input as XML and stops at once if that fails. The sections it knows go to one reader,
// and the control templates to one GUI's template list; other sections are ignored. The reader
// then links what it gathered, the GUI is built from the result, and the sub-view calls run over a
// fixed set of paths before Dispose. Results are not checked, so the run is about surviving the
// calls.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XML::CXMLElement root;
    XML::CXMLTreeBuilder builder(root);
    if (builder.BuildFromSingleBuffer(data, size) != 0) return 0;
    ZTResContainerType* container = nullptr;
    X_CStandardGUI_SubViews gui(container, "Fuzz");
    GUIXML::ZCReader reader(nullptr);
    for (const XML::CXMLElement* section : root.GetSubElements()) {
        if (section->GetName() == "SubViewRect_List") reader.Read_SubViewRectList(section);
        else if (section->GetName() == "Control_Template_Batch_List") reader.Read_ControlsBatchList(section);
        else if (section->GetName() == "Control_Template_List")
            for (const XML::CXMLElement* element : section->GetSubElements()) {
                auto* control = new ZCGUIControl(&gui); // the GUI owns its templates
                control->ReadFromXMLWithAlg(element, nullptr, true);
                gui.GetTemplateList().push_back(control);
            }
    }
    // Linking waits until every section is read, so the sections may stand in the document in any
    // order.
    reader.LinkSubViewsWithControlsBatches();
    for (ZCGUIControl* control : gui.GetTemplateList())
        reader.LinkControlsWithTheirTemplates(control->GetName().c_str(), control);
    gui.InitializeSubViews(reader);
    gui.PrepareControlsBatches();
    gui.CreateSubViewsControls(reader);
    gui.FinishCreate();
    // The empty path comes first, then paths one to three levels deep. They are the same for every
    // input, so the calls below also get paths that the description never defined.
    const std::vector<X_CStandardGUI_SubViews::SubViewPath> paths = {{}, {0}, {1}, {0, 0}, {0, 1}, {1, 0}, {0, 0, 0}};
    for (const auto& path : paths) {
        gui.AddSubViewControls(path);
        gui.GetSubViewControlPtr(0, 0, path);
        unsigned long id = 0;
        gui.GetSubViewLeadParamID(1, 0, path, id);
        uint32_t column = 0;
        uint32_t row = 0;
        gui.GetBatchIndex(path, 20, 20, column, row);
        // The replacement is the same for each path: {0} is replaced by itself, and {0, 1} by its
        // own parent.
        gui.ReplaceSubView(path, {0});
        gui.RemoveSubViewControls(path);
    }
    gui.GetControlPtrByName("Knob 2");
    gui.GetNumGUIControllers();
    gui.Dispose();
    return 0;
}
