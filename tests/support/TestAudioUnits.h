/*
 * Gives tests units whose output can be worked out by hand and whose calls can be counted.
 * Registration ties each description to a factory; the gain class serves one of them, the echo
 * class three, and one factory yields null. In a render the gain unit pulls its input into the
 * output buffers and scales it there, while the echo unit first works through the MIDI events and
 * then fills the buffers with one level. Counters, hooks and forced results are public members,
 * which a test sets or reads around the host's calls.
 */
#pragma once
// Small in-process Audio Units for tests and benchmarks: a gain effect and a MIDI-echo
// instrument, both with parameters and factory presets, and their registration.

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/AudioUnit.h"

namespace tonaro::testing {

inline constexpr uint32_t kTestMaker = platform::fourCharCode("Tstu");
inline constexpr platform::AudioComponentDescription kGainEffect{platform::kAudioUnitType_Effect,
                                                                 platform::fourCharCode("gain"), kTestMaker, 0, 0};
inline constexpr platform::AudioComponentDescription kEchoInstrument{platform::kAudioUnitType_MusicDevice,
                                                                     platform::fourCharCode("echo"), kTestMaker, 0, 0};
// Made by the same class as kEchoInstrument; the registration differs in its "MIDIOnly" tag.
inline constexpr platform::AudioComponentDescription kMidiOnlyInstrument{
    platform::kAudioUnitType_MusicDevice, platform::fourCharCode("mido"), kTestMaker, 0, 0};
// Also a TestEchoInstrument behind its factory, so it echoes MIDI and fills its output like the
// instrument.
inline constexpr platform::AudioComponentDescription kMidiProcessor{platform::kAudioUnitType_MIDIProcessor,
                                                                    platform::fourCharCode("arpg"), kTestMaker, 0, 0};
/** Registered, but its factory makes no unit. */
inline constexpr platform::AudioComponentDescription kBrokenEffect{platform::kAudioUnitType_Effect,
                                                                   platform::fourCharCode("brkn"), kTestMaker, 0, 0};

/** Output = pulled input x "gain" (0..2). Presets "Unity" (1) and "Half" (0.5). */
class TestGainUnit final : public platform::AUAudioUnit {
public:
    // Parameters are looked up by this address, not by their place in the tree's list.
    static constexpr platform::AUParameterAddress kGain = 0;

    explicit TestGainUnit(const platform::AudioComponentDescription& d) : AUAudioUnit(d, 1, 1) {
        std::vector<std::shared_ptr<platform::AUParameter>> parameters;
        parameters.push_back(std::make_shared<platform::AUParameter>(kGain, "gain", "Gain", 0.0f, 2.0f, "x", 1.0f));
        setParameterTree(std::make_unique<platform::AUParameterTree>(std::move(parameters)));
    }
    // applyFactoryPreset goes by these numbers, not by the names, so the two must change together.
    std::vector<platform::AUAudioUnitPreset> factoryPresets() const override { return {{0, "Unity"}, {1, "Half"}}; }
    // Counts render calls, including those that end in an error.
    std::atomic<int> renders{0};
    std::atomic<int> resets{0};
    /** Never flags its output silent, as a unit counting down a long tail. */
    std::atomic<bool> keepsTail{false};
    void reset() override {
        AUAudioUnit::reset();
        ++resets;
    }

protected:
    // Number 0 sets the gain to 1; any other number sets it to 0.5.
    void applyFactoryPreset(const platform::AUAudioUnitPreset& preset) override {
        parameterTree()->parameterWithAddress(kGain)->setValueQuietly(preset.number == 0 ? 1.0f : 0.5f);
    }
    platform::OSStatus internalRender(uint32_t& flags, const platform::AudioTimeStamp& ts, uint32_t frames, int64_t,
                                      platform::AudioBufferList& out, std::span<const platform::AURenderEvent>,
                                      const platform::AURenderPullInputBlock* pull) override {
        ++renders;
        // An effect has nothing to scale without an input, so a missing pull block is an error and
        // not silence.
        if (!pull) return platform::kAudioUnitErr_NoConnection;
        uint32_t pullFlags = 0;
        // The input is pulled straight into the output buffers, so no scratch buffer is needed. A
        // failed pull hands its status to the caller before any scaling.
        if (const platform::OSStatus s = (*pull)(&pullFlags, &ts, frames, 0, &out); s != platform::kNoErr) return s;
        // Read once per render, so one gain holds for the whole block: at 0.5 an input sample of
        // 0.8 leaves as 0.4. The render events are not looked at.
        const float gain = parameterTree()->parameterWithAddress(kGain)->value();
        for (uint32_t c = 0; c < out.mNumberBuffers; ++c) {
            auto* data = static_cast<float*>(out.mBuffers[c].mData);
            for (uint32_t i = 0; i < frames; ++i) data[i] *= gain;
        }
        // The pull has its own flags, so the input's silence reaches the caller only through this
        // step. With keepsTail the silence bit is cleared even for silent input; with sounding
        // input and no keepsTail the caller's flags stay as they came.
        if (keepsTail)
            flags &= ~platform::kAudioUnitRenderAction_OutputIsSilence;
        else if (pullFlags & platform::kAudioUnitRenderAction_OutputIsSilence)
            flags |= platform::kAudioUnitRenderAction_OutputIsSilence;
        return platform::kNoErr;
    }
};

/** Outputs "level" (0..1) on both channels while a note is held and echoes every MIDI
    message it receives to its MIDI output; keeps the messages and the host's musical
    context and transport of the last render. Presets "Soft" (0.25) and "Loud" (1). */
class TestEchoInstrument final : public platform::AUAudioUnit {
public:
    static constexpr platform::AUParameterAddress kLevel = 1;
    // Published and settable, but the render does not read it: changing it leaves the output as it
    // is.
    static constexpr platform::AUParameterAddress kTone = 2;
    static constexpr std::size_t kLogCapacity = 1024;
    struct Message {
        uint8_t length;
        uint8_t bytes[3];
        int64_t offset;
    };

