#pragma once
// The assignments of one quick control of a layer: the module parameters it drives, each with
// its range, clip range, curve, bypass and the class of module processors it applies to, stored
// with an object path below the layer ("Assign").

#include <cstdint>
#include <string>

#include "brimvale/base/Observer.h"
#include "brimvale/base/String.h"
#include "sonvar/assignments/ParameterAssignmentDoc.h"
#include "sonvar/assignments/ParameterAssignmentsDoc.h"

namespace Brimvale {
class FAttributes;
}

namespace Sonvar {

class ILayerDoc;
class QuickControlAssignmentSet;
/** The processor-side record of one quick control. */
using QuickControlProcRecord = QuickControlAssignmentSet;

/** Sent by an assignment whose target turned out to be the layer itself. Its own kind:
    observers tell events apart by kind. */
struct QuickControlModuleParamChangedEvent final : DocEvent {
    static constexpr int32_t kKind = 14;
    QuickControlModuleParamChangedEvent() : DocEvent(kKind, 0x800) {}
};

/** One assigned parameter; its path is always read below a stop object (the layer). Control
    side only. */
class QuickControlAssignmentDoc final : public ParameterAssignmentDoc {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A31, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};

    /** Path below the stop object, zero type id, not bypassed. */
    QuickControlAssignmentDoc();

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    /** Into `target` when it is a quick-control assignment, else into a new one: the type id and
        the base fields. The bypass is not copied (a new copy starts switched on). */
    IObjectDoc* clone(IObjectDoc* target) override;
    /** The base comparison and the type id; the bypass is not compared. */
    bool isEqual(IObjectDoc* other) override;
    /** As `storeFor` with no stop object (the path runs up to the root). */
    bool storeAttributes(Brimvale::FAttributes& tree) override { return storeFor(tree, nullptr); }
    /** The base restore, then "typeid" and "Bypass" where present. */
    bool restoreAttributes(Brimvale::FAttributes& tree) override;

    /** "Assign", "Type", the five range values, "Bypass" and "typeid"; no scope. */
    bool storeFor(Brimvale::FAttributes& tree, IObjectDoc* stop);
    /** The target's path below `stop` with its parameter; "@id:%x" for a parameter without
        target; the stored path text when neither gives one. */
    Brimvale::String printPath(IObjectDoc* stop);
    using ParameterAssignmentDoc::printPath;
    /** The base resolve from `root`. A target that is the root itself is dropped (the parameter
        stays, no reference to the owner is kept) and announced; that counts as resolved. */
    bool resolve(IObjectDoc* root);

    /** Class id of the module processors the assignment applies to; invalid until set. */
    Brimvale::FUID typeId;
    bool bypass = false;
};

/** The list of one quick control; its parent is the layer. Entries are its document children
    (one reference each); the list hears their events and passes them on. Control side only. */
class QuickControlAssignmentsDoc final : public ParameterAssignmentsDoc, public Brimvale::Observer {
public:
    static constexpr Brimvale::FUID classId{0x2D7F0A30, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    static constexpr uint64_t kAddedMask = 0x20000;
    static constexpr uint64_t kRemovedMask = 0x400000;

    /** An empty list of quick control `index` (0..10). */
    explicit QuickControlAssignmentsDoc(int32_t index) : ParameterAssignmentsDoc(index) {}

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    /** Into a given list of this class (its entries kept; else null) or a new one: the index,
        name, attributes and a copy of every entry. */
    IObjectDoc* clone(IObjectDoc* target) override;
    /** Paths up to the root (see storeFor). */
    bool storeAttributes(Brimvale::FAttributes& tree) override { return storeFor(tree, nullptr); }
    /** "ControllerID", then the entries in stored order: a key without a number ends the reading
        with success, a key that skips an index fails it; entries read before stay. Targets stay
        unresolved. */
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    /** "ControllerID" and "assignments", paths printed below `stop`. */
    bool storeFor(Brimvale::FAttributes& tree, IObjectDoc* stop);
    /** The list watches its entries through this observer. */
    Brimvale::Observer* getObserver() override { return this; }

    int32_t quickControlIndex() const { return controllerId(); }
    /** Null outside the list; no reference added. */
    QuickControlAssignmentDoc* getAssignment(int32_t index) const;
    /** At the index clamped to 0..count (a reference added, the list its parent); -1 for none or
        another kind. The layer is told; observers get the child's arrival. */
    int32_t insertAssignment(int32_t index, ParameterAssignmentDoc* assignment) override;
    /** False outside the list; the layer is told, observers get the child's departure. */
    bool removeAssignment(int32_t index) override;
    /** Appends `assignment`, taking over the caller's reference. */
    void addAssignment(QuickControlAssignmentDoc* assignment);
    /** Resolves every entry from `root` in order. Without `keepGoing` the first failure answers
        false. With it, an unresolved entry goes unless `keepParameterPaths` and its path names a
        parameter ("/@par:"); false when any went. */
    bool resolveTargets(IObjectDoc* root, bool keepGoing, bool keepParameterPaths);
    /** A new record with one entry per assignment, in order (unresolved ones with parameter
        -1), or null for an empty list. */
    QuickControlProcRecord* buildProcessorEntry() const;

    /** An entry's event: "ancestor changed" is dropped, a target that became the layer tells the
        layer, and every other one goes on to the list's observers as a child change. */
    int32_t notify(void* subject, const Brimvale::SubjectEvent* event) override;
    using ParameterAssignmentsDoc::notify;

private:
    /** The owning layer (the parent) rebuilds this quick control's records and sinks. */
    void tellLayer();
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
