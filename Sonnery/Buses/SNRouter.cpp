/*
 * Keeps a list of buses that the audio thread renders in sequence, plus a row of output buses
 * whose result is clipped and copied to the device. Changes to the list or the output slots take
 * busesLock_ first and then busesRenderLock_, so either lock alone is enough for reading, and
 * render() and the copy functions wait only for the second. Sorting works on a copy that is
 * swapped in at the end, so walking the sends does not hold up render(). The copy functions then
 * hand on what render() left in the output buses.
 */
#include "Sonnery/Buses/SNRouter.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/SNBufferFunctions.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::SemaphoreGuard;

namespace {

constexpr float kOutputClipLimit = 1.0f;

// Every bus reachable from `start` through enabled or disabled sends.
std::vector<const SNBus*> reachableFrom(const SNBus& start) {
    // Walks the sends with an explicit stack instead of recursion. Each bus is pushed once at
    // most, so the walk ends even when sends form a cycle.
    std::vector<const SNBus*> reached;
    std::vector<const SNBus*> pending{&start};
    while (!pending.empty()) {
        const SNBus* bus = pending.back();
        pending.pop_back();
        for (const SNBusFeed& feed : bus->copyOutputsToArray()) {
            const SNBus* target = feed.bus.get();
            // The start bus is never reported as reached, even when a cycle leads back to it, so
            // no bus later counts as waiting for itself.
            if (!target || target == &start) continue;
            if (std::find(reached.begin(), reached.end(), target) != reached.end()) continue;
            reached.push_back(target);
            pending.push_back(target);
        }
    }
    return reached;
}

// Orders buses[begin, end) so that a bus comes before every bus it reaches; among buses
// free to go next the earliest in the current order goes first. Buses that reach each
// other (a cycle) are left unordered relative to each other.
void orderByFeeds(std::vector<std::shared_ptr<SNBus>>& buses, size_t begin, size_t end) {
    // Example: in a range A, B, C where only C feeds A, feeds is {(2, 0)} and waitingFor is {1, 0,
    // 0}. B is the first free bus, then C, whose placing brings A's count to 0, so the result is
    // B, C, A.
    const size_t k = end - begin;
    if (k < 2) return;
    // The range's buses by address, to look up each bus reached once.
    std::vector<std::pair<const SNBus*, size_t>> members(k);
    for (size_t i = 0; i < k; ++i)
        members[i] = {buses[begin + i].get(), i};
    // std::less gives a total order even for pointers to unrelated objects, which the built-in <
    // does not promise. The sort and the lookup must use the same order.
    const auto byAddress = [](const auto& member, const SNBus* bus) {
        return std::less<const SNBus*>()(member.first, bus);
    };
    std::sort(members.begin(), members.end(),
              [&](const auto& a, const auto& b) { return byAddress(a, b.first); });
    std::vector<std::pair<size_t, size_t>> feeds; // (i, j): bus i reaches bus j of the range
    for (size_t i = 0; i < k; ++i) {
        for (const SNBus* target : reachableFrom(*buses[begin + i])) {
            const auto member = std::lower_bound(members.begin(), members.end(), target, byAddress);
            // Buses outside the range are dropped here, but paths through them still count,
            // because the walk has already gone past them.
            if (member != members.end() && member->first == target) feeds.emplace_back(i, member->second);
        }
    }
    // No bus of the range waits for another (send buses feed only the master bus): the order stays.
    if (feeds.empty()) return;
    std::vector<std::vector<bool>> reaches(k, std::vector<bool>(k, false));
    for (const auto& [i, j] : feeds)
        reaches[i][j] = true;
    // Counts for each bus how many others must come first. Pairs that reach each other are left
    // out, otherwise the buses of a cycle would wait for one another for good.
    std::vector<size_t> waitingFor(k, 0);
    for (size_t i = 0; i < k; ++i)
        for (size_t j = 0; j < k; ++j)
            if (reaches[i][j] && !reaches[j][i]) ++waitingFor[j];

    std::vector<std::shared_ptr<SNBus>> ordered;
    ordered.reserve(k);
    std::vector<bool> placed(k, false);
    while (ordered.size() < k) {
        size_t next = 0;
        // The scan has no end check. It relies on reachability being transitive: without the
        // mutual pairs no circular wait is left, so some unplaced bus has a count of 0. Starting
        // again from 0 each round is what prefers the earliest bus.
        while (placed[next] || waitingFor[next] != 0)
            ++next; // a strict order always has a free bus
        placed[next] = true;
        ordered.push_back(buses[begin + next]);
        // Must test the same condition as the counting loop above, or a count would miss 0 or wrap
        // below it.
        for (size_t j = 0; j < k; ++j)
            if (reaches[next][j] && !reaches[j][next]) --waitingFor[j];
    }
    std::move(ordered.begin(), ordered.end(), buses.begin() + begin);
}

void sortByRenderOrderAndFeeds(std::vector<std::shared_ptr<SNBus>>& buses) {
    // Stable, so buses of equal render order keep their current order before their sends are
    // looked at.
    std::stable_sort(buses.begin(), buses.end(),
                     [](const auto& a, const auto& b) { return a->renderOrder() < b->renderOrder(); });
    // Sends are looked at only within a run of equal render order, so they never move a bus across
    // render orders. Orders 0, 0, 1 give the runs [0, 2) and [2, 3).
    for (size_t begin = 0; begin < buses.size();) {
        size_t end = begin + 1;
        while (end < buses.size() && buses[end]->renderOrder() == buses[begin]->renderOrder())
            ++end;
        orderByFeeds(buses, begin, end);
        begin = end;
    }
}

// Copies min(frames, capacity) frames of a bus channel with NaN scrubbed, zeros for the rest.
void copyScrubbed(const SNBus& bus, uint32_t channel, float* out, uint32_t frames) {
    const uint32_t n = std::min(frames, bus.bufferAllocated());
    if (bus.bufferEmpty() || bus.mute()) {
        std::memset(out, 0, frames * sizeof(float));
        return;
    }
    std::memcpy(out, bus.getBufferForChannel(channel), n * sizeof(float));
    // Scrubs the copy, not the bus's own buffer, which is const here.
    nanCheckBuffer(out, n);
    std::memset(out + n, 0, (frames - n) * sizeof(float));
}

} // namespace

