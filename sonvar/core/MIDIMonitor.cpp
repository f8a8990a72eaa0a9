/*
 * Turns a stream of note, pressure and controller events into a table of current MIDI state per
 * channel, with marks that tell readers what changed. handleEvent sorts the events; controllers go
 * through setController, which counts threshold crossings, stores and marks the value and, for
 * data entry, derives an RPN value kept in the same table. A reader keeps a CounterRecord, and
 * syncChannel uses it to copy marked controllers into a second monitor, so it has to run before
 * resetChannel clears the marks. Controllers 138..146 depend on who reads them and are worked out
 * through isResolved and resolvedValue.
 */
#include "sonvar/core/MIDIMonitor.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/EngineEventTypes.h"
#include "sonvar/voice/VoiceParameterSource.h"

namespace Sonvar {

namespace {

constexpr int32_t kMonitorPolyPressure = 3;
constexpr uint16_t kMonitorPedalPressed = 1002;
constexpr uint16_t kMonitorPedalReleased = 1003;
constexpr float kMonitorThresholds[3] = {0.25f, 0.5f, 0.75f};
// Data byte pairs in the order monitorRpnValue reads them: {4, 0} gives 4.0 for RPN 0, and a first
// byte of 64 is the centre, giving 0 for RPNs 1 and 2.
constexpr int32_t kMonitorRpnDefaults[MIDIMonitor::kRpns][2] = {{4, 0}, {64, 0}, {64, 64}, {64, 64}, {64, 64}, {64, 64}};
// Longest distance from timeBase_ before shiftTimeBase moves the base, which keeps the relative
// times within 32 bits.
constexpr int64_t kMonitorTimeSpan = 0x7FFFFFFF;
constexpr int64_t kMonitorTimeRebase = 0x3FFFFFFF;

/** Halves away from zero. */
int32_t monitorNearest(double value) {
    return int32_t(std::round(value));
}

// RPN 0 is a whole part plus hundredths, capped at 24 and 100, so {4, 50} gives 4.5. RPN 1 joins
// both bytes to 14 bits around 8192: {64, 0} gives 0 and {0, 0} gives -1. RPN 2 uses the first
// byte alone, and the remaining ones derive 0.
float monitorRpnValue(int32_t rpn, const int32_t data[2]) {
    switch (rpn) {
    case 0: return float(std::min(data[0], 24) + std::min(data[1], 100) * 0.01);
    case 1: return float(((data[0] << 7 | data[1]) - 8192) * (1.0 / 8192.0));
    case 2: return float(data[0] - 64);
    default: return 0.0f;
    }
}

/** A dummy slot for out-of-range reads through the pointer interface. */
float monitorOutOfRange = 0.0f;

} // namespace

float* MIDIMonitorControllerContainer::valuePtr(int32_t /*channel*/, int32_t number) {
    if (number < 0 || number >= kControllers) {
        // Zeroed at each request, so a value written through an earlier out-of-range pointer is
        // not read back.
        monitorOutOfRange = 0.0f;
        return &monitorOutOfRange;
    }
    return &values[number];
}

// Nothing is left to resolve in a snapshot: copyControllers has already stored the resolved values
// as plain ones.
bool MIDIMonitorControllerContainer::isResolved(int32_t, int32_t, bool* ownValue, const MonitorReadContext*) {
    if (ownValue != nullptr) *ownValue = true;
    return false;
}

float MIDIMonitorControllerContainer::resolvedValue(int32_t channel, int32_t number, const MonitorReadContext*) {
    return *valuePtr(channel, number);
}

MIDIMonitor::MIDIMonitor() {
    // The array has no initialiser in the class; -1 stands for no key played yet, since 0 is a
    // valid key.
    std::fill(std::begin(lastKey_), std::end(lastKey_), -1);
    for (int32_t channel = 0; channel < kChannels; ++channel) {
        float* values = values_[channel];
        // Full scale in 100 and 101 is 127/127, which selects no RPN, so data entry changes no RPN
        // until both have been set.
        values[11] = values[100] = values[101] = 1.0f;
        for (int32_t rpn = 0; rpn < kRpns; ++rpn) {
            rpnData_[channel][rpn][0] = kMonitorRpnDefaults[rpn][0];
            rpnData_[channel][rpn][1] = kMonitorRpnDefaults[rpn][1];
            values[kRpnBase + rpn] = monitorRpnValue(rpn, rpnData_[channel][rpn]);
        }
        // With all bits set and a count of 1, a reader whose record is still zero sees a
        // difference and copies the whole table at its first syncChannel.
        std::fill(std::begin(changeBits_[channel]), std::end(changeBits_[channel]), ~0u);
        ++changeCount_[channel];
    }
}

void MIDIMonitor::handleEvent(const BlockContext& context, const Brimvale::Kmx::Event& event) {
    // Notes take the start of the block, so several in one block share a time; controllers add the
    // nested offset below.
    const int64_t time = context.blockStart;
    switch (event.type) {
    case Brimvale::Kmx::Event::kNoteOn:
        noteOn(event.noteOn.channel, event.noteOn.pitch, event.noteOn.velocity, time);
        return;
    case Brimvale::Kmx::Event::kNoteOff:
        noteOff(event.noteOff.channel, event.noteOff.pitch, time);
        return;
    case kMonitorPolyPressure: {
        const int32_t channel = event.noteOn.channel;
        const int32_t key = event.noteOn.pitch;
        // This event is read through noteOn and carries its pressure where a note-on has its
        // tuning.
        if (validChannel(channel) && key >= 0 && key < kKeys) keyPressure_[channel][key] = event.noteOn.tuning;
        return;
    }
    case EngineEventType::kController: {
        // Controller events lay three 16-bit numbers over the note-on fields: controller number,
        // value 0..127 and channel.
        int16_t payload[3];
        std::memcpy(payload, &event.noteOn, sizeof payload);
        const int32_t channel = payload[2];
        if (!validChannel(channel)) return;
        setController(channel, payload[0], context.blockStart + context.nestedOffset, float(payload[1]) / 127.0f);
        if (payload[0] == 120 || payload[0] == 123) {
            std::fill(std::begin(noteOns_), std::end(noteOns_), 0);
            std::fill(std::begin(noteOffs_), std::end(noteOffs_), 0);
            std::fill(std::begin(keyVelocity_[channel]), std::end(keyVelocity_[channel]), 0.0f);
        }
        return;
    }
    default: return;
    }
}

void MIDIMonitor::noteOn(int32_t channel, int32_t key, float velocity, int64_t time) {
    if (!validChannel(channel) || key < 0 || key >= kKeys) return;
    keyVelocity_[channel][key] = velocity;
    // A velocity of 0 clears the key's velocity but counts neither as a note-on nor as a note-off.
    if (velocity <= 0.0f) return;
    lastVelocityAny_ = lastVelocity_[channel][key] = velocity;
    lastKeyAny_ = lastKey_[channel] = key;
    lastNoteOnAny_ = lastNoteOnTime_[channel] = noteOnTime_[channel][key] = time;
    // Equal counts mean that no note is held, so this note opens a phrase. It must be tested
    // before the increment. Example: at 5 on and 5 off the start count becomes 5; three more
    // notes, all released, end the phrase at 8 and 8 with 3 notes.
    if (noteOffs_[channel] == noteOns_[channel]) {
        phraseStart_[channel] = time;
        phraseStartCount_[channel] = noteOns_[channel];
    }
    ++noteOns_[channel];
}

void MIDIMonitor::noteOff(int32_t channel, int32_t key, int64_t time) {
    if (!validChannel(channel) || key < 0 || key >= kKeys) return;
    lastNoteOffAny_ = lastNoteOffTime_[channel] = noteOffTime_[channel][key] = time;
    keyVelocity_[channel][key] = 0.0f;
    ++noteOffs_[channel];
    if (noteOffs_[channel] == noteOns_[channel]) {
        phraseEnd_[channel] = time;
        lastPhraseNotes_[channel] = noteOns_[channel] - phraseStartCount_[channel];
        phraseStartCount_[channel] = noteOns_[channel];
    }
    // Drops a note-off without a matching note-on. It comes after the phrase test because at 5 and
    // 5 a stray one makes 6, which matches nothing; clamped first, it would end the phrase again
    // and overwrite its note count with 0.
    if (noteOffs_[channel] > noteOns_[channel]) noteOffs_[channel] = noteOns_[channel];
}

void MIDIMonitor::countCrossings(int32_t channel, int32_t number, float before, float after) {
    for (int32_t t = 0; t < 3; ++t) {
        if ((before < kMonitorThresholds[t]) != (after < kMonitorThresholds[t])) ++crossings_[t][channel][number];
    }
}

// Updates three records: the bit says which controller to copy, the channel count tells
// syncChannel that it has to look, and the controller's own count serves readers that follow it
// alone. The 153 numbers take five words; 129 is bit 1 of word 4.
void MIDIMonitor::markChanged(int32_t channel, int32_t number) {
    changeBits_[channel][number / 32] |= 1u << (number % 32);
    ++changeCount_[channel];
    ++controllerChanges_[channel][number];
}

// Moves the base so that the position lies 0x3FFFFFFF after it, and lowers the stored times by the
// same shift. With base 0 and position 0x80000000 the shift is 0x40000001: a stored 0x40000006
// becomes 5, while anything up to the shift becomes 0 and reads as the new base.
void MIDIMonitor::shiftTimeBase(int64_t position) {
    if (position <= timeBase_ + kMonitorTimeSpan) return;
    const int64_t base = position - kMonitorTimeRebase;
    const int64_t shift = base - timeBase_;
    for (auto& channel : changeTime_) {
        for (uint32_t& time : channel) {
            if (time != 0) time = int64_t(time) > shift ? uint32_t(int64_t(time) - shift) : 0u;
        }
    }
    timeBase_ = base;
}

void MIDIMonitor::storeShared(float& slot, float value) { std::atomic_ref<float>(slot).store(value, std::memory_order_relaxed); }

float MIDIMonitor::sharedControllerValue(int32_t channel, int32_t number) const {
    if (number < 0 || number >= kControllers || !validChannel(channel)) return 0.0f;
    // atomic_ref needs a non-const object, hence the cast; the value is just loaded.
    return std::atomic_ref<float>(const_cast<float&>(values_[channel][number])).load(std::memory_order_relaxed);
}

float MIDIMonitor::setController(int32_t channel, int32_t number, int64_t position, float value) {
    if (number < 0 || number >= kControllers || !validChannel(channel)) return value;
    // Needs the old value, so it runs before the store.
    countCrossings(channel, number, values_[channel][number], value);
    storeShared(values_[channel][number], value);
    markChanged(channel, number);
    lastChange_ = number | channel << 8;
    lastChangeTime_ = position;
    lastController_[channel] = uint8_t(number);
    lastControllerTime_[channel] = position;
    // Has to precede the relative time below, which is measured from the possibly moved base.
    shiftTimeBase(position);
    changeTime_[channel][number] = position > timeBase_ ? uint32_t(position - timeBase_) : 0u;
    // Data entry reaches an RPN while 101 is zero and 100 selects 0..5. The stored fraction times
    // 127 gives the byte back: 1/127 in 100 selects RPN 1.
    if ((number == 6 || number == 38) && values_[channel][101] == 0.0f) {
        const int32_t rpn = monitorNearest(values_[channel][100] * 127.0);
        if (rpn >= 0 && rpn < kRpns) {
            rpnData_[channel][rpn][number == 6 ? 0 : 1] = std::clamp(monitorNearest(value * 127.0), 0, 127);
            return deriveRpn(channel, rpn);
        }
    }
    return value;
}

// Works from both data bytes, so either may arrive alone: with {4, 0} stored, a 50 on controller
// 38 gives 4.5.
float MIDIMonitor::deriveRpn(int32_t channel, int32_t rpn) {
    const float derived = monitorRpnValue(rpn, rpnData_[channel][rpn]);
    float& stored = values_[channel][kRpnBase + rpn];
    countCrossings(channel, rpn, stored, derived);
    markChanged(channel, rpn);
    --changeCount_[channel]; // the data-entry change itself was counted already
    storeShared(stored, derived);
    return derived;
}

// Still marks the change, so syncChannel carries it on. Writing 6 or 38 this way leaves the RPN
// data as it was.
void MIDIMonitor::storeValue(int32_t channel, int32_t number, float value) {
    if (number < 0 || number >= kControllers || !validChannel(channel)) return;
    storeShared(values_[channel][number], value);
    markChanged(channel, number);
}

// Clears the bits but not the counts. A reader that syncs afterwards takes the new count without
// copying the changes whose bits are gone.
void MIDIMonitor::resetChannel(int32_t channel) {
    if (channel >= kChannels) return;
    const int32_t first = channel < 0 ? 0 : channel;
    const int32_t last = channel < 0 ? kChannels - 1 : channel;
    for (int32_t c = first; c <= last; ++c) std::fill(std::begin(changeBits_[c]), std::end(changeBits_[c]), 0u);
}

bool MIDIMonitor::makeSustainEvent(int32_t channel, Brimvale::Kmx::Event& event) {
    if (!validChannel(channel)) return false;
    const bool pressed = values_[channel][64] >= 0.5f;
    // Answers true just when the state flips, and leaves the event untouched otherwise. A
    // controller byte of 64 is pressed (0.504) and 63 is not (0.496).
    if (pressed == sustain_) return false;
    sustain_ = pressed;
    event = Brimvale::Kmx::Event{};
    event.type = pressed ? kMonitorPedalPressed : kMonitorPedalReleased;
    event.noteOn.channel = int16_t(channel);
    return true;
}

int64_t MIDIMonitor::getChangeTime(int32_t channel, int32_t number) const {
    if (number < 0 || number >= kControllers || !validChannel(channel)) return timeBase_;
    return timeBase_ + changeTime_[channel][number];
}

// A null monitor gives zero counts, so the first sync with a real one copies everything still
// marked.
void MIDIMonitor::snapshotCounters(CounterRecord& record, const MIDIMonitor* monitor) {
    for (int32_t c = 0; c < kChannels; ++c) {
        record.changeCount[c] = monitor != nullptr ? monitor->changeCount_[c] : 0;
        record.pressureVersion[c] = monitor != nullptr ? monitor->pressureVersion_[c] : 0;
    }
}

void MIDIMonitor::syncChannel(CounterRecord& record, const MIDIMonitor& source, MIDIMonitor& target, int32_t channel,
                              int64_t position) {
    if (!validChannel(channel)) return;
    if (record.changeCount[channel] != source.changeCount_[channel]) {
        record.changeCount[channel] = source.changeCount_[channel];
        for (int32_t number = 0; number < kControllers; ++number) {
            // The bits cover all changes since the last resetChannel, so a controller the reader
            // already has may be copied again.
            if (!source.hasChanged(channel, number)) continue;
            storeShared(target.values_[channel][number], source.values_[channel][number]);
            // Marks the target as well, so that a further monitor can sync from it in turn.
            target.changeBits_[channel][number / 32] |= 1u << (number % 32);
            ++target.controllerChanges_[channel][number];
            target.changeTime_[channel][number] = position > target.timeBase_ ? uint32_t(position - target.timeBase_) : 0u;
        }
        ++target.changeCount_[channel];
    }
    if (record.pressureVersion[channel] != source.pressureVersion_[channel]) {
        record.pressureVersion[channel] = source.pressureVersion_[channel];
        std::copy(std::begin(source.keyPressure_[channel]), std::end(source.keyPressure_[channel]),
                  std::begin(target.keyPressure_[channel]));
        ++target.pressureVersion_[channel];
    }
}

// Copies all values whatever their bits and brings the record up to date, so the next syncChannel
// waits for a newer change. The target's own marks and counts do not move, so its readers are not
// told.
void MIDIMonitor::copyChannel(CounterRecord& record, const MIDIMonitor& source, MIDIMonitor& target, int32_t channel) {
    if (!validChannel(channel)) return;
    record.changeCount[channel] = source.changeCount_[channel];
    record.pressureVersion[channel] = source.pressureVersion_[channel];
    for (int32_t number = 0; number < kControllers; ++number)
        storeShared(target.values_[channel][number], source.values_[channel][number]);
    std::copy(std::begin(source.keyPressure_[channel]), std::end(source.keyPressure_[channel]),
              std::begin(target.keyPressure_[channel]));
}

// Freezes the reader-dependent controllers at their values for this context, so the snapshot suits
// that reader and moment.
void MIDIMonitor::copyControllers(MIDIMonitorControllerContainer& target, IMIDIMonitorControllerContainer& source,
                                  int32_t channel, const MonitorReadContext* context) {
    for (int32_t number = 0; number < kControllers; ++number) {
        target.values[number] = source.isResolved(channel, number, nullptr, context)
                                    ? source.resolvedValue(channel, number, context)
                                    : *source.valuePtr(channel, number);
    }
    target.filled = true;
}

float* MIDIMonitor::valuePtr(int32_t channel, int32_t number) {
    if (number < 0 || number >= kControllers || !validChannel(channel)) {
        monitorOutOfRange = 0.0f;
        return &monitorOutOfRange;
    }
    // Writing through this pointer skips the change marks, the crossings and the atomic store.
    return &values_[channel][number];
}

// Indexes 0..5 are the last entries of the table, 147..152, so 6 is out of range and reads 0.
float MIDIMonitor::rpnValue(int32_t channel, int32_t index) {
    return *valuePtr(channel, kRpnBase + index);
}

float MIDIMonitor::pitchBend(int32_t channel) {
    return *valuePtr(channel, 129);
}

bool MIDIMonitor::isResolved(int32_t channel, int32_t number, bool* ownValue, const MonitorReadContext* context) {
    // A resolver takes over for all numbers, not just 138..146. It must not be this monitor, or
    // the call would recurse without end.
    if (resolver_ != nullptr) return resolver_->isResolved(channel, number, ownValue, context);
    const bool resolved = number >= 138 && number <= 146;
    if (ownValue != nullptr) *ownValue = number == 138 && context != nullptr && context->controllerIndex < 0;
    return resolved;
}

float MIDIMonitor::resolvedValue(int32_t channel, int32_t number, const MonitorReadContext* context) {
    if (resolver_ != nullptr) return resolver_->resolvedValue(channel, number, context);
    if (number == 138 && context != nullptr) {
        const int32_t index = context->controllerIndex;
        // Follows one step only: an index of 1 reads controller 1, and an index of 138 reads the
        // stored entry without resolving it again.
        return index > 152 || index < 0 ? context->ownValue : *valuePtr(channel, index);
    }
    if (number >= 139 && number <= 146 && context != nullptr && context->parameterSource != nullptr)
        return context->parameterSource->parameterValue(number - 138 + 100000);
    return *valuePtr(channel, number);
}

double MIDIMonitor::controllerToStored(int32_t number, bool bipolar, double value) {
    if (number == 129) {
        // Steps 0 and 1 share the bottom, which puts step 8192 exactly in the middle: 0.5 rounds
        // to 8192, and 8191 / 16382 is 0.5 again. The tolerance below removes floating-point
        // residue at that centre.
        const double b = std::clamp((std::round(value * 16383.0) - 1.0) / 16382.0, 0.0, 1.0);
        if (!bipolar) return std::abs(b - 0.5) < 1e-8 ? 0.5 : b;
        const double centred = b * 2.0 - 1.0;
        return std::abs(centred) < 1e-8 ? 0.0 : centred;
    }
    // These hold raw data bytes that setController recovers by multiplying by 127. The scaling
    // below would turn 1/127 into 0 and select RPN 0 instead of 1.
    if (number == 6 || number == 38 || number == 100 || number == 101) return value;
    // The same centring on 7 bits: 0.5 rounds to 64, and 63 / 126 is 0.5.
    return std::clamp((std::round(value * 127.0) - 1.0) / 126.0, 0.0, 1.0);
}

// Reverses the 7-bit scaling of controllerToStored: 0 gives 1, 0.5 gives 64 and 1 gives 127. Byte
// 0 does not come back, which is why toMidi7OrZero treats zero apart.
int32_t MIDIMonitor::toMidi7(double value) {
    return monitorNearest(value * 126.0 + 1.0);
}

int32_t MIDIMonitor::toMidi7OrZero(double value) {
    return std::abs(value) <= 0x1p-52 ? 0 : toMidi7(value);
}

// The 14-bit counterpart: 0 gives 1, 0.5 gives 8192 and 1 gives 16383.
int32_t MIDIMonitor::toMidi14(double value) {
    return monitorNearest(value * 16382.0 + 1.0);
}

} // namespace Sonvar
