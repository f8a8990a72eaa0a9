/*
 * Builds a tree of views that mirrors its description, where each view owns its children and rows
 * of controls cloned from a batch, one row per instance. Positions come from an alignment step
 * computed from the view's rectangle, so OnFixWindowPos has to run before MoveControl.
 * OnCreateControl gathers the clones into rows, and FinishCreate then indexes them by name.
 * Showing and hiding edit a flat list supplied by the caller, which borrows the controls and must
 * drop them before the view is destroyed. Most queries first walk a path of child indexes to the
 * view they concern.
 */
#include "quarvilib/controls/ZCSubView.h"

#include <algorithm>
#include <cmath>

#include "quarvilib/controls/DeleteLastFirst.h"
#include "quarvilib/controls/GUIXMLReader.h"
#include "quarvilib/controls/ZCControlsBatch.h"
#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"

namespace qrQuarviV12_6_0_140 {

namespace {

/** The quotient truncated toward zero into 32 bits: 0 for a negative one or NaN, all ones for
    one too large. */
uint32_t SaturatedIndex(double quotient) {
    // Written as a negated comparison so that NaN also ends here; converting NaN or an oversized
    // double to an integer is undefined in C++.
    if (!(quotient > 0)) return 0;
    if (quotient >= 4294967295.0) return ~0u;
    return uint32_t(quotient);
}

// The range includes low and excludes high; outside it the answer is all ones. With low 10 and
// step 20, value 55 gives 45 / 20 = 2.25, so index 2. A step of 0 gives 0 at low itself (0 / 0 is
// NaN) and all ones further in.
uint32_t IndexInside(short value, short low, short high, double step) {
    return low <= value && value < high ? SaturatedIndex(double(value - low) / step) : ~0u;
}

// The result may be null, so callers test it before use.
const ZCControlsBatch* RuntimeBatch(const GUIXML::ZSSubView& description) {
    return description.m_pBatch != nullptr ? description.m_pBatch->m_pControlsBatch : nullptr;
}

} // namespace

// The description keeps a pointer to this view, so the object must stay at its address while that
// pointer is in use. Children are built recursively in description order, which is the order path
// indexes refer to.
ZCSubView::ZCSubView(const GUIXML::ZSSubView& description, int)
    : m_Rect(description.m_Rect), m_VerAlignment(description.m_VerAlignment),
      m_HorAlignment(description.m_HorAlignment), m_Name(description.m_Name), m_HorStep(description.m_HorStep),
      m_VerStep(description.m_VerStep), m_BatchName(description.m_BatchName),
      m_BatchNum(description.InstanceCount()) {
    description.m_pSubView = this;
    m_SubViews.reserve(description.m_SubViews.size());
    for (const GUIXML::ZSSubView& child : description.m_SubViews) m_SubViews.push_back(new ZCSubView(child, 0));
}

// Children go first, then this view's own controls.
ZCSubView::~ZCSubView() {
    DeleteSubViews();
    DeleteBatchesControls();
}

void ZCSubView::DeleteSubViews() {
    DeleteLastFirst(m_SubViews);
}

// Deletes in the reverse of creation order; the null entries of placeholders are harmless to
// delete. The rows and the name map are cleared as well because they would otherwise hold dangling
// pointers.
void ZCSubView::DeleteBatchesControls() {
    for (auto row = m_Rows.rbegin(); row != m_Rows.rend(); ++row)
        for (auto control = row->rbegin(); control != row->rend(); ++control) delete *control;
    m_Rows.clear();
    m_ControlsByName.clear();
}

// Creation.

int ZCSubView::CalculateDiff(ZEAllignmentType alignment, uint16_t n, short s, short a, short b, double& step,
                             short& start) {
    // An empty extent or no instances leaves step and start as they were.
    if (b <= a || n == 0) return -1;
    const int extent = b - a;
    // Space left once n instances of size s are placed; negative when they do not fit. The cases
    // below can be traced with a = 0, b = 100, n = 3, s = 20, where it is 40.
    const auto free = short(extent - int(n) * s);
    switch (alignment) {
    case eAlignLeft:
    case eAlignTop:
        step = s;
        start = a;
        break;
    case eAlignRight:
    case eAlignBottom:
        step = s;
        // Start is 40 here, so the last instance ends at 100. With 6 instances the free space is
        // -20 and the first one begins before a.
        start = short(a + free);
        break;
    case eAlignCenter:
        // One instance is centred and the step of 0 puts the others on top of it: start is (100 -
        // 20) / 2 = 40. An instance larger than the extent begins at a.
        step = 0;
        start = extent > s ? short(a + (extent - s) / 2) : a;
        break;
    case eAlignSpread:
        start = a;
        // Instances that fill or exceed the extent all share the start. Otherwise the gaps split
        // the free space: 20 + 40 / 2 = 40 gives starts 0, 40 and 80. The division is integral, so
        // a remainder stays unused at the end.
        if (int(n) * s >= extent) step = 0;
        else step = n > 1 ? s + free / (n - 1) : free / 2;
        break;
    default:
        break;
    }
    return 0;
}

// The rectangle is both input and output: its top and left become the start of the first instance.
// A second call would work from the moved edge; centring 20 in 0 to 100 gives 40 first and 60
// next. When an axis has no extent, its step and edge are kept and 0 is still returned.
int64_t ZCSubView::OnFixWindowPos(const GUIXML::ZSSubView& description, void*) {
    const ZCControlsBatch* batch = RuntimeBatch(description);
    if (batch == nullptr) return 0;
    const auto n = uint16_t(m_BatchNum);
    const ZURect<short>& instance = batch->GetRect();
    CalculateDiff(m_VerAlignment, n, instance.Height(), m_Rect.top, m_Rect.bottom, m_VerStep, m_Rect.top);
    CalculateDiff(m_HorAlignment, n, instance.Width(), m_Rect.left, m_Rect.right, m_HorStep, m_Rect.left);
    return 0;
}

// The caller passes the same Row through data for all controls of an instance and calls in
// ascending control order. Instances must also come in order, as a finished row's position in
// m_Rows is its instance index.
ZCBaseControl* ZCSubView::OnCreateControl(const GUIXML::ZSSubView& description, const char* postfix,
                                          uint64_t, uint64_t control, ZCBaseControl* templateControl, void* data) {
    auto& row = *static_cast<Row*>(data);
    if (control == 0) row.clear();
    ZCGUIControl* clone = nullptr;
    const ZCControlsBatch* batch = RuntimeBatch(description);
    const bool placeHolder = batch == nullptr || batch->IsControlPlaceholder(control);
    if (!placeHolder && templateControl != nullptr) {
        ZCBaseControl* made = templateControl->Clone();
        clone = dynamic_cast<ZCGUIControl*>(made);
        // A clone of another control type cannot be kept in a row, so it is deleted and its place
        // stays null.
        if (clone == nullptr) delete made;
        else clone->AppendToDependentNames(postfix);
    }
    // Placeholders are stored as null so that a control's index in the row equals its index in the
    // batch.
    row.push_back(clone);
    if (batch != nullptr && control + 1 == batch->GetControlsNum()) {
        // The row is stored on the batch's last control, and from then on the view owns its
        // clones.
        m_Rows.push_back(row);
        row.clear();
    }
    return clone;
}

int64_t ZCSubView::MoveControl(const GUIXML::ZSSubView& description, uint64_t instance, uint64_t control,
                               ZCBaseControl* created) {
    auto* clone = dynamic_cast<ZCGUIControl*>(created);
    const ZCControlsBatch* batch = RuntimeBatch(description);
    if (clone == nullptr || batch == nullptr) return 0;
    const ZURect<short> bounds = clone->GetBounds();
    const ZURect<short>& instanceRect = batch->GetRect();
    // The product is truncated rather than the step, so fractions do not add up: with step 12.5,
    // instance 3 moves by 37, not 36.
    const auto along = [instance](double step) { return static_cast<long long>(step * double(instance)); };
    const auto x = short(batch->GetControlHorMove(control) + bounds.left + m_Rect.left + instanceRect.left +
                         along(m_HorStep));
    const auto y = short(batch->GetControlVerMove(control) + bounds.top + m_Rect.top + instanceRect.top +
                         along(m_VerStep));
    clone->Move(x, y);
    return 0;
}

// Children finish first. The name map is then completed before any of this view's controls
// finishes, which is why the rows are walked twice. When two controls share a name, the later one
// takes the entry.
int ZCSubView::FinishCreate() {
    for (ZCSubView* child : m_SubViews) child->FinishCreate();
    m_ControlsByName.clear();
    for (const Row& row : m_Rows)
        for (ZCGUIControl* control : row)
            if (control != nullptr) m_ControlsByName[control->GetName().c_str()] = control;
    for (const Row& row : m_Rows)
        for (ZCGUIControl* control : row)
            if (control != nullptr) control->FinishCreate();
    return 0;
}

// Showing and hiding.

const ZCSubView* ZCSubView::Descendant(const Path& path, std::size_t start) const {
    const ZCSubView* node = this;
    for (std::size_t level = start; level < path.size(); ++level) {
        if (path[level] >= node->m_SubViews.size()) return nullptr;
        node = node->m_SubViews[path[level]];
    }
    return node;
}

int ZCSubView::AddSubViewControls(const Path& path, std::size_t start, ControlList& list) const {
    const ZCSubView* node = Descendant(path, start);
    return node != nullptr ? node->AddSubViewControlsBatches(list) : eOutOfRangeNumber;
}

// Unlike adding, removing along a path that leads nowhere counts as success.
int ZCSubView::RemoveSubViewControls(const Path& path, std::size_t start, ControlList& list) const {
    if (const ZCSubView* node = Descendant(path, start)) node->RemoveSubViewControlsBatches(list);
    return 0;
}

// A view already in the list is skipped along with its children. Its own controls are appended as
// one unbroken run before those of the children, and removal depends on that run. A view without
// rows never counts as visible, so its children are asked one by one.
int ZCSubView::AddSubViewControlsBatches(ControlList& list) const {
    if (IsVisibleCurrentSubView(list)) return 0;
    for (const Row& row : m_Rows)
        for (ZCGUIControl* control : row)
            if (control != nullptr) list.push_back(control);
    for (ZCSubView* child : m_SubViews) child->AddSubViewControlsBatches(list);
    return 0;
}

int ZCSubView::RemoveSubViewControlsBatches(ControlList& list) const {
    ControlList::const_iterator first;
    ControlList::const_iterator last;
    int result = GetFirstAndLastControls(list, first, last);
    // Erases from the first control to the last inclusive, so foreign controls inserted between
    // them would go too. The order test matters because the last control may have been found ahead
    // of the first.
    if (result == 0 && first != list.end() && last != list.end() && first <= last) list.erase(first, last + 1);
    // Each child searches the list anew, since the erase above invalidates iterators.
    for (ZCSubView* child : m_SubViews) child->RemoveSubViewControlsBatches(list);
    // Having no rows is normal for a view that just groups others, so it is not reported as an
    // error.
    return result == eUninitalized ? 0 : result;
}

bool ZCSubView::IsVisibleCurrentSubView(const ControlList& list) const {
    ControlList::const_iterator first;
    ControlList::const_iterator last;
    // A result of 0 also covers both ends being absent, hence the second test.
    return GetFirstAndLastControls(list, first, last) == 0 && first != list.end();
}

// Looks in the front or back row alone and skips placeholders; a row made up of placeholders gives
// nullptr.
const ZCGUIControl* ZCSubView::firstOrLast(bool first) const {
    if (m_Rows.empty()) return nullptr;
    const Row& row = first ? m_Rows.front() : m_Rows.back();
    const auto isControl = [](const ZCGUIControl* control) { return control != nullptr; };
    if (first) {
        const auto found = std::find_if(row.begin(), row.end(), isControl);
        return found != row.end() ? *found : nullptr;
    }
    const auto found = std::find_if(row.rbegin(), row.rend(), isControl);
    return found != row.rend() ? *found : nullptr;
}

// Returns 0 when both end controls are in the list or both are absent, and eGenericErr when just
// one is. On the early errors both iterators equal list.end().
int ZCSubView::GetFirstAndLastControls(const ControlList& list, ControlList::const_iterator& first,
                                       ControlList::const_iterator& last) const {
    first = last = list.end();
    if (m_Rows.empty() || m_Rows.front().empty()) return eUninitalized;
    const ZCGUIControl* firstControl = firstOrLast(true);
    const ZCGUIControl* lastControl = firstOrLast(false);
    if (firstControl == nullptr || lastControl == nullptr) return eMemNullPointer;
    first = std::find(list.begin(), list.end(), firstControl);
    // Searching from first finds the end of the run quickly and also works when both ends are the
    // same control. The whole list is searched if that fails.
    last = std::find(first, list.end(), lastControl);
    if (last == list.end()) last = std::find(list.begin(), list.end(), lastControl);
    return (first == list.end()) == (last == list.end()) ? 0 : eGenericErr;
}

// On failure the caller's pointer is set to null as well.
int ZCSubView::GetFirstControl(ZCGUIControl*& control) const {
    control = const_cast<ZCGUIControl*>(firstOrLast(true));
    return control != nullptr ? 0 : eMemNullPointer;
}

int ZCSubView::GetLastControl(ZCGUIControl*& control) const {
    control = const_cast<ZCGUIControl*>(firstOrLast(false));
    return control != nullptr ? 0 : eMemNullPointer;
}

// Lookups.

ZCGUIControl* ZCSubView::GetControl(uint64_t instance, uint64_t control, const Path& path, std::size_t start) const {
    const ZCSubView* node = Descendant(path, start);
    if (node == nullptr || instance >= node->m_Rows.size()) return nullptr;
    const Row& row = node->m_Rows[instance];
    return control < row.size() ? row[control] : nullptr;
}

// A point outside the rectangle still returns 0, with all ones in the coordinate concerned.
// Indexes are not limited to existing instances: three instances at step 20 from 0 in a width of
// 100 give column 3 for x = 70.
int ZCSubView::GetBatchIndex(const Path& path, std::size_t start, short x, short y, uint32_t& column,
                             uint32_t& row) const {
    const ZCSubView* node = Descendant(path, start);
    if (node == nullptr) return eOutOfRangeNumber;
    column = IndexInside(x, node->m_Rect.left, node->m_Rect.right, node->m_HorStep);
    row = IndexInside(y, node->m_Rect.top, node->m_Rect.bottom, node->m_VerStep);
    return 0;
}

// Children are searched before this view, so a nested control wins over one of the same name here.
// The map is filled by FinishCreate; until then nothing is found.
ZCGUIControl* ZCSubView::GetSubViewControlPtrByName(const char* name) const {
    if (name == nullptr) return nullptr;
    for (const ZCSubView* child : m_SubViews)
        if (ZCGUIControl* found = child->GetSubViewControlPtrByName(name)) return found;
    const auto found = m_ControlsByName.find(name);
    return found != m_ControlsByName.end() ? found->second : nullptr;
}

uint64_t ZCSubView::GetNumGUIControllers() const {
    // Placeholders are counted, and every row is taken to be as wide as the first: 4 rows of 3
    // give 12.
    uint64_t count = m_Rows.empty() ? 0 : m_Rows.size() * m_Rows.front().size();
    for (const ZCSubView* child : m_SubViews) count += child->GetNumGUIControllers();
    return count;
}

} // namespace qrQuarviV12_6_0_140
