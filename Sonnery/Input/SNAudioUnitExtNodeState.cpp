// The user-facing half of the hosted node: parameter ids, automation echo suppression,
// factory presets, the full-state block and the unit's view.

#include <algorithm>

#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNAudioUnitStateArchive.h"
#include "Sonnery/SNBufferFunctions.h"
#include "Sonnery/Sonnery.h"
#include "platform/Dispatch.h"
#include "platform/HostTime.h"
#include "platform/Thread.h"

namespace tonaro {

using platform::AUAudioUnit;
using platform::AUParameter;
using platform::SemaphoreGuard;

namespace {

/** Runs `task` on a global queue and waits in steps until it finished, the step limit
    passed or `stillWanted` turned false. The task keeps what it captured alive until it
    has run, so an abandoned one finishes safely on its own. */
bool runBounded(std::function<void()> task, double step, int steps, const std::function<bool()>& stillWanted) {
    // The flag is shared with the task, which may outlive this call: an abandoned task still has
    // somewhere to store its result when it ends.
    auto done = std::make_shared<std::atomic<bool>>(false);
    platform::DispatchQueue::global().async([task = std::move(task), done] {
        task();
        done->store(true, std::memory_order_release);
    });
    // The flag is tested before the first sleep and after each later one, so the caller waits
    // about one step longer than the task at worst. The limit is roughly `steps` times `step`:
    // 2000 steps of 0.001 s come to about 2 s.
    for (int i = 0; i < steps && !done->load(std::memory_order_acquire) && stillWanted(); ++i)
        platform::Thread::sleepFor(step);
    // Read once more because the task may finish during the last sleep. The acquire pairs with the
    // task's release, so on true the caller also sees what the task wrote.
    return done->load(std::memory_order_acquire);
}

/** The unit takes a scheduled value as it renders, and a resting engine renders nothing; its
    wake-up resets the unit, which drops what was queued before: the wake-up comes first. */
void wakeEngineForScheduledValue() {
    const Sonnery* root = Sonnery::instanceIfCreated();
    // With no engine, or one that is already running, there is nothing to wake and the value can
    // be scheduled at once.
    if (!root || !root->idle()) return;
    Sonnery::withCurrentRoot([](Sonnery& current) { current.setIdle(false); });
}

} // namespace

// Parameters

void SNAudioUnitExtNode::buildParamHashTable() {
    auto unit = auAudioUnit();
    std::lock_guard<std::mutex> lock(paramHashLock_);
    // Cleared before the unit is checked, so without a unit or parameter tree the table ends up
    // empty and id lookups fail instead of giving addresses of an earlier unit.
    paramHashTable_.clear();
    if (!unit || !unit->parameterTree()) return;
    for (const auto& p : unit->parameterTree()->allParameters())
        paramHashTable_[getHash(p->identifier().c_str())] = p->address(); // the later of equal hashes wins
}

AUParameter* SNAudioUnitExtNode::getParameterWithId(uint32_t id) const {
    if (!initialized()) return nullptr;
    auto unit = auAudioUnit();
    if (!unit || !unit->parameterTree()) return nullptr;
    uint64_t address;
    {
        // The lock covers only the table lookup; the tree is asked after it is released.
        std::lock_guard<std::mutex> lock(paramHashLock_);
        auto it = paramHashTable_.find(id);
        if (it == paramHashTable_.end()) return nullptr;
        address = it->second;
    }
    return unit->parameterTree()->parameterWithAddress(address);
}

// The table is keyed by id, so this is a linear search. A result of 0 means no id. A parameter
// whose hash was overwritten by a later one with the same hash also gets 0, and observeAutomation
// then does not pass its change to the block.
uint32_t SNAudioUnitExtNode::getIdOfParameterWithAddress(uint64_t address) const {
    if (!initialized()) return 0;
    std::lock_guard<std::mutex> lock(paramHashLock_);
    for (const auto& [id, a] : paramHashTable_)
        if (a == address) return id;
    return 0;
}

std::string SNAudioUnitExtNode::getNameOfParameter(uint32_t id) const {
    const AUParameter* p = getParameterWithId(id);
    return p ? p->displayName() : std::string();
}

float SNAudioUnitExtNode::getValueOfParameter(uint32_t id) const {
    const AUParameter* p = getParameterWithId(id);
    // An unknown id gives 0, which the caller cannot tell from a real value of 0.
    return p ? p->value() : 0.0f;
}

std::string SNAudioUnitExtNode::getStringForValue(float value, uint32_t id) const {
    const AUParameter* p = getParameterWithId(id);
    if (!p) return {};
    std::string text = p->stringFromValue(value);
    // A unit whose value text already names its unit ("0.0 dB") gets it once.
    const std::string& unit = p->unitName();
    if (!unit.empty() && !text.ends_with(unit)) text += " " + unit;
    return text;
}

float SNAudioUnitExtNode::normalizeValue(float value, uint32_t id) const {
    const AUParameter* p = getParameterWithId(id);
    // Equal limits would divide by zero, so the value comes back as it is, just as for an unknown
    // id.
    if (!p || p->maxValue() == p->minValue()) return value;
    // With a range of -60 to 12, a value of -24 gives 36 / 72 = 0.5. Nothing is clamped: 48 gives
    // 1.5.
    return (value - p->minValue()) / (p->maxValue() - p->minValue());
}

float SNAudioUnitExtNode::denormalizeValue(float value, uint32_t id) const {
    const AUParameter* p = getParameterWithId(id);
    // The inverse of normalizeValue: for -60 to 12, 0.5 gives -60 + 72 * 0.5 = -24. When both
    // limits are equal the result is that limit, whatever the value.
    return p ? p->minValue() + (p->maxValue() - p->minValue()) * value : value;
}

void SNAudioUnitExtNode::setParameter(uint32_t id, float value, bool onlyIfChanged) {
    AUParameter* p = getParameterWithId(id);
    if (!p || (onlyIfChanged && p->value() == value)) return;
    wakeEngineForScheduledValue();
    // Recorded before the value is scheduled: the unit may report it from another thread straight
    // away, and observeAutomation would take an unrecorded value for a change by the user.
    setAutomationRead(p->address(), value);
    SemaphoreGuard lock(eventBlocksLock_);
    if (!scheduleParamBlock_) return;
    // The 0 is the ramp length, so the value jumps instead of gliding.
    scheduleParamBlock_(platform::AUEventSampleTimeImmediate, 0, p->address(), value);
    valueWaiting_.store(true, std::memory_order_release); // after the event: a render between takes it
}

void SNAudioUnitExtNode::setAutomationRead(uint64_t address, float value) {
    std::lock_guard<std::mutex> lock(historyLock_);
    auto& history = paramAutomationHistory_[address];
    history.push_back(value);
    // Echoes that never come would grow it without bound: the oldest go first.
    while (history.size() > kMaxAutomationHistory) history.pop_front();
}

// Compares for exact equality, so a value the unit has rounded does not match. A match does not
// remove the value; it only trims the history to the newest 8. With 20 values stored and the third
// matching, the oldest 12 go, the matched one among them. Without a match the history stays as it
// was.
bool SNAudioUnitExtNode::wasAutomationRead(uint64_t address, float value) {
    std::lock_guard<std::mutex> lock(historyLock_);
    auto it = paramAutomationHistory_.find(address);
    if (it == paramAutomationHistory_.end()) return false;
    auto& history = it->second;
    if (std::find(history.begin(), history.end(), value) == history.end()) return false;
    while (history.size() > kTrimmedAutomationHistory) history.pop_front();
    return true;
}

void SNAudioUnitExtNode::clearAutomationHistory(bool all) {
    std::lock_guard<std::mutex> lock(historyLock_);
    if (all) {
        paramAutomationHistory_.clear();
        return;
    }
    // Keeps the addresses with empty histories. For wasAutomationRead both ways have the same
    // effect: no earlier value counts as an echo any more.
    for (auto& [address, history] : paramAutomationHistory_) history.clear();
}

std::size_t SNAudioUnitExtNode::automationHistorySize(uint64_t address) const {
    std::lock_guard<std::mutex> lock(historyLock_);
    auto it = paramAutomationHistory_.find(address);
    return it == paramAutomationHistory_.end() ? 0 : it->second.size();
}

SNAudioUnitExtNode::ParamChangedBlock SNAudioUnitExtNode::paramChangedBlock() const {
    std::lock_guard lock(paramChangedLock_);
    return paramChangedBlock_;
}

void SNAudioUnitExtNode::setParamChangedBlock(ParamChangedBlock block) {
    auto unit = auAudioUnit();
    if (unit && !unit->parameterTree()) return; // the unit offers no observers
    {
        std::lock_guard lock(paramChangedLock_);
        paramChangedBlock_ = std::move(block);
    }
    // The old observers go first; otherwise one change would reach observeAutomation once for each
    // time a block was set.
    removeParameterObservers();
    // Without a unit the block is only stored. Observers are installed by another call once the
    // unit exists.
    if (!unit) return;
    for (const auto& p : unit->parameterTree()->allParameters()) {
        // The observer holds a plain `this`, so the observers must be removed before the node is
        // destroyed.
        const auto token = unit->parameterTree()->tokenByAddingParameterAutomationObserver(
            p->address(), [this](std::span<const platform::AURecordedParameterEvent> events) { observeAutomation(events); });
        std::lock_guard<std::mutex> lock(paramTokensLock_);
        paramTokens_[p->address()] = token;
    }
}

SNAudioUnitExtNode::EditEndedBlock SNAudioUnitExtNode::editEndedBlock() const {
    std::lock_guard lock(paramChangedLock_);
    return editEndedBlock_;
}

void SNAudioUnitExtNode::setEditEndedBlock(EditEndedBlock block) {
    std::lock_guard lock(paramChangedLock_);
    editEndedBlock_ = std::move(block);
}

bool SNAudioUnitExtNode::gestureEnded(const platform::AURecordedParameterEvent& event) {
    using Type = platform::AUParameterAutomationEventType;
    if (event.eventType == Type::Value) return false;
    std::lock_guard lock(gestureLock_);
    if (event.eventType == Type::Touch) {
        gestureStarts_.emplace(event.address, event.value); // a repeated touch keeps the first value
        return false;
    }
    const auto start = gestureStarts_.find(event.address);
    // A release whose touch was not seen has no start value to compare with and does not count as
    // a gesture.
    if (start == gestureStarts_.end()) return false;
    // Only the two ends count: touched at 0.2 and released at 0.7 has moved, while a knob turned
    // and brought back to 0.5 before release has not.
    const bool moved = start->second != event.value;
    gestureStarts_.erase(start);
    return moved;
}

void SNAudioUnitExtNode::observeAutomation(std::span<const platform::AURecordedParameterEvent> events) {
    // While a state is applied the unit repeats its values: they are no change of the user's,
    // and the applied block stays what the next save returns.
    if (loadStateRunning_.load()) return;
    // Done before echoes are sorted out, because an automated value changes the unit's state too:
    // the next save has to read the unit again instead of returning the cached block.
    clearPreviousState();
    // A copy, so the block runs without paramChangedLock_ held.
    const ParamChangedBlock changed = paramChangedBlock();
    bool ended = false;
    for (const auto& event : events) {
        // gestureEnded stands first in the expression so that it runs for each event. The other
        // way round, one finished gesture would skip the rest of the batch and leave touches open
        // in gestureStarts_.
        ended = gestureEnded(event) || ended;
        if (wasAutomationRead(event.address, event.value)) continue;
        releaseUnreadableState();
        setIsPresetModified(true);
        setParamChangeFlag(true);
        const uint32_t id = getIdOfParameterWithAddress(event.address);
        // A change without a known id still marks the preset as modified above; only the report is
        // left out.
        if (changed && id != 0) {
            // Host times are in nanoseconds here: an event 20,000,000 ns old has an age of 0.02 s
            // and is passed on as -0.02.
            const double ageSeconds = (double(platform::hostTime()) - double(event.hostTime)) * 1e-9;
            changed(id, event.value, -ageSeconds);
        }
    }
    // Called once after the whole batch, so the receiver has been given the changes before it
    // hears that the gesture ended, even when several gestures end together.
    if (!ended) return;
    if (const EditEndedBlock edited = editEndedBlock()) edited();
}

void SNAudioUnitExtNode::removeParameterObservers() {
    auto unit = auAudioUnit();
    std::lock_guard<std::mutex> lock(paramTokensLock_);
    if (unit && unit->parameterTree())
        for (const auto& [address, token] : paramTokens_) unit->parameterTree()->removeParameterObserver(token);
    // The tokens are forgotten even when no unit is left to remove them from.
    paramTokens_.clear();
}

// Presets

std::string SNAudioUnitExtNode::presetName() const {
    std::lock_guard<std::mutex> lock(presetNameLock_);
    return presetName_;
}

void SNAudioUnitExtNode::setPresetName(std::string name) {
    std::lock_guard<std::mutex> lock(presetNameLock_);
    presetName_ = std::move(name);
}

std::vector<std::string> SNAudioUnitExtNode::getFactoryPresetNames() const {
    std::vector<std::string> names;
    if (!initialized()) return names;
    auto unit = auAudioUnit();
    if (!unit) return names;
    SemaphoreGuard lock(const_cast<platform::Semaphore&>(initLock_));
    for (const auto& preset : unit->factoryPresets())
        if (!preset.name.empty()) names.push_back(preset.name);
    return names;
}

bool SNAudioUnitExtNode::loadFactoryPreset(const std::string& name) {
    auto unit = auAudioUnit();
    if (name.empty() || !initialized() || !unit) return false;
    bool matched = false;
    SemaphoreGuard lock(initLock_);
    for (const auto& preset : unit->factoryPresets()) {
        // The loop does not stop at a match: of several presets with the same name, the last one
        // stays set.
        if (preset.name != name) continue;
        unit->setCurrentPreset(preset);
        setPresetName(name);
        // Comes after the preset is set, so a save that read the unit before this point finds the
        // count changed and does not cache what it read.
        clearPreviousState();
        releaseUnreadableState();
        // The flags are written after setCurrentPreset, so they override what observeAutomation
        // may have set while the unit reported the preset's values during that call.
        setParamChangeFlag(false);
        setIsFactoryPreset(true);
        setIsPresetModified(false);
        matched = true;
    }
    return matched;
}

// Full state

std::vector<uint8_t> SNAudioUnitExtNode::fallbackState() {
    {
        // The last known block wins over the pending one. The inner scope frees this lock before
        // stateToLoad takes its own.
        SemaphoreGuard lock(previousStateLock_);
        if (!previousState_.empty()) return previousState_;
    }
    return stateToLoad();
}

std::vector<uint8_t> SNAudioUnitExtNode::saveState(bool fallbackToOldState) {
    if (fallbackToOldState) {
        // Checked apart from previousState_, because an automation echo clears that one while the
        // unreadable bytes have to survive it.
        SemaphoreGuard lock(previousStateLock_);
        if (!unreadableState_.empty()) return unreadableState_;
    }
    auto unit = auAudioUnit();
    if (!unit) return fallbackToOldState ? fallbackState() : std::vector<uint8_t>();
    uint64_t endsBefore = 0;
    {
        SemaphoreGuard lock(previousStateLock_);
        // The cached block is returned without asking the unit, which makes a save after a load
        // give the same bytes.
        if (!previousState_.empty()) return previousState_;
        // Remembers the count before reading. If it is 4 here and a knob turned meanwhile makes it
        // 5, the bytes are still returned below but not cached.
        endsBefore = previousStateEnds_;
    }
    // Shared with the task, which may still write to it after this call has given up waiting.
    auto state = std::make_shared<std::optional<platform::PropertyList::Dictionary>>();
    bool done = true;
    if (embedded_) {
        // Embedded units are read directly on the calling thread, under the set-up lock and with
        // no time limit.
        SemaphoreGuard lock(initLock_);
        *state = unit->fullState();
    } else {
        const Waits& w = waits();
        done = runBounded([unit, state] { *state = unit->fullState(); }, w.stateSaveStep, w.stateSaveSteps,
                          [this] { return auAudioUnit() != nullptr; });
    }
    // Read only once the task has finished: an abandoned one may still be writing it.
    std::vector<uint8_t> bytes;
    if (done && state->has_value()) bytes = SNAudioUnitStateArchive::archive(**state);
    if (bytes.empty()) return fallbackToOldState ? fallbackState() : std::vector<uint8_t>();
    SemaphoreGuard lock(previousStateLock_);
    // A change of the unit's while it was read: the next save reads it again.
    if (previousStateEnds_ == endsBefore) previousState_ = bytes;
    return bytes;
}

std::vector<uint8_t> SNAudioUnitExtNode::stateToLoad() const {
    std::lock_guard lock(stateToLoadLock_);
    return stateToLoad_;
}

void SNAudioUnitExtNode::saveStateAsStateToLoad() {
    std::vector<uint8_t> bytes = saveState(true);
    // An empty result leaves the earlier pending state in place.
    if (bytes.empty()) return;
    std::lock_guard lock(stateToLoadLock_);
    stateToLoad_ = std::move(bytes);
}

void SNAudioUnitExtNode::loadState(const uint8_t* bytes, std::size_t size) {
    // One load at a time: a call made while another is running returns without using its block.
    // The same flag makes observeAutomation ignore the values the unit repeats.
    if (loadStateRunning_.exchange(true)) return;
    const bool given = bytes && size;
    auto state =
        given ? SNAudioUnitStateArchive::unarchive(std::span<const uint8_t>(bytes, size)) : std::nullopt;
    {
        SemaphoreGuard lock(previousStateLock_);
        // The old state is dropped even when no bytes are given; a null or empty block therefore
        // forgets the cached and unreadable state without touching the unit.
        previousState_.clear();
        ++previousStateEnds_;
        unreadableState_.clear();
        if (given) previousState_.assign(bytes, bytes + size);
        // previousState_ alone would not do: clearPreviousState empties it at the next reported
        // value, echoes included.
        if (given && !state) unreadableState_ = previousState_;
    }
    auto unit = auAudioUnit();
    loadedDamagedValues_.store(false);
    if (state && unit) {
        const Waits& w = waits();
        runBounded([unit, state = std::move(*state)] { unit->setFullState(state); }, w.stateLoadStep,
                   w.stateLoadSteps, [this] { return auAudioUnit() != nullptr; });
        loadedDamagedValues_.store(unit->lastStateHadDamagedValues());
    }
    loadStateRunning_.store(false);
}

bool SNAudioUnitExtNode::keepsUnreadableState() const {
    SemaphoreGuard lock(const_cast<platform::Semaphore&>(previousStateLock_));
    return !unreadableState_.empty();
}

// Leaves previousState_ alone; both callers have already run clearPreviousState.
void SNAudioUnitExtNode::releaseUnreadableState() {
    SemaphoreGuard lock(previousStateLock_);
    unreadableState_.clear();
}

void SNAudioUnitExtNode::loadStateOnConnection(const uint8_t* bytes, std::size_t size) {
    if (!bytes || size == 0) return;
    {
        std::lock_guard lock(stateToLoadLock_);
        stateToLoad_.assign(bytes, bytes + size);
    }
    // While another load is running the block is only stored, since loadState would turn it away.
    if (!loadStateRunning_.load() && auAudioUnit()) loadStateToLoad();
}

void SNAudioUnitExtNode::loadStateToLoad() {
    if (!auAudioUnit()) return;
    const std::vector<uint8_t> pending = stateToLoad();
    // The pending state is not cleared after use, so it remains the last resort of fallbackState.
    if (!pending.empty()) loadState(pending.data(), pending.size());
}

void SNAudioUnitExtNode::copyStateToNode(SNAudioUnitExtNode& node) {
    const std::vector<uint8_t> bytes = saveState(true);
    // An empty block differs by branch: a node with a unit drops its cached state, while one
    // without keeps its pending state.
    if (node.auAudioUnit()) node.loadState(bytes.data(), bytes.size());
    else node.loadStateOnConnection(bytes.data(), bytes.size());
}

void SNAudioUnitExtNode::copyStateToLoadToNode(SNAudioUnitExtNode& node) {
    const std::vector<uint8_t> pending = stateToLoad();
    // Nothing pending leaves the other node untouched, including its cached state.
    if (pending.empty()) return;
    if (node.auAudioUnit()) node.loadState(pending.data(), pending.size());
    else node.loadStateOnConnection(pending.data(), pending.size());
}

void SNAudioUnitExtNode::clearPreviousState() {
    SemaphoreGuard lock(previousStateLock_);
    previousState_.clear();
    // Counted even when nothing was cached, because a save may be reading the unit at this moment.
    ++previousStateEnds_;
}

// View

void SNAudioUnitExtNode::getViewControllerWithCompletionHandler(
    std::function<void(std::shared_ptr<platform::AUViewController>)> handler) {
    if (!embedded_) {
        // Without a unit the handler is not called, so a caller must not depend on it.
        if (auto unit = auAudioUnit()) unit->requestViewController(std::move(handler));
        return;
    }
    std::shared_ptr<platform::AUViewController> controller;
    {
        SemaphoreGuard lock(initLock_);
        if (embeddedViewControllerBlock_) embeddedViewControllerBlock_(*this, controller);
    }
    // Called after initLock_ is released, so the handler may use methods that take it, such as
    // loadFactoryPreset. It gets null when no block supplied a controller.
    if (handler) handler(std::move(controller));
}

void SNAudioUnitExtNode::unloadViewController() {
    // Unlike the block that supplies the controller, this one runs without initLock_.
    if (embeddedViewControllerUnloadBlock_) embeddedViewControllerUnloadBlock_(*this);
}

} // namespace tonaro
