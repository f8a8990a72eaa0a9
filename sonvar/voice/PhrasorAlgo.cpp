/*
 * Tracks the keys held at the MIDI input and decides when the phrase waits, restarts, refreshes or
 * stops. Each block runs through processEvents: swing and controllers are brought up to date, then
 * either everything stops and the events pass through, or the input is handled event by event, the
 * rest of the block is played and the recorder runs last. An accepted note first plays the phrase
 * up to its own sample, so events are expected in ascending sample offset. Parameter changes land
 * in members or the main state, and some only leave a flag or an old controller number for the
 * next block to act on. The held notes, their count, the play state and the start delay link input
 * to playback.
 */
#include "sonvar/voice/PhrasorAlgo.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "sonvar/core/ComponentLayout.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/registry/PhraseModuleTables.h"
#include "sonvar/voice/NoteEvents.h"
#include "sonvar/voice/PhrasorBlock.h"
#include "sonvar/voice/PhrasorEvents.h"
#include "sonvar/voice/PhrasorLayout.h"

namespace Sonvar {

namespace {

using Brimvale::Kmx::Event;
using PhrasorEvents::eventNoteId;
using PhrasorEvents::eventPitch;
using PhrasorEvents::eventVelocity;

constexpr int32_t kAllNotesOff = 123;
// Event velocities are floats scaled by 127, so a value may land just beside a whole number. With
// a low limit of 100, 99.8 and up still passes.
constexpr double kVelocityTolerance = 0.2;
// Component parameters carry their group in the upper 16 bits and the local id in the lower 16.
constexpr uint32_t kRecorderStateId = uint32_t(PhrasorAlgo::kRecorderGroup) << 16 | EventRecorderComponent::kStateId;

double plainOf(int32_t id, double normalized) {
    return phrasorParameterTable().toPlain(id, normalized);
}

// noteStarted also receives pressure events standing in for keys, so it has to tell real note-ons
// apart.
bool isNoteOn(const Event& event) {
    return event.type == Event::kNoteOn;
}

} // namespace

PhrasorAlgo::PhrasorAlgo() : mainState_(new PhrasorState), monitor_(std::make_unique<MIDIMonitor>()) {
    // push_back must not allocate on the audio thread, which is why handleEvent and handlePressure
    // check kNoteCapacity before they add a held note.
    heldNotes_.reserve(kNoteCapacity);
    sortedNotes_.reserve(kNoteCapacity);
    pendingNoteOffs_.reserve(kNoteCapacity);
    swing_.gridFactor = 0.25f;
    const ParameterTable& own = phrasorParameterTable();
    // Rows flagged kDataValued are left out because a normalized number cannot express them; their
    // content arrives through setParameterData.
    for (int32_t i = 0; i < own.count; ++i) {
        const ParameterDef& row = own.rows[i];
        if (PhrasorState::isStateId(row.id) && (row.flags & ParameterDef::kDataValued) == 0)
            mainState_->setStateParameter(row.id, row.defaultNormalized);
    }
    const ComponentLayout& layout = phrasorComponentLayout();
    // Slot n - 1 holds variation n for 1 to 7, and the last slot holds the recorder. Variation 0
    // is mainState_, which is not in this array. variationState and recorder cast without a check,
    // so they depend on exactly this order.
    Sonvar::ComponentBase* components[kVariations] = {};
    for (int32_t n = 1; n < kVariations; ++n) {
        components[n - 1] = new PhrasorState;
        layout.applyDefaults(*components[n - 1], n);
    }
    components[kVariations - 1] = new EventRecorderComponent;
    layout.applyDefaults(*components[kVariations - 1], kRecorderGroup);
    setComponents(components, kVariations);
}

// Only the main state is deleted here, since it is the one state that was not handed to
// setComponents.
PhrasorAlgo::~PhrasorAlgo() {
    delete mainState_;
}

Brimvale::tresult PhrasorAlgo::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == kPhrasorProcessorClassId) return answerInterface(this, obj);
    return MidiModuleProcessor::findInterface(asked, obj);
}

Brimvale::tresult PhrasorAlgo::initialize(Brimvale::FUnknown* context) {
    addMidiBusses();
    return MidiModuleProcessor::initialize(context);
}

const ComponentLayout* PhrasorAlgo::getComponentLayout() const {
    return &phrasorComponentLayout();
}

