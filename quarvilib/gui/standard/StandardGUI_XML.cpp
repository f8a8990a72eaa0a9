// The standard GUI's GUI-XML description: reading it into the GUI and writing the GUI back.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "platform/FileSystem.h"
#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/ComponentXMLResources.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/utils/DiagnosticsFolders.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"
#include "quarvilib/gui/ios/ZCBaseImageVector.h"
#include "quarvilib/gui/standard/ControlFactory.h"
#include "quarvilib/gui/toolbar/X_CToolbarButton.h"
#include "quarvilib/controls/GUIXMLIdenticalControls.h"
#include "quarvilib/controls/GUIXMLReader.h"
#include "quarvilib/gui/widgets/CDummyControl.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// Starts from an empty string, so callers can compare the result directly without first testing
// whether the attribute is present.
std::string Attribute(const XML::CXMLElement& element, const char* name) {
    std::string value;
    element.GetAttrib(name, value);
    return value;
}

// Only "off", in any letter case, counts as off. An empty value, "0" or "false" all mean on, so a
// flag element without a Value switches its flag on.
bool IsOff(const std::string& value) {
    std::string lower(value);
    // The character goes through unsigned char because std::tolower is undefined for negative
    // values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower == "off";
}

// The parent takes ownership of the new child. The returned pointer is for filling it in and must
// not be deleted.
XML::CXMLElement* Append(XML::CXMLElement& parent, const char* name) {
    auto* child = new XML::CXMLElement(name, "");
    parent.push_back(child);
    return child;
}

/** Runs a control's own reader; a reader that throws leaves the control as far as it got. */
template <typename Read> void Guarded(const char* what, Read read) {
    try {
        read();
    } catch (...) {
        // The exception ends here, so one bad control or picture cannot stop the elements after it
        // from being read.
        std::fprintf(stderr, "quarvilib: reading %s failed; the rest of the description is read\n", what);
    }
}

struct FlagName {
    const char* name;
    uint32_t flag;
};

// Maps element names of Flag_List to bits of fGUIFlags. The presence of the element is enough; its
// text is not looked at. A new flag of this sort needs just a new row.
constexpr FlagName kGUIFlags[] = {
    {"NoSelectRect", CStandardGUI_X::kNoSelectRect},   {"NoAlwaysDraw", CStandardGUI_X::kNoAlwaysDraw},
    {"DropBaseImage", CStandardGUI_X::kDropBaseImage}, {"NoImages", CStandardGUI_X::kNoImages},
    {"NoAutomatableImages", CStandardGUI_X::kNoAutomatableImages}, {"NoClipping", CStandardGUI_X::kNoClipping},
    {"FollowChainerScaling", CStandardGUI_X::kFollowChainerScaling},
};

} // namespace

// Reading.

