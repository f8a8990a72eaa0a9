#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tonaro {

/** Base of the region kinds: a span of a track's timeline in ticks with a name, gain,
    mute, selection and recording flags and fade-in and fade-out lengths. Tracks keep their
    regions sorted with compare(). Lengths stay below 2^24 ticks. */
class RegionTemplate {
public:
    /** Lengths from this value on are refused. */
    static constexpr uint32_t kMaxLength = 1u << 24;

    RegionTemplate() = default;
    virtual ~RegionTemplate() = default;
    RegionTemplate(const RegionTemplate&) = delete;
    RegionTemplate& operator=(const RegionTemplate&) = delete;

    /** A new region of the same kind with the same fields and content; never recording. */
    virtual std::shared_ptr<RegionTemplate> shallowCopy() const;
    /** shallowCopy(), unless the kind copies more deeply. */
    virtual std::shared_ptr<RegionTemplate> deepCopy() const;
    /** By pos; at equal pos the longer region first. -1, 0 or 1. */
    int compare(const RegionTemplate& other) const;
    bool operator<(const RegionTemplate& other) const { return compare(other) < 0; }
    virtual std::string description() const;

    /** Display name; empty optional = none. A copy: a take's end names its region on its own
        queue while the views lay the title out. */
    std::optional<std::string> name() const;
    /** Nothing for the current name (no name never equals); with notifyUI posts
        "trackContentChanged" from a default-priority queue. */
    void setName(std::optional<std::string> name, bool notifyUI);

    /** Start tick. */
    uint32_t pos() const { return pos_.load(std::memory_order_relaxed); }
    void setPos(uint32_t v) { pos_.store(v, std::memory_order_relaxed); }
    /** Ticks. */
    uint32_t length() const { return length_.load(std::memory_order_relaxed); }
    /** Values of kMaxLength or more are ignored. */
    virtual void setLength(uint32_t length);
    /** Limits attack to length - release, then release to length - attack (never below 0). */
    void clampAttackRelease();
    /** Moves by d ticks, never before tick 0. */
    virtual void moveByTicks(int32_t d);

    /** 0..1 where edits clamp it. */
    float gain() const { return gain_; }
    void setGain(float v) { gain_ = v; }
    bool mute() const { return mute_; }
    void setMute(bool v) { mute_ = v; }
    /** Set also where a take ends, on its own queue, while the views read it. */
    bool selected() const { return selected_.load(std::memory_order_relaxed); }
    virtual void setSelected(bool v) { selected_.store(v, std::memory_order_relaxed); }
    /** Set when a take ends on the recorder's thread, read by the sequencer's. */
    bool recording() const { return recording_.load(std::memory_order_acquire); }
    void setRecording(bool v) { recording_.store(v, std::memory_order_release); }
    /** Fade-in length in ticks. */
    uint32_t attackTicks() const { return attackTicks_; }
    void setAttackTicks(uint32_t v) { attackTicks_ = v; }
    /** Fade-out length in ticks. */
    uint32_t releaseTicks() const { return releaseTicks_; }
    void setReleaseTicks(uint32_t v) { releaseTicks_ = v; }
    /** Curve codes of the fades. */
    uint8_t fadeInType() const { return fadeInType_; }
    void setFadeInType(uint8_t v) { fadeInType_ = v; }
    uint8_t fadeOutType() const { return fadeOutType_; }
    void setFadeOutType(uint8_t v) { fadeOutType_ = v; }

protected:
    /** Copies every base field but `recording` (name without notice). */
    void copyBaseFieldsTo(RegionTemplate& copy) const;
    /** The debugging text's fields after the class name, without the closing bracket. */
    std::string describeBaseFields() const;

private:
    mutable std::mutex nameLock_;
    std::optional<std::string> name_; // guarded by nameLock_
    // Edited by the touches while the views lay the region out and the player reads it.
    std::atomic<uint32_t> pos_{0};
    std::atomic<uint32_t> length_{0};
    float gain_ = 1.0f;
    bool mute_ = false;
    std::atomic<bool> selected_{false};
    std::atomic<bool> recording_{false};
    uint32_t attackTicks_ = 0;
    uint32_t releaseTicks_ = 0;
    uint8_t fadeInType_ = 0;
    uint8_t fadeOutType_ = 0;
};

} // namespace tonaro
