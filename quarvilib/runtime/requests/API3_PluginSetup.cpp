// The setup methods whose operations the algorithm has.
#include "quarvilib/runtime/cALGORITHM.h"
#include "quarvilib/runtime/requests/QuarviAPI3Internal.h"

namespace qrQuarviV12_6_0_140::QuarviAPI3Internal {

int GetActiveSetupType(Record& r) {
    switch (r.Algorithm()->GetActiveSetup()) {
    case 0: r.Result()["active_setup"] = "setA"; return 0;
    case 1: r.Result()["active_setup"] = "setB"; return 0;
    default: return -1;
    }
}

int GetPresetCompatibleSubComps(Record& r) {
    nlohmann::json codes = nlohmann::json::array();
    for (const ZCFourCC code : r.Algorithm()->GetPresetCompatibleSubComps()) codes.push_back(code.GetString().c_str());
    r.Result()["sub_comps"] = std::move(codes);
    return 0;
}

int CopySetup(Record& r) {
    r.Algorithm()->CopySetup();
    return 0;
}

} // namespace qrQuarviV12_6_0_140::QuarviAPI3Internal
