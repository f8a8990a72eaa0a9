// The automation manager's reading of the GUI description, its page tables and the dump of the
// control order.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "quarvilib/controls/ControlXML.h"
#include "quarvilib/controls/GUIXMLIdenticalControls.h"
#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/controls/ZCParamLockScope.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/utils/DiagnosticsFolders.h"
#include "quarvilib/foundation/xml/CXMLElement.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using ControlXML::AppendChild;

// Serves both as the element name in an order list and as the name of the control made for it; the
// page tables leave out controls of this name.
constexpr const char* kDummy = "Dummy";
constexpr const char* kMasterBypass = "Master Bypass";

/** The names of one "Control" of an order list: "Name", or with "Num" above 1 and "InitIndex"
    the names numbered from that index. */
std::vector<ZCFixedString<127>> IdenticalControlNames(const XML::CXMLElement& element) {
    ZCFixedString<63> name;
    int count = 1;
    // ~0u marks a missing start index; if it is still there after the read, the plain name is the
    // only one returned.
    unsigned first = ~0u;
    GUIXML::ReadXML_IdenticalControlAttr(&element, name, count, first);
    if (first == ~0u) return {ZCFixedString<127>(name)};
    std::vector<ZCFixedString<127>> names(static_cast<std::size_t>(count));
    // With a count of 2 and a start index of 3, the names are built for the indices 3 and 4.
    for (int i = 0; i < count; ++i) GUIXML::ChangeNameAccordingToIndex(name, int(first) + i, names[std::size_t(i)]);
    return names;
}

bool Differs(const std::vector<ZCFixedString<63>>& requested, const ZCAutomationManager::Controls& actual) {
    // The sizes are compared first, which keeps the loop inside both lists. After that a name has
    // to match exactly and at the same position, so a mere swap counts as a difference.
    if (requested.size() != actual.size()) return true;
    for (std::size_t index = 0; index < requested.size(); ++index)
        if (std::strcmp(requested[index].c_str(), actual[index]->GetName().c_str()) != 0) return true;
    return false;
}

/** The component's short name with the characters that may not stand in a file name replaced. */
std::string DumpFileName(const QuarviComponentInfo& component) {
    std::string name = component.shortName.c_str();
    for (char& c : name)
        if (std::strchr("<>:*?|\\/\"", c) != nullptr) c = '_';
    name += "_" + std::string(component.componentSubType.GetString().c_str()) + "_ControlDump.txt";
    // 255 is the usual limit for one file name. The cut is made at the end, so a very long short
    // name costs the suffix first.
    return name.substr(0, 255);
}

} // namespace

// Reading.

bool ZCAutomationManager::readOrderListFromAutomationList(const XML::CXMLElement& root) {
    // This list has precedence: when it exists, the true returned here makes ReadFromXML pass over
    // "ControlOrder_List".
    const XML::CXMLElement* list = root.SubElement("AutomationControlOrder_List");
    if (list == nullptr) return false;
    readOrderList(*list);
    return true;
}

// Creates named but still unread controls in the wanted order, which fixes their indices before
// any description is read. readControl later finds them by name and fills them in place.
void ZCAutomationManager::readOrderList(const XML::CXMLElement& list) {
    for (const XML::CXMLElement* order : list.GetSubElements()) {
        if (order->GetName() != "ControlOrder") continue;
        for (const XML::CXMLElement* entry : order->GetSubElements()) {
            if (entry->GetName() == "Control") {
                for (const ZCFixedString<127>& name : IdenticalControlNames(*entry)) {
                    fControls.push_back(newControl(name.c_str()));
                    fRequestedOrder.emplace_back(name.c_str());
                }
            } else if (entry->GetName() == kDummy) {
                // A dummy takes up an index, so the controls after it keep the positions that the
                // list gives them.
                fControls.push_back(newControl(kDummy));
                fRequestedOrder.emplace_back(kDummy);
            } else if (entry->GetName() == "Flags") {
                for (const XML::CXMLElement* flag : entry->GetSubElements())
                    if (flag->GetName() == "IgnoreControlOrder") fIgnoreControlOrder = true;
            }
        }
    }
}

void ZCAutomationManager::readControlsList(const XML::CXMLElement& list, Controls& target, bool asController) {
    for (const XML::CXMLElement* child : list.GetSubElements())
        if (child->GetName() == "cCONTROLLER") readControl(*child, target, asController);
}