int CStandardGUI_X::ReadFromXML(const XML::CXMLElement* root) {
    // The result is 0 on every path, including a null root and a refused version, so it does not
    // tell the caller whether anything was read.
    if (root == nullptr) return 0;
    const std::string version = Attribute(*root, "version");
    // A missing version reads as an empty string and is refused as well. WriteToXML writes "4", so
    // its output passes this test.
    if (version != "4" && version != "5") return 0;
    const XML::CXMLElement* pluginSpecific = nullptr;
    // Collects the sub-view rectangles and control batches during the loop; buildSubViews uses
    // them once the whole description has been seen.
    GUIXML::ZCReader subViews(fAlgorithm);
    // Children are handled in document order, and that can matter: readBaseImages takes the
    // picture size from GetDrawableRect() as it is at that moment. WriteToXML puts ViewRect_List
    // ahead of Pict_List.
    for (const XML::CXMLElement* child : root->GetSubElements()) {
        const auto& tag = child->GetName();
        if (tag == "Background_Color") {
            XML::ReadFromXML_ZCRGBAColor(child, fBackgroundColor);
            fHasBackgroundColor = true;
        } else if (tag == "Pict_List") {
            readPictList(*child);
        } else if (tag == "ViewRect_List") {
            readViewRectList(*child);
        } else if (tag == "ControlOrder_List") {
            readControlOrderList(*child, false);
        } else if (tag == "AutomationControlOrder_List") {
            // Set even when the list turns out empty, so the presence of an automation order is
            // known apart from its contents.
            fOrderFlags |= kHasAutomationControlOrder;
            readControlOrderList(*child, true);
        } else if (tag == "ToolBarControl_List") {
            readToolBarControlList(*child);
        } else if (tag == "HTMLView_List") {
            ReadXML_HTMLViewList(child);
        } else if (tag == "TabOrder_List") {
            readTabOrderList(*child);
        } else if (tag == "Control_List") {
            readControlsList(*child, *fControlList, true);
        } else if (tag == "cCONTROLLER") {
            // A controller placed directly under the root is added to the same list as those
            // inside Control_List.
            if (ZCGUIControl* control = ReadXML_Control(child, true)) fControlList->push_back(control);
        } else if (tag == "Control_Groups") {
            readControlGroups(*child, nullptr);
        } else if (tag == "Control_Template_List") {
            readControlsList(*child, fTemplateControls, false);
        } else if (tag == "SubViewRect_List") {
            subViews.Read_SubViewRectList(child);
        } else if (tag == "Control_Template_Batch_List") {
            subViews.Read_ControlsBatchList(child);
        } else if (tag == "PluginSpecificData") {
            // Only remembered here and read last, so that the plug-in's reader finds the controls
            // and sub-views in place wherever the element stands. If there are several, the last
            // one is used.
            pluginSpecific = child;
        } else if (tag == "Flag_List") {
            readFlagList(*child);
        }
    }
    // Has to wait for the end of the loop, because the rectangles, batches and templates it joins
    // may appear in any order.
    buildSubViews(subViews);
    if (pluginSpecific != nullptr) ReadXML_PluginSpecific(pluginSpecific);
    return 0;
}

void CStandardGUI_X::buildSubViews(GUIXML::ZCReader& reader) {
    // The links between sub-views, batches and templates are made first, since the same reader is
    // then handed to the steps that set up the sub-views and create their controls.
    reader.LinkSubViewsWithControlsBatches();
    for (ZCGUIControl* control : fTemplateControls) reader.LinkControlsWithTheirTemplates(control->GetName().c_str(), control);
    InitializeSubViews(reader);
    PrepareControlsBatches();
    CreateSubViewsControls(reader);
}

// Accepts two forms of the Class element: one with a Type creates a real control, one with just an
// AutomationType creates a placeholder. Anything else gives null. The caller takes over the raw
// pointer.
ZCGUIControl* CStandardGUI_X::ReadXML_Control(const XML::CXMLElement* element, bool asController) {
    if (element == nullptr) return nullptr;
    const XML::CXMLElement* type = element->SubElement("Class");
    if (type == nullptr) return nullptr;
    ZCFixedString<63> className;
    if (type->GetAttrib("Type", className)) {
        ZCGUIControl* control = nullptr;
        Guarded("a control's class", [&] {
            // The plug-in's own classes are asked first, so a plug-in can replace a default class
            // of the same name. If either factory throws, control stays null and the element is
            // skipped.
            control = CreateSpecificControls(className);
            if (control == nullptr) control = CreateDefaultControls(className, this).release();
        });
        if (control == nullptr) return nullptr;
        // A control whose reader throws is still returned, keeping what it had read, so it does
        // not drop out of the control list.
        Guarded(className.c_str(), [&] { control->ReadFromXMLWithAlg(element, fAlgorithm, asController); });
        return control;
    }
    if (!type->AttribExists("AutomationType")) return nullptr;
    // The placeholder takes up a place in the list for an entry that has an automation type but no
    // class to create. Its name is optional.
    auto* placeholder = new CDummyControl(this);
    ZCFixedString<127> name;
    if (element->GetAttrib("Name", name)) placeholder->SetName(name.c_str());
    return placeholder;
}