int32_t PhrasorAlgo::setupLinks(LinkContext& link) {
    // After an earlier pass the link may already carry this module's own monitor. The previous
    // input is then kept, as the module would otherwise copy its controllers from itself.
    inputMonitor_ = link.monitor != monitor_.get() ? link.monitor : inputMonitor_;
    if (inputMonitor_ != nullptr) {
        // The snapshot is the reference syncControllers later compares the input against, so it is
        // taken together with the full copy of every channel.
        MIDIMonitor::snapshotCounters(inputSnapshot_, inputMonitor_);
        for (int32_t channel = 0; channel < MIDIMonitor::kChannels; ++channel)
            MIDIMonitor::copyChannel(inputSnapshot_, *inputMonitor_, *monitor_, channel);
    }
    // The base has to run while link.monitor is still the incoming one; the own monitor is put in
    // its place only afterwards, for whatever is linked next.
    const int32_t result = MidiModuleProcessor::setupLinks(link);
    if (inputMonitor_ != nullptr) link.monitor = monitor_.get();
    return result;
}

bool PhrasorAlgo::isStateOrRecorderParameter(int32_t id) {
    return (uint32_t(id) >> 16) == uint32_t(kRecorderGroup) || id == kVariationId;
}

// Zero and negative numbers give the main state, 1 to 7 the components, and anything above null.
PhrasorState* PhrasorAlgo::variationState(int32_t n) const {
    if (n <= 0) return mainState_;
    return n < kVariations ? static_cast<PhrasorState*>(componentAt(n - 1)) : nullptr;
}

EventRecorderComponent* PhrasorAlgo::recorder() const {
    return static_cast<EventRecorderComponent*>(componentAt(kVariations - 1));
}

// Never null: a current variation without a state falls back to the main one.
PhrasorState& PhrasorAlgo::stateInForce() {
    PhrasorState* state = variationState(currentState_);
    return state != nullptr ? *state : *mainState_;
}

// Parameters

void PhrasorAlgo::setParameterValue(int32_t parameterId, double value) {
    // Ids below 0x10000 are offered to the main state first, then to the shared settings, and
    // reach the base only if neither takes them. Ids with a group go straight to the base, so a
    // variation's parameter cannot hit the main state by its lower 16 bits.
    if (parameterId < 0x10000 && mainState_->setStateParameter(parameterId, value)) return;
    if (parameterId >= 0x10000 || !setSharedParameter(parameterId, plainOf(parameterId, value), value))
        MidiModuleProcessor::setParameterValue(parameterId, value);
}

bool PhrasorAlgo::setSharedParameter(int32_t id, double plain, double normalized) {
    const bool on = plain >= 0.5;
    // The enumerated settings are kept as list index + 1: a plain value of 0 for the hold mode
    // becomes 1, kHoldOff.
    const int32_t index = int32_t(plain) + 1;
    switch (id) {
    case kBypassId: bypass_ = on; return true;
    case kTriggerModeId: triggerMode_ = index; return true;
    case kHoldModeId:
        // Only a real change raises the flag. The stop itself waits for processEvents, because
        // fullStop needs a block to work on.
        if (index != holdMode_) holdModeChanged_ = true;
        holdMode_ = index;
        return true;
    case kRestartModeId: restartMode_ = index; return true;
    case kKeyModeId: keyMode_ = index; return true;
    case kVelocityModeId: velocityMode_ = index; return true;
    case kHighKeyId: highKey_ = int32_t(plain); return true;
    case kLowKeyId: lowKey_ = int32_t(plain); return true;
    case kLowVelocityId: lowVelocity_ = int32_t(plain); return true;
    case kHighVelocityId: highVelocity_ = int32_t(plain); return true;
    case kSyncId: sync_ = on; return true;
    case kLoopId: loop_ = on; return true;
    case kNoteRepeatId: noteRepeat_ = on; return true;
    case kRestartOnVariationId: restartOnVariation_ = on; return true;
    case kStateAutomationId: stateAutomation_ = on; return true;
    case kFetchControllerId: fetchController_ = on; return true;
    case kActiveId:
        active_ = on;
        // Switching on takes effect here, but switching off is left to stopPassThrough, so that
        // one more block can run and stop what still sounds.
        if (on) setEnabled(true);
        return true;
    // Bit 8 is set whatever value comes in, so a block with that bypass flag stops the phrase
    // under every setting.
    case kBypassMaskId: bypassMask_ = int32_t(plain) | 8; return true;
    case kVariationId: variation_ = std::clamp(int32_t(plain), 0, kVariations - 1); return true;
    case kVelocityControllerId: velocityController_ = int32_t(plain); return true;
    case kUserCC1Id: case kUserCC2Id: case kUserCC3Id: {
        const int32_t n = id == kUserCC1Id ? 0 : id == kUserCC2Id ? 1 : 2;
        // The number being left is remembered so that syncControllers can set it to 0 in the next
        // block. Going from 74 to 71 stores 74; without this, controller 74 would keep its last
        // value in the monitor. A negative number means no controller, so there is nothing to
        // clear.
        if (userCC_[n] >= 0) previousUserCC_[n] = userCC_[n];
        userCC_[n] = int32_t(plain);
        return true;
    }
    case kUserCC1OnId: case kUserCC2OnId: case kUserCC3OnId: {
        const int32_t n = id == kUserCC1OnId ? 0 : id == kUserCC2OnId ? 1 : 2;
        // Switching the controller off leaves a value behind just as changing its number does, so
        // the same clearing is requested.
        if (userCCOn_[n] && !on && userCC_[n] >= 0) previousUserCC_[n] = userCC_[n];
        userCCOn_[n] = on;
        return true;
    }
    case kQuantizeAmountId: quantizeAmount_ = normalized; return true;
    // The play position is an output only. A written value is accepted and dropped, so that it
    // does not travel on to the base.
    case kCurrentTickId: return true;
    default: return false;
    }
}

