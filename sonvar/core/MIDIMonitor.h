#pragma once
// The MIDI state of one MIDI input port: 153 controllers per channel, key states and times, note
// and phrase counters, and what changed since a reader last looked.

#include <cstdint>

#include "brimvale/sdk/kmx/KmxTypes.h"

namespace Sonvar {

struct BlockContext;
class VoiceParameterSource;

/** What a reader brings to resolve controllers 138..146. */
struct MonitorReadContext {
    /** The controller a reader follows for 138; above 152 or negative: its own value. */
    int32_t controllerIndex = -1;
    float ownValue = 0.0f;
    const VoiceParameterSource* parameterSource = nullptr;
};

/** The reading interface of a monitor and of a one-channel snapshot. */
class IMIDIMonitorControllerContainer {
public:
    static constexpr int32_t kControllers = 153;

    virtual float* valuePtr(int32_t channel, int32_t number) = 0;
    /** Controller 147 + index. */
    virtual float rpnValue(int32_t channel, int32_t index) = 0;
    /** Controller 129. */
    virtual float pitchBend(int32_t channel) = 0;
    virtual bool isResolved(int32_t channel, int32_t number, bool* ownValue, const MonitorReadContext* context) = 0;
    virtual float resolvedValue(int32_t channel, int32_t number, const MonitorReadContext* context) = 0;

protected:
    ~IMIDIMonitorControllerContainer() = default;
};

/** A one-channel copy of the 153 controller values. */
class MIDIMonitorControllerContainer : public IMIDIMonitorControllerContainer {
public:
    float* valuePtr(int32_t channel, int32_t number) override;
    float rpnValue(int32_t channel, int32_t index) override { return *valuePtr(channel, 147 + index); }
    float pitchBend(int32_t channel) override { return *valuePtr(channel, 129); }
    /** False; the out flag is set. */
    bool isResolved(int32_t channel, int32_t number, bool* ownValue, const MonitorReadContext* context) override;
    float resolvedValue(int32_t channel, int32_t number, const MonitorReadContext* context) override;
    virtual ~MIDIMonitorControllerContainer() = default;

    float values[kControllers] = {};
    bool filled = false;
};

/** Written and read on the audio thread; fixed size, nothing allocates after construction.
    The controller values are also read on the controller's thread (`sharedControllerValue`):
    each is stored whole, as a relaxed atomic. Channels outside 0..15, keys outside 0..127 and
    numbers outside 0..152 are ignored. */
class MIDIMonitor final : public IMIDIMonitorControllerContainer {
public:
    static constexpr int32_t kChannels = 16;
    static constexpr int32_t kKeys = 128;
    static constexpr int32_t kRpns = 6;
    static constexpr int32_t kRpnBase = 147;

    /** Change counts and pressure versions of the 16 channels as a reader last saw them. */
    struct CounterRecord {
        int32_t changeCount[kChannels] = {};
        int32_t pressureVersion[kChannels] = {};
    };

    MIDIMonitor();

    /** Audio thread. Every input event of the monitor's port. */
    void handleEvent(const BlockContext& context, const Brimvale::Kmx::Event& event);
    /** Stores the value with its time, crossings and change marks (numbers above 152, and
        channels outside 0..15, store nothing and answer the value); a data-entry change answers
        the derived RPN value. */
    float setController(int32_t channel, int32_t number, int64_t position, float value);
    /** Without time, crossings or RPN handling. */
    void storeValue(int32_t channel, int32_t number, float value);
    /** Clears the change bits of the channel, or of all channels for a negative one. */
    void resetChannel(int32_t channel);
    /** A pedal event when controller 64 of the channel crossed the sustain state, which all
        channels share. */
    bool makeSustainEvent(int32_t channel, Brimvale::Kmx::Event& event);
    int64_t getChangeTime(int32_t channel, int32_t number) const;

    static void snapshotCounters(CounterRecord& record, const MIDIMonitor* monitor);
    /** Copies into `target` what changed in `source` since `record` was taken. */
    static void syncChannel(CounterRecord& record, const MIDIMonitor& source, MIDIMonitor& target, int32_t channel,
                            int64_t position);
    static void copyChannel(CounterRecord& record, const MIDIMonitor& source, MIDIMonitor& target, int32_t channel);
    static void copyControllers(MIDIMonitorControllerContainer& target, IMIDIMonitorControllerContainer& source,
                                int32_t channel, const MonitorReadContext* context);

    float* valuePtr(int32_t channel, int32_t number) override;
    float rpnValue(int32_t channel, int32_t index) override;
    float pitchBend(int32_t channel) override;
    bool isResolved(int32_t channel, int32_t number, bool* ownValue, const MonitorReadContext* context) override;
    float resolvedValue(int32_t channel, int32_t number, const MonitorReadContext* context) override;
    /** Answers `isResolved` and `resolvedValue` instead of this monitor when set. */
    void setResolver(IMIDIMonitorControllerContainer* resolver) { resolver_ = resolver; }

