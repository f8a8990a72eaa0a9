/*
 * Runs one slot of an instance: it filters the incoming events, then plays the current program and
 * the replaced ones whose voices still sound. The control side prepares programs and lists and
 * sets them in two holders, program_ and releasing_; commitChanges brings them into use on the
 * audio thread, which reads their active values while control code reads the pending ones. In
 * process the slot puts its own events, gain, pan, polyphony and voice manager into the shared
 * block context and restores the outer values afterwards. collectGarbage later drops replaced
 * programs that have fallen silent.
 */
#include "sonvar/core/SlotProcessor.h"

#include <algorithm>
#include <cmath>

#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/InstanceProcessor.h"
#include "sonvar/core/InstanceVoiceManager.h"
#include "sonvar/core/ParameterType.h"
#include "sonvar/core/ProgramProcessor.h"
#include "sonvar/core/VoiceManager.h"
#include "sonvar/registry/SlotLayerTables.h"
#include "sonvar/voice/NoteEvents.h"
#include "sonvar/voice/VelocityCurves.h"
#include "sonvar/voice/ZoneManager.h"

namespace Sonvar {

using Brimvale::Kmx::Event;

// A list owns one reference to each of its programs. The copy takes its own, so the older list can
// be destroyed without ending programs that the newer one still names.
ReleasingPrograms::ReleasingPrograms(const ReleasingPrograms& other) : programs(other.programs) {
    for (ProgramProcessor* program : programs) program->retain();
}

ReleasingPrograms::~ReleasingPrograms() {
    for (ProgramProcessor* program : programs) program->release();
}

SlotProcessor::SlotProcessor() : ModuleContainerProcessor(*this, true) {
    const ParameterTable& table = slotParameterTable();
    // Defaults go through the normal setter, so derived values such as gain_ and pan_ are worked
    // out just as for a later change.
    for (int32_t i = 0; i < table.count; ++i) setParameterValue(table.rows[i].id, table.rows[i].defaultNormalized);
    events_.clear();
}

SlotProcessor::~SlotProcessor() {
    program_.clear();
    releasing_.clear();
    // Detaching last lets setParent take the voice manager out of the old instance's pool and
    // release it.
    setParent(nullptr);
}

int32_t SlotProcessor::initialize(Brimvale::FUnknown* context) {
    setHostContext(context);
    return ModuleProcessor::initialize(context);
}

int32_t SlotProcessor::terminate() {
    releaseHostContext();
    return ModuleProcessor::terminate();
}

void SlotProcessor::setParent(ModuleProcessor* parent) {
    // The old parent is still needed to find the pool that lists the manager, so this teardown
    // runs before the base class stores the new parent. The manager leaves the pool before its
    // reference is given up, and the pending program is told that it has no slot manager until a
    // new instance supplies one.
    if (auto* old = dynamic_cast<InstanceProcessor*>(this->parent()); old != nullptr && voiceManager_ != nullptr) {
        voiceManager_->destroyTree();
        old->voicePool().removeManager(voiceManager_);
        voiceManager_->release();
        voiceManager_ = nullptr;
        if (auto* program = dynamic_cast<ProgramProcessor*>(program_.pending()))
            program->attachToSlot(this, nullptr);
    }
    ModuleProcessor::setParent(parent);
    if (auto* instance = dynamic_cast<InstanceProcessor*>(parent)) {
        voiceManager_ = new InstanceVoiceManager(instance->voiceLimiter(), instance->voicePool(), instance->notePool());
        instance->voicePool().addManager(voiceManager_);
        if (auto* program = dynamic_cast<ProgramProcessor*>(program_.pending())) program->attachToSlot(this, voiceManager_);
    }
}

// Programs (control side)

bool SlotProcessor::setProgramProcessor(ModuleProcessor* program) {
    // Compared with the pending program, not the active one: a second assignment can arrive before
    // the audio thread has committed the first.
    ModuleProcessor* assigned = program_.pending();
    if (program == assigned) return true;
    if (auto* old = dynamic_cast<ProgramProcessor*>(assigned)) {
        // An active program may have sounding voices, so it moves to the releasing list and keeps
        // its parent. One that was replaced before it became active is simply detached.
        if (assigned == program_.active())
            moveToReleasing(old);
        else
            old->setParent(nullptr);
    } else if (assigned != nullptr) {
        assigned->setParent(nullptr);
    }
    if (program != nullptr) program->setParent(this);
    if (auto* next = dynamic_cast<ProgramProcessor*>(program)) {
        // Undoes what moveToReleasing set, in case this program was replaced earlier and is now
        // assigned again.
        next->setReleasing(false);
        next->programZoneManager().setRestricted(false);
        next->attachToSlot(this, voiceManager_);
    }
    // Set last, so the program has its parent, flags and slot manager before the audio thread can
    // commit it.
    program_.set(program);
    return true;
}

void SlotProcessor::publishReleasing(ReleasingPrograms* list) {
    releasing_.set(list);
}

void SlotProcessor::moveToReleasing(ProgramProcessor* program) {
    std::lock_guard<Brimvale::Base::Thread::FLock> locked(lock_);
    // The audio thread may be walking the published list, so that list is never changed in place:
    // a copy gets the new entry and replaces it. Nothing happens if the program is already the
    // last entry.
    const ReleasingPrograms* published = releasing_.pending();
    if (published != nullptr && !published->programs.empty() && published->programs.back() == program) return;
    auto* list = published != nullptr ? new ReleasingPrograms(*published) : new ReleasingPrograms;
    // This reference belongs to the new list entry; the list's destructor gives it back.
    program->retain();
    list->programs.push_back(program);
    program->setReleasing(true);
    program->programZoneManager().setRestricted(true);
    publishReleasing(list);
}

void SlotProcessor::pruneReleasing() {
    if (releasing_.pending() == nullptr) return; // a list published later is pruned next time
    std::lock_guard<Brimvale::Base::Thread::FLock> locked(lock_);
    const ReleasingPrograms* published = releasing_.pending();
    if (published == nullptr) return;
    // The survivors go into a new list. With A silent and B sounding, A is marked finished and a
    // list holding just B is published; A's reference stays with the old list until that is
    // destroyed.
    auto* kept = new ReleasingPrograms;
    bool dropped = false;
    for (ProgramProcessor* program : published->programs) {
        if (!program->hasVoices()) {
            program->setFinished(true);
            dropped = true;
            continue;
        }
        program->retain();
        kept->programs.push_back(program);
    }
    if (!dropped) {
        // Nothing fell silent, so the published list stays, and deleting the draft returns the
        // references it took.
        delete kept;
        return;
    }
    // An empty result is published as null, which lets the early test above skip the lock next
    // time.
    publishReleasing(kept->programs.empty() ? (delete kept, nullptr) : kept);
}

int32_t SlotProcessor::releasingCount() const {
    const ReleasingPrograms* published = releasing_.pending();
    return published != nullptr ? int32_t(published->programs.size()) : 0;
}

bool SlotProcessor::hasContent() const {
    // Pending values count, so a program that is assigned but not yet committed already makes the
    // slot non-empty.
    if (hasContent_ || program_.pending() != nullptr || releasingCount() > 0) return true;
    for (int32_t i = 0; i < getBusCount(); ++i) {
        if (getPendingBusProcessor(i)->hasActiveChildren()) return true;
    }
    return false;
}

// Parameters

void SlotProcessor::setParameterValue(int32_t id, double value) {
    // Ids 0x10000 to 0x1FFFF belong to the filter, which gets the low 16 bits: 0x10005 arrives
    // there as 5. Higher ids are ignored.
    if ((id >> 16) == 1) {
        filter_.setParameter(id & 0xFFFF, value);
        return;
    }
    if (id >= 0x10000) return;
    const double plain = slotParameterTable().toPlain(id, value);
    const int32_t integer = int32_t(plain);
    switch (id) {
    // Zero or less selects 128 voices.
    case kPolyphony: polyphony_ = integer > 0 ? integer : 128; break;
    case kVolume:
        volume_ = float(value);
        // Squared from the normalized value, not the plain one: 0.5 gives a gain of 0.25.
        gain_ = volume_ * volume_;
        break;
    case kPan: pan_ = float(plain * 0.01); break;
    case kMute:
        mute_ = plain >= 0.5;
        setMuteFlag(mute_);
        break;
    case kSolo:
        // Acts only on a real change. The instance is told of each switch, so repeating the same
        // value would otherwise count the slot twice.
        if ((plain >= 0.5) != isSoloed()) {
            setSolo(plain >= 0.5);
            if (auto* instance = dynamic_cast<InstanceProcessor*>(parent())) instance->countSoloedSlot(isSoloed());
        }
        break;
    case kMidiChannel: {
        // One value carries both port and channel: 18 gives port 1, channel 2, both counted from
        // zero.
        const int32_t port = integer / 16;
        const int32_t channel = integer % 16;
        // Leaving early on an unchanged value keeps sustained notes from being released for
        // nothing.
        if (port == midiPort_ && channel == midiChannel_) break;
        midiPort_ = port;
        midiChannel_ = channel;
        // The sustain of held notes came from the old channel, so it is let go in the replaced
        // programs too, and each program is marked for an update.
        auto reset = [](ProgramProcessor* program) {
            program->voiceManager().releaseAllSustained(false);
            program->setUpdate();
        };
        if (auto* program = dynamic_cast<ProgramProcessor*>(program_.active())) reset(program);
        if (const ReleasingPrograms* list = releasing_.active())
            for (ProgramProcessor* program : list->programs) reset(program);
        break;
    }
    case kLowVelocity: lowVelocity_ = integer; break;
    case kHighVelocity: highVelocity_ = integer; break;
    case kLowKey: lowKey_ = integer; break;
    case kHighKey: highKey_ = integer; break;
    case kVelocityCurve: velocityCurve_ = integer; break;
    case kTranspose: transpose_ = integer; break;
    case kProgramChange: programChange_ = integer; break;
    case kExpression:
        expression_ = float(value);
        expressionGain_ = expression_ * expression_;
        break;
    default: break;
    }
}

double SlotProcessor::getParameterValue(int32_t id) {
    // Only the program change number can be read back here; other ids answer 0.
    if (id != kProgramChange) return 0.0;
    const ParameterDef* row = slotParameterTable().find(id);
    return row != nullptr && row->type != nullptr ? row->type->toNormalized(programChange_) : 0.0;
}

// Set-up

int32_t SlotProcessor::setupProcessing(Brimvale::Kmx::ProcessSetup& setup) {
    // The next process call passes this on as a forced refresh of the programs.
    refreshPending_ = true;
    const int32_t result = ModuleProcessor::setupProcessing(setup);
    setupContainerProcessing(setup);
    if (ModuleProcessor* program = program_.pending()) program->setupProcessing(setup);
    return result;
}

int32_t SlotProcessor::setProcessing(bool state) {
    const int32_t result = ModuleProcessor::setProcessing(state);
    setContainerProcessing(state);
    if (ModuleProcessor* program = program_.pending()) program->switchProcessing(state);
    return result;
}

// Audio thread

void SlotProcessor::forEachProgram(void (*visit)(ModuleProcessor&, BlockContext&), BlockContext& context) {
    // Visits the active program first, then the releasing ones. The visitor is a plain function
    // pointer, so a lambda passed here cannot capture and gets what it needs through the context.
    if (ModuleProcessor* program = program_.active()) visit(*program, context);
    if (const ReleasingPrograms* list = releasing_.active())
        for (ProgramProcessor* program : list->programs) visit(*program, context);
}

void SlotProcessor::commitChanges() {
    // Both holders commit before the walk, so a newly assigned program commits its own changes,
    // including its link to the slot's manager, in this same pass. The empty context only
    // satisfies the visitor's signature.
    program_.commit();
    releasing_.commit();
    BlockContext unused;
    forEachProgram([](ModuleProcessor& program, BlockContext&) { program.commitChanges(); }, unused);
    ModuleProcessor::commitChanges();
    commitContainerChanges();
}

void SlotProcessor::prepareBlock(BlockContext& context) {
    prepareContainerBlock(context);
    // The slot's manager begins its block before the programs prepare theirs; endBlock closes them
    // in the opposite order.
    if (voiceManager_ != nullptr) voiceManager_->beginBlock();
    forEachProgram([](ModuleProcessor& program, BlockContext& c) { program.prepareBlock(c); }, context);
}

void SlotProcessor::filterInput(BlockContext& context) {
    // Rebuilds events_ from the block's input. Tests run in the order port, channel, key and
    // velocity, and an event that fails one is left out.
    events_.clear();
    auto* input = static_cast<EventList*>(context.processData.inputEvents);
    const int32_t count = input != nullptr ? input->eventCount() : 0;
    for (int32_t i = 0; i < count; ++i) {
        const Event* source = input->eventAt(i);
        if (source == nullptr) continue;
        // A negative bus index matches any port.
        if (source->busIndex >= 0 && source->busIndex != midiPort_) continue;
        // Works on a copy, since the ids and velocities changed below must not reach other readers
        // of the outer list.
        Event event = *source;
        const uint16_t type = event.type;
        const bool note = type == NoteEvents::kNoteOn || type == NoteEvents::kNoteOff || type == NoteEvents::kKeyUp ||
                          type == NoteEvents::kKeyDown;
        if (note) {
            // Ids are mapped before the channel and range tests, so the mapping also sees notes
            // that are dropped afterwards.
            const int32_t id = noteIds_.mapEventNoteId(event, false, false);
            if (type == NoteEvents::kNoteOn)
                event.noteOn.noteId = id;
            else
                event.noteOff.noteId = id;
        }
        const bool channelled = note || type == 1002 || type == NoteEvents::kPedalUp ||
                                type == NoteEvents::kEngineNoteOn || type == NoteEvents::kEngineNoteOff;
        if (channelled && channelFiltering_ && event.noteOn.channel != -1 && event.noteOn.channel != midiChannel_)
            continue;
        if (type == NoteEvents::kNoteOn) {
            const int32_t key = event.noteOn.pitch;
            // The factor 127.5 makes truncation land on the MIDI value: 1.0 gives 127 and 100/127
            // gives 100. The limits are tested on the played velocity, before the curve reshapes
            // it.
            const int32_t velocity = int32_t(event.noteOn.velocity * 127.5f);
            if (key < 0 || key >= kKeys || key < lowKey_ || key > highKey_) continue;
            if (velocity < lowVelocity_ || velocity > highVelocity_) continue;
            // Remembered so that the matching note-off gets through if the key range changes
            // meanwhile.
            heldKeys_.set(size_t(key));
            event.noteOn.velocity = applyVelocityCurve(velocityCurve_, event.noteOn.velocity);
        } else if (type == NoteEvents::kNoteOff) {
            const int32_t key = event.noteOff.pitch;
            if (key < 0 || key >= kKeys) continue;
            // A held key's note-off passes even after the range moved away from it.
            if ((key < lowKey_ || key > highKey_) && !heldKeys_.test(size_t(key))) continue;
            // Cleared at the first note-off. If key 60 was held when the low key rose to 64, its
            // note-off passes once and a second one is dropped.
            heldKeys_.reset(size_t(key));
            event.noteOff.velocity = applyVelocityCurve(velocityCurve_, event.noteOff.velocity);
        } else if (type == NoteEvents::kKeyUp || type == NoteEvents::kKeyDown) {
            event.noteOff.velocity = applyVelocityCurve(velocityCurve_, event.noteOff.velocity);
        }
        events_.addEvent(event);
    }
}

int32_t SlotProcessor::process(BlockContext& context) {
    Brimvale::Kmx::ProcessData& data = context.processData;
    // Comes first, so a new port, channel or range already applies to this block's monitor and
    // events.
    applyOwnParameterChanges(context);
    monitor_ = context.engine != nullptr ? context.engine->getMidiMonitor(midiPort_) : nullptr;
    // The filter gets the address of monitor_ and may replace the pointer; -1 stands for no
    // channel filtering. A true result asks for a program refresh in this same block.
    if (filter_.filterMonitor(&monitor_, channelFiltering_ ? midiChannel_ : -1)) refreshPending_ = true;
    if (refreshPending_) {
        forEachProgram([](ModuleProcessor& program, BlockContext&) {
            if (auto* p = dynamic_cast<ProgramProcessor*>(&program)) {
                p->setUpdate();
                p->setForceRefresh();
            }
        }, context);
        refreshPending_ = false;
    }
    // The context is shared with the caller, so every field replaced below is saved here and put
    // back after the container has run.
    SlotProcessor* const outerSlot = context.slotProcessor;
    Brimvale::Kmx::IEventList* const outerEvents = data.inputEvents;
    VoiceManager* const outerManager = context.voiceManager;
    const float outerGain = context.slotGain;
    const float outerPan = context.slotPan;
    const int32_t outerPolyphony = context.polyphony;
    NoteExpressionCache* const outerCache = context.expressionCache;
    // The expression cache reads the unfiltered outer events and applies only the slot's port.
    expressionCache_.recordEvents(outerEvents, midiPort_);
    context.expressionCache = &expressionCache_;
    // Silent when muted, or when a solo is active and this slot is not part of it. Mute wins even
    // over the slot's own solo.
    context.slotGain = mute_ || (context.slotSoloActive && !isSoloed()) ? 0.0f : gain_;
    context.slotPan = pan_;
    context.slotProcessor = this;
    // Has to run before the input is redirected: it reads data.inputEvents, which from then on is
    // its own output list.
    filterInput(context);
    data.inputEvents = &events_;
    context.voiceManager = voiceManager_;
    context.polyphony = polyphony_;
    const int32_t result = processContainer(context, 0, true);
    data.inputEvents = outerEvents;
    context.voiceManager = outerManager;
    context.slotProcessor = outerSlot;
    context.slotGain = outerGain;
    context.slotPan = outerPan;
    context.polyphony = outerPolyphony;
    context.expressionCache = outerCache;
    markProcessed(context);
    return result;
}

int32_t SlotProcessor::processChildren(BlockContext& context) {
    // A program may change the context while it runs, so each one starts from this copy, and the
    // caller gets it back unchanged. The result comes from the active program alone, or is 0
    // without one.
    const BlockContext saved = context;
    int32_t result = 0;
    if (ModuleProcessor* program = program_.active()) result = program->process(context);
    if (const ReleasingPrograms* list = releasing_.active()) {
        for (ProgramProcessor* program : list->programs) {
            context = saved;
            program->process(context);
        }
    }
    context = saved;
    return result;
}

void SlotProcessor::endBlock(BlockContext& context) {
    ModuleProcessor::endBlock(context);
    endContainerBlock(context);
    forEachProgram([](ModuleProcessor& program, BlockContext& c) { program.endBlock(c); }, context);
    // Closed after the programs, which may still use the slot's manager while ending their block.
    if (voiceManager_ != nullptr) voiceManager_->endBlock();
    expressionCache_.endBlock();
    events_.clear();
}

void SlotProcessor::collectGarbage(int32_t mode) {
    ModuleProcessor::collectGarbage(mode);
    collectContainerGarbage(mode);
    // Pruning runs in every mode and before collection, so the list it replaces is already retired
    // when the holders are collected.
    pruneReleasing();
    if (collectsRetired(mode)) {
        program_.collect();
        releasing_.collect();
    }
    // Programs are collected through the pending values, so one that has not been committed yet is
    // covered as well.
    if (ModuleProcessor* program = program_.pending()) program->collectGarbage(mode);
    if (const ReleasingPrograms* list = releasing_.pending())
        for (ProgramProcessor* program : list->programs) program->collectGarbage(mode);
    filter_.ensureMonitor();
    if (voiceManager_ != nullptr) voiceManager_->purgePendingManagers();
}

} // namespace Sonvar
