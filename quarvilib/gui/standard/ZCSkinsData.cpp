/*
 * Collects the skins of a GUI, each with its XML element, view rectangle and control list, and
 * answers queries about them by name. InitSkins goes through the "Skin" resources and hands each
 * document to addSkinsOf, which also serves AddSkinsFromDocument; controls that a skin describes
 * are made through the GUI and put into that skin's list. Skins refer to their father by name, so
 * each step up a chain is a new lookup in fDetails and a father may be read after its sons.
 * Elements are borrowed pointers, which makes the lifetime of the XML trees the main rule to keep.
 */
#include "quarvilib/gui/standard/ZCSkinsData.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/errors/ErrorCodeList.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/ComponentXMLResources.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/CStandardGUI_X.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr const char* kDefaultSkin = "Default";

// A rectangle of four zeros stands for "none stated". One such as top 0, left 0, bottom 300, right
// 400 counts as the skin's own, because a single non-zero side is enough.
bool IsAllZero(const ZURect<short>& rect) { return rect.top == 0 && rect.left == 0 && rect.bottom == 0 && rect.right == 0; }

/** The "Skin" elements of a document whose root is "Skins" or holds it. */
std::vector<const XML::CXMLElement*> SkinElements(const XML::CXMLElement& document) {
    const XML::CXMLElement* skins = document.GetName() == "Skins" ? &document : document.SubElement("Skins");
    std::vector<const XML::CXMLElement*> found;
    if (skins == nullptr) return found;
    for (const XML::CXMLElement* child : skins->GetSubElements())
        if (child->GetName() == "Skin") found.push_back(child);
    return found;
}

void LogLoop(const char* name) {
    std::fprintf(stderr, "quarvilib: the father chain of skin \"%s\" comes back to itself; it ends there\n", name);
}

} // namespace

ZCSkinsData::ZCSkinsData(CStandardGUI_X& gui) : fGUI(gui) {}

// Defined here and not in the header, where ZCGUIControl and CXMLElement are only forward
// declared: the unique_ptr members need the complete types to delete them.
ZCSkinsData::~ZCSkinsData() = default;

int ZCSkinsData::InitSkins(const ZCResKey& guiKey, const ZURect<short>& viewRect, ControlList& guiControls) {
    // Must come before any skin is read: AddSingleControllerToSkin asks ControlExists, which
    // searches fAllControls, whether a described control is already there.
    fAllControls.insert(fAllControls.end(), guiControls.begin(), guiControls.end());
    std::vector<int16_t> identifiers;
    int result = RM::GetResIDList(fGUI.ResourceContainer(), ZCFixedString<31>("Skin"), identifiers);
    for (const int16_t identifier : identifiers) {
        XML::CXMLElement* element = nullptr;
        // A resource that fails to load is passed over and the loop goes on. Its code is
        // overwritten by the next one, so an early failure can still end in a result of 0.
        result = GetAndFilterXMLResourceByComponentInfoAfterResolvingTemplates(fGUI, ZCResKey("Skin", identifier),
                                                                                fGUI.GetCD(), element);
        // The trees are the loaded resources, shared by every instance; the GUI holds them
        // until it is disposed, after its skins.
        if (result == 0 && element != nullptr) addSkinsOf(*element, guiControls);
    }
    // Without any skin read there is no "Default" either, and fDetails stays empty. A skin that
    // the resources themselves name "Default" takes precedence over the GUI's description.
    if (fDetails.empty() || FindSkinDetailsByName(kDefaultSkin) != nullptr) return result;
    XML::CXMLElement* description = nullptr;
    result = GetAndFilterXMLResourceByComponentInfoAfterResolvingTemplates(fGUI, guiKey, fGUI.GetCD(), description);
    if (result == 0 && description != nullptr) AddDefaultSkin(description, viewRect, guiControls);
    return result;
}

void ZCSkinsData::AddSkinsFromDocument(std::unique_ptr<XML::CXMLElement> document, const ControlList& guiControls) {
    addSkinsOf(*document, guiControls);
    // Only the owning pointer moves, the tree stays where it is in memory, so the element pointers
    // that addSkinsOf has just stored remain valid. The document must not be null, as it is
    // dereferenced first.
    fDocuments.push_back(std::move(document));
}

void ZCSkinsData::addSkinsOf(const XML::CXMLElement& document, const ControlList& guiControls) {
    for (const XML::CXMLElement* element : SkinElements(document)) {
        ZCSkinDetails skin;
        // Each skin starts from its own copy of the GUI's list, so replacing a control for one
        // skin leaves the GUI and the other skins alone. The list lives on the heap, which keeps
        // the controls pointer valid when the details are moved into fDetails or the vector grows.
        skin.ownedControls = std::make_unique<ControlList>(guiControls);
        skin.controls = skin.ownedControls.get();
        // Both attributes have to be read, or the element is dropped and its copied list is freed
        // with the local variable.
        if (!element->GetAttrib("Name", skin.name) || !element->GetAttrib("FatherName", skin.fatherName)) continue;
        skin.hideControls = element->GetAttribString("HideControls") == "true";
        // The rectangle is optional. When it is missing, viewRect stays all zero and viewRectOf
        // later looks for one among the ancestors.
        if (const XML::CXMLElement* list = element->SubElement("ViewRect_List"))
            if (const XML::CXMLElement* rect = list->SubElement("Rect")) XML::ReadFromXML_ZURect(rect, skin.viewRect);
        if (const XML::CXMLElement* list = element->SubElement("Control_List"))
            for (const XML::CXMLElement* control : list->GetSubElements())
                if (control->GetName() == "cCONTROLLER") AddSingleControllerToSkin(*control, *skin.controls);
        skin.element = element;
        fDetails.push_back(std::move(skin));
    }
}