double PhrasorAlgo::getParameterValue(int32_t parameterId) {
    if (parameterId == kCurrentTickId) {
        // An idle player reports -1. Otherwise the position is given in steps of 120 ticks, so 360
        // ticks read as 3.0; with a groove in use the tick counter is reported instead.
        const bool idle = (heldCount_ == 0 && holdMode_ != kHoldGated) || (noteRepeat_ && !padHeld_);
        const double tick = idle ? -1.0 : groove_ == nullptr ? position_ / kStepTicks : double(currentTick_);
        const ParameterDef* row = phrasorParameterTable().find(kCurrentTickId);
        return row->type->toNormalized(tick);
    }
    if (parameterId == kVariationId) return phrasorParameterTable().find(kVariationId)->type->toNormalized(variation_);
    if (PhrasorState::isStateId(parameterId)) return mainState_->getParameter(parameterId);
    return MidiModuleProcessor::getParameterValue(parameterId);
}

void PhrasorAlgo::setParameterData(int32_t parameterId, Brimvale::IBStream* stream) {
    if (parameterId == kQuantizeDataId) {
        std::vector<uint8_t> bytes;
        UsrQuanData groove;
        // The groove is parsed and checked in a local object first. Data that is unreadable, has
        // no points or has no positive resolution returns early, and the groove handed in before
        // stays in place.
        if (!readStreamBytes(stream, bytes) || !groove.setData(bytes.data(), int32_t(bytes.size()))) return;
        if (groove.points().empty() || groove.resolution() <= 0) return;
        // Ownership goes to the slot, which passes the object to the audio thread; collect later
        // frees it on the control side.
        grooveSlot_.handIn(new UsrQuanData(std::move(groove)));
        return;
    }
    if (parameterId < 0x10000 && PhrasorState::isStateId(parameterId)) {
        mainState_->setParameterData(parameterId, stream);
        return;
    }
    MidiModuleProcessor::setParameterData(parameterId, stream);
}

int32_t PhrasorAlgo::getParameterData(int32_t parameterId, Brimvale::IBStream* stream) {
    if (parameterId < 0x10000 && PhrasorState::isStateId(parameterId)) return mainState_->getParameterData(parameterId, stream);
    return MidiModuleProcessor::getParameterData(parameterId, stream);
}

void PhrasorAlgo::deactivate() {
    for (int32_t n = 0; n < kVariations; ++n)
        if (PhrasorState* state = variationState(n)) state->dropRetired();
    grooveSlot_.collect();
    if (EventRecorderComponent* r = recorder()) r->drain();
}

Brimvale::tresult PhrasorAlgo::setActive(bool state) {
    if (!state) deactivate();
    return MidiModuleProcessor::setActive(state);
}

void PhrasorAlgo::collectGarbage(int32_t mode) {
    MidiModuleProcessor::collectGarbage(mode);
    for (int32_t n = 0; n < kVariations; ++n)
        if (PhrasorState* state = variationState(n)) state->dropRetired();
    grooveSlot_.collect();
}

