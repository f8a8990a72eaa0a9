#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Model/Audio/AutomationLane.h"
#include "platform/Sync.h"

namespace tonaro {

class SNAudioUnitExtNode;
class SNEffectAU;

class AudioController;
class Mixdown;
class Song;

/** The store of all automation of the song: lanes of breakpoints, one per automation type
    and target, in creation order, and one automation mode per target (0 off, 1 read,
    2 write). It converts, names and prints the values of every type and applies the lanes
    at every cursor move of the song.
    Target ids: n × 100 track n, n × 100 + s + 1 the insert in slot s of track n, -b × 100
    output bus b, -(b × 100 + 1 + i) effect i of output bus b, -(10100 + k × 100) the effect of
    send bus k, INT32_MAX any target in queries. Type 0 is any type in queries.
    Locks: the store lock (lanes, count, flags) before a lane's lock (its points); the mode
    lock is never held with the store lock. Lanes are reference-counted: a lane handed out
    stays valid while it is held, and its points are read under its lock. */
class Automator {
public:
    using LanePtr = std::shared_ptr<AutomationLane>;

    static constexpr int32_t kAnyTarget = 2147483647;
    static constexpr uint32_t kAnyType = 0;
    static constexpr int32_t kModeOff = 0;
    static constexpr int32_t kModeRead = 1;
    static constexpr int32_t kModeWrite = 2;
    /** Types from here on are parameter ids of hosted units. */
    static constexpr uint32_t kFirstHostedType = 100000;

    /** The song, the mixdown and the audio controller default to the shared ones. */
    explicit Automator(Song* song = nullptr, Mixdown* mixdown = nullptr, AudioController* audioController = nullptr);
    virtual ~Automator();
    Automator(const Automator&) = delete;
    Automator& operator=(const Automator&) = delete;

    static Automator& sharedInstance();
    /** Tests: `instance` answers sharedInstance() until this is called with nullptr. */
    static void setSharedInstanceForTesting(Automator* instance);
    /** The song whose tracks the target ids name. */
    void setSong(Song* song) { song_ = song; }
    /** The song given to this store; nullptr: the project's. */
    Song* givenSong() const { return song_; }

    // Queries

    /** The exact lane, or null; the caller holds storeLock(). */
    LanePtr getAutomationWithType(uint32_t type, int32_t target) const;
    platform::Semaphore& storeLock() const { return automationLock_; }
    uint32_t automationCount() const;
    uint32_t getAutomationCountForType(uint32_t type, int32_t target) const;
    /** Points of the matching lanes. */
    virtual uint32_t getValueCountForType(uint32_t type, int32_t target);
    /** Copies of the matching lanes: deep copies (points copied under each lane's lock), or
        with deepCopy false the stored lanes themselves, kept alive by the result. */
    std::vector<LanePtr> getAutomations(uint32_t type, int32_t target, bool deepCopy) const;
    /** Every stored lane, reference-counted. */
    std::vector<LanePtr> copyAutomations() const;
    /** A lane with its type, target and flags as they were when it was handed out. */
    struct LaneWithFlags {
        LanePtr lane;
        uint32_t type;
        int32_t targetId;
        bool enabled, read, write;
    };
    /** Every stored lane with its flags, read under the store lock and nothing else. */
    std::vector<LaneWithFlags> copyAutomationsWithFlags() const;
    bool arePointsSelectedForType(uint32_t type, int32_t target) const;
    /** Appends the type and target of every lane; answers the count of `types`. */
    size_t getAutomationTypes(std::vector<uint32_t>* types, std::vector<int32_t>* targets) const;
    virtual std::vector<uint32_t> getAutomationTypesForTarget(int32_t target);
    std::vector<std::string> getAutomationTypeNamesForTarget(int32_t target) const;
    std::vector<bool> getAutomationEnabledFlagsForTarget(int32_t target) const;
    bool getEnabledForType(uint32_t type, int32_t target) const;
    bool getReadForType(uint32_t type, int32_t target) const;
    bool getWriteForType(uint32_t type, int32_t target) const;
    bool getOverwriteForType(uint32_t type, int32_t target) const;
    /** 0 for a target without a stored mode or with one outside 0..2. */
    int32_t getModeForTarget(int32_t target) const;
    /** 0 for a null lane; takes only the lane lock. */
    static float getValueForCursor(uint32_t tick, const AutomationLane* lane);
    float getValueForCursor(uint32_t tick, uint32_t type, int32_t target) const;
    /** Copies of the exact lane's points; empty without a lane. */
    AutomationLane::Points getPos(uint32_t type, int32_t target) const;
    /** Out-values untouched without a lane. */
    void getFirstIndex(uint32_t& first, uint32_t& last, uint32_t fromTick, uint32_t toTick, uint32_t type,
                       int32_t target) const;
    /** First tick and last - first tick; (0, 0) without points. */
    std::pair<uint32_t, uint32_t> getPosRangeForType(uint32_t type, int32_t target) const;
    virtual uint32_t getLastPos();
    uint32_t getSelectionCountForType(uint32_t type, int32_t target) const;
    uint32_t getFirstSelectedPosForType(uint32_t type, int32_t target) const;
    uint32_t getLastSelectedPosForType(uint32_t type, int32_t target) const;
    float getFirstSelectedValueForType(uint32_t type, int32_t target) const;
    float getLowestSelectedValueForType(uint32_t type, int32_t target) const;
    float getHighestSelectedValueForType(uint32_t type, int32_t target) const;
    bool isSelectedPointAtTick(uint32_t tick, uint32_t tickThreshold, float value, float valueThreshold,
                               uint32_t type, int32_t target) const;

