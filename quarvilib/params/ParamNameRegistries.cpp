#include "quarvilib/params/ParamNameRegistries.h"

#include <utility>

#include "quarvilib/params/DisplayFunctions.h"
#include "quarvilib/params/ZCParamExtensionMeter.h"
#include "quarvilib/params/meters/ZCParamExtensionAttenuationMeter.h"
#include "quarvilib/params/meters/ZCParamExtensionBoostAttenMeter.h"
#include "quarvilib/params/meters/ZCParamExtensionMeterWithClip.h"
#include "quarvilib/params/extensions/ZCParamExtensionDynamicMarkers.h"
#include "quarvilib/params/extensions/ZCParamExtensionImage.h"
#include "quarvilib/params/extensions/ZCParamExtensionMatrix.h"
#include "quarvilib/params/extensions/ZCParamExtensionMenu.h"

namespace qrQuarviV12_6_0_140 {

namespace {

struct PlainDisplayFunction {
    const char* name;
    void (*function)(double, double, ZCFixedStringBase&);
};

constexpr PlainDisplayFunction kPlainDisplayFunctions[] = {
    {"DisplayFloat0", DisplayFloat0},
    {"DisplayFloat1", DisplayFloat1},
    {"DisplayFloat2", DisplayFloat2},
    {"DisplayFloat3", DisplayFloat3},
    {"DisplayFloat4", DisplayFloat4},
    {"DisplayVuHold", DisplayVuHold},
    {"DisplayOnOff", DisplayOnOff},
    {"DisplayInOut", DisplayInOut},
    {"DisplayGainWithDB", DisplayGainWithDB},
    {"DisplayFloat0WithHz", DisplayFloat0WithHz},
    {"DisplayFloat1WithHz", DisplayFloat1WithHz},
    {"DisplayFloat0WithKHz", DisplayFloat0WithKHz},
    {"DisplayFloat1WithKHz", DisplayFloat1WithKHz},
    {"DisplayInOutDefaultOut", DisplayInOutDefaultOut},
    {"DisplayInOutDefaultIn", DisplayInOutDefaultIn},
    {"DisplayRatioFloat2", DisplayRatioFloat2},
    {"DisplayPhaseDefaultPlus", DisplayPhaseDefaultPlus},
    {"DisplayNothing", DisplayNothing},
};

DisplayFunctionProxy factoryEntry(DisplayFunctionProxy::Factory factory) {
    DisplayFunctionProxy proxy;
    proxy.m_bIsFactory = true;
    proxy.m_Factory = std::move(factory);
    return proxy;
}

} // namespace

ZTDisplayFunc DisplayFunctionProxy::CreateDisplayFunction(ZCParam_Base* record) const {
    if (m_bIsFactory && !m_bSuppressFactory && m_Factory) return m_Factory(record);
    return m_Function;
}

void InsertFrameworkDisplayFunctions(DisplayFunctionsMap& map) {
    for (const PlainDisplayFunction& entry : kPlainDisplayFunctions) {
        DisplayFunctionProxy proxy;
        proxy.m_Function = entry.function;
        map[ZTRegistryName(entry.name)] = std::move(proxy);
    }
    map[ZTRegistryName("DisplayTheSame")] = factoryEntry(&DisplayTheSame::DisplayFunctionFactory);
    map[ZTRegistryName("DisplayRealWorldString")] = factoryEntry(&DisplayRealWorldString::DisplayFunctionFactory);
}

void InsertFrameworkParamExtensions(ParamExtensionFactoryMap& map) {
    map[ZTRegistryName("Menu")] = ZCParamExtension::factory<ZCParamExtensionMenu>;
    map[ZTRegistryName("DynamicMarkers")] = ZCParamExtension::factory<ZCParamExtensionDynamicMarkers>;
    map[ZTRegistryName("ImageList")] = ZCParamExtension::factory<ZCParamExtensionImage>;
    map[ZTRegistryName("Meter")] = ZCParamExtension::factory<ZCParamExtensionMeter>;
    map[ZTRegistryName("MeterWithClip")] = ZCParamExtension::factory<ZCParamExtensionMeterWithClip>;
    map[ZTRegistryName("AttenuationMeter")] = ZCParamExtension::factory<ZCParamExtensionAttenuationMeter>;
    map[ZTRegistryName("BoostAttenMeter")] = ZCParamExtension::factory<ZCParamExtensionBoostAttenMeter>;
    map[ZTRegistryName("Matrix")] = ZCParamExtension::factory<ZCParamExtensionMatrix>;
}

} // namespace qrQuarviV12_6_0_140