// clear() keeps the reserved room, so this may run in the middle of play. Pending note-offs are
// forgotten, not sent, so the caller has to see to it that sounding notes end some other way.
void PhrasorAlgo::reset() {
    playState_ = kStopped;
    heldNotes_.clear();
    sortedNotes_.clear();
    pendingNoteOffs_.clear();
    heldCount_ = sortedCount_ = 0;
    selection_.resetCounters();
    selection_.setNotes(sortedNotes_.data(), 0);
    loopCount_ = loopsPlayed_ = wrapCounter_ = 0;
    loopTicks_ = 0.0f;
    startDelay_ = 0.0;
    position_ = 0.0;
    currentTick_ = 0;
}

// Block

int32_t PhrasorAlgo::processEvents(BlockContext& context) {
    Block block(context);
    block.input = currentInput();
    block.output = currentOutput();
    Engine* engine = context.engine;
    // Inside an engine the time simulator supplies the transport; without one the host's own
    // context is used, which may be null.
    block.host = engine != nullptr ? engine->projectTimeSimulator().getProcessContext(true) : context.processData.processContext;
    block.ownTransport = engine != nullptr && engine->projectTimeSimulator().isRunning();
    block.ids = context.getNoteIdTable();
    block.slot = context.getSlotIndex();
    block.sampleRate = processSetup().sampleRate > 0.0 ? processSetup().sampleRate : 44100.0;
    block.start = context.blockStart + context.nestedOffset;
    block.offset = 0;
    block.length = context.processData.numSamples;
    block.samplePos = block.offset;
    block.inputMonitor = inputMonitor_;
    // The monitor from the link pass comes first, then the slot's, then the engine's first one.
    // All may be missing, so users of block.inputMonitor have to check it.
    if (block.inputMonitor == nullptr && context.slotProcessor != nullptr) block.inputMonitor = context.slotProcessor->monitor();
    if (block.inputMonitor == nullptr && engine != nullptr) block.inputMonitor = engine->getMidiMonitor(0);
    if (block.output == nullptr) return 1;

    // Swing and controllers are updated before the stop check, so the zones reading this module's
    // monitor stay current even while the phrase is bypassed.
    smoothSwing(block);
    syncControllers(block);
    if (mustStop(block)) {
        stopPassThrough(block);
        return 0;
    }
    if (holdModeChanged_) fullStop(block);
    handleInput(block);
    // Input handling has played only up to the last accepted note, so the remainder of the block
    // is generated here. The recorder follows because it works on the finished output list.
    advance(block, block.samplePos, block.end() - block.samplePos);
    finishRecording(block);
    return 0;
}

void PhrasorAlgo::smoothSwing(const Block& block) {
    const float target = stateInForce().swing;
    // The step depends on elapsed time, not on the number of blocks: at most 0.005 per
    // millisecond. A block of 441 samples at 44100 Hz lasts 10 ms and allows 0.05, so a move from
    // 0 to 0.5 takes ten such blocks.
    const float limit = float(block.length / block.sampleRate * 1000.0 * 0.005);
    swing_.amount += std::clamp(target - swing_.amount, -limit, limit);
}

void PhrasorAlgo::syncControllers(Block& block) {
    // The own channel is reset and brought level with the input before any user controller is
    // zeroed; the other way round, the input's values could overwrite the zeros.
    monitor_->resetChannel(block.slot);
    if (block.inputMonitor != nullptr && block.inputMonitor != monitor_.get())
        MIDIMonitor::syncChannel(inputSnapshot_, *block.inputMonitor, *monitor_, block.slot, block.start);
    PhrasorState& state = stateInForce();
    if (state.userControllersReset) {
        for (int32_t n = 0; n < 3; ++n) {
            if (userCC_[n] >= 0) monitor_->setController(block.slot, userCC_[n], block.start, 0.0f);
            previousUserCC_[n] = -1;
        }
        state.userControllersReset = false;
        return;
    }
    for (int32_t& previous : previousUserCC_) {
        if (previous < 0) continue;
        monitor_->setController(block.slot, previous, block.start, 0.0f);
        previous = -1;
    }
}

