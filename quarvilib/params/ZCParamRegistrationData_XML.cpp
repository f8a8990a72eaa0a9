// A registration's "Param" element: register types, drag-and-drop registers, role, windows and
// the parameter's link groups.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/params/ZCParamRegistrationData.h"
#include "quarvilib/params/extensions/ZCParamExtensionImage.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using T = ERegisterType;

/** A "RegisterType" text and the bits it sets (a second bit of -1: none). */
struct RegisterTypeName {
    const char* name;
    T type;
    int extraBit;
};

// Reading matches a text against these rows, and NameOf takes the text to write from them. A row
// with an extra bit shares its type with a plain row, as "MouseDownLeftButtonOnly" does with
// "MouseDown". "User1" to "User10", "Drag" and "Drop" have no row because they are handled
// separately below. A new type needs a row here and a place in a writing list to be both read and
// written.
constexpr RegisterTypeName kReadNames[] = {
    {"None", T::None, -1},
    {"MouseDown", T::MouseDown, -1},
    {"MouseDownLeftButtonOnly", T::MouseDown, int(T::LeftButtonOnly)},
    {"MouseUp", T::MouseUp, -1},
    {"MouseVertical", T::MouseVertical, -1},
    {"MouseVerticalNoMouseWheel", T::MouseVertical, int(T::NoMouseWheelVertical)},
    {"MouseHorizontal", T::MouseHorizontal, -1},
    {"MouseHorizontalNoMouseWheel", T::MouseHorizontal, int(T::NoMouseWheelHorizontal)},
    {"MouseWheelVertical", T::MouseWheelVertical, -1},
    {"MouseWheelHorizontal", T::MouseWheelHorizontal, -1},
    {"MouseDrawVertical", T::MouseDrawVertical, -1},
    {"MouseDrawHorizontal", T::MouseDrawHorizontal, -1},
    {"Reset", T::Reset, -1},
    {"OptionReset", T::OptionReset, -1},
    {"AbsMouseDownVertical", T::AbsMouseDownVertical, -1},
    {"AbsMouseDownHorizontal", T::AbsMouseDownHorizontal, -1},
    {"AbsMouseUpVertical", T::AbsMouseUpVertical, -1},
    {"AbsMouseUpHorizontal", T::AbsMouseUpHorizontal, -1},
    {"AbsMouseMoveVertical", T::AbsMouseMoveVertical, -1},
    {"AbsMouseMoveHorizontal", T::AbsMouseMoveHorizontal, -1},
    {"FixedState", T::FixedState, -1},
    {"Cyclic", T::Cyclic, -1},
    {"ZoomX", T::ZoomX, -1},
    {"ZoomY", T::ZoomY, -1},
    {"ScrollX", T::ScrollX, -1},
    {"ScrollY", T::ScrollY, -1},
    {"RadioButton", T::RadioButton, -1},
    {"OnOff", T::OnOff, -1},
    {"PopUp", T::PopUp, -1},
    {"PopUpRightButton", T::PopUpRightButton, -1},
    {"Snap", T::Snap, -1},
    {"Graph", T::Graph, -1},
    {"Vertices", T::Vertices, -1},
    {"LoopStart", T::LoopStart, -1},
    {"LoopEnd", T::LoopEnd, -1},
    {"DisplayOnly", T::DisplayOnly, -1},
    {"TouchPinchVertical", T::TouchPinchVertical, -1},
    {"TouchPinchHorizontal", T::TouchPinchHorizontal, -1},
};

