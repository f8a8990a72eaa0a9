/*
 * Filters a layer's events by key, velocity and routing, transposes them, and holds back note-offs
 * while a pedal is down. Each block first sends the events posted from outside, then acts on pedal
 * changes, then passes the input through one handler per note event, and last settles the key
 * switch. Note state is kept per played key, before transposition, so that a note-off finds the
 * pitch its note-on was sent with. The handlers edit a copy of the event and answer whether it is
 * to be sent.
 */
#include "sonvar/voice/StdLayerParameterAlgo.h"

#include <algorithm>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/voice/NoteEvents.h"
#include "sonvar/voice/NoteIdTable.h"
#include "sonvar/voice/VelocityCurves.h"

namespace Sonvar {

using Brimvale::Kmx::Event;

void StdLayerParameterAlgo::setParameterValue(int32_t parameterId, double value) {
    if (parameterId == 1) bypass_ = value >= 0.5;
}

// The key range applies to the slot-transposed key, while the fully transposed pitch must stay
// within 0..127. The 0.2 margin absorbs float rounding: a low limit of 64 accepts 63.8 and above,
// yet still refuses 63.
bool StdLayerParameterAlgo::inRange(int32_t key, int32_t slotTranspose, float velocity) const {
    const int32_t shifted = key + slotTranspose;
    const float v = velocity * 127.0f;
    return shifted >= settings_.lowKey && shifted <= settings_.highKey && key + totalTranspose(slotTranspose) <= 127 &&
           key + totalTranspose(slotTranspose) >= 0 && v >= float(settings_.lowVelocity) - 0.2f &&
           v <= float(settings_.highVelocity) + 0.2f;
}

void StdLayerParameterAlgo::resetNoteState() {
    std::fill(std::begin(noteOnCount_), std::end(noteOnCount_), 0);
    std::fill(std::begin(sounding_), std::end(sounding_), 0);
    std::fill(std::begin(keyDown_), std::end(keyDown_), 0);
    std::fill(std::begin(transposeAtNoteOn_), std::end(transposeAtNoteOn_), 0);
    // A marker rather than 0, because 0 is a valid transposition of an older note.
    std::fill(std::begin(pendingTranspose_), std::end(pendingTranspose_), kNoTranspose);
    std::fill(std::begin(reverseTranspose_), std::end(reverseTranspose_), 0);
    std::fill(std::begin(sostenutoTranspose_), std::end(sostenutoTranspose_), 0);
    keyOn_.reset();
    sustainHeld_.reset();
    sostenutoHeld_.reset();
    sostenutoKeys_.reset();
}

Brimvale::tresult StdLayerParameterAlgo::initialize(Brimvale::FUnknown* context) {
    addMidiBusses();
    return MidiModuleProcessor::initialize(context);
}

// Also arms the reset that applyReset carries out, once no key is down and no note-on is left
// open. A false answer does not disarm an earlier one.
bool StdLayerParameterAlgo::allKeysReleased() {
    for (int32_t key = 0; key < kKeys; ++key) {
        if (keyDown_[key] > 0 || noteOnCount_[key] > 0) return false;
    }
    resetArmed_ = true;
    return true;
}

void StdLayerParameterAlgo::applyReset() {
    if (!resetArmed_) return;
    resetArmed_ = false;
    resetNoteState();
}

// A block without input still matters when a pedal or the mute has changed, since held keys may
// have to end, or when posted events wait. Only if nothing of the kind applies is the block
// skipped; otherwise the base class decides.
bool StdLayerParameterAlgo::needsProcessing(const BlockContext& context) const {
    const bool switchesIdle = !settings_.keySwitchOn || record_->heldKeys.none();
    EventList* input = blockInput(context);
    const bool noInput = input == nullptr || input->eventCount() == 0;
    const Pedals pedals = readPedals(context, input);
    const bool unchanged = pedals.sustain == previousPedals_.sustain && pedals.sostenuto == previousPedals_.sostenuto &&
                           settings_.midiMute == previousMute_;
    const bool queueEmpty = queueRead_.load(std::memory_order_acquire) == queueWrite_.load(std::memory_order_acquire);
    if (switchesIdle && noInput && unchanged && queueEmpty) return false;
    return MidiModuleProcessor::needsProcessing(context);
}

void StdLayerParameterAlgo::emit(Event& event) {
    if (EventList* output = currentOutput()) output->addEvent(event);
}

// One thread may post while another drains. The counters run freely and only their difference
// counts, so the fill level stays right when they wrap. A full queue answers false and leaves the
// event out.
bool StdLayerParameterAlgo::postEvent(const Event& event) {
    const uint32_t write = queueWrite_.load(std::memory_order_relaxed);
    if (write - queueRead_.load(std::memory_order_acquire) >= kQueueSize) return false;
    queue_[write % kQueueSize] = event;
    // Released after the slot is written, so the draining side does not read a half-written event.
    queueWrite_.store(write + 1, std::memory_order_release);
    return true;
}

void StdLayerParameterAlgo::drainQueue(int32_t offset) {
    uint32_t read = queueRead_.load(std::memory_order_relaxed);
    const uint32_t write = queueWrite_.load(std::memory_order_acquire);
    if (read == write) return;
    for (; read != write; ++read) {
        Event event = queue_[read % kQueueSize];
        // Posted events all take the given block offset and keep their order; the offset they were
        // posted with is replaced.
        event.sampleOffset = offset;
        emit(event);
    }
    // Moved on only after the copies are made, so postEvent cannot overwrite a slot still being
    // read.
    queueRead_.store(read, std::memory_order_release);
}

StdLayerParameterAlgo::Pedals StdLayerParameterAlgo::readPedals(const BlockContext& context, EventList* input) const {
    const MIDIMonitor* monitor = links().monitor;
    if (monitor == nullptr && context.slotProcessor != nullptr) monitor = context.slotProcessor->monitor();
    // Starts from the last known state, so a pedal without news in this block stays as it was.
    Pedals pedals = previousPedals_;
    if (monitor != nullptr) {
        const int32_t channel =
            std::clamp(context.slotProcessor != nullptr ? context.slotProcessor->midiChannel() : 0, 0, MIDIMonitor::kChannels - 1);
        pedals.sustain = monitor->controllerValue(channel, 64) >= 0.5f;
        pedals.sostenuto = monitor->controllerValue(channel, 66) >= 0.5f;
        return pedals;
    }
    // Without a monitor the pedals come from the block's controller events, 64 for sustain and 66
    // for sostenuto. The last one wins: down and up within one block reads as up.
    const int32_t count = input != nullptr ? input->eventCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        const Event* event = input->eventAt(i);
        if (event == nullptr || event->type != NoteEvents::kController) continue;
        const int32_t number = NoteEvents::controllerNumber(*event);
        const bool down = event->noteOn.pitch >= 64; // the controller's 0..127 value
        if (number == 64) pedals.sustain = down;
        if (number == 66) pedals.sostenuto = down;
    }
    return pedals;
}

