/*
 * Converts texts and values for effect controllers in four independent functions that share no
 * state. Texts are widened byte by byte, a curve is handed to a value that offers the transform
 * interface, decibels are snapped and names are searched in order.
 */
#include "brimvale/effects/pluginset/ControllerTexts.h"

#include <cmath>
#include <cstring>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/base/Binding/IValueTransformTarget.h"
#include "brimvale/sdk/pluginset/LogTransformer.h"

namespace Brimvale::PluginSet::inline BRIMVALE_SIDE {

namespace {

constexpr int32_t kTextUnits = 127;
constexpr float kMidNormalized = 0.5f;

} // namespace

void copyToHostText(const char* text, char16_t* out) {
    int32_t n = 0;
    // Going through uint8_t keeps bytes from 0x80 up in 0x80 to 0xFF; where char is signed, a
    // direct cast would turn 0xE9 into 0xFFE9.
    for (; text[n] != 0 && n < kTextUnits; ++n)
        out[n] = char16_t(uint8_t(text[n]));
    out[n] = 0;
}

void attachLogTransformer(Binding::IValue2* value, float minimum, float maximum, float midPlain) {
    void* answer = nullptr;
    if (value == nullptr || value->findInterface(Binding::IValueTransformTarget::iid, &answer) != kResultOk) return;
    auto* target = static_cast<Binding::IValueTransformTarget*>(answer);
    auto* transformer = new Kmx::LogTransformer(minimum, maximum, kMidNormalized, midPlain);
    target->setTransformer(transformer);
    transformer->release();
    target->release();
}

double halfDecibelGrid(double dB) {
    // trunc goes toward zero, so -3.3 splits into -3 and -0.3 and yields -3.5, while -3.2 yields
    // -3.
    const double whole = std::trunc(dB);
    const double fraction = dB - whole;
    return whole + (fraction > -0.25 ? 0.0 : fraction > -0.75 ? -0.5 : -1.0);
}

tresult findFunctionName(const FunctionName* entries, int32_t count, const char* name, uint32_t& id) {
    for (int32_t i = 0; name != nullptr && i < count; ++i) {
        if (std::strcmp(name, entries[i].name) == 0) {
            id = entries[i].id;
            return kResultOk;
        }
    }
    // A null name skips the loop and ends here too.
    id = uint32_t(-1);
    return kResultFalse;
}

} // namespace Brimvale::PluginSet::inline BRIMVALE_SIDE
