#pragma once
// The undoable parameter writes of the parameter proxy.
//
// Smallest form so far: value, data and string writes with their undo; merging of repeated
// edits comes with the assignments and edits.

#include <cstdint>
#include <vector>

#include "sonvar/assignments/SelectiveExecutor.h"

namespace Sonvar {

class ModuleController;

/** Holds a reference to the controller it writes; undo context value 2. */
class ParameterExecuter : public SelectiveExecutor {
public:
    ParameterExecuter(ModuleController* controller, int32_t id, const Brimvale::String& title);
    ~ParameterExecuter() override;
    bool redoStep() override { return doStep(); }

protected:
    ModuleController* controller_;
    int32_t id_;
};

class ValueParameterExecuter final : public ParameterExecuter {
public:
    ValueParameterExecuter(ModuleController* controller, int32_t id, double value, const Brimvale::String& title);
    bool doStep() override;
    bool undoStep() override;

private:
    double value_;
    double old_;
};

/** Data as bytes; a string is zero-terminated UTF-16. The old data is read before the first do. */
class DataParameterExecuter final : public ParameterExecuter {
public:
    DataParameterExecuter(ModuleController* controller, int32_t id, std::vector<uint8_t> bytes,
                          const Brimvale::String& title);
    bool doStep() override;
    bool undoStep() override;

private:
    bool write(std::vector<uint8_t>& bytes);
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> old_;
    bool oldRead_ = false;
};

} // namespace Sonvar
