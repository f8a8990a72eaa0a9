/*
 * Plays the voices of one zone: it picks out the events that concern the zone, starts and releases
 * voices, and mixes them into the zone's destination and sends. A block first takes over settings
 * staged by the control side, then walks the input, rendering up to each event before handling it
 * so that notes start on their exact sample. The walk also sets the key filter, mute and sample
 * position that the handlers rely on. Depending on its mode a zone plays on note-on, or stores the
 * key and plays on note-off. Voices come from the block's voice manager, while the zone keeps its
 * own list of them.
 */
#include "sonvar/voice/ZoneProcessor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/BlockContext.h"
#include "sonvar/core/BusProcessor.h"
#include "sonvar/core/EventList.h"
#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/core/ModuleStateStream.h"
#include "sonvar/core/NoteExpressionCache.h"
#include "sonvar/core/SlotProcessor.h"
#include "sonvar/core/VoiceManager.h"
#include "sonvar/core/VoiceProcessor.h"
#include "sonvar/voice/ModuleQuickControls.h"
#include "sonvar/voice/NoteEvents.h"
#include "sonvar/voice/NoteIdTable.h"
#include "sonvar/voice/ZoneManager.h"

namespace Sonvar {

using Brimvale::Kmx::Event;

namespace {

/** A note's velocity 0..1 as the MIDI velocity the ranges are given in. */
int32_t midiVelocity(float velocity) { return int32_t(velocity * 127.0f + 0.5f); }

} // namespace

ZoneProcessor::ZoneProcessor() {
    for (ZoneKeyNode& node : keyNodes_) node.zone = this;
}

// The voice manager hands out the voices, so each is unlinked and marked free instead of keeping a
// place in a list that is going away.
ZoneProcessor::~ZoneProcessor() {
    while (Voice* voice = voices_.first()) {
        voices_.remove(voice);
        voice->setState(Voice::kFree);
    }
}

Brimvale::tresult ZoneProcessor::findInterface(const Brimvale::FUID& asked, void** obj) {
    if (asked == iid) return answerInterface(this, obj);
    return KmxModuleProcessor::findInterface(asked, obj);
}

int32_t ZoneProcessor::getVoiceProcessorSize() const {
    return int32_t(sizeof(VoiceProcessor));
}

// Settings (control side)

void ZoneProcessor::setKeyRange(int32_t low, int32_t high) {
    // Both ends travel in one atomic value, so the audio thread cannot see a new low with an old
    // high. The key table follows at the next commitChanges.
    keyRange_.store(packRange(low, high), std::memory_order_release);
}

void ZoneProcessor::setVelocityRange(int32_t low, int32_t high) {
    velocityLow_.store(low, std::memory_order_relaxed);
    velocityHigh_.store(high, std::memory_order_relaxed);
}

// Tells where the velocity lies in the zone's range: for 64 to 127 a velocity of 0.75 is 95.25,
// which gives 31.25 / 63, about 0.5. Velocities outside the range are clamped. A range of one
// value would divide by zero, so it gives 1 on a match and 0 otherwise.
float ZoneProcessor::velocityPosition(float velocity) const {
    const float low = float(getVelocityLow());
    const float high = float(getVelocityHigh());
    const float v = velocity * 127.0f;
    if (low == high) return std::abs(v - low) < 1e-3f ? 1.0f : 0.0f;
    return std::clamp((v - low) / (high - low), 0.0f, 1.0f);
}

void ZoneProcessor::reserveNoteOffTable() {
    if (keyWaits_ == nullptr) keyWaits_ = std::make_unique<KeyWait[]>(kKeys);
}

// The table must exist before the flag is set, because handleEvent indexes it without a null test.
// Setting the same state again returns early so that waiting keys are not lost, and when the
// trigger goes on, the entries and their count start from zero together.
void ZoneProcessor::setNoteOffTrigger(bool on) {
    if (on == noteOffTrigger_) return;
    if (on) {
        reserveNoteOffTable();
        std::fill(keyWaits_.get(), keyWaits_.get() + kKeys, KeyWait{});
    }
    waitingKeys_ = 0;
    noteOffTrigger_ = on;
}

int64_t ZoneProcessor::getPendingKeyTime(int32_t key) const {
    if (key < 0 || key >= kKeys || keyWaits_ == nullptr) return 0;
    return keyWaits_[key].position;
}

// Stays pending until commitChanges takes it over on the audio thread; processEvents then reads it
// in place of the block's input.
void ZoneProcessor::setMidiSource(EventList* source) {
    midiSource_.set(source);
}

void ZoneProcessor::setAudioDestination(BusProcessor* destination) {
    destination_.set(destination);
}

// The array is made when a send first gets a setting other than its default. The setters below
// return early for a null destination, a level of 0 and follows true, which are those defaults.
void ZoneProcessor::ensureSends() {
    if (sends_ == nullptr) sends_ = std::make_unique<Send[]>(kSends);
}

void ZoneProcessor::setSendDestination(int32_t index, BusProcessor* destination) {
    if (index < 0 || index >= kSends) return;
    if (sends_ == nullptr && destination == nullptr) return;
    ensureSends();
    sends_[index].destination.set(destination);
}

void ZoneProcessor::setSendLevel(int32_t index, float level) {
    if (index < 0 || index >= kSends) return;
    if (sends_ == nullptr && level == 0.0f) return;
    ensureSends();
    sends_[index].level = level;
}

void ZoneProcessor::setSendFollowsSlot(int32_t index, bool follows) {
    if (index < 0 || index >= kSends) return;
    if (sends_ == nullptr && follows) return;
    ensureSends();
    sends_[index].followsSlot = follows;
}

float ZoneProcessor::sendLevel(int32_t index) const {
    return sends_ != nullptr && index >= 0 && index < kSends ? sends_[index].level : 0.0f;
}

int32_t ZoneProcessor::setupProcessing(Brimvale::Kmx::ProcessSetup& setup) {
    // Two channels side by side, each kScratchFrames long. Made here so that renderVoices has
    // nothing to allocate; without it voices render straight into the destination.
    if (scratch_ == nullptr) scratch_ = std::make_unique<float[]>(2 * kScratchFrames);
    return KmxModuleProcessor::setupProcessing(setup);
}

void ZoneProcessor::collectGarbage(int32_t mode) {
    KmxModuleProcessor::collectGarbage(mode);
    midiSource_.collect();
    destination_.collect();
    if (sends_ != nullptr) {
        for (int32_t i = 0; i < kSends; ++i) sends_[i].destination.collect();
    }
}

// Row state

int32_t ZoneProcessor::readRowState(int32_t row, Brimvale::IBStream* stream) {
    if (stream == nullptr) return 2;
    int32_t count = 0;
    bool swapped = false;
    if (const int32_t result = readStateHeader(stream, count, swapped); result != 0) return result;
    if (count < 1) return 0;
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        // A read that fails part way returns its code and leaves the entries before it applied.
        if (const int32_t result = readStateValue(stream, swapped, id); result != 0) return result;
        if (id == -1) {
            int32_t parameter = 0;
            // Refuses sizes beyond the bytes left before reserving any.
            if (const int32_t result = readStateDataEntry(stream, swapped, parameter, bytes); result != 0) return result;
            Brimvale::FMemoryStream data(bytes.data(), int32_t(bytes.size()));
            setRowParameterData(row, parameter, &data);
            continue;
        }
        double value = 0.0;
        if (const int32_t result = readStateValue(stream, swapped, value); result != 0) return result;
        // Packs the row from bit 22 up, the id below it and a marker in bit 28: row 3 with id 5
        // becomes 0x10C00005. A row of 64 would run into the marker.
        const int32_t rowParameter = int32_t(uint32_t(row) << 22) | id | 0x10000000;
        if (ModuleQuickControls* controls = quickControls())
            value = controls->filterParameterValue(rowParameter, true, value);
        prepareRowValue(rowParameter, value);
        setRowParameter(row, id, value);
    }
    return 0;
}