void CStandardGUI_X::readControlsList(const XML::CXMLElement& element, ControlList& target, bool asController) {
    // Elements that yield no control are left out, so the target never receives a null from here.
    for (const XML::CXMLElement* child : element.GetSubElements())
        if (child->GetName() == "cCONTROLLER")
            if (ZCGUIControl* control = ReadXML_Control(child, asController)) target.push_back(control);
}

void CStandardGUI_X::ClearBasePicts() {
    // The current index is reset together with the list, so it cannot go on naming a set that is
    // gone. Set 0 is the one readPictList adds first.
    fBasePicts.clear();
    fCurrentBasePict = 0;
}

std::unique_ptr<ZCBaseImageVector> CStandardGUI_X::readBaseImages(const XML::CXMLElement& element) {
    auto set = std::make_unique<ZCBaseImageVector>(CDrawable::ResourceContainer(), 0);
    const Rect& view = GetDrawableRect();
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        if (child->GetName() != "Image" || Attribute(*child, "Type") != "Base") continue;
        auto image = std::make_unique<ZCBaseImage>(CDrawable::ResourceContainer());
        // The default position covers the whole view: 600 wide by 400 high gives {0, 0, 400, 600}.
        // It is set before reading so that the description can override it, and WriteBaseImages
        // leaves out the rectangle when it equals the view.
        image->SetPositionRect({0, 0, view.Height(), view.Width()});
        Guarded("a base picture", [&] { image->ReadFromXML(child); });
        // The picture joins the set even if its reader threw, and the set takes ownership of it.
        set->AddImage(image.release());
    }
    return set;
}

void CStandardGUI_X::readPictList(const XML::CXMLElement& element) {
    ClearBasePicts();
    // Set 0 comes from the direct children and is added even when it has no pictures, so
    // additional sets start at index 1. A list with two base images and one AdditionalImageList
    // gives two sets.
    fBasePicts.push_back(readBaseImages(element));
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        if (child->GetName() == "Image") {
            const std::string type = Attribute(*child, "Type");
            // Base images were already taken by readBaseImages; this loop picks up the About and
            // Icon ids. An image without a ResID leaves the stored id as it was.
            short id = -1;
            if (type == "About" && child->GetAttrib("ResID", id)) fAboutResID = id;
            else if (type == "Icon" && child->GetAttrib("ResID", id)) fIconResID = id;
        } else if (child->GetName() == "AdditionalImageList") {
            fBasePicts.push_back(readBaseImages(*child));
        }
    }
}

void CStandardGUI_X::readViewRectList(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        if (child->GetName() != "Rect") continue;
        Rect rect{};
        XML::ReadFromXML_ZURect(child, rect);
        // Called for each Rect in turn, so with several of them the last call has the final word.
        SetViewRect(&rect);
    }
}

void CStandardGUI_X::readControlOrderList(const XML::CXMLElement& element, bool automation) {
    // Names are appended and nothing is cleared, so several ControlOrder elements build one
    // continuous list.
    std::vector<OrderName>& names = automation ? fAutomationControlOrder : fControlOrder;
    for (const XML::CXMLElement* order : element.GetSubElements()) {
        if (order->GetName() != "ControlOrder") continue;
        for (const XML::CXMLElement* child : order->GetSubElements()) {
            const auto& tag = child->GetName();
            if (tag == "Dummy") {
                // Kept as an ordinary name so that the entries after it hold their positions.
                // writeControlOrderList turns it back into a Dummy element.
                names.emplace_back("Dummy");
            } else if (tag == "Flags") {
                readOrderFlags(*child);
            } else if (tag == "Control") {
                const std::string name = Attribute(*child, "Name");
                int count = 1;
                int first = 0;
                child->GetAttrib("Num", count);
                // Expands one entry into a run of names: Num 3 with InitIndex 2 produces the names
                // for indices 2, 3 and 4. Without an InitIndex, or with a Num of 1 or less, the
                // plain name is added once.
                if (count > 1 && child->GetAttrib("InitIndex", first)) {
                    for (int i = 0; i < count; ++i) {
                        OrderName indexed;
                        GUIXML::ChangeNameAccordingToIndex(ZCFixedString<63>(name.c_str()), first + i, indexed);
                        names.push_back(indexed);
                    }
                } else {
                    names.emplace_back(name.c_str());
                }
            }
        }
    }
}