void ZCSkinsData::AddDefaultSkin(const XML::CXMLElement* description, const ZURect<short>& viewRect,
                                 ControlList& guiControls) {
    ZCSkinDetails skin;
    skin.name = kDefaultSkin;
    skin.element = description;
    skin.viewRect = viewRect;
    // Points at the caller's list itself and leaves ownedControls null: changes made through this
    // skin reach the GUI's list, which has to outlive the skin.
    skin.controls = &guiControls;
    fDetails.push_back(std::move(skin));
}

// Returns a pointer into fDetails, so it must not be held while skins are added, since a growing
// vector moves its elements. If two skins share a name, the one read first is found. A null or
// empty name finds nothing, which is also how a chain ends at a skin without a father.
ZCSkinsData::ZCSkinDetails* ZCSkinsData::FindSkinDetailsByName(const char* name) {
    if (name == nullptr || *name == '\0') return nullptr;
    const Name wanted(name);
    for (ZCSkinDetails& skin : fDetails)
        if (skin.name == wanted.c_str()) return &skin;
    return nullptr;
}

const XML::CXMLElement* ZCSkinsData::GetSkinXML(const char* name) {
    const ZCSkinDetails* skin = FindSkinDetailsByName(name);
    return skin != nullptr ? skin->element : nullptr;
}

ZCSkinsData::Name ZCSkinsData::GetSkinFatherName(const char* name) {
    const ZCSkinDetails* skin = FindSkinDetailsByName(name);
    return skin != nullptr ? skin->fatherName : Name();
}

// Climbs the father chain by recursion until a rectangle turns up, with one visited list for the
// whole climb. In a loop of A and B without rectangles, the second arrival at A fails, then B
// fails, then A. The out parameter is written only on success.
int ZCSkinsData::viewRectOf(ZCSkinDetails& skin, std::vector<const ZCSkinDetails*>& visited, ZURect<short>& out) {
    if (std::find(visited.begin(), visited.end(), &skin) != visited.end()) {
        LogLoop(skin.name.c_str());
        return eGUISkinNotFound;
    }
    visited.push_back(&skin);
    if (IsAllZero(skin.viewRect)) {
        ZURect<short> inherited{};
        if (ZCSkinDetails* father = FindSkinDetailsByName(skin.fatherName.c_str());
            father != nullptr && viewRectOf(*father, visited, inherited) == 0)
            skin.viewRect = inherited;
    }
    if (IsAllZero(skin.viewRect)) return eGUISkinNotFound;
    out = skin.viewRect;
    return 0;
}

int ZCSkinsData::GetSkinViewRect(const char* name, ZURect<short>& out) {
    ZCSkinDetails* skin = FindSkinDetailsByName(name);
    if (skin == nullptr) return eGUISkinNotFound;
    std::vector<const ZCSkinDetails*> visited;
    return viewRectOf(*skin, visited, out);
}

int ZCSkinsData::GetSkinXMLHierarchy(const char* name, std::vector<const XML::CXMLElement*>& out) {
    const ZCSkinDetails* skin = FindSkinDetailsByName(name);
    if (skin == nullptr || skin->element == nullptr) return eGUISkinNotFound;
    std::vector<const ZCSkinDetails*> visited;
    // Elements are appended to whatever the caller's vector already holds, nearest skin first. A
    // loop ends the walk but still returns 0 with the elements gathered up to then.
    while (skin != nullptr && skin->element != nullptr) {
        if (std::find(visited.begin(), visited.end(), skin) != visited.end()) {
            LogLoop(name);
            break;
        }
        visited.push_back(skin);
        out.push_back(skin->element);
        skin = skin->fatherName.empty() ? nullptr : FindSkinDetailsByName(skin->fatherName.c_str());
    }
    return 0;
}

bool ZCSkinsData::ControlExists(const char* name, const char* classType) const {
    return std::any_of(fAllControls.begin(), fAllControls.end(), [&](const ZCGUIControl* control) {
        return control->GetName() == name && control->GetClassType() == classType;
    });
}

void ZCSkinsData::ReplaceControlbyName(ControlList& list, const char* name, ZCGUIControl* control) {
    // Every entry of that name is exchanged in place, so order and length of the list stay the
    // same; a name the list lacks changes nothing.
    for (ZCGUIControl*& entry : list)
        if (entry->GetName() == name) entry = control;
}

void ZCSkinsData::AddSingleControllerToSkin(const XML::CXMLElement& element, ControlList& list) {
    ZCFixedString<127> name;
    if (!element.GetAttrib("Name", name)) return;
    const XML::CXMLElement* type = nullptr;
    int classes = 0;
    for (const XML::CXMLElement* child : element.GetSubElements())
        if (child->GetName() == "Class") {
            type = child;
            ++classes;
        }
    ZCFixedString<63> className;
    // Exactly one "Class" child is accepted. The count is tested first because type is null when
    // there is none. The wider buffer lets a type of 32 characters be read whole and then turned
    // away by the limit of 31.
    if (classes != 1 || !type->GetAttrib("Type", className) || className.size() > 31) return;
    if (ControlExists(name.c_str(), className.c_str())) return;
    ZCGUIControl* made = fGUI.ReadXML_Control(&element, true);
    if (made == nullptr) return;
    // Takes ownership at once; fAllControls and the skin's list hold plain pointers to the same
    // control. Being in fAllControls, it also counts as existing for the skins read after this
    // one.
    fSkinControls.emplace_back(made);
    addControl(made);
    ReplaceControlbyName(list, name.c_str(), made);
}

} // namespace qrQuarviV12_6_0_140
