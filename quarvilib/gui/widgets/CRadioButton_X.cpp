/*
 * Selects one state of a parameter through a regular grid or a list of free-form divisions, the
 * grid being used while fCurrent is empty. Reading XML fills the lists, FinishCreateSelf links
 * neighbours and copies the first list into fCurrent, and UpdatePointerSelf may swap in another
 * list named by graph data. Clicks and keys both change fSelected and then pass it to the
 * registrations, while drawing reads it back. In division mode fSelected is a division ID that is
 * also used as a position in fCurrent.
 */
#include "quarvilib/gui/widgets/CRadioButton_X.h"

#include <algorithm>
#include <cstdlib>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/widgets/GUIContainer.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using T = ERegisterType;

// indexAfterKey tests the range from kUp to kRight, so the four values must stay contiguous with
// these two at its ends.
enum EKey { kUp = 7, kDown = 8, kLeft = 9, kRight = 10 };

/** (a1 - b2) x (b1 - a2) >= 0: [a1, a2] and [b1, b2] overlap or touch. */
bool Cut(int a1, int a2, int b1, int b2) { return (a1 - b2) * (b1 - a2) >= 0; }

// The remainder of a negative number is negative in C++, hence the added count: index -1 of 4
// gives 3. A count of zero or less gives 0 instead of dividing by zero.
int32_t Wrap(int32_t index, int32_t count) { return count <= 0 ? 0 : (index % count + count) % count; }

constexpr const char* kNeighborNames[] = {"left", "top", "right", "bottom"}; // ENeighbors order

} // namespace

// A division.

RadioButtonDivision::RadioButtonDivision(ZTResContainerType*& container)
    : RM::ZCResContainerUser(container), fImage(container) {
    Reset();
}

void RadioButtonDivision::Reset() {
    for (int direction = eLeftNeighbor; direction <= eBelowNeighbor; ++direction) SetNeighbor(ENeighbors(direction), -1);
}

bool RadioButtonDivision::HasNoNeighbor() const {
    for (int direction = eLeftNeighbor; direction <= eBelowNeighbor; ++direction)
        if (GetNeighbor(ENeighbors(direction)) != -1) return false;
    return true;
}

bool RadioButtonDivision::IsCutAtLeftOrRight(const RadioButtonDivision& other) const {
    return Cut(fRect.left, fRect.right, other.fRect.left, other.fRect.right);
}

bool RadioButtonDivision::IsCutTopOrBottom(const RadioButtonDivision& other) const {
    return Cut(fRect.top, fRect.bottom, other.fRect.top, other.fRect.bottom);
}

// Keeps the nearest candidate offered so far for one direction. With this division's top at 50,
// others ending at 20 and 40 are at distances 30 and 10, so the second replaces the first.
void RadioButtonDivision::offer(const RadioButtonDivision& other, ENeighbors direction, int distance) {
    // A negative distance means that the other division does not lie wholly on that side. Zero is
    // accepted, so divisions that share an edge can be neighbours.
    if (distance < 0) return;
    // A stored -1 stands for no candidate yet. On equal distances the earlier division stays.
    if (fDistances[direction] >= 0 && distance >= fDistances[direction]) return;
    fDistances[direction] = int16_t(distance);
    SetNeighbor(direction, other.fID);
}

void RadioButtonDivision::CheckAndUpdateAboveNeighbor(const RadioButtonDivision& other) {
    if (IsCutAtLeftOrRight(other)) offer(other, eAboveNeighbor, fRect.top - other.fRect.bottom);
}

void RadioButtonDivision::CheckAndUpdateDownNeighbor(const RadioButtonDivision& other) {
    if (IsCutAtLeftOrRight(other)) offer(other, eBelowNeighbor, other.fRect.top - fRect.bottom);
}

void RadioButtonDivision::CheckAndUpdateRightNeighbor(const RadioButtonDivision& other) {
    if (IsCutTopOrBottom(other)) offer(other, eRightNeighbor, other.fRect.left - fRect.right);
}

void RadioButtonDivision::CheckAndUpdateLeftNeighbor(const RadioButtonDivision& other) {
    if (IsCutTopOrBottom(other)) offer(other, eLeftNeighbor, fRect.left - other.fRect.right);
}