// Returns a bit number, not a mask, and -1 for a null or unknown name. Names are compared with
// exact case.
int CStandardGUI_X::String2ControlOrderTabOrderFlag(const char* name) {
    if (name == nullptr) return -1;
    if (std::strcmp(name, "IgnoreControlOrder") == 0) return 0;
    if (std::strcmp(name, "NonIdenticalTabOrderSizes") == 0) return 1;
    return -1;
}

int CStandardGUI_X::SetControlOrderTabOrderFlag(const char* name, bool on) {
    const int bit = String2ControlOrderTabOrderFlag(name);
    if (bit < 0) return -1;
    // Changes this one bit and keeps the rest. fOrderFlags also holds kHasAutomationControlOrder,
    // so the word must not be assigned as a whole. Bit 1, for example, gives the mask 2.
    if (on) fOrderFlags |= uint64_t(1) << bit;
    else fOrderFlags &= ~(uint64_t(1) << bit);
    return bit;
}

// The element's own name is the flag, and names that are not known are ignored. Control order and
// tab order lists both come through here and share the same flag word.
void CStandardGUI_X::readOrderFlags(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* child : element.GetSubElements())
        SetControlOrderTabOrderFlag(child->GetName().c_str(), !IsOff(Attribute(*child, "Value")));
}

void CStandardGUI_X::readTabOrderList(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        const auto& tag = child->GetName();
        if (tag == "Flags") {
            readOrderFlags(*child);
            continue;
        }
        if (tag != "TabHORIZ" && tag != "TabVERT") continue;
        std::vector<TabEntry>& order = tag == "TabHORIZ" ? fTabHorizontal : fTabVertical;
        // A later element for the same direction replaces the earlier one, unlike the control
        // order lists, which grow.
        order.clear();
        for (const XML::CXMLElement* control : child->GetSubElements())
            if (control->GetName() == "Control") order.push_back(TabEntry{OrderName(Attribute(*control, "Name").c_str())});
    }
}

std::unique_ptr<ZCGUIControl> CStandardGUI_X::readToolbarButton(const XML::CXMLElement& element, const OrderName& kind) {
    std::unique_ptr<ZCGUIControl> button;
    Guarded("a toolbar button's kind", [&] {
        // The plug-in's buttons come first and the defaults fill in, as for controls. The result
        // is null when neither knows the kind or a factory threw.
        button.reset(CreateCustomToolbarControls(kind));
        if (!button) button = CreateDefaultToolbarButtons(kind, this);
    });
    if (!button) return button;
    Guarded(kind.c_str(), [&] {
        button->ReadFromXMLWithAlg(&element, fAlgorithm, true);
        if (auto* toolbarButton = dynamic_cast<X_CToolbarButton*>(button.get())) {
            // The text area is worked out again after reading, because the description may have
            // changed the button's geometry. The button then starts with the text at index 0; the
            // toolbar notifications change it later.
            toolbarButton->UpdateTextDrawableRect();
            toolbarButton->UpdateTextFromIndex(0);
        }
    });
    return button;
}

void CStandardGUI_X::readToolBarControlList(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        OrderName kind;
        if (child->GetName() != "ToolButton" || !child->GetAttrib("type", kind)) continue;
        std::unique_ptr<ZCGUIControl> button = readToolbarButton(*child, kind);
        if (!button) continue;
        // Kinds are looked up by the button's address, so this entry has to match the pointer
        // stored in fToolbarControls. Code that deletes a button must drop its entry too, or a new
        // control at the same address would inherit the kind.
        fToolbarKinds[button.get()] = kind;
        fToolbarControls.push_back(button.release());
    }
}