bool PhrasorAlgo::mustStop(const Block& block) {
    const bool hostStanding = block.followsHost() && !block.hostPlaying();
    // A phrase locked to the host's position has nothing to follow while the transport stands.
    // Gated hold is exempt and keeps running.
    const bool syncedAndStanding = restartMode_ == kSyncToHost && stateInForce().tempoSync && holdMode_ != kHoldGated &&
                                   hostStanding;
    return bypass_ || !active_ || (bypassMask_ & block.context.bypassFlags) != 0 || syncedAndStanding;
}

void PhrasorAlgo::stopPassThrough(Block& block) {
    // With quick controls present the module stays enabled even when inactive, so its blocks go on
    // being processed.
    if (!active_ && quickControls() == nullptr) setEnabled(false);
    // The phrase is stopped before the input is passed, so its note-offs are not placed behind new
    // notes of the same pitch.
    fullStop(block);
    passEvents(block.context);
}

void PhrasorAlgo::finishRecording(Block& block) {
    EventRecorderComponent* r = recorder();
    if (r == nullptr) return;
    RecorderBlock timing;
    // Without a valid host position or tempo the recorder is given quarter 0 and 120 BPM.
    timing.quarters = block.hostHasPosition() ? block.host->projectTimeMusic : 0.0;
    timing.tempo = block.hostTempoValid() ? block.host->tempo : 120.0;
    timing.sampleRate = block.sampleRate;
    timing.blockStartSample = block.start;
    timing.subBlockOffset = block.offset;
    timing.length = block.length;
    timing.slotIndex = block.slot;
    timing.playing = block.hostPlaying();
    timing.ownTransport = block.ownTransport;
    timing.followsHost = block.followsHost();
    // When processBlock returns false, the recorder's state parameter is posted as 0, so that
    // listeners learn of it.
    if (!r->processBlock(*block.output, timing, monitor_.get()) && block.context.engine != nullptr)
        block.context.engine->postOutputParameterChange(this, int32_t(kRecorderStateId), 0, 0.0);
}

// Input

bool PhrasorAlgo::accepts(const Block& /*block*/, const Event& event) const {
    const int32_t key = eventPitch(event);
    // Limits in reverse order select the outside of the range: high 40 and low 60 accept keys up
    // to 40 and from 60 up. The velocity limits below work the same way.
    const bool keyIn = highKey_ < lowKey_ ? (key <= highKey_ || key >= lowKey_) : (key >= lowKey_ && key <= highKey_);
    const double v = double(eventVelocity(event)) * 127.0;
    const bool aboveLow = v >= lowVelocity_ - kVelocityTolerance;
    const bool belowHigh = v <= highVelocity_ + kVelocityTolerance;
    const bool velocityIn = highVelocity_ < lowVelocity_ ? (aboveLow || belowHigh) : (aboveLow && belowHigh);
    return keyIn && velocityIn;
}

void PhrasorAlgo::pass(Block& block, const Event& event) {
    Event copy = event;
    block.output->addEvent(copy);
}

void PhrasorAlgo::advanceTo(Block& block, int32_t offset) {
    // Offsets at or before the current position are ignored, so time within a block never runs
    // backwards and no stretch is played twice.
    if (offset <= block.samplePos) return;
    advance(block, block.samplePos, offset - block.samplePos);
    block.samplePos = offset;
}

// Looks at the pitch alone, not the channel. Callers replace a match instead of adding a second
// one, so a pitch occurs at most once.
int32_t PhrasorAlgo::findHeld(int32_t pitch) const {
    for (size_t i = 0; i < heldNotes_.size(); ++i)
        if (eventPitch(heldNotes_[i]) == pitch) return int32_t(i);
    return -1;
}

void PhrasorAlgo::handleInput(Block& block) {
    // If both lists are the same, the events are already in the output and passing them would add
    // them a second time.
    if (block.input == nullptr || block.input == block.output) return;
    const int32_t count = block.input->eventCount();
    for (int32_t i = 0; i < count; ++i)
        if (const Event* event = block.input->eventAt(i)) handleEvent(block, *event);
}