void StdLayerParameterAlgo::handlePedals(BlockContext& context, const Pedals& pedals, int32_t offset) {
    // Only the step into mute sends controller 123, all notes off; while muted, the handlers keep
    // their notes back.
    if (settings_.midiMute && !previousMute_) {
        Event allOff = NoteEvents::controllerEvent(123, 0, context.getSlotIndex(), offset);
        emit(allOff);
    }
    previousMute_ = settings_.midiMute;
    const Pedals previous = previousPedals_;
    previousPedals_ = pedals;
    if (pedals.sustain && !previous.sustain && settings_.repedalOn) {
        Event repedal;
        repedal.type = NoteEvents::kRepedal;
        repedal.sampleOffset = offset;
        repedal.noteOff.channel = int16_t(context.getSlotIndex());
        emit(repedal);
    }
    // Captures the keys down at this moment; keys pressed later are not held by the pedal. Their
    // transposition is saved too, since a later note on the same key may replace it.
    if (pedals.sostenuto && !previous.sostenuto && settings_.sostenutoOn) {
        for (int32_t key = 0; key < kKeys; ++key) {
            if (keyDown_[key] <= 0) continue;
            sostenutoKeys_.set(size_t(key));
            sostenutoTranspose_[key] = transposeAtNoteOn_[key];
        }
    }
    // Sustain has been lifted. If sostenuto is still down, the keys it holds keep sounding and the
    // rest end; otherwise both sets end and the captured keys are forgotten.
    if (!pedals.sustain && previous.sustain && settings_.sustainOn) {
        if (pedals.sostenuto) {
            releaseKeys(context, sustainHeld_, settings_.sostenutoOn ? sostenutoHeld_ : KeySet{}, offset);
        } else {
            releaseKeys(context, sustainHeld_, KeySet{}, offset);
            releaseKeys(context, sostenutoHeld_, KeySet{}, offset);
            sostenutoKeys_.reset();
        }
    }
    // Under a holding sustain pedal the sostenuto keys wait for it.
    if (!pedals.sostenuto && previous.sostenuto && settings_.sostenutoOn && (!pedals.sustain || !settings_.sustainOn)) {
        releaseKeys(context, sostenutoHeld_, KeySet{}, offset);
        sostenutoKeys_.reset();
    }
}