// Audio thread

const ZoneProcessor::ZoneVariation& ZoneProcessor::variationZone() {
    // Filled in anew on each call, so a candidate carries the zone's present range. The address
    // bits tell apart zones that share an index.
    variation_.zone = this;
    variation_.identity[0] = zoneIndex_;
    variation_.identity[1] = int32_t(reinterpret_cast<uintptr_t>(this) >> 4);
    variation_.rangeLow = getKeyLow();
    variation_.rangeHigh = getKeyHigh();
    variation_.orderKey = zoneIndex_;
    return variation_;
}

bool ZoneProcessor::voicesIdle() {
    for (Voice* voice = voices_.first(); voice != nullptr; voice = VoiceZoneList::next(voice)) {
        if (!voice->isFree()) return false;
    }
    return true;
}

bool ZoneProcessor::isIdle() {
    // A key waiting for its note-off keeps the zone in the manager's list, or the note-off that
    // starts its voice would never reach it.
    return waitingKeys_ == 0 && voicesIdle();
}

void ZoneProcessor::commitChanges() {
    KmxModuleProcessor::commitChanges();
    midiSource_.commit();
    destination_.commit();
    if (sends_ != nullptr) {
        for (int32_t i = 0; i < kSends; ++i) sends_[i].destination.commit();
    }
    // A range stored by the control side moves the zone in its key table here, where the
    // routing runs, so no table changes under it.
    if (zoneRegistered_ && (getKeyLow() != tableLow_ || getKeyHigh() != tableHigh_)) {
        // Leaving and entering again also looks up the owner afresh. The compared limits are those
        // the table was entered with.
        if (ZoneManager* manager = zoneManager()) {
            manager->unregisterZone(this);
            manager->registerZone(this);
        }
    }
}