SNRouter::SNRouter() = default;

SNRouter::~SNRouter() = default;

// Bus list

void SNRouter::addBus(std::shared_ptr<SNBus> bus) {
    if (!bus) return;
    SemaphoreGuard list(busesLock_);
    if (std::find(buses_.begin(), buses_.end(), bus) != buses_.end()) return;
    // Set before the bus enters the list, so render() never meets it there with another rate.
    bus->setSampleRate(sampleRate_);
    if (batchDepth_ > 0) {
        // In place: the list grows beforehand, so that nothing is allocated under the render lock.
        if (buses_.size() == buses_.capacity()) {
            std::vector<std::shared_ptr<SNBus>> grown;
            // A full list of 8 grows to room for 24. The pointers are copied, not moved, because
            // render() may be walking the old storage until the swap. That storage is freed after
            // the inner render guard has gone.
            grown.reserve(2 * buses_.size() + 8);
            grown.assign(buses_.begin(), buses_.end());
            SemaphoreGuard render(busesRenderLock_);
            buses_.swap(grown);
        }
        // The binary search needs a list sorted by render order. It comes after the growth step,
        // since the swap would leave the iterator pointing into the old storage.
        const auto after =
            std::upper_bound(buses_.begin(), buses_.end(), bus->renderOrder(),
                             [](auto order, const auto& b) { return order < b->renderOrder(); });
        batchNeedsSort_ = true;
        SemaphoreGuard render(busesRenderLock_);
        buses_.insert(after, std::move(bus));
        return;
    }
    // Outside a batch the copy is sorted while render() goes on with the old list; the render lock
    // covers just the swap.
    std::vector<std::shared_ptr<SNBus>> next = buses_;
    next.push_back(std::move(bus));
    sortByRenderOrderAndFeeds(next);
    SemaphoreGuard render(busesRenderLock_);
    buses_.swap(next);
}

void SNRouter::beginBusBatch() {
    SemaphoreGuard list(busesLock_);
    ++batchDepth_;
}

