#include "quarvilib/controls/ZCBaseControl.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/strings/ZCFixedStringOperators.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

void ZCBaseControl::AddRegistration(const ZCParamRegistrationData& registration) {
    fRegistrations.push_back(registration);
    if (fLeadRegistration < 0) fLeadRegistration = 0;
}

int32_t ZCBaseControl::GetLeadParamID() const {
    if (fLeadRegistration < 0 || static_cast<std::size_t>(fLeadRegistration) >= fRegistrations.size()) return -1;
    return fRegistrations[static_cast<std::size_t>(fLeadRegistration)].GetParamIndex();
}

int ZCBaseControl::RegisterFromParamArrayRegData(const char* arrayName, int32_t paramIndex) {
    for (std::size_t position = 0; position < fRegistrations.size(); ++position) {
        ZCParamRegistrationData& registration = fRegistrations[position];
        if (!registration.IsParamArrayRegData() || registration.GetParamArrayName() != arrayName) continue;
        registration.SetRegisteredParam(static_cast<unsigned long>(paramIndex), registration.GetUpdateGraphics());
        registration.RemoveParamArrayRegData();
        if (fAlgorithm != nullptr && paramIndex >= 0 && std::size_t(paramIndex) < fAlgorithm->GetNumParams())
            fAlgorithm->AddParamController(std::size_t(paramIndex), int64_t(position), this);
        return 0;
    }
    return -1;
}

int ZCBaseControl::GetGraphDataAsGraphicStream(qrGS::ZCGraphicStreamBinaryWriter& writer, int32_t paramIndex) {
    if (fAlgorithm == nullptr) return 0;
    for (const ZCParamRegistrationData& registration : fRegistrations) {
        const int32_t param = registration.GetParamIndex();
        if (paramIndex != -1 && param != paramIndex) continue;
        ZCGraphDataBase* graph = param >= 0 ? fAlgorithm->GetParamGraphData(std::size_t(param)) : nullptr;
        if (graph != nullptr && graph->GetGraphSize() != 0) {
            const std::string id = std::to_string(param);
            writer.MetaData(("ParamID: " + id).c_str());
            if (graph->GetGraphDataAsGraphicStream(writer) != 0)
                writer.Remark(("No graph points because graph type is not ZTPoint2s paramID " + id).c_str());
        }
        if (paramIndex != -1) break;
    }
    return 0;
}

char* ZCBaseControl::GetControlNameOfLength(int length, char* text) const {
    if (text == nullptr || length <= 0) return text;
    const std::size_t copied = std::min(std::strlen(fName.c_str()), std::size_t(length - 1));
    std::memcpy(text, fName.c_str(), copied);
    text[copied] = '\0';
    return text;
}

} // namespace qrQuarviV12_6_0_140