void ZCAutomationManager::readControl(const XML::CXMLElement& element, Controls& target, bool asController) {
    ZCFixedString<63> name;
    element.GetAttrib("Name", name);
    // The search covers fControls whatever the target is and takes the first exact match, so a
    // control from the order list keeps its index. Two descriptions with the same name are read
    // into the same control. Without a match, or when the order is ignored, a new control goes to
    // the end of the target.
    ZCAutomationControl* control = fIgnoreControlOrder ? nullptr : GetAutomationControlByName(name.c_str());
    if (control == nullptr) {
        target.push_back(newControl(name.c_str()));
        control = target.back().get();
    }
    const XML::CXMLElement* kind = element.SubElement("Class");
    ZCFixedString<63> automationType;
    if (fAlgorithm != nullptr && kind != nullptr && kind->GetAttrib("AutomationType", automationType)) {
        std::unique_ptr<ZCAutomationControl> own = fAlgorithm->CreateSpecificAutomationControls(automationType.c_str());
        // The algorithm's own control is used only if "Class" also has "Custom"; otherwise it is
        // dropped when this block ends.
        if (own != nullptr && kind->AttribExists("Custom")) {
            // The control may have been added to the target or found in fControls, so both lists
            // are searched for its pointer.
            for (Controls* list : {&target, &fControls}) {
                for (auto& held : *list) {
                    if (held.get() != control) continue;
                    if (own->GetAlgorithm() == nullptr) own->SetAlgorithm(fAlgorithm);
                    // The name has to be copied before the assignment below, which destroys the
                    // old control.
                    own->SetName(control->GetName().c_str());
                    held = std::move(own);
                    // The old object is gone by now; without this the read at the end of the
                    // method would use a deleted control.
                    control = held.get();
                    break;
                }
                // Needed when the target is fControls itself: the second round would find the new
                // control again and call through own, which is empty after the move.
                if (own == nullptr) break;
            }
        }
    }
    control->ReadFromXMLWithAlg(&element, fAlgorithm, asController);
}

void ZCAutomationManager::ReadFromXML(const XML::CXMLElement& root) {
    ZCParamLockScope lock(fAlgorithm);
    // Read ahead of the loop, so its controls are in place wherever the list stands in the root.
    // "ControlOrder_List" is handled where it stands instead, so it can only place controls that
    // are described after it.
    const bool ordered = readOrderListFromAutomationList(root);
    GUIXML::ZCReader reader(fAlgorithm);
    for (const XML::CXMLElement* child : root.GetSubElements()) {
        const auto& name = child->GetName();
        if (name == "ControlOrder_List" && !ordered) readOrderList(*child);
        else if (name == "Control_List") readControlsList(*child, fControls, true);
        else if (name == "cCONTROLLER") readControl(*child, fControls, true);
        else if (name == "Control_Template_List") readControlsList(*child, fTemplates, false);
        else if (name == "SubViewRect_List") reader.Read_SubViewRectList(child);
        else if (name == "Control_Template_Batch_List") reader.Read_ControlsBatchList(child);
    }
    // Has to wait until the loop is done, since templates, sub-views and batches may stand in any
    // order in the root. The clones therefore come after the controls read directly.
    createSubViewControls(reader);
}

void ZCAutomationManager::createSubViewControls(GUIXML::ZCReader& reader) {
    // The order counts: batches are tied to their sub-views and templates to their names before
    // CreateControls, which calls back into OnCreateControl. The reader gets plain pointers;
    // fTemplates keeps owning the templates.
    reader.LinkSubViewsWithControlsBatches();
    for (const auto& templateControl : fTemplates)
        reader.LinkControlsWithTheirTemplates(templateControl->GetName().c_str(), templateControl.get());
    reader.CreateControls(this, nullptr);
}

ZCBaseControl* ZCAutomationManager::OnCreateControl(const GUIXML::ZSSubView& subView, const char*, uint64_t,
                                                    uint64_t control, ZCBaseControl* templateControl, void*) {
    // The tests are ordered so that each makes the next one valid: the batch is checked before its
    // size, and the size before the slot is read.
    if (templateControl == nullptr || subView.m_pBatch == nullptr || control >= subView.m_pBatch->m_Controls.size() ||
        subView.m_pBatch->m_Controls[control].m_IsPlaceHolder)
        return nullptr;
    std::unique_ptr<ZCBaseControl> clone(templateControl->Clone());
    auto* automation = dynamic_cast<ZCAutomationControl*>(clone.get());
    if (automation == nullptr) return nullptr; // only automation controls belong in the list
    // Passes ownership on: automation points to the same object, and fControls takes it over
    // below. In the refusal above, the unique_ptr still holds the clone and deletes it.
    clone.release();
    if (automation->GetAlgorithm() == nullptr) automation->SetAlgorithm(fAlgorithm);
    fControls.emplace_back(automation);
    return automation;
}

// Page tables.

