/*
 * Runs one LFO voice for a layer and writes its value, held over each control step, into a
 * modulation buffer. initialize creates the buffer and setupProcessing passes on the rates; then
 * each processEvents call forwards the events, updates the transport and renders the spans between
 * key events. The held-key count, the current value and the rest of a cut step carry over from
 * block to block.
 */
#include "sonvar/voice/MonoLfoAlgo.h"

#include <algorithm>
#include <cstring>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/core/EventList.h"
#include "sonvar/registry/PhraseModuleTables.h"

namespace Sonvar {

MonoLfoAlgo::MonoLfoAlgo() : output_(new ModulationModule(1, 1)), voice_(lfo_, heldNotes_, 0) {
    std::memset(keyMarks_, 0xFF, sizeof keyMarks_);
}

MonoLfoAlgo::~MonoLfoAlgo() {
    output_->release();
}

Brimvale::FUnknown* MonoLfoAlgo::createInstance(void* /*context*/) {
    return static_cast<Brimvale::Kmx::IAudioProcessor*>(new MonoLfoAlgo);
}

Brimvale::tresult MonoLfoAlgo::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == kMonoLfoProcessorClassId) return answerInterface(this, obj);
    return MidiModuleProcessor::findInterface(asked, obj);
}

Brimvale::tresult MonoLfoAlgo::initialize(Brimvale::FUnknown* context) {
    addMidiBusses();
    createModulationBuffer(&outputBuffer_);
    voice_.key = 0;
    voice_.released = false;
    // Triggered here, the voice already runs before the first key arrives.
    voice_.trigger();
    heldCount_ = 0;
    return MidiModuleProcessor::initialize(context);
}

Brimvale::tresult MonoLfoAlgo::setupProcessing(Brimvale::Kmx::ProcessSetup& setup) {
    const Brimvale::tresult result = MidiModuleProcessor::setupProcessing(setup);
    lfo_.setSampleRate(setup.sampleRate);
    voice_.accumulators[0].setSampleRate(float(setup.sampleRate));
    // Comes after setSampleRate on lfo_, so the voice reads the control rate as it stands after
    // that call.
    voice_.setControlRate(lfo_.controlRate);
    return result;
}

void MonoLfoAlgo::setParameterValue(int32_t parameterId, double value) {
    if (parameterId == kBypassId) {
        bypassed_ = monoLfoParameterTable().toPlain(kBypassId, value) >= 0.5;
        return;
    }
    if (parameterId == kPhaseMonitorId) return;
    lfo_.setParameter(parameterId, value);
}

double MonoLfoAlgo::phaseMonitor(int32_t id) const {
    if (id != kPhaseMonitorId || !isEnabled()) return 0.0;
    const PhaseAccumulator& a = voice_.accumulators[0];
    return double(LFO::displayPhase(a.phase, a.phaseIncrement() * a.ticksPerSecond));
}

double MonoLfoAlgo::getParameterValue(int32_t parameterId) {
    if (parameterId == kPhaseMonitorId) return phaseMonitor(parameterId);
    return MidiModuleProcessor::getParameterValue(parameterId);
}

void MonoLfoAlgo::resetState() {
    std::memset(keyMarks_, 0, sizeof keyMarks_);
}

// Audio thread

int32_t MonoLfoAlgo::processEvents(BlockContext& context) {
    // Runs ahead of the early returns below, so events pass on even while bypassed or without a
    // buffer.
    passEvents(context);
    const int32_t offset = std::clamp(context.nestedOffset, 0, kModulationBufferSize);
    // The two clamps keep offset + count within the buffer; an offset at its end leaves a count of
    // 0.
    const int32_t count = std::clamp(context.processData.numSamples, 0, kModulationBufferSize - offset);
    if (outputBuffer_ == nullptr) return 0;
    if (bypassed_) {
        std::fill(outputBuffer_ + offset, outputBuffer_ + offset + count, kMonoLfoBypassValue);
        output_->setValue(0, 0, kMonoLfoBypassValue);
        return 0;
    }
    const Brimvale::Kmx::ProcessContext* host = context.engine != nullptr
                                                     ? context.engine->projectTimeSimulator().getProcessContext(true)
                                                     : context.processData.processContext;
    voice_.accumulators[0].updateTransport(host, true);
    renderWithEvents(currentInput(), offset, count);
    return 0;
}

void MonoLfoAlgo::renderWithEvents(EventList* input, int32_t offset, int32_t count) {
    int32_t at = offset;
    const int32_t end = offset + count;
    const int32_t events = input != nullptr ? input->eventCount() : 0;
    for (int32_t i = 0; i < events; ++i) {
        const Brimvale::Kmx::Event* event = input->eventAt(i);
        if (event == nullptr) continue;
        const int32_t position = offset + event->sampleOffset;
        if (position < offset) continue;
        // Leaving the loop here relies on the events being sorted by sample offset.
        if (position >= end) break;
        // The span before the event is rendered with the old state; a second event on the same
        // sample gives a count of 0, which render ignores.
        render(at, position - at);
        at = position;
        if (event->type == EngineEventType::kKeyUp) {
            heldCount_ = std::max(heldCount_ - 1, 0);
        } else if (event->type == EngineEventType::kKeyDown) {
            // Read before the increment: in first-note mode a second key pressed over a held one
            // does not restart the voice, but the next key after all are up does.
            const bool first = heldCount_ == 0;
            ++heldCount_;
            const int32_t mode = lfo_.trigger.retriggerMode;
            if (mode == TriggerState<1>::kEachNote || (mode == TriggerState<1>::kFirstNote && first)) restart();
        }
    }
    render(at, end - at);
}

void MonoLfoAlgo::restart() {
    // holdSamples_ is left alone, so a restart within a step sounds once that step has run out.
    voice_.start(0, lfo_.trigger.startPhase[0]);
}

void MonoLfoAlgo::render(int32_t offset, int32_t count) {
    if (count <= 0) return;
    float* out = outputBuffer_ + offset;
    if (holdSamples_ > 0) {
        const int32_t n = std::min(holdSamples_, count);
        std::fill(out, out + n, lastValue_);
        holdSamples_ -= n;
        out += n;
        count -= n;
    }
    while (count > 0) {
        const int32_t step = std::min(count, kControlBlock);
        voice_.tick();
        lastValue_ = voice_.value();
        std::fill(out, out + step, lastValue_);
        output_->setValue(0, 0, lastValue_);
        // With a step of 32, say, and 20 samples left, 12 samples of this value wait for the next
        // call.
        if (step < kControlBlock) holdSamples_ = kControlBlock - step;
        out += step;
        count -= step;
    }
}

} // namespace Sonvar