CStandardGUI_X::OrderName CStandardGUI_X::GetToolbarButtonKind(const ZCGUIControl* button) const {
    const auto found = fToolbarKinds.find(button);
    // A button with no recorded kind gives an empty name, which matches no named kind.
    return found != fToolbarKinds.end() ? found->second : OrderName();
}

ZCGUIControl* CStandardGUI_X::findSkinnedToolbarButton(const XML::CXMLElement& element, const OrderName& kind) {
    std::unique_ptr<ZCGUIControl> probe;
    // A toolbar can hold several buttons of this kind, so the kind alone does not identify one. A
    // temporary button is read from the skin's element just to compare name and first text, and is
    // destroyed on return.
    if (kind == "PluginSpecific") {
        probe = readToolbarButton(element, kind);
        if (!probe) return nullptr;
    }
    const auto sameText = [&](ZCGUIControl* button) {
        auto* found = dynamic_cast<X_CToolbarButton*>(button);
        auto* read = dynamic_cast<X_CToolbarButton*>(probe.get());
        // When either side is not an X_CToolbarButton there is no text to compare, and the name
        // alone decides.
        return found == nullptr || read == nullptr || found->GetText(0) == read->GetText(0).c_str();
    };
    for (ZCGUIControl* button : fToolbarControls)
        if (GetToolbarButtonKind(button) == kind && (!probe || (button->GetName() == probe->GetName() && sameText(button))))
            return button;
    return nullptr;
}

// Reads a skin's settings into the buttons that already exist. It neither creates nor removes any,
// so an entry without a matching button has no effect.
void CStandardGUI_X::UpdateXML_ToolBarControls_List(const XML::CXMLElement* element) {
    if (element == nullptr) return;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        OrderName kind;
        // An empty kind has to be refused, since it would match a button whose kind was never
        // recorded.
        if (child->GetName() != "ToolButton" || !child->GetAttrib("type", kind) || kind.empty()) continue;
        if (ZCGUIControl* button = findSkinnedToolbarButton(*child, kind))
            Guarded(kind.c_str(), [&] {
                button->ReadFromXMLWithAlg(child, fAlgorithm, true);
                if (auto* toolbarButton = dynamic_cast<X_CToolbarButton*>(button)) {
                    toolbarButton->UpdateTextDrawableRect();
                    // Refreshes the text without giving an index, whereas the first reading in
                    // readToolbarButton sets index 0.
                    toolbarButton->UpdateText();
                }
            });
    }
}