int ZCAutomationManager::readControlsForPageTable(Controls& controls) const {
    XML::CXMLElement* root = nullptr;
    const int result = fetchDescription(root);
    // A missing description with result 0 is no error: the list stays empty and 0 is returned.
    if (result != 0 || root == nullptr) return result;
    auto read = [&](const XML::CXMLElement& element) {
        controls.push_back(newControl(""));
        controls.back()->ReadFromXMLWithAlg(&element, fAlgorithm, true);
    };
    // Only controllers directly under the root or in "Control_List" are read, in document order.
    // Order lists, templates and sub-views are passed over, and fControls is not touched.
    for (const XML::CXMLElement* child : root->GetSubElements()) {
        if (child->GetName() == "cCONTROLLER") read(*child);
        if (child->GetName() != "Control_List") continue;
        for (const XML::CXMLElement* entry : child->GetSubElements())
            if (entry->GetName() == "cCONTROLLER") read(*entry);
    }
    return result;
}

int ZCAutomationManager::WriteDefaultPageTablesToXML(XML::CXMLElement* element) const {
    ZCParamLockScope lock(fAlgorithm);
    Controls controls;
    // Read even without an element to write to, so that the caller still gets the result of the
    // fetch.
    const int result = readControlsForPageTable(controls);
    if (element == nullptr) return result;
    XML::CXMLElement* layout = AppendChild(*element, "PTLayout");
    layout->SetAttrib("name", "PageTable 1");
    XML::CXMLElement* table = AppendChild(*layout, "PageTable");
    table->SetAttrib("pgsz", "1");
    table->SetAttrib("type", "PgTL");
    int number = 0;
    auto addPage = [&](const char* id) {
        XML::CXMLElement* page = AppendChild(*table, "Page");
        page->SetAttrib("num", std::to_string(++number).c_str());
        AppendChild(*page, "ID", id);
    };
    // The bypass takes page 1 as soon as there is a control. If Gain, Dummy and Mix are read and
    // Gain and Mix are automatable, the pages are 1 Master Bypass, 2 Gain and 3 Mix.
    if (!controls.empty()) addPage(kMasterBypass);
    for (const auto& control : controls)
        if (std::strcmp(control->GetName().c_str(), kDummy) != 0 && control->ControlFlags().test(ZCBaseControl::Automatable))
            addPage(control->GetName().c_str());
    return result;
}

int ZCAutomationManager::WriteDefaultPageTablesDiscCtrlsToXML(XML::CXMLElement* element) const {
    ZCParamLockScope lock(fAlgorithm);
    // Added before the controls are read, so the element exists even if no control qualifies.
    XML::CXMLElement* table = element != nullptr ? AppendChild(*element, "DiscCtrls") : nullptr;
    Controls controls;
    const int result = readControlsForPageTable(controls);
    if (table == nullptr) return result;
    for (std::size_t position = 0; position < controls.size(); ++position) {
        const ZCAutomationControl& control = *controls[position];
        ControllerAutomationInfoVer11 info;
        // Preset to 0, so that a control which leaves the field unfilled counts as having no
        // states and is skipped.
        info.numStates = 0;
        control.GetControlAutomationInfo(&info);
        if (std::strcmp(control.GetName().c_str(), kDummy) == 0 || info.numStates == 0 ||
            !control.ControlFlags().test(ZCBaseControl::Automatable))
            continue;
        // The first control read is written under the bypass name whatever its own name is. The
        // position also counts skipped controls, so if the first one is skipped, no bypass entry
        // is written.
        AppendChild(*table, "CtrlID", position == 0 ? kMasterBypass : control.GetName().c_str());
    }
    return result;
}

// The control-order dump.

void ZCAutomationManager::DumpAutomationControlOrder() const {
    if (fAlgorithm == nullptr) return;
    const QuarviComponentInfo& component = fAlgorithm->GetCD();
    FM::ZCStPath folder;
    if (!ObtainSpecificDiagnosticsFolder(component.pluginFilePath, "ControlDump", folder)) return;
    const FM::ZCStPath file(folder, DumpFileName(component).c_str());
    std::string text;
    if (fIgnoreControlOrder) {
        text = "Control Order is ignored.\n";
    } else {
        std::string requested;
        for (const auto& name : fRequestedOrder) requested += std::string(name.c_str()) + "\n";
        std::string actual;
        for (const auto& control : fControls) actual += std::string(control->GetName().c_str()) + "\n";
        text = "Requested Control Order:\n" + requested + "\nActual Control Order:\n" + actual;
        // Comparing whole lists means that controls appended after the ordered ones, such as
        // sub-view clones, are reported as well.
        if (Differs(fRequestedOrder, fControls))
            text += "\nInconsistency Observed:\nRequested Control Order is different from Actual Control Order\n"
                    "Must be fixed in GUI.xml\n";
    }
    // An earlier dump is overwritten. The mode given here is narrowed by the umask and applies
    // only to a new file, so fchmod sets it again on the open file. O_CLOEXEC keeps the descriptor
    // out of programs started meanwhile.
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) return;
    ::fchmod(descriptor, 0644);
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    (void)written;
    ::close(descriptor);
}

} // namespace qrQuarviV12_6_0_140
