/*
 * Runs each channel through four filters in series and then through a gain ramp. The ramp follows
 * either the output gain or, with auto gain on, a level ratio found by measurement. For that the
 * main instance owns a second one with the same band settings and sends it a noise signal;
 * setParameter marks that a measurement is needed, and process carries it out when the timer
 * allows. Band settings are kept outside the filters, so filters can be rebuilt from them. A new
 * channel count resets these settings, so parameters must be set again afterwards.
 */
#include "brimvale/effects/pluginset/eq/HighendEQAlgo.h"

#include <algorithm>
#include <cmath>

#include "brimvale/effects/dsp/DspUtilities.h"

namespace Brimvale::PluginSet::HighendEQPlugin::Algo32::inline BRIMVALE_SIDE {

namespace {

constexpr double kOn = 0.5;
constexpr int32_t kIdsPerBand = 4;
constexpr int32_t kLastBandId = kIdsPerBand * HighendEQAlgo::kBandCount - 1;

/** The type of list index `value` among the band's five choices. */
uint32_t typeForIndex(double value, const uint32_t (&types)[5]) {
    // The limits lie halfway between the indices: 1.4 gives entry 1, 1.5 gives entry 2, and 3.5 or
    // more the last one. Values below 0.5, negative ones included, give the first.
    for (int32_t i = 0; i < 4; ++i)
        if (value < i + 0.5) return types[i];
    return types[4];
}

constexpr uint32_t kBand1Types[5] = {Dsp::FilterFade::kLowShelf, Dsp::FilterFade::kLowShelfShaped,
                                     Dsp::FilterFade::kLowShelfShapedBoth, Dsp::FilterFade::kHighPass,
                                     Dsp::FilterFade::kParametricPeak};
constexpr uint32_t kBand4Types[5] = {Dsp::FilterFade::kHighShelf, Dsp::FilterFade::kHighShelfShaped,
                                     Dsp::FilterFade::kHighShelfShapedBoth, Dsp::FilterFade::kLowPass,
                                     Dsp::FilterFade::kParametricPeak};

} // namespace

HighendEQAlgo::Channel::Channel(float rate) : gainRamp(1, rate) {
    gainRamp.setGain(1.0f);
}

HighendEQAlgo::HighendEQAlgo(int32_t maxBlockSize, int32_t measuringFlag, double rate)
    : Algo<double>(rate, maxBlockSize), measuring(measuringFlag) {
    // Needed before the copy is made, as it sets the copy's block size. The copy gets 0 as its
    // measuring flag and so makes no copy of its own.
    testFrames = int32_t(float(rate) * kTestSeconds);
    if (measuring == 1)
        measuringCopy = std::make_unique<HighendEQAlgo>(std::clamp(testFrames, 1, kMaxFilterFrames), 0, rate);
    build();
    measureTimer.setup(false, rate, kMeasureIntervalSeconds);
}

HighendEQAlgo::~HighendEQAlgo() {
    measuringCopy.reset();
    perChannel.clear();
}

void HighendEQAlgo::build() {
    // Goes back to the start values and drops earlier settings; setSampleRate, which must keep
    // them, makes new filters without coming through here.
    bandSettings = {};
    band1Type = kStartBand1Type;
    band4Type = kStartBand4Type;
    perChannel.clear();
    for (int32_t c = 0; c < channels; ++c) {
        auto channel = std::make_unique<Channel>(float(sampleRate));
        for (int32_t b = 0; b < kBandCount; ++b)
            channel->bands[size_t(b)] = makeBandFilter(b);
        perChannel.push_back(std::move(channel));
    }
    if (measuring == 1) buildTestSignal();
}

void HighendEQAlgo::buildTestSignal() {
    testFrames = int32_t(float(sampleRate) * kTestSeconds);
    const size_t frames = size_t(std::max(testFrames, 0));
    testInput.assign(size_t(channels), std::vector<float>(frames, 0.0f));
    testOutput.assign(size_t(channels), std::vector<float>(frames, 0.0f));
    testInputPointers.clear();
    testOutputPointers.clear();
    for (int32_t c = 0; c < channels; ++c) {
        testInputPointers.push_back(testInput[size_t(c)].data());
        testOutputPointers.push_back(testOutput[size_t(c)].data());
    }
    // Gives both lists their full size now, so measure only overwrites entries and never has to
    // grow them during audio processing.
    inputPieces = testInputPointers;
    outputPieces = testOutputPointers;
    if (frames == 0) return;
    Dsp::fillPinkNoise(testInputPointers.data(), channels, testFrames);
    for (float* buffer : testInputPointers)
        Dsp::bandWeight(buffer, buffer, testFrames, float(sampleRate));
}

uint32_t HighendEQAlgo::bandType(int32_t band) const {
    if (band == 0) return band1Type;
    if (band == kBandCount - 1) return band4Type;
    return Dsp::FilterFade::kParametricPeak;
}

std::unique_ptr<Dsp::FilterFade> HighendEQAlgo::makeBandFilter(int32_t band) const {
    auto filter = std::make_unique<Dsp::FilterFade>(blockSize, kCrossFadeCurve, sampleRate, kCrossFadeMs);
    filter->initialize();
    filter->reset();
    const Band& settings = bandSettings[size_t(band)];
    filter->setFilter(int32_t(bandType(band)), false, settings.frequency, settings.q, settings.gainDb);
    filter->setBypass(settings.enabled == 0);
    return filter;
}

void HighendEQAlgo::designBand(int32_t band) {
    const Band& settings = bandSettings[size_t(band)];
    for (auto& channel : perChannel)
        channel->bands[size_t(band)]->setFilter(int32_t(bandType(band)), false, settings.frequency, settings.q,
                                                settings.gainDb);
}

bool HighendEQAlgo::setBandParameter(int32_t id, double value) {
    if (id == kBand1TypeId || id == kBand4TypeId) {
        uint32_t& type = id == kBand1TypeId ? band1Type : band4Type;
        const uint32_t chosen = typeForIndex(value, id == kBand1TypeId ? kBand1Types : kBand4Types);
        if (chosen == type) return false;
        type = chosen;
        designBand(id == kBand1TypeId ? 0 : kBandCount - 1);
        return true;
    }
    if (id < 0 || id > kLastBandId) return false;
    // Id 14 splits into band 14 / 4 = 3, counted from 0, and remainder 2, its gain. Remainder 0 is
    // the on switch, 1 the frequency and 3 the Q.
    const int32_t band = id / kIdsPerBand;
    Band& settings = bandSettings[size_t(band)];
    if (id % kIdsPerBand == 0) {
        const int32_t enabled = value >= kOn ? 1 : 0;
        if (enabled == settings.enabled) return false;
        settings.enabled = enabled;
        for (auto& channel : perChannel)
            channel->bands[size_t(band)]->setBypass(enabled == 0);
        return true;
    }
    float* stored = id % kIdsPerBand == 1 ? &settings.frequency : id % kIdsPerBand == 2 ? &settings.gainDb : &settings.q;
    // Compared after rounding to float, the stored type; an unrounded double could differ from its
    // own stored copy and cause a redesign on each repeat.
    const float v = float(value);
    if (v == *stored) return false;
    *stored = v;
    designBand(band);
    return true;
}

void HighendEQAlgo::setParameter(int32_t id, double value) {
    // The copy must have the same bands as the main instance, but neither output gain nor auto
    // gain, which are no part of what is measured.
    if (measuringCopy && id != kOutputGainId && id != kAutoGainId) measuringCopy->setParameter(id, value);
    if (id == kOutputGainId) {
        // Converts dB to a factor: -20 gives 0.1. With auto gain on it is only stored, because
        // retargetRamps then leaves the ramps alone, and it takes effect once auto gain goes off.
        const float gain = float(std::pow(10.0, value * 0.05));
        for (auto& channel : perChannel)
            channel->outputGain = gain;
    } else if (id == kAutoGainId) {
        const int32_t on = value >= kOn ? 1 : 0;
        if (on != autoGain) {
            autoGain = on;
            if (on == 1) {
                // The ramps keep their value until the next measurement.
                measureNeeded = 1;
                return;
            }
        }
    } else if (setBandParameter(id, value)) {
        measureNeeded = 1;
        settleNeeded = 1;
    }
    retargetRamps();
}

void HighendEQAlgo::retargetRamps() {
    if (autoGain != 0) return;
    for (int32_t c = 0; c < inputChannels && c < channels; ++c)
        perChannel[size_t(c)]->gainRamp.setTarget(perChannel[size_t(c)]->outputGain);
}

void HighendEQAlgo::setProcessing(bool on) {
    processing = on;
    for (int32_t c = 0; c < inputChannels && c < channels; ++c) {
        Channel& channel = *perChannel[size_t(c)];
        channel.gainRamp.setEnabled(on);
        for (auto& band : channel.bands)
            band->setProcessing(on);
    }
}

int32_t HighendEQAlgo::setSampleRate(double rate) {
    if (rate == sampleRate) return Dsp::kAlgoAccepted;
    sampleRate = rate;
    constexpr int32_t kRebuildOrder[kBandCount] = {0, 3, 2, 1};
    for (auto& channel : perChannel) {
        for (int32_t band : kRebuildOrder)
            channel->bands[size_t(band)] = makeBandFilter(band);
        channel->gainRamp.setSampleRate(float(rate));
    }
    if (measuringCopy) {
        measuringCopy->setSampleRate(rate);
        measureTimer.setup(false, rate, kMeasureIntervalSeconds);
        // The signal's length and weighting depend on the rate. The copy's block size does not
        // follow, so a longer signal is covered by more pieces in measure.
        buildTestSignal();
    }
    return Dsp::kAlgoAccepted;
}

int32_t HighendEQAlgo::setChannelCounts(int32_t inputs, int32_t outputs, int32_t) {
    if (inputs != outputs) return Dsp::kAlgoRefused;
    // Comes before the early return, so the copy is matched to the count even when the main
    // instance already has it.
    if (measuringCopy) measuringCopy->setChannelCounts(inputs, inputs, 0);
    if (inputs == inputChannels) return Dsp::kAlgoAccepted;
    perChannel.clear();
    inputChannels = outputChannels = channels = inputs;
    build();
    return Dsp::kAlgoAccepted;
}

void HighendEQAlgo::process(float** inputs, float** outputs, int32_t frames) {
    measureTimer.advance(frames);
    // Changes made between two timer intervals share one measurement. It runs inside this audio
    // call, before the block is filtered, so its result already steers this block's ramp.
    if (measureTimer.takeDue() && autoGain != 0 && measureNeeded != 0) measure();
    for (int32_t c = 0; c < inputChannels && c < channels; ++c) {
        Channel& channel = *perChannel[size_t(c)];
        channel.bands[0]->processFilter(inputs[c], outputs[c], frames);
        for (int32_t b = 1; b < kBandCount; ++b)
            channel.bands[size_t(b)]->processFilter(outputs[c], outputs[c], frames);
        float* out = outputs[c];
        channel.gainRamp.applyGain(out, frames);
    }
}

void HighendEQAlgo::measure() {
    if (!measuringCopy || testFrames <= 0) return;
    // The copy's filters take at most one of its blocks per call: run the signal in pieces.
    const int32_t piece = std::clamp(measuringCopy->blockSize, 1, kMaxFilterFrames);
    const int32_t count = std::min(measuringCopy->inputChannels, channels);
    // The last piece may be shorter: with 10000 frames and pieces of 4096 the calls would get
    // 4096, 4096 and 1808.
    for (int32_t done = 0; done < testFrames; done += piece) {
        for (int32_t c = 0; c < count; ++c) {
            inputPieces[size_t(c)] = testInputPointers[size_t(c)] + done;
            outputPieces[size_t(c)] = testOutputPointers[size_t(c)] + done;
        }
        measuringCopy->process(inputPieces.data(), outputPieces.data(), std::min(piece, testFrames - done));
    }
    const float inPeak = Dsp::peakOfBuffer(testInputPointers[0], testFrames);
    const float outPeak = Dsp::peakOfBuffer(testOutputPointers[0], testFrames);
    // Bands that double the peak give 0.5, which brings the level back. A silent output gives 1,
    // which avoids dividing by zero, and the cap limits the boost when the bands cut nearly
    // everything. Only channel 0 is measured, and its ratio serves all channels.
    const float ratio = std::min(outPeak > 0.0f ? inPeak / outPeak : 1.0f, kMaxAutoGain);
    for (int32_t c = 0; c < inputChannels && c < channels; ++c)
        perChannel[size_t(c)]->gainRamp.setTarget(ratio);
    measureNeeded = 0;
}

void HighendEQAlgo::processSilence(int32_t) {
    // The filters are told to finish their fades now instead of spreading them over silent blocks.
    // The flag limits this to the first silent call after a band change.
    if (settleNeeded == 0) return;
    for (int32_t c = 0; c < inputChannels && c < channels; ++c)
        for (auto& band : perChannel[size_t(c)]->bands)
            band->setParameter(Dsp::FilterFade::kFinishNow, 1.0);
    settleNeeded = 0;
}

void HighendEQAlgo::copyBandCoefficients(int32_t band, int32_t channel, double* out) const {
    if (band < 0 || band >= kBandCount || channel < 0 || channel >= channels) return;
    Dsp::BiquadCoefficients c;
    perChannel[size_t(channel)]->bands[size_t(band)]->getCoefficients(c);
    out[0] = c.b0;
    out[1] = c.b1;
    out[2] = c.b2;
    out[3] = c.a1;
    out[4] = c.a2;
}

int32_t HighendEQAlgo::getData(int32_t key, void* out, int32_t) {
    auto* values = static_cast<double*>(out);
    if (key == kAllCoefficientsKey) {
        // Band b starts at b * kCoefficientsPerBand, so out needs room for four bands of doubles.
        // Channel 0 stands for all, since designBand gives the channels equal settings.
        for (int32_t b = 0; b < kBandCount; ++b)
            copyBandCoefficients(b, 0, values + b * kCoefficientsPerBand);
        return 1;
    }
    if (key >= kFirstBandCoefficientsKey && key < kFirstBandCoefficientsKey + kBandCount) {
        copyBandCoefficients(key - kFirstBandCoefficientsKey, 0, values);
        return 1;
    }
    return 0;
}

} // namespace Brimvale::PluginSet::HighendEQPlugin::Algo32::inline BRIMVALE_SIDE