void SNRouter::endBusBatch() {
    {
        SemaphoreGuard list(busesLock_);
        // An end without a begin is ignored, and with two nested batches the first end only lowers
        // the depth from 2 to 1. The outermost end sorts only if a bus was added.
        if (batchDepth_ == 0 || --batchDepth_ > 0 || !batchNeedsSort_) return;
        batchNeedsSort_ = false;
    }
    // Called after the block has released busesLock_, because sortBuses() takes that lock itself
    // and would otherwise wait for its own caller.
    sortBuses();
}

void SNRouter::removeBus(SNBus* bus) {
    if (!bus) return;
    // Declared before the guards, so it is destroyed after them and a bus whose last reference
    // this is gets freed outside both locks.
    std::shared_ptr<SNBus> released;
    SemaphoreGuard list(busesLock_);
    SemaphoreGuard render(busesRenderLock_);
    // Runs before the list is searched, so a bus that is not listed still loses the sends to it.
    for (auto& other : buses_)
        if (other.get() != bus) other->removeOutputBus(bus);
    auto it = std::find_if(buses_.begin(), buses_.end(), [bus](const auto& b) { return b.get() == bus; });
    if (it == buses_.end()) return;
    released = std::move(*it);
    buses_.erase(it);
}

void SNRouter::removeBuses(const std::vector<const SNBus*>& buses) {
    std::vector<const SNBus*> gone = buses;
    std::sort(gone.begin(), gone.end(), std::less<const SNBus*>());
    const auto isGone = [&](const SNBus* bus) {
        return std::binary_search(gone.begin(), gone.end(), bus, std::less<const SNBus*>());
    };
    std::vector<std::shared_ptr<SNBus>> released; // freed after the locks
    // The list holds no bus twice, so this room is enough and the push_back below allocates
    // nothing under the render lock.
    released.reserve(gone.size());
    SemaphoreGuard list(busesLock_);
    SemaphoreGuard render(busesRenderLock_);
    // Two passes: the sends go first, while every list entry is still valid, since the second pass
    // leaves null entries behind. Erasing those keeps the order of the rest, so no new sort is
    // needed.
    for (auto& bus : buses_)
        bus->removeOutputBusesIf(isGone);
    for (auto& bus : buses_)
        if (isGone(bus.get())) released.push_back(std::move(bus));
    std::erase(buses_, nullptr);
}

void SNRouter::removeAllBuses() {
    // Freed after the locks: a hosted insert's teardown may wait for a thread that reads the buses.
    std::vector<std::shared_ptr<SNBus>> released;
    // Locals are destroyed in reverse order: first the guards, then these effects, then the buses.
    std::vector<std::shared_ptr<SNEffectTemplate>> effects;
    SemaphoreGuard list(busesLock_);
    SemaphoreGuard render(busesRenderLock_);
    for (auto& bus : buses_) {
        // Sends retain their targets, so buses that feed each other would keep one another alive
        // after leaving the list.
        bus->removeAllOutputs();
        for (auto& effect : bus->takeAllEffects())
            effects.push_back(std::move(effect));
    }
    released.swap(buses_);
}

void SNRouter::sortBuses() {
    SemaphoreGuard list(busesLock_);
    std::vector<std::shared_ptr<SNBus>> next = buses_;
    sortByRenderOrderAndFeeds(next);
    SemaphoreGuard render(busesRenderLock_);
    buses_.swap(next);
}

uint16_t SNRouter::busCount() const {
    SemaphoreGuard list(busesLock_);
    return uint16_t(buses_.size());
}

std::shared_ptr<SNBus> SNRouter::getBusOfEffect(const SNEffectTemplate* effect) const {
    if (!effect) return nullptr;
    SemaphoreGuard list(busesLock_);
    for (auto& bus : buses_)
        if (bus->hasEffect(effect)) return bus;
    for (uint8_t i = 0, count = outputBusCount(); i < count; ++i)
        if (outputBuses_[i]->hasEffect(effect)) return outputBuses_[i];
    return nullptr;
}

// Output buses

