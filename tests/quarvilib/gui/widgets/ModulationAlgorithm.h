#pragma once
// An algorithm with a table of modulation sources, for the widget tests and benchmarks.
#include <algorithm>
#include <vector>

#include "quarvilib/gui/widgets/ModulationSources.h"
#include "quarvilib/params/ERegisterType.h"
#include "quarvilib/params/ZCParamRegistrationData.h"
#include "quarvilib/params/ZCRegisterInfo.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "tests/quarvilib/support/SilentAlgorithm.h"

namespace widgettest {

namespace qr = qrQuarviV12_6_0_140;

/** Answers its table to the request for modulation sources (selector 1). */
class ModulationAlgorithm : public tonaro::testing::SilentAlgorithm {
public:
    explicit ModulationAlgorithm(qr::ZTResContainerType*& container)
        : SilentAlgorithm(qr::QuarviComponentInfo{}, container) {}
    int GetPluginInfo_struct_Private(void* value, long extra) const override {
        if (extra != 1 || !answer) return SilentAlgorithm::GetPluginInfo_struct_Private(value, extra);
        *static_cast<const qr::ZCModulationSourceTable**>(value) = &table;
        return 0;
    }
    /** Source `number` (from 1) of that kind and colour; the count grows to it. */
    void setSource(std::uint32_t number, std::int32_t kind, qr::ZCRGBAColor color) {
        table.sources[number - 1].kind = kind;
        table.sources[number - 1].color = color;
        table.count = std::max(table.count, number);
    }
    /** A parameter of 0 to 100 at that state. */
    unsigned long addParam(const char* name, double state) {
        qr::sCONTROL_PARAM& param = Params().emplace_back();
        param.m_sName = name;
        param.SetScaleLin(0, 100, 0.001);
        param.dState[0] = state;
        return Params().size() - 1;
    }
    qr::ZCParamRegistrationData registration(unsigned long param, std::vector<qr::ERegisterType> types) {
        qr::ZCRegisterInfo info(false);
        for (const qr::ERegisterType type : types) info.registerTypes.set(qr::RegisterTypeBit(type));
        return qr::ZCParamRegistrationData(this, param, true, info);
    }

    qr::ZCModulationSourceTable table{};
    bool answer = true;
};

} // namespace widgettest
