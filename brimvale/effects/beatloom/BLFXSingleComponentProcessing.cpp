// The audio side of BLFXSingleComponent: keys, parameter changes, transport and the two passes.

#include <algorithm>
#include <cmath>

#include "brimvale/effects/beatloom/BLFXSingleComponent.h"
#include "brimvale/effects/beatloom/BeatMarkRing.h"
#include "brimvale/effects/beatloom/BeatloomModule.h"
#include "brimvale/effects/beatloom/CycleEffect.h"
#include "brimvale/effects/beatloom/EffectGroups.h"
#include "brimvale/effects/beatloom/GateEffect.h"
#include "brimvale/effects/beatloom/GridSizeParameter.h"
#include "brimvale/effects/beatloom/RecordBuffer.h"
#include "brimvale/effects/beatloom/StutterEffect.h"
#include "brimvale/effects/beatloom/TapeEffect.h"
#include "brimvale/effects/beatloom/TimeStretch.h"
#include "brimvale/sdk/host/IEventList.h"
#include "brimvale/sdk/host/IParamValueQueue.h"
#include "brimvale/sdk/host/IParameterChanges.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

namespace {

// Pitches 53 to 71 switch effects and 48 to 51 choose the grid; pitch 52 lies between the ranges
// and does nothing.
constexpr int32_t kFirstEffectKey = 53;
constexpr int32_t kLastEffectKey = 71;
constexpr int32_t kFirstGridKey = 48;
constexpr int32_t kLastGridKey = 51;
// `updateTransport` doubles slower tempos until they reach this value.
constexpr double kMinTempo = 30.0;
// About 44 samples at 44100 Hz. It shifts an event's due time so that a change close to a grid
// step falls clearly on one side of it.
constexpr double kScheduleLead = 0.001; // seconds

// What one effect key selects: the group, 1 to 4, and its entry, where 0 is left for "no key
// held". The table is indexed by pitch minus 53, and its upper end mixes the groups: pitch 66 is
// entry 1 of group 3, while 67 is entry 7 of group 2.
struct KeyEntry {
    int32_t group;
    int32_t entry;
};

// Pitches 53-71.
constexpr KeyEntry kEffectKeys[] = {
    {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {2, 1}, {2, 2}, {2, 3},
    {2, 4}, {2, 5}, {2, 6}, {3, 1}, {2, 7}, {3, 2}, {4, 1}, {3, 3}, {4, 2},
};

// The stretch factor by group 2's entry: "Slur 2" and "Slur 4" stretch.
float stretchFactorFor(int32_t entry) {
    return entry == 6 ? 2.0f : entry == 7 ? 4.0f : 1.0f;
}

// A sample time that may lie before the start of the stream falls due at once.
uint64_t clampedTime(double time) {
    // Converting a negative double to an unsigned integer is undefined, so early times become 0.
    // An event at sample 0 with no latency would otherwise be due at about -44.
    return time <= 0.0 ? 0 : static_cast<uint64_t>(time);
}

// Whole quarters in the bar, times four: 4/4 gives 16 and both 3/4 and 6/8 give 12. A zero
// denominator gives 0, which `runPass` treats as having no bar.
int32_t barSixteenths(int32_t numerator, int32_t denominator) {
    return denominator != 0 ? ((4 * numerator) / denominator) * 4 : 0;
}

} // namespace

// Channel pointers of one pass into bus 0, advanced by every segment.
struct BLFXSingleComponent::Pass {
    // Slots past `channelCount_` stay null. Each pass makes its own copy, so the second starts
    // again at the first frame of the block.
    std::array<float*, kMaxChannels> inputs{};
    std::array<float*, kMaxChannels> outputs{};
};

int32_t BLFXSingleComponent::latency() const {
    return stretchers_[0] != nullptr ? stretchers_[0]->latency() : 0;
}

// Keys and parameter changes are turned into timed events first, then the transport is updated,
// and then the audio runs in two passes. The events must be queued before the passes, which apply
// them at sixteenth boundaries.
tresult BLFXSingleComponent::process(Kmx::ProcessData& data) {
    if (recorderA_ == nullptr || !BeatloomModule::ready()) {
        return kResultFalse;
    }
    // Set ahead of the early exits below, so even a block without audio keeps the next set-up from
    // reusing this build.
    processedSinceBuild_ = true;
    if (data.inputEvents != nullptr) {
        handleKeys(data);
    }
    if (data.inputParameterChanges != nullptr) {
        handleParameterChanges(data);
    }
    // Runs before this block is recorded, while the write position still shows where the new
    // samples will land.
    beatMarks_->dropOverwritten(recorderB_->writePosition(), data.numSamples);
    updateTransport(data);
    if (data.numInputs == 0 || data.numOutputs == 0 || data.inputs == nullptr || data.outputs == nullptr) {
        return kResultOk;
    }
    // Buses narrower than the set-up (or without channel tables) are not processed.
    const Kmx::BusBuffers& in = data.inputs[0];
    const Kmx::BusBuffers& out = data.outputs[0];
    // Rate and tempo are divisors in the passes. Written as `!(x > 0.0)`, the test also turns away
    // NaN, which `x <= 0.0` would let through.
    if (in.channelBuffers32 == nullptr || out.channelBuffers32 == nullptr || in.numChannels < channelCount_ ||
        out.numChannels < channelCount_ || data.numSamples <= 0 || !(sampleRate_ > 0.0) || !(tempo_ > 0.0)) {
        return kResultOk;
    }
    const uint64_t blockStart = samplePosition_;
    // The first pass runs the cycle effect from input to output; the second works on that output
    // in place. Both start from the same sample position, so the order cannot be swapped.
    runPass(0, data, blockStart);
    runPass(1, data, blockStart);
    return kResultOk;
}

// Keys

void BLFXSingleComponent::handleKeys(Kmx::ProcessData& data) {
    Kmx::IEventList& list = *data.inputEvents;
    const int32_t count = list.eventCount();
    for (int32_t i = 0; i < count; ++i) {
        Kmx::Event event;
        if (list.eventAt(i, event) != kResultOk) {
            continue;
        }
        bool pressed;
        int32_t pitch;
        bool noteOn = event.type == Kmx::Event::kNoteOn;
        if (noteOn) {
            pitch = event.noteOn.pitch;
            // A note-on with velocity 0 is the MIDI form of a note-off, so for the effect keys it
            // counts as a release.
            pressed = event.noteOn.velocity > 0.0f;
        } else if (event.type == Kmx::Event::kNoteOff) {
            pitch = event.noteOff.pitch;
            pressed = false;
        } else {
            continue;
        }
        if (pitch >= kFirstEffectKey && pitch <= kLastEffectKey) {
            handleEffectKey(data, pitch - kFirstEffectKey, pressed, event.sampleOffset);
        } else if (pitch >= kFirstGridKey && pitch <= kLastGridKey) {
            handleGridKey(data, pitch - kFirstGridKey, noteOn, event.sampleOffset);
        }
    }
}

// Each group has its own stack of held keys, and the key on top decides the entry. Pitch 55 is
// index 2, which selects entry 3 of group 1; when the stack is empty the group goes back to entry
// 0.
void BLFXSingleComponent::handleEffectKey(Kmx::ProcessData& data, int32_t key, bool pressed, int32_t offset) {
    const KeyEntry& target = kEffectKeys[key];
    ButtonStack& stack = groupKeys_[static_cast<size_t>(target.group - 1)];
    if (pressed) {
        stack.press(key);
    } else {
        stack.release(key);
    }
    const int32_t entry = stack.empty() ? 0 : kEffectKeys[stack.top()].entry;
    // Tells the host about the change so its parameter follows the key: entry 3 in a group of 8
    // entries is reported as 3/7. If there is no queue to report to, the change is still scheduled
    // below.
    if (data.outputParameterChanges != nullptr) {
        int32_t index = 0;
        const Kmx::ParamId id = EffectGroups::kFirstId + static_cast<uint32_t>(target.group - 1);
        if (Kmx::IParamValueQueue* queue = data.outputParameterChanges->findOrAddQueue(id, index)) {
            const float value =
                static_cast<float>(entry) / static_cast<float>(EffectGroups::entryCount(target.group) - 1);
            queue->addPoint(offset, value, index);
        }
    }
    scheduleGroupChange(target.group, entry, static_cast<int64_t>(samplePosition_) + offset);
}

void BLFXSingleComponent::handleGridKey(Kmx::ProcessData& data, int32_t key, bool pressed, int32_t offset) {
    if (pressed) {
        gridKeys_.press(key);
    } else {
        gridKeys_.release(key);
    }
    // Once no grid key is held, the grid keeps its last size; unlike the groups it has no "off"
    // entry to return to.
    if (data.outputParameterChanges == nullptr || gridKeys_.empty()) {
        return;
    }
    // The key index is the grid index itself: pitch 50 is index 2, a step every quarter note,
    // reported as 2/3.
    const int32_t index = gridKeys_.top();
    scheduleGridChange(index, static_cast<int64_t>(samplePosition_) + offset);
    int32_t at = 0;
    if (Kmx::IParamValueQueue* queue =
            data.outputParameterChanges->findOrAddQueue(GridSizeParameter::kId, at)) {
        queue->addPoint(offset, static_cast<float>(index) / static_cast<float>(GridSizeParameter::kSteps),
                        at);
    }
}

// Parameter changes and events

void BLFXSingleComponent::handleParameterChanges(Kmx::ProcessData& data) {
    Kmx::IParameterChanges& changes = *data.inputParameterChanges;
    const int32_t queues = changes.queueCount();
    for (int32_t q = 0; q < queues; ++q) {
        Kmx::IParamValueQueue* queue = changes.queueAt(q);
        if (queue == nullptr) {
            continue;
        }
        const Kmx::ParamId id = queue->parameterId();
        const int32_t group = EffectGroups::groupOf(id);
        // Other ids, such as the FX buttons, are dropped here. Past this line an id that is
        // neither bypass nor grid size has a group from 1 to 4, so `group - 1` is a valid index.
        if (id != kBypassId && id != GridSizeParameter::kId && group == 0) {
            continue;
        }
        const int32_t points = queue->pointCount();
        for (int32_t p = 0; p < points; ++p) {
            int32_t offset = 0;
            Kmx::ParamValue value = 0.0;
            if (queue->point(p, offset, value) != kResultOk) {
                continue;
            }
            // `samplePosition_` is still the start of the block here, because no pass has run yet.
            const int64_t time = static_cast<int64_t>(samplePosition_) + offset;
            if (id == kBypassId) {
                // Takes effect at once and ignores the offset, so the last readable point sets
                // bypass for the whole block.
                bypass_ = value >= 0.5;
            } else if (id == GridSizeParameter::kId) {
                scheduleGridChange(GridSizeParameter::indexForValue(value), time);
            } else {
                Group& g = groups_[static_cast<size_t>(group - 1)];
                const int32_t entry = EffectGroups::entryForValue(value, EffectGroups::entryCount(group));
                // Compared with the last value received, not with the group's current entry. A
                // host that keeps sending "None" while a key holds entry 3 therefore does not
                // cancel the key; only a new value from the host does.
                if (entry != g.lastReceived) {
                    scheduleGroupChange(group, entry, time);
                    g.lastReceived = entry;
                }
            }
        }
    }
}

void BLFXSingleComponent::scheduleGridChange(int32_t index, int64_t time) {
    // The grid counts in the delayed time of the second pass, hence the added latency. At 44100 Hz
    // with a latency of 1024, a change at sample 10000 is due at 10979.
    const double due = static_cast<double>(time + latency()) - kScheduleLead * sampleRate_;
    events_.push({clampedTime(due), EffectEvent::kGridSize, index});
}

void BLFXSingleComponent::scheduleGroupChange(int32_t group, int32_t entry, int64_t time) {
    // The cycle group is taken before the stretchers' delay, the others after it.
    const double due = group == 3 ? static_cast<double>(time) + kScheduleLead * sampleRate_
                                  : static_cast<double>(time + latency()) - kScheduleLead * sampleRate_;
    // The group number doubles as the event kind, which `applyDueEvents` reads back. With the
    // numbers used for the grid, a change at sample 10000 is due at 10044 for group 3 and at 10979
    // for the others. So a cycle change just before a step waits for the next one, while another
    // group's change just after a step still catches it.
    events_.push({clampedTime(due), group, entry});
}

void BLFXSingleComponent::applyDueEvents() {
    while (const EffectEvent* event = events_.earliest()) {
        // The queue hands out its earliest event first, so the first one that is not yet due ends
        // the search; it stays queued for a later boundary.
        if (event->time > samplePosition_) {
            return;
        }
        if (event->kind == EffectEvent::kGridSize) {
            setGrid(event->value);
        } else if (event->kind >= 1 && event->kind <= EffectGroups::kCount) {
            Group& g = groups_[static_cast<size_t>(event->kind - 1)];
            if (event->value != g.entry) {
                // Going from entry 0 to 3 records 1, from 3 to 5 records 2 and from 5 to 0 records
                // 3. An event that repeats the current entry leaves the transition alone.
                g.transition = event->value == 0 ? 3 : g.entry != 0 ? 2 : 1;
                g.entry = event->value;
            }
        }
        events_.popEarliest();
    }
}

// Transport

void BLFXSingleComponent::updateTransport(const Kmx::ProcessData& data) {
    const int32_t bar = denominator_ != 0 ? (4 * numerator_) / denominator_ : 0;
    const Kmx::ProcessContext* context = data.processContext;
    // While the host plays, its position is taken as it is. Otherwise the code below lets the
    // position run on at the last known tempo.
    if (context != nullptr && (context->state & Kmx::ProcessContext::kPlaying) != 0) {
        // A tempo or rate that is not positive would stall the grid; the last good one stays.
        if (context->tempo > 0.0) {
            tempo_ = context->tempo;
            tempoMultiplier_ = 1.0;
            // At 10 BPM the tempo becomes 40 and the multiplier 4. The positions below are scaled
            // by the same multiplier so that quarters and tempo still agree. The loop ends only
            // because the tempo is positive: zero doubled stays zero.
            while (tempo_ < kMinTempo) {
                tempo_ *= 2.0;
                tempoMultiplier_ *= 2.0;
            }
        }
        if (context->sampleRate > 0.0) {
            sampleRate_ = context->sampleRate;
        }
        numerator_ = context->timeSigNumerator;
        denominator_ = context->timeSigDenominator;
        songPosition_ = context->projectTimeMusic * tempoMultiplier_;
        barStart_ = context->barPositionMusic * tempoMultiplier_;
        // One host bar now spans several bars of the faster count, so the bar start is moved on to
        // the one containing the position. With multiplier 2 in 4/4, a host bar at 4 and position
        // 7 become 8 and 14; the next bar, at 12, has been reached, so the bar start becomes 12.
        if (tempoMultiplier_ != 1.0) {
            const auto repeats = static_cast<int64_t>(std::lround(tempoMultiplier_)) - 1;
            for (int64_t i = 0; i < repeats; ++i) {
                const double next = barStart_ + bar;
                if (songPosition_ < next) {
                    break;
                }
                barStart_ = next;
            }
        }
        return;
    }
    if (sampleRate_ > 0.0) {
        // Quarters covered by this block: 1024 frames at 120 BPM and 44100 Hz move the position by
        // about 0.046. The grid keeps stepping while the host is stopped.
        songPosition_ += tempo_ / 60.0 * data.numSamples / sampleRate_;
    }
    if (songPosition_ >= barStart_ + bar) {
        barStart_ += bar;
    }
}

// Passes

void BLFXSingleComponent::runPass(int32_t pass, const Kmx::ProcessData& data, uint64_t blockStart) {
    // Both passes cover the same samples, so the second rewinds the position the first has
    // advanced.
    samplePosition_ = blockStart;
    Pass state;
    for (int32_t c = 0; c < channelCount_; ++c) {
        state.inputs[static_cast<size_t>(c)] = data.inputs[0].channelBuffers32[c];
        state.outputs[static_cast<size_t>(c)] = data.outputs[0].channelBuffers32[c];
    }
    const int32_t frames = data.numSamples;
    const double rate = sampleRate_;
    // 0.125 seconds at 120 BPM, or 5512.5 samples at 44100 Hz.
    const double sixteenthSeconds = 60.0 / (tempo_ * 4.0);
    // The second pass handles audio that the stretchers delay, so its grid is moved back by the
    // latency, expressed in quarters.
    const double lookBack = pass == 0 ? 0.0 : tempo_ * latency() / (rate * 60.0);
    const int32_t perBar = barSixteenths(numerator_, denominator_);
    // Sixteenths per grid step: factors 4, 2, 1 and 0.5 give 1, 2, 4 and 8. Read once per pass, so
    // a grid change applied midway moves the step positions only from the next pass on.
    const auto perStep = static_cast<int32_t>(std::lround(4.0 / gridFactor_));

    // The position in sixteenths, counted from 1. At 5.3 quarters with the bar starting at 4, `g`
    // is 22.2 and `h` is 6, so the current sixteenth of the bar is 5, counted from 0.
    const double g = (songPosition_ - lookBack) * 4.0 + 1.0;
    const auto h = static_cast<int64_t>(std::floor(g) - barStart_ * 4.0);
    int32_t sixteenth = 0;
    if (perBar != 0) {
        // The second case covers a position before the bar start, which the look-back can cause:
        // with 16 per bar, an `h` of 0 gives 15, the last sixteenth of the previous bar.
        sixteenth =
            h > 0 ? static_cast<int32_t>((h - 1) % perBar) : perBar - static_cast<int32_t>((1 - h) % perBar);
    }
    // The part of the current sixteenth still to come. For a `g` of 22.2 it is 0.8, so at 120 BPM
    // and 44100 Hz the first boundary lies about 4410 samples into the block.
    double phase = 1.0 - (g - std::floor(g));
    auto boundary = static_cast<int64_t>(rate * (phase * sixteenthSeconds));

    const Kmx::ProcessContext* context = data.processContext;
    if (context != nullptr &&
        (context->state & (Kmx::ProcessContext::kCycleActive | Kmx::ProcessContext::kCycleValid)) != 0) {
        // The host's cycle points are scaled like the song position. They can only bring the first
        // boundary forward, as `std::min` never delays it, and a cycle end of 0 is ignored.
        const double end = tempoMultiplier_ * context->cycleEndMusic * 4.0;
        const auto toEnd = static_cast<int64_t>(rate * ((end - g) * sixteenthSeconds));
        if (toEnd <= frames && end != 0.0 && toEnd >= 0) {
            const double start = tempoMultiplier_ * context->cycleStartMusic * 4.0;
            boundary = std::min(boundary, toEnd + static_cast<int64_t>(rate * ((start - std::trunc(start)) *
                                                                               sixteenthSeconds)));
        }
    }

    int64_t done = 0;
    while (boundary < frames) {
        const int32_t next = perBar != 0 ? (sixteenth + 1) % perBar : 0;
        // A step begins where the next sixteenth falls into another group of `perStep`. With 4 per
        // step, 3 to 4 and 15 to 0 are steps, while 4 to 5 is not.
        const bool step = perStep != 0 && next / perStep != sixteenth / perStep;
        const auto n = static_cast<int32_t>(boundary - done);
        if (pass == 1 && beatMarks_->enabled()) {
            // Written before the segment is recorded, so `n` is added to reach the place where the
            // recorder will stand at the boundary. The position wraps: 374800 plus 100 in a buffer
            // of 374850 is 50. The lower bound of 1 keeps the remainder from dividing by zero.
            beatMarks_->write({(recorderB_->writePosition() + n) % std::max(1, recorderB_->length()), next,
                               perBar, step, tempo_});
        }
        // The order matters. The segment brings `samplePosition_` up to the boundary, the events
        // due by then are applied, and only then does the step trigger the effects with the new
        // entries. Triggering first would delay each change by a whole step.
        processSegment(pass, state, n);
        applyDueEvents();
        if (step) {
            gridStep(pass, perStep != 0 ? next / perStep : 0);
        }
        phase += 1.0;
        done = boundary;
        // Computed afresh from the start of the block instead of adding a rounded length, so the
        // half sample in 5512.5 does not build up into drift.
        boundary = static_cast<int64_t>(rate * (phase * sixteenthSeconds));
        sixteenth = next;
    }
    // The frames after the last boundary, or the whole block when no boundary falls inside it.
    processSegment(pass, state, static_cast<int32_t>(frames - done));
}

void BLFXSingleComponent::processSegment(int32_t pass, Pass& state, int32_t frames) {
    if (frames <= 0) {
        return;
    }
    float* const* inputs = state.inputs.data();
    float* const* outputs = state.outputs.data();
    if (pass == 0) {
        cycle_->process(inputs, outputs, frames, bypass_);
    } else {
        // The stretchers come first because the rest of this pass works on their delayed output.
        // The first recorder is written after the stutter and before the tape effect, which shares
        // it. The second takes the finished output, which the beat marks refer to. Both keep
        // recording during bypass.
        for (int32_t c = 0; c < channelCount_; ++c) {
            stretchers_[static_cast<size_t>(c)]->process(frames, outputs[c], outputs[c], bypass_);
        }
        stutter_->process(outputs, frames, bypass_);
        recorderA_->write(outputs, frames);
        tape_->process(outputs, frames, bypass_);
        if (!bypass_) {
            gate_->process(outputs, frames);
        }
        recorderB_->write(outputs, frames);
    }
    // Moves on the pointers and the sample position together, so the next segment and the events'
    // due times refer to the same frame.
    for (int32_t c = 0; c < channelCount_; ++c) {
        state.inputs[static_cast<size_t>(c)] += frames;
        state.outputs[static_cast<size_t>(c)] += frames;
    }
    samplePosition_ += static_cast<uint64_t>(frames);
}

// `gridIndex` is the number of the step within the bar, not the grid size held in `gridIndex_`;
// only the first pass uses it.
void BLFXSingleComponent::gridStep(int32_t pass, int32_t gridIndex) {
    // Samples per step: 22050 for factor 1 at 120 BPM and 44100 Hz, which is four sixteenths of
    // 5512.5.
    const double stepLength = sampleRate_ * 60.0 / (tempo_ * gridFactor_);
    if (pass == 0) {
        Group& cycleGroup = groups_[2];
        cycle_->trigger(cycleGroup.entry, cycleGroup.transition == 1, gridIndex, stepLength);
        // Cleared once used, so only the first step after switching on from entry 0 tells the
        // cycle effect that it is starting.
        cycleGroup.transition = 0;
        return;
    }
    tape_->trigger(groups_[0].entry, stepLength);
    stutter_->trigger(groups_[1].entry, stepLength);
    gate_->trigger(groups_[3].entry, static_cast<int32_t>(stepLength));
    // Group 2 drives both the stutter and the stretchers. The factor is set again at each step, so
    // after "Slur 2" or "Slur 4" is released it returns to 1 at the next step, not in the middle
    // of one.
    const float factor = stretchFactorFor(groups_[1].entry);
    for (int32_t c = 0; c < channelCount_; ++c) {
        stretchers_[static_cast<size_t>(c)]->setStretchFactor(factor);
    }
}

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
