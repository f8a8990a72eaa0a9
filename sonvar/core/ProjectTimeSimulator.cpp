#include "sonvar/core/ProjectTimeSimulator.h"

namespace Sonvar {

using Brimvale::Kmx::ProcessContext;

void ProjectTimeSimulator::beginBlock(const Brimvale::Kmx::ProcessData& data, double sampleRate) {
    blockSize_ = data.numSamples;
    simulated_.state = ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid;
    if (data.processContext != nullptr) {
        host_ = *data.processContext;
        simulated_.state |= host_.state & (ProcessContext::kSystemTimeValid | ProcessContext::kTempoValid |
                                           ProcessContext::kTimeSigValid);
        simulated_.sampleRate = host_.sampleRate;
        simulated_.systemTime = host_.systemTime;
        simulated_.continousTimeSamples = host_.continousTimeSamples;
        simulated_.tempo = host_.tempo;
        simulated_.timeSigNumerator = host_.timeSigNumerator;
        simulated_.timeSigDenominator = host_.timeSigDenominator;
        return;
    }
    simulated_.sampleRate = sampleRate;
    simulated_.systemTime = 0;
    simulated_.continousTimeSamples += blockSize_;
    simulated_.tempo = 120.0;
    simulated_.timeSigNumerator = 4;
    simulated_.timeSigDenominator = 4;
}

void ProjectTimeSimulator::endBlock(const Brimvale::Kmx::ProcessData& /*data*/) {
    blockSize_ = 0;
}

ProcessContext* ProjectTimeSimulator::getProcessContext(bool preferHost) {
    if (preferHost && (host_.state & ProcessContext::kPlaying) != 0) return &host_;
    return &simulated_;
}

} // namespace Sonvar
