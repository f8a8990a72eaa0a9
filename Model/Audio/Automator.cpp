/*
 * Stores automation lanes, one list for every track, bus and effect slot, and lets callers query,
 * edit, thin out and play them. A lane is found by its type and target id, and the target id's
 * numeric range decides where a value goes. automationLock_ guards the list and the lanes' flags,
 * a lane's own lock guards its points and targetModes_ has a third lock; where a lane's lock and
 * automationLock_ are both needed, automationLock_ comes first. Playback and the rewriting of
 * touched values first gather what they need under the lock, then act on it once the lock is
 * released.
 */
#include "Model/Audio/Automator.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <cstdio>
#include <optional>
#include <typeinfo>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/AutomationTypeTable.h"
#include "Model/Audio/Mixdown.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/TrackMediator.h"
#include "Model/Project/TrackTemplate.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

using platform::MonitorGuard;
using platform::SemaphoreGuard;

// While this is set, sharedInstance() hands it out in place of the process-wide object. The
// release store and the acquire load pair up, so a thread that sees the pointer also sees the
// object as it was built before the store.
std::atomic<Automator*> gTestInstance{nullptr};

// Target ids count in hundreds: 200 is track 2 and 205 an effect slot on it, -200 is output bus 2,
// and -10205 belongs to send 2.
constexpr int32_t kTrackStep = 100;

// True for 200 and -200, false for 205 and -205, because % keeps the sign of the dividend and only
// a remainder of 0 counts. It is true for 0 as well, so callers that need a real track or bus also
// test the range.
bool isTrackOrBusBoundary(int32_t target) {
    return target % kTrackStep == 0;
}

} // namespace

// Each pointer may be null. The shared project's song, the shared mixdown or the shared audio
// controller is then looked up at each use, so a later change of the shared object is picked up.
Automator::Automator(Song* song, Mixdown* mixdown, AudioController* audioController)
    : song_(song), mixdown_(mixdown), audioController_(audioController) {}

Automator::~Automator() = default;

Automator& Automator::sharedInstance() {
    if (Automator* replaced = gTestInstance.load(std::memory_order_acquire)) return *replaced;
    static Automator* instance = new Automator(); // lives for the process
    return *instance;
}

void Automator::setSharedInstanceForTesting(Automator* instance) {
    gTestInstance.store(instance, std::memory_order_release);
}

Song* Automator::song() const {
    return song_ ? song_ : &Project::sharedInstance().song();
}

bool Automator::mixdownRunning() const {
    return (mixdown_ ? *mixdown_ : Mixdown::sharedInstance()).running();
}

// kAnyType and kAnyTarget are wildcards here. Methods built on this test can address many lanes at
// once, whereas getAutomationWithType and withLane compare literally and reach one lane at most.
bool Automator::matches(const AutomationLane& lane, uint32_t type, int32_t target) {
    return (type == kAnyType || lane.type == type) && (target == kAnyTarget || lane.targetId == target);
}

// Runs fn with automationLock_ held for the whole walk, so fn must not call a method of this class
// that takes the same lock.
template <typename Fn> void Automator::forMatching(uint32_t type, int32_t target, Fn&& fn) const {
    SemaphoreGuard guard(automationLock_);
    for (const LanePtr& lane : automations_)
        if (matches(*lane, type, target)) fn(*lane);
}

// Finds one lane and runs fn on it under automationLock_, so the lane can't leave the list
// meanwhile. Without such a lane, fn is not called and the caller gets none, which is why most
// single-lane methods return false or 0 for an unknown type and target.
template <typename T, typename Fn> T Automator::withLane(uint32_t type, int32_t target, T none, Fn&& fn) const {
    SemaphoreGuard guard(automationLock_);
    const LanePtr lane = getAutomationWithType(type, target);
    return lane ? fn(*lane) : none;
}

// Queries

Automator::LanePtr Automator::getAutomationWithType(uint32_t type, int32_t target) const {
    // Takes no lock: the caller must hold automationLock_. If two lanes share type and target, the
    // one added first wins.
    for (const LanePtr& lane : automations_)
        if (lane->type == type && lane->targetId == target) return lane;
    return nullptr;
}

uint32_t Automator::automationCount() const {
    SemaphoreGuard guard(automationLock_);
    return uint32_t(automations_.size());
}

uint32_t Automator::getAutomationCountForType(uint32_t type, int32_t target) const {
    uint32_t n = 0;
    forMatching(type, target, [&](const AutomationLane&) { ++n; });
    return n;
}

uint32_t Automator::getValueCountForType(uint32_t type, int32_t target) {
    uint32_t n = 0;
    forMatching(type, target, [&](const AutomationLane& lane) { n += lane.count(); });
    return n;
}

// Without deepCopy the result shares the live lanes, so later edits show through and changes made
// by the caller reach playback. With it, the caller gets independent lanes.
std::vector<Automator::LanePtr> Automator::getAutomations(uint32_t type, int32_t target, bool deepCopy) const {
    std::vector<LanePtr> found;
    SemaphoreGuard guard(automationLock_);
    for (const LanePtr& lane : automations_) {
        if (!matches(*lane, type, target)) continue;
        // A deep copy takes the lane's lock while it copies the points.
        found.push_back(deepCopy ? std::make_shared<AutomationLane>(*lane) : lane);
    }
    return found;
}

