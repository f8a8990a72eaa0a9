/*
 * Decides at one node of the manager tree whether a note may have a voice, and keeps that node's
 * counts of notes, keys and groups. A request climbs through allocate: a level applies its limits
 * and counts the note before asking its parent, and takes its counts back if the parent yields no
 * voice. Stopping and ending voices report along the same path to release what was counted. Note
 * records tie the voices of one note together, so that later voices reuse what the first one
 * settled.
 */
#include "sonvar/core/VoiceManager.h"

#include <algorithm>

#include "sonvar/core/InstanceVoiceManager.h"
#include "sonvar/core/VoiceProtector.h"
#include "sonvar/core/VoiceStealer.h"
#include "sonvar/voice/ZoneManager.h"
#include "sonvar/voice/ZoneProcessor.h"

namespace Sonvar {

namespace {

constexpr int32_t kGroupListCapacity = AllocDataPool::kRecordCount;
constexpr int32_t kExclusiveGroupMax = VoiceManager::kExclusiveGroups - 1;
constexpr int32_t kMaxNoteRecordsPerBlock = AllocDataPool::kRecordCount;

size_t noteBucket(int32_t noteId) {
    return size_t(uint32_t(noteId) % uint32_t(VoiceManager::kNoteBuckets));
}

bool voiceKeyInRange(int32_t key) {
    return key >= 0 && key < VoiceManager::kKeys;
}

void decrementVoiceCounter(int32_t& counter) {
    if (counter > 0) --counter;
}

// Test and subtraction are two separate steps, so the floor of zero holds only while a single
// thread changes the counter; other threads may just read it.
void decrementVoiceCounter(std::atomic<int32_t>& counter) {
    if (counter.load(std::memory_order_relaxed) > 0) counter.fetch_sub(1, std::memory_order_relaxed);
}

bool noteNamesGroup(const NoteRecord& note, const std::vector<int32_t>& groupList, int32_t group) {
    for (int32_t i = 0; i < note.groupPositionCount; ++i) {
        const uint16_t position = note.groupPositions[i];
        if (position < groupList.size() && groupList[position] == group) return true;
    }
    return false;
}

} // namespace

VoiceManager::VoiceManager(bool independent) : independent_(independent) {
    lastPitch_.fill(-1.0f);
    children_.reserve(32);
    // Reserved up front: countNote and takeOverVoice append only below this capacity, so their
    // push_back doesn't reallocate on the audio thread.
    groupList_.reserve(kGroupListCapacity);
}

VoiceManager::~VoiceManager() {
    for (VoiceManager* child : children_) {
        // Cleared before the release, because a child still held elsewhere lives on and must not
        // report to a destroyed parent.
        child->parent_ = nullptr;
        child->release();
    }
}

InstanceVoiceManager* VoiceManager::getInstanceManager() {
    if (root_ == nullptr && parent_ != nullptr) root_ = parent_->getInstanceManager();
    return root_;
}

// Allocation

Voice* VoiceManager::allocate(VoiceStartInfo& record, bool arg, bool link) {
    if (parent_ == nullptr) return nullptr;
    const int32_t voiceGroup = record.voiceGroup;
    const bool playRelease = record.playRelease;
    NoteCounting counting;
    if (!countNote(record, arg, counting)) {
        record.voiceGroup = voiceGroup;
        return nullptr;
    }
    Voice* voice = parent_->allocate(record, arg, false);
    // countNote may have set the group to -1 for the levels above; undoNoteCounting needs the real
    // one to find the counters it raised.
    record.voiceGroup = voiceGroup;
    if (voice == nullptr) {
        record.playRelease = playRelease;
        undoNoteCounting(record, counting);
        return nullptr;
    }
    if (voice->info().stopping || voice->reused) decrementVoiceCounter(stoppingCount_);
    if (link) {
        voices_.pushBack(voice);
        voice->setOwner(this);
        record.noteFadeOutMs = int32_t(noteFadeOutMs_);
        record.triggerMode = triggerMode_;
        record.retriggerVoices = retriggerVoices_;
        record.stopping = false;
    }
    ++activeCount_;
    ++allocationCount_;
    trackMonoChannel(voice, record, counting.note);
    record.playRelease = playRelease_;
    return voice;
}

// Until addNoteRecord succeeds this request has raised no counter, so a refusal needs no undoing.
// The limits come before the record because stealing writes the stolen voice, glide pitch and
// first key into the request, and addNoteRecord copies them for the note's later voices.
bool VoiceManager::countNote(VoiceStartInfo& record, bool arg, NoteCounting& counting) {
    InstanceVoiceManager* root = getInstanceManager();
    if (root == nullptr) return false;
    if (root->allocationsThisBlock() >= InstanceVoiceManager::kMaxAllocationsPerBlock ||
        root->notePool().handedOut() >= kMaxNoteRecordsPerBlock)
        return false;
    const bool groupCounted = voiceGroupsOn_ && voiceGroup(record.voiceGroup) != nullptr;
    const NoteLookup lookup = lookUpNote(record, groupCounted);
    if (lookup.failed) return false;
    if (!enforceLimits(record, lookup.isNew, lookup.groupNeedsCount, arg)) return false;
    counting.isNew = lookup.isNew;
    counting.note = lookup.found;
    if (lookup.isNew) {
        NoteRecord* note = addNoteRecord(*root, record);
        if (note == nullptr) return false;
        ++noteCount_;
        if (voiceKeyInRange(record.key)) ++keyCounts_[size_t(record.key)];
        counting.note = note;
    }
    NoteRecord* note = counting.note;
    // The stored position is the list's size before the push: with 5 entries the note keeps 5 and
    // the group lands at index 5. When the list or the note is full, groupCounted stays false, so
    // undoing leaves the group counters alone.
    if (lookup.groupNeedsCount && note != nullptr && int32_t(groupList_.size()) < kGroupListCapacity &&
        note->groupPositionCount < NoteRecord::kGroupPositions) {
        note->groupPositions[note->groupPositionCount++] = uint16_t(groupList_.size());
        groupList_.push_back(record.voiceGroup);
        VoiceGroup& group = *voiceGroup(record.voiceGroup);
        ++group.count;
        ++groupVoiceCount_;
        if (group.exclusiveGroup > 0 && group.exclusiveGroup <= kExclusiveGroupMax)
            ++exclusiveCounts_[size_t(group.exclusiveGroup)];
        counting.groupCounted = true;
    }
    if (groupCounted) record.voiceGroup = -1; // counted here: hidden from the levels above
    return true;
}

NoteRecord* VoiceManager::addNoteRecord(InstanceVoiceManager& root, const VoiceStartInfo& record) {
    NoteRecord* note = root.notePool().take();
    if (note == nullptr) return nullptr;
    note->groupPositionCount = 0;
    note->noteId = record.noteId;
    note->pitch = record.glideFromPitch;
    std::fill(std::begin(note->channelPitch), std::end(note->channelPitch), -1.0f);
    note->channelPitch[record.monoChannel & (kMonoChannels - 1)] = record.legatoPitch;
    note->stolenVoice = record.stolenVoice;
    note->firstKey = record.firstKey;
    note->firstVelocity = record.firstVelocity;
    NoteRecord*& bucket = buckets_[noteBucket(record.noteId)];
    note->next = bucket;
    bucket = note;
    return note;
}

// Has to follow countNote directly in the same manager, since pop_back relies on the group's entry
// still being the last in the list. A new record is unlinked so that a later request with this id
// counts as new again.
void VoiceManager::undoNoteCounting(const VoiceStartInfo& record, const NoteCounting& counting) {
    NoteRecord* note = counting.note;
    if (counting.groupCounted && note != nullptr) {
        VoiceGroup& group = *voiceGroup(record.voiceGroup);
        decrementVoiceCounter(group.count);
        decrementVoiceCounter(groupVoiceCount_);
        if (group.exclusiveGroup > 0 && group.exclusiveGroup <= kExclusiveGroupMax)
            decrementVoiceCounter(exclusiveCounts_[size_t(group.exclusiveGroup)]);
        groupList_.pop_back();
        --note->groupPositionCount;
    }
    if (counting.isNew && note != nullptr) {
        for (NoteRecord** link = &buckets_[noteBucket(note->noteId)]; *link != nullptr; link = &(*link)->next) {
            if (*link != note) continue;
            *link = note->next;
            break;
        }
        decrementVoiceCounter(noteCount_);
        if (voiceKeyInRange(record.key)) decrementVoiceCounter(keyCounts_[size_t(record.key)]);
    }
}

// A match means a further voice of a known note, which inherits pitch and stolen voice and isn't
// counted as a note again. It may still be new to its voice group: after a first voice in group 1,
// a second in group 2 finds the record but leaves groupNeedsCount set.
VoiceManager::NoteLookup VoiceManager::lookUpNote(VoiceStartInfo& record, bool groupCounted) {
    NoteLookup lookup;
    lookup.groupNeedsCount = groupCounted;
    for (NoteRecord* note = buckets_[noteBucket(record.noteId)]; note != nullptr; note = note->next) {
        if (note->noteId != record.noteId) continue;
        lookup.isNew = false;
        if (lookup.found == nullptr) lookup.found = note;
        if (note->stolenVoice != nullptr && keepsZone(triggerMode_)) {
            if (note->firstKey >= 0 && !zoneAcceptsVoice(record.zone, note->stolenVoice)) {
                lookup.failed = true;
                return lookup;
            }
            record.firstKey = note->firstKey;
            record.firstVelocity = note->firstVelocity;
        }
        record.glideFromPitch = note->pitch;
        if (record.stolenVoice == nullptr) record.stolenVoice = note->stolenVoice;
        if (record.legatoPitch < 0.0f) record.legatoPitch = note->channelPitch[record.monoChannel & (kMonoChannels - 1)];
        if (!groupCounted || noteNamesGroup(*note, groupList_, record.voiceGroup)) {
            lookup.groupNeedsCount = false;
            break;
        }
        lookup.groupNeedsCount = true;
    }
    return lookup;
}

// Runs after the parent's call, so a higher independent manager fills legatoPitch first and lower
// ones keep it, unless independentTrunk_ makes them work it out anew. The note's record stores the
// pitch because monoVoices_ soon points to the note's own first voice: if pitch 60 sounds and key
// 64 starts two voices, the second normally takes 60 from the record too, not 64.
void VoiceManager::trackMonoChannel(Voice* voice, VoiceStartInfo& record, NoteRecord* note) {
    if (!independent_ && !independentTrunk_) return;
    const size_t channel = size_t(record.monoChannel & (kMonoChannels - 1));
    if (record.legatoPitch < 0.0f || independentTrunk_) {
        if (Voice* previous = monoVoices_[channel]) {
            record.legatoPitch = float(previous->getPitch());
            record.legato = previous->state() != Voice::kPlaying && !previous->info().released;
        } else {
            record.legatoPitch = lastPitch_[channel];
            record.legato = false;
        }
        lastPitch_[channel] = float(record.key);
        if (note != nullptr) note->channelPitch[channel] = record.legatoPitch;
    }
    if (!voice->noMonoTracking) monoVoices_[channel] = voice;
}

// Limits

bool VoiceManager::enforceLimits(VoiceStartInfo& record, bool isNew, bool groupNeedsCount, bool arg) {
    // The limits run from narrow to wide: key, exclusive group, voice group, whole manager. A
    // stealing loop ends when its count is below the limit or a steal fails, and a failed steal
    // refuses the note.
    const int32_t key = record.key;
    if (keyPolyphony_ >= 0 && voiceKeyInRange(key)) {
        const bool overKeyLimit = keyCounts_[size_t(key)] >= keyPolyphony_;
        if (arg && overKeyLimit) return keepsZoneAccepts(record);
        if (isNew) {
            // The count doesn't include the new note yet: with a limit of 2 and 2 notes on the
            // key, one has to go so that the new one brings it back to 2. A limit of 0 can't be
            // met and ends in refusal.
            while (keyCounts_[size_t(key)] >= keyPolyphony_)
                if (!stealForKey(record)) return false;
        } else if (overKeyLimit) {
            return !refusesResumedNote(record) && keepsZoneAccepts(record);
        }
    }
    VoiceGroup* group = voiceGroup(record.voiceGroup);
    // Differing counts mean that another group of the same exclusive group is sounding: with 2
    // here and 3 in the exclusive group, one belongs elsewhere; with 2 and 2 all are this group's
    // own and keep sounding.
    if (group != nullptr && group->exclusiveGroup > 0 && group->exclusiveGroup <= kExclusiveGroupMax &&
        group->count != exclusiveCounts_[size_t(group->exclusiveGroup)])
        stopExclusiveGroupVoices(record, group->exclusiveGroup);
    if (voiceGroupsOn_ && group != nullptr) {
        while (group->count >= group->maxVoices) {
            if (arg) return keepsZoneAccepts(record);
            if (refusesResumedNote(record)) return false;
            if (!groupNeedsCount) return keepsZoneAccepts(record);
            if (!stealForGroup(record, *group)) return false;
        }
    }
    // A cap of 0 or less is ignored: polyphony 64 gives 16 with a cap of 16, but 64 with a cap of
    // 0.
    const int32_t limit = polyphonyCap_ > 0 && polyphonyCap_ < polyphony_ ? polyphonyCap_ : polyphony_;
    while (!arg && noteCount_ >= limit) {
        if (refusesResumedNote(record)) return false;
        if (!isNew) break; // only a new note steals
        if (!stealForPolyphony(record, limit)) return false;
    }
    return keepsZoneAccepts(record);
}

bool VoiceManager::stealForKey(VoiceStartInfo& record) {
    if (refusesResumedNote(record)) return false;
    Voice* stolen = chooseVoiceToSteal(VoiceStealer::getStealer(keyStealer_), record, true);
    if (stolen == nullptr) return false;
    stopVoicesOfNote(stolen->info().noteId, -1, record);
    return true;
}

bool VoiceManager::stealForGroup(VoiceStartInfo& record, VoiceGroup& group) {
    Voice* stolen = chooseVoiceToSteal(VoiceStealer::getStealer(group.stealerType), record, false);
    // takeOverStolenVoice reads the victim's zone, pitch and keys, so it has to come before
    // stopVoicesOfNote.
    if (stolen == nullptr || !takeOverStolenVoice(stolen, record)) return false;
    stopVoicesOfNote(stolen->info().noteId, stolen->info().voiceGroup, record);
    return true;
}

bool VoiceManager::stealForPolyphony(VoiceStartInfo& record, int32_t limit) {
    // Below a limit of 2 nothing is protected, as the only sounding note must be stealable. The
    // marks are cleared before either return, or they would carry over into the next choice.
    VoiceProtector::getProtector(0)->protect(limit < 2 ? 0 : protectedNotes_, voices_, record);
    Voice* stolen = chooseVoiceToSteal(VoiceStealer::getStealer(voiceModeStealer_), record, true);
    VoiceProtector::clearMarks(voices_);
    if (stolen == nullptr || !takeOverStolenVoice(stolen, record)) return false;
    stopVoicesOfNote(stolen->info().noteId, -1, record);
    return true;
}

bool VoiceManager::keepsZoneAccepts(const VoiceStartInfo& record) const {
    if (!keepsZone(triggerMode_) || record.firstKey >= 0) return true;
    return record.zone != nullptr && record.zone->acceptsNote(record.key, record.velocity);
}

bool VoiceManager::takeOverStolenVoice(Voice* stolen, VoiceStartInfo& record) {
    const VoiceStartInfo& taken = stolen->info();
    if (keepsZone(triggerMode_)) {
        const ZoneProcessor* zone = taken.zone;
        const bool retriggered = zone != nullptr && zone->zoneManager() != nullptr && zone->zoneManager()->retriggerEmitted();
        // For a released voice without a retrigger, the new key and velocity are tested, and only
        // if both notes use the same zone. Otherwise the new zone must accept the stolen voice's
        // own first key.
        if (stolen->isReleased() && !retriggered) {
            if (record.zone == zone && (zone == nullptr || !zone->acceptsNote(record.key, record.velocity))) return false;
        } else if (!zoneAcceptsVoice(record.zone, stolen)) {
            return false;
        }
    }
    if (!stolen->isReleased() || taken.resumedFromRelease) record.glideFromPitch = float(stolen->getPitch());
    if (!stolen->isReleased() || record.takesOver || (taken.firstKey >= 0 && ownVoicesPlayZone(taken.zone, false))) {
        record.takenOverZone = taken.zone;
        // The first key survives a chain of takeovers: a stolen voice with key 64 and first key 60
        // passes on 60, while one with first key -1 passes on its own 64.
        record.firstKey = taken.firstKey >= 0 ? taken.firstKey : taken.key;
        record.firstVelocity = taken.firstVelocity >= 0.0f ? taken.firstVelocity : taken.velocity;
    } else {
        record.takenOverZone = nullptr;
        record.firstKey = -1;
        record.firstVelocity = -1.0f;
    }
    return true;
}

Voice* VoiceManager::chooseVoiceToSteal(const VoiceStealer* stealer, VoiceStartInfo& record, bool hideGroup) {
    if (stealer == nullptr) return nullptr;
    const int32_t voiceGroup = record.voiceGroup;
    if (hideGroup) record.voiceGroup = -1;
    Voice* best = nullptr;
    for (VoiceManager* child : children_)
        if (child->getVoiceCount() > 0) best = child->chooseInTree(*stealer, record, best, nullptr);
    if (!voices_.isEmpty()) {
        // Zone-keeping modes look in the request's zone first and fall back to the whole list only
        // when that offers no voice.
        Voice* inZone = keepsZone(triggerMode_) ? stealer->chooseVoice(voices_, record, best, record.zone) : nullptr;
        best = inZone != nullptr ? inZone : stealer->chooseVoice(voices_, record, best, nullptr);
    }
    record.voiceGroup = voiceGroup;
    record.stolenVoice = best;
    record.stolenWasHeld = best != nullptr && !best->isReleased();
    return best;
}

// Reports of stopping and ending voices

void VoiceManager::onVoiceStopping(Voice* voice, bool unlink, bool countNote, VoiceManager* child) {
    if (unlink && voice->owner() == this) voices_.remove(voice);
    if (!voice->info().recycled) {
        decrementVoiceCounter(activeCount_);
        if (countNote) releaseNoteSlot(voice, child, false);
        ++stoppingCount_;
    }
    // Cleared only after releaseNoteSlot has used it. As countNote does on the way up, this hides
    // the group from the levels above, whose group counters never included the voice.
    if (voiceGroupsOn_) voice->info().voiceGroup = -1;
    if (VoiceManager* above = reportTarget()) above->onVoiceStopping(voice, false, countNote, this);
}

void VoiceManager::onVoiceEnded(Voice* voice, bool unlink, bool countNote, VoiceManager* child) {
    // A stopping voice already gave up its active count and note slot in onVoiceStopping; giving
    // them up twice would make the counts too low.
    if (voice->info().stopping) {
        decrementVoiceCounter(stoppingCount_);
    } else {
        if (unlink && voice->owner() == this) voices_.remove(voice);
        decrementVoiceCounter(activeCount_);
        if (countNote) releaseNoteSlot(voice, child, false);
    }
    if (voiceGroupsOn_) voice->info().voiceGroup = -1;
    if (VoiceManager* above = reportTarget()) above->onVoiceEnded(voice, false, countNote, this);
}

// Note and group are given back separately. If one note has voices in groups 1 and 2 and the first
// ends, group 1 drops by one, but note and key stay counted until the other ends too. With force,
// only the key count can fall, as the voice goes on under another note.
void VoiceManager::releaseNoteSlot(Voice* voice, VoiceManager* /*child*/, bool force) {
    if (hasVoiceOfNote(voice, true)) return;
    const VoiceStartInfo& info = voice->info();
    // A note holds its slot while any voice of it still sounds in this subtree.
    if (!subtreeHasOtherVoiceOfNote(voice)) {
        if (!force) decrementVoiceCounter(noteCount_);
        if (voiceKeyInRange(info.key)) decrementVoiceCounter(keyCounts_[size_t(info.key)]);
    }
    VoiceGroup* group = voiceGroup(info.voiceGroup);
    if (group == nullptr || !voiceGroupsOn_ || force) return;
    decrementVoiceCounter(group->count);
    decrementVoiceCounter(groupVoiceCount_);
    if (group->exclusiveGroup > 0 && group->exclusiveGroup <= kExclusiveGroupMax)
        decrementVoiceCounter(exclusiveCounts_[size_t(group->exclusiveGroup)]);
}

bool VoiceManager::hasVoiceOfNote(const Voice* voice, bool sameGroup) const {
    const VoiceStartInfo& info = voice->info();
    for (const Voice* other = voices_.first(); other != nullptr; other = VoiceOwnerList::next(other)) {
        if (other == voice) continue;
        const VoiceStartInfo& o = other->info();
        // The start position has to match as well, which keeps notes apart that share an id but
        // began at different positions.
        if (o.noteId != info.noteId || o.startPosition != info.startPosition) continue;
        if (!sameGroup || o.voiceGroup == info.voiceGroup) return true;
    }
    return false;
}

bool VoiceManager::subtreeHasOtherVoiceOfNote(const Voice* voice) const {
    if (hasVoiceOfNote(voice, false)) return true;
    for (const VoiceManager* child : children_)
        if (child->subtreeHasOtherVoiceOfNote(voice)) return true;
    return false;
}

// Taking over a sounding voice

void VoiceManager::takeOverVoice(Voice* voice, VoiceStartInfo& record, bool countOld, VoiceManager* /*child*/) {
    InstanceVoiceManager* root = getInstanceManager();
    // The voice's info must still describe the old note here. A move from key 60 to 64 lowers the
    // count of 60 now and raises that of 64 below, while the note count stays as it is.
    if (countOld && voice != nullptr) releaseNoteSlot(voice, nullptr, true);
    const bool groupCounted = voiceGroupsOn_ && voiceGroup(record.voiceGroup) != nullptr;
    NoteLookup lookup;
    for (NoteRecord* note = buckets_[noteBucket(record.noteId)]; note != nullptr; note = note->next) {
        if (note->noteId != record.noteId) continue;
        lookup.isNew = false;
        lookup.found = note;
        record.glideFromPitch = note->pitch;
        record.stolenVoice = note->stolenVoice;
        if (record.legatoPitch < 0.0f) record.legatoPitch = note->channelPitch[record.monoChannel & (kMonoChannels - 1)];
        break;
    }
    NoteRecord* note = lookup.found;
    if (lookup.isNew && root != nullptr && (note = addNoteRecord(*root, record)) != nullptr) {
        if (groupCounted && int32_t(groupList_.size()) < kGroupListCapacity) {
            // Listed without raising the group counters: the entry lets lookUpNote see the group
            // as dealt with, so further voices of this note aren't counted for it.
            note->groupPositions[note->groupPositionCount++] = uint16_t(groupList_.size());
            groupList_.push_back(record.voiceGroup);
        }
        if (voiceKeyInRange(record.key)) ++keyCounts_[size_t(record.key)];
    }
    if (parent_ != nullptr) parent_->takeOverVoice(voice, record, countOld, this);
    if (voice != nullptr) trackMonoChannel(voice, record, note);
}

} // namespace Sonvar