void SNRouter::setOutputBusCount(uint8_t count) {
    const uint8_t next = std::min(count, kMaxOutputBuses);
    if (next == outputBusCount()) return;
    std::array<std::shared_ptr<SNBus>, kMaxOutputBuses> created;
    // New buses are built before any lock is taken. Going from 2 to 4 creates the slots 2 and 3;
    // going down creates none. The count must not be changed by another thread meanwhile.
    for (uint8_t i = outputBusCount(); i < next; ++i) {
        created[i] = std::make_shared<SNBus>();
        created[i]->setSampleRate(sampleRate_);
    }
    std::array<std::shared_ptr<SNBus>, kMaxOutputBuses> released;
    {
        SemaphoreGuard list(busesLock_);
        SemaphoreGuard render(busesRenderLock_);
        for (uint8_t i = 0; i < kMaxOutputBuses; ++i) {
            // Going from 4 to 1 moves the slots 1 to 3 out, to be freed after the locks. Slots
            // that stay in use have no entry in created and are left alone.
            if (i >= next)
                released[i] = std::move(outputBuses_[i]);
            else if (created[i])
                outputBuses_[i] = std::move(created[i]);
        }
        outputBusCount_.store(next, std::memory_order_relaxed);
    }
    platform::NotificationCenter::defaultCenter().postAsync("SNAudioOutputsChanged");
}

std::shared_ptr<SNBus> SNRouter::getOutputBusNumber(uint8_t number) const {
    SemaphoreGuard list(busesLock_);
    if (number == 0 || number > outputBusCount()) return nullptr;
    return outputBuses_[number - 1];
}

uint8_t SNRouter::getNumberOfOutputBus(const SNBus* bus) const {
    if (!bus) return 0;
    SemaphoreGuard list(busesLock_);
    for (uint8_t i = 0, count = outputBusCount(); i < count; ++i)
        if (outputBuses_[i].get() == bus) return uint8_t(i + 1);
    return 0;
}

const float* SNRouter::getOutputBufferForChannel(uint32_t channel) const {
    // Channel 5 is channel 1 of the bus in slot 2. No lock is taken and the pointer does not
    // retain the bus, so the caller must keep the output buses from being released while it reads.
    if (channel >= 2u * outputBusCount()) return nullptr;
    // Read only: the writing accessor would have the next clear zero the whole allocation.
    const SNBus& bus = *outputBuses_[channel / 2];
    return bus.getBufferForChannel(channel % 2);
}

// Broadcasts

void SNRouter::setSampleRate(float sampleRate) {
    // addBus() reads the rate under this same lock, so a bus added at the same time gets either
    // the new rate there or the broadcast here.
    SemaphoreGuard list(busesLock_);
    if (sampleRate == sampleRate_) return;
    sampleRate_ = sampleRate;
    for (auto& bus : buses_)
        bus->setSampleRate(sampleRate);
    for (auto& bus : outputBuses_)
        if (bus) bus->setSampleRate(sampleRate);
}

void SNRouter::setTempo(float tempo) {
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(tempo >= 0.0f && tempo <= 1000.0f)) return;
    SemaphoreGuard list(busesLock_);
    for (auto& bus : buses_)
        bus->setTempo(tempo);
}

void SNRouter::setBeat(double beat) {
    if (!(beat >= 0.0)) return;
    SemaphoreGuard list(busesLock_);
    for (auto& bus : buses_)
        bus->setBeat(beat);
}

void SNRouter::clearBusBuffers() {
    // List lock before render lock, as elsewhere; the opposite order could deadlock with a thread
    // that is changing the list.
    SemaphoreGuard list(busesLock_);
    SemaphoreGuard render(busesRenderLock_);
    for (auto& bus : buses_)
        bus->clearBuffer();
    for (uint8_t i = 0, count = outputBusCount(); i < count; ++i)
        outputBuses_[i]->clearBuffer();
}

void SNRouter::clearEffectBuffers() {
    SemaphoreGuard list(busesLock_);
    SemaphoreGuard render(busesRenderLock_);
    for (auto& bus : buses_)
        bus->clearEffectBuffers();
    for (uint8_t i = 0, count = outputBusCount(); i < count; ++i)
        outputBuses_[i]->clearEffectBuffers();
}