/** The writing order after "None", "FixedState", "MouseUp" and the three combined names. */
constexpr T kWriteOrder[] = {
    T::MouseDrawVertical,
    T::MouseDrawHorizontal,
    T::MouseWheelVertical,
    T::MouseWheelHorizontal,
    T::AbsMouseDownVertical,
    T::AbsMouseDownHorizontal,
    T::AbsMouseUpVertical,
    T::AbsMouseUpHorizontal,
    T::AbsMouseMoveVertical,
    T::AbsMouseMoveHorizontal,
    T::RadioButton,
    T::OptionReset,
    T::Reset,
    T::OnOff,
    T::Snap,
    T::Graph,
    T::PopUp,
    T::PopUpRightButton,
    T::Vertices,
    T::ZoomX,
    T::ZoomY,
    T::ScrollX,
    T::ScrollY,
    T::TouchPinchVertical,
    T::TouchPinchHorizontal,
};
// These come after the "User" names in the output, so they are kept apart from kWriteOrder.
constexpr T kWrittenLast[] = {T::LoopStart, T::LoopEnd, T::DisplayOnly};

/** The plain name of a single type. */
const char* NameOf(T type) {
    // Rows with an extra bit are passed over, so MouseVertical gives "MouseVertical" and not the
    // name that also stands for NoMouseWheelVertical.
    for (const RegisterTypeName& entry : kReadNames)
        if (entry.type == type && entry.extraBit < 0) return entry.name;
    // A type without a plain row ends here with an empty text, so it needs a row in kReadNames
    // before it joins a writing list.
    return "";
}

// The code reaches these types as User1 plus 0 to 9, so their enumerators must be consecutive.
constexpr int kUserTypes = 10;
constexpr int kFixedStatePrecision = 10;
// With ten decimals 1000 prints as "1000.0000000000", exactly 15 characters, so a state with up to
// four whole digits keeps all its decimals.
constexpr std::size_t kFixedStateTextLength = 15;
constexpr std::size_t kRegisterTypeLength = 15;

/** The modifiers in the order they are looked for and written. */
constexpr std::pair<const char*, ZEModifier> kModifierNames[] = {{"Alt", ZEModifier::Alt},
                                                                 {"Secondary", ZEModifier::Secondary},
                                                                 {"Shift", ZEModifier::Shift},
                                                                 {"Primary", ZEModifier::Primary}};

/** Plain decimal: text that is no number gives 0. */
long Decimal(const std::string& text) {
    // Parsing stops at the first character that is no digit, so "12px" gives 12.
    return std::strtol(text.c_str(), nullptr, 10);
}

// Negative numbers become 0, so "-3" reads as group or ID 0.
int NonNegative(const XML::CXMLElement& element) {
    const long value = Decimal(element.GetText());
    return value < 0 ? 0 : int(value);
}

// A missing "ResID" gives 0. That differs from the -1 writeDrop takes as no image, so such a
// highlight or hover image is still written.
int16_t ImageResID(const XML::CXMLElement& element) {
    std::string text;
    return element.GetAttrib("ResID", text) ? int16_t(Decimal(text)) : int16_t(0);
}

std::string ImageType(const XML::CXMLElement& element) {
    std::string type;
    element.GetAttrib("Type", type);
    return type;
}

// The parent's list takes the new element. The returned pointer is meant for filling it in, and
// callers must not delete it.
XML::CXMLElement* Child(XML::CXMLElement& parent, const char* name, const std::string& text) {
    auto* child = new XML::CXMLElement(name, text.c_str());
    parent.push_back(child);
    return child;
}

XML::CXMLElement* ImageChild(XML::CXMLElement& parent, int16_t resID, const char* type) {
    XML::CXMLElement* image = Child(parent, "Image", "");
    image->SetAttrib("ResID", int(resID));
    image->SetAttrib("Type", type);
    return image;
}

// Removes one child at most, and does nothing when no child has the name.
void RemoveFirstChild(XML::CXMLElement& element, const char* name) {
    XML::CXMLElement::SubElements& children = element.GetSubElements();
    for (auto it = children.begin(); it != children.end(); ++it) {
        if ((*it)->GetName() != name) continue;
        // The list holds plain pointers, so the element is deleted before its entry is erased. The
        // erase invalidates the iterator, which is why the loop ends here.
        delete *it;
        children.erase(it);
        return;
    }
}

} // namespace

// Reading.