// Keys outside the key or velocity range pass through untouched, and so do their note-offs, since
// findHeld does not know them. Accepted keys feed the phrase and are heard themselves only in
// direct mode or while note repeat has no pad held.
void PhrasorAlgo::handleEvent(Block& block, const Event& event) {
    const bool direct = keyMode_ == kDirect;
    if (event.type == Event::kNoteOn || event.type == PhrasorEvents::kPerKey) {
        if (!accepts(block, event)) {
            pass(block, event);
            return;
        }
        if (event.type == PhrasorEvents::kPerKey) return;
        // In latch mode released keys stay in the list. The first key pressed after all are up
        // begins a new chord, so the old one is dropped here.
        if (holdMode_ == kHoldOn && heldCount_ == 0) heldNotes_.clear();
        const int32_t at = findHeld(eventPitch(event));
        const bool appended = at < 0;
        if (!appended) {
            heldNotes_[size_t(at)] = event;
        } else if (heldNotes_.size() < size_t(kNoteCapacity)) {
            heldNotes_.push_back(event);
        }
        noteStarted(block, event, appended);
        if (noteRepeat_ && !padHeld_) {
            // Without a pad held the key sounds itself until the phrase stops.
            int32_t at = std::clamp(event.sampleOffset, block.offset, block.end() - 1);
            // INT64_MAX means this note-off never falls due by time; it leaves the list when
            // everything is flushed or the pitch is struck again. addNoteOff may move `at`, so it
            // has to run before the offset is written into the copy.
            addNoteOff(block, INT64_MAX, eventPitch(event), block.slot, eventNoteId(event), at);
            Event copy = event;
            copy.sampleOffset = at;
            block.output->addEvent(copy);
        } else if (direct) {
            pass(block, event);
        }
        return;
    }
    if (event.type == Event::kNoteOff) {
        const int32_t at = findHeld(eventPitch(event));
        if (at < 0) {
            pass(block, event);
            return;
        }
        // Latch mode keeps the released key sounding in the phrase; only the count of pressed keys
        // goes down, in noteEnded.
        if (holdMode_ != kHoldOn) heldNotes_.erase(heldNotes_.begin() + at);
        noteEnded(block, event);
        if (direct) pass(block, event);
        return;
    }
    if (event.type == PhrasorEvents::kPolyPressure) {
        // Pressure is taken in only when it serves as a velocity source; otherwise it goes on to
        // the zones.
        if (velocityMode_ == PhraseNoteSelection::kOriginal || velocityController_ != PhraseNoteSelection::kVelocityOrPressure) {
            pass(block, event);
            return;
        }
        handlePressure(block, event);
        return;
    }
    // Controller 123 is All Notes Off. reset sends no note-offs of its own, so the message itself
    // must still be passed on.
    if (event.type == EngineEventType::kController && NoteEvents::controllerNumber(event) == kAllNotesOff) reset();
    pass(block, event);
}

// Lets pressure act as a key: a positive value while the transport runs starts or updates a held
// note, and zero, or any value while the transport stands, releases it.
void PhrasorAlgo::handlePressure(Block& block, const Event& event) {
    const float pressure = PhrasorEvents::eventPressure(event);
    const int32_t at = findHeld(eventPitch(event));
    if (pressure > 0.0f && (block.hostPlaying() || block.ownTransport)) {
        if (at < 0) {
            if (heldNotes_.size() < size_t(kNoteCapacity)) heldNotes_.push_back(event);
            noteStarted(block, event, true);
            return;
        }
        Event& held = heldNotes_[size_t(at)];
        // With Fetch Controller on, a struck note of velocity 0.8 ignores a pressure of 0.5 but is
        // replaced by 0.9. From then on the entry is a pressure event and follows every later
        // value, lower ones included.
        if (held.type == PhrasorEvents::kPolyPressure || !fetchController_ || pressure > eventVelocity(held)) held = event;
        return;
    }
    if (at < 0) return;
    // A key that was really struck ends with its own note-off, not with its pressure falling to
    // zero.
    if (fetchController_ && heldNotes_[size_t(at)].type != PhrasorEvents::kPolyPressure) return;
    Event off;
    off.type = Event::kNoteOff;
    off.sampleOffset = event.sampleOffset;
    off.noteOff = {int16_t(block.slot), int16_t(eventPitch(event)), 0.0f, eventNoteId(event), 0.0f};
    if (holdMode_ == kHoldOff) heldNotes_.erase(heldNotes_.begin() + at);
    noteEnded(block, off);
}

