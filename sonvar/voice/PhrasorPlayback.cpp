// The phrase player's playback: timing, windows of the phrase, the notes it plays and the
// note-offs it owes.

#include <algorithm>
#include <cmath>

#include "sonvar/core/Engine.h"
#include "sonvar/core/EventList.h"
#include "sonvar/voice/NoteIdTable.h"
#include "sonvar/voice/PhrasorAlgo.h"
#include "sonvar/voice/PhrasorBlock.h"
#include "sonvar/voice/PhrasorEvents.h"

namespace Sonvar {

namespace {

using Brimvale::Kmx::Event;

// Four quarters of 480 ticks.
constexpr double kTicksPerWhole = 1920.0;
// A step with this key plays untransposed; 38 means two semitones up.
constexpr int32_t kStepKeyBase = 36;
// Ticks by which a legato step runs into the next one.
constexpr double kLegatoOverlap = 6.0;
// The monitor takes pitch bend and channel pressure as controller numbers just above the 0 to 127
// of MIDI.
constexpr int32_t kPitchBend = 129;
constexpr int32_t kChannelPressure = 128;
constexpr double kSyncGrid = 120.0;

// Relies on the up and down modes being contiguous, from kUp to kDownUp2.
bool isPatternMode(int32_t mode) {
    return mode >= PhraseNoteSelection::kUp && mode <= PhraseNoteSelection::kDownUp2;
}

} // namespace

// Built-in pattern

PhrasorArpeggio& PhrasorAlgo::builtInPattern() {
    // Allocated once, shared by every player and kept until the process ends.
    static PhrasorArpeggio* pattern = new PhrasorArpeggio;
    return *pattern;
}

void PhrasorAlgo::fillBuiltInPattern() {
    PhrasorArpeggio& pattern = builtInPattern();
    // An existing event means the pattern is already filled, so repeated calls change nothing.
    if (pattern.eventCount() > 0) return;
    pattern.reset();
    pattern.setStepEvents(true);
    StepEvent step;
    step.data1 = kStepKeyBase;
    step.data2 = 127;
    step.end = int32_t(kStepTicks);
    pattern.appendStepEvent(step);
}

// Data and timing

const PhrasorArpeggio* PhrasorAlgo::dataInForce(double& scale) {
    // A loaded phrase keeps its own length. A user pattern is scaled by its pattern length. With
    // the phrase switched off the built-in pattern plays: its header has one 4/4 bar, and 1920 /
    // 16 makes it 120 ticks long. The result can be null, which callers answer with a full stop.
    PhrasorState& state = stateInForce();
    if (state.enablePhrase && !state.userMode) {
        scale = 1.0;
        return state.phrase();
    }
    userArpMode_ = state.userArpMode;
    keyReplace_ = int32_t(state.keyReplace);
    if (state.enablePhrase) {
        scale = state.patternLength;
        return state.pattern();
    }
    scale = 1.0 / 16.0;
    return &builtInPattern();
}

bool PhrasorAlgo::hostTempoInUse() {
    return sync_ || restartMode_ == kSyncToHost;
}

bool PhrasorAlgo::syncRestart() {
    return restartMode_ == kSyncToHost && stateInForce().tempoSync;
}

void PhrasorAlgo::computeTiming(Block& block, const PhrasorArpeggio& data, double scale) {
    const PhraseHeader& header = data.header();
    // Two bars of 3/4 at scale 1 give 2 * 3 / 4 * 1920 = 2880 ticks. An unplayable signature gives
    // 0, which has to be tested for before anything is taken modulo the length.
    phraseLength_ = header.hasPlayableSignature()
                        ? scale * header.bars() * double(header.numerator()) / header.denominator() * kTicksPerWhole
                        : 0.0;
    PhrasorState& state = stateInForce();
    const double tempo = hostTempoInUse() && block.hostTempoValid() ? block.host->tempo : double(state.tempo);
    // At tempo 120, note scale 1 and 48000 Hz this is 0.02 ticks a sample, or 50 samples a tick.
    ticksPerSample_ = tempo * state.noteScale / 60.0 / block.sampleRate * kTicksPerQuarter;
}

void PhrasorAlgo::advance(Block& block, int32_t offset, int32_t count) {
    if (count <= 0) return;
    // During a count-in nothing plays as long as the whole stretch lies before the project's first
    // sample.
    if (block.hostHasPosition() && block.host->projectTimeMusic < 0.0 &&
        block.host->projectTimeSamples + offset + count <= 0)
        return;
    grooveSlot_.commit();
    groove_ = grooveSlot_.inUse();
    double scale = 1.0;
    const PhrasorArpeggio* data = dataInForce(scale);
    if (data == nullptr) {
        fullStop(block);
        return;
    }
    // With note repeat on and no pad held, the phrase is parked at 0 and takes a new variation at
    // once instead of waiting for a beat. The next start is marked as a restart unless the host
    // dictates the position.
    if (noteRepeat_ && !padHeld_) {
        if (!syncRestart()) {
            lastTriggerMs_ = block.nowMs();
            restartPending_ = true;
        }
        currentState_ = variation_;
        position_ = 0.0;
        return;
    }
    selection_.settings.octaveRange = stateInForce().octaveRange;
    selection_.settings.userArpMode = userArpMode_;
    selection_.settings.keyReplace = keyReplace_;
    selection_.settings.velocityMode = velocityMode_;
    selection_.settings.velocityController = velocityController_;
    selection_.settings.fetchController = fetchController_;
    selection_.settings.loopCount = loopCount_;
    selection_.settings.monitor = block.inputMonitor;
    selection_.settings.channel = block.slot;
    computeTiming(block, *data, scale);
    // True means that play has already moved the position. Below, it moves on silently while no
    // notes are generated.
    if (generate(block, *data, offset, count)) return;
    if (phraseLength_ <= 0.0) {
        position_ = 0.0;
        return;
    }
    position_ += count * ticksPerSample_;
    // With a length of 1920, position 1925 becomes 5 when looping; otherwise it stays at 1919, one
    // tick before the end.
    if (position_ >= phraseLength_) position_ = loop_ ? position_ - phraseLength_ : phraseLength_ - 1.0;
}

bool PhrasorAlgo::generate(Block& block, const PhrasorArpeggio& data, int32_t offset, int32_t count) {
    // Absolute sample just after this stretch; note-offs earlier than that are sent now.
    const int64_t due = block.start + offset + count;
    if (playState_ == kWaiting) {
        // The delay is in ticks. A delay of 1 less 100 samples at 0.02 leaves -1, and play uses
        // this negative rest to find the starting sample inside the stretch.
        startDelay_ -= count * ticksPerSample_;
        if (startDelay_ > 0.0) {
            flushNoteOffs(block, due);
            return false;
        }
        playState_ = kPlaying;
        // The restart zeroes the counters before refreshSorted adapts them to the new number of
        // notes.
        if (restartPending_) restartPhrase(block);
        refreshSorted();
    }
    // The held notes are taken in once on entering this state; play leaves the state at the next
    // change point.
    if (playState_ == kRefreshing && refreshPending_) {
        refreshSorted();
        refreshPending_ = false;
    } else if (playState_ != kPlaying && playState_ != kRefreshing) {
        flushNoteOffs(block, due);
        return false;
    }
    if (syncRestart()) {
        double hosted = 0.0;
        if (block.hostPlaying() && block.hostHasPosition() && phraseLength_ > 0.0) {
            // The host counts in quarters: quarter 5 in a phrase of 1920 ticks is 2400, so
            // position 480. fmod keeps the sign, hence the correction for negative times. The
            // host's time belongs to block offset 0, so the offset is added afterwards, which can
            // pass the end again.
            hosted = std::fmod(stateInForce().noteScale * block.host->projectTimeMusic * kTicksPerQuarter, phraseLength_);
            if (hosted < 0.0) hosted += phraseLength_;
            hosted += offset * ticksPerSample_;
            if (hosted >= phraseLength_) hosted = std::fmod(hosted, phraseLength_);
        }
        position_ = hosted;
    }
    // Plays before flushing, because a short note can owe its note-off within this same stretch.
    play(block, data, offset, count);
    flushNoteOffs(block, due);
    return true;
}

void PhrasorAlgo::restartPhrase(Block& block) {
    // Sounding notes are ended first; the position and counters then start from zero.
    flushAll(block, block.samplePos);
    currentTick_ = 0;
    position_ = 0.0;
    loopCount_ = loopsPlayed_ = 0;
    for (int32_t& counter : selection_.laneCounters) counter = 0;
    selection_.arpCounter = 0;
    wrapCounter_ = 0;
    restartPending_ = false;
}

void PhrasorAlgo::refreshSorted() {
    const auto held = int32_t(heldNotes_.size());
    const int32_t old = sortedCount_;
    // The counter has to be reduced by the cycle of the old note count before the new one applies.
    // Going up over 3 notes, counter 7 becomes 1.
    if (held != old && old > 0 && isPatternMode(userArpMode_)) {
        int32_t& k = selection_.arpCounter;
        if (old == 1) {
            k = 1;
        } else if (userArpMode_ == PhraseNoteSelection::kUp || userArpMode_ == PhraseNoteSelection::kDown) {
            k %= old;
        } else if (userArpMode_ == PhraseNoteSelection::kUpDown2 || userArpMode_ == PhraseNoteSelection::kDownUp2) {
            // These modes have a cycle of twice the note count: with 4 notes, counter 9 becomes 1.
            k %= 2 * old;
        } else {
            // The remaining modes have a cycle two steps shorter: with 4 notes it is 6, and
            // counter 8 becomes 2.
            k %= std::max(1, 2 * old - 2);
        }
    }
    if (held != old && old > 0 && held > 0) {
        // Keeps the completed passes and the place within the pass. From 3 to 5 notes, counter 7
        // is 2 passes and place 1, so it becomes 2 * 5 + 1 = 11. With fewer notes the place is
        // limited to the last one.
        for (int32_t& counter : selection_.laneCounters) counter = (counter / old) * held + std::min(counter % old, held - 1);
    }
    sortedNotes_.assign(heldNotes_.begin(), heldNotes_.end());
    sortedCount_ = held;
    const bool stepData = !(stateInForce().enablePhrase && !stateInForce().userMode);
    const bool unsortedMode = userArpMode_ == PhraseNoteSelection::kStep || userArpMode_ == PhraseNoteSelection::kChord ||
                              userArpMode_ == PhraseNoteSelection::kRandom;
    // Step, chord and random modes of step data keep the order of the held notes even when sorting
    // is on. The stable sort leaves equal keys in that order too.
    if (keyMode_ == kSort && !(stepData && unsortedMode)) {
        std::stable_sort(sortedNotes_.begin(), sortedNotes_.end(), [](const Event& a, const Event& b) {
            return PhrasorEvents::eventPitch(a) < PhrasorEvents::eventPitch(b);
        });
    }
    // Has to follow each change of the vector, since assigning can move its storage and the
    // selection is given a bare pointer.
    selection_.setNotes(sortedNotes_.data(), sortedCount_);
}

double PhrasorAlgo::nextChangePoint(const Block& block) const {
    // The host's signature counts only if flagged valid with both numbers positive; otherwise 4/4
    // is used.
    const bool hostSignature = (sync_ || restartMode_ == kSyncToHost) && block.host != nullptr &&
                               (block.host->state & Brimvale::Kmx::ProcessContext::kTimeSigValid) != 0 &&
                               block.host->timeSigNumerator > 0 && block.host->timeSigDenominator > 0;
    const int32_t numerator = hostSignature ? block.host->timeSigNumerator : 4;
    const int32_t denominator = hostSignature ? block.host->timeSigDenominator : 4;
    const double beat = const_cast<PhrasorAlgo*>(this)->stateInForce().noteScale * kTicksPerWhole / denominator;
    // The remaining trigger modes use a grid of one tick, so the change comes practically at once.
    const double grid = triggerMode_ == kNextBeat ? beat : triggerMode_ == kNextMeasure ? numerator * beat : 1.0;
    const double p = position_ + loopsPlayed_ * phraseLength_;
    return std::ceil(p / grid) * grid - loopsPlayed_ * phraseLength_;
}

void PhrasorAlgo::play(Block& block, const PhrasorArpeggio& data, int32_t offset, int32_t count) {
    if (startDelay_ < 0.0) {
        // Continuing the start delay example, -1 tick at 0.02 is -50 samples, so 50 of the 100 are
        // skipped and the rest play.
        const int32_t skip = std::clamp(int32_t(std::lround(count + startDelay_ / ticksPerSample_)), 0, count);
        startDelay_ = 0.0;
        offset += skip;
        count -= skip;
    }
    const PhrasorArpeggio* current = &data;
    if (variation_ != currentState_ || playState_ == kRefreshing) {
        const double line = nextChangePoint(block);
        const double ahead = line - position_;
        // If the line lies beyond this stretch, the old data plays on and the question is asked
        // again next time.
        if (ahead < count * ticksPerSample_) {
            // Stops one tick short of the line so that the old data doesn't play an event lying on
            // it. At position 1900 with the line at 1920, 19 ticks or 950 samples still come from
            // the old data.
            const double before = std::clamp(ahead - 1.0, 0.0, std::max(0.0, phraseLength_ - position_));
            const int32_t samples = std::clamp(int32_t(std::lround(before / ticksPerSample_)), 0, count);
            if (samples > 0 && phraseLength_ > 0.0) playSegment(block, data, offset, samples, before);
            // Note-offs due before the switch go out before a restart can end everything at
            // another sample.
            flushNoteOffs(block, block.start + offset + samples);
            switchVariation(block);
            if (playState_ == kRefreshing) {
                playState_ = kPlaying;
                if (restartPending_) restartPhrase(block);
                refreshSorted();
            }
            double scale = 1.0;
            // The switch can change the data, its length and the tempo, so all are determined anew
            // for the rest of the stretch.
            current = dataInForce(scale);
            if (current == nullptr) {
                fullStop(block);
                return;
            }
            computeTiming(block, *current, scale);
            offset += samples;
            count -= samples;
        }
    }
    // Repeated for the new data, since playSegment needs a length above 0.
    if (phraseLength_ <= 0.0) {
        position_ = 0.0;
        return;
    }
    if (count > 0) playSegment(block, *current, offset, count, count * ticksPerSample_);
}

void PhrasorAlgo::playSegment(Block& block, const PhrasorArpeggio& data, int32_t offset, int32_t samples, double ticks) {
    // While keys are held or note-offs are owed, synced playback asks the engine's time simulator
    // to start at this offset.
    if ((sync_ || syncRestart()) && (heldCount_ > 0 || !pendingNoteOffs_.empty()) && block.context.engine != nullptr)
        block.context.engine->projectTimeSimulator().requestStart(offset, 1);
    PhrasorState& state = stateInForce();
    // Muting ends the sounding notes and gives the input's pitch bend back. The events are still
    // walked below, so the wrap counter keeps running, while emitNote holds back the note-ons.
    if (state.mute) {
        restorePitchBend(block);
        flushAll(block, offset);
        currentTick_ = 0;
    }
    double h = std::fmod(position_, phraseLength_);
    double end = h + ticks;
    if (restartMode_ == kSyncToHost) {
        // A block of 441 samples tolerates 0.48 ticks, so 119.7 and 120.3 both snap to 120. Small
        // errors in the host's position could otherwise make an event on the grid fall into two
        // windows or into none.
        const double tolerance = block.length / 441.0 * 0.48;
        const auto snap = [&](double value) {
            const double r = std::fmod(value, kSyncGrid);
            if (r < tolerance) return value - r;
            if (kSyncGrid - r < tolerance) return value + kSyncGrid - r;
            return value;
        };
        // Set when the previous window's end was snapped; snapping this start as well makes the
        // two windows meet.
        if (hostSyncPhase_) {
            h = snap(h);
            hostSyncPhase_ = false;
        }
        if (h >= 0.0 && block.hostHasPosition() && block.host->projectTimeMusic >= 0.0) {
            end = snap(end);
            hostSyncPhase_ = true;
        }
    }
    // Without held keys or hold nothing is emitted, but the position below still advances.
    if (holdMode_ == kHoldOn || heldCount_ > 0) emitEvents(block, data, h, end, samples, offset);
    bool ended = false;
    if (h + ticks >= phraseLength_) {
        if (loop_) {
            // The ticks are added after this branch: 1900 - 1920 + 40 gives position 20.
            position_ -= phraseLength_;
            ++loopCount_;
            // Not counted while the position comes from the running host. nextChangePoint adds
            // these loops to the position.
            if (!(syncRestart() && block.hostPlaying())) ++loopsPlayed_;
            loopTicks_ += float(phraseLength_);
            selection_.settings.loopCount = loopCount_;
        } else {
            position_ = phraseLength_ - 1.0;
            // From here on generate only sends the note-offs still owed.
            playState_ = kEnded;
            ended = true;
        }
    }
    if (!ended) position_ += ticks;
}

double PhrasorAlgo::swungTime(const PhrasorArpeggio& data, double t) {
    swing_.beats = data.header().numerator();
    swing_.denominator = std::max(1, data.header().denominator());
    return swingTime(swing_, float(t));
}

double PhrasorAlgo::grooveTime(double t) {
    if (groove_ == nullptr || groove_->points().empty()) return t;
    PhrasorState& state = stateInForce();
    // Converts the groove's own resolution to 480 ticks a quarter; a groove of 960 is halved.
    const double grooveScale = kTicksPerQuarter / groove_->resolution();
    const double grooveLength = std::trunc(grooveScale * groove_->length());
    const double cycle = state.noteScale * grooveLength;
    if (cycle <= 0.0) return t;
    // How far a groove point can pull. A user pattern of length 1 has 1920 ticks, giving 1920 *
    // 0.5 * 0.0625 = 60.
    const double window = std::floor(phraseLength_) * 0.5 / std::max(1e-9, double(state.patternLength)) * 0.0625;
    // Adding the ticks of earlier loops lets a groove longer than the phrase run on across its
    // loops; they are taken off again at the end.
    double l = t + loopTicks_;
    const double whole = std::floor(l / cycle);
    l -= whole * cycle;
    double nextCycle = 0.0;
    // Near the end of the cycle the first point of the next one may be closest. In a cycle of
    // 1920, time 1900 becomes -20, within reach of a point at 0, and the cycle is added back
    // later.
    if (cycle - l < window) {
        l -= cycle;
        nextCycle = cycle;
    }
    double best = 0.0;
    double bestDistance = window;
    bool found = false;
    for (double point : groove_->points()) {
        const double at = point * grooveScale * state.noteScale;
        const double distance = std::abs(at - l);
        // Once a point has been found, a later one at the same distance replaces it.
        if (distance < bestDistance || (found && distance == bestDistance)) {
            best = at;
            bestDistance = distance;
            found = true;
        }
    }
    if (!found) return t;
    // Amount 0 leaves the time alone and 1 lands on the point; 0.5 moves 470 towards 480 as far as
    // 475.
    const double moved = l + (best - l) * quantizeAmount_;
    return std::max(0.0, moved + whole * cycle + nextCycle - loopTicks_);
}

bool PhrasorAlgo::lanePlays(const PhrasorArpeggio& data, const PhraseEvent& event) const {
    const PhraseHeader& header = data.header();
    if (event.lane > 3 || header.laneMuted(event.lane)) return false;
    if (header.laneSelection()) {
        if (header.laneByKeyCount()) {
            // One held note tests bit 0, two test bit 1, and four or more test bit 3.
            const int32_t bit = std::clamp(sortedCount_ - 1, 0, 3);
            if ((header.laneKeyMask(event.lane) & (1 << bit)) == 0) return false;
        } else if (event.lane != header.fixedLane() - 1) {
            return false;
        }
    }
    return true;
}

void PhrasorAlgo::emitEvents(Block& block, const PhrasorArpeggio& data, double a, double b, int32_t samples,
                             int32_t start) {
    PhrasorState& state = stateInForce();
    const bool loaded = !data.hasStepEvents();
    const bool builtIn = &data == &builtInPattern();
    // Step data plays as many steps as fit into the phrase length, capped below by the steps
    // stored.
    int32_t n = loaded ? data.eventCount() : builtIn ? 1 : int32_t(phraseLength_ / kStepTicks);
    n = std::min(n, data.eventCount());
    if (sortedCount_ == 0 || !active_ || n <= 0) return;
    // After shortening, the position can lie past the new end. The notes are then ended and this
    // window is left out.
    if (state.patternLengthChanged) {
        state.patternLengthChanged = false;
        if (position_ >= phraseLength_) {
            flushAll(block, start);
            currentTick_ = 0;
            return;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        const PhraseEvent& event = data.eventAt(i);
        double t = swungTime(data, event.start);
        if (loaded || state.userMode) t = grooveTime(t);
        bool wrapped = false;
        // The window includes its start and excludes its end, so an event on the border of two
        // windows plays once. When looping, a window of 1900 to 1940 in 1920 ticks also takes
        // events before tick 20 as wrapped.
        if (!(a <= t && t < b)) {
            if (!(loop_ && b > phraseLength_ && t >= 0.0 && t < b - phraseLength_)) continue;
            wrapped = true;
        }
        if (loaded && !lanePlays(data, event)) continue;
        // In direct mode the notes of a loaded phrase are left out, but its controllers still
        // play. Step events go on to playNote, which sends their controllers first.
        if (loaded && keyMode_ == kDirect && event.status < 0xA0) continue;
        if (t >= phraseLength_ || event.keyReference > 128) continue;
        const double span = b - a > 0.0 ? b - a : 1.0;
        // A wrapped event at tick 5 in that window is 5 - 1900 + 1920 = 25 ticks in; over 2000
        // samples for 40 ticks this is sample 1250. Rounding may reach the block's end, hence the
        // limit.
        const double into = t - a + (wrapped ? phraseLength_ : 0.0);
        const int32_t samplePos =
            std::min(int32_t(std::lround(start + samples * into / span)), block.end() - 1);
        switch (event.status & 0xF0) {
        case PhraseEvent::kNoteOn: playNote(block, data, i, std::max(samplePos, block.offset)); break;
        case PhraseEvent::kPitchBend:
        case PhraseEvent::kChannelPressure:
        case PhraseEvent::kController:
            if (!state.mute) playController(block, event, samplePos);
            break;
        default: break;
        }
    }
}

void PhrasorAlgo::playController(Block& block, const PhraseEvent& event, int32_t samplePos) {
    const int64_t time = block.start + samplePos;
    switch (event.status & 0xF0) {
    case PhraseEvent::kPitchBend: {
        // The 14-bit centre 8192 gives 0 and the maximum 16383 gives 1. The minimum comes out
        // slightly below -1 and is clamped.
        const double value = double((event.data2 << 7 | event.data1) - 8192) / 8191.0;
        monitor_->setController(block.slot, kPitchBend, time, float(std::clamp(value, -1.0, 1.0)));
        break;
    }
    case PhraseEvent::kChannelPressure:
        monitor_->setController(block.slot, kChannelPressure, time, float(event.data1) / 127.0f);
        break;
    default:
        // Values 1 to 127 spread over 0 to 1; value 0 would be negative and is clamped to 0.
        monitor_->setController(block.slot, event.data1, time,
                                float(std::clamp((double(event.data2) - 1.0) / 126.0, 0.0, 1.0)));
        break;
    }
}

void PhrasorAlgo::playUserControllers(Block& block, const StepEvent& step, int32_t samplePos) {
    // A negative controller number marks a slot without a controller.
    for (int32_t n = 0; n < 3; ++n)
        if (userCC_[n] >= 0 && userCCOn_[n])
            monitor_->setController(block.slot, userCC_[n], block.start + samplePos, step.controllers[n]);
}

void PhrasorAlgo::playNote(Block& block, const PhrasorArpeggio& data, int32_t index, int32_t samplePos) {
    PhrasorState& state = stateInForce();
    const PhraseEvent& event = data.eventAt(index);
    const float velocity = float(event.data2);
    double length = double(event.end) - event.start;
    int32_t count = 0;
    if (data.hasStepEvents()) {
        const StepEvent& step = data.stepAt(index);
        currentTick_ = index;
        if (state.wrap > 0) {
            // With a wrap of 8 the note sequence starts over on steps 0, 8 and 16. Switched-off
            // steps count too, as they are only dropped further down.
            if (wrapCounter_ % state.wrap == 0) selection_.arpCounter = 0;
            ++wrapCounter_;
        }
        // Legato lasts until the next switched-on step, or the phrase end if none follows, plus
        // the overlap. From 240 to a step at 480 that is 246 ticks; the gate scale doesn't apply.
        if (step.legato != 0) {
            double next = phraseLength_;
            for (int32_t j = index + 1; j < data.eventCount(); ++j)
                if (data.stepAt(j).stepOn != 0) {
                    next = data.stepAt(j).start;
                    break;
                }
            length = next + kLegatoOverlap - event.start;
        } else if (&data != &builtInPattern()) {
            length *= state.gateScale;
        }
        // Sent before the return below, so a switched-off step still moves its controllers.
        if (state.enablePhrase) playUserControllers(block, step, samplePos);
        if (keyMode_ == kDirect || step.stepOn == 0) return;
        const int32_t transpose = int32_t(event.data1) - kStepKeyBase;
        count = userArpMode_ == PhraseNoteSelection::kChord
                    ? selection_.chordNotes(transpose, velocity, selected_)
                    : selection_.patternNotes(transpose, velocity, step.keySelection, selected_);
    } else {
        length *= state.gateScale;
        const PhraseHeader& header = data.header();
        const int32_t r = event.keyReference;
        SelectedNote& note = selected_[0];
        // The key reference picks the source. With 4 chord keys and a last noise of 6, references
        // 1 to 4 are chord notes, 5 and 6 are noises with fixed keys, and others follow the lane.
        if (header.chordKeys() != 0 && r <= header.chordKeys()) {
            count = selection_.chordNote(event.data1, r, velocity, header, note) ? 1 : 0;
        } else if (header.noiseLast() != 0 && r > header.chordKeys() && r <= header.noiseLast() && sortedCount_ > 0) {
            if (state.filterNoises) return;
            note = {event.data1, selection_.velocityFor(velocity, r - header.chordKeys() - 1)};
            count = 1;
        } else {
            count = selection_.laneNote(event, velocity, header, note) ? 1 : 0;
        }
        if (keyMode_ == kDirect) return;
    }
    for (int32_t i = 0; i < count; ++i) emitNote(block, selected_[i], samplePos, length);
}

void PhrasorAlgo::emitNote(Block& block, const SelectedNote& note, int32_t samplePos, double lengthTicks) {
    PhrasorState& state = stateInForce();
    const int32_t noteId = block.ids != nullptr ? block.ids->assign(lastNoteId_, true, false) : -1;
    // Velocity never falls to 0, which receivers may take for a note-off.
    const float velocity = std::clamp(note.velocity / 127.0f * state.velocityScale, 1.0f / 127.0f, 1.0f);
    const double samples = ticksPerSample_ > 0.0 ? std::max(0.0, lengthTicks) / ticksPerSample_ : 0.0;
    int32_t at = samplePos;
    // Done before the note-on is built, because it ends a sounding note of the same key and may
    // move the new note's sample through the last argument.
    addNoteOff(block, block.start + samplePos + int64_t(std::llround(samples)), note.key, block.slot, noteId, at);
    if (state.mute) return;
    Event on;
    on.type = Event::kNoteOn;
    on.sampleOffset = at;
    on.noteOn = {int16_t(block.slot), int16_t(note.key), 0.0f, velocity, 0, noteId};
    block.output->addEvent(on);
}

// Note-offs

void PhrasorAlgo::emitNoteOff(Block& block, const PendingNoteOff& entry, int32_t offset) {
    Event off;
    off.type = Event::kNoteOff;
    off.sampleOffset = std::clamp(offset, 0, std::max(0, block.end() - 1));
    off.noteOff = {entry.channel, entry.pitch, 0.0f, entry.noteId, 0.0f};
    block.output->addEvent(off);
}

void PhrasorAlgo::addNoteOff(Block& block, int64_t time, int32_t pitch, int32_t channel, int32_t noteId,
                             int32_t& samplePos) {
    // At most one note-off is pending per pitch. The old note ends one sample before the new one;
    // at sample 0 there is no room, so the new note moves to 1 and the old one ends at 0.
    for (size_t i = 0; i < pendingNoteOffs_.size();) {
        if (pendingNoteOffs_[i].pitch != pitch) {
            ++i;
            continue;
        }
        if (samplePos == 0) samplePos = 1;
        emitNoteOff(block, pendingNoteOffs_[i], std::max(samplePos - 1, 0));
        pendingNoteOffs_.erase(pendingNoteOffs_.begin() + std::ptrdiff_t(i));
    }
    // When the list is full, the oldest note ends early, so no note loses its note-off and the
    // list stays within its capacity.
    if (pendingNoteOffs_.size() >= size_t(kNoteCapacity)) {
        emitNoteOff(block, pendingNoteOffs_.front(), samplePos);
        pendingNoteOffs_.erase(pendingNoteOffs_.begin());
    }
    pendingNoteOffs_.push_back({time, int16_t(pitch), int16_t(channel), noteId});
}

void PhrasorAlgo::flushNoteOffs(Block& block, int64_t to) {
    for (size_t i = 0; i < pendingNoteOffs_.size();) {
        const PendingNoteOff& entry = pendingNoteOffs_[i];
        // An entry due exactly at the limit belongs to the next stretch.
        if (entry.time >= to) {
            ++i;
            continue;
        }
        // The entry is sent before erasing, which would leave the reference pointing at another
        // element. A time already past goes out at the block's offset. The index stays put, as the
        // next entry moves into its place.
        emitNoteOff(block, entry, int32_t(std::max<int64_t>(entry.time - block.start, block.offset)));
        pendingNoteOffs_.erase(pendingNoteOffs_.begin() + std::ptrdiff_t(i));
    }
}

void PhrasorAlgo::flushAll(Block& block, int32_t offset) {
    for (const PendingNoteOff& entry : pendingNoteOffs_) emitNoteOff(block, entry, offset);
    pendingNoteOffs_.clear();
    currentTick_ = 0;
}

void PhrasorAlgo::restorePitchBend(Block& block) {
    // When the input monitor is the player's own, there is no separate input value to return to.
    if (block.inputMonitor == nullptr || block.inputMonitor == monitor_.get()) return;
    const float input = block.inputMonitor->controllerValue(block.slot, kPitchBend);
    if (monitor_->controllerValue(block.slot, kPitchBend) != input)
        monitor_->setController(block.slot, kPitchBend, block.start, input);
}

void PhrasorAlgo::fullStop(Block& block) {
    holdModeChanged_ = false;
    position_ = 0.0;
    loopCount_ = loopsPlayed_ = 0;
    loopTicks_ = 0.0f;
    selection_.resetCounters();
    heldNotes_.clear();
    sortedNotes_.clear();
    sortedCount_ = 0;
    selection_.setNotes(sortedNotes_.data(), 0);
    wrapCounter_ = 0;
    // Ends the sounding notes at the current sample, kept inside the block. The held notes are
    // already forgotten, so new keys are needed to play again.
    flushAll(block, std::clamp(block.samplePos, block.offset, std::max(block.offset, block.end() - 1)));
    heldCount_ = 0;
    playState_ = kStopped;
    restorePitchBend(block);
}

void PhrasorAlgo::switchVariation(Block& block) {
    if (variation_ == currentState_) return;
    currentState_ = variation_;
    stateInForce().patternLengthChanged = false;
    // With host sync the position is derived from the host, so a new variation joins in there
    // instead of restarting.
    if (restartOnVariation_ && !syncRestart()) {
        lastTriggerMs_ = block.nowMs();
        restartPending_ = true;
    }
}

} // namespace Sonvar