int ZCParamRegistrationData::ReadFromXML(const XML::CXMLElement* element) {
    // Picks up the register types alone and needs no resource container; roles, drag-and-drop
    // registers, windows and images are left to ReadFromXMLForGUI.
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements())
        if (child->GetName() == "RegisterType") ReadFromXMLRegisterType(*child);
    return 0;
}

// Handles the children in document order and ignores unknown names. The readers switch register
// flags on and do not clear any, so reading into a used registration merges the flags, while a
// later "Role" replaces an earlier one.
int ZCParamRegistrationData::ReadFromXMLForGUI(const XML::CXMLElement* element,
                                               ZTResContainerType*& container,
                                               const ZURect<short>& controlRect) {
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        if (name == "RegisterType")
            ReadFromXMLRegisterType(*child);
        else if (name == "Register")
            ReadFromXMLRegister(*child);
        else if (name == "Role")
            fRegisterInfo.role = child->GetText().c_str();
        else if (name == "TextWin")
            ReadFromXMLTextWin(*child, container, controlRect);
        else if (name == "ParamDependantGraphWin")
            ReadFromXMLParamDependantGraphWin(*child);
        else if (name == "BitmapWin")
            ReadFromXML_BitmapWin(*child, controlRect, container);
    }
    return 0;
}

// A text that matches no name sets no type, but its "Modifiers" attribute is still applied.
// "MouseVerticalNoMouseWheel" sets two bits, MouseVertical and NoMouseWheelVertical.
void ZCParamRegistrationData::ReadFromXMLRegisterType(const XML::CXMLElement& element) {
    const std::string& text = element.GetText();
    for (const RegisterTypeName& entry : kReadNames) {
        if (text != entry.name) continue;
        SetRegisterFlag(entry.type, true);
        if (entry.extraBit >= 0) SetRegisterFlag(T(entry.extraBit), true);
    }
    // The names count from 1 and the bits from 0: "User3" matches at user = 2 and sets User1 + 2.
    for (int user = 0; user < kUserTypes; ++user)
        if (text == "User" + std::to_string(user + 1)) SetRegisterFlag(T(int(T::User1) + user), true);
    if (text == "FixedState") {
        std::string state;
        // Without a "State" attribute the fixed state keeps its value, which is kNoFixedState in a
        // fresh registration.
        if (element.GetAttrib("State", state)) fFixedState = std::strtod(state.c_str(), nullptr);
    }
    std::string modifiers;
    if (!element.GetAttrib("Modifiers", modifiers)) return;
    // The first table entry found anywhere in the text wins and ends the search, so "Shift, Alt"
    // sets Alt. The bit belongs to the whole registration, not just to the register type being
    // read.
    for (const auto& [name, modifier] : kModifierNames) {
        if (modifiers.find(name) == std::string::npos) continue;
        SetRegisterModifier(modifier, true);
        break;
    }
}

void ZCParamRegistrationData::ReadFromXMLRegister(const XML::CXMLElement& element) {
    std::string type;
    element.GetAttrib("Type", type);
    // The shortening cannot create a match, because a longer text still differs from the
    // four-letter names compared below.
    type = type.substr(0, kRegisterTypeLength);
    const bool drag = type == "Drag";
    // Any other type leaves before a flag or value is touched.
    if (!drag && type != "Drop") return;
    SetRegisterFlag(drag ? T::Drag : T::Drop, true);
    // Values are collected here and handed over once at the end. A field whose child is missing
    // keeps the default of sDragDropValues.
    sDragDropValues values;
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        const auto& name = child->GetName();
        if (name == "Group") {
            values.group = NonNegative(*child);
        } else if (drag && name == "ID") {
            values.dragID = NonNegative(*child);
        } else if (drag && name == "Hotspot") {
            XML::ReadFromXML_ZCPoint(child, values.hotspot);
        } else if (name == "Image") {
            const std::string imageType = ImageType(*child);
            // The image types depend on the direction: "Handle" counts for a drag, "Highlight" and
            // "Hover" for a drop. Other combinations are ignored.
            if (drag && imageType == "Handle") values.handleImage = ImageResID(*child);
            if (!drag && imageType == "Highlight") values.highlightImage = ImageResID(*child);
            if (!drag && imageType == "Hover") values.hoverImage = ImageResID(*child);
        } else if (!drag && name == "Flags") {
            // Just the first child of "Flags" is looked at, so "SetOnHover" has to stand there to
            // take effect.
            const XML::CXMLElement* first =
                child->GetSubElements().empty() ? nullptr : child->GetSubElements().front();
            if (first != nullptr && first->GetName() == "SetOnHover") {
                values.setOnHover = true;
                int delay = values.hoverDelay;
                if (first->GetAttrib("Delay", delay)) values.hoverDelay = delay;
            }
        }
    }
    fRegisterInfo.SetDragDropValues(values);
}