    explicit TestEchoInstrument(const platform::AudioComponentDescription& d) : AUAudioUnit(d, 0, 1) {
        std::vector<std::shared_ptr<platform::AUParameter>> parameters;
        parameters.push_back(std::make_shared<platform::AUParameter>(kLevel, "level", "Level", 0.0f, 1.0f, "", 0.5f));
        parameters.push_back(std::make_shared<platform::AUParameter>(kTone, "tone", "Tone", 20.0f, 120.0f, "Hz", 60.0f));
        setParameterTree(std::make_unique<platform::AUParameterTree>(std::move(parameters)));
    }
    std::vector<std::string> MIDIOutputNames() const override { return {"Echo Out"}; }
    std::vector<platform::AUAudioUnitPreset> factoryPresets() const override {
        return {{0, "Soft"}, {1, "Loud"}, {2, ""}};
    }

    // What the last renders saw (read after rendering)
    std::array<Message, kLogCapacity> log{};
    // Number of filled entries in log. It is raised only after the entry is written, and stops at
    // kLogCapacity.
    std::atomic<std::size_t> logged{0};
    /** Runs while render resources are allocated (a test may block it there). */
    std::function<void()> onAllocate;
    /** Runs while the full state is read (a test may block it there), and once it is read. */
    std::function<void()> onFullState, onFullStateRead;
    // The two hooks bracket the base class's read, so a test can act just before the state is
    // taken or after it is complete but not yet returned.
    platform::PropertyList::Dictionary fullState() const override {
        if (onFullState) onFullState();
        platform::PropertyList::Dictionary state = AUAudioUnit::fullState();
        if (onFullStateRead) onFullStateRead();
        return state;
    }
    /** Render answers this status when not 0. */
    std::atomic<platform::OSStatus> failWith{0};
    // These keep their starting values until a render runs with the matching host block set; -1
    // can thus tell "never reported" from a position of 0.
    double tempo = 0, numerator = 0, beat = -1, samplePosition = -1;
    int64_t denominator = 0;
    uint32_t transportFlags = 0;
    // A count of sounding notes, not a list of which: a note-off for any pitch or channel lowers
    // it.
    int held = 0;
    std::atomic<int> renders{0};