// Copies the list, not the lanes: later additions and removals don't affect the result, but
// changes to a lane's points or flags do.
std::vector<Automator::LanePtr> Automator::copyAutomations() const {
    SemaphoreGuard guard(automationLock_);
    return automations_;
}

// Records the flags beside each lane under one hold of the lock, so they form a consistent picture
// even if a lane is switched right afterwards.
std::vector<Automator::LaneWithFlags> Automator::copyAutomationsWithFlags() const {
    std::vector<LaneWithFlags> lanes;
    SemaphoreGuard guard(automationLock_);
    lanes.reserve(automations_.size());
    for (const LanePtr& lane : automations_)
        lanes.push_back({lane, lane->type, lane->targetId, lane->enabled, lane->read, lane->write});
    return lanes;
}

bool Automator::arePointsSelectedForType(uint32_t type, int32_t target) const {
    bool selected = false;
    forMatching(type, target, [&](const AutomationLane& lane) { selected = selected || lane.anySelected(); });
    return selected;
}

// Appends to both lists in step, so equal indices belong to the same lane when the lists start out
// equally long. The returned size includes whatever types already held; with either pointer null
// nothing is written and 0 is returned.
size_t Automator::getAutomationTypes(std::vector<uint32_t>* types, std::vector<int32_t>* targets) const {
    if (!types || !targets) return 0;
    SemaphoreGuard guard(automationLock_);
    for (const LanePtr& lane : automations_) {
        types->push_back(lane->type);
        targets->push_back(lane->targetId);
    }
    return types->size();
}

std::vector<uint32_t> Automator::getAutomationTypesForTarget(int32_t target) {
    std::vector<uint32_t> types;
    SemaphoreGuard guard(automationLock_);
    for (const LanePtr& lane : automations_)
        if (lane->targetId == target) types.push_back(lane->type);
    return types;
}

// The types are collected under the lock and named after its release, because naming reaches into
// the song, the effects and the hosted units. The names keep the order of the lanes, as the flags
// of getAutomationEnabledFlagsForTarget do.
std::vector<std::string> Automator::getAutomationTypeNamesForTarget(int32_t target) const {
    std::vector<uint32_t> types;
    {
        SemaphoreGuard guard(automationLock_);
        for (const LanePtr& lane : automations_)
            if (lane->targetId == target) types.push_back(lane->type);
    }
    std::vector<std::string> names;
    for (uint32_t type : types)
        names.push_back(getNameOfType(type, target));
    return names;
}

std::vector<bool> Automator::getAutomationEnabledFlagsForTarget(int32_t target) const {
    std::vector<bool> flags;
    SemaphoreGuard guard(automationLock_);
    for (const LanePtr& lane : automations_)
        if (lane->targetId == target) flags.push_back(lane->enabled);
    return flags;
}

bool Automator::getEnabledForType(uint32_t type, int32_t target) const {
    return withLane(type, target, false, [](const AutomationLane& l) { return l.enabled; });
}

bool Automator::getReadForType(uint32_t type, int32_t target) const {
    return withLane(type, target, false, [](const AutomationLane& l) { return l.read; });
}

bool Automator::getWriteForType(uint32_t type, int32_t target) const {
    return withLane(type, target, false, [](const AutomationLane& l) { return l.write; });
}

bool Automator::getOverwriteForType(uint32_t type, int32_t target) const {
    return withLane(type, target, false, [](const AutomationLane& l) { return l.overwrite; });
}

// A target with no entry, or with a stored number outside kModeOff..kModeWrite, reads as off.
// setMode stores its argument unchecked, so the range is enforced here.
int32_t Automator::getModeForTarget(int32_t target) const {
    MonitorGuard lock(targetModesLock_);
    const auto found = targetModes_.find(target);
    if (found == targetModes_.end() || found->second < kModeOff || found->second > kModeWrite) return kModeOff;
    return found->second;
}

float Automator::getValueForCursor(uint32_t tick, const AutomationLane* lane) {
    return lane ? lane->valueAt(tick) : 0.0f;
}

float Automator::getValueForCursor(uint32_t tick, uint32_t type, int32_t target) const {
    return withLane(type, target, 0.0f, [tick](const AutomationLane& l) { return l.valueAt(tick); });
}

AutomationLane::Points Automator::getPos(uint32_t type, int32_t target) const {
    return withLane(type, target, AutomationLane::Points{}, [](const AutomationLane& l) { return l.copyPoints(); });
}

// If no lane matches, first and last keep the values the caller passed in, so they should be set
// beforehand. The returned 0 only satisfies withLane, which needs a value to pass on.
void Automator::getFirstIndex(uint32_t& first, uint32_t& last, uint32_t fromTick, uint32_t toTick, uint32_t type,
                              int32_t target) const {
    withLane(type, target, 0, [&](const AutomationLane& l) {
        l.indexRange(fromTick, toTick, first, last);
        return 0;
    });
}

// Returns the start and the length, not the start and the end: points at 480, 960 and 1920 give
// {480, 1440}. A single point gives a length of 0, and an empty or missing lane gives {0, 0}.
std::pair<uint32_t, uint32_t> Automator::getPosRangeForType(uint32_t type, int32_t target) const {
    const AutomationLane::Points points = getPos(type, target);
    if (points.positions.empty()) return {0, 0};
    return {points.positions.front(), points.positions.back() - points.positions.front()};
}