void SNRouter::resetLevels() {
    // The render lock is not taken, so render() is not held up and may run at the same time.
    SemaphoreGuard list(busesLock_);
    for (auto& bus : buses_)
        bus->resetLevels();
    for (uint8_t i = 0, count = outputBusCount(); i < count; ++i)
        outputBuses_[i]->resetLevels();
}

void SNRouter::resetClipping() {
    SemaphoreGuard list(busesLock_);
    for (auto& bus : buses_)
        bus->resetClipping();
    for (uint8_t i = 0, count = outputBusCount(); i < count; ++i)
        outputBuses_[i]->resetClipping();
}

void SNRouter::applyBusGainChanges() {
    SemaphoreGuard list(busesLock_);
    for (auto& bus : buses_)
        bus->applyBusGainChanges();
    for (uint8_t i = 0, count = outputBusCount(); i < count; ++i)
        outputBuses_[i]->applyBusGainChanges();
}

bool SNRouter::isSilent() const {
    SemaphoreGuard list(busesLock_);
    // An empty list counts as silent, and the output buses are not asked.
    for (auto& bus : buses_)
        if (!bus->isSilent()) return false;
    return true;
}

// Audio thread

void SNRouter::render(uint32_t frames) {
    if (frames == 0) return;
    // Held for the whole block, so a change to the list takes effect between blocks and not within
    // one.
    SemaphoreGuard render(busesRenderLock_);
    for (auto& bus : buses_)
        bus->render(frames);
    for (uint8_t i = 0, count = outputBusCount(); i < count; ++i) {
        outputBuses_[i]->render(frames);
        outputBuses_[i]->clipTo(kOutputClipLimit, frames);
    }
}

void SNRouter::copyOutputBuffersToABL(platform::AudioBufferList* abl, uint32_t frames) const {
    if (!abl || frames == 0) return;
    // The render lock keeps output buses from being released while they are copied.
    SemaphoreGuard render(busesRenderLock_);
    // With 6 device buffers and 2 output buses, 4 channels are written and the last two buffers
    // stay as they were.
    const uint32_t channels = std::min<uint32_t>(abl->mNumberBuffers, 2u * outputBusCount());
    if (channels == 0) return;
    // The output side always offers an even number of channels, so 1 means a device with a single
    // buffer.
    if (channels == 1) {
        platform::AudioBuffer& device = abl->mBuffers[0];
        auto* out = static_cast<float*>(device.mData);
        // The device buffer's size in bytes also limits the copy: 1024 bytes hold 256 floats,
        // whatever frames asks for.
        const uint32_t n = std::min<uint32_t>(frames, device.mDataByteSize / sizeof(float));
        if (!out || n == 0) return;
        const SNBus& bus = *outputBuses_[0];
        if (bus.bufferEmpty() || bus.mute()) {
            std::memset(out, 0, n * sizeof(float));
            return;
        }
        const uint32_t m = std::min(n, bus.bufferAllocated());
        // Sums first, then halves: 1.0 and 0.5 give 1.5 and then 0.75. Two channels within the
        // clip limit therefore stay within it.
        addBuffers(bus.getBufferForChannel(0), bus.getBufferForChannel(1), out, m);
        multiplyBufferByFactor(out, m, 1, 0.5f);
        nanCheckBuffer(out, m);
        std::memset(out + m, 0, (n - m) * sizeof(float));
        return;
    }
    for (uint32_t k = 0; k < channels; ++k) {
        platform::AudioBuffer& device = abl->mBuffers[k];
        auto* out = static_cast<float*>(device.mData);
        const uint32_t n = std::min<uint32_t>(frames, device.mDataByteSize / sizeof(float));
        if (!out || n == 0) continue;
        copyScrubbed(*outputBuses_[k / 2], k % 2, out, n);
    }
}

void SNRouter::copyOutputChannel(uint32_t channel, float* out, uint32_t frames) const {
    if (!out || frames == 0) return;
    SemaphoreGuard render(busesRenderLock_);
    // Checked under the render lock, so the count still matches the slots during the copy. Beyond
    // the count, out is left untouched.
    if (channel >= 2u * outputBusCount()) return;
    copyScrubbed(*outputBuses_[channel / 2], channel % 2, out, frames);
}

} // namespace tonaro