void ZCParamRegistrationData::ReadFromXMLTextWin(const XML::CXMLElement& element,
                                                 ZTResContainerType*& container,
                                                 const ZURect<short>& controlRect) {
    auto window = std::make_unique<ZCStaticText>(container);
    // The control's rectangle is set as the starting position, so it has to come before
    // ReadFromXML, whose own settings must stand.
    window->SetDrawableRect(controlRect);
    window->ReadFromXML(&element);
    std::string type;
    element.GetAttrib("Type", type);
    // Each setter takes the window over through release(). With an unknown type the unique_ptr
    // still owns the window and deletes it on return.
    if (type == "Value") {
        SetValueWin(window.release());
    } else if (type == "Units") {
        SetUnitsWin(window.release());
    } else if (type == "Label") {
        // A label still lying exactly on the control is moved directly above it at the same
        // height: a control from top 100 to bottom 120 gives a label from 80 to 100. Left and
        // right stay. This must happen before release(), which empties the pointer.
        if (window->GetDrawableRect() == controlRect) {
            ZURect<short> above = controlRect;
            above.bottom = controlRect.top;
            above.top = short(controlRect.top - (controlRect.bottom - controlRect.top));
            window->SetDrawableRect(above);
        }
        SetLabelWin(window.release());
    }
}

void ZCParamRegistrationData::ReadFromXMLParamDependantGraphWin(const XML::CXMLElement& element) {
    // The graph data belongs to the algorithm's parameter, so an unbound registration has nowhere
    // to read it into and its flag stays unchanged.
    if (!isBound()) return;
    const EPluginSetup setup = EPluginSetup(fAlgorithm->GetActiveSetup());
    // The element goes into the active setup's graph data alone. The flag below is set even if the
    // parameter has no graph object for that setup.
    if (ZCGraphDataBase* graph = fAlgorithm->GetParam(fParamIndex).GetGraphDataObject(setup))
        graph->ReadFromXML(&element);
    fHasParamDependantGraphWin = true;
}

void ZCParamRegistrationData::ReadFromXML_BitmapWin(const XML::CXMLElement& element,
                                                    const ZURect<short>& controlRect,
                                                    ZTResContainerType*& container) {
    std::string type;
    // A missing or different type leaves both the rectangle and the specific data as they were.
    if (!element.GetAttrib("Type", type) || type != "AlgBitmap") return;
    // The control's rectangle stands unless a "PositionRect" child changes it.
    ZURect<short> rect = controlRect;
    for (const XML::CXMLElement* child : element.GetSubElements()) {
        if (child->GetName() == "ImageList") {
            auto images = std::make_unique<ZCParamExtensionImage>(container);
            int skip = 0;
            child->GetAttrib("ParamArraySkip", skip);
            // The skip is handed over before ReadFromXML so that it is already in place while the
            // images are read.
            images->SetParamArraySkip(skip);
            images->ReadFromXML(child);
            // SetSpecificData deletes the previous data, so with several "ImageList" children the
            // last one remains.
            SetSpecificData(images.release());
        } else if (child->GetName() == "PositionRect") {
            XML::ReadFromXML_ZURect(child, rect);
        }
    }
    fBitmapWinRect = rect;
}