uint32_t Automator::getLastPos() {
    uint32_t last = 0;
    forMatching(kAnyType, kAnyTarget, [&](const AutomationLane& lane) {
        // positionsLocked() is read with the lane's own lock held, taken inside automationLock_.
        // Positions ascend, so the last one is the lane's maximum.
        SemaphoreGuard guard(lane.lock());
        if (!lane.positionsLocked().empty()) last = std::max(last, lane.positionsLocked().back());
    });
    return last;
}

uint32_t Automator::getSelectionCountForType(uint32_t type, int32_t target) const {
    const auto selected = getPos(type, target).selected;
    return uint32_t(std::count_if(selected.begin(), selected.end(), [](uint8_t s) { return s != 0; }));
}

uint32_t Automator::getFirstSelectedPosForType(uint32_t type, int32_t target) const {
    const AutomationLane::Points p = getPos(type, target);
    for (size_t i = 0; i < p.size(); ++i)
        if (p.selected[i]) return p.positions[i];
    return 0;
}

// Walks backwards; the test i-- > 0 compares before it decrements, so the unsigned index ends the
// loop at 0 instead of wrapping. A result of 0 can mean a selected point at tick 0 or no selection
// at all.
uint32_t Automator::getLastSelectedPosForType(uint32_t type, int32_t target) const {
    const AutomationLane::Points p = getPos(type, target);
    for (size_t i = p.size(); i-- > 0;)
        if (p.selected[i]) return p.positions[i];
    return 0;
}

float Automator::getFirstSelectedValueForType(uint32_t type, int32_t target) const {
    const AutomationLane::Points p = getPos(type, target);
    for (size_t i = 0; i < p.size(); ++i)
        if (p.selected[i]) return p.values[i];
    return 0.0f;
}

// The flag any lets the first selected point set the extreme. Without it, the starting 0 would win
// the lowest search over selected values such as 0.5 and 0.3, where 0.3 is right. With nothing
// selected the result is 0.
float Automator::selectedValueExtreme(uint32_t type, int32_t target, bool highest) const {
    const AutomationLane::Points p = getPos(type, target);
    bool any = false;
    float extreme = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) {
        if (!p.selected[i]) continue;
        if (!any || (highest ? p.values[i] > extreme : p.values[i] < extreme)) extreme = p.values[i];
        any = true;
    }
    return extreme;
}

float Automator::getLowestSelectedValueForType(uint32_t type, int32_t target) const {
    return selectedValueExtreme(type, target, false);
}

float Automator::getHighestSelectedValueForType(uint32_t type, int32_t target) const {
    return selectedValueExtreme(type, target, true);
}

bool Automator::isSelectedPointAtTick(uint32_t tick, uint32_t tickThreshold, float value, float valueThreshold,
                                      uint32_t type, int32_t target) const {
    return withLane(type, target, false, [&](const AutomationLane& l) {
        return l.isSelectedPointAt(tick, tickThreshold, value, valueThreshold);
    });
}

// Changes

void Automator::addAutomation(const AutomationLane* lane) {
    if (!lane) return;
    // The lane is copied before automationLock_ is taken, which keeps the copying of points out of
    // the locked section. The caller's lane stays independent of the stored one. No check is made
    // for an existing lane of the same type and target.
    auto copy = std::make_shared<AutomationLane>(*lane);
    SemaphoreGuard guard(automationLock_);
    automations_.push_back(std::move(copy));
}

// Takes no lock and doesn't look for an existing lane; writeValue calls it with automationLock_
// held, after its own search has failed.
Automator::LanePtr Automator::addAutomationWithType(uint32_t type, int32_t target) {
    auto lane = std::make_shared<AutomationLane>(type, target);
    automations_.push_back(lane);
    return lane;
}

// Remembers the mode and sets the flags of all lanes of the target: write mode gives read and
// write, read mode gives read alone, and other modes clear both. A target without an entry counts
// as changed, even if the new mode is off.
bool Automator::setMode(int32_t mode, int32_t target) {
    bool changed = false;
    {
        MonitorGuard lock(targetModesLock_);
        const auto found = targetModes_.find(target);
        if (found == targetModes_.end() || found->second != mode) {
            targetModes_[target] = mode;
            changed = true;
        }
    }
    // Runs even when the stored mode is unchanged, so lanes whose flags have drifted, for example
    // after writeValue, are brought back in line. By now the lock on the modes is released, and
    // the notice is posted with neither lock held.
    setRead(mode == kModeRead || mode == kModeWrite, mode == kModeWrite, kAnyType, target);
    if (changed) platform::NotificationCenter::defaultCenter().post("automationChanged");
    return changed;
}

void Automator::setEnabled(bool enabled, uint32_t type, int32_t target) {
    SemaphoreGuard guard(automationLock_);
    for (const LanePtr& lane : automations_)
        if (matches(*lane, type, target)) lane->enabled = enabled;
}

bool Automator::setRead(bool read, bool write, uint32_t type, int32_t target) {
    bool changed = false;
    SemaphoreGuard guard(automationLock_);
    for (const LanePtr& lane : automations_) {
        if (!matches(*lane, type, target)) continue;
        // The comparison must come before the two assignments, or it would find no difference.
        changed = changed || lane->read != read || lane->write != write;
        lane->read = read;
        lane->write = write;
    }
    return changed;
}

