/*
 * Manages the processor references of one parameter assignment, matching each retain made here
 * with a release in the destructor.
 */
#include "sonvar/core/ParameterAssignmentProc.h"

#include "sonvar/core/ModuleProcessor.h"

namespace Sonvar {

ParameterAssignmentProc::ParameterAssignmentProc(ModuleProcessor* target, int32_t parameterId, int32_t assignmentType)
    : type(assignmentType), parameterId_(parameterId), target_(target) {
    if (target_ != nullptr) target_->retain();
}

ParameterAssignmentProc::~ParameterAssignmentProc() {
    for (ModuleProcessor* processor : extraTargets_)
        processor->release();
    if (target_ != nullptr) target_->release();
}

void ParameterAssignmentProc::addExtraTarget(ModuleProcessor* processor) {
    if (processor == nullptr) return;
    // A processor added twice is retained twice, as the destructor releases once per list element.
    processor->retain();
    extraTargets_.push_back(processor);
}

} // namespace Sonvar
