/*
 * Adds sub-views to a GUI, showing and hiding their controls by putting them into or taking them
 * out of the GUI's single control list. Runtime sub-views and batches are built from the reader's
 * records first; the reader's creation pass then calls back here, and each call is forwarded to
 * the runtime sub-view of the record concerned. In a path, the first index picks the top-level
 * sub-view and the rest is resolved inside it. The first m_NumOwnControls entries of the list are
 * treated as the GUI's own, and lookups by index stay within them.
 */
#include "quarvilib/controls/X_CStandardGUI_SubViews.h"

#include <algorithm>

#include "quarvilib/controls/DeleteLastFirst.h"
#include "quarvilib/controls/ZCControlsBatch.h"
#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/controls/ZCSubView.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

X_CStandardGUI_SubViews::X_CStandardGUI_SubViews(ZTResContainerType*& container, const char* name)
    : CStandardGUI_X(container, name) {}

X_CStandardGUI_SubViews::~X_CStandardGUI_SubViews() {
    // The controls leave the list while the sub-views that list them still exist. The qualified
    // names bind the calls to this class, which is as far as virtual dispatch reaches in a
    // destructor.
    X_CStandardGUI_SubViews::RemoveSubViewControls({});
    X_CStandardGUI_SubViews::RemoveSubViews();
    X_CStandardGUI_SubViews::RemoveControlsBatches();
}

// Building.

void X_CStandardGUI_SubViews::InitializeSubViews(const GUIXML::ZCReader& reader) {
    // Must precede CreateSubViewsControls: the callbacks find the runtime sub-view through the
    // record's m_pSubView and can create nothing while that is null. The objects made here are
    // released by RemoveSubViews and RemoveControlsBatches.
    for (const GUIXML::ZSSubView& description : reader.GetSubViews())
        m_SubViews.push_back(new ZCSubView(description, 0));
    for (const GUIXML::ZSControlsBatch& description : reader.GetControlsBatches())
        m_ControlsBatches.push_back(new ZCControlsBatch(description));
}

void X_CStandardGUI_SubViews::PrepareControlsBatches() {
    for (ZCControlsBatch* batch : m_ControlsBatches) batch->UpdateGuiControlRect(GetTemplateList());
    GetControlList().reserve(GetNumGUIControllers());
}

void X_CStandardGUI_SubViews::CreateSubViewsControls(GUIXML::ZCReader& reader) {
    // Taken before the pass, so the limit for lookups by index and name is set before any clone
    // exists.
    m_NumOwnControls = GetNumGUIOwnControllers();
    // One row serves the whole pass as the data pointer of OnFixWindowPos and OnCreateControl,
    // carrying state from call to call. It lives on the stack, so the pointer must not be kept
    // afterwards.
    ZCSubView::Row row;
    reader.CreateControls(this, &row);
    // The clones exist only now: room for all of them, so that showing never reallocates.
    GetControlList().reserve(GetNumGUIControllers());
}

int X_CStandardGUI_SubViews::FinishCreate() {
    const int status = CStandardGUI_X::FinishCreate();
    // Sub-views are finished whatever the base class reported; the status returned is the base's
    // alone.
    for (ZCSubView* subView : m_SubViews) subView->FinishCreate();
    return status;
}

void X_CStandardGUI_SubViews::Dispose() {
    // Comes before the base class disposes, so that it no longer meets sub-view controls in the
    // list.
    RemoveSubViewControls({});
    CStandardGUI_X::Dispose();
    RemoveSubViews();
    RemoveControlsBatches();
}

void X_CStandardGUI_SubViews::RemoveSubViews() {
    DeleteLastFirst(m_SubViews);
}

void X_CStandardGUI_SubViews::RemoveControlsBatches() {
    DeleteLastFirst(m_ControlsBatches);
}

// Showing and hiding.

const ZCSubView* X_CStandardGUI_SubViews::topLevel(const SubViewPath& path) const {
    // An empty path gives null as well; callers for which it means all sub-views test for it
    // first.
    return !path.empty() && path.front() < m_SubViews.size() ? m_SubViews[path.front()] : nullptr;
}

void X_CStandardGUI_SubViews::rebuildSelection() {
    // Both steps depend on the control list, so they run after it has changed, the selectable list
    // first.
    BuildSelectableList();
    PrepareCurrSelectedList();
}