    // Changes

    /** Appends a copy of the lane; nothing for null. */
    void addAutomation(const AutomationLane* lane);
    /** Appends an empty lane; the caller holds storeLock(). */
    LanePtr addAutomationWithType(uint32_t type, int32_t target);
    /** Stores a changed mode, sets read and write of the target's lanes and posts
        "automationChanged"; answers whether it changed. */
    virtual bool setMode(int32_t mode, int32_t target);
    void setEnabled(bool enabled, uint32_t type, int32_t target);
    /** Answers whether any flag changed. */
    bool setRead(bool read, bool write, uint32_t type, int32_t target);
    void setOverwrite(bool overwrite, uint32_t type, int32_t target);
    /** Lanes being overwritten play back again; answers whether any was. */
    virtual bool clearOverwriteFlags();
    /** Inserts a point after those at its tick; refused (false) while a mixdown runs. With
        changeMode the lane stops reading and is overwritten. */
    bool writeValue(float value, uint32_t tick, int32_t curve, uint32_t type, int32_t target, bool changeMode,
                    bool select);
    uint32_t moveSelectionByTicks(int32_t ticks, float value, uint32_t type, int32_t target);
    bool deleteValuesAt(uint32_t tick, uint32_t threshold, uint32_t type, int32_t target);
    /** Deletes the selected points and, when none is left, the lane. */
    uint32_t deleteSelectionForType(uint32_t type, int32_t target);
    virtual void deleteAutomationWithType(uint32_t type, int32_t target);
    void deleteAllAutomations();
    void selectAll(bool selected, uint32_t type, int32_t target);
    bool selectPointAtTick(uint32_t tick, uint32_t tickThreshold, float value, float valueThreshold, uint32_t type,
                           int32_t target, bool toggle);
    uint32_t selectPointsFromTick(uint32_t fromTick, uint32_t toTick, float fromValue, float toValue,
                                  uint32_t type, int32_t target, bool toggle);
    /** Thins the points of a tick range; answers whether any went. */
    bool reduceByFactor(float factor, uint32_t fromTick, uint32_t toTick, uint32_t type, int32_t target);
    /** After a track, bus or effect slot was inserted or removed. */
    void shiftTargetIds(int32_t target, int32_t offset);
    /** Exchanges the lanes and modes of two targets. */
    virtual void swapTargetId(int32_t a, int32_t b);

