// The voice manager's tree: links, walks, note stops, sustain and searches.

#include <algorithm>

#include "sonvar/core/InstanceVoiceManager.h"
#include "sonvar/core/VoiceManager.h"
#include "sonvar/core/VoiceProtector.h"
#include "sonvar/core/VoiceStealer.h"
#include "sonvar/voice/ZoneProcessor.h"

namespace Sonvar {

namespace {

constexpr int32_t kSustainHoldLoudest = 0;
constexpr int32_t kSustainHoldLast = 1;
constexpr int32_t kSustainHoldFirst = 2;
constexpr int32_t kSustainHoldAll = 3;

// Voices in states other than starting or playing are neither kept nor released by the sustain
// walks. A negative key matches every key.
bool sustainableVoice(const Voice& voice, int32_t key) {
    return (voice.state() == Voice::kStarting || voice.state() == Voice::kPlaying) && (key < 0 || voice.getKey() == key);
}

// Both callers fill this in before stop(0), so the successor is on record by the time the voice
// stops.
void recordVoiceSuccessor(Voice& voice, const VoiceStartInfo& newNote, bool resumable) {
    VoiceStartInfo& info = voice.info();
    info.successorPosition = newNote.startPosition;
    info.successorNoteId = newNote.noteId;
    info.successorKey = newNote.key;
    info.successorVelocity = newNote.velocity;
    info.successorTakesOver = newNote.takesOver;
    info.resumable = resumable;
}

} // namespace

// Links

void VoiceManager::setParent(VoiceManager* parent, bool leaveOld) {
    // Equal parents end here, so the link pass can repeat the call without adding a second child
    // entry or reference.
    if (parent == parent_) return;
    retain(); // the old parent's reference may be the last one until the new parent holds it
    if (leaveOld) leaveParent();
    parent_ = parent;
    if (parent != nullptr) {
        retain();
        parent->children_.push_back(this);
    }
    release();
}

VoiceManager* VoiceManager::reportTarget() const {
    if (parent_ != nullptr) return parent_;
    VoiceManager* root = root_;
    return root != this ? root : nullptr;
}

// An entry in the parent's children_ holds one reference while parent_ holds none, so only a found
// entry is released. The release comes last because it may be the final one.
void VoiceManager::leaveParent() {
    if (parent_ == nullptr) return;
    std::vector<VoiceManager*>& siblings = parent_->children_;
    auto found = std::find(siblings.begin(), siblings.end(), this);
    parent_ = nullptr;
    if (found == siblings.end()) return;
    siblings.erase(found);
    release();
}

void VoiceManager::detach() {
    for (Voice* voice = voices_.first(); voice != nullptr;) {
        Voice* next = VoiceOwnerList::next(voice);
        voice->stop(0);
        voice = next;
    }
    VoiceManager* parent = parent_;
    retain();
    while (!children_.empty()) {
        VoiceManager* child = children_.back();
        children_.pop_back();
        child->parent_ = nullptr;
        // The child moves up one level or is left without a parent. The new parent takes its
        // reference before this manager's is dropped: a count of 1 rises to 3 inside setParent, is
        // 2 when it returns, and is 1 again after the release below.
        if (parent != nullptr) child->setParent(parent, false);
        child->release();
    }
    leaveParent();
    // Set after the links are gone, so a thread that sees the flag through an acquire load also
    // sees the finished unlinking.
    detached_.store(true, std::memory_order_release);
    release();
}

// The children are swapped into a local list first, so changes to children_ during the recursion
// cannot disturb the loop. Each child loses its parent_ pointer before its reference, so one that
// is still held elsewhere keeps no link to this manager.
void VoiceManager::destroyTree() {
    std::vector<VoiceManager*> children;
    children.swap(children_);
    for (VoiceManager* child : children) {
        child->parent_ = nullptr;
        child->destroyTree();
        child->release();
    }
    parent_ = nullptr;
    destroyed_ = true;
}

// Without a live root other than itself there is nobody to hand the work to, so the manager
// detaches at once.
void VoiceManager::deferDetach() {
    InstanceVoiceManager* root = getInstanceManager();
    if (root == nullptr || root == this || root->isDestroyed()) {
        detach();
        return;
    }
    root->deferManager(this);
}

VoiceManager* VoiceManager::findIndependentManager() {
    for (VoiceManager* manager = this; manager != nullptr; manager = manager->parent_)
        if (manager->independent_) return manager;
    return getInstanceManager();
}

// Queries up the tree

bool VoiceManager::ownVoicesPlayZone(const ZoneProcessor* zone, bool includeReleased) const {
    for (const Voice* voice = voices_.first(); voice != nullptr; voice = VoiceOwnerList::next(voice)) {
        if (!includeReleased && voice->isReleased()) continue;
        if (voice->info().zone == zone || voice->info().takenOverZone == zone) return true;
    }
    return false;
}

// The search goes only upwards; voices of children and siblings are not looked at.
bool VoiceManager::hasVoicesInZone(const ZoneProcessor* zone, bool includeReleased) {
    if (ownVoicesPlayZone(zone, includeReleased)) return true;
    return parent_ != nullptr && parent_->hasVoicesInZone(zone, includeReleased);
}

bool VoiceManager::zoneAcceptsVoice(const ZoneProcessor* zone, const Voice* voice) {
    if (zone != nullptr && voice != nullptr) {
        const VoiceStartInfo& info = voice->info();
        const bool first = info.firstKey >= 0;
        if (zone->acceptsNote(first ? info.firstKey : info.key, first ? info.firstVelocity : info.velocity)) return true;
    }
    return parent_ != nullptr && parent_->zoneAcceptsVoice(zone, nullptr);
}

bool VoiceManager::isNoteResumed(int32_t noteId) {
    return parent_ != nullptr && parent_->isNoteResumed(noteId);
}

// A step up turns the downward search off and a step down turns the upward one off, so no manager
// is visited twice and siblings are not asked.
bool VoiceManager::isMonoInTree(bool up, bool down) const {
    if (polyphony_ == 1) return true;
    if (up && parent_ != nullptr && parent_->isMonoInTree(true, false)) return true;
    if (down)
        for (const VoiceManager* child : children_)
            if (child->isMonoInTree(false, true)) return true;
    return false;
}

bool VoiceManager::isRetriggerInTree(bool up, bool down) const {
    if (retriggerVoices_) return true;
    if (up && parent_ != nullptr && parent_->isRetriggerInTree(true, false)) return true;
    if (down && parent_ != nullptr)
        for (const VoiceManager* child : children_)
            if (child->isRetriggerInTree(false, true)) return true;
    return false;
}

// Own voices are tried from the back of the list, then the children, then the tree under the
// nearest independent manager above; an independent manager does not look above itself. A negative
// positionLimit or a minimum of 0 or less switches that test off.
Voice* VoiceManager::findRetriggerVoice(int32_t key, int64_t positionLimit, int32_t required, int32_t excluded,
                                        bool searchChildren, bool searchUp, const VoiceManager* excludedManager,
                                        float minimum) {
    for (Voice* voice = voices_.last(); voice != nullptr; voice = VoiceOwnerList::previous(voice)) {
        const VoiceStartInfo& info = voice->info();
        if (info.key != key) continue;
        if (positionLimit >= 0 && info.startPosition >= positionLimit) continue;
        // All required bits must be set and no excluded one: with required 3 and excluded 4,
        // eventFlags 3 passes while 1 and 7 fail.
        if ((info.eventFlags & required) != required || (info.eventFlags & excluded) != 0) continue;
        if (minimum > 0.0f && voice->getReportField(4) < minimum) continue;
        return voice;
    }
    if (searchChildren)
        for (VoiceManager* child : children_) {
            if (child == excludedManager) continue;
            if (Voice* found = child->findRetriggerVoice(key, positionLimit, required, excluded, true, false, nullptr, minimum))
                return found;
        }
    if (!searchUp || independent_) return nullptr;
    VoiceManager* above = parent_ != nullptr ? parent_->findIndependentManager() : nullptr;
    if (above == nullptr || above == this) return nullptr;
    return above->findRetriggerVoice(key, positionLimit, required, excluded, true, false, this, minimum);
}

// Stopping notes

void VoiceManager::stopVoicesOfNote(int32_t noteId, int32_t voiceGroup, const VoiceStartInfo& newNote) {
    for (VoiceManager* child : children_)
        if (child->getVoiceCount() > 0) child->stopVoicesOfNote(noteId, voiceGroup, newNote);
    for (Voice* voice = voices_.first(); voice != nullptr;) {
        Voice* next = VoiceOwnerList::next(voice);
        const VoiceStartInfo& info = voice->info();
        if (info.noteId == noteId && (voiceGroup < 0 || info.voiceGroup == voiceGroup)) {
            recordVoiceSuccessor(*voice, newNote, true);
            voice->stop(0);
        }
        voice = next;
    }
}

void VoiceManager::stopExclusiveGroupVoices(const VoiceStartInfo& record, int32_t exclusiveGroup) {
    VoiceGatherList gathered;
    // The voices of the whole subtree are gathered on a separate list first, because stopping one
    // may change the owner lists.
    gatherInTree(gathered, true);
    for (Voice* voice = gathered.first(); voice != nullptr;) {
        Voice* next = VoiceGatherList::next(voice);
        gathered.remove(voice);
        VoiceStartInfo& info = voice->info();
        const VoiceGroup* group = this->voiceGroup(info.voiceGroup);
        // The group settings come from this manager even for a child's voice. For a record of
        // group 2 and note 50 with exclusiveGroup 1, a voice of group 3 and note 49 stops if group
        // 3 is also set to 1; a voice of group 2 or of note 50 plays on.
        if (group != nullptr && info.voiceGroup != record.voiceGroup && group->exclusiveGroup == exclusiveGroup &&
            info.noteId != record.noteId) {
            recordVoiceSuccessor(*voice, record, false);
            info.triggerMode = 0;
            voice->stop(0);
        }
        voice = next;
    }
}

// Walks

void VoiceManager::protectLowNotesInTree(const VoiceStartInfo& record) {
    for (VoiceManager* child : children_) child->protectLowNotesInTree(record);
    // The cap counts only when positive and smaller: polyphony 64 with cap 16 gives 16, with cap 0
    // it stays 64. With a limit below 2, protection is requested for 0 notes.
    const int32_t limit = polyphonyCap_ > 0 && polyphonyCap_ < polyphony_ ? polyphonyCap_ : polyphony_;
    VoiceProtector::getProtector(0)->protect(limit < 2 ? 0 : protectedNotes_, voices_, record);
}

// best is carried through the children and then this manager's own voices, so one result covers
// the whole subtree. It comes back unchanged if no list holds a voice.
Voice* VoiceManager::chooseInTree(const VoiceStealer& stealer, const VoiceStartInfo& record, Voice* best,
                                  const ZoneProcessor* zone) {
    for (VoiceManager* child : children_) best = child->chooseInTree(stealer, record, best, zone);
    if (!voices_.isEmpty()) best = stealer.chooseVoice(voices_, record, best, zone);
    return best;
}

void VoiceManager::clearProtectionInTree() {
    for (VoiceManager* child : children_) child->clearProtectionInTree();
    VoiceProtector::clearMarks(voices_);
}

void VoiceManager::clearMonoSlotsInTree() {
    for (VoiceManager* child : children_) child->clearMonoSlotsInTree();
    monoVoices_.fill(nullptr);
}

void VoiceManager::forgetVoiceInTree(Voice* voice) {
    for (VoiceManager* child : children_) child->forgetVoiceInTree(voice);
    if (!independent_ && !independentTrunk_) return;
    const size_t channel = size_t(voice->info().monoChannel & (kMonoChannels - 1));
    // Another voice may hold the channel by now, and its slot must stay. Only the voice still in
    // the slot leaves its pitch in lastPitch_.
    if (monoVoices_[channel] != voice) return;
    lastPitch_[channel] = float(voice->getPitch());
    monoVoices_[channel] = nullptr;
}

void VoiceManager::resetBlockTablesInTree() {
    for (VoiceManager* child : children_) child->resetBlockTablesInTree();
    std::fill(std::begin(buckets_), std::end(buckets_), nullptr);
    groupList_.clear();
}

void VoiceManager::gatherInTree(VoiceGatherList& gathered, bool all) {
    for (VoiceManager* child : children_) child->gatherInTree(gathered, all);
    for (Voice* voice = voices_.first(); voice != nullptr; voice = VoiceOwnerList::next(voice))
        if (all || voice->isFree()) gathered.pushBack(voice);
}

// Sustain

void VoiceManager::applySustainMode(int32_t key, int32_t modeOverride, bool fade, int32_t flags, float releaseVelocity) {
    applySustain(key, modeOverride, fade, flags, releaseVelocity);
}

void VoiceManager::applySustain(int32_t key, int32_t modeOverride, bool fade, int32_t flags, float releaseVelocity) {
    // The manager's own mode wins over the override unless the override is negative. An
    // independent manager that ends up inactive still holds the last voice.
    int32_t mode = sustainMode_ == kSustainInactive || modeOverride < 0 ? modeOverride : sustainMode_;
    if (mode == kSustainInactive && independent_) mode = kSustainHoldLast;
    Voice* kept = nullptr;
    chooseSustainedVoice(key, mode, kept);
    // A manager that has no mode of its own and is not independent releases nothing here; its
    // voices are left to the releaseUnsustained walk of a manager above.
    const bool ownsMode = sustainMode_ != kSustainInactive || independent_;
    if (mode != kSustainHoldAll && ownsMode)
        releaseUnsustained(key, kept, flags, fade, releaseVelocity);
    // Children with their own mode decide for themselves; those without one belong to the two
    // walks above.
    for (VoiceManager* child : children_)
        if (child->sustainMode_ != kSustainInactive && child->getVoiceCount() > 0)
            child->applySustain(key, mode, fade, flags, releaseVelocity);
}

void VoiceManager::chooseSustainedVoice(int32_t key, int32_t mode, Voice*& chosen) {
    for (Voice* voice = voices_.first(); voice != nullptr; voice = VoiceOwnerList::next(voice)) {
        if (!sustainableVoice(*voice, key)) continue;
        if (mode == kSustainHoldLoudest) {
            // Only a strictly louder voice replaces the chosen one, so the earlier wins a tie:
            // amplitudes 0.5, 0.8, 0.8 choose the second.
            if (chosen == nullptr || voice->getAmplitude() > chosen->getAmplitude()) chosen = voice;
        } else if (mode == kSustainHoldLast) {
            // Later voices overwrite earlier ones, and children come after own voices, so a
            // child's sustainable voice beats this manager's.
            chosen = voice;
        } else if (mode == kSustainHoldFirst && chosen == nullptr) {
            chosen = voice;
        }
    }
    for (VoiceManager* child : children_)
        if (child->sustainMode_ == kSustainInactive && child->getVoiceCount() > 0)
            child->chooseSustainedVoice(key, mode, chosen);
}

void VoiceManager::releaseUnsustained(int32_t key, const Voice* kept, int32_t flags, bool fade, float releaseVelocity) {
    for (Voice* voice = voices_.first(); voice != nullptr;) {
        Voice* next = VoiceOwnerList::next(voice);
        const int32_t noteId = voice->info().noteId;
        // The comparison is by note id, so every voice of the kept note stays, not just the chosen
        // one. Bit 0 of flags also spares notes whose id carries kLiveNoteIdBit.
        const bool spared = (kept != nullptr && noteId == kept->info().noteId) || ((flags & 1) != 0 && (noteId & kLiveNoteIdBit) != 0);
        if (sustainableVoice(*voice, key) && !spared) voice->release(fade, releaseVelocity);
        voice = next;
    }
    for (VoiceManager* child : children_)
        if (child->sustainMode_ == kSustainInactive)
            child->releaseUnsustained(key, kept, flags, fade, releaseVelocity);
}

} // namespace Sonvar
