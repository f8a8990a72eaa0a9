#pragma once
// One host call of an engine, into a stereo output bus, for the engine's tests.

#include <vector>

#include "sonvar/core/Engine.h"

namespace sonvartest {

/** Processes one block of `left.size()` samples into the two channels; the engine's result. */
inline int32_t processHostCall(Sonvar::Engine& engine, std::vector<float>& left, std::vector<float>& right) {
    float* channels[2] = {left.data(), right.data()};
    Brimvale::Kmx::BusBuffers bus;
    bus.numChannels = 2;
    bus.channelBuffers32 = channels;
    Brimvale::Kmx::ProcessData data;
    data.numSamples = int32_t(left.size());
    data.numOutputs = 1;
    data.outputs = &bus;
    return engine.process(data);
}

} // namespace sonvartest
