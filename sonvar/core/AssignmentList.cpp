/*
 * Links assignments to the list as they are added, and unlinks and releases them when it is
 * destroyed.
 */
#include "sonvar/core/AssignmentList.h"

#include "sonvar/core/ParameterAssignmentProc.h"

namespace Sonvar {

AssignmentList::AssignmentList(int32_t key) : key_(key) {
    assignments_.reserve(kInitialCapacity);
}

AssignmentList::~AssignmentList() {
    for (ParameterAssignmentProc* assignment : assignments_) {
        // An assignment that has since joined another list points there, and that link must stay.
        if (assignment->list() == this) assignment->setList(nullptr);
        assignment->release();
    }
}

void AssignmentList::add(ParameterAssignmentProc* assignment) {
    if (assignment == nullptr) return;
    assignment->setList(this);
    assignments_.push_back(assignment);
}

} // namespace Sonvar
