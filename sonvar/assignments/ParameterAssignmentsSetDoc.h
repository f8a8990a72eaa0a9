#pragma once
// One assignment list per controller id: what the synth's own parameters drive in the engine.
// Resolved against the document tree, it becomes the engine's plug-parameter table.

#include <cstdint>
#include <map>
#include <mutex>

#include "sonvar/core/AssignmentRegistry.h"
#include "sonvar/documents/ObjectDoc.h"

namespace Sonvar {

class ParameterAssignmentDoc;
class ParameterAssignmentsDoc;

/** Control side only; the audio thread sees only the tables it builds. Each list holds one
    reference and has the set as its parent. */
class ParameterAssignmentsSetDoc : public ObjectDocBase<IObjectDoc> {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A43, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    static constexpr Brimvale::FUID classId = iid;

    ParameterAssignmentsSetDoc() = default;

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    /** Into `destination` when it is a set (else null), or into a new one: name, attributes and
        a copy of each list, replacing what the destination held under its id. */
    IObjectDoc* clone(IObjectDoc* destination) override;
    bool isEqual(IObjectDoc* other) override;
    /** "AssignmentSet", when the set holds a list. */
    bool storeAttributes(Brimvale::FAttributes& tree) override;
    /** Adds the stored lists; a stored list replaces the one held under its id. */
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    /** Detaches and releases every list. */
    void dispose() override;

    /** The list of the id; with `create` a new empty one when there is none. No reference added. */
    ParameterAssignmentsDoc* getAssignments(int32_t controllerId, bool create);
    /** Appends an unresolved assignment with the path text to the id's list; borrowed. */
    ParameterAssignmentDoc* addAssignment(int32_t controllerId, const Brimvale::String& pathText);
    /** Resolves every assignment (see ParameterAssignmentDoc::resolve); with `removeUnresolved`
        the failed ones and the lists they empty are taken out. True when none failed. */
    bool resolveAll(IObjectDoc* start, IObjectDoc* fallback, bool removeUnresolved);
    /** A complete new table (the caller's) of every list that has a processor side, for the
        engine to install in one swap. */
    PlugParameterTable* createPlugParameterTable();

    int32_t listCount();

private:
    ParameterAssignmentsDoc* listOf(int32_t controllerId, bool create); // lock held
    void putList(ParameterAssignmentsDoc* list);                        // takes the reference

    std::map<int32_t, ParameterAssignmentsDoc*> lists_; // guarded by lock_ where the header says
    std::mutex lock_;
};

} // namespace Sonvar