int32_t ZoneProcessor::setupLinks(LinkContext& link) {
    KmxModuleProcessor::setupLinks(link);
    if (ZoneManager* manager = zoneManager(); manager != nullptr && !zoneRegistered_ && !isRemoved())
        manager->registerZone(this);
    return 0;
}

// With slot gain off or no slot the result is gain 1 and pan 0, which leaves renderVoices free to
// take its direct path.
float ZoneProcessor::slotGainOf(const BlockContext& context, float& pan) const {
    pan = 0.0f;
    if (!useSlotGain_ || context.slotProcessor == nullptr) return 1.0f;
    if (getChannelMask() == 3) pan = context.slotPan;
    return context.slotGain;
}

int32_t ZoneProcessor::process(BlockContext& context) {
    if (!needsProcessing(context)) return 0;
    commitChanges();
    // The layer's part of the block (its tuning, level and pan, its mute) for this zone only.
    BlockTuning* const outerTuning = context.tuning;
    const bool outerMuted = context.layerMuted;
    if (ModuleProcessor* owner = parent()) {
        // prepareContext writes to a copy, and the tuning and the mute are the two values taken
        // from it. Both are put back below, since the next zone gets the same context.
        BlockContext layered = context;
        owner->prepareContext(layered, 0);
        context.tuning = layered.tuning;
        context.layerMuted = layered.layerMuted;
    }
    processEvents(context);
    context.tuning = outerTuning;
    context.layerMuted = outerMuted;
    return 0;
}

