#pragma once
// A sub-view at run time: its layout, one row of cloned controls per instance of its batch, its
// child sub-views and a lookup of its clones by name. It shows and hides its controls by
// putting them into, or taking them out of, the GUI's control list.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "quarvilib/controls/ZEAllignmentType.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140 {

class ZCBaseControl;
class ZCGUIControl;
namespace GUIXML {
struct ZSSubView;
}

class ZCSubView {
public:
    using Path = std::vector<unsigned long>;
    using ControlList = std::vector<ZCGUIControl*>;
    using Row = std::vector<ZCGUIControl*>;

    /** Empty, spread on both axes. */
    ZCSubView() = default;
    /** Copies the description (the count bounded as the creation pass bounds it) and builds
        one child per child description; becomes the description's runtime sub-view. */
    ZCSubView(const GUIXML::ZSSubView& description, int unused);
    ZCSubView(const ZCSubView&) = delete;
    ZCSubView& operator=(const ZCSubView&) = delete;
    /** Deletes the children, then every clone (last first). */
    virtual ~ZCSubView();

    // The creation pass: the row under construction is the data.
    /** Lays the instances out on both axes; 0. */
    virtual int64_t OnFixWindowPos(const GUIXML::ZSSubView& description, void* data);
    /** The clone of slot `control` appended to the row (null for a place-holder or an unlinked
        slot); a finished row is stored. */
    virtual ZCBaseControl* OnCreateControl(const GUIXML::ZSSubView& description, const char* postfix,
                                           uint64_t instance, uint64_t control, ZCBaseControl* templateControl,
                                           void* data);
    /** Moves the clone to its instance's place; 0. */
    virtual int64_t MoveControl(const GUIXML::ZSSubView& description, uint64_t instance, uint64_t control,
                                ZCBaseControl* created);
    /** One axis: n instances of extent s in [a, b) with the alignment; -1 for an empty area or
        no instance, 0 otherwise (unknown alignments change nothing). */
    static int CalculateDiff(ZEAllignmentType alignment, uint16_t n, short s, short a, short b, double& step,
                             short& start);

    /** Children first, then the name map, then every clone's FinishCreate; 0. */
    int FinishCreate();

    // Showing and hiding; path[start...] leads to a descendant, the end of the path to this one.
    int AddSubViewControls(const Path& path, std::size_t start, ControlList& list) const;
    int RemoveSubViewControls(const Path& path, std::size_t start, ControlList& list) const;
    /** Appends the clones row by row, then shows the children, unless already visible; 0. */
    int AddSubViewControlsBatches(ControlList& list) const;
    /** Erases the run from the first to the last clone when it is shown, then hides the children;
        0 (also without rows), or what GetFirstAndLastControls answered. */
    int RemoveSubViewControlsBatches(ControlList& list) const;
    bool IsVisibleCurrentSubView(const ControlList& list) const;
    /** -9 without rows or with an empty first row, -4003 without a first or last clone; else
        0 when both or neither are in the list, -1 when one is. */
    int GetFirstAndLastControls(const ControlList& list, ControlList::const_iterator& first,
                                ControlList::const_iterator& last) const;
    int GetFirstControl(ZCGUIControl*& control) const;
    int GetLastControl(ZCGUIControl*& control) const;

    // Lookups.
    ZCGUIControl* GetControl(uint64_t instance, uint64_t control, const Path& path, std::size_t start) const;
    /** The instance column and row under (x, y), all ones outside the area; -19 for a path out of range. */
    int GetBatchIndex(const Path& path, std::size_t start, short x, short y, uint32_t& column, uint32_t& row) const;
    ZCGUIControl* GetSubViewControlPtrByName(const char* name) const;
    /** Rows times the length of the first row, descendants included. */
    uint64_t GetNumGUIControllers() const;
    /** The descendant path[start...] leads to (this one for start at the path's end); null
        when an index is out of range. */
    const ZCSubView* Descendant(const Path& path, std::size_t start) const;

    void DeleteSubViews();
    void DeleteBatchesControls();

    const ZURect<short>& GetRect() const { return m_Rect; }
    ZEAllignmentType GetVerAlignment() const { return m_VerAlignment; }
    ZEAllignmentType GetHorAlignment() const { return m_HorAlignment; }
    const ZCFixedString<63>& GetName() const { return m_Name; }
    double GetHorStep() const { return m_HorStep; }
    double GetVerStep() const { return m_VerStep; }
    const ZCFixedString<63>& GetBatchName() const { return m_BatchName; }
    uint64_t GetBatchNum() const { return m_BatchNum; }
    const std::vector<Row>& GetRows() const { return m_Rows; }
    const std::vector<ZCSubView*>& GetSubViews() const { return m_SubViews; }

private:
    const ZCGUIControl* firstOrLast(bool first) const;

    ZURect<short> m_Rect{};
    ZEAllignmentType m_VerAlignment = eAlignSpread;
    ZEAllignmentType m_HorAlignment = eAlignSpread;
    ZCFixedString<63> m_Name;
    double m_HorStep = 0;
    double m_VerStep = 0;
    ZCFixedString<63> m_BatchName;
    uint64_t m_BatchNum = 0;
    std::vector<Row> m_Rows;                          // clones owned
    std::map<std::string, ZCGUIControl*> m_ControlsByName; // not owning
    std::vector<ZCSubView*> m_SubViews;               // owned
};

} // namespace qrQuarviV12_6_0_140