// Ends or keeps each key of the set, then empties it. The event carries the pitch that sounded:
// key 62 with a transposition of 5 gives 67.
void StdLayerParameterAlgo::releaseKeys(BlockContext& context, KeySet& keys, const KeySet& except, int32_t offset) {
    if (keys.none()) return;
    NoteIdTable* ids = context.getNoteIdTable();
    for (int32_t key = 0; key < kKeys; ++key) {
        if (!keys.test(size_t(key))) continue;
        const int32_t transpose = sostenutoHeld_.test(size_t(key)) ? sostenutoTranspose_[key] : transposeAtNoteOn_[key];
        Event event;
        event.sampleOffset = offset;
        event.noteOff = {int16_t(context.getSlotIndex()), int16_t(std::clamp(key + transpose, 0, 127)), 0.0f,
                         ids != nullptr ? ids->newNoteId() : -1, 0.0f};
        if (keyOn_.test(size_t(key)) || except.test(size_t(key))) {
            // Played again while held (or still held by the other pedal): the key keeps sounding.
            event.type = NoteEvents::kKeep;
            if (context.releaseKeys != nullptr) context.releaseKeys->set(size_t(event.noteOff.pitch));
        } else {
            event.type = NoteEvents::kNoteOff;
            sounding_[key] = 0; // the note-off ends every voice of the key
        }
        // Mute holds back the note-offs, while the keep events still go out.
        if (!settings_.midiMute || event.type == NoteEvents::kKeep) emit(event);
    }
    // Cleared after the loop, because keys may be sostenutoHeld_ itself, which the choice of
    // transposition above reads.
    keys.reset();
}

bool StdLayerParameterAlgo::handleNoteOn(BlockContext& context, Event& event, int32_t slotTranspose) {
    const int32_t key = event.noteOn.pitch;
    if (key < 0 || key >= kKeys) return false;
    // Counted before any filter, because handleNoteOff also takes one off before it filters.
    ++noteOnCount_[key];
    // A refused note still marks its key as down, which allKeysReleased and the sostenuto capture
    // look at.
    if (!context.routingAccepts(event.noteOn.noteId, parent())) {
        ++keyDown_[key];
        return false;
    }
    const float played = event.noteOn.velocity;
    const int32_t total = totalTranspose(slotTranspose);
    event.noteOn.velocity = applyVelocityCurve(settings_.velocityCurve, played);
    // The range is tested with the velocity as played, not as bent by the curve.
    if (!inRange(key, slotTranspose, played)) return false;
    // A key has one stored transposition, so a second note at another one is refused while the key
    // is on; its note-off could not end both pitches.
    if (keyOn_.test(size_t(key)) && transposeAtNoteOn_[key] != total) return false;
    if (total != 0) {
        // Mapped while the event still has the played key, as in handleNoteOff, so both calls pass
        // the same pitch.
        if (NoteIdTable* ids = context.getNoteIdTable()) event.noteOn.noteId = ids->mapEventNoteId(event, false, false);
    }
    keyOn_.set(size_t(key));
    transposeAtNoteOn_[key] = total;
    ++sounding_[key];
    event.noteOn.pitch = int16_t(key + total);
    // Lets a keep event find its way back: key 60 sent as 72 stores -12 at 72. inRange has already
    // kept the index within 0..127.
    reverseTranspose_[key + total] = -total;
    // Under mute the note is tracked but not sent, so the state still fits when its note-off
    // comes.
    return !settings_.midiMute;
}