void PhrasorAlgo::noteStarted(Block& block, const Event& event, bool appended) {
    // The stretch before this note has to be played under the old play state and counts, so this
    // comes before either is changed.
    advanceTo(block, event.sampleOffset);
    const double now = block.nowMs();
    if (playState_ == kPlaying) playState_ = kRefreshing;
    bool restart = false;
    switch (restartMode_) {
    // heldCount_ still excludes this note, which is why it is raised only further down.
    case kNewChord: restart = heldCount_ == 0; break;
    // Keys struck within 100 ms count as one chord. With keys at 0, 30 and 250 ms the first and
    // third restart the phrase, while the second can only request a refresh.
    case kNewNote: restart = now - lastTriggerMs_ > kJoinMs && isNoteOn(event); break;
    default:
        restart = (playState_ == kEnded || playState_ == kStopped) && isNoteOn(event) &&
                  !(restartMode_ == kSyncToHost && stateInForce().tempoSync);
        break;
    }
    if (restart) {
        lastTriggerMs_ = now;
        restartPending_ = true;
    } else if (isNoteOn(event) && now - lastTriggerMs_ <= kJoinMs && playState_ == kRefreshing) {
        refreshPending_ = true;
    }
    if (appended) ++heldCount_;
    if (const int32_t id = eventNoteId(event); id >= 0) lastNoteId_ = id;
    // A phrase already running takes the new note in without a new start delay; everything below
    // applies to a phrase that has to begin.
    if (playState_ == kRefreshing) return;
    playState_ = kWaiting;
    switchVariation(block);
    // The trigger delay counts from the block start, so the ticks already played in this block are
    // taken off: 360 ticks, with the note at sample 100 and 0.02 ticks per sample, leave 358.
    const double delay = triggerDelay(block.host) - (block.samplePos - block.offset) * ticksPerSample_;
    startDelay_ = delay > 0.0 ? delay : 0.0;
}

void PhrasorAlgo::noteEnded(Block& block, const Event& noteOff) {
    advanceTo(block, noteOff.sampleOffset);
    // Clamped because a note-off may arrive for a key that was not counted, such as after a reset.
    heldCount_ = std::max(0, heldCount_ - 1);
    if (holdMode_ == kHoldOn || heldCount_ > 0) {
        playState_ = kRefreshing;
        return;
    }
    // After the last key, hold off ends the phrase itself, while gated hold only silences the
    // sounding notes and leaves the play state alone.
    if (holdMode_ == kHoldOff) fullStop(block);
    flushAll(block, std::clamp(noteOff.sampleOffset, block.offset, block.end() - 1));
    currentTick_ = 0;
}

double PhrasorAlgo::triggerDelay(const Brimvale::Kmx::ProcessContext* host) const {
    const bool synced = sync_ || (restartMode_ == kSyncToHost && const_cast<PhrasorAlgo*>(this)->stateInForce().tempoSync);
    // Without sync, a host context or a running transport with a valid musical position there is
    // no grid to wait for, so the phrase starts at once.
    if (!synced || host == nullptr || triggerMode_ == kImmediately) return 0.0;
    const bool running = (host->state & Brimvale::Kmx::ProcessContext::kPlaying) != 0;
    if (!running || (host->state & Brimvale::Kmx::ProcessContext::kProjectTimeMusicValid) == 0) return 0.0;
    const bool signature = (host->state & Brimvale::Kmx::ProcessContext::kTimeSigValid) != 0 &&
                           host->timeSigNumerator > 0 && host->timeSigDenominator > 0;
    const int32_t numerator = signature ? host->timeSigNumerator : 4;
    const int32_t denominator = signature ? host->timeSigDenominator : 4;
    const double noteScale = const_cast<PhrasorAlgo*>(this)->stateInForce().noteScale;
    // One beat in ticks, from 1920 ticks to a whole note: 480 in 4/4 and 240 in 6/8 at a note
    // scale of 1.
    const double beat = noteScale * 1920.0 / denominator;
    const double beats = double(denominator / 4) * host->projectTimeMusic;
    double delay = 0.0;
    double period = beat;
    if (triggerMode_ == kNextMeasure) {
        // At quarter 5.25 in 4/4, h is 1.25 and the wait is 480 x 2.75 = 1320 ticks. A note up to
        // 0.05 beat late counts as on the bar line and starts at once instead of waiting a whole
        // measure.
        const double h = std::fmod(beats, double(numerator));
        delay = h > 0.05 ? beat * (numerator - h) : 0.0;
        period = numerator * beat;
    } else {
        // The same within one beat: at 5.25 the wait is 480 x 0.75 = 360 ticks.
        const double h = std::fmod(beats, 1.0);
        delay = h > 0.05 ? beat * (1.0 - h) : 0.0;
    }
    return period > 0.0 && delay >= period ? std::fmod(delay, period) : delay;
}

} // namespace Sonvar