// Writing.

XML::CXMLElement* ZCParamRegistrationData::WriteToXML(XML::CXMLElement* element,
                                                      const ZURect<short>& compareRect) const {
    if (element == nullptr) return element;
    element->SetAttrib("Name", GetRegisteredParamName().c_str());
    element->SetAttrib("UpdateGraphics", fUpdateGraphics ? "true" : "false");
    writeRegisterTypes(*element);
    if (GetRegisterFlag(T::Drag)) writeDrag(*element);
    if (GetRegisterFlag(T::Drop)) writeDrop(*element);
    if (!fRegisterInfo.role.empty()) Child(*element, "Role", fRegisterInfo.role.c_str());
    // The position in this sequence matters: the attribute goes to each child present by now, that
    // is the register types, registers and role. Moved further down, it would also mark the
    // windows and link groups.
    writeModifiers(*element);
    writeTextWins(*element, compareRect);
    writeBitmapWin(*element);
    writeLinkGroups(*element);
    return element;
}

void ZCParamRegistrationData::writeRegisterTypes(XML::CXMLElement& element) const {
    auto add = [&](const char* name) { return Child(element, "RegisterType", name); };
    if (GetRegisterFlag(T::None)) add("None");
    if (GetRegisterFlag(T::FixedState)) {
        // Formatted by hand to fix the number of decimals, then cut to kFixedStateTextLength
        // characters.
        char state[64];
        std::snprintf(state, sizeof state, "%.*f", kFixedStatePrecision, fFixedState);
        add("FixedState")->SetAttrib("State", std::string(state).substr(0, kFixedStateTextLength).c_str());
    }
    // LeftButtonOnly and the two NoMouseWheel bits have no name of their own. They are written as
    // part of a combined name, so each one shows up only together with its main type.
    if (GetRegisterFlag(T::MouseDown))
        add(GetRegisterFlag(T::LeftButtonOnly) ? "MouseDownLeftButtonOnly" : "MouseDown");
    if (GetRegisterFlag(T::MouseUp)) add("MouseUp");
    if (GetRegisterFlag(T::MouseVertical))
        add(GetRegisterFlag(T::NoMouseWheelVertical) ? "MouseVerticalNoMouseWheel" : "MouseVertical");
    if (GetRegisterFlag(T::MouseHorizontal))
        add(GetRegisterFlag(T::NoMouseWheelHorizontal) ? "MouseHorizontalNoMouseWheel" : "MouseHorizontal");
    for (T type : kWriteOrder)
        if (GetRegisterFlag(type)) add(NameOf(type));
    for (int user = 0; user < kUserTypes; ++user)
        if (GetRegisterFlag(T(int(T::User1) + user))) add(("User" + std::to_string(user + 1)).c_str());
    for (T type : kWrittenLast)
        if (GetRegisterFlag(type)) add(NameOf(type));
}

void ZCParamRegistrationData::writeDrag(XML::CXMLElement& element) const {
    const sDragDropValues& values = fRegisterInfo.dragDropValues;
    XML::CXMLElement* reg = Child(element, "Register", "");
    reg->SetAttrib("Type", "Drag");
    Child(*reg, "Group", std::to_string(values.group));
    Child(*reg, "ID", std::to_string(values.dragID));
    ImageChild(*reg, values.handleImage, "Handle");
    // A horizontal value of -1 marks a hotspot that is not set; the vertical one is not looked at.
    if (values.hotspot.h != -1) XML::WriteToXML_ZCPoint(values.hotspot, Child(*reg, "Hotspot", ""));
}

