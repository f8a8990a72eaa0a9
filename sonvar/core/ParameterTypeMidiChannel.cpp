/*
 * Packs port and channel into one integer and converts it to and from texts such as "B3". Whether
 * there is an omni position is not stored but read from the step count: 16 per port with it, one
 * less without. Changing the range formula therefore also changes how omni is detected.
 */
#include "sonvar/core/ParameterTypeMidiChannel.h"

#include "brimvale/base/Binding/IntDefValue.h"
#include "brimvale/base/ConstString.h"
#include "sonvar/core/ParameterTypeText.h"
#include "sonvar/core/ParameterValue.h"

namespace Sonvar {

namespace {
constexpr int32_t kChannelsPerPort = 16;
}

ParameterTypeMidiChannel::ParameterTypeMidiChannel(int32_t ports, bool omni)
    : ParameterTypeInt(0, kChannelsPerPort * ports - (omni ? 0 : 1), u"", u"%.0f", 1) {}

bool ParameterTypeMidiChannel::toString(double normalized, char16_t* buffer, int32_t length) const {
    const int32_t index = int32_t(stepCount() * normalized + 0.5);
    if (index == stepCount() && hasOmni()) return ParameterTypeText::copyToBuffer(u"omni", buffer, length);
    // With two ports, index 18 gives channel 18 % 16 + 1 = 3 and port letter 18 / 16 = 1, so "B3".
    const int32_t channel = index % kChannelsPerPort + 1;
    std::u16string text;
    // One port has 15 or 16 steps and gets no letter; two have at least 31.
    if (stepCount() > kChannelsPerPort) text.push_back(char16_t(u'A' + index / kChannelsPerPort));
    text += ParameterTypeText::decimalText(channel);
    return ParameterTypeText::copyToBuffer(text, buffer, length);
}

bool ParameterTypeMidiChannel::fromString(const char16_t* text, double& normalized) const {
    const char16_t* p = ParameterTypeText::skipSpaces(text);
    // Tested before the port letter, or the "o" would be taken for a port.
    if (hasOmni() && Brimvale::ConstString(p).compare(Brimvale::ConstString(u"om"), 2, 1) == 0) {
        normalized = 1;
        return true;
    }
    int32_t port = 0;
    if (stepCount() > 30 && Brimvale::ConstString::isCharAlpha(*p)) {
        port = Brimvale::ConstString::toLower(*p) - u'a';
        if (port < 0) return false;
        ++p;
    }
    // Adding 1 gives the port count with or without omni: 32 / 16 and 33 / 16 are both 2.
    if (port >= (stepCount() + 1) / kChannelsPerPort) return false;
    int32_t channel = 0;
    if (!Brimvale::ConstString(p).scanInt32(channel)) return false;
    if (channel < 1 || channel > kChannelsPerPort) return false;
    // "B3" on two ports without omni becomes (3 + 16 - 1) / 31 = 18 / 31.
    normalized = double(channel + kChannelsPerPort * port - 1) / stepCount();
    return true;
}

Brimvale::Binding::Value* ParameterTypeMidiChannel::createValue() {
    return new ParameterValue<Brimvale::Binding::IntDefValue>(this, min(), max(), min());
}

} // namespace Sonvar