namespace {

ZCPoint2D<short> SizeOf(const ZURect<short>& rect) { return {rect.Width(), rect.Height()}; }

// Each flag can only be switched on here; one that is absent keeps the value the panel was
// constructed with. If several window styles are listed, the last one is used.
void ReadHTMLViewFlags(const XML::CXMLElement& flags, ZCHTMLBase& panel) {
    struct Flag {
        const char* name;
        bool ZCHTMLBase::*member;
    };
    // The names must match the description's spelling exactly, "Pined" included. Each row points
    // at the member to set, so a new on/off flag needs no other code.
    static constexpr Flag kFlags[] = {{"DeactivateWindowWhenHide", &ZCHTMLBase::deactivateWhenHidden},
                                      {"Resizable", &ZCHTMLBase::resizable},
                                      {"Pined", &ZCHTMLBase::pinned},
                                      {"SaveWindowPosition", &ZCHTMLBase::saveWindowPosition}};
    static constexpr std::pair<const char*, int> kStyles[] = {{"Embedded", ZCHTMLBase::kEmbedded},
                                                              {"Floating", ZCHTMLBase::kFloating},
                                                              {"FloatingNoBorder", ZCHTMLBase::kFloatingNoBorder}};
    for (const XML::CXMLElement* child : flags.GetSubElements()) {
        const auto& name = child->GetName();
        for (const Flag& flag : kFlags)
            if (name == flag.name) panel.*flag.member = true;
        for (const auto& [style, value] : kStyles)
            if (name == style) panel.windowStyle = value;
    }
}

std::unique_ptr<ZCHTMLBase> ReadHTMLView(const XML::CXMLElement& view, CStandardGUI_X* gui) {
    auto panel = std::make_unique<ZCHTMLBase>(gui);
    ZCFixedString<127> title;
    if (view.GetAttrib("Name", title)) panel->SetWindowTitle(title.c_str());
    ZCFixedString<255> page;
    if (view.GetAttrib("Path", page)) panel->SetResourceName(page.c_str());
    for (const XML::CXMLElement* child : view.GetSubElements()) {
        const auto& tag = child->GetName();
        ZURect<short> rect{};
        if (tag == "Rect" || tag == "MinRect" || tag == "MaxRect") XML::ReadFromXML_ZURect(child, rect);
        if (tag == "Rect") {
            // One rectangle supplies both values: left 10, top 20, right 110 and bottom 70 give
            // the location {10, 20} and the size {100, 50}. MinRect and MaxRect give sizes only,
            // and their position is ignored.
            panel->windowLocation = {rect.left, rect.top};
            panel->windowSize = SizeOf(rect);
        } else if (tag == "MinRect") {
            panel->minSize = SizeOf(rect);
        } else if (tag == "MaxRect") {
            panel->maxSize = SizeOf(rect);
        } else if (tag == "Opacity") {
            // Text that does not start with a number gives an opacity of 0, as std::strtod returns
            // 0 for it.
            panel->opacity = std::strtod(child->GetText().c_str(), nullptr);
        } else if (tag == "Flags") {
            ReadHTMLViewFlags(*child, *panel);
        }
    }
    return panel;
}

} // namespace

void CStandardGUI_X::ReadXML_HTMLViewList(const XML::CXMLElement* element) {
    if (element == nullptr) return;
    // Created when the first list is met and kept for later ones, so a description without HTML
    // views has no manager from here.
    if (!fHtmlManager) fHtmlManager = std::make_unique<ZCHtmlManager>(fAlgorithm, this);
    // The manager takes over each panel through the released pointer.
    for (const XML::CXMLElement* child : element->GetSubElements())
        if (child->GetName() == "HTMLView") fHtmlManager->AddHTMLWindow(ReadHTMLView(*child, this).release());
}

void CStandardGUI_X::readFlagList(const XML::CXMLElement& element) {
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        const auto& tag = child->GetName();
        if (tag == "GraphicStreamDataPtrThreshold") {
            // Negative numbers and text that is not a number become 0: "4096" gives 4096, "-5"
            // gives 0. Without the lower bound, a negative value would turn into a huge unsigned
            // one.
            fDataPtrThreshold = uint64_t(std::max(0L, std::strtol(child->GetText().c_str(), nullptr, 10)));
        } else if (tag == "UseHalfGuiScaleAsDefault") {
            // The sizes in the Help menu are multiples of this value, so with it "100%" means a
            // factor of 0.5 and "200%" a factor of 1.0.
            fDefaultScalingFactor = 0.5;
        } else {
            for (const FlagName& flag : kGUIFlags)
                if (tag == flag.name) fGUIFlags |= flag.flag;
        }
    }
}

void CStandardGUI_X::readControlGroups(const XML::CXMLElement& element, ControlGroup* parent) {
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        if (child->GetName() != "Group") continue;
        const std::string name = Attribute(*child, "Name");
        // Looked up before adding, so a name that occurs again refers to the same group. A group
        // listed inside two others therefore gets both as parents instead of being duplicated.
        ControlGroup* group = fGroups.Get(name.c_str());
        if (group == nullptr) group = fGroups.Add(name.c_str());
        if (parent != nullptr) group->addParent(parent);
        // Nested groups get this group as their parent; at the top level the parent is null and
        // none is added.
        readControlGroups(*child, group);
    }
}