bool StdLayerParameterAlgo::handleNoteOff(BlockContext& context, Event& event, int32_t slotTranspose,
                                          const Pedals& pedals) {
    const int32_t key = event.noteOff.pitch;
    if (key < 0 || key >= kKeys) return false;
    noteOnCount_[key] = std::max(0, noteOnCount_[key] - 1);
    event.noteOff.velocity = applyVelocityCurve(settings_.velocityCurve, event.noteOff.velocity);
    // A key marked on passes even when the range or the transposition has changed since, so that
    // its note can still end.
    if (!keyOn_.test(size_t(key)) && !inRange(key, slotTranspose, 1.0f)) return false;
    keyOn_.reset(size_t(key));
    if (transposeAtNoteOn_[key] != 0) {
        if (NoteIdTable* ids = context.getNoteIdTable()) event.noteOff.noteId = ids->mapEventNoteId(event, false, false);
    }
    // Sostenuto is asked before sustain, so a captured key waits in its own set and outlasts a
    // sustain release. No note-off goes out now; releaseKeys sends it later.
    if (pedals.sostenuto && settings_.sostenutoOn && sostenutoKeys_.test(size_t(key)) && sounding_[key] > 0) {
        sostenutoHeld_.set(size_t(key));
        return false;
    }
    if (pedals.sustain && settings_.sustainOn) {
        // Only a key that still sounds is held; after an all-notes-off there is nothing to release
        // later.
        if (sounding_[key] > 0) sustainHeld_.set(size_t(key));
        return false;
    }
    sounding_[key] = std::max(0, sounding_[key] - 1);
    // With key 60, an older transposition of 0 and a newer one of 5, the note-offs go to 60 and
    // then 65.
    if (const int32_t pending = pendingTranspose_[key]; pending != kNoTranspose) {
        // The older note of the key ends first, with a note-off of its own.
        pendingTranspose_[key] = kNoTranspose;
        Event older = event;
        older.noteOff.pitch = int16_t(std::clamp(key + pending, 0, 127));
        if (NoteIdTable* ids = context.getNoteIdTable()) older.noteOff.noteId = ids->newNoteId();
        if (!settings_.midiMute) emit(older);
    }
    event.noteOff.pitch = int16_t(std::clamp(key + transposeAtNoteOn_[key], 0, 127));
    return !settings_.midiMute;
}

// Moves a note from one key to another. Both keys must lie in range, otherwise the event is
// dropped whole.
bool StdLayerParameterAlgo::handleNoteChange(BlockContext& context, Event& event, int32_t slotTranspose) {
    const int32_t from = event.noteOn.pitch;
    const int32_t to = NoteEvents::targetKey(event);
    if (from < 0 || from >= kKeys || to < 0 || to >= kKeys) return false;
    if (!context.routingAccepts(event.noteOn.noteId, parent())) return false;
    const float played = event.noteOn.velocity;
    event.noteOn.velocity = applyVelocityCurve(settings_.velocityCurve, played);
    if (!inRange(from, slotTranspose, played) || !inRange(to, slotTranspose, played)) return false;
    const int32_t total = totalTranspose(slotTranspose);
    // The target key may still have a note at its former transposition. That one is set aside for
    // handleNoteOff, which then ends both.
    if (transposeAtNoteOn_[to] != total) {
        pendingTranspose_[to] = transposeAtNoteOn_[to];
        transposeAtNoteOn_[to] = total;
    }
    event.noteOn.pitch = int16_t(from + total);
    NoteEvents::setTargetKey(event, int16_t(to + total));
    return !settings_.midiMute;
}

void StdLayerParameterAlgo::trackKeySwitch(const Event& event) {
    // With transposed switches the keys count from the start key: pitch 26 with a start of 24 is
    // switch 2.
    const int32_t key = event.noteOff.pitch - (settings_.keySwitchTranspose ? settings_.keySwitchStart : 0);
    if (key < 0 || key >= kKeys) return;
    MIDILayerCommunicationData& record = *record_;
    if (event.type == NoteEvents::kKeyDown) {
        record.heldKeys.set(size_t(key));
        record.switchKeys.set(size_t(key));
        record.insertSorted({key, event.sampleOffset});
        record.switchReceived = true;
    } else {
        // Letting go clears only the held mark; the key stays in switchKeys and in the queue.
        record.heldKeys.reset(size_t(key));
    }
}

