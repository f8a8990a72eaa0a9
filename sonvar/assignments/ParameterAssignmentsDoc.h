#pragma once
// The ordered assignments of one controller id.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "sonvar/documents/ObjectDoc.h"

namespace Brimvale {
class FAttributes;
}

namespace Sonvar {

class AssignmentList;
class ParameterAssignmentDoc;

/** Reads the numbered entries of `tree`'s list `key` ("0", "1", ...) in stored order: each entry
    a new assignment inserted at its position and restored from its nested set. An absent or empty
    list, and a key that is no number (which ends the reading), answer true; a key that skips a
    position or a refused insert or restore answer false. */
bool readDocumentList(Brimvale::FAttributes& tree, const char* key,
                      const std::function<int32_t(int32_t, ParameterAssignmentDoc*)>& insert);

/** Control side only. Each entry holds one reference and has the list as its parent. */
class ParameterAssignmentsDoc : public ObjectDocBase<IObjectDoc> {
public:
    static constexpr Brimvale::FUID iid{0x2D7F0A42, 0x4C1B4E6A, 0x8B3D59E2, 0x7A0C61F4};
    static constexpr Brimvale::FUID classId = iid;
    static constexpr int32_t kGrowth = 10;

    explicit ParameterAssignmentsDoc(int32_t controllerId);

    Brimvale::tresult findInterface(const Brimvale::FUID& asked, void** obj) override;
    /** Into `destination` when it is a list (else null), or into a new one: the id, name and
        attributes, and a copy of each assignment at its own index. */
    IObjectDoc* clone(IObjectDoc* destination) override;
    bool isEqual(IObjectDoc* other) override;
    /** "ControllerID", "Name" when not empty, "assignments" when there are any. */
    bool storeAttributes(Brimvale::FAttributes& tree) override;
    bool restoreAttributes(Brimvale::FAttributes& tree) override;
    /** Removes every assignment. */
    void dispose() override;

    int32_t controllerId() const { return controllerId_; }
    void setControllerId(int32_t id) { controllerId_ = id; }
    int32_t getAssignmentCount() const { return int32_t(assignments_.size()); }
    /** Null outside the list; no reference added. */
    ParameterAssignmentDoc* getAssignment(int32_t index) const;
    /** Inserts at the index clamped to 0..count (retained); the index used, -1 for null. */
    virtual int32_t insertAssignment(int32_t index, ParameterAssignmentDoc* assignment);
    /** False outside 0..count-1. */
    virtual bool removeAssignment(int32_t index);

    /** The processor side: every assignment for every engine index that has a processor; null
        when nothing resolved. */
    std::unique_ptr<AssignmentList> createProcList();

protected:
    std::vector<ParameterAssignmentDoc*> assignments_;

private:
    int32_t controllerId_;
};

} // namespace Sonvar