void ZoneProcessor::processEvents(BlockContext& context) {
    const int32_t start = context.nestedOffset;
    const int32_t end = start + context.processData.numSamples;
    // A silenced zone goes on handling events and running its voices; renderVoices aims its gain
    // at 0.
    silenced_ = zoneMuted_ || context.layerMuted || (context.layerSoloActive && !isSoloed());
    auto* events = static_cast<EventList*>(context.processData.inputEvents);
    if (EventList* source = midiSource_.active()) events = source;
    position_ = context.blockStart + start;
    applyOwnParameterChanges(context);
    int32_t offset = start;
    const int32_t count = events != nullptr ? events->eventCount() : 0;
    // While the zone holds the mono line it takes all 128 keys, so a legato note outside its range
    // still reaches it.
    anyKey_ = takesMonoLine(context);
    const int32_t low = anyKey_ ? 0 : getKeyLow();
    const int32_t high = anyKey_ ? 127 : getKeyHigh();
    for (int32_t i = 0; i < count; ++i) {
        const Event* event = events->eventAt(i);
        if (event == nullptr || event->sampleOffset < start) continue;
        if (event->sampleOffset >= end) break;
        const uint16_t type = event->type;
        if (type == NoteEvents::kKeyDown) continue;
        if (NoteEvents::isNoteOn(type) || NoteEvents::isNoteOff(type) || type == NoteEvents::kPreviewNoteOn) {
            if (event->noteOn.pitch < low || event->noteOn.pitch > high) continue;
        } else if (type == NoteEvents::kRetrigger) {
            const int32_t key = NoteEvents::targetKey(*event);
            if (key < low || key > high) continue;
        }
        // Renders up to the event first. In a block of 64 frames with a note at 20, the voices run
        // 20 frames, the note is handled, and the last call renders the other 44. position_ moves
        // along so that the event sees its own sample position.
        if (event->sampleOffset > offset) {
            renderVoices(context, offset, event->sampleOffset - offset);
            position_ += event->sampleOffset - offset;
            offset = event->sampleOffset;
        }
        handleEvent(context, *event);
    }
    if (end > offset) renderVoices(context, offset, end - offset);
    // Variation grants count for this pass only; keeping them would let a later note through
    // without the groups' choice.
    grantedKeys_.reset();
    markProcessed(context);
}

void ZoneProcessor::handleEvent(BlockContext& context, const Event& event) {
    const uint16_t type = event.type;
    if (preview_) {
        // A preview zone ignores ordinary notes; besides preview note-ons, controllers 120 and 123
        // still reach it so that it can be silenced.
        const bool reset = type == NoteEvents::kController &&
                           (NoteEvents::controllerNumber(event) == 120 || NoteEvents::controllerNumber(event) == 123);
        if (!reset && type != NoteEvents::kPreviewNoteOn) return;
    }
    if (NoteEvents::isNoteOn(type) || type == NoteEvents::kPreviewNoteOn) {
        const int32_t key = event.noteOn.pitch;
        if (context.isKeyBlocked(key) || !expressionAdmits(context, event.noteOn.noteId)) return;
        const float velocity = event.noteOn.velocity;
        const bool releaseTriggered = (event.flags & NoteEvents::kPassFlag) != 0;
        if (!anyKey_ && !acceptsVelocity(midiVelocity(velocity), releaseTriggered)) return;
        // A note-on whose velocity rounds to 0 acts as a note-off. Velocity 0.003 gives 0.88 and
        // is cut to 0, while 0.004 gives 1.008 and plays.
        if (midiVelocity(velocity) == 0) {
            noteOff(key, incomingNoteId(context, event.noteOn.noteId), kReleaseAll, 0.0f);
            return;
        }
        if (noteOffTrigger_) {
            // In note-off mode the key is stored and nothing sounds yet. A key pressed twice
            // before its release counts once but takes the newer velocity and position.
            KeyWait& wait = keyWaits_[key];
            if (wait.velocity <= 0.0f) ++waitingKeys_;
            wait.velocity = velocity;
            wait.position = position_;
            return;
        }
        noteOn(context, key, velocity, event.noteOn.noteId, event.flags, event.sampleOffset);
        return;
    }
    if (NoteEvents::isNoteOff(type)) {
        const int32_t key = event.noteOff.pitch;
        if (noteOffTrigger_) {
            KeyWait& wait = keyWaits_[key];
            if (wait.velocity <= 0.0f) return;
            const float velocity = wait.velocity;
            // The new voice plays with the note-on's velocity; the release velocity and the time
            // held go along separately.
            const ReleaseTrigger trigger{event.noteOff.velocity, position_ - wait.position};
            // Cleared before the checks below, so a note they refuse does not leave the key
            // waiting and the zone listed.
            wait = KeyWait{};
            waitingKeys_ = std::max(0, waitingKeys_ - 1);
            if (!expressionAdmits(context, event.noteOff.noteId) || context.isKeyBlocked(key)) return;
            // The pass flag lets the note start even in a restricted zone.
            noteOn(context, key, velocity, event.noteOff.noteId, event.flags | NoteEvents::kPassFlag, event.sampleOffset,
                   &trigger);
            return;
        }
        noteOff(key, incomingNoteId(context, event.noteOff.noteId), kReleaseAll, event.noteOff.velocity);
        return;
    }
    switch (type) {
    case NoteEvents::kKeyUp:
        // Under a held sustain pedal only the voices that retrigger end with their key.
        if (!noteOffTrigger_ && sustainDown(context, event.noteOff.channel))
            noteOff(event.noteOff.pitch, incomingNoteId(context, event.noteOff.noteId), kReleaseRetriggered,
                    event.noteOff.velocity);
        break;
    case NoteEvents::kRetrigger:
        if (!noteOffTrigger_) changeMonoNote(context, event);
        break;
    case NoteEvents::kPedalUp: releaseRetriggered(); break;
    case NoteEvents::kRepedal:
        for (Voice* voice = voices_.first(); voice != nullptr; voice = VoiceZoneList::next(voice)) {
            if (voice->state() == Voice::kReleased) voice->setState(Voice::kPlaying);
        }
        break;
    case NoteEvents::kController:
        if (NoteEvents::controllerNumber(event) == 120) allNotesOff(true);
        if (NoteEvents::controllerNumber(event) == 123) allNotesOff(false);
        break;
    default: break;
    }
}

