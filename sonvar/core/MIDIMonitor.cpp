#include "sonvar/core/MIDIMonitor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/EngineEventTypes.h"

namespace Sonvar {

MIDIMonitor::MIDIMonitor() {
    for (auto& channel : values_) {
        std::fill(std::begin(channel), std::end(channel), 0.0f);
        channel[11] = channel[100] = channel[101] = 1.0f;
        channel[147] = 4.0f; // pitch-bend range, semitones
    }
    for (auto& bits : changeBits_) std::fill(std::begin(bits), std::end(bits), ~0u);
}

void MIDIMonitor::handleEvent(const BlockContext& context, const Brimvale::Kmx::Event& event) {
    if (event.type != EngineEventType::kController) return;
    int16_t payload[3];
    std::memcpy(payload, &event.noteOn, sizeof payload);
    const int32_t channel = payload[2];
    if (channel < 0 || channel >= kChannels) return;
    setController(channel, payload[0], context.blockStart + context.nestedOffset, float(payload[1]) / 127.0f);
}

float MIDIMonitor::setController(int32_t channel, int32_t number, int64_t /*position*/, float value) {
    if (number < 0 || number >= kControllers || channel < 0 || channel >= kChannels) return value;
    values_[channel][number] = value;
    ++changeCounts_[channel][number];
    changeBits_[channel][number / 32] |= 1u << (number % 32);
    return value;
}

void MIDIMonitor::resetChannel(int32_t channel) {
    if (channel >= kChannels) return;
    const int32_t first = channel < 0 ? 0 : channel;
    const int32_t last = channel < 0 ? kChannels - 1 : channel;
    for (int32_t c = first; c <= last; ++c) std::fill(std::begin(changeBits_[c]), std::end(changeBits_[c]), 0u);
}

double MIDIMonitor::controllerToStored(int32_t number, bool bipolar, double value) {
    if (number == 129) {
        const double b = std::clamp((std::round(value * 16383.0) - 1.0) / 16382.0, 0.0, 1.0);
        if (!bipolar) return std::abs(b - 0.5) < 1e-8 ? 0.5 : b;
        const double centred = b * 2.0 - 1.0;
        return std::abs(centred) < 1e-8 ? 0.0 : centred;
    }
    if (number == 6 || number == 38 || number == 100 || number == 101) return value;
    return std::clamp((std::round(value * 127.0) - 1.0) / 126.0, 0.0, 1.0);
}

} // namespace Sonvar
