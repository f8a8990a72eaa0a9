#pragma once
// "RadioButton": picks one state of a stepped parameter by a click on a cell of a regular
// grid, or on one of free-form divisions (each with its own image and keyboard neighbours,
// one of which may switch the selection off); a parameter's graph data picks the layout.
#include <cstdint>
#include <vector>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/utils/ZCNeighborable.h"
#include "quarvilib/gui/events/CXMLable.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"

namespace qrQuarviV12_6_0_140 {

/** One clickable area: its ID is the state it selects; neighbours are IDs, -1 for none. */
class RadioButtonDivision : public ZCNeighborable<int>, public CXMLable, public RM::ZCResContainerUser {
public:
    using Rect = ZURect<short>;

    explicit RadioButtonDivision(ZTResContainerType*& container);
    void Reset() override;

    /** The horizontal extents overlap or touch. */
    bool IsCutAtLeftOrRight(const RadioButtonDivision& other) const;
    /** The vertical extents overlap or touch. */
    bool IsCutTopOrBottom(const RadioButtonDivision& other) const;
    void CheckAndUpdateAboveNeighbor(const RadioButtonDivision& other);
    void CheckAndUpdateDownNeighbor(const RadioButtonDivision& other);
    void CheckAndUpdateRightNeighbor(const RadioButtonDivision& other);
    void CheckAndUpdateLeftNeighbor(const RadioButtonDivision& other);
    bool HasNoNeighbor() const;

    int ReadFromXML(const XML::CXMLElement* element) override;
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;

    ZCBaseImage& Image() { return fImage; }
    bool IsOff() const { return fOff; }
    const Rect& GetRect() const { return fRect; }
    void SetRect(const Rect& rect) { fRect = rect; }
    int32_t GetID() const { return fID; }
    void SetID(int32_t id) { fID = id; }

private:
    /** Takes the other as the neighbour in that direction when it lies nearer (d >= 0). */
    void offer(const RadioButtonDivision& other, ENeighbors direction, int distance);

    ZCBaseImage fImage;
    bool fOff = false;
    Rect fRect{};
    int32_t fID = 0;
    int16_t fDistances[4] = {-1, -1, -1, -1};
};

class CRadioButton_X : public ZCGUIControl {
public:
    using Divisions = std::vector<RadioButtonDivision>;

    explicit CRadioButton_X(CStandardGUI_X* owner);
    ZCBaseControl* Clone() const override { return new CRadioButton_X(*this); }
    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    int UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    void UpdatePointerSelf(int64_t key) override;
    int GetDrawInstructions(Writer& writer) override;
    /** Links every division without neighbours to the nearest overlapping ones of its list. */
    void FindNeighbors();

    uint32_t GetRows() const { return fRows; }
    uint32_t GetColumns() const { return fColumns; }
    int32_t GetSelectedIndex() const { return fSelected; }
    int32_t GetOffID() const { return fOffID; }
    const std::vector<Divisions>& GetDivisionLists() const { return fLists; }
    const Divisions& GetCurrentDivisions() const { return fCurrent; }

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* KeySelf(Event& event, bool& handled) override;

private:
    int readXML(const XML::CXMLElement* element);
    int32_t indexAfterKey(int key) const;
    bool gridMode() const { return fCurrent.empty(); }

    uint32_t fRows = 0;
    uint32_t fColumns = 0;
    Rect fButtonsArea{};
    Rect fRelativeArea{};
    double fCellHeight = 0;
    double fCellWidth = 0;
    int32_t fSelected = 0;
    int32_t fOffID = -1;
    bool fNoGraphData = false;
    std::vector<Divisions> fLists;
    Divisions fCurrent;
};

} // namespace qrQuarviV12_6_0_140
