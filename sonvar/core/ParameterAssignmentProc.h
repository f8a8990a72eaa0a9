#pragma once
// The processor side of one parameter assignment: a plug-level control driving a module parameter.

#include <cstdint>
#include <vector>

#include "brimvale/base/FObject.h"

namespace Sonvar {

class AssignmentList;
class ModuleProcessor;

/** Built by the assignment documents; immutable once entered in a registry. Holds one reference
    to its target and to each extra target (the same parameter on enclosing layers). The mapping
    fields are carried for the engine, which interprets them. */
class ParameterAssignmentProc final : public Brimvale::FObject {
    BRIMVALE_CLASS(ParameterAssignmentProc, FObject)
public:
    /** Retains `target` (may be null). Range 0..1, clip 0..1, curve 0. */
    ParameterAssignmentProc(ModuleProcessor* target, int32_t parameterId, int32_t type = 0);
    ~ParameterAssignmentProc() override;
    ParameterAssignmentProc(const ParameterAssignmentProc&) = delete;
    ParameterAssignmentProc& operator=(const ParameterAssignmentProc&) = delete;

    /** Retains the processor and appends it. */
    void addExtraTarget(ModuleProcessor* processor);

    int32_t type = 0;
    double min = 0;
    double max = 1;
    double clipMin = 0;
    double clipMax = 1;
    double curve = 0;

    int32_t parameterId() const { return parameterId_; }
    ModuleProcessor* target() const { return target_; }
    const std::vector<ModuleProcessor*>& extraTargets() const { return extraTargets_; }
    /** The list the assignment belongs to, set when the list is built. */
    AssignmentList* list() const { return list_; }
    void setList(AssignmentList* list) { list_ = list; }

private:
    int32_t parameterId_;
    ModuleProcessor* target_;
    std::vector<ModuleProcessor*> extraTargets_;
    AssignmentList* list_ = nullptr;
};

} // namespace Sonvar