int RadioButtonDivision::ReadFromXML(const XML::CXMLElement* element) {
    if (element == nullptr) return 0;
    // The element's name alone tells an off division from a normal one.
    fOff = element->GetName() == "OffDivision";
    int id = fID;
    // A missing ID keeps the present one, which is 0 in a new division.
    if (element->GetAttrib("ID", id)) fID = id;
    if (const XML::CXMLElement* image = element->SubElement("Image")) fImage.ReadFromXML(image);
    if (const XML::CXMLElement* rect = element->SubElement("Rect")) XML::ReadFromXML_ZURect(rect, fRect);
    if (const XML::CXMLElement* neighbors = element->SubElement("Neighbors"))
        for (int direction = eLeftNeighbor; direction <= eBelowNeighbor; ++direction) {
            int neighbor = -1;
            // A direction without an attribute keeps its link, so the XML may name just some of
            // the four.
            if (neighbors->GetAttrib(kNeighborNames[direction], neighbor)) SetNeighbor(ENeighbors(direction), neighbor);
        }
    return 0;
}

XML::CXMLElement* RadioButtonDivision::WriteToXML(XML::CXMLElement* element) const {
    if (element == nullptr) return element;
    element->SetAttrib("ID", int(fID));
    element->push_back(fImage.WriteToXML(new XML::CXMLElement("Image", "")));
    // An off division is written without area or neighbours; the keyboard code leaves it by list
    // order instead.
    if (fOff) return element;
    element->push_back(XML::WriteToXML_ZURect(fRect, new XML::CXMLElement("Rect", "")));
    auto* neighbors = new XML::CXMLElement("Neighbors", "");
    for (ENeighbors direction : {eAboveNeighbor, eBelowNeighbor, eLeftNeighbor, eRightNeighbor})
        neighbors->SetAttrib(kNeighborNames[direction], GetNeighbor(direction));
    element->push_back(neighbors);
    return element;
}

// The control.

CRadioButton_X::CRadioButton_X(CStandardGUI_X* owner) : ZCGUIControl(owner) { SetDirection(eToggle); }

int CRadioButton_X::FinishCreateSelf() {
    // Rows and columns must be at least 1 from here on: the cell sizes divide by them, the click
    // code clamps to count - 1 and the drawing code takes an integer remainder by fColumns.
    if (fRows == 0) fRows = 1;
    if (fColumns == 0) fColumns = 1;
    const Rect& drawable = GetDrawableRect();
    // Without an area of its own the grid covers the whole drawable.
    if (fButtonsArea.IsEmpty()) fButtonsArea = drawable;
    fRelativeArea = {short(fButtonsArea.top - drawable.top), short(fButtonsArea.left - drawable.left),
                     short(fButtonsArea.bottom - drawable.top), short(fButtonsArea.right - drawable.left)};
    fCellHeight = double(fButtonsArea.bottom - fButtonsArea.top) / fRows;
    fCellWidth = double(fButtonsArea.right - fButtonsArea.left) / fColumns;
    // Must come before the copy into fCurrent, since links made in fLists later would not reach
    // the copy that the key handling uses.
    FindNeighbors();
    // The first list is the default, and the pointer updates below can replace it through graph
    // data.
    if (!fLists.empty()) fCurrent = fLists.front();
    for (std::size_t position = 0; position < GetRegistrations().size(); ++position)
        if (GetRegistrations()[position].GetUpdateGraphics()) UpdatePointerSelf(int64_t(position));
    return 0;
}

void CRadioButton_X::FindNeighbors() {
    for (Divisions& list : fLists)
        for (RadioButtonDivision& division : list) {
            // One link given in the XML is enough to keep a division out of the automatic search,
            // so its other directions stay at -1.
            if (division.IsOff() || !division.HasNoNeighbor()) continue;
            for (const RadioButtonDivision& other : list) {
                if (&other == &division || other.IsOff()) continue;
                division.CheckAndUpdateAboveNeighbor(other);
                division.CheckAndUpdateDownNeighbor(other);
                division.CheckAndUpdateRightNeighbor(other);
                division.CheckAndUpdateLeftNeighbor(other);
            }
        }
}

int CRadioButton_X::readXML(const XML::CXMLElement* element) {
    // The lists are rebuilt from nothing, whereas rows, columns and the buttons area keep their
    // values when their elements are absent.
    fLists.clear();
    if (element == nullptr) return 0;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& name = child->GetName();
        if (name == "DontUseGraphData")
            fNoGraphData = true;
        else if (name == "NumVertDivisions")
            fRows = uint32_t(std::strtoul(child->GetText().c_str(), nullptr, 10));
        else if (name == "NumHorizDivisions")
            fColumns = uint32_t(std::strtoul(child->GetText().c_str(), nullptr, 10));
        else if (name == "ButtonsDrawArea")
            XML::ReadFromXML_ZURect(child, fButtonsArea);
        else if (name == "DivisionList") {
            Divisions& list = fLists.emplace_back();
            bool offTaken = false;
            for (const XML::CXMLElement* entry : child->GetSubElements()) {
                RadioButtonDivision division(GUIContainerOf(GetOwnerGUI()));
                division.ReadFromXML(entry);
                if (division.IsOff()) {
                    // Further off divisions in the same list are dropped. The check is made per
                    // list but fOffID is shared, so the last list with an off division sets it.
                    if (offTaken) continue;
                    offTaken = true;
                    fOffID = division.GetID();
                }
                list.push_back(division);
            }
        } else
            ReadFromXMLCustom(child);
    }
    return 0;
}