// Names the elements that are legitimate in a description although no reading is done for them.
// The match is exact, and null gives false.
bool CStandardGUI_X::IsXMLElementValidButUnhandled(const char* name) {
    static constexpr const char* kNames[] = {"FileName", "Skins", "DirectAlgBitmap", "DirectParamBitmap", "DoNotDeleteBitmap", "ref"};
    if (name == nullptr) return false;
    return std::any_of(std::begin(kNames), std::end(kNames), [name](const char* known) { return std::strcmp(known, name) == 0; });
}

// Writing.

XML::CXMLElement* CStandardGUI_X::WriteToXML(XML::CXMLElement* element) const {
    // A null element is passed back untouched; otherwise the element handed in is filled and
    // returned, and it stays the caller's.
    if (element == nullptr) return element;
    element->SetAttrib("version", "4");
    Append(*element, "ref")->AddAttrib("name", "Default_Plugin");
    writeViewRectList(*element);
    writePictList(*element);
    writeToolbarList(*element);
    writeControlOrderList(*element);
    writeControlsList(*element);
    return element;
}

void CStandardGUI_X::writeViewRectList(XML::CXMLElement& root) const {
    XML::WriteToXML_ZURect(GetDrawableRect(), Append(*Append(root, "ViewRect_List"), "Rect"));
}

namespace {

void WriteBaseImages(ZCBaseImageVector& set, const ZURect<short>& view, XML::CXMLElement& parent) {
    for (std::size_t i = 0; i < set.GetImagesVectorSize(); ++i) {
        ZCBaseImage* image = set.GetImagePtr(i, 0);
        // A picture without a resource id of its own could not be found again when reading, so it
        // is not written.
        if (image == nullptr || image->GetOwnResID() == -1) continue;
        XML::CXMLElement* child = Append(parent, "Image");
        image->WriteToXML(child);
        // Set after the picture has written itself, so the type is "Base" whatever it wrote.
        // readBaseImages skips images of any other type.
        child->SetAttrib("Type", "Base");
        if (!(image->GetPositionRect() == view)) XML::WriteToXML_ZURect(image->GetPositionRect(), Append(*child, "Rect"));
    }
}

} // namespace

void CStandardGUI_X::writePictList(XML::CXMLElement& root) const {
    // Built apart from the root so that an empty list can be dropped: it is released into the tree
    // only if it gained children, and otherwise freed with the pointer.
    auto list = std::make_unique<XML::CXMLElement>("Pict_List", "");
    if (fAboutResID != -1) {
        XML::CXMLElement* about = Append(*list, "Image");
        about->AddAttrib("Type", "About");
        about->AddAttrib("ResID", int(fAboutResID));
    }
    if (fIconResID != -1) {
        XML::CXMLElement* icon = Append(*list, "Image");
        icon->AddAttrib("Type", "Icon");
        icon->AddAttrib("ResID", int(fIconResID));
    }
    for (std::size_t set = 0; set < fBasePicts.size(); ++set) {
        // Mirrors readPictList: set 0 goes directly under Pict_List, and each further set that has
        // pictures gets its own AdditionalImageList.
        if (set == 0) {
            WriteBaseImages(*fBasePicts[0], GetDrawableRect(), *list);
        } else if (!fBasePicts[set]->Empty()) {
            WriteBaseImages(*fBasePicts[set], GetDrawableRect(), *Append(*list, "AdditionalImageList"));
        }
    }
    if (!list->GetSubElements().empty()) root.push_back(list.release());
}

void CStandardGUI_X::writeToolbarList(XML::CXMLElement& root) const {
    if (fToolbarControls.empty()) return;
    XML::CXMLElement* list = Append(root, "ToolBarControl_List");
    for (ZCGUIControl* button : fToolbarControls) button->WriteToXMLWithAlg(Append(*list, "ToolButton"), fAlgorithm);
}

