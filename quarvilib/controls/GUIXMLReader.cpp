/*
 * Reads the sub-view and batch sections of a GUI description into records, links them and clones
 * the templates through callbacks. Reading appends to two vectors; linking then stores plain
 * pointers from sub-views to batches and from slots to templates. Every batch must be read before
 * sub-views are linked, since a growing batch vector may move the records they point at. Both
 * kinds of link must be made before creation: a sub-view without a batch creates nothing itself,
 * and an unlinked slot hands the callback a null template. One context carries the counters
 * through the whole creation pass.
 */
#include "quarvilib/controls/GUIXMLReader.h"

#include <cstdio>
#include <cstring>

#include "quarvilib/controls/ZCBaseControl.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140::GUIXML {

namespace {

constexpr const char* kSubViewRect = "SubViewRect";
constexpr const char* kPlaceHolder = "PlaceHolder";

bool IsPlaceHolderType(const XML::CXMLElement& element) {
    ZCFixedString<63> type;
    return element.GetAttrib("Type", type) && type == kPlaceHolder;
}

// A missing attribute or a word outside the table leaves the alignment as it was.
void ReadAlignment(const XML::CXMLElement& element, const char* attribute,
                   std::initializer_list<std::pair<const char*, ZEAllignmentType>> words, ZEAllignmentType& alignment) {
    ZCFixedString<63> value;
    if (!element.GetAttrib(attribute, value)) return;
    for (const auto& [word, type] : words)
        if (value == word) alignment = type;
}

void ReadBatchData(const XML::CXMLElement& element, ZSSubView& subView) {
    // Without a Name the element is skipped whole, so its Num is not read either.
    if (!element.GetAttrib("Name", subView.m_BatchName)) return;
    int count = 0;
    if (element.GetAttrib("Num", count)) subView.m_BatchNum = count;
}

void AppendSubViews(const XML::CXMLElement& list, std::vector<ZSSubView>& subViews) {
    for (const XML::CXMLElement* child : list.GetSubElements()) {
        if (child->GetName() != kSubViewRect) continue;
        // The record is appended first and filled in place. A nested list comes back to this
        // function through LoadMembers, but appends to the new record's own vector, so the
        // reference stays valid.
        subViews.emplace_back().LoadMembers(child);
    }
}

} // namespace

// Slots and batches.

int ZSControl::LinkControlWithItsTemplate(const char* name, ZCBaseControl* control) {
    if (name == nullptr || *name == '\0' || control == nullptr) return 0;
    // The first template wins: once a slot is linked, a later control of the same name does not
    // replace it.
    if (m_pTemplate == nullptr && !m_Name.empty() && m_Name == name) m_pTemplate = control;
    return 0;
}

int ZSControlsBatch::LoadBatch(const XML::CXMLElement* element) {
    element->GetAttrib("Name", m_Name);
    // The name is read before this test, so a sub-view can still link to a place-holder batch;
    // with no slots it yields no controls.
    if (IsPlaceHolderType(*element)) {
        m_IsPlaceHolder = true;
        return 0;
    }
    element->GetAttrib("width", m_Width);
    element->GetAttrib("height", m_Height);
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (child->GetName() != "Control_Template_Data") continue;
        // Place-holders get an entry too, because the position in the vector is the control index
        // given to the callbacks. With slots A, place-holder, B, the last keeps index 2.
        ZSControl& slot = m_Controls.emplace_back();
        child->GetAttrib("Name", slot.m_Name);
        slot.m_IsPlaceHolder = IsPlaceHolderType(*child);
        child->GetAttrib("VerticalMove", slot.m_VerMove);
        child->GetAttrib("HorizontalMove", slot.m_HorMove);
    }
    return 0;
}

int ZSControlsBatch::LinkControlWithItsTemplate(const char* name, ZCBaseControl* control) {
    for (ZSControl& slot : m_Controls) slot.LinkControlWithItsTemplate(name, control);
    return 0;
}

// Sub-views.

int ZSSubView::LoadMembers(const XML::CXMLElement* element) {
    element->GetAttrib("Name", m_Name);
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        const auto& tag = child->GetName();
        if (tag == "Rect") {
            // Starts from an empty rectangle, so nothing of an earlier one carries over.
            m_Rect = {};
            XML::ReadFromXML_ZURect(child, m_Rect);
        } else if (tag == "Alignment") {
            ReadAlignment(*child, "vertical",
                          {{"top", eAlignTop}, {"bottom", eAlignBottom}, {"center", eAlignCenter}, {"spread", eAlignSpread}},
                          m_VerAlignment);
            ReadAlignment(*child, "horizontal",
                          {{"left", eAlignLeft}, {"right", eAlignRight}, {"center", eAlignCenter}, {"spread", eAlignSpread}},
                          m_HorAlignment);
        } else if (tag == "Control_Template_Batch_Data") {
            ReadBatchData(*child, *this);
        } else if (tag == "SubViewRect_List") {
            LoadNextView(child);
        }
    }
    return 0;
}

int ZSSubView::LoadNextView(const XML::CXMLElement* element) {
    AppendSubViews(*element, m_SubViews);
    return 0;
}