int CRadioButton_X::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    return readXML(element);
}

int CRadioButton_X::UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    // Forgets the old area, so that FinishCreateSelf falls back to the drawable when the new XML
    // gives none.
    fButtonsArea = {};
    return readXML(element);
}

XML::CXMLElement* CRadioButton_X::WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) {
    (void)algorithm;
    if (element == nullptr) return element;
    // The grid counts are written just when there are no lists; otherwise the lists stand alone.
    if (fLists.empty()) {
        element->push_back(new XML::CXMLElement("NumVertDivisions", fRows, std::dec));
        element->push_back(new XML::CXMLElement("NumHorizDivisions", fColumns, std::dec));
        return element;
    }
    for (const Divisions& list : fLists) {
        auto* listElement = new XML::CXMLElement("DivisionList", "");
        for (const RadioButtonDivision& division : list)
            listElement->push_back(division.WriteToXML(new XML::CXMLElement(division.IsOff() ? "OffDivision" : "Division", "")));
        element->push_back(listElement);
    }
    return element;
}

// The key is an index into the registrations, and one outside them is ignored. The registration
// can supply the selected state, the division list, or both.
void CRadioButton_X::UpdatePointerSelf(int64_t key) {
    if (key < 0 || std::size_t(key) >= GetRegistrations().size()) return;
    const ZCParamRegistrationData& registration = GetRegistrations()[std::size_t(key)];
    if (registration.GetRegisterFlag(T::RadioButton)) fSelected = int32_t(registration.GetValue());
    cALGORITHM* algorithm = registration.GetAlgorithm();
    if (fNoGraphData || algorithm == nullptr || registration.GetParamIndex() >= algorithm->GetNumParams()) return;
    ZCGraphDataBase* graph =
        algorithm->GetParam(registration.GetParamIndex()).GetGraphDataObject(EPluginSetup(algorithm->GetActiveSetup()));
    const auto* data = graph != nullptr ? static_cast<const int16_t*>(graph->GetGraphData()) : nullptr;
    // The first graph element is the list index: 1 takes the second list. A negative or too large
    // index leaves the present list in use. The assignment copies the list, so changes to fLists
    // do not show in fCurrent.
    if (data != nullptr && data[0] >= 0 && std::size_t(data[0]) < fLists.size()) fCurrent = fLists[std::size_t(data[0])];
}

CRadioButton_X::Buffer* CRadioButton_X::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)valueRange;
    (void)track;
    // With one of these modifiers or the secondary button the press changes nothing and returns no
    // buffers.
    const bool* modifiers = event.GetKeyModifiers();
    if (modifiers[PluginViewManager::eAltKey] || modifiers[PluginViewManager::ePrimaryKey] ||
        modifiers[PluginViewManager::eSecondaryKey] || event.GetMouseButtonPressed()[PluginViewManager::eSecondaryButton])
        return nullptr;
    const Rect& drawable = GetDrawableRect();
    const Point pointer = event.GetMouseLocation();
    if (gridMode()) {
        const int width = std::max(1, drawable.right - drawable.left);
        const int height = std::max(1, drawable.bottom - drawable.top);
        // With 4 columns over 200 pixels, a click 130 pixels in gives 2.6 and so column 2. The
        // clamp keeps a pointer on or past the edge inside the grid.
        const int column = std::clamp(int(fColumns * double(pointer.h - drawable.left) / width), 0, int(fColumns) - 1);
        const int row = std::clamp(int(fRows * double(pointer.v - drawable.top) / height), 0, int(fRows) - 1);
        // Cells are numbered row by row from 0: column 2 of row 1 in a grid 4 wide is state 6.
        fSelected = column + row * int(fColumns);
    } else {
        // Division rectangles are relative to the drawable, so the pointer is shifted before it is
        // compared.
        const Point at{short(pointer.h - drawable.left), short(pointer.v - drawable.top)};
        for (const RadioButtonDivision& division : fCurrent) {
            const Rect& rect = division.GetRect();
            // Right and bottom are exclusive, so a point on an edge shared by two divisions hits
            // one of them.
            if (at.h < rect.left || at.h >= rect.right || at.v < rect.top || at.v >= rect.bottom) continue;
            // Clicking the selected division again switches to the off state if there is one: with
            // 2 selected and fOffID 0, a click on 2 selects 0.
            fSelected = fOffID >= 0 && division.GetID() == fSelected ? fOffID : division.GetID();
            break;
        }
    }
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData& registration : GetRegistrations())
        chain = Join(chain, registration.SetParamValue(fSelected, T::RadioButton, modifiers));
    return chain;
}

