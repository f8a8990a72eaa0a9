// The plug-in runtime's meter extensions: any "ExtensionClass" element read into each meter
// kind, which then takes values, shows them, resets, copies and writes itself back.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/CXMLTreeBuilder.h"
#include "quarvilib/params/ZCParamExtensionMeter.h"
#include "quarvilib/params/meters/ZCParamExtensionAttenuationMeter.h"
#include "quarvilib/params/meters/ZCParamExtensionBoostAttenMeter.h"
#include "quarvilib/params/meters/ZCParamExtensionMeterWithClip.h"

namespace {

using namespace qrQuarviV12_6_0_140;

// Takes one parsed element through the life of four meter kinds. The entry parses the input once
// and stops if that fails, then hands the same root to a fresh set of meters, so no meter state
// passes from one input to the next. Each meter is read and finished before it gets values, some
// of them below 0 or above 1, and is read back for two callers after each one. The element written
// at the end comes from the copy, so it also exercises what copying carried over.
void exercise(ZCParamExtensionMeter& meter, const XML::CXMLElement& element) {
    meter.ReadFromXML(&element);
    meter.FinishCreate();
    for (const double x : {0.0, 0.5, 1.0, 2.0, -0.5}) {
        meter.SetValueFromProcess(x);
        meter.GetValue(eMeterCallerControlSurface);
        meter.GetValue(eMeterCallerGUI);
        meter.SetNeedsUpdate(false);
    }
    meter.ResetPeak();
    meter.GetMeterInfo();
    const std::unique_ptr<ZCParamExtension> copy = meter.CreateCopy();
    XML::CXMLElement written("ExtensionClass", "");
    copy->WriteToXML(&written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XML::CXMLElement root;
    XML::CXMLTreeBuilder builder(root);
    if (builder.BuildFromSingleBuffer(data, size) != 0) return 0;
    ZCParamExtensionMeter level;
    ZCParamExtensionMeterWithClip clip;
    ZCParamExtensionAttenuationMeter attenuation;
    ZCParamExtensionBoostAttenMeter boost;
    // The casts give the list one element type, which the compiler could not deduce from four
    // different pointer types.
    for (ZCParamExtensionMeter* meter : {static_cast<ZCParamExtensionMeter*>(&level),
                                         static_cast<ZCParamExtensionMeter*>(&clip),
                                         static_cast<ZCParamExtensionMeter*>(&attenuation),
                                         static_cast<ZCParamExtensionMeter*>(&boost)})
        exercise(*meter, root);
    clip.ResetClip();
    return 0;
}