bool ZSSubView::LinkSubViewWithControlsBatch(const std::vector<ZSControlsBatch>& batches, int depth) {
    // Cleared first, so that linking again cannot keep a batch from an earlier run.
    m_pBatch = nullptr;
    bool found = false;
    // The call stands left of the || so that every child is linked; the other way round, the first
    // success would skip the remaining children.
    for (ZSSubView& child : m_SubViews) found = child.LinkSubViewWithControlsBatch(batches, depth + 1) || found;
    if (m_BatchName.empty()) return found;
    for (const ZSControlsBatch& batch : batches) {
        if (std::strcmp(batch.m_Name.c_str(), m_BatchName.c_str()) != 0) continue;
        // Points into the caller's vector, which must neither grow nor go away while the link is
        // used. Of several batches with one name, the first is taken.
        m_pBatch = &batch;
        return true;
    }
    return found;
}

uint64_t ZSSubView::InstanceCount() const {
    // An excessive count is refused, not clamped: 1024 gives 1024, 1025 gives 0. The negative test
    // must precede the cast, which would turn -1 into a huge count.
    return m_BatchNum < 0 || m_BatchNum > kMaxInstances ? 0 : uint64_t(m_BatchNum);
}

void ZSSubView::CreateUniquePostFix(char* buffer, ZTPostFixCounters& counters, const ZSControl& slot) {
    int32_t number = 1;
    if (!slot.m_IsPlaceHolder && slot.m_pTemplate != nullptr) {
        const ZCFixedString<63> name(slot.m_pTemplate->GetName());
        // Keyed by the template's name, so templates that share a name share one series. The first
        // clone inserts 1 and gets " 1"; the second finds the entry, raises it to 2 and gets " 2".
        const auto [entry, inserted] = counters.try_emplace(name, 1);
        if (!inserted) number = ++entry->second;
    }
    std::snprintf(buffer, 16, " %d", number);
}

void ZSSubView::CreateControls(const ZTSubViewPath& path, ZSCreateControlsContext& context, int depth) const {
    for (std::size_t k = 0; k < m_SubViews.size(); ++k) {
        // Each child gets its own copy extended by its index, so child 2 of top-level sub-view 0
        // sees {0, 2} and the parent's path stays intact for its own controls.
        ZTSubViewPath childPath(path);
        childPath.push_back(k);
        m_SubViews[k].CreateControls(childPath, context, depth + 1);
    }
    if (m_pBatch == nullptr) return;
    if (m_BatchNum > kMaxInstances)
        std::fprintf(stderr, "sub-view \"%s\": %lld instances refused (at most %lld)\n", m_Name.c_str(),
                     static_cast<long long>(m_BatchNum), static_cast<long long>(kMaxInstances));
    const uint64_t instances = InstanceCount();
    if (instances == 0) return;
    // Called once, ahead of the first clone, and not at all for a sub-view without instances.
    context.m_pCallbacks->OnFixWindowPos(*this, context.m_pData);
    for (uint64_t instance = 0; instance < instances; ++instance) {
        // New for each instance and shared by its slots, so nothing recorded in it reaches the
        // next instance.
        cALGORITHM::ControlsByName bound;
        for (std::size_t slot = 0; slot < m_pBatch->m_Controls.size(); ++slot) {
            const ZSControl& control = m_pBatch->m_Controls[slot];
            char postfix[16];
            // The number is taken before the callback runs, so a linked slot for which it returns
            // null still uses one up and leaves a gap.
            CreateUniquePostFix(postfix, context.m_PostFixCounters, control);
            ZCBaseControl* created = context.m_pCallbacks->OnCreateControl(*this, postfix, instance, slot,
                                                                           control.m_pTemplate, context.m_pData);
            if (created == nullptr) continue;
            // A control returned as "Gain" with postfix " 2" becomes "Gain 2". Renaming comes
            // before registration and moving, so both work with the final name.
            ZCFixedString<63> name(created->GetName());
            name << postfix;
            created->SetName(name.c_str());
            if (context.m_pAlgorithm != nullptr)
                context.m_pAlgorithm->RegisterParamFromBatchControl(instance, slot, path, bound,
                                                                    context.m_ArrayCounters, created);
            context.m_pCallbacks->MoveControl(*this, instance, slot, created);
        }
    }
}

// The reader.

int ZCReader::Read_SubViewRectList(const XML::CXMLElement* element) {
    AppendSubViews(*element, m_SubViews);
    return 0;
}

void ZCReader::Read_ControlsBatchList(const XML::CXMLElement* element) {
    for (const XML::CXMLElement* child : element->GetSubElements())
        if (child->GetName() == "Control_Template_Batch") m_ControlsBatches.emplace_back().LoadBatch(child);
}

int ZCReader::LinkSubViewsWithControlsBatches() {
    for (ZSSubView& subView : m_SubViews) subView.LinkSubViewWithControlsBatch(m_ControlsBatches, 0);
    return 0;
}

int ZCReader::LinkControlsWithTheirTemplates(const char* name, ZCBaseControl* templateControl) {
    for (ZSControlsBatch& batch : m_ControlsBatches) batch.LinkControlWithItsTemplate(name, templateControl);
    return 0;
}

void ZCReader::CreateControls(ZISubViewCallbacks* callbacks, void* data) {
    if (callbacks == nullptr) return;
    // Local to the call, so every pass starts its numbering afresh.
    ZSCreateControlsContext context;
    context.m_pCallbacks = callbacks;
    context.m_pAlgorithm = m_pAlgorithm;
    context.m_pData = data;
    for (std::size_t i = 0; i < m_SubViews.size(); ++i) m_SubViews[i].CreateControls({i}, context, 0);
}

} // namespace qrQuarviV12_6_0_140::GUIXML