    float controllerValue(int32_t channel, int32_t number) const { return values_[channel][number]; }
    /** Any thread: the controller's last value; 0 outside the channels and numbers. */
    float sharedControllerValue(int32_t channel, int32_t number) const;
    /** Changes of the controller since construction. */
    int32_t changeCount(int32_t channel, int32_t number) const { return controllerChanges_[channel][number]; }
    int32_t channelChangeCount(int32_t channel) const { return changeCount_[channel]; }
    /** Where readers that follow the controller find its value and change count. */
    const float* valueAddress(int32_t channel, int32_t number) const { return &values_[channel][number]; }
    const int32_t* changeCountAddress(int32_t channel, int32_t number) const {
        return &controllerChanges_[channel][number];
    }
    bool hasChanged(int32_t channel, int32_t number) const {
        return (changeBits_[channel][number / 32] & (1u << (number % 32))) != 0;
    }
    /** Crossings of 0.25 (0), 0.5 (1) and 0.75 (2). */
    int32_t crossings(int32_t channel, int32_t number, int32_t threshold) const {
        return crossings_[threshold][channel][number];
    }
    float keyVelocity(int32_t channel, int32_t key) const { return keyVelocity_[channel][key]; }
    float keyPressure(int32_t channel, int32_t key) const { return keyPressure_[channel][key]; }
    int32_t noteOnCount(int32_t channel) const { return noteOns_[channel]; }
    int32_t noteOffCount(int32_t channel) const { return noteOffs_[channel]; }
    int64_t phraseStartTime(int32_t channel) const { return phraseStart_[channel]; }
    int64_t phraseEndTime(int32_t channel) const { return phraseEnd_[channel]; }
    int32_t lastPhraseNoteCount(int32_t channel) const { return lastPhraseNotes_[channel]; }
    int64_t noteOnTime(int32_t channel, int32_t key) const { return noteOnTime_[channel][key]; }
    int32_t lastKey(int32_t channel) const { return lastKey_[channel]; }
    int64_t timeBase() const { return timeBase_; }
    uint32_t relativeChangeTime(int32_t channel, int32_t number) const { return changeTime_[channel][number]; }

    /** A normalised parameter value as the monitor stores controller `number`: pitch bend (129)
        on 14 bits, bipolar or not; 6, 38, 100 and 101 unchanged; the rest on 7 bits. */
    static double controllerToStored(int32_t number, bool bipolar, double value);
    static int32_t toMidi7(double value);
    static int32_t toMidi7OrZero(double value);
    static int32_t toMidi14(double value);

private:
    static bool validChannel(int32_t channel) { return channel >= 0 && channel < kChannels; }
    /** Every write of a controller value: whole, for `sharedControllerValue`. */
    static void storeShared(float& slot, float value);
    void countCrossings(int32_t channel, int32_t number, float before, float after);
    void markChanged(int32_t channel, int32_t number);
    void shiftTimeBase(int64_t position);
    /** Derives RPN r from its data, with the change bookkeeping of number r; answers the value. */
    float deriveRpn(int32_t channel, int32_t rpn);
    void noteOn(int32_t channel, int32_t key, float velocity, int64_t time);
    void noteOff(int32_t channel, int32_t key, int64_t time);

    float keyVelocity_[kChannels][kKeys] = {};
    float keyPressure_[kChannels][kKeys] = {};
    float lastVelocity_[kChannels][kKeys] = {};
    int64_t noteOnTime_[kChannels][kKeys] = {};
    int64_t noteOffTime_[kChannels][kKeys] = {};
    float values_[kChannels][kControllers] = {};
    int32_t rpnData_[kChannels][kRpns][2] = {};
    int32_t noteOns_[kChannels] = {};
    int32_t noteOffs_[kChannels] = {};
    int64_t phraseStart_[kChannels] = {};
    int64_t phraseEnd_[kChannels] = {};
    int32_t lastPhraseNotes_[kChannels] = {};
    int32_t phraseStartCount_[kChannels] = {};
    int64_t lastNoteOnTime_[kChannels] = {};
    int64_t lastNoteOffTime_[kChannels] = {};
    int64_t lastControllerTime_[kChannels] = {};
    uint32_t changeTime_[kChannels][kControllers] = {};
    int64_t timeBase_ = 0;
    int32_t lastKey_[kChannels];
    int32_t lastKeyAny_ = -1;
    float lastVelocityAny_ = 0.0f;
    int64_t lastNoteOnAny_ = 0;
    int64_t lastNoteOffAny_ = 0;
    bool sustain_ = false;
    int32_t lastChange_ = 0;
    int64_t lastChangeTime_ = 0;
    uint8_t lastController_[kChannels] = {};
    int32_t changeCount_[kChannels] = {};
    int32_t pressureVersion_[kChannels] = {};
    uint32_t changeBits_[kChannels][5] = {};
    int32_t controllerChanges_[kChannels][kControllers] = {};
    int32_t crossings_[3][kChannels][kControllers] = {};
    IMIDIMonitorControllerContainer* resolver_ = nullptr;
};

} // namespace Sonvar