int X_CStandardGUI_SubViews::AddSubViewControls(const SubViewPath& path) {
    if (path.empty()) {
        for (const ZCSubView* subView : m_SubViews) subView->AddSubViewControlsBatches(GetControlList());
    } else if (const ZCSubView* subView = topLevel(path)) {
        // Position 1 is passed because index 0 was used up here: for {2, 0}, sub-view 2 goes on
        // with the 0. The early return skips the rebuild.
        if (subView->AddSubViewControls(path, 1, GetControlList()) == eOutOfRangeNumber) return eOutOfRangeNumber;
    }
    rebuildSelection();
    return 0;
}

int X_CStandardGUI_SubViews::RemoveSubViewControls(const SubViewPath& path) {
    if (path.empty()) {
        for (const ZCSubView* subView : m_SubViews) subView->RemoveSubViewControlsBatches(GetControlList());
    } else if (const ZCSubView* subView = topLevel(path)) {
        subView->RemoveSubViewControls(path, 1, GetControlList());
    }
    // The selection is not rebuilt on hiding; ReplaceSubView therefore rebuilds it once, when the
    // new controls are in.
    return 0;
}

int X_CStandardGUI_SubViews::ReplaceSubView(const SubViewPath& oldPath, const SubViewPath& newPath) {
    // Equal paths would only hide and show the same controls again.
    if (oldPath == newPath) return 0;
    if (const int hidden = RemoveSubViewControls(oldPath); hidden != 0) return hidden;
    // The old controls are already gone here, so when the new path fails they stay hidden.
    return AddSubViewControls(newPath);
}

int X_CStandardGUI_SubViews::AddSubViewControlsBatches(const ZCSubView* subView) {
    if (subView == nullptr) return eGenericErr;
    const int result = subView->AddSubViewControlsBatches(GetControlList());
    if (result == 0) rebuildSelection();
    return result;
}

int X_CStandardGUI_SubViews::RemoveSubViewControlsBatches(const ZCSubView* subView) {
    return subView != nullptr ? subView->RemoveSubViewControlsBatches(GetControlList()) : int(eGenericErr);
}

// Lookups.

ZCGUIControl* X_CStandardGUI_SubViews::GetSubViewControlPtr(uint64_t instance, uint64_t control,
                                                            const SubViewPath& path) const {
    const ZCSubView* subView = topLevel(path);
    return subView != nullptr ? subView->GetControl(instance, control, path, 1) : nullptr;
}

int X_CStandardGUI_SubViews::GetSubViewLeadParamID(uint64_t instance, uint64_t control, const SubViewPath& path,
                                                   unsigned long& id) const {
    const ZCGUIControl* found = GetSubViewControlPtr(instance, control, path);
    if (found == nullptr) return eGenericErr;
    const auto& registrations = found->GetRegistrations();
    const int32_t lead = found->GetLeadRegistrationIndex();
    // Refuses a negative lead as well as one past the end, such as 3 with three registrations; id
    // is written only on success.
    if (lead < 0 || std::size_t(lead) >= registrations.size()) return eOutOfRangeNumber;
    id = (unsigned long)registrations[std::size_t(lead)].GetParamIndex();
    return 0;
}

int X_CStandardGUI_SubViews::GetBatchIndex(const SubViewPath& path, short x, short y, uint32_t& column,
                                           uint32_t& row) const {
    // Set before anything can fail, so both outputs are defined on each return. An empty path
    // returns 0 with both still ~0u, so a zero result alone does not mean a cell was found.
    column = row = ~0u;
    if (path.empty()) return 0;
    const ZCSubView* subView = topLevel(path);
    return subView != nullptr ? subView->GetBatchIndex(path, 1, x, y, column, row) : eOutOfRangeNumber;
}

unsigned long X_CStandardGUI_SubViews::GetNumGUIControllers() const {
    // Uses the present size of the list, so the result depends on what is shown at the time.
    unsigned long count = GetControlList().size();
    for (const ZCSubView* subView : m_SubViews) count += subView->GetNumGUIControllers();
    return count;
}