    // Values, names and playback

    /** 0 for switch-like types, 2 for continuous ones. */
    static int32_t getDefaultCurveForType(uint32_t type);
    static float normalizeValue(float value, uint32_t type, int32_t target);
    static float denormalizeValue(float value, uint32_t type, int32_t target);
    /** How a lane's values map onto 0..1 and back, its hosted unit found once: a copy maps
        them on any thread without the song's track list or the send buses. */
    class ValueScale {
    public:
        float normalize(float value) const;
        float denormalize(float value) const;

    private:
        friend class Automator;
        uint32_t type_ = 0;
        bool hosted_ = false;
        std::shared_ptr<SNAudioUnitExtNode> node_;
        std::shared_ptr<SNEffectAU> effect_;
    };
    /** The shared store's scale of a lane; takes the song's track list for a hosted one. */
    static ValueScale valueScale(uint32_t type, int32_t target);
    std::string getNameOfType(uint32_t type, int32_t target) const;
    std::string getStringForValue(float value, uint32_t type, int32_t target) const;
    /** What a lane being overwritten does at an applied tick. */
    enum class Overwritten { Erase, Keep };
    /** Applies every reading lane's value at the tick; lanes being overwritten lose their
        points at the tick instead, unless kept. Any thread that moves the cursor. */
    virtual void applyPlayback(uint32_t tick, Overwritten overwritten = Overwritten::Erase);
    /** Sends one value to its target without writing automation. */
    virtual void applyValue(float value, uint32_t type, int32_t target);
    /** At the cycle jump: every lane being overwritten takes its last value at or before
        `before` again at `pos`. */
    virtual void writeAllTouchedAutomationValuesBefore(uint32_t before, uint32_t pos);

private:
    struct Applied {
        float value;
        uint32_t type;
        int32_t target;
    };

    static bool matches(const AutomationLane& lane, uint32_t type, int32_t target);
    template <typename Fn> void forMatching(uint32_t type, int32_t target, Fn&& fn) const;
    template <typename T, typename Fn> T withLane(uint32_t type, int32_t target, T none, Fn&& fn) const;
    bool mixdownRunning() const;
    /** The largest (or smallest) selected value of the exact lane; 0 when none is selected. */
    float selectedValueExtreme(uint32_t type, int32_t target, bool highest) const;
    std::vector<uint32_t> pointsToReduce(const AutomationLane& lane, uint32_t first, uint32_t last, float factor) const;
    std::vector<uint32_t> reduceContinuous(const std::vector<float>& v, const std::vector<float>& p, uint32_t first,
                                           uint32_t last, float factor) const;
    std::vector<uint32_t> reduceSwitchLike(const std::vector<float>& v, const std::vector<float>& p, uint32_t first,
                                           uint32_t last) const;
    std::string targetPrefix(int32_t target) const;
    void applyToTrack(float value, uint32_t type, uint16_t number);
    void applyToHostedInstrument(float value, uint32_t type, uint16_t number);
    /** The hosted unit that answers for a parameter id at a target: a track's hosted
        instrument node or a hosted insert; neither when the target does not resolve. */
    struct HostedUnit {
        std::shared_ptr<SNAudioUnitExtNode> node;
        std::shared_ptr<SNEffectAU> effect;
        bool found() const { return node || effect; }
    };
    HostedUnit hostedUnitAt(int32_t target) const;
    Song* song() const;

    Song* song_;
    Mixdown* mixdown_;
    AudioController* audioController_;
    std::vector<LanePtr> automations_; // guarded by automationLock_
    mutable platform::Semaphore automationLock_{1};
    std::map<int32_t, int32_t> targetModes_; // guarded by targetModesLock_
    mutable platform::MonitorLock targetModesLock_;
};

} // namespace tonaro