void Automator::setOverwrite(bool overwrite, uint32_t type, int32_t target) {
    SemaphoreGuard guard(automationLock_);
    for (const LanePtr& lane : automations_)
        if (matches(*lane, type, target)) lane->overwrite = overwrite;
}

// Ends the state that writeValue starts with changeMode: lanes in overwrite go back to being read
// by playback. Other lanes keep their flags, so a lane whose read was off for another reason stays
// off.
bool Automator::clearOverwriteFlags() {
    SemaphoreGuard guard(automationLock_);
    bool cleared = false;
    for (const LanePtr& lane : automations_)
        if (lane->overwrite) {
            lane->overwrite = false;
            lane->read = true;
            cleared = true;
        }
    return cleared;
}

// Puts one point into the lane and creates the lane if needed. Nothing is written during a
// mixdown, and false is returned. The write flag isn't consulted, so whether writing is wanted is
// for the caller to decide.
bool Automator::writeValue(float value, uint32_t tick, int32_t curve, uint32_t type, int32_t target,
                           bool changeMode, bool select) {
    if (mixdownRunning()) return false;
    SemaphoreGuard guard(automationLock_);
    LanePtr lane = getAutomationWithType(type, target);
    if (!lane) {
        lane = addAutomationWithType(type, target);
        // A lane made here starts out readable and writable, whatever mode is stored for its
        // target.
        lane->read = lane->write = true;
    }
    // Hands the lane over to the live control: playback stops applying its points, which would
    // otherwise fight the user's movement. clearOverwriteFlags gives it back.
    if (changeMode) {
        lane->read = false;
        lane->overwrite = true;
    }
    lane->insert(tick, value, curve, select);
    return true;
}

uint32_t Automator::moveSelectionByTicks(int32_t ticks, float value, uint32_t type, int32_t target) {
    return withLane(type, target, 0u, [&](AutomationLane& l) { return l.moveSelection(ticks, value); });
}

bool Automator::deleteValuesAt(uint32_t tick, uint32_t threshold, uint32_t type, int32_t target) {
    return withLane(type, target, false, [&](AutomationLane& l) { return l.deleteNear(tick, threshold); });
}

// Removes the lane as well when its last point goes. A lane that was already empty stays, since
// nothing was deleted from it.
uint32_t Automator::deleteSelectionForType(uint32_t type, int32_t target) {
    bool empty = false;
    const uint32_t deleted = withLane(type, target, 0u, [&](AutomationLane& l) {
        const uint32_t n = l.deleteSelection();
        empty = l.count() == 0;
        return n;
    });
    // Done after withLane has released automationLock_, because deleteAutomationWithType takes
    // that lock itself.
    if (deleted > 0 && empty) deleteAutomationWithType(type, target);
    return deleted;
}

// Accepts the wildcards, so kAnyType with a target clears everything on that target. The target's
// stored mode stays. Anyone still holding a shared pointer to a removed lane can go on using it.
void Automator::deleteAutomationWithType(uint32_t type, int32_t target) {
    SemaphoreGuard guard(automationLock_);
    std::erase_if(automations_, [&](const LanePtr& lane) { return matches(*lane, type, target); });
}

// The two locks are taken one after the other, never nested, as in setMode, shiftTargetIds and
// swapTargetId. Keeping to this means no order between them has to be observed.
void Automator::deleteAllAutomations() {
    {
        SemaphoreGuard guard(automationLock_);
        automations_.clear();
    }
    MonitorGuard lock(targetModesLock_);
    targetModes_.clear();
}

void Automator::selectAll(bool selected, uint32_t type, int32_t target) {
    withLane(type, target, 0, [&](AutomationLane& l) {
        l.selectAll(selected);
        return 0;
    });
}

bool Automator::selectPointAtTick(uint32_t tick, uint32_t tickThreshold, float value, float valueThreshold,
                                  uint32_t type, int32_t target, bool toggle) {
    return withLane(type, target, false, [&](AutomationLane& l) {
        return l.selectNearest(tick, tickThreshold, value, valueThreshold, toggle);
    });
}

uint32_t Automator::selectPointsFromTick(uint32_t fromTick, uint32_t toTick, float fromValue, float toValue,
                                         uint32_t type, int32_t target, bool toggle) {
    return withLane(type, target, 0u, [&](AutomationLane& l) {
        return l.selectInBox(fromTick, toTick, fromValue, toValue, toggle);
    });
}

