/*
 * Mixes audio for one stereo bus. Writers add into two channel buffers, then render() passes them
 * through pre-fader effects, the fader, post-fader effects, metering and the sends. A send adds
 * into the target's buffers, so a target has to render after the buses that feed it, and
 * clearBuffer() starts the next cycle. The empty flag lets stages skip silent work, while the
 * used-frame mark tells the clear how much to zero. Chain edits take effectsLock_ and then
 * effectRenderLock_; queries need the first and the render loop the second, so a query does not
 * hold up the audio.
 */
#include "Sonnery/Buses/SNBus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNEffectIAA.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sonnery.h"

namespace tonaro {

using platform::SemaphoreGuard;

namespace {
constexpr size_t kMaxListLength = 0xFFFF; // counts are 16-bit

/** Held while a send is added or the sends are replaced: the look-up of an existing send,
    the cycle check and the change are one step, so that two threads adding the same send
    (or its two directions) do not both pass the checks. Never taken on the audio thread. */
std::mutex& sendGraphLock() {
    // One mutex serves all buses, because a cycle runs through several of them and a lock per bus
    // could not cover the whole check.
    static std::mutex lock;
    return lock;
}
} // namespace

SNBus::SNBus() : sampleRate_(Sonnery::currentEngineSampleRate()) {
    // render() and the add methods cut their length to bufferAllocated_, so a bus without buffers
    // would drop everything written to it.
    allocateBufferForLength(kSNMaxFramesPerBlock);
}

SNBus::~SNBus() = default;

// Fader

void SNBus::setSampleRate(float sampleRate) {
    // An unchanged rate returns before the lock and leaves the effects alone. Effects that join
    // later get the stored rate from insertEffectLocked().
    if (sampleRate == sampleRate_) return;
    sampleRate_ = sampleRate;
    SemaphoreGuard guard(effectsLock_);
    for (auto& effect : effects_)
        effect->setSampleRate(sampleRate);
}

void SNBus::setGain(float gain) {
    // std::fmax returns the other operand for a NaN, so both a negative gain and a NaN become 0.
    gain = std::fmax(gain, 0.0f);
    gain_.store(gain, std::memory_order_relaxed);
    // The fader heads for realGainDest_, not gain_. With mute on, setGain(0.5) stores 0.5 but
    // keeps the destination at 0; setMute(false) then sets the destination to 0.5.
    realGainDest_.store(mute() ? 0.0f : gain, std::memory_order_relaxed);
}

void SNBus::setMute(bool mute) {
    mute_.store(mute, std::memory_order_relaxed);
    realGainDest_.store(mute ? 0.0f : gain(), std::memory_order_relaxed);
}

void SNBus::setPan(float pan) {
    pan_.store(clampf(pan, -1.0f, 1.0f), std::memory_order_relaxed);
}

void SNBus::applyBusGainChanges() {
    // With the reached values equal to the targets, applyFaderLocked() sees no difference and
    // applies a constant factor instead of a ramp.
    realGain_.store(realGainDest_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    realPan_.store(pan(), std::memory_order_relaxed);
}

void SNBus::setTempo(float tempo) {
    SemaphoreGuard guard(effectsLock_);
    for (auto& effect : effects_)
        effect->setTempo(tempo);
}

void SNBus::setBeat(double beat) {
    SemaphoreGuard guard(effectsLock_);
    for (auto& effect : effects_)
        effect->setBeat(beat);
}

// Buffer

void SNBus::allocateBufferForLength(uint32_t frames) {
    if (frames <= bufferAllocated_) return;
    // Made and cleared before the lock (one memset, not a store per sample); the old channels
    // are freed after it.
    std::unique_ptr<float[]> grown[2];
    for (auto& channel : grown) {
        channel.reset(new float[frames]);
        std::memset(channel.get(), 0, frames * sizeof(float));
    }
    SemaphoreGuard guard(bufferLock_);
    for (int c = 0; c < 2; ++c) {
        // Growing keeps the audio already mixed. On the first call there is no old channel to copy
        // from.
        if (bufferAllocated_ != 0)
            std::memcpy(grown[c].get(), buffer_[c].get(), bufferAllocated_ * sizeof(float));
        buffer_[c].swap(grown[c]);
    }
    bufferAllocated_ = frames;
}

float* SNBus::getBufferForChannel(uint32_t channel, uint32_t framesToWrite) {
    if (channel > 1) return nullptr;
    // The mark rises before the caller writes, so clearBuffer() will cover those frames. The empty
    // flag is not touched here: a caller that writes audio must also call setBufferEmpty(false),
    // or a bus without effects is skipped by render().
    raiseUsedFrames(std::min(framesToWrite, bufferAllocated_));
    return buffer_[channel].get();
}

const float* SNBus::getBufferForChannel(uint32_t channel) const {
    return channel > 1 ? nullptr : buffer_[channel].get();
}

void SNBus::clearBuffer() {
    // Frames past the high-water mark are still zero, so the whole allocation ends up zero.
    const uint32_t used = std::min(usedFrames_.load(std::memory_order_relaxed), bufferAllocated_);
    if (used != 0) {
        for (auto& channel : buffer_)
            std::memset(channel.get(), 0, used * sizeof(float));
        usedFrames_.store(0, std::memory_order_relaxed);
    }
    setBufferEmpty(true);
}

void SNBus::addBuffer(const float* buffer, uint32_t length, float factor, uint32_t channel) {
    if (!buffer || channel > 1 || length == 0) return;
    SemaphoreGuard guard(bufferLock_);
    const uint32_t n = std::min(length, bufferAllocated_);
    // The mark keeps the longest write of the cycle: adding 256 frames and then 128 leaves it at
    // 256. A writer that does not raise it would leave old samples behind after the next clear.
    raiseUsedFrames(n);
    addBuffersWithFactor(buffer, buffer_[channel].get(), n, factor);
    setBufferEmpty(false);
}

void SNBus::addStereoBuffer(const float* left, const float* right, uint32_t length, float factor) {
    if (!left || !right) return;
    addInPlace(length, [&](float* busLeft, float* busRight, uint32_t n) {
        addBuffersWithFactor(left, busLeft, n, factor);
        addBuffersWithFactor(right, busRight, n, factor);
    });
}

void SNBus::addMonoSpread(const float* mono, uint32_t length, float start, float end, bool ramp, float panLeft,
                          float panRight) {
    if (!mono) return;
    addInPlace(length, [&](float* left, float* right, uint32_t n) {
        addMonoSpreadWithGain(mono, left, right, n, start, end, ramp, panLeft, panRight);
    });
}

void SNBus::copyBufferChannel(uint32_t channel, float* out, uint32_t length) {
    if (channel > 1 || !out) return;
    // When length exceeds the allocation, the rest of out is left as it was.
    std::memcpy(out, buffer_[channel].get(), std::min(length, bufferAllocated_) * sizeof(float));
}

// Effect chain

uint16_t SNBus::getEffectCount() const {
    SemaphoreGuard guard(effectsLock_);
    return uint16_t(effects_.size());
}

std::shared_ptr<SNEffectTemplate> SNBus::getEffectAtIndex(uint16_t index) const {
    SemaphoreGuard guard(effectsLock_);
    // The returned shared_ptr keeps the effect alive even if it is removed from the chain right
    // after the lock is released.
    return index < effects_.size() ? effects_[index] : nullptr;
}

bool SNBus::isEffectPreFaderAtIndex(uint16_t index) const {
    SemaphoreGuard guard(effectsLock_);
    return index < effects_.size() && effects_[index]->preFader();
}

const std::type_info* SNBus::getEffectClassAtIndex(uint16_t index) const {
    SemaphoreGuard guard(effectsLock_);
    if (index >= effects_.size()) return nullptr;
    const auto& effect = *effects_[index];
    // typeid of the dereferenced object gives its dynamic type, while typeid of the shared_ptr
    // would give the pointer's own type. The type_info lives as long as the program, so the result
    // outlasts the effect.
    return &typeid(effect);
}

int16_t SNBus::getIndexOfEffect(const SNEffectTemplate* effect) const {
    if (!effect) return -1;
    SemaphoreGuard guard(effectsLock_);
    for (size_t i = 0; i < effects_.size(); ++i)
        if (effects_[i].get() == effect) return int16_t(i);
    return -1;
}

bool SNBus::hasEffect(const SNEffectTemplate* effect) const {
    return getIndexOfEffect(effect) >= 0;
}

void SNBus::addEffect(std::shared_ptr<SNEffectTemplate> effect) {
    // The list holds at most 0xFFFF entries, so this index is at or past the end and
    // insertEffectLocked() appends.
    insertEffect(std::move(effect), 0xFFFF);
}

void SNBus::insertEffect(std::shared_ptr<SNEffectTemplate> effect, uint16_t index) {
    if (!effect) return;
    // Every edit of the list takes both locks in this order; reversing it in one place could
    // deadlock two edits. effectRenderLock_ makes the edit wait until the render loop has left the
    // chain.
    SemaphoreGuard chain(effectsLock_);
    SemaphoreGuard render(effectRenderLock_);
    insertEffectLocked(std::move(effect), index);
    countPrePostFaderEffectsLocked();
}

void SNBus::insertEffectLocked(std::shared_ptr<SNEffectTemplate> effect, uint16_t index) {
    if (effects_.size() >= kMaxListLength) return;
    // An effect object appears at most once per chain, since a second entry would process the same
    // block twice through one state.
    if (std::find(effects_.begin(), effects_.end(), effect) != effects_.end()) return;
    effect->setSampleRate(sampleRate_);
    // The index is cut to the chain length: index 9 in a chain of 3 inserts at 3, the end.
    const size_t at = std::min<size_t>(index, effects_.size());
    effects_.insert(effects_.begin() + at, std::move(effect));
}

void SNBus::setEffect(std::shared_ptr<SNEffectTemplate> effect, uint16_t index, bool replace) {
    // Declared outside the locked block so that a replaced or removed effect, if this was its last
    // owner, is destroyed after both locks are free and does not hold up the audio thread.
    std::shared_ptr<SNEffectTemplate> released;
    {
        SemaphoreGuard chain(effectsLock_);
        SemaphoreGuard render(effectRenderLock_);
        const bool inside = index < effects_.size();
        if (effect) {
            if (inside && replace) {
                // An effect already in the chain, even at this very index, leaves the chain
                // unchanged.
                if (std::find(effects_.begin(), effects_.end(), effect) != effects_.end()) return;
                released = std::exchange(effects_[index], std::move(effect));
            } else {
                insertEffectLocked(std::move(effect), index);
            }
        } else if (inside && replace) {
            released = effects_[index];
            removeEffectAtIndexLocked(index);
        }
        // The pre/post flags and the kinds per slot describe the current list, so every edit has
        // to end with this recount while both locks are still held.
        countPrePostFaderEffectsLocked();
    }
}

void SNBus::moveEffectFromIndex(uint16_t from, uint16_t to) {
    SemaphoreGuard chain(effectsLock_);
    SemaphoreGuard render(effectRenderLock_);
    if (from == to || from >= effects_.size() || to >= effects_.size()) return;
    std::shared_ptr<SNEffectTemplate> effect = effects_[from];
    effects_.erase(effects_.begin() + from);
    // The index counts in the finished chain. Moving 0 to 2 in A B C D first leaves B C D, then
    // gives B C A D. After the erase, the largest allowed index equals the length, which is still
    // a valid place to insert.
    effects_.insert(effects_.begin() + to, std::move(effect));
    countPrePostFaderEffectsLocked();
}

void SNBus::moveEffect(const std::shared_ptr<SNEffectTemplate>& effect, SNBus* target) {
    if (!effect || !target || target == this) return;
    // Each call takes and releases the locks of one bus, so locks of two buses are not held
    // together and opposite moves cannot block each other. For a moment the effect is in both
    // chains.
    target->addEffect(effect);
    removeEffect(effect.get());
}

void SNBus::copyEffectsFromBus(const SNBus* other) {
    if (!other || other == this) return;
    // The other chain is copied under its own lock before this bus's locks are taken. After the
    // swap the vector holds the old chain, which is let go once both guards are gone.
    std::vector<std::shared_ptr<SNEffectTemplate>> taken = other->copyEffectsToArray();
    SemaphoreGuard chain(effectsLock_);
    SemaphoreGuard render(effectRenderLock_);
    effects_.swap(taken);
    countPrePostFaderEffectsLocked();
}

std::vector<std::shared_ptr<SNEffectTemplate>> SNBus::copyEffectsToArray() const {
    SemaphoreGuard guard(effectsLock_);
    return effects_;
}

void SNBus::removeEffect(const SNEffectTemplate* effect) {
    const int16_t index = getIndexOfEffect(effect);
    if (index >= 0) removeEffectAtIndex(uint16_t(index));
}

void SNBus::removeEffectAtIndex(uint16_t index) {
    // Locals are destroyed in reverse order, so declaring this before the guards lets the effect
    // go after the locks are released.
    std::shared_ptr<SNEffectTemplate> released;
    SemaphoreGuard chain(effectsLock_);
    SemaphoreGuard render(effectRenderLock_);
    if (index >= effects_.size()) return;
    released = effects_[index];
    removeEffectAtIndexLocked(index);
    countPrePostFaderEffectsLocked();
}

void SNBus::removeEffectAtIndexLocked(uint16_t index) {
    effects_.erase(effects_.begin() + index);
}

void SNBus::removeAllEffects() {
    // Holds the effects until takeAllEffects() has returned and freed its locks; their destructors
    // run at the end of this method.
    const std::vector<std::shared_ptr<SNEffectTemplate>> released = takeAllEffects();
}

std::vector<std::shared_ptr<SNEffectTemplate>> SNBus::takeAllEffects() {
    std::vector<std::shared_ptr<SNEffectTemplate>> taken;
    SemaphoreGuard chain(effectsLock_);
    SemaphoreGuard render(effectRenderLock_);
    taken.swap(effects_);
    countPrePostFaderEffectsLocked();
    return taken;
}

// render() decides by the stored flags and does not ask the effects first. If an effect's
// preFader() answer changes while it is in the chain, this has to run, or its stage may be
// skipped.
void SNBus::countPrePostFaderEffects() {
    SemaphoreGuard chain(effectsLock_);
    SemaphoreGuard render(effectRenderLock_);
    countPrePostFaderEffectsLocked();
}

void SNBus::countPrePostFaderEffectsLocked() {
    bool pre = false;
    bool post = false;
    // Entry i describes effects_[i]. Storing the kind here spares the render loop a dynamic_cast
    // per effect and block.
    effectKinds_.assign(effects_.size(), kOtherEffect);
    for (size_t i = 0; i < effects_.size(); ++i) {
        SNEffectTemplate* effect = effects_[i].get();
        (effect->preFader() ? pre : post) = true;
        // The inter-app test comes first, so an object that matched both classes would count as
        // inter-app.
        if (dynamic_cast<SNEffectIAA*>(effect)) effectKinds_[i] = kInterAppEffect;
        else if (dynamic_cast<SNEffectAU*>(effect)) effectKinds_[i] = kHostedEffect;
    }
    preFaderEffectsExist_.store(pre, std::memory_order_relaxed);
    postFaderEffectsExist_.store(post, std::memory_order_relaxed);
}

void SNBus::sortEffects(const std::function<int(const SNEffectTemplate&, const SNEffectTemplate&)>& compare) {
    if (!compare) return;
    SemaphoreGuard chain(effectsLock_);
    SemaphoreGuard render(effectRenderLock_);
    // Testing for below 0 makes equal effects compare false both ways, as std::stable_sort
    // requires, and they keep their order. The comparison runs under both locks, so it must not
    // call back into this bus's chain methods.
    std::stable_sort(effects_.begin(), effects_.end(),
                     [&](const auto& a, const auto& b) { return compare(*a, *b) < 0; });
    countPrePostFaderEffectsLocked();
}

void SNBus::clearEffectBuffers() {
    SemaphoreGuard chain(effectsLock_);
    SemaphoreGuard render(effectRenderLock_);
    for (auto& effect : effects_)
        effect->clear();
}

bool SNBus::isSilent() const {
    SemaphoreGuard guard(effectsLock_);
    for (auto& effect : effects_)
        if (!effect->isSilent()) return false;
    return true;
}

// Sends

uint16_t SNBus::getOutputCount() const {
    SemaphoreGuard guard(outputsLock_);
    return uint16_t(outputs_.size());
}

SNBusFeed* SNBus::getBusFeedOfOutput(const SNBus* target) {
    if (!target) return nullptr;
    SemaphoreGuard guard(outputsLock_);
    for (auto& feed : outputs_)
        if (feed.bus.get() == target) return &feed;
    return nullptr;
}

// Copies strong references under the lock, so that a walk over the graph can go on without holding
// it and the buses stay alive meanwhile.
std::vector<std::shared_ptr<SNBus>> SNBus::outputTargets() const {
    std::vector<std::shared_ptr<SNBus>> targets;
    SemaphoreGuard guard(outputsLock_);
    targets.reserve(outputs_.size());
    for (auto& feed : outputs_)
        if (feed.bus) targets.push_back(feed.bus);
    return targets;
}

bool SNBus::hasOutputBus(const SNBus* target, bool recursive) const {
    if (!target || target == this) return false;
    std::vector<std::shared_ptr<SNBus>> pending = outputTargets();
    // Direct targets are checked first, which settles the non-recursive question and the common
    // case without a walk.
    for (auto& bus : pending)
        if (bus.get() == target) return true;
    if (!recursive) return false;
    // Depth-first over the send graph; the visited list keeps a cycle from looping.
    std::vector<const SNBus*> visited{this};
    while (!pending.empty()) {
        std::shared_ptr<SNBus> bus = std::move(pending.back());
        pending.pop_back();
        if (bus.get() == target) return true;
        // A bus reached by two paths is expanded once. With A to B, A to C and both to D, the
        // second arrival at D is skipped.
        if (std::find(visited.begin(), visited.end(), bus.get()) != visited.end()) continue;
        visited.push_back(bus.get());
        for (auto& next : bus->outputTargets())
            pending.push_back(std::move(next));
    }
    return false;
}

SNBusFeed* SNBus::addOutputBus(std::shared_ptr<SNBus> target) {
    if (!target || target.get() == this) return nullptr;
    std::lock_guard<std::mutex> graph(sendGraphLock());
    // Both checks take send locks themselves, so they have to come before the guard on
    // outputsLock_ below.
    if (SNBusFeed* existing = getBusFeedOfOutput(target.get())) return existing;
    // A new send closes a cycle exactly when the target already reaches this bus. If B sends to C
    // and C to A, adding A to B is refused, because B leads back to A.
    if (target->hasOutputBus(this, true)) return nullptr; // would close a cycle
    SemaphoreGuard guard(outputsLock_);
    if (outputs_.size() >= kMaxListLength) return nullptr;
    // Growing the vector can move the records, so pointers returned by earlier calls must not be
    // kept across an add.
    outputs_.emplace_back(std::move(target), 1.0f, true);
    return &outputs_.back();
}

void SNBus::removeOutputBus(const SNBus* target) {
    if (!target) return;
    removeOutputBusesIf([target](const SNBus* bus) { return bus == target; });
}

void SNBus::removeOutputBusesIf(const std::function<bool(const SNBus*)>& gone) {
    // Collects the removed records so that their bus references are dropped after the lock is
    // released; letting go of the last one destroys a whole bus. The predicate runs under the lock
    // and must not call this bus's send methods.
    std::vector<SNBusFeed> released;
    SemaphoreGuard guard(outputsLock_);
    for (auto it = outputs_.begin(); it != outputs_.end();) {
        if (gone(it->bus.get())) {
            released.push_back(std::move(*it));
            it = outputs_.erase(it);
        } else {
            ++it;
        }
    }
}

void SNBus::removeAllOutputs() {
    std::vector<SNBusFeed> released;
    SemaphoreGuard guard(outputsLock_);
    released.swap(outputs_);
}

void SNBus::copyOutputsFromBus(const SNBus* other) {
    if (!other || other == this) return;
    std::lock_guard<std::mutex> graph(sendGraphLock());
    std::vector<SNBusFeed> copies = other->copyOutputsToArray();
    // This bus's present sends do not affect the test: a path that leads back ends on arrival
    // here. Each copied record can therefore be judged alone, before the swap.
    std::erase_if(copies, [this](const SNBusFeed& feed) {
        return !feed.bus || feed.bus.get() == this || feed.bus->hasOutputBus(this, true);
    });
    SemaphoreGuard guard(outputsLock_);
    outputs_.swap(copies);
}

std::vector<SNBusFeed> SNBus::copyOutputsToArray() const {
    SemaphoreGuard guard(outputsLock_);
    return outputs_;
}

// Rendering and metering

void SNBus::render(uint32_t frames) {
    const uint32_t n = std::min(bufferAllocated_, frames);
    if (n == 0) return;
    const bool preFaderEffects = preFaderEffectsExist_.load(std::memory_order_relaxed);
    const bool postFaderEffects = postFaderEffectsExist_.load(std::memory_order_relaxed);
    if (!preFaderEffects && !postFaderEffects && bufferEmpty()) return; // nothing to meter, fade or send
    // Effects may write up to n frames even into an empty bus, so the mark must cover them for the
    // next clear.
    raiseUsedFrames(n);
    if (preFaderEffects) processEffectsPreFader(true, n);
    if (!postFaderEffects) {
        // The usual bus: one hold of each lock for fader, metering and sends.
        SemaphoreGuard outputs(outputsLock_);
        SemaphoreGuard buffer(bufferLock_);
        faderStageLocked(n);
        sendStageLocked(n);
        return;
    }
    {
        // The lock is given up between the stages because processEffectsPreFader() takes
        // bufferLock_ itself, after effectRenderLock_.
        SemaphoreGuard buffer(bufferLock_);
        faderStageLocked(n);
    }
    processEffectsPreFader(false, n);
    SemaphoreGuard outputs(outputsLock_);
    SemaphoreGuard buffer(bufferLock_);
    sendStageLocked(n);
}

void SNBus::faderStageLocked(uint32_t n) {
    // Pre-fader levels have to be read first, because the steps below overwrite the samples.
    if (levelMetering() && levelMeteringPreFader() && !bufferEmpty()) calculateLevelsLocked(n);
    // Both values must be 0. When the destination alone is 0, the fade-out still has to run, and
    // the block after it lands here. Marking the bus empty skips the sends, yet post-fader effects
    // can still add their tails.
    if (realGain_.load(std::memory_order_relaxed) == 0.0f &&
        realGainDest_.load(std::memory_order_relaxed) == 0.0f) {
        for (auto& channel : buffer_)
            std::memset(channel.get(), 0, n * sizeof(float));
        setBufferEmpty(true);
    }
    // An empty bus does not advance the fader, so a gain change made in silence ramps in the first
    // block that carries audio.
    if (!bufferEmpty()) applyFaderLocked(n);
}

void SNBus::sendStageLocked(uint32_t n) {
    // Checked again because a post-fader effect may have marked the bus as not empty since the
    // fader stage.
    if (bufferEmpty()) return;
    if (levelMetering() && !levelMeteringPreFader()) calculateLevelsLocked(n);
    sendToOutputsLocked(n);
}

void SNBus::applyFaderLocked(uint32_t n) {
    const float realGain = realGain_.load(std::memory_order_relaxed);
    const float destGain = realGainDest_.load(std::memory_order_relaxed);
    const float realPan = realPan_.load(std::memory_order_relaxed);
    const float pan = this->pan();
    float panGain[2];
    convertPan(&panGain[0], &panGain[1], pan);
    if (realGain != destGain || realPan != pan) {
        float startPanGain[2];
        convertPan(&startPanGain[0], &startPanGain[1], realPan);
        // The ramp joins gain and pan in one factor per channel. Going from gain 1.0 to 0.5 at a
        // fixed pan, each channel runs from its pan factor to half of it.
        for (int c = 0; c < 2; ++c)
            multiplyBufferWithRamp(buffer_[c].get(), n, 1, realGain * startPanGain[c], destGain * panGain[c]);
        // The end of this ramp is the start of the next block's, so the levels meet without a
        // step.
        realGain_.store(destGain, std::memory_order_relaxed);
        realPan_.store(pan, std::memory_order_relaxed);
    } else if (!(realGain == 1.0f && pan == 0.0f)) {
        for (int c = 0; c < 2; ++c)
            multiplyBufferByFactor(buffer_[c].get(), n, 1, realGain * panGain[c]);
    }
}

void SNBus::sendToOutputsLocked(uint32_t n) {
    for (auto& feed : outputs_) {
        if (!feed.enabled.load(std::memory_order_relaxed) || !feed.bus) continue;
        // This takes the target's bufferLock_ while this bus's own is held. A send to itself would
        // wait forever, which is one reason addOutputBus() refuses it.
        feed.bus->addStereoBuffer(buffer_[0].get(), buffer_[1].get(), n,
                                  feed.level.load(std::memory_order_relaxed));
    }
}

void SNBus::processEffectsPreFader(bool preFader, uint32_t frames) {
    const uint32_t n = std::min(bufferAllocated_, frames);
    SemaphoreGuard guard(effectRenderLock_);
    SemaphoreGuard buffer(bufferLock_);
    const Sonnery* root = Sonnery::instanceIfCreated();
    // Hosted units are run even on silence while the engine may not idle or is resuming. Without
    // an engine instance this is false.
    const bool hostedInsertsMustRun = root && (!root->idleAllowed() || root->resuming());
    for (size_t i = 0; i < effects_.size(); ++i) {
        if (!effects_[i]) continue;
        SNEffectTemplate& effect = *effects_[i];
        if (effect.preFader() != preFader) continue;
        const bool interApp = effectKinds_[i] == kInterAppEffect;
        if (!effect.enabled()) {
            // A disabled inter-app insert still keeps the other app's stream running.
            if (interApp) effect.renderBuffer(nullptr, n);
            continue;
        }
        // The flag is read anew for each effect: once one effect with a tail clears it, the later
        // effects of this pass process that tail too. An insert that merely must run leaves the
        // bus marked empty.
        if (bufferEmpty()) {
            const bool mustRun = interApp || (hostedInsertsMustRun && effectKinds_[i] == kHostedEffect);
            if (!effect.isSilent()) {
                setBufferEmpty(false); // the tail keeps the bus alive
            } else if (!mustRun) {
                continue;
            }
        }
        processEffect(effect, n);
    }
}

void SNBus::processEffect(SNEffectTemplate& effect, uint32_t n) {
    float* channels[2] = {buffer_[0].get(), buffer_[1].get()};
    if (effect.channels() == 2) {
        effect.renderBuffer(channels, n);
        return;
    }
    // An effect that does not take two channels gets the average of both, and its result goes to
    // both sides. Samples of 0.8 and 0.4 sum to 1.2 and are halved to 0.6, which keeps two
    // full-scale channels from exceeding full scale.
    addBuffers(channels[0], channels[1], channels[0], n);
    multiplyBufferByFactor(channels[0], n, 1, 0.5f);
    effect.renderBuffer(channels, n);
    std::memcpy(channels[1], channels[0], n * sizeof(float));
}

void SNBus::clipTo(float limit, uint32_t frames) {
    // An empty or muted bus is left as it is, which saves a pass over both channels.
    if (bufferEmpty() || mute()) return;
    const uint32_t n = std::min(bufferAllocated_, frames);
    for (auto& channel : buffer_)
        clipBuffer(channel.get(), n, limit);
}

void SNBus::calculateLevels(uint32_t frames) {
    SemaphoreGuard guard(bufferLock_);
    calculateLevelsLocked(std::min(bufferAllocated_, frames));
}

void SNBus::calculateLevelsLocked(uint32_t n) {
    for (int c = 0; c < 2; ++c) {
        const float peak = getBufferAbsMax(buffer_[c].get(), n);
        // The level rises until resetLevels(). Blocks peaking at 0.4, 1.2 and 0.7 leave 1.2, and
        // the second one sets the clip flag, which a level reset does not clear. A peak of exactly
        // 1.0 does not count as clipping.
        if (peak > levels_[c].load(std::memory_order_relaxed))
            levels_[c].store(peak, std::memory_order_relaxed);
        if (peak > 1.0f) clipping_[c].store(true, std::memory_order_relaxed);
    }
}

void SNBus::resetLevels() {
    for (auto& level : levels_)
        level.store(0.0f, std::memory_order_relaxed);
}

void SNBus::resetClipping() {
    for (auto& clip : clipping_)
        clip.store(false, std::memory_order_relaxed);
}

std::array<float, 2> SNBus::levels() const {
    return {levels_[0].load(std::memory_order_relaxed), levels_[1].load(std::memory_order_relaxed)};
}

std::array<bool, 2> SNBus::clipping() const {
    return {clipping_[0].load(std::memory_order_relaxed), clipping_[1].load(std::memory_order_relaxed)};
}

std::string SNBus::description() const {
    char text[512];
    const std::array<float, 2> peak = levels();
    // The values in brackets are the gain and pan the fader has reached, next to the set ones. The
    // two counts take effectsLock_ and outputsLock_, so this must not be called while holding
    // either. snprintf cuts the text to the array.
    std::snprintf(
        text, sizeof text,
        "<%s: renderOrder=%i | gain=%f (%f)%s | pan=%f (%f) | %i effects | %i outputs | bufferEmpty=%i | "
        "levels=(%f,%f)>",
        "SNBus", int(renderOrder_), double(gain()), double(realGain_.load()), mute() ? " (mute)" : "",
        double(pan()), double(realPan_.load()), int(getEffectCount()), int(getOutputCount()),
        int(bufferEmpty()), double(peak[0]), double(peak[1]));
    return text;
}

} // namespace tonaro
