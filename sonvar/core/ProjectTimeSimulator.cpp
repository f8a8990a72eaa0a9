/*
 * Each block runs in three steps that share a few flags. beginBlock refreshes the simulated
 * context and sets its playing flag from running_, requests made during the block set
 * startRequested_, and endBlock turns them into the next block's running_. The host's context is
 * kept as a separate copy, so getProcessContext can hand out either one. beginBlock has to come
 * before any request, because the start position is worked out from the sample rate and tempo it
 * fills in.
 */
#include "sonvar/core/ProjectTimeSimulator.h"

#include <cmath>
#include <limits>

namespace Sonvar {

using Brimvale::Kmx::ProcessContext;

void ProjectTimeSimulator::beginBlock(const Brimvale::Kmx::ProcessData& data, double sampleRate) {
    blockSize_ = data.numSamples;
    // Assigned afresh, so the last block's flags drop out; a transport that has stopped loses its
    // playing flag here.
    simulated_.state = ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid;
    if (running_) simulated_.state |= ProcessContext::kPlaying;
    if (data.processContext != nullptr) {
        host_ = *data.processContext;
        simulated_.state |= host_.state & (ProcessContext::kSystemTimeValid | ProcessContext::kTempoValid |
                                           kChordValid | kSmpteValid | kClockValid | ProcessContext::kTimeSigValid);
        simulated_.sampleRate = host_.sampleRate;
        simulated_.systemTime = host_.systemTime;
        simulated_.continousTimeSamples = host_.continousTimeSamples;
        simulated_.tempo = host_.tempo;
        simulated_.timeSigNumerator = host_.timeSigNumerator;
        simulated_.timeSigDenominator = host_.timeSigDenominator;
        for (int i = 0; i < 3; ++i) simulated_.chord[i] = host_.chord[i];
        simulated_.smpteOffsetSubframes = host_.smpteOffsetSubframes;
        simulated_.frameRate[0] = host_.frameRate[0];
        simulated_.frameRate[1] = host_.frameRate[1];
        simulated_.samplesToNextClock = host_.samplesToNextClock;
        return;
    }
    // The host's last copy would otherwise keep answering as a playing transport.
    host_.state &= ~ProcessContext::kPlaying;
    simulated_.sampleRate = sampleRate;
    simulated_.systemTime = 0;
    simulated_.continousTimeSamples += blockSize_;
    simulated_.tempo = 120.0;
    simulated_.timeSigNumerator = 4;
    simulated_.timeSigDenominator = 4;
    for (int32_t& note : simulated_.chord) note = 0;
    simulated_.smpteOffsetSubframes = 0;
    simulated_.frameRate[0] = 30;
    simulated_.frameRate[1] = 0;
    simulated_.samplesToNextClock = 0;
}

bool ProjectTimeSimulator::requestStart(int32_t offset, int32_t mode) {
    if ((host_.state & ProcessContext::kPlaying) != 0 && mode == 1) return false;
    // Set even when the call goes on to return false for a transport already running: endBlock
    // looks only at this flag, so repeated requests keep it alive.
    startRequested_ = true;
    if (!running_) {
        startOffset_ = offset;
        simulated_.projectTimeSamples = -offset;
        // Time zero falls on the offset, so the block itself begins before zero: offset 480 at
        // 48000 Hz and tempo 120 gives -480 samples and 0.01 * -2 = -0.02 quarter notes.
        simulated_.projectTimeMusic = (offset / simulated_.sampleRate) * (simulated_.tempo / -60.0);
        simulated_.barPositionMusic = simulated_.projectTimeMusic;
        simulated_.cycleStartMusic = simulated_.cycleEndMusic = 0;
        simulated_.state |= ProcessContext::kPlaying;
        startTempo_ = simulated_.tempo;
        running_ = true;
        startPending_ = true;
        return true;
    }
    return startPending_ && offset == startOffset_;
}

void ProjectTimeSimulator::endBlock(const Brimvale::Kmx::ProcessData& data) {
    if (startRequested_) {
        simulated_.state |= ProcessContext::kPlaying;
        simulated_.projectTimeSamples += data.numSamples;
        const double quartersPerSecond = simulated_.tempo / 60.0;
        // At the starting tempo the position is derived from the whole sample count, so rounding
        // does not build up block by block. At another tempo only this block's share is added,
        // which keeps the quarters already played.
        if (std::fabs(startTempo_ - simulated_.tempo) <= std::numeric_limits<double>::epsilon())
            simulated_.projectTimeMusic =
                quartersPerSecond * (double(simulated_.projectTimeSamples) / simulated_.sampleRate);
        else
            simulated_.projectTimeMusic += quartersPerSecond * (data.numSamples / simulated_.sampleRate);
        simulated_.barPositionMusic = simulated_.projectTimeMusic;
        simulated_.cycleStartMusic = simulated_.cycleEndMusic = 0;
    }
    startOffset_ = 0;
    running_ = startRequested_;
    startRequested_ = false;
    startPending_ = false;
    hostPlaying_ = (host_.state & ProcessContext::kPlaying) != 0;
}

ProcessContext* ProjectTimeSimulator::getProcessContext(bool preferHost) {
    if (preferHost && (host_.state & ProcessContext::kPlaying) != 0) return &host_;
    return &simulated_;
}

} // namespace Sonvar
