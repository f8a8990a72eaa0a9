// The standard GUI's skins: reading them, switching the control list and applying a skin's
// chain of descriptions from its oldest ancestor on.
#include <map>
#include <string>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/errors/ErrorCodeList.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/resources/ZCStResCacheFile.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/standard/ControlGroups.h"
#include "quarvilib/gui/standard/ZCSkinsData.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

// Switches skins by pointing fControlList at the chosen skin's controls and replaying its XML
// descriptions onto them. UpdateSkin leads: it stores the requested name, fits the view, lets
// SetSkin do the switch, then restores highlights and rebuilds what depends on the list. The skins
// data is made on first use, so the other methods have to cope with there being none.
ZCSkinsData& CStandardGUI_X::Skins() {
    if (!fSkins) fSkins = std::make_unique<ZCSkinsData>(*this);
    return *fSkins;
}

int CStandardGUI_X::InitSkins() { return Skins().InitSkins(ZCResKey("GUIXML", fKey), GetDrawableRect(), *fBuiltControlList); }

// A single skin does not count, as there is nothing to switch to; SetSkin then leaves the controls
// alone.
bool CStandardGUI_X::HasSkins() const { return fSkins && fSkins->GetNumSkins() > 1; }

int CStandardGUI_X::UpdateSkin(const char* name) {
    if (name == nullptr || !fSkins || fSkins->GetAppliedSkinName() == name) return 0;
    if (fSkins->GetSkinXML(name) == nullptr || HasGUIFlag(kNoImages)) return 0;
    // Must be set before SetSkin, which finds the skin by this name.
    fSkins->SetRequestedSkinName(name);
    Rect rect{};
    if (fSkins->GetSkinViewRect(name, rect) == 0 && !(rect == GetDrawableRect())) SetDrawableRect(rect);
    std::map<std::string, bool> highlighted;
    // Highlights are saved by name before the switch, because the new skin may bring other control
    // objects under the same names.
    for (const ZCGUIControl* control : *fControlList) highlighted[control->GetName().c_str()] = control->IsHighlighted();
    const int result = SetSkin();
    for (ZCGUIControl* control : *fControlList) {
        const auto found = highlighted.find(control->GetName().c_str());
        if (found != highlighted.end()) control->SetControlHighlightInfo(true, found->second);
    }
    if (fAlgorithm != nullptr) fAlgorithm->RefreshAllParams();
    // Children and tab neighbours still point at the old list's controls, so both are rebuilt
    // after the switch. Tab entries read from the skin's XML are resolved against the new list.
    InitSelectableList();
    PrepareTabOrder();
    return result;
}

int CStandardGUI_X::SetSkin() {
    if (!HasSkins() || fSkins->GetRequestedSkinName().empty()) return 0;
    const ZCSkinsData::Name requested = fSkins->GetRequestedSkinName();
    ZCSkinsData::ZCSkinDetails* skin = fSkins->FindSkinDetailsByName(requested.c_str());
    if (skin == nullptr) return 0;
    // The list is switched before any description is read, since Update_Control_SkinXML looks
    // controls up in it.
    fControlList = skin->controls;
    std::vector<const XML::CXMLElement*> chain;
    fSkins->GetSkinXMLHierarchy(requested.c_str(), chain);
    // Walked backwards so that the skin's own values come last and win: a chain of Dark, Base is
    // applied as Base, then Dark.
    for (auto element = chain.rbegin(); element != chain.rend(); ++element) UpdateFromSkinXML(*element, skin->hideControls);
    fSkins->SetAppliedSkinName(requested.c_str());
    SetNeedToRedrawGUI();
    return 0;
}

int CStandardGUI_X::UpdateFromSkinXML(const XML::CXMLElement* element, bool hide) {
    if (element == nullptr) return 0;
    const bool own = element->GetAttribString("Name") == fSkins->GetRequestedSkinName().c_str();
    // The hide setting reaches only the ancestors' descriptions; the requested skin's own always
    // gets false.
    const bool setting = hide && !own;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& tag = child->GetName();
        if (tag == "ViewRect_List") readViewRectList(*child);
        else if (tag == "Pict_List") readPictList(*child);
        else if (tag == "ToolBarControl_List") UpdateXML_ToolBarControls_List(child);
        else if (tag == "Control_List") Update_Controls_List_SkinXML(child, setting);
        else if (tag == "cCONTROLLER") Update_Control_SkinXML(child, setting);
        else if (tag == "Group_Actions") UpdateXMLGroupActions(child);
        else if (tag == "TabOrder_List") readTabOrderList(*child);
    }
    return 0;
}

int CStandardGUI_X::Update_Controls_List_SkinXML(const XML::CXMLElement* element, bool hide) {
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements())
        if (child->GetName() == "cCONTROLLER") Update_Control_SkinXML(child, hide);
    return 0;
}

int CStandardGUI_X::Update_Control_SkinXML(const XML::CXMLElement* element, bool hide) {
    if (element == nullptr) return 0;
    auto* control = dynamic_cast<ZCGUIControl*>(GetControlPtrByName(element->GetAttribString("Name").c_str()));
    // A description may name a control this skin does not have; it is skipped and not reported as
    // an error.
    if (control == nullptr) return 0;
    // When a class is given it must match, so a control of the same name but another type is left
    // as it is. Without one the name alone decides.
    if (const XML::CXMLElement* type = element->SubElement("Class")) {
        ZCFixedString<31> kind;
        if (!type->GetAttrib("Type", kind) || !(control->GetClassType() == kind.c_str())) return 0;
    }
    return control->UpdateFromXMLWithAlg(element, fAlgorithm, hide);
}

void CStandardGUI_X::UpdateXMLGroupActions(const XML::CXMLElement* element) {
    if (element == nullptr) return;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (child->GetName() != "Group") continue;
        const ZCFixedString<63> name = child->GetAttribString("Name");
        ControlGroup* group = fGroups.Get(name.c_str());
        // A group named here for the first time is created, so the action has something to work
        // on.
        if (group == nullptr) group = fGroups.Add(name.c_str());
        const std::string action = child->GetAttribString("Action").c_str();
        if (action == "Hide") group->Hide();
        else if (action == "Show") group->Show();
        else if (action == "Move") group->OffsetControls(child);
    }
}

int CStandardGUI_X::GetPathToIconFile(ZCFixedStringBase& out) {
    // An icon ID of -1 means none is set, and it gets the same result as a missing resource.
    if (fIconResID == -1 || HasGUIFlag(kNoImages)) return eRMResNotFound;
    const ZCResKey key("PNG_", fIconResID);
    if (!RM::DoesResourceExist(ResourceContainer(), key)) return eRMResNotFound;
    RM::ZCStResCacheFile cache(ResourceContainer(), key);
    // The path is written only when the cache file is usable; otherwise out keeps its old text and
    // the error code tells why.
    if (cache.IsUsable()) out = cache.GetCacheFilePath().c_str();
    return cache.GetErrorCode();
}

} // namespace qrQuarviV12_6_0_140