void ZoneProcessor::changeMonoNote(BlockContext& context, const Event& event) {
    const VoiceManager* manager = context.voiceManager;
    if (manager == nullptr) return;
    const int32_t polyphony = manager->polyphony();
    const int32_t cap = manager->polyphonyCap();
    // A value of 0 or less sets no limit, so the smaller counts when both are positive and the
    // larger otherwise. Polyphony 8 with a cap of 1 gives 1, as does polyphony 1 with a cap of 0;
    // both count as mono here.
    const int32_t voicesAllowed = polyphony > 0 && cap > 0 ? std::min(polyphony, cap) : std::max(polyphony, cap);
    if (voicesAllowed != 1) return;
    const int32_t key = NoteEvents::targetKey(event);
    for (const Voice* voice = voices_.first(); voice != nullptr; voice = VoiceZoneList::next(voice)) {
        if (voice->getKey() == key && voice->state() < Voice::kReleased) return; // the key sounds already
    }
    const float velocity = event.noteOn.velocity;
    if (!anyKey_ && !acceptsVelocity(midiVelocity(velocity), (event.flags & NoteEvents::kPassFlag) != 0))
        return;
    if (velocity > 0.0f && !context.isKeyBlocked(key))
        noteOn(context, key, velocity, event.noteOn.noteId, event.flags, event.sampleOffset);
    else
        noteOff(key, incomingNoteId(context, event.noteOn.noteId), kReleaseAll, 0.0f);
}

bool ZoneProcessor::takesMonoLine(BlockContext& context) {
    VoiceManager* manager = context.voiceManager;
    return manager != nullptr && keepsZone(manager->triggerMode()) && manager->hasVoicesInZone(this, false);
}

// Lets the note through when nothing is known about it: no cache, no id or no entry. Otherwise the
// entry is asked with the UIDs of this zone and up to 15 of its parents, gathered in a fixed array
// so that the audio thread does not allocate.
bool ZoneProcessor::expressionAdmits(BlockContext& context, int32_t noteId) const {
    NoteExpressionCache* cache = context.expressionCache;
    if (cache == nullptr || noteId < 0) return true;
    const NoteExpressionCache::NoteEntry* entry = cache->findNote(context.hostNoteId(noteId), false);
    if (entry == nullptr) return true;
    constexpr int32_t kDepth = 16;
    Brimvale::FUID ids[kDepth];
    int32_t count = 0;
    for (const ModuleProcessor* processor = this; processor != nullptr && count < kDepth; processor = processor->parent())
        ids[count++] = processor->getUID();
    return NoteExpressionCache::admitsProcessor(*entry, ids, count);
}

