#include "sonvar/registry/EffectModuleTables.h"

#include <vector>

#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/registry/SharedParameterTypes.h"

namespace Sonvar {

namespace {

constexpr int32_t kBypassFlag = 0x10000;
constexpr int32_t kUnreadFlag = 0x40000000;

} // namespace

const ParameterTable& gainParameterTable() {
    return tableOnce([] {
        const SharedParameterTypes& t = sharedParameterTypes();
        static ParameterType* autoAux = new ParameterTypeStringList(5, {u"Off", u"Aux 1", u"Aux 2", u"Aux 3", u"Aux 4"});
        return std::vector<ParameterDef>{
            tableRow(1, u"Input", "Gain", t.typeLevel12dB, 0, 0.5),
            tableRow(3, u"Send Level", "SendGain", t.typeDecibelExp96, 0, 0.0),
            tableRow(4, u"Bypass", "Bypass", t.typeOffOn, kBypassFlag, 0.0),
            tableRow(5, u"Enable", "Enable", t.typeOffOn, 0, 1.0),
            tableRow(6, u"Apply Slot Gain", "ApplySlotGain", t.typeOffOn, kUnreadFlag, 0.0),
            tableRow(7, u"Apply Bus Gain", "ApplyBusGain", t.typeOffOn, kUnreadFlag, 0.0),
            tableRow(8, u"Auto Aux Mode", "AutoAux", autoAux, 0, 0.0),
        };
    });
}

} // namespace Sonvar
