#pragma once
// The assignments of one quick control of a layer: the module parameters it drives, each with
// its range, clip range, curve, bypass and the class of module processors it applies to, stored
// with an object path below the layer ("Assign").

#include <cstdint>
#include <string>
#include <vector>

#include "brimvale/base/String.h"
#include "sonvar/documents/ObjectDoc.h"

namespace Brimvale {
class FAttributes;
}

namespace Sonvar {

class ILayerDoc;
class QuickControlAssignmentSet;
/** The processor-side record of one quick control. */
using QuickControlProcRecord = QuickControlAssignmentSet;

/** Sent by a quick control's document when an assignment's target became the layer itself. Its
    own kind: observers tell events apart by kind. */
struct QuickControlModuleParamChangedEvent final : DocEvent {
    static constexpr int32_t kKind = 14;
    explicit QuickControlModuleParamChangedEvent(int32_t assignment) : DocEvent(kKind, 0x800), assignment(assignment) {}
    int32_t assignment;
};

/** One assigned parameter. The target (retained) is a document of the layer's subtree. */
class QuickControlAssignmentDoc {
public:
    QuickControlAssignmentDoc() = default;
    /** A copy without the bypass (a copy starts switched on). */
    QuickControlAssignmentDoc(const QuickControlAssignmentDoc& other);
    QuickControlAssignmentDoc& operator=(const QuickControlAssignmentDoc&) = delete;
    ~QuickControlAssignmentDoc();

    /** The target's object path below `layer` with its parameter; "@id:%x" for a parameter
        without target; the stored path when neither gives one. */
    Brimvale::String printPath(ILayerDoc* layer) const;
    void setPath(const Brimvale::String& text) { path = text; }
    /** Reads the path from `layer`; a target that is the layer itself is dropped (the parameter
        stays). */
    bool resolve(ILayerDoc* layer);
    void setTarget(IObjectDoc* doc, int32_t parameter);
    IObjectDoc* target() const { return target_; }
    /** -1 when unresolved. */
    int32_t resolvedIndex() const { return target_ != nullptr ? parameterId : -1; }
    /** The mapping, parameter and type id; the bypass is not compared. */
    bool sameFields(const QuickControlAssignmentDoc& other) const;

    int32_t type = 0;
    double min = 0.0;
    double max = 1.0;
    double clipMin = 0.0;
    double clipMax = 1.0;
    double curve = 0.0;
    int32_t bypass = 0;
    int32_t parameterId = -1;
    Brimvale::String path;
    /** Class id of the module processors the assignment applies to; invalid until set. */
    Brimvale::FUID typeId;

private:
    IObjectDoc* target_ = nullptr;
};

class QuickControlAssignmentsDoc final : public ObjectDocBase<IObjectDoc> {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A30, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};

    explicit QuickControlAssignmentsDoc(int32_t index) : index_(index) {}
    ~QuickControlAssignmentsDoc() override;

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    /** Into a given document of this class (else null) or a new one: fields and paths, no targets. */
    IObjectDoc* clone(IObjectDoc* target) override;
    bool isEqual(IObjectDoc* other) override;
    /** Paths as stored (see storeFor). */
    bool storeAttributes(Brimvale::FAttributes& tree) override { return storeFor(tree, nullptr); }
    /** Replaces the assignments; targets stay unresolved. Keys are read in stored order: a key
        without a number ends the reading with success, a key that skips an index fails. */
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    /** "ControllerID" and "assignments", paths printed relative to `layer`. */
    bool storeFor(Brimvale::FAttributes& tree, ILayerDoc* layer);

    int32_t quickControlIndex() const { return index_; }
    int32_t getAssignmentCount() const { return int32_t(assignments_.size()); }
    /** Null outside the list. */
    QuickControlAssignmentDoc* getAssignment(int32_t index);
    /** Takes over `assignment`, appended; the owning layer rebuilds the quick control. */
    void addAssignment(QuickControlAssignmentDoc* assignment);
    /** At the index clamped to 0..count; the index used, -1 for null. The layer is told. */
    int32_t insertAssignment(int32_t index, QuickControlAssignmentDoc* assignment);
    /** False outside the list; the layer is told. */
    bool removeAssignment(int32_t index);
    /** Resolves every assignment relative to `layer`; with `removeUnresolved` one that cannot be
        resolved goes, unless `keepParameterPaths` and its path names a parameter ("/@par:"). */
    bool resolveTargets(ILayerDoc* layer, bool removeUnresolved, bool keepParameterPaths);
    /** A new record with one entry per assignment, in order (unresolved ones with parameter
        -1), or null for an empty list. */
    QuickControlProcRecord* buildProcessorEntry() const;

private:
    void clear();
    /** The owning layer (the parent) rebuilds this quick control's records and sinks. */
    void tellLayer();
    int32_t index_;
    std::vector<QuickControlAssignmentDoc*> assignments_;
};

/** "QC#%2d %s": the index in two characters, a blank and the id as 32 upper-case digits. */
std::string formatQuickControlRef(int32_t index, const Brimvale::FUID& id);
/** The index and id of a reference text; false for any other text. */
bool parseQuickControlRef(const char* text, int32_t& index, Brimvale::FUID& id);
/** A packed quick-control source: level = value >> 4 (sign kept), index = the low four bits. */
inline void decodeQuickControlSource(int32_t value, int32_t& level, int32_t& index) {
    level = value >> 4;
    index = value & 0xF;
}

} // namespace Sonvar
