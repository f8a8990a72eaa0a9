/*
 * Runs a component directly, with no effect or host around it. Rig takes it through set-up in its
 * constructor and tears it down in its destructor. Parameter changes queued on the rig go into the
 * next block() and are then cleared, while run() cuts a whole signal into consecutive blocks. The
 * component keeps its state between blocks, so a signal has to be fed in order. The free functions
 * provide repeatable input and move state records in and out through memory streams.
 */
#pragma once
// A component rig for the loop-mashing tests: set-up, a drum loop, block runs and event lists.

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "brimvale/effects/beatloom/BLFXSingleComponent.h"
#include "brimvale/effects/beatloom/BeatloomModule.h"
#include "brimvale/sdk/host/IEventList.h"
#include "brimvale/sdk/host/MemStream.h"
#include "brimvale/sdk/host/ParameterChanges.h"
#include "brimvale/sdk/kmx/LightObject.h"

namespace beatloomtest {

using Brimvale::Beatloom::BLFXSingleComponent;
namespace Kmx = Brimvale::Kmx;

/** A block's note events. */
class EventListDouble final : public Kmx::LightObject<Kmx::IEventList> {
public:
    int32_t eventCount() override { return int32_t(events.size()); }
    Brimvale::tresult eventAt(int32_t index, Kmx::Event& event) override {
        // An index outside the list leaves the caller's event as it was and reports failure.
        if (index < 0 || index >= eventCount()) return Brimvale::kResultFalse;
        event = events[size_t(index)];
        return Brimvale::kResultOk;
    }
    Brimvale::tresult addEvent(Kmx::Event& event) override {
        events.push_back(event);
        return Brimvale::kResultOk;
    }
    // Fills only the half of the event that matches its type. Events stay in the order they were
    // added and are not sorted by offset.
    void note(int16_t pitch, bool on, float velocity = 1.0f, int32_t offset = 0) {
        Kmx::Event event;
        event.sampleOffset = offset;
        event.type = on ? Kmx::Event::kNoteOn : Kmx::Event::kNoteOff;
        if (on) {
            event.noteOn.pitch = pitch;
            event.noteOn.velocity = velocity;
        } else {
            event.noteOff.pitch = pitch;
            event.noteOff.velocity = velocity;
        }
        events.push_back(event);
    }
    std::vector<Kmx::Event> events;
};

/** Two bars of a 120 bpm drum loop at `rate`: noise bursts per sixteenth over a low noise floor,
    so every sample differs and none is 0. */
inline std::vector<float> drumLoop(int32_t frames, double rate = 44100.0, unsigned seed = 5) {
    // The fixed default seed makes each call with the same arguments return the same loop, so
    // separate runs can be compared sample by sample.
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> samples(static_cast<size_t>(frames));
    // At 44100 Hz a sixteenth is 5512.5 samples. It stays fractional so that later steps don't
    // drift: sample 5513 is 0.5 samples into step 1.
    const double sixteenth = rate * 60.0 / (120.0 * 4.0);
    for (int32_t i = 0; i < frames; ++i) {
        const double inStep = std::fmod(i, sixteenth);
        const auto step = int32_t(i / sixteenth) % 16;
        // Every fourth step is louder, which puts an accent on each beat.
        const float accent = step % 4 == 0 ? 0.8f : 0.3f;
        // A burst falls to 1/e in 30 ms, 1323 samples at 44100 Hz, and so to under 2% by the end
        // of its sixteenth.
        const auto decay = float(std::exp(-inStep / (rate * 0.03)));
        // The largest possible peak is 0.02 + 0.81 = 0.83, so the loop stays inside -1 to 1.
        samples[size_t(i)] = 0.02f + noise(generator) * (0.01f + accent * decay);
    }
    return samples;
}

/** An initialised, set-up component driven block by block with stereo buffers. */
struct Rig {
    // The order matters: the component is initialised, told its rate and block size, and only then
    // activated and set processing. The set-up answer is stored instead of asserted, so a test can
    // also try a set-up that should be refused.
    explicit Rig(double rate = 44100.0, int32_t maxBlock = 512) {
        Brimvale::Beatloom::BeatloomModule::initModule(nullptr);
        component = new BLFXSingleComponent();
        component->initialize(nullptr);
        Kmx::ProcessSetup setup;
        setup.sampleRate = rate;
        setup.maxSamplesPerBlock = maxBlock;
        setupResult = component->setupProcessing(setup);
        component->setActive(true);
        component->setProcessing(true);
        changes = new Kmx::ParameterChanges(16);
    }
    // Both objects are reference counted, so they are released and not deleted. The component is
    // terminated first, while the rig still holds its reference.
    ~Rig() {
        changes->release();
        component->terminate();
        component->release();
    }
    // A copy would share the raw pointers and release them a second time.
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Holds a change for the next block(); the offset counts from the start of that block. The
    // index variable receives the queue's index first and then the point's, and neither is needed.
    void queue(Kmx::ParamId id, double value, int32_t offset = 0) {
        int32_t index = 0;
        changes->findOrAddQueue(id, index)->addPoint(offset, value, index);
    }

