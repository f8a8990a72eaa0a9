#pragma once
// A GUI with sub-views built from a GUI description the way the standard GUI's initialisation
// builds it: templates from "Control_Template_List", the sub-view and batch sections read and
// linked, the runtime objects made, the clones created. It counts the selection rebuilds.
#include <memory>
#include <string>
#include <vector>

#include "quarvilib/controls/GUIXMLReader.h"
#include "quarvilib/controls/X_CStandardGUI_SubViews.h"
#include "quarvilib/controls/ZCGUIControl.h"
#include "tests/quarvilib/gui/GuiTestXML.h"

namespace tonaro::testing {

namespace qr = qrQuarviV12_6_0_140;

class SubViewTestGUI final : public qr::X_CStandardGUI_SubViews {
public:
    explicit SubViewTestGUI(qr::ZTResContainerType*& container) : X_CStandardGUI_SubViews(container, "SubViewTestGUI") {}
    /** The GUI owns its controls and templates until it is disposed. */
    ~SubViewTestGUI() override { Dispose(); }
    void BuildSelectableListSelf() override {
        ++selectionRebuilds;
        X_CStandardGUI_SubViews::BuildSelectableListSelf();
    }

    /** Reads the description and runs every building step up to FinishCreate (not included). */
    void Build(const std::string& description, qr::cALGORITHM* algorithm = nullptr) {
        const qr::XML::CXMLElement root = guitest::ParseXML(description);
        qr::GUIXML::ZCReader reader(algorithm);
        for (const qr::XML::CXMLElement* section : root.GetSubElements()) {
            const auto& tag = section->GetName();
            if (tag == "SubViewRect_List") reader.Read_SubViewRectList(section);
            else if (tag == "Control_Template_Batch_List") reader.Read_ControlsBatchList(section);
            else if (tag == "Control_Template_List") readTemplates(*section, algorithm);
            else if (tag == "Control") readOwnControl(*section, algorithm);
        }
        reader.LinkSubViewsWithControlsBatches();
        for (qr::ZCGUIControl* control : GetTemplateList())
            reader.LinkControlsWithTheirTemplates(control->GetName().c_str(), control);
        InitializeSubViews(reader);
        PrepareControlsBatches();
        CreateSubViewsControls(reader);
    }

    int selectionRebuilds = 0;

private:
    /** A control the GUI takes: templates and own controls go when the GUI is disposed. */
    qr::ZCGUIControl* read(const qr::XML::CXMLElement& element, qr::cALGORITHM* algorithm) {
        auto* control = new qr::ZCGUIControl(this);
        control->ReadFromXMLWithAlg(&element, algorithm, true);
        return control;
    }
    void readTemplates(const qr::XML::CXMLElement& list, qr::cALGORITHM* algorithm) {
        for (const qr::XML::CXMLElement* element : list.GetSubElements()) GetTemplateList().push_back(read(*element, algorithm));
    }
    void readOwnControl(const qr::XML::CXMLElement& element, qr::cALGORITHM* algorithm) {
        CStandardGUI_X::AddNewControl(read(element, algorithm));
    }
};

} // namespace tonaro::testing