// Renumbers targets, for instance when a track is inserted. From a track boundary, all higher ids
// move too: target 200 with offset 100 turns 200 into 300, 205 into 305 and 300 into 400. A slot
// id such as 205 moves alone.
void Automator::shiftTargetIds(int32_t target, int32_t offset) {
    const auto moves = [target](int32_t id) {
        if (target >= kTrackStep && isTrackOrBusBoundary(target)) return id >= target;
        if (target <= -kTrackStep && isTrackOrBusBoundary(target)) return id <= target;
        return id == target;
    };
    {
        SemaphoreGuard guard(automationLock_);
        for (const LanePtr& lane : automations_)
            if (moves(lane->targetId)) lane->targetId += offset;
    }
    MonitorGuard lock(targetModesLock_);
    // Moved entries are taken out first and put back after the loop. Writing 200's mode to 300 at
    // once would replace the mode of 300 before that had moved to 400, or let the loop meet the
    // same entry again.
    std::vector<std::pair<int32_t, int32_t>> taken;
    for (auto it = targetModes_.begin(); it != targetModes_.end();) {
        if (moves(it->first)) {
            taken.emplace_back(it->first + offset, it->second);
            it = targetModes_.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [key, mode] : taken)
        targetModes_[key] = mode;
}

void Automator::swapTargetId(int32_t a, int32_t b) {
    {
        SemaphoreGuard guard(automationLock_);
        for (const LanePtr& lane : automations_) {
            // The else matters: a lane just moved from a to b must not be tested against b and
            // moved straight back.
            if (lane->targetId == a)
                lane->targetId = b;
            else if (lane->targetId == b)
                lane->targetId = a;
        }
    }
    MonitorGuard lock(targetModesLock_);
    // Both modes are copied out before the erasures, which invalidate the iterators. A side with
    // no entry leaves the other side with none, so "never set" is swapped as well.
    const auto modeA = targetModes_.find(a), modeB = targetModes_.find(b);
    const std::optional<int32_t> valueA =
        modeA == targetModes_.end() ? std::nullopt : std::optional<int32_t>(modeA->second);
    const std::optional<int32_t> valueB =
        modeB == targetModes_.end() ? std::nullopt : std::optional<int32_t>(modeB->second);
    targetModes_.erase(a);
    targetModes_.erase(b);
    if (valueB) targetModes_[a] = *valueB;
    if (valueA) targetModes_[b] = *valueA;
}

// Reduction

bool Automator::reduceByFactor(float factor, uint32_t fromTick, uint32_t toTick, uint32_t type, int32_t target) {
    LanePtr lane;
    {
        SemaphoreGuard guard(automationLock_);
        lane = getAutomationWithType(type, target);
    }
    if (!lane || lane->count() <= 2) return false;
    uint32_t first = 0, last = 0;
    lane->indexRange(fromTick, toTick, first, last);
    // The range includes both ends, so a difference of 3 means at least four points; anything
    // shorter is left as it is.
    if (last < 2 || last - first < 3) return false;
    std::vector<uint32_t> removed = pointsToReduce(*lane, first, last, factor);
    if (removed.empty()) return false;
    // reduceContinuous can report indices out of order, as later passes remove points lying
    // between earlier ones.
    std::sort(removed.begin(), removed.end());
    lane->removeIndices(removed);
    return true;
}

// Works on a copy of the points and on values normalised to 0..1, so the same tolerances fit a
// gain, a pan or a hosted parameter. Types whose default curve is a step go to reduceSwitchLike,
// which takes no factor.
std::vector<uint32_t> Automator::pointsToReduce(const AutomationLane& lane, uint32_t first, uint32_t last,
                                                float factor) const {
    const AutomationLane::Points points = lane.copyPoints();
    std::vector<float> v(points.size()), p(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        v[i] = normalizeValue(points.values[i], lane.type, lane.targetId);
        p[i] = float(points.positions[i]);
    }
    if (getDefaultCurveForType(lane.type) != AutomationLane::kCurveStep)
        return reduceContinuous(v, p, first, last, factor);
    return reduceSwitchLike(v, p, first, last);
}

// Replaces runs of points that lie near a straight line by the ends of the run. A window grows
// point by point until the line no longer fits, then restarts from its last two points. Passes
// repeat over the surviving points until one removes nothing. The points at first and last always
// stay.
std::vector<uint32_t> Automator::reduceContinuous(const std::vector<float>& v, const std::vector<float>& p,
                                                  uint32_t first, uint32_t last, float factor) const {
    constexpr float kDuplicateTicks = 2.0f, kDuplicateValue = 0.00001f;
    constexpr float kFlatValue = 0.001f, kFlatTicks = 38.0f;
    std::vector<uint32_t> removed;
    std::vector<bool> removedFlags(v.size(), false);
    const auto isRemoved = [&](uint32_t i) { return bool(removedFlags[i]); };
    bool removedInPass = true;
    for (int pass = 0; removedInPass; ++pass) {
        removedInPass = false;
        std::vector<uint32_t> window;
        for (uint32_t i = first; i <= last; ++i) {
            if (pass > 0 && isRemoved(i)) continue;
            window.push_back(i);
            if (window.size() < 3) continue;
            // a is the newest point, b and g the two before it and f the start of the line being
            // tested.
            const uint32_t a = window.back(), b = window[window.size() - 2], g = window[window.size() - 3];
            const uint32_t f = window.front();
            bool broken = false, cut = false;
            // Two neighbours at nearly the same place and value say nothing about the line, so the
            // window just grows, unless this is the last point and it has to be closed.
            if (std::fabs(p[b] - p[g]) <= kDuplicateTicks && std::fabs(v[b] - v[g]) <= kDuplicateValue) {
                cut = i == last;
            } else {
                const bool flatAfter = std::fabs(v[b] - v[a]) < kFlatValue && std::fabs(p[b] - p[a]) >= kFlatTicks;
                const bool flatBefore = std::fabs(v[g] - v[b]) < kFlatValue && std::fabs(p[g] - p[b]) >= kFlatTicks;
                // Exactly one long flat side makes b a corner that must stay. Values 0.5, 0.5 and
                // 0.8 at ticks 0, 100 and 200 are flat before tick 100 and not after it, so the
                // window is cut there. If both sides are flat, the line test decides.
                if (flatAfter != flatBefore) {
                    broken = cut = true;
                } else {
                    // Draws the line from f to a and sums the signed distances of the points from
                    // it. With factor 0.01 and values 0, 0.51 and 1 at ticks 0, 100 and 200, the
                    // sum is 0.01, within the limit of 0.02. With 0.55 in the middle it is 0.05,
                    // and the line is broken.
                    const float slope = (v[a] - v[f]) / (p[a] - p[f]);
                    const float offset = v[f] - slope * p[f];
                    float deviation = 0;
                    for (size_t k = 1; k < window.size(); ++k)
                        deviation += v[window[k]] - (offset + slope * p[window[k]]);
                    broken = std::fabs(deviation) > 2.0f * factor;
                    cut = broken || i == last;
                }
            }
            if (!cut) continue;
            const size_t n = window.size();
            // A broken line ended at b, so b stays and only the points between f and b go. If the
            // line still fits at the last point, b goes too. In the example above with 0.51, n is
            // 3 and m is 2, so index 1 is removed; when broken, m is 1 and nothing goes.
            const size_t m = (i == last && !broken) ? n - 1 : n - 2;
            if (m >= 2) {
                for (size_t k = 1; k < m; ++k)
                    if (!isRemoved(window[k])) {
                        removedFlags[window[k]] = true;
                        removed.push_back(window[k]);
                    }
                removedInPass = true;
            }
            // The last two points stay in the window, so the next line starts at b, the point
            // where this one ended, and the kept lines join up.
            window.erase(window.begin(), window.end() - 2);
        }
    }
    return removed;
}

// Keeps both ends of each run of equal values and drops its middle: values 0, 1, 1, 1, 0 at ticks
// 0, 100, 200, 300 and 400 lose only index 2. Of points at most 2 ticks apart, the later one
// stays. The tests on i < last keep the last point and stop the read of i + 1 there.
std::vector<uint32_t> Automator::reduceSwitchLike(const std::vector<float>& v, const std::vector<float>& p,
                                                  uint32_t first, uint32_t last) const {
    constexpr float kSameValue = 1e-9f, kCloseTicks = 2.0f;
    std::vector<uint32_t> removed;
    int64_t kept = -1;
    for (uint32_t i = first; i <= last; ++i) {
        const bool repeats = kept >= 0 && std::fabs(v[i] - v[size_t(kept)]) <= kSameValue && i < last &&
                             std::fabs(v[i + 1] - v[i]) <= kSameValue;
        const bool crowded = i < last && std::fabs(p[i + 1] - p[i]) <= kCloseTicks;
        if (repeats || crowded)
            removed.push_back(i);
        else
            kept = i;
    }
    return removed;
}

// Values, names and playback

int32_t Automator::getDefaultCurveForType(uint32_t type) {
    return type >= kFirstHostedType ? AutomationLane::kCurveRamp : AutomationTypeTable::defaultCurve(type);
}

// Finds the hosted instrument of a track or the hosted insert in a slot, so at most one of the two
// members is set, and both stay empty if there is none. The typeid tests accept exactly the named
// class, which makes the static casts valid; the null tests must come first, since typeid of a
// dereferenced null pointer throws.
Automator::HostedUnit Automator::hostedUnitAt(int32_t target) const {
    HostedUnit unit;
    if (target >= kTrackStep && isTrackOrBusBoundary(target)) {
        // A track's hosted instrument.
        const auto track = song()->getTrackNumber(uint16_t(target / kTrackStep));
        if (!track || typeid(*track) != typeid(MidiTrack)) return unit;
        const auto instr = static_cast<const MidiTrack&>(*track).instr();
        if (instr) unit.node = instr->auNode();
        return unit;
    }
    // A hosted insert on a track, an output bus or a send bus.
    const auto effect = EffectMediator::getEffectWithTargetId(target);
    if (effect && typeid(*effect) == typeid(SNEffectAU)) unit.effect = std::static_pointer_cast<SNEffectAU>(effect);
    return unit;
}

// Looks up the hosted unit once, so a caller with many values can keep the scale instead of
// calling normalizeValue for each. Being static, it searches through sharedInstance(). With target
// 0 even a hosted type is converted by the table.
Automator::ValueScale Automator::valueScale(uint32_t type, int32_t target) {
    ValueScale scale;
    scale.type_ = type;
    scale.hosted_ = type >= kFirstHostedType && target != 0;
    if (!scale.hosted_) return scale;
    HostedUnit unit = sharedInstance().hostedUnitAt(target);
    scale.node_ = std::move(unit.node);
    scale.effect_ = std::move(unit.effect);
    return scale;
}

// A hosted type whose unit can't be found returns its value unchanged, and denormalize does the
// same, so a round trip keeps the value.
float Automator::ValueScale::normalize(float value) const {
    if (!hosted_) return AutomationTypeTable::normalize(value, type_);
    if (node_) return node_->normalizeValue(value, type_);
    return effect_ ? effect_->normalizeValue(value, type_) : value;
}

float Automator::ValueScale::denormalize(float value) const {
    if (!hosted_) return AutomationTypeTable::denormalize(value, type_);
    if (node_) return node_->denormalizeValue(value, type_);
    return effect_ ? effect_->denormalizeValue(value, type_) : value;
}

float Automator::normalizeValue(float value, uint32_t type, int32_t target) {
    return valueScale(type, target).normalize(value);
}

float Automator::denormalizeValue(float value, uint32_t type, int32_t target) {
    return valueScale(type, target).denormalize(value);
}

// Turns the id into the word shown before a name: 205 gives "Track 2 ", -200 and -205 give "Master
// ", -10205 gives "Send 2 " and ids from -99 to 99 give nothing. The order of the tests matters,
// as the last one takes the negative ids left over.
std::string Automator::targetPrefix(int32_t t) const {
    const auto numbered = [](const char* word, int64_t n) {
        // The localised pattern "%@%.0f ": a text, then the number and a blank.
        char number[32];
        std::snprintf(number, sizeof number, "%.0f ", double(n));
        std::string pattern = platform::L("%@%.0f ");
        const size_t text = pattern.find("%@"), digits = pattern.find("%.0f ");
        // If a translation lacks one of the placeholders, the word and the number are simply
        // joined.
        if (text == std::string::npos || digits == std::string::npos) return platform::L(word) + number;
        // 5 is the length of the number's placeholder with its blank. The other placeholder is
        // searched for again afterwards, because this replacement can shift it in a translation
        // that puts the number first.
        pattern.replace(digits, 5, number);
        return pattern.replace(pattern.find("%@"), 2, platform::L(word));
    };
    if (t >= kTrackStep) return numbered("Track ", int64_t(std::floor(double(t) * 0.01)));
    if (t >= -9999 && t <= -kTrackStep && isTrackOrBusBoundary(t)) return platform::L("Master ");
    // Widening to 64 bits before the negation keeps the smallest 32-bit id from overflowing.
    if (t <= -10001) return numbered("Send ", int64_t(std::floor(double(-int64_t(t) - 10000) * 0.01)));
    return t < -kTrackStep ? platform::L("Master ") : std::string();
}

// A wildcard type or target 0 yields an empty text without a prefix. If a type has no name or its
// hosted unit is gone, the prefix stands alone.
std::string Automator::getNameOfType(uint32_t type, int32_t target) const {
    if (type == kAnyType || target == 0) return {};
    std::string name;
    if (type >= AutomationTypeTable::kFirstEffectParam && type <= AutomationTypeTable::kLastEffectParam) {
        // "<effect name> <parameter>".
        const auto effect = EffectMediator::getEffectWithTargetId(target);
        name = (effect ? EffectMediator::getNameOfEffect(*effect) : std::string()) + " " +
               platform::L(AutomationTypeTable::name(type));
    } else if (type < kFirstHostedType) {
        const std::string key = AutomationTypeTable::name(type);
        if (!key.empty()) name = platform::L(key);
    } else {
        const HostedUnit unit = hostedUnitAt(target);
        if (unit.node) name = unit.node->getNameOfParameter(type);
        else if (unit.effect)
            name = EffectMediator::getNameOfEffect(*unit.effect) + " " + unit.effect->getNameOfParameter(type);
    }
    return targetPrefix(target) + name;
}

// Hosted units word their own values. If the unit can't be found, the number is shown with one
// decimal, so the text is never empty for that reason.
std::string Automator::getStringForValue(float value, uint32_t type, int32_t target) const {
    char text[32];
    if (type >= kFirstHostedType && target != 0) {
        const HostedUnit unit = hostedUnitAt(target);
        if (unit.node) return unit.node->getStringForValue(value, type);
        if (unit.effect) return unit.effect->getStringForValue(value, type);
        std::snprintf(text, sizeof text, "%.1f", double(value));
        return text;
    }
    if (type >= AutomationTypeTable::kFirstSynth && type <= AutomationTypeTable::kLastSynth) {
        std::snprintf(text, sizeof text, "%.0f", double(value)); // the synth's own texts come with the synth
        return text;
    }
    return AutomationTypeTable::valueText(value, type);
}

// Plays one tick in two steps: it reads the values of all enabled, readable lanes under the lock,
// then applies them. Lanes in overwrite apply nothing, as the live control leads there; with
// Overwritten::Erase they lose their point at this tick instead.
void Automator::applyPlayback(uint32_t tick, Overwritten overwritten) {
    // Kept by each thread that plays, so that a tick allocates nothing once it has grown; a
    // call from within an applied value (a notice's observer) gets a list of its own.
    thread_local std::vector<Applied> kept;
    thread_local bool keptInUse = false;
    std::vector<Applied> own;
    std::vector<Applied>& applied = keptInUse ? own : kept;
    // Must be read before the flag is set in the next statement, as it records whether this call
    // or an outer one owns the kept list.
    const bool usesKept = !keptInUse;
    keptInUse = true;
    // Frees the kept list on each way out, the early return for an empty lane list included. A
    // nested call doesn't free it, since the outer call is still walking through it.
    struct Release {
        bool release;
        ~Release() {
            if (release) keptInUse = false;
        }
    } release{usesKept};
    applied.clear();
    {
        SemaphoreGuard guard(automationLock_);
        if (automations_.empty()) return;
        applied.reserve(automations_.size());
        for (const LanePtr& lane : automations_) {
            if (!lane->enabled) continue;
            if (lane->overwrite) {
                if (overwritten == Overwritten::Erase) lane->deleteNear(tick, 0);
            } else if (lane->read) {
                // The value is read under the lane's lock, never through a pointer kept past it.
                applied.push_back({lane->valueAt(tick), lane->type, lane->targetId});
            }
        }
    }
    // Applied after the lock is released, so a setter whose notices lead back into this class can
    // take it again.
    for (const Applied& a : applied)
        applyValue(a.value, a.type, a.target);
}

// Routes by target id: 200 goes to track 2, -200 to output bus 2, and ids between the hundreds to
// an effect slot. A wildcard type or target 0 does nothing.
void Automator::applyValue(float value, uint32_t type, int32_t target) {
    if (type == kAnyType || target == 0) return;
    if (target >= kTrackStep && isTrackOrBusBoundary(target)) {
        applyToTrack(value, type, uint16_t(target / kTrackStep));
        return;
    }
    if (target >= -9999 && target <= -kTrackStep && isTrackOrBusBoundary(target)) {
        AudioController& controller = audioController_ ? *audioController_ : AudioController::sharedInstance();
        // -200 gives bus 2. The range test above allows -9900 at the lowest, so the number is at
        // most 99 and fits into 8 bits.
        const auto bus = uint8_t(-target / kTrackStep);
        if (type == AutomationTypeTable::kVolume)
            controller.setOutputBusGainWriteOnlyIfChanged(bus, value, false, true);
        else if (type == AutomationTypeTable::kPan)
            controller.setOutputBusPanWriteOnlyIfChanged(bus, value, false, true);
        else if (type == AutomationTypeTable::kMute)
            controller.setOutputBus(bus, value > 0, false);
    }
    // Effect slots: the generic setter, which leaves disabled effects alone.
    if (!isTrackOrBusBoundary(target) && (type >= AutomationTypeTable::kFirstEffectParam))
        EffectMediator::setEffectId(target, EffectMediator::getParamForAutomationType(type), value, false, true);
}

// Sends are numbered from 1, so types 4 to 6 address sends 1 to 3. Mute takes any value above 0 as
// on. Types that fit no branch, such as effect parameters, are ignored for a whole track.
void Automator::applyToTrack(float value, uint32_t type, uint16_t number) {
    if (type == AutomationTypeTable::kVolume)
        TrackMediator::setTrackNumberVolumeWriteOnlyIfChanged(number, value, false, true);
    else if (type == AutomationTypeTable::kPan)
        TrackMediator::setTrackNumberPanWriteOnlyIfChanged(number, value, false, true);
    else if (type == AutomationTypeTable::kMute)
        TrackMediator::setTrackNumberMuteWrite(number, value > 0, false);
    else if (type >= AutomationTypeTable::kFirstSend && type <= AutomationTypeTable::kLastSend)
        TrackMediator::setTrackNumberSendNumberLevelWriteOnlyIfChanged(
            number, type - AutomationTypeTable::kFirstSend + 1, value, false, true);
    else if (type >= AutomationTypeTable::kFirstSynth && type <= AutomationTypeTable::kLastSynth)
        TrackMediator::setTrackNumberSynthelleParamValueWriteOnlyIfChanged(
            number, TrackMediator::getSynthelleParamForAutomationType(type), value, false, true);
    else if (type >= kFirstHostedType)
        applyToHostedInstrument(value, type, number);
}

// Does nothing if the track is gone, isn't exactly a MidiTrack or has no hosted instrument, so
// lanes that outlive their instrument are harmless in playback.
void Automator::applyToHostedInstrument(float value, uint32_t type, uint16_t number) {
    const std::shared_ptr<TrackTemplate> track = song()->getTrackNumber(number);
    if (!track || typeid(*track) != typeid(MidiTrack)) return;
    if (const auto instr = static_cast<const MidiTrack&>(*track).instr(); instr && instr->auNode())
        instr->auNode()->setParameter(type, value, true);
}

// For each built-in lane in overwrite, repeats at pos the value and curve in force at tick before,
// which holds the touched value up to there. Hosted types are left out.
void Automator::writeAllTouchedAutomationValuesBefore(uint32_t before, uint32_t pos) {
    struct Rewrite {
        float value;
        int32_t curve;
        uint32_t type;
        int32_t target;
    };
    std::vector<Rewrite> rewrites;
    {
        SemaphoreGuard guard(automationLock_);
        for (const LanePtr& lane : automations_) {
            if (!lane->overwrite || lane->type >= kFirstHostedType) continue;
            const AutomationLane::Points points = lane->copyPoints();
            // Finds the first point after the tick, so the one before it is in force: with points
            // at 0, 480 and 960 and before at 500, it stops at 960 and i becomes 1. If it stops at
            // the beginning, no value is in force yet and the lane is skipped.
            const auto after = std::upper_bound(points.positions.begin(), points.positions.end(), before);
            if (after == points.positions.begin()) continue;
            const auto i = size_t(after - points.positions.begin()) - 1;
            rewrites.push_back({points.values[i], points.curves[i], lane->type, lane->targetId});
        }
    }
    // Written after the loop because writeValue takes automationLock_ itself. changeMode is false,
    // so the lanes stay in overwrite, and during a mixdown nothing is written.
    for (const Rewrite& r : rewrites)
        writeValue(r.value, pos, r.curve, r.type, r.target, false, false);
}

} // namespace tonaro
