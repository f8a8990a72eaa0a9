/*
 * Moves preallocated voices between a free stack, the notes that use them, a retired stack and
 * deletion. The control side publishes whole voice lists in update; the audio thread adopts them
 * in commitResize, puts new voices on the free stack and retires surplus free ones. Retired voices
 * are left out of the next list built, and are deleted once the audio thread has moved to the
 * newest list. Shrinking therefore takes repeated rounds of both calls, while growing needs one of
 * each.
 */
#include "sonvar/core/VoiceDataPool.h"

#include <algorithm>
#include <mutex>

#include "sonvar/core/InstanceVoiceManager.h"
#include "sonvar/core/Voice.h"
#include "sonvar/core/VoiceStealer.h"

namespace Sonvar {

namespace {

// A function-local static is initialised on first use, so sizes can be registered from static
// initialisers in other files, whatever order those run in.
std::atomic<int32_t>& registeredVoiceProcessorSize() {
    static std::atomic<int32_t> size{0};
    return size;
}

} // namespace

void VoiceDataPool::registerVoiceProcessorSize(const char* /*className*/, int32_t size) {
    std::atomic<int32_t>& largest = registeredVoiceProcessorSize();
    int32_t seen = largest.load();
    // A failed exchange reloads seen, so the loop ends when this size is stored or a size at least
    // as large is found. With 512 stored, 300 changes nothing and 800 replaces it.
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
}

int32_t VoiceDataPool::voiceProcessorSize() {
    return registeredVoiceProcessorSize().load();
}

VoiceDataPool::VoiceDataPool(int32_t voiceCount) : voiceCount_(std::max(voiceCount, 0)) {
    auto* list = new VoiceList;
    while (int32_t(list->voices.size()) < target()) list->voices.push_back(makeVoice());
    // The constructor commits the list itself, so the free stack is filled before the first block.
    // A count of 64 makes 96 voices.
    list_.set(list);
    list_.commit();
    refillFreeList();
}

// Voices moved to doomed_ were erased from the pending list, so the two loops release each voice
// once.
VoiceDataPool::~VoiceDataPool() {
    if (VoiceList* list = list_.pending())
        for (Voice* voice : list->voices) voice->release();
    for (Voice* voice : doomed_) voice->release();
}

Voice* VoiceDataPool::makeVoice() const {
    // The buffer size is fixed here. A larger size registered later does not reach voices already
    // made, and Voice::start refuses zones that need it.
    auto* voice = new Voice(voiceProcessorSize());
    if (scratchSize_ > 0) voice->reserveScratch(scratchSize_);
    return voice;
}

void VoiceDataPool::setVoiceCount(int32_t count) {
    voiceCount_.store(std::max(count, 0), std::memory_order_relaxed);
}

// Control side

void VoiceDataPool::dropRetired(VoiceList& list) {
    for (void* node = retired_.popAll(); node != nullptr;) {
        void* next = LockFree::TaggedStack::linkOf(node);
        Voice* voice = static_cast<Voice::PoolNode*>(node)->voice;
        list.voices.erase(std::remove(list.voices.begin(), list.voices.end(), voice), list.voices.end());
        doomed_.push_back(voice);
        node = next;
    }
}

void VoiceDataPool::resize() {
    VoiceList* current = list_.pending();
    // Retired voices still count until a new list leaves them out. Going from 64 to 16 lowers the
    // target from 96 to 48: the audio thread retires up to 48 free voices, and a later call drops
    // them. Until enough have come free, the sizes differ and each call publishes another list.
    if (int32_t(current->voices.size()) == target()) return;
    auto* next = new VoiceList;
    next->voices = current->voices;
    dropRetired(*next);
    while (int32_t(next->voices.size()) < target()) next->voices.push_back(makeVoice());
    std::lock_guard<Brimvale::Base::Thread::FLock> locked(lock_);
    list_.set(next);
}

void VoiceDataPool::update() {
    resize();
    list_.collect();
    managers_.collect();
    if (list_.active() == list_.pending()) { // the audio thread sees no list with them any more
        for (Voice* voice : doomed_) voice->release();
        doomed_.clear();
    }
}

void VoiceDataPool::addManager(InstanceVoiceManager* manager) {
    if (manager == nullptr) return;
    // A manager already registered is not added twice, which would make each tree walk visit it
    // twice.
    for (int32_t i = 0; i < managers_.count(); ++i)
        if (managers_.pendingAt(i) == manager) return;
    managers_.append(manager);
}

void VoiceDataPool::removeManager(InstanceVoiceManager* manager) {
    for (int32_t i = 0; i < managers_.count(); ++i) {
        if (managers_.pendingAt(i) != manager) continue;
        managers_.removeAt(i);
        return;
    }
}

// Audio thread

void VoiceDataPool::commitResize() {
    managers_.commit();
    if (list_.commit()) {
        // The adopted list may lack voices counted as retired in the old one, so the count is
        // taken afresh. This must come before the refill, which subtracts it from the list size.
        retiredCount_.store(countRetiredListed(), std::memory_order_relaxed);
        refillFreeList();
    } else if (listedCount() - retiredCount() > target()) {
        refillFreeList(); // a smaller count: retire what has come free since
    }
}

void VoiceDataPool::refillFreeList() {
    const std::vector<Voice*>& voices = list_.active()->voices;
    int32_t held = int32_t(voices.size()) - retiredCount();
    bool retiredAny = false;
    while (held > target()) {
        Voice* voice = popFree();
        // Sounding voices are not cut off to reach the target. The loop gives up here, and
        // commitResize tries again in later blocks.
        if (voice == nullptr) break;
        voice->retired = true;
        retired_.push(&voice->poolNode);
        retiredCount_.fetch_add(1, std::memory_order_relaxed);
        --held;
        retiredAny = true;
    }
    if (retiredAny) {
        for (InstanceVoiceManager* manager : managers_) manager->clearMonoSlotsInTree();
    }
    // New voices are appended and erasing keeps the order, so the unlisted ones sit together at
    // the end. The backward walk stops at the first listed voice: growing from 96 to 104 visits
    // the 8 new ones and looks at one more.
    for (auto voice = voices.rbegin(); voice != voices.rend() && !(*voice)->listed; ++voice) {
        (*voice)->listed = true;
        pushFree(*voice);
    }
}

Voice* VoiceDataPool::popFree() {
    void* node = free_.pop();
    if (node == nullptr) return nullptr;
    freeCount_.fetch_sub(1, std::memory_order_relaxed);
    return static_cast<Voice::PoolNode*>(node)->voice;
}

// The stack is pushed and popped only through this pair, which keeps freeCount_ in step with it.
void VoiceDataPool::pushFree(Voice* voice) {
    free_.push(&voice->poolNode);
    freeCount_.fetch_add(1, std::memory_order_relaxed);
}

Voice* VoiceDataPool::acquireVoice() {
    Voice* voice = popFree();
    if (voice == nullptr) return nullptr;
    voice->info().stopping = false;
    voice->reused = false;
    // The voice just taken is already off the free count: with 96 listed and 95 free the mark
    // becomes at least 1.
    highWater_ = std::max(highWater_, listedCount() - freeCount());
    ++acquisitions_;
    return voice;
}

void VoiceDataPool::releaseVoice(Voice* voice) {
    if (voice != nullptr) pushFree(voice);
}

int32_t VoiceDataPool::countRetiredListed() const {
    int32_t retired = 0;
    for (const Voice* voice : list_.active()->voices) retired += voice->retired ? 1 : 0;
    return retired;
}

int32_t VoiceDataPool::listedCount() const {
    const VoiceList* list = list_.active();
    return list != nullptr ? int32_t(list->voices.size()) : 0;
}

int32_t VoiceDataPool::getVoicesInUse() const {
    // 96 listed, 40 free and 8 retired leave 48 in use. The counters are read one after another,
    // so the result is held at 0 or above.
    return std::max(0, listedCount() - freeCount() - retiredCount());
}

int32_t VoiceDataPool::countFadingVoices() const {
    int32_t fading = 0;
    for (const Voice* voice : list_.active()->voices)
        if (!voice->isFree() && voice->info().stopping) ++fading;
    return fading;
}

// Only chooses a voice; stopping it is left to the caller. The best so far is passed from manager
// to manager, so the choice spans all their trees. Protection marks are cleared before returning
// so they cannot affect a later choice, and the second pass, without them, runs only when the
// first found nothing. With no active manager the answer is null.
Voice* VoiceDataPool::stealVoice() {
    VoiceStartInfo record;
    record.key = 128; // above every key: the top protected key keeps its protection
    const VoiceStealer* stealer = VoiceStealer::getStealer(VoiceStealer::kVoicePriority);
    Voice* best = nullptr;
    if (managers_.activeCount() > 0) {
        for (InstanceVoiceManager* manager : managers_) manager->protectLowNotesInTree(record);
        for (InstanceVoiceManager* manager : managers_) best = manager->chooseInTree(*stealer, record, best, nullptr);
        for (InstanceVoiceManager* manager : managers_) manager->clearProtectionInTree();
        if (best != nullptr) return best;
    }
    for (InstanceVoiceManager* manager : managers_) best = manager->chooseInTree(*stealer, record, best, nullptr);
    return best;
}

} // namespace Sonvar