const MIDIMonitor* ZoneProcessor::controllerMonitor(const BlockContext& context) const {
    if (links().monitor != nullptr) return links().monitor;
    return context.slotProcessor != nullptr ? context.slotProcessor->monitor() : nullptr;
}

bool ZoneProcessor::sustainDown(const BlockContext& context, int32_t channel) const {
    const MIDIMonitor* monitor = controllerMonitor(context);
    if (monitor == nullptr) return false;
    // Halfway counts as down: a MIDI value of 64 out of 127 is about 0.504, and 63 is about 0.496.
    return monitor->controllerValue(std::clamp(channel, 0, MIDIMonitor::kChannels - 1), 64) >= 0.5f;
}

// Translates an engine id to the incoming one, or gives -1 when there is none or both are the
// same. noteOff reads -1 as any id and matches by key.
int32_t ZoneProcessor::incomingNoteId(BlockContext& context, int32_t engineId) {
    if (engineId < 0) return -1;
    const int32_t incoming = context.translateNoteId(engineId);
    return incoming == engineId ? -1 : incoming;
}

// resumedFromRelease singles out the voices to end. noteOn clears it on older voices of a key it
// plays again, and those are then passed over here.
void ZoneProcessor::releaseRetriggered() {
    for (Voice* voice = voices_.first(); voice != nullptr; voice = VoiceZoneList::next(voice)) {
        if (voice->info().resumedFromRelease && voice->state() < Voice::kReleased) voice->release(false, 0.0f);
    }
}

void ZoneProcessor::noteOn(BlockContext& context, int32_t key, float velocity, int32_t noteId, int32_t flags,
                           int32_t offset, const ReleaseTrigger* trigger) {
    VoiceManager* manager = context.voiceManager;
    if (manager == nullptr) return;
    if ((flags & NoteEvents::kPassFlag) == 0 && restricted_) return;
    const bool inZone = key >= getKeyLow() && key <= getKeyHigh() &&
                        acceptsVelocity(midiVelocity(velocity), (flags & NoteEvents::kPassFlag) != 0);
    if (!inZone && !anyKey_) return;
    // A zone in a mode group plays just the keys that resolveVariations granted it for this block.
    if (modeGroup_ > 0 && !grantedKeys_.test(size_t(key & 127))) return;
    if (!resolveNoteVelocity(context, velocity, (flags & NoteEvents::kPassFlag) != 0)) return;
    // With no older voice to glide from, renderVoices starts at the target gain and pan instead of
    // ramping.
    if (voices_.isEmpty()) firstBlock_ = true;
    // 1200 cents double the pitch and -1200 halve it; 0 skips the power.
    const float factor = tuningCents_ == 0.0 ? 1.0f : float(std::exp2(tuningCents_ / 1200.0));
    const int32_t unison = std::max(1, unisonVoices_);
    for (int32_t i = 0; i < unison; ++i) {
        VoiceStartInfo record;
        record.noteId = noteId;
        record.translatedNoteId = incomingNoteId(context, noteId);
        record.zone = this;
        record.key = key;
        record.velocity = velocity;
        record.zoneVelocity = velocityPosition(velocity);
        record.pitchFactor = factor;
        record.startPosition = position_;
        record.eventFlags = flags;
        record.monoChannel = i;
        record.triggerMode = manager->triggerMode();
        record.initialState = 0;
        record.zoneField0 = offset;
        if (trigger != nullptr) {
            record.releaseVelocity = trigger->releaseVelocity;
            // Held time goes in units of 32 samples, capped to fit 32 bits: 44100 samples become
            // 1378.
            record.zoneField1 = int32_t(std::min<int64_t>(trigger->heldSamples / 32, INT32_MAX));
        }
        Voice* voice = manager->allocateVoice(record);
        // Without a voice the remaining unison copies are dropped, and those already started play
        // on.
        if (voice == nullptr || !voice->start(record, offset)) return;
    }
    // Voices just started have the current position; older ones of the same key lose the mark that
    // releaseRetriggered looks for.
    for (Voice* voice = voices_.first(); voice != nullptr; voice = VoiceZoneList::next(voice)) {
        if (voice->getKey() == key && voice->getStartPosition() != position_) voice->info().resumedFromRelease = false;
    }
}