    /** One block of `frames` from input[at..] (both channels alike) into output[at..]. */
    Brimvale::tresult block(const std::vector<float>& input, std::vector<float>& output, size_t at,
                            int32_t frames, EventListDouble* events = nullptr,
                            Kmx::ParameterChanges* outputChanges = nullptr,
                            Kmx::ProcessContext* context = nullptr) {
        // Works on copies, so the caller's input stays intact whatever the component does with its
        // buffers. Both input and output must hold at least at + frames samples.
        std::vector<float> left(input.begin() + long(at), input.begin() + long(at) + frames), right = left;
        std::vector<float> outLeft(static_cast<size_t>(frames)), outRight(static_cast<size_t>(frames));
        float* ins[] = {left.data(), right.data()};
        float* outs[] = {outLeft.data(), outRight.data()};
        Kmx::BusBuffers inBus{2, 0, ins}, outBus{2, 0, outs};
        Kmx::ProcessData data;
        data.numSamples = frames;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = changes;
        data.outputParameterChanges = outputChanges;
        data.inputEvents = events;
        data.processContext = context;
        const Brimvale::tresult result = component->process(data);
        // Cleared whatever the result, so that a change isn't applied again in the next block.
        changes->clearQueue();
        // Only the left channel goes to the output. The right one is kept in lastRight until the
        // next block replaces it.
        std::copy(outLeft.begin(), outLeft.end(), output.begin() + long(at));
        lastRight = outRight;
        return result;
    }

    /** Runs the whole input in blocks of `frames`; output as long as the input. */
    std::vector<float> run(const std::vector<float>& input, int32_t frames = 512) {
        std::vector<float> output(input.size());
        for (size_t at = 0; at < input.size(); at += size_t(frames)) {
            // The last block takes what is left: 1200 samples in blocks of 512 run as 512, 512 and
            // 176. Changes queued before run() all land in the first block.
            block(input, output, at, int32_t(std::min<size_t>(size_t(frames), input.size() - at)));
        }
        return output;
    }

    BLFXSingleComponent* component = nullptr;
    Kmx::ParameterChanges* changes = nullptr;
    Brimvale::tresult setupResult = Brimvale::kResultFalse;
    std::vector<float> lastRight;
};

/** The bytes written to a state stream. */
inline std::vector<uint8_t> stateBytes(Brimvale::tresult (BLFXSingleComponent::*write)(Brimvale::IBStream*),
                                       BLFXSingleComponent& component) {
    // The record has to fit into these 64 bytes. The write method is passed in, so one helper
    // serves different state writers.
    uint8_t buffer[64] = {};
    auto* stream = new Kmx::MemStream(buffer, sizeof buffer);
    (component.*write)(stream);
    int64_t end = 0;
    // After writing, the stream position is the number of bytes written, which cuts off the unused
    // zeros.
    stream->tell(&end);
    stream->release();
    // Two pointers in braces select the vector's range constructor, which copies the bytes before
    // the local buffer goes away.
    return {buffer, buffer + end};
}

/** Applies a state record through the controller's component-state reader. */
inline void loadState(BLFXSingleComponent& component, std::vector<uint8_t> bytes) {
    auto* stream = new Kmx::MemStream(bytes.data(), int32_t(bytes.size()));
    component.applyComponentState(stream);
    stream->release();
}

} // namespace beatloomtest