int32_t CRadioButton_X::indexAfterKey(int key) const {
    const int32_t count = int32_t(fCurrent.size());
    // The grid rule also serves when the selection does not index fCurrent. Cells are walked in
    // reading order with wrapping, so in a 2 by 3 grid a step forward from 5 goes to 0.
    if (gridMode() || fSelected < 0 || fSelected >= count) {
        const int32_t cells = int32_t(fRows * fColumns);
        if (key == kDown || key == kRight) return Wrap(fSelected + 1, cells);
        if (key == kUp || key == kLeft) return Wrap(fSelected - 1, cells);
        return fSelected;
    }
    // This lookup needs division IDs that equal their positions in the list, because neighbours
    // and clicks yield IDs.
    const RadioButtonDivision& division = fCurrent[std::size_t(fSelected)];
    // An off division is left by stepping through the list, wrapping at its ends.
    if (division.IsOff()) {
        if (key == kDown || key == kLeft) return Wrap(fSelected - 1, count);
        if (key == kRight || key == kUp) return Wrap(fSelected + 1, count);
        return fSelected;
    }
    if (key < kUp || key > kRight) return fSelected;
    const ENeighbors direction = key == kUp     ? eAboveNeighbor
                                 : key == kDown ? eBelowNeighbor
                                 : key == kLeft ? eLeftNeighbor
                                                : eRightNeighbor;
    const int neighbor = division.GetNeighbor(direction);
    if (neighbor != -1) return neighbor;
    // With nobody on that side the key switches the selection off, or leaves it alone when there
    // is no off division.
    return fOffID >= 0 ? fOffID : fSelected;
}

CRadioButton_X::Buffer* CRadioButton_X::KeySelf(Event& event, bool& handled) {
    (void)handled;
    const int32_t next = indexAfterKey(event.GetKeyCode());
    // Returning before Touch means that a key without effect opens no gesture.
    if (next == fSelected) return nullptr;
    // Opens the bracket that Release closes below; the state requests must lie between the two.
    Touch();
    fSelected = next;
    Buffer* chain = nullptr;
    for (ZCParamRegistrationData& registration : GetRegistrations())
        if (registration.IsRegisteredToType(T::RadioButton, event.GetKeyModifiers()) && registration.GetAlgorithm() != nullptr)
            chain = Join(chain, registration.GetAlgorithm()->UpdateParamRequestState(registration.GetParamIndex(), next));
    Release();
    return chain;
}

int CRadioButton_X::GetDrawInstructions(Writer& writer) {
    if (gridMode()) {
        // Reverses the click's numbering: state 6 in a grid 4 wide is row 1, column 2.
        const int row = int(fSelected / int32_t(fColumns));
        const int column = int(fSelected % int32_t(fColumns));
        Rect cell;
        cell.top = short(fRelativeArea.top + int(fCellHeight * row));
        // The added 1 makes up for truncation. An area 100 high with 3 rows has cells of 33.33;
        // row 2 starts at 66 and ends at 100, where it would otherwise stop at 99.
        cell.bottom = short(int(fCellHeight + cell.top + 1));
        cell.left = short(fRelativeArea.left + int(fCellWidth * column));
        cell.right = short(int(fCellWidth + cell.left + 1));
        writer.DrawPNG(BackgroundImages().GetCurrentImageResID(), TBitVector<unsigned int>());
        // The foreground covers the same ground as the background but is clipped to the cell, so
        // just the selected button shows it.
        writer.DrawPNGAtPositionClipped(ForegroundImages().GetCurrentImageResID(), Point{0, 0}, cell, TBitVector<unsigned int>());
    } else if (fSelected >= 0 && std::size_t(fSelected) < fCurrent.size()) {
        writer.DrawPNG(fCurrent[std::size_t(fSelected)].Image().GetResID(), TBitVector<unsigned int>());
    }
    GetDrawInstructionsParamsData(writer);
    GetDrawInstructionsSelectionBitmap(writer);
    return 0;
}

} // namespace qrQuarviV12_6_0_140