void ZoneProcessor::noteOff(int32_t key, int32_t noteId, int32_t selection, float releaseVelocity) {
    auto matchesWith = [&](const Voice* voice, int32_t id) {
        return voice->state() < Voice::kReleased && (id < 0 || voice->info().translatedNoteId == id) &&
               (key < 0 || voice->getKey() == key);
    };
    // A note-off whose id names no voice of the key (ids the host did not keep) goes by key.
    bool anyById = noteId < 0;
    // If a note-off for key 60 carries id 12 and no unreleased voice has both, the id is dropped
    // and all unreleased voices of key 60 match.
    for (Voice* voice = voices_.first(); voice != nullptr && !anyById; voice = VoiceZoneList::next(voice))
        anyById = matchesWith(voice, noteId);
    const int32_t id = anyById ? noteId : -1;
    auto matches = [&](const Voice* voice) { return matchesWith(voice, id); };
    Voice* kept = nullptr;
    // The voice to spare is found first. kKeepFirst takes the first match in the list, kKeepLast
    // the last, and with equal amplitudes kKeepLoudest stays with the earlier one.
    if (selection == kKeepLoudest || selection == kKeepLast || selection == kKeepFirst) {
        for (Voice* voice = voices_.first(); voice != nullptr; voice = VoiceZoneList::next(voice)) {
            if (!matches(voice)) continue;
            if (kept == nullptr || selection == kKeepLast ||
                (selection == kKeepLoudest && voice->getAmplitude() > kept->getAmplitude()))
                kept = voice;
        }
    }
    for (Voice* voice = voices_.first(); voice != nullptr;) {
        Voice* next = VoiceZoneList::next(voice);
        if (matches(voice)) {
            const bool retriggered = voice->info().retriggerVoices;
            // Under kKeepFirst a retriggered voice is released even when it is the one kept.
            const bool release = selection == kReleaseRetriggered ? retriggered
                                 : selection == kKeepFirst        ? voice != kept || retriggered
                                 : selection == kReleaseAll       ? true
                                                                  : voice != kept;
            if (release) voice->release(false, releaseVelocity);
        }
        voice = next;
    }
}

void ZoneProcessor::allNotesOff(bool hard) {
    for (Voice* voice = voices_.first(); voice != nullptr;) {
        Voice* next = VoiceZoneList::next(voice);
        if (hard)
            voice->release(true, 0.0f);
        else if (voice->state() < Voice::kReleased)
            voice->release(false, 0.0f);
        voice = next;
    }
}

