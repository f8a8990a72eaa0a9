/*
 * Filters one channel with a biquad whose coefficients can change without a jump, by cross-fading
 * between two sections. initialize() builds the sections and the fader; until then processFilter()
 * only copies. While processing, a new set goes into the idle section, both sections run during
 * the fade, and currentIsA flips when the fader is done; otherwise the current section takes the
 * set directly. A set that reaches applyCoefficients() during a fade waits in `pending`, and
 * `copies` lets process() skip the filter once a bypass has settled.
 */
#include "brimvale/effects/dsp/FilterFade.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

namespace {

constexpr double kSwitchOn = 0.5;

void copySamples(const float* input, float* output, int32_t frames) {
    if (input != output && frames > 0) std::memmove(output, input, sizeof(float) * size_t(frames));
}

} // namespace

FilterFade::FilterFade(int32_t maxBlockSize, int32_t curve, double rate, float ms)
    : Algo<double>(rate, maxBlockSize), fadeCurve(curve), fadeTimeMs(ms) {}

FilterFade::~FilterFade() {
    terminate();
}

int32_t FilterFade::initialize() {
    sectionA.emplace(sampleRate);
    sectionB.emplace(sampleRate);
    staging.emplace(sampleRate);
    currentIsA = true;
    fader.emplace(blockSize, fadeCurve, sampleRate, fadeTimeMs);
    fader->initialize();
    fader->reset();
    fader->setChannelCount(1);
    fader->setFading(false);
    pending = stored = BiquadCoefficients{};
    changePending = false;
    copies = false;
    ready = true;
    return kAlgoAccepted;
}

int32_t FilterFade::terminate() {
    ready = false;
    sectionA.reset();
    sectionB.reset();
    staging.reset();
    if (fader) fader->terminate();
    fader.reset();
    return kAlgoAccepted;
}

void FilterFade::reset() {
    for (BiquadSection* section : {held(sectionA), held(sectionB)})
        if (section != nullptr) section->filter.clearState();
    if (fader) fader->reset();
}

void FilterFade::setProcessing(bool on) {
    processing = on;
    if (!on)
        for (BiquadSection* section : {held(sectionA), held(sectionB)})
            if (section != nullptr) section->filter.clearState();
    if (fader) fader->setProcessing(on);
}

int32_t FilterFade::setChannelCounts(int32_t inputs, int32_t outputs, int32_t) {
    return inputs == 1 && outputs == 1 ? kAlgoAccepted : kAlgoRefused;
}

void FilterFade::setParameter(int32_t index, double value) {
    switch (index) {
    case kGain:
        gainDb = float(value);
        break;
    case kFrequency:
        frequency = float(value);
        break;
    case kWidth:
        width = float(value);
        break;
    case kType:
        type = float(value);
        break;
    case kBypass: {
        const bool on = value >= kSwitchOn;
        if (on == bypassed) return;
        if (on) {
            // Bypass is a change of coefficients like any other, to the default set, so while
            // processing it fades in.
            applyCoefficients(BiquadCoefficients{});
            bypassed = true;
        } else {
            bypassed = false;
            applyCoefficients(stored);
        }
        return;
    }
    case kFinishNow:
        if (value >= kSwitchOn) finishNow();
        return;
    case kFadeTimeMs:
        if (fader) fader->setFadeTime(float(value));
        return;
    default:
        return;
    }
    designParameters();
}

void FilterFade::designParameters() {
    if (!ready) return;
    BiquadSection& target = processing ? *next() : *current();
    designSection(target, int32_t(type), false, frequency, width, gainDb);
    if (processing) {
        fader->setFading(true);
        carryStates();
    }
    copies = false;
}

// The design is made in `staging`, which leaves the running sections untouched. While bypassed it
// is only stored, and switching bypass off applies it.
void FilterFade::setFilter(int32_t filterType, bool octaveFlag, double hz, double filterWidth, double db) {
    if (!staging) return;
    designSection(*staging, filterType, octaveFlag, hz, filterWidth, db);
    stored = staging->coefficients();
    if (!bypassed) applyCoefficients(stored);
}

// Of several sets that arrive during a fade only the last is kept: if B and then C come while A
// fades in, the filter goes from A to C.
void FilterFade::applyCoefficients(const BiquadCoefficients& c) {
    if (!fader) return;
    if (!processing) {
        current()->load(c);
    } else if (fader->isFading() || changePending) {
        pending = c;
        changePending = true;
    } else {
        startFade(c);
    }
    copies = false;
}

void FilterFade::startFade(const BiquadCoefficients& c) {
    next()->load(c);
    carryStates();
    fader->setFading(true);
}

void FilterFade::carryStates() {
    // The synth side starts the incoming section from the audible one's states; the app side
    // keeps what the section held from its last use.
    if constexpr (!kAppSide) {
        const auto& from = current()->filter.section(0);
        auto& to = next()->filter.section(0);
        to.s1 = from.s1;
        to.s2 = from.s2;
    }
}