ZCGUIControl* X_CStandardGUI_SubViews::GetSubViewsControlPtrByName(const char* name) const {
    for (const ZCSubView* subView : m_SubViews)
        if (ZCGUIControl* found = subView->GetSubViewControlPtrByName(name)) return found;
    return nullptr;
}

ZCBaseControl* X_CStandardGUI_SubViews::GetControlPtrByName(const char* name) const {
    if (name == nullptr) return nullptr;
    // Sub-views come first, so a clone hides an own control of the same name.
    if (ZCGUIControl* found = GetSubViewsControlPtrByName(name)) return found;
    const ControlVector& list = GetControlList();
    // The search stops where the own controls end: with 5 own controls in a list of 8, only the
    // first 5 are compared. The minimum keeps the iterator inside a shorter list.
    const auto own = list.begin() + std::ptrdiff_t(std::min<unsigned long>(m_NumOwnControls, list.size()));
    const auto found = std::find_if(list.begin(), own, [name](const ZCGUIControl* control) {
        return control != nullptr && control->GetName() == name;
    });
    // The end of the search is own, not list.end(), so a miss has to be compared with own.
    return found != own ? *found : nullptr;
}

ZCGUIControl* X_CStandardGUI_SubViews::GetControlPtrControlIndex(int index) const {
    // A negative index turns into a huge unsigned value, so the upper limit below rejects it too.
    const auto position = static_cast<unsigned long>(static_cast<long>(index));
    if (position >= m_NumOwnControls || position >= GetControlList().size()) return nullptr;
    return GetControlList()[position];
}

int X_CStandardGUI_SubViews::SetControlHighlightInfo(unsigned index, bool select, bool highlight) {
    ZCGUIControl* control = GetControlPtrControlIndex(int(index));
    if (control == nullptr) return cALGORITHM::kNoSuchControl;
    control->SetControlHighlightInfo(select, highlight);
    return 0;
}

int X_CStandardGUI_SubViews::AddNewControl(ZCGUIControl* control, bool rebuild) {
    const int result = CStandardGUI_X::AddNewControl(control, rebuild);
    // The own count has to follow the list; a stale one would cut off an own control or let a
    // sub-view control pass as one.
    m_NumOwnControls = GetNumGUIOwnControllers();
    return result;
}

int X_CStandardGUI_SubViews::DeleteControl(ZCGUIControl* control, bool rebuild) {
    const int result = CStandardGUI_X::DeleteControl(control, rebuild);
    m_NumOwnControls = GetNumGUIOwnControllers();
    return result;
}

int X_CStandardGUI_SubViews::CreateMapTemplateControlNameToData(const std::vector<ZCGUIControl*>& controls) {
    int result = 0;
    for (const ZCGUIControl* control : controls) {
        if (control == nullptr) continue;
        // A duplicate keeps its first entry and turns the result into eGenericErr, but the
        // remaining names are still added. Names from earlier calls count as well, since the map
        // is not cleared here.
        if (!m_TemplateNames.try_emplace(ZCFixedString<63>(control->GetName()), 0).second) result = eGenericErr;
    }
    return result;
}

// The creation pass.

int64_t X_CStandardGUI_SubViews::OnFixWindowPos(const GUIXML::ZSSubView& subView, void* data) {
    return subView.m_pSubView != nullptr ? subView.m_pSubView->OnFixWindowPos(subView, data) : int64_t(eGenericErr);
}

ZCBaseControl* X_CStandardGUI_SubViews::OnCreateControl(const GUIXML::ZSSubView& subView, const char* postfix,
                                                        uint64_t instance, uint64_t control,
                                                        ZCBaseControl* templateControl, void* data) {
    // Null makes the creation pass skip this slot and go on with the next.
    if (subView.m_pSubView == nullptr) return nullptr;
    return subView.m_pSubView->OnCreateControl(subView, postfix, instance, control, templateControl, data);
}

int64_t X_CStandardGUI_SubViews::MoveControl(const GUIXML::ZSSubView& subView, uint64_t instance, uint64_t control,
                                             ZCBaseControl* created) {
    return subView.m_pSubView != nullptr ? subView.m_pSubView->MoveControl(subView, instance, control, created)
                                         : int64_t(eGenericErr);
}

} // namespace qrQuarviV12_6_0_140