int32_t StdLayerParameterAlgo::selectedKeySwitch() const {
    MIDILayerCommunicationData& record = *record_;
    // Mode 0 takes the last queued key, or -1 if there is none. The other modes use the switch
    // settled at the end of processEvents.
    if (settings_.keySwitchMode != 0) return record.activeSwitch;
    return record.switchQueue.empty() ? -1 : record.switchQueue.back().key;
}

int32_t StdLayerParameterAlgo::processEvents(BlockContext& context) {
    // Drained before the bypass test, so posted events go out in bypass too.
    drainQueue(context.nestedOffset);
    if (bypass_) {
        passEvents(context);
        return 0;
    }
    EventList* input = currentInput();
    // Input and output may be one list. Walking it while adding to it would meet the events just
    // sent, so only its pedals are read.
    if (input == currentOutput()) input = nullptr;
    const Pedals pedals = readPedals(context, currentInput());
    // Runs before the notes, so keys freed by a pedal end first and the note-offs below meet the
    // new pedal state.
    handlePedals(context, pedals, context.nestedOffset);
    if (input == nullptr) return 0;
    const int32_t slotTranspose = context.slotProcessor != nullptr ? context.slotProcessor->transpose() : 0;
    const int32_t count = input->eventCount();
    for (int32_t i = 0; i < count; ++i) {
        const Event* source = input->eventAt(i);
        if (source == nullptr) continue;
        Event event = *source;
        // Note events end with continue, since their handler has decided on sending; a break leads
        // to the shared emit below.
        switch (event.type) {
        case NoteEvents::kNoteOn:
            if (handleNoteOn(context, event, slotTranspose)) emit(event);
            continue;
        case NoteEvents::kNoteOff:
            if (handleNoteOff(context, event, slotTranspose, pedals)) emit(event);
            continue;
        case NoteEvents::kRetrigger:
            if (handleNoteChange(context, event, slotTranspose)) emit(event);
            continue;
        case NoteEvents::kKeyUp:
        case NoteEvents::kKeyDown:
            if (const int32_t key = event.noteOff.pitch; key >= 0 && key < kKeys)
                keyDown_[key] = event.type == NoteEvents::kKeyUp ? 0 : keyDown_[key] + 1;
            if (settings_.keySwitchOn) trackKeySwitch(event);
            break;
        case NoteEvents::kRepedal:
            // An incoming repedal is dropped here, as handlePedals sends one of its own.
            if (settings_.repedalOn) continue;
            break;
        case NoteEvents::kKeep:
            if (const int32_t key = event.noteOff.pitch; key >= 0 && key < kKeys) {
                if (NoteIdTable* ids = context.getNoteIdTable()) event.noteOff.noteId = ids->newNoteId();
                // The pitch goes back to the played key: 72 with a stored -12 becomes 60.
                event.noteOff.pitch = int16_t(std::clamp(key + reverseTranspose_[key], 0, 127));
                if (context.releaseKeys != nullptr) context.releaseKeys->set(size_t(event.noteOff.pitch));
            }
            break;
        case NoteEvents::kController:
            // All sound off (120) and all notes off (123) end the voices, so a later note-off
            // under a pedal finds nothing to hold.
            if (const int32_t number = NoteEvents::controllerNumber(event); number == 120 || number == 123)
                std::fill(std::begin(sounding_), std::end(sounding_), 0);
            break;
        default: break;
        }
        emit(event);
    }
    // Settled after the loop, when the record has all key events of the block; mode and fallback
    // are written before the search.
    if (settings_.keySwitchOn) {
        record_->keySwitchMode = settings_.keySwitchMode;
        record_->fallbackSwitch = settings_.defaultKeySwitch;
        record_->findActiveSwitch(false);
        record_->keepLastSwitch();
    }
    return 0;
}

} // namespace Sonvar
