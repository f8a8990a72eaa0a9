// What the information selectors read and set on the algorithm.
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

int cALGORITHM::SetShowMode(bool show) {
    fShowMode = show;
    return 0;
}

// Accepts any number and ignores it; 0 reports success.
int cALGORITHM::SetSideChainNum(unsigned int) { return 0; }

int cALGORITHM::UpdateAdditionalGuiPosition(const char*, const void*) { return 0; }

// The type and id together form the key looked up in the algorithm's resource container, and the
// lookup's result is returned unchanged.
int cALGORITHM::GetPluginResource(const char* type, int16_t id, Utils::ZCStMemObj& data) const {
    return RM::GetRawResourceData(ResourceContainer(), ZCResKey(type, id), data);
}

} // namespace qrQuarviV12_6_0_140