void FilterFade::finishNow() {
    // With neither a fade nor a waiting set there is nothing to finish, and the flip below would
    // make the idle section the current one.
    if (!fader || (!fader->isFading() && !changePending)) return;
    if (changePending) {
        // The waiting set replaces the one that was fading in, so the newest coefficients win.
        next()->load(pending);
        changePending = false;
    }
    currentIsA = !currentIsA;
    reset();
    fader->setFading(false);
}

void FilterFade::process(float** inputs, float** outputs, int32_t frames) {
    if (copies)
        copySamples(inputs[0], outputs[0], frames);
    else
        processFilter(inputs[0], outputs[0], frames);
}

void FilterFade::processFilter(const float* input, float* output, int32_t frames) {
    if (!ready) {
        copySamples(input, output, frames);
        return;
    }
    // The cross-fader's buffer holds one maximum block: longer blocks run in pieces.
    const int32_t chunk = std::max(blockSize, 1);
    // With a block size of 256, 600 frames run as 256, 256 and 88. A fade that ends in one piece
    // leaves the next piece to the new section alone.
    for (int32_t done = 0; done < frames; done += chunk)
        filterChunk(input + done, output + done, std::min(chunk, frames - done));
}

void FilterFade::filterChunk(const float* input, float* output, int32_t frames) {
    if (fader->isFading()) {
        // The outgoing section has to run first, into the fader's own buffer: when input and
        // output are the same, the second call overwrites the samples that both sections read.
        float* old = fader->channelBuffer(0);
        runSection(audible(), input, old, frames);
        runSection(incoming(), input, output, frames);
        fader->processChannel(old, output, output, frames);
        if (!fader->isFading()) currentIsA = !currentIsA;
    } else if (bypassed && !changePending) {
        // Reached only with no fade running and no set waiting. Until then a bypassed filter goes
        // on filtering, so that it fades to pass-through and does not jump there.
        copySamples(input, output, frames);
        copies = true;
    } else {
        runSection(audible(), input, output, frames);
        if (changePending) {
            // The flag has to be cleared first, or applyCoefficients() would put the set back into
            // `pending`. The fade then starts with the next piece.
            changePending = false;
            applyCoefficients(pending);
        }
    }
}

void FilterFade::runSection(BiquadSection& section, const float* input, float* output, int32_t frames) {
    if (frames <= 0) return;
    if (section.unity) {
        copySamples(input, output, frames);
        return;
    }
    section.processBlock(input, output, frames);
    flushAfter(section, output[frames - 1]);
}

// A subnormal last sample marks a tail that has died away; clearing the states ends it before it
// runs on in subnormal arithmetic, which is slow on many processors.
void FilterFade::flushAfter(BiquadSection& section, float lastOutput) {
    if (std::fpclassify(lastOutput) == FP_SUBNORMAL) section.filter.clearState();
}

void FilterFade::processPair(FilterFade& left, FilterFade& right, const float* const input[2], float* const output[2],
                             int32_t frames) {
    // The check of `frames` also guards the reads of output[frames - 1] below.
    if (frames <= 0 || !left.onlyFilters(frames) || !right.onlyFilters(frames)) {
        left.processFilter(input[0], output[0], frames);
        right.processFilter(input[1], output[1], frames);
        return;
    }
    BiquadSection& l = left.audible();
    BiquadSection& r = right.audible();
    Tool::Filter::IIRBiQuadFilter::processPair(l.filter, r.filter, input, output, frames);
    flushAfter(l, output[0][frames - 1]);
    flushAfter(r, output[1][frames - 1]);
}

void FilterFade::processCascadePair(FilterFade* const first[2], FilterFade* const second[2], const float* const input[2],
                                    float* const output[2], int32_t frames) {
    bool simple = frames > 0;
    for (int32_t c = 0; c < 2; ++c)
        simple = simple && first[c]->onlyFilters(frames) && second[c]->onlyFilters(frames);
    if (!simple) {
        processPair(*first[0], *first[1], input, output, frames);
        processPair(*second[0], *second[1], output, output, frames);
        return;
    }
    Tool::Filter::IIRBiQuadFilter* firstFilters[2] = {&first[0]->audible().filter, &first[1]->audible().filter};
    Tool::Filter::IIRBiQuadFilter* secondFilters[2] = {&second[0]->audible().filter, &second[1]->audible().filter};
    // The output ends up holding only the second filters' results, so the last samples of the
    // first ones come back separately for the flush.
    float lastOfFirst[2];
    Tool::Filter::IIRBiQuadFilter::processCascadePair(firstFilters, secondFilters, input, output, frames, lastOfFirst);
    for (int32_t c = 0; c < 2; ++c) {
        flushAfter(first[c]->audible(), lastOfFirst[c]);
        flushAfter(second[c]->audible(), output[c][frames - 1]);
    }
}

// During a fade these are the outgoing section's coefficients, since currentIsA flips only at its
// end.
void FilterFade::getCoefficients(BiquadCoefficients& out) const {
    const BiquadSection* section = current();
    out = section != nullptr ? section->coefficients() : BiquadCoefficients{};
}

// A bypassed filter stays active until its fade to pass-through is over and no set is waiting.
bool FilterFade::isActive() const {
    // The flags first: only a bypassed filter asks its fader.
    return !bypassed || changePending || isFading();
}

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
