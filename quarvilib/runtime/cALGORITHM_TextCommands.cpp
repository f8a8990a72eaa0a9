// The algorithm's own text-command set: the framework's commands under the name "cALGORITHM".
#include "quarvilib/runtime/cALGORITHM_TextCommands.h"

namespace qrQuarviV12_6_0_140 {

cALGORITHM_TextCommands::cALGORITHM_TextCommands() {
    AddCommandHandlers();
}

void cALGORITHM_TextCommands::AddCommandHandlers() {
    ZCQuarviTextCommandHandler::AddCommandHandlers();
    SetHandlerName("cALGORITHM");
}

} // namespace qrQuarviV12_6_0_140
