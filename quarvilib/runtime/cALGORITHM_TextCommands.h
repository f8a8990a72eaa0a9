#pragma once
// The YAML text commands an algorithm answers: the framework's own set.
// Main thread, or the thread that hands the algorithm a text command.
#include "quarvilib/scan/ZCQuarviTextCommandHandler.h"

namespace qrQuarviV12_6_0_140 {

class cALGORITHM_TextCommands final : public ZCQuarviTextCommandHandler {
public:
    cALGORITHM_TextCommands();
    void AddCommandHandlers() override;
};

} // namespace qrQuarviV12_6_0_140