void ZCParamRegistrationData::writeDrop(XML::CXMLElement& element) const {
    const sDragDropValues& values = fRegisterInfo.dragDropValues;
    XML::CXMLElement* reg = Child(element, "Register", "");
    reg->SetAttrib("Type", "Drop");
    Child(*reg, "Group", std::to_string(values.group));
    // An image ID of -1 means no image, and its child is left out.
    if (values.highlightImage != -1) ImageChild(*reg, values.highlightImage, "Highlight");
    if (values.hoverImage != -1) ImageChild(*reg, values.hoverImage, "Hover");
    if (values.setOnHover) Child(*Child(*reg, "Flags", ""), "SetOnHover", "");
}

// Joins the set modifiers in table order, so Alt and Shift give "Alt, Shift" whatever order they
// were set in. Without a modifier no attribute is written.
void ZCParamRegistrationData::writeModifiers(XML::CXMLElement& element) const {
    std::string text;
    for (const auto& [name, modifier] : kModifierNames) {
        if (!GetRegisterModifier(modifier)) continue;
        if (!text.empty()) text += ", ";
        text += name;
    }
    if (text.empty()) return;
    for (XML::CXMLElement* child : element.GetSubElements())
        child->SetAttrib("Modifiers", text.c_str());
}

void ZCParamRegistrationData::writeTextWins(XML::CXMLElement& element,
                                            const ZURect<short>& compareRect) const {
    const std::pair<const ZCStaticText*, const char*> windows[] = {
        {fLabelWin.get(), "Label"}, {fUnitsWin.get(), "Units"}, {fValueWin.get(), "Value"}};
    for (const auto& [window, type] : windows) {
        if (window == nullptr) continue;
        XML::CXMLElement* text = Child(element, "TextWin", "");
        window->WriteToXML(text);
        text->SetAttrib("Type", type);
        // A window at the compared rectangle needs no position of its own: when that is the
        // control's rectangle, ReadFromXMLTextWin starts units and value windows there anyway.
        if (window->GetDrawableRect() == compareRect) RemoveFirstChild(*text, "PositionRect");
    }
}

void ZCParamRegistrationData::writeBitmapWin(XML::CXMLElement& element) const {
    // The cast gives null both without specific data and for another kind of extension, and then
    // no "BitmapWin" is written.
    const auto* images = dynamic_cast<const ZCParamExtensionImage*>(fSpecificData.get());
    if (images == nullptr) return;
    XML::CXMLElement* bitmap = Child(element, "BitmapWin", "");
    bitmap->SetAttrib("Type", "AlgBitmap");
    images->WriteToXML(Child(*bitmap, "ImageList", ""));
}

// Writes what the parameter's record holds, not the registration's own data; the readers above do
// not pick these children up. Without a record nothing is written.
void ZCParamRegistrationData::writeLinkGroups(XML::CXMLElement& element) const {
    const sCONTROL_PARAM* record = param();
    if (record == nullptr) return;
    if (!record->m_LinkGroups.empty()) {
        // Each number takes at most four characters and is followed by two spaces, so groups 3 and
        // 12 become "  3  12  ".
        std::string text = "  ";
        for (int32_t group : record->m_LinkGroups)
            text += std::to_string(group).substr(0, 4) + "  ";
        Child(element, "LinkGroups", text);
    }
    if (record->m_ControlledLinkGroups.empty()) return;
    XML::CXMLElement* controlled = Child(element, "LinkGroupsThisParamControls", "");
    for (const ControlledLinkGroup& entry : record->m_ControlledLinkGroups) {
        XML::CXMLElement* group = Child(*controlled, "Group", "");
        // Here single spaces separate the numbers and none is shortened: 3 and 12 give " 3 12 ".
        std::string numbers = " ";
        for (int32_t number : entry.m_GroupNumbers)
            numbers += std::to_string(number) + " ";
        Child(*group, "GroupNumbers", numbers);
        // Written as a whole number; the cast drops any fraction.
        Child(*group, "LinkEnabledValue", std::to_string(long(entry.m_LinkEnabledValue)));
        Child(*group, "LinkFunction", entry.m_LinkFunction.c_str());
    }
}

} // namespace qrQuarviV12_6_0_140