    std::vector<std::vector<uint8_t>> messages() const {
        std::vector<std::vector<uint8_t>> out;
        // Each entry is cut to its own length, so a two-byte message comes back as two bytes
        // without the third stored one.
        for (std::size_t i = 0; i < std::min(logged.load(), kLogCapacity); ++i)
            out.emplace_back(log[i].bytes, log[i].bytes + log[i].length);
        return out;
    }

protected:
    bool allocateResources(double, uint32_t) override {
        if (onAllocate) onAllocate();
        return true;
    }
    // Only number 0 is soft; presets 1 and 2 both set the level to 1.
    void applyFactoryPreset(const platform::AUAudioUnitPreset& preset) override {
        parameterTree()->parameterWithAddress(kLevel)->setValueQuietly(preset.number == 0 ? 0.25f : 1.0f);
    }
    platform::OSStatus internalRender(uint32_t&, const platform::AudioTimeStamp& ts, uint32_t frames, int64_t,
                                      platform::AudioBufferList& out, std::span<const platform::AURenderEvent> events,
                                      const platform::AURenderPullInputBlock*) override {
        ++renders;
        // A forced failure comes after the count but before everything else: no event is logged or
        // echoed, held stays as it was and the buffers are not written.
        if (const platform::OSStatus status = failWith.load()) return status;
        if (musicalContextBlock) musicalContextBlock(&tempo, &numerator, &denominator, &beat, nullptr, nullptr);
        if (transportStateBlock) transportStateBlock(&transportFlags, &samplePosition, nullptr, nullptr);
        for (const auto& e : events) {
            if (e.eventType != platform::AURenderEventType::MIDI) continue;
            const std::size_t n = logged.load();
            // Once the log is full, further messages are left out of it but still change held and
            // still go to the MIDI output.
            if (n < kLogCapacity) {
                log[n] = {uint8_t(e.length), {e.data[0], e.data[1], e.data[2]}, e.eventSampleTime};
                logged.store(n + 1);
            }
            // Drops the channel, so notes on all channels share one count: 0x93 becomes 0x90.
            const uint8_t kind = e.data[0] & 0xF0;
            // A note-on with velocity 0 is a note-off in MIDI, so it falls through to the next
            // branch. 90 3C 64 raises held from 0 to 1 and 90 3C 00 brings it back to 0. A stray
            // note-off at 0 is ignored, which keeps the count from going negative; controller
            // 0x7B, all notes off, clears it.
            if (kind == 0x90 && e.data[2] > 0) ++held;
            else if ((kind == 0x80 || kind == 0x90) && held > 0) --held;
            else if (kind == 0xB0 && e.data[1] == 0x7B) held = 0;
            if (MIDIOutputEventBlock)
                MIDIOutputEventBlock(int64_t(ts.mSampleTime) + e.eventSampleTime, 0, e.length, e.data);
        }
        // Decided after all the block's events, so their offsets do not shape the sound: a note-on
        // at offset 100 is heard from frame 0, and a note that starts and ends within one block
        // gives silence.
        const float level = held > 0 ? parameterTree()->parameterWithAddress(kLevel)->value() : 0.0f;
        for (uint32_t c = 0; c < out.mNumberBuffers; ++c) {
            auto* data = static_cast<float*>(out.mBuffers[c].mData);
            std::fill(data, data + frames, level);
        }
        return platform::kNoErr;
    }
};

/** Registers the test units (again, after a registry reset). */
inline void registerTestAudioUnits() {
    auto& registry = platform::AudioComponentRegistry::shared();
    registry.registerSubclass(kGainEffect, "Test Units: Gain", 1,
                              [](const platform::AudioComponentDescription& d) { return std::make_shared<TestGainUnit>(d); });
    registry.registerSubclass(kEchoInstrument, "Test Units: Echo", 1, [](const platform::AudioComponentDescription& d) {
        return std::make_shared<TestEchoInstrument>(d);
    });
    registry.registerSubclass(
        kMidiOnlyInstrument, "Test Units: Echo MIDI", 1,
        [](const platform::AudioComponentDescription& d) { return std::make_shared<TestEchoInstrument>(d); },
        {"MIDIOnly"});
    registry.registerSubclass(kMidiProcessor, "Test Units: Arp", 1, [](const platform::AudioComponentDescription& d) {
        return std::make_shared<TestEchoInstrument>(d);
    });
    // The description can be found like the others, but asking for an instance yields null, for
    // cases about a unit that fails to load.
    registry.registerSubclass(kBrokenEffect, "Test Units: Broken", 1,
                              [](const platform::AudioComponentDescription&) { return nullptr; });
}

/** Takes every test unit (a component of the maker "Test Units") out of the registry again, for a
    case whose later neighbours list the hosted units. */
inline void unregisterTestAudioUnits() {
    auto& registry = platform::AudioComponentRegistry::shared();
    // Goes by the name's prefix, not the maker code: a unit added above must be named "Test Units:
    // ..." to be taken out here.
    for (const platform::AudioComponentInfo& info : registry.components({}))
        if (info.name.rfind("Test Units: ", 0) == 0) registry.unregister(info.description);
}

} // namespace tonaro::testing
