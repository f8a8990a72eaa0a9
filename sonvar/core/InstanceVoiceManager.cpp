/*
 * Serves a whole tree of voice managers with voices from a shared pool and returns them when they
 * end. A voice that stops moves to the fading list, where a later note may take it over, until it
 * ends or a collection pass finds it free. beginBlock clears the per-block counts and detaches
 * deferred managers; endBlock recycles finished voices and resets the note tables. A voice's
 * inFadingList flag and its place on the list must change together.
 */
#include "sonvar/core/InstanceVoiceManager.h"

#include <algorithm>

#include "sonvar/core/AllocDataPool.h"
#include "sonvar/core/VoiceDataPool.h"
#include "sonvar/core/VoiceResourceLimiter.h"
#include "sonvar/voice/ZoneManager.h"
#include "sonvar/voice/ZoneProcessor.h"

namespace Sonvar {

InstanceVoiceManager::InstanceVoiceManager(VoiceResourceLimiter& limiter, VoiceDataPool& pool, AllocDataPool& notes)
    : VoiceManager(false), limiter_(limiter), pool_(pool), notes_(notes) {
    limiter_.retain();
    pool_.retain();
    notes_.retain();
}

InstanceVoiceManager::~InstanceVoiceManager() {
    notes_.release();
    pool_.release();
    limiter_.release();
}

// Allocation

Voice* InstanceVoiceManager::allocate(VoiceStartInfo& record, bool arg, bool link) {
    record.hardStealMs = int32_t(limiter_.hardStealMs);
    ++allocationsThisBlock_;
    if (!pool_.hasFreeVoice()) return nullptr;
    polyphony_ = kUnlimited;
    polyphonyCap_ = kUnlimited;
    // The group is put back after countNote, so nothing counting does to it reaches the voice.
    const int32_t voiceGroup = record.voiceGroup;
    NoteCounting counting;
    const bool counted = countNote(record, arg, counting); // bookkeeping only: it refuses nothing here
    record.voiceGroup = voiceGroup;
    Voice* voice = record.triggerMode >= 1 && record.triggerMode <= 4 ? findReusableVoice(record) : nullptr;
    if (voice != nullptr) {
        // Lets isNoteResumed still find the old note once its voice has left the fading list.
        // Beyond 1024 entries in a block, IDs are dropped.
        if (resumedNoteCount_ < kResumedNotesCapacity) resumedNotes_[size_t(resumedNoteCount_++)] = voice->info().noteId;
        leaveFadingList(voice);
        record.glideFromPitch = float(voice->getKey());
        if (stoppingCount_ > 0) --stoppingCount_;
        voice->reused = true;
    } else {
        voice = pool_.acquireVoice();
    }
    if (voice == nullptr) {
        // acquireVoice can still fail after the early check, and the note must not stay counted
        // without a voice.
        if (counted) undoNoteCounting(record, counting);
        return nullptr;
    }
    if (link) {
        voices_.pushBack(voice);
        record.noteFadeOutMs = int32_t(noteFadeOutMs());
        record.triggerMode = triggerMode();
        record.retriggerVoices = retriggerVoices();
    }
    voice->setOwner(this);
    voice->setState(Voice::kAllocated);
    voice->info().stopping = false;
    ++activeCount_;
    ++allocationCount_;
    return voice;
}

Voice* InstanceVoiceManager::findReusableVoice(const VoiceStartInfo& record) {
    for (Voice* voice = fading_.first(); voice != nullptr; voice = VoiceFadingList::next(voice)) {
        const VoiceStartInfo& info = voice->info();
        if (voice->isFree() || info.zone != record.zone || info.triggerMode != record.triggerMode) continue;
        const ZoneManager* zones = info.zone != nullptr ? info.zone->zoneManager() : nullptr;
        // Modes 1 and 3 take any match; modes 2 and 4 also need takesOver, a voice not yet
        // released or a retrigger from the zone manager.
        if (record.triggerMode == 1 || record.triggerMode == 3 || record.takesOver || !voice->isReleased() ||
            (zones != nullptr && zones->retriggerEmitted()))
            return voice;
    }
    return nullptr;
}

// The flag test is essential: removing an unlinked voice would null the list's ends and lower its
// count.
void InstanceVoiceManager::leaveFadingList(Voice* voice) {
    if (!voice->inFadingList) return;
    fading_.remove(voice);
    voice->inFadingList = false;
}

// Reports

void InstanceVoiceManager::onVoiceStopping(Voice* voice, bool unlink, bool countNote, VoiceManager* child) {
    VoiceManager::onVoiceStopping(voice, unlink, countNote, child);
    // A repeated stop report must not push the voice twice, which would break the links.
    if (voice->inFadingList) return;
    fading_.pushBack(voice);
    voice->inFadingList = true;
}

void InstanceVoiceManager::onVoiceEnded(Voice* voice, bool unlink, bool countNote, VoiceManager* child) {
    VoiceManager::onVoiceEnded(voice, unlink, countNote, child);
    leaveFadingList(voice);
    pool_.releaseVoice(voice);
}

bool InstanceVoiceManager::isNoteResumed(int32_t noteId) {
    for (const Voice* voice = fading_.first(); voice != nullptr; voice = VoiceFadingList::next(voice))
        if (voice->info().noteId == noteId) return true;
    // Only the first resumedNoteCount_ entries are current; those behind them are left from
    // earlier blocks.
    const auto end = resumedNotes_.begin() + resumedNoteCount_;
    return std::find(resumedNotes_.begin(), end, noteId) != end;
}

bool InstanceVoiceManager::zoneAcceptsVoice(const ZoneProcessor* zone, const Voice* voice) {
    if (zone == nullptr) return false;
    // Without a voice, the question is whether the key and velocity of some fading voice fall in
    // the zone.
    if (voice != nullptr) return VoiceManager::zoneAcceptsVoice(zone, voice);
    for (const Voice* fading = fading_.first(); fading != nullptr; fading = VoiceFadingList::next(fading))
        if (zone->acceptsNote(fading->getKey(), fading->getVelocity())) return true;
    return false;
}

bool InstanceVoiceManager::hasVoicesInZone(const ZoneProcessor* zone, bool includeReleased) {
    if (VoiceManager::hasVoicesInZone(zone, includeReleased)) return true;
    for (const Voice* voice = fading_.first(); voice != nullptr; voice = VoiceFadingList::next(voice))
        if (voice->info().zone == zone && (includeReleased || !voice->isReleased())) return true;
    return false;
}

// Block cycle

void InstanceVoiceManager::beginBlock() {
    detachPendingManagers();
    allocationsThisBlock_ = 0;
    resumedNoteCount_ = 0;
}

void InstanceVoiceManager::detachPendingManagers() {
    pendingManagers_.commit();
    // Walks the committed list; purgePendingManagers removes the entries later, on the control
    // side.
    for (VoiceManager* manager : pendingManagers_)
        if (!manager->isDetached()) manager->detach();
}

void InstanceVoiceManager::endBlock() {
    collectFinishedVoices(false);
    resetBlockTablesInTree();
    notes_.reset();
}

void InstanceVoiceManager::collectFinishedVoices(bool all) {
    VoiceGatherList gathered;
    gatherInTree(gathered, all);
    int32_t voices = getVoiceCount();
    for (Voice* voice = fading_.first(); voice != nullptr;) {
        // Read first, because leaveFadingList clears the voice's link.
        Voice* next = VoiceFadingList::next(voice);
        if (all || voice->isFree()) {
            leaveFadingList(voice);
            gathered.pushBack(voice);
            // With a capacity of 64 and 66 voices counted, the first two soft-stopping ones are
            // killed; then 64 > 64 fails and the rest fade on.
            --voices;
        } else if (voices > pool_.getCapacity() && voice->state() == Voice::kSoftStop) {
            voice->kill();
            --voices;
        }
        voice = next;
    }
    while (Voice* voice = gathered.first()) {
        gathered.remove(voice);
        // The tree forgets the voice before it is recycled, so no manager keeps hold of one that
        // can be used again.
        forgetVoiceInTree(voice);
        voice->recycle();
    }
}

// Control side

void InstanceVoiceManager::deferManager(VoiceManager* manager) {
    if (manager != nullptr) pendingManagers_.insertAt(0, manager);
}

void InstanceVoiceManager::purgePendingManagers() {
    // Runs backwards, since removal shifts later entries. Managers not yet detached wait for
    // another call.
    for (int32_t i = pendingManagers_.count() - 1; i >= 0; --i)
        if (pendingManagers_.pendingAt(i)->isDetached()) pendingManagers_.removeAt(i);
    pendingManagers_.collect();
}

void InstanceVoiceManager::destroyTree() {
    collectFinishedVoices(true);
    // Covers entries no beginBlock has committed yet, so each is detached before the list is
    // emptied.
    for (int32_t i = 0; i < pendingManagers_.count(); ++i) {
        VoiceManager* manager = pendingManagers_.pendingAt(i);
        if (!manager->isDetached()) manager->detach();
    }
    while (pendingManagers_.count() > 0) pendingManagers_.removeAt(pendingManagers_.count() - 1);
    VoiceManager::destroyTree();
}

} // namespace Sonvar