void CStandardGUI_X::writeControlOrderList(XML::CXMLElement& root) const {
    // Leaves early so that a GUI without controls gets no empty ControlOrder_List.
    if (fControlList->empty()) return;
    XML::CXMLElement* order = Append(*Append(root, "ControlOrder_List"), "ControlOrder");
    order->AddAttrib("SubComp", fComponent.componentSubType.GetString().c_str());
    for (const ZCGUIControl* control : *fControlList) {
        // Controls named "Dummy" appear in the order list as Dummy elements, holding their places,
        // while writeControlsList passes over them.
        if (control->GetName() == "Dummy") Append(*order, "Dummy");
        else Append(*order, "Control")->AddAttrib("Name", control->GetName().c_str());
    }
}

void CStandardGUI_X::writeControlsList(XML::CXMLElement& root) const {
    auto list = std::make_unique<XML::CXMLElement>("Control_List", "");
    for (ZCGUIControl* control : *fControlList)
        if (!(control->GetName() == "Dummy")) control->WriteToXMLWithAlg(Append(*list, "cCONTROLLER"), fAlgorithm);
    if (!list->GetSubElements().empty()) root.push_back(list.release());
}

int CStandardGUI_X::WriteGUIXMLResource() {
    auto tree = std::make_unique<XML::CXMLElement>("GUITree", "");
    WriteToXML(tree.get());
    ZCResKey key("GUIXML", kGUIXMLResID);
    // The converter has to be on the key before the calls below, as both the lookup and the
    // replacement receive the key with it.
    key.fConverter = templated_xml_res_converter();
    ZTResourceType* loaded = nullptr;
    // Must be asked before the replacement, which puts the resource in place and would hide
    // whether it had been loaded earlier.
    const bool wasLoaded = RM::IsResourceLoaded(fContainer, key, loaded);
    ZTResourceType* resource = nullptr;
    const int replaced = RM::AddOrReplaceResource(fContainer, key, tree.get(), 1, resource, 0);
    // On failure the tree still belongs to this function and is freed by its pointer. After
    // success the resource owns it, hence the release just below.
    if (replaced != 0) return replaced;
    tree.release();
    // Only a resource that this call brought in is remembered; one that was loaded already is left
    // to whoever loaded it.
    if (!wasLoaded) RememberLoadedResource(resource);
    // The replacement in memory has already happened by now, so an error returned from here means
    // that the writing failed, not that the old description is back.
    return RM::WriteResource(resource);
}

// The developer dump.

void CStandardGUI_X::AutomaticTestingDump() const {
    FM::ZCStPath component;
    FM::ZCStPath folder;
    // Without a container, its path or a diagnostics folder, nothing is written and no error is
    // reported.
    if (fContainer == nullptr || RM::GetContainerPath(fContainer, component) != 0 ||
        !ObtainSpecificDiagnosticsFolder(component, "dump_xmls", folder))
        return;
    // Both files share this stem, so a component with subtype "AB" and affiliation "CD" gets
    // AB_CD_Presets.xml and AB_CD_GUI.xml.
    const std::string stem = std::string(folder.c_str()) + "/" +
                             fComponent.componentSubType.GetString().c_str() +
                             "_" + fComponent.componentAffiliation.GetString().c_str();
    Utils::ZCStMemObj presets;
    // A component without presets, or with empty ones, gets no presets file, but its GUI
    // description is still dumped. The bytes are copied as they are, with the length taken from
    // the block and not from a terminator.
    if (RM::GetRawResourceData(fContainer, ZCResKey("Presets", int16_t(1000)), presets) == 0 && presets.GetPtrSize() > 0)
        platform::fs::writeFileAtomically(stem + "_Presets.xml",
                                          std::string(static_cast<const char*>(presets.GetPtr()), presets.GetPtrSize()));
    XML::CXMLElement tree("GUITree", "");
    // Uses the same writer as WriteGUIXMLResource, so the dump shows the GUI's present state, not
    // the description it was read from.
    WriteToXML(&tree);
    std::ostringstream text;
    XML::CXMLElement::WriteXMLToStream(text, tree, false, true, 0);
    platform::fs::writeFileAtomically(stem + "_GUI.xml", text.str());
}

} // namespace qrQuarviV12_6_0_140
