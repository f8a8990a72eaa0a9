#pragma once
// The sub-view and control-batch sections of a GUI description: their records, the reader that
// fills and links them, and the creation pass that clones the batch templates into sub-views.

#include <cstdint>
#include <map>
#include <vector>

#include "quarvilib/controls/ZEAllignmentType.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZURect.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM;
class ZCBaseControl;
class ZCControlsBatch;
class ZCSubView;
namespace XML {
class CXMLElement;
}

namespace GUIXML {

/** Indexes from a top-level sub-view down to one of its descendants. */
using ZTSubViewPath = std::vector<unsigned long>;
using ZTPostFixCounters = std::map<ZCFixedString<63>, int32_t>;
using ZTArrayCounters = std::map<ZCFixedString<127>, unsigned>;

/** One slot of a batch ("Control_Template_Data"); its position in the batch is its control index. */
struct ZSControl {
    ZCBaseControl* m_pTemplate = nullptr; // not owned
    ZCFixedString<63> m_Name;
    int32_t m_VerMove = 0;
    int32_t m_HorMove = 0;
    bool m_IsPlaceHolder = false; // reserves a column, yields no control

    /** Links the slot when it is unlinked and named `name`; 0. */
    int LinkControlWithItsTemplate(const char* name, ZCBaseControl* control);
};

/** A named group of template slots ("Control_Template_Batch"). */
struct ZSControlsBatch {
    ZCFixedString<63> m_Name;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    std::vector<ZSControl> m_Controls;
    bool m_IsPlaceHolder = false;
    mutable ZCControlsBatch* m_pControlsBatch = nullptr; // the runtime batch built from it; not owned

    /** Reads one "Control_Template_Batch"; a "PlaceHolder" batch has no size and no slots; 0. */
    int LoadBatch(const XML::CXMLElement* element);
    int LinkControlWithItsTemplate(const char* name, ZCBaseControl* control);
};

class ZISubViewCallbacks;

/** The state of one creation pass; the counters span every sub-view of the pass. */
struct ZSCreateControlsContext {
    ZTArrayCounters m_ArrayCounters;
    ZTPostFixCounters m_PostFixCounters;
    ZISubViewCallbacks* m_pCallbacks = nullptr;
    cALGORITHM* m_pAlgorithm = nullptr;
    void* m_pData = nullptr;
};

/** One "SubViewRect": an area, nested to any depth, showing instances of one batch. */
struct ZSSubView {
    /** More instances than this are refused: the sub-view gets none. */
    static constexpr int64_t kMaxInstances = 1024;

    ZURect<short> m_Rect{};
    ZEAllignmentType m_VerAlignment = eAlignNone;
    ZEAllignmentType m_HorAlignment = eAlignNone;
    ZCFixedString<63> m_Name;
    double m_HorStep = -1.0;
    double m_VerStep = -1.0;
    ZCFixedString<63> m_BatchName;
    int64_t m_BatchNum = -1; // as read; see InstanceCount
    const ZSControlsBatch* m_pBatch = nullptr;
    std::vector<ZSSubView> m_SubViews;
    mutable ZCSubView* m_pSubView = nullptr; // the runtime sub-view built from it; not owned

    /** Reads one "SubViewRect" over the current fields; 0. */
    int LoadMembers(const XML::CXMLElement* element);
    /** Appends every "SubViewRect" child of a nested list; 0. */
    int LoadNextView(const XML::CXMLElement* element);
    /** Links the subtree, children first; whether this sub-view or a descendant found its batch. */
    bool LinkSubViewWithControlsBatch(const std::vector<ZSControlsBatch>& batches, int depth);
    /** Writes " n" into the buffer (16 bytes at least): n counts the clones of the slot's template
        over the whole pass; a place-holder or unlinked slot gets " 1" and is not counted. */
    static void CreateUniquePostFix(char* buffer, ZTPostFixCounters& counters, const ZSControl& slot);
    /** The creation pass for this subtree, children first. */
    void CreateControls(const ZTSubViewPath& path, ZSCreateControlsContext& context, int depth) const;
    /** The instances cloned: 0 for a missing or negative count, and for one above kMaxInstances. */
    uint64_t InstanceCount() const;
};

/** Receives the creation pass; the sub-view argument is the description being processed. */
class ZISubViewCallbacks {
public:
    virtual ~ZISubViewCallbacks() = default;
    virtual int64_t OnFixWindowPos(const ZSSubView& subView, void* data) = 0;
    /** The clone for instance `instance`, slot `control`; null for none. */
    virtual ZCBaseControl* OnCreateControl(const ZSSubView& subView, const char* postfix, uint64_t instance,
                                           uint64_t control, ZCBaseControl* templateControl, void* data) = 0;
    virtual int64_t MoveControl(const ZSSubView& subView, uint64_t instance, uint64_t control,
                                ZCBaseControl* created) = 0;
};

/** Filled once from the GUI description, linked once, then read by the runtime builders and
    the creation pass. Pointers into it are only valid while it lives. */
class ZCReader {
public:
    explicit ZCReader(cALGORITHM* algorithm) : m_pAlgorithm(algorithm) {}
    ZCReader(const ZCReader&) = delete;
    ZCReader& operator=(const ZCReader&) = delete;

    /** Appends one sub-view per "SubViewRect" child of a "SubViewRect_List"; 0. */
    int Read_SubViewRectList(const XML::CXMLElement* element);
    /** Appends one batch per "Control_Template_Batch" child of a "Control_Template_Batch_List". */
    void Read_ControlsBatchList(const XML::CXMLElement* element);
    /** Points every sub-view of the tree at the first batch of its batch name; 0. */
    int LinkSubViewsWithControlsBatches();
    /** Links every still unlinked slot of that name, in every batch, to the template; 0. */
    int LinkControlsWithTheirTemplates(const char* name, ZCBaseControl* templateControl);
    /** Runs the creation pass over every top-level sub-view, in order. */
    void CreateControls(ZISubViewCallbacks* callbacks, void* data);

    const std::vector<ZSSubView>& GetSubViews() const { return m_SubViews; }
    const std::vector<ZSControlsBatch>& GetControlsBatches() const { return m_ControlsBatches; }
    cALGORITHM* GetAlgorithm() const { return m_pAlgorithm; }

private:
    std::vector<ZSSubView> m_SubViews;
    std::vector<ZSControlsBatch> m_ControlsBatches;
    cALGORITHM* m_pAlgorithm;
};

} // namespace GUIXML
} // namespace qrQuarviV12_6_0_140