void ZoneProcessor::renderVoices(BlockContext& context, int32_t offset, int32_t count) {
    if (count <= 0 || voicesIdle()) return;
    Brimvale::Kmx::ProcessData& data = context.processData;
    Brimvale::Kmx::BusBuffers* outputs = data.outputs;
    const int32_t outputCount = data.numOutputs;
    Brimvale::Kmx::BusBuffers* destination = outputs;
    if (BusProcessor* bus = destination_.active()) destination = &bus->mixBuffers();
    float pan = 0.0f;
    float gain = slotGainOf(context, pan);
    if (silenced_) gain = 0.0f;
    if (firstBlock_) {
        smoothedGain_ = gain;
        smoothedPan_ = pan;
        firstBlock_ = false;
    }
    bool sendsActive = false;
    if (sends_ != nullptr) {
        for (int32_t i = 0; i < kSends; ++i) {
            const Send& send = sends_[i];
            const float target = send.level * (send.followsSlot ? gain : 1.0f);
            // A send whose target is 0 still counts while its current level is above 0, so it
            // fades out instead of stopping short.
            sendsActive = sendsActive || target > 0.0f || send.currentLevel > 0.0f || send.pan != send.currentPan;
        }
    }
    // The direct path needs the smoothed values at rest as well. When the gain returns to 1 from
    // 0.5, one more stretch goes through the scratch to ramp up, and the next is direct.
    const bool direct = gain == 1.0f && pan == 0.0f && !sendsActive && smoothedGain_ == 1.0f && smoothedPan_ == 0.0f;
    renderedDirect_ = direct || scratch_ == nullptr || count > kScratchFrames;
    if (zoneManager() != nullptr && !activeListed_) zoneManager()->addActiveZone(this);
    if (renderedDirect_) {
        data.outputs = destination;
        data.numOutputs = destination != nullptr ? 1 : 0;
        for (Voice* voice = voices_.first(); voice != nullptr;) {
            Voice* next = VoiceZoneList::next(voice);
            voice->process(context, offset, count);
            voice = next;
        }
        data.outputs = outputs;
        data.numOutputs = outputCount;
        return;
    }
    float* channels[2] = {scratch_.get(), scratch_.get() + kScratchFrames};
    std::fill(scratch_.get(), scratch_.get() + 2 * kScratchFrames, 0.0f);
    Brimvale::Kmx::BusBuffers scratch;
    scratch.numChannels = 2;
    scratch.silenceFlags = 3;
    scratch.channelBuffers32 = channels;
    data.outputs = &scratch;
    data.numOutputs = 1;
    // The scratch holds the stretch from its first frame.
    for (Voice* voice = voices_.first(); voice != nullptr;) {
        Voice* next = VoiceZoneList::next(voice);
        voice->process(context, 0, count);
        voice = next;
    }
    data.outputs = outputs;
    data.numOutputs = outputCount;
    if (sends_ != nullptr) {
        for (int32_t i = 0; i < kSends; ++i) {
            Send& send = sends_[i];
            BusProcessor* target = send.destination.active();
            // A send without its own bus goes to an auxiliary bus of the context, one entry
            // further on: send 0 uses entry 1.
            if (target == nullptr && i + 1 < BlockContext::kAuxBusses) target = context.auxBusses[i + 1];
            const float level = send.level * (send.followsSlot ? gain : 1.0f);
            const float sendPan = std::clamp(send.pan + (send.followsSlot ? pan : 0.0f), -1.0f, 1.0f);
            if (target != nullptr)
                mixScratch(target->mixBuffers(), offset, count, send.currentLevel, send.currentPan, level, sendPan);
            send.currentLevel = level;
            send.currentPan = sendPan;
        }
    }
    if (destination != nullptr) mixScratch(*destination, offset, count, smoothedGain_, smoothedPan_, gain, pan);
    smoothedGain_ = gain;
    smoothedPan_ = pan;
}

void ZoneProcessor::mixScratch(Brimvale::Kmx::BusBuffers& destination, int32_t offset, int32_t count,
                               float startGain, float startPan, float gain, float pan) const {
    // Linear ramp from the values reached to the targets over the stretch; constant-power pan.
    const int32_t channels = std::min(destination.numChannels, 2);
    for (int32_t c = 0; c < channels; ++c) {
        float* out = destination.channelBuffers32[c];
        const float* in = scratch_.get() + c * kScratchFrames;
        if (out == nullptr) continue;
        for (int32_t k = 0; k < count; ++k) {
            // Runs from 1/count to 1, for 4 frames 0.25, 0.5, 0.75 and 1, so the target is reached
            // on the last frame and the next stretch goes on from there.
            const float t = float(k + 1) / float(count);
            const float g = startGain + (gain - startGain) * t;
            const float p = startPan + (pan - startPan) * t;
            // Pan from -1 to 1 maps to an angle from 0 to a quarter turn. At the centre both laws
            // are 1.414 * 0.707, which is 1, so a centred zone is as loud here as on the direct
            // path; hard right gives 0 and 1.414.
            const float angle = (p + 1.0f) * 0.25f * float(M_PI);
            const float law = float(M_SQRT2) * (c == 0 ? std::cos(angle) : std::sin(angle));
            out[offset + k] += in[k] * g * law;
        }
        // Clears the channel's silent bit even for a gain of 0, as the samples are not examined.
        destination.silenceFlags &= ~(uint64_t(1) << c);
    }
}

} // namespace Sonvar
