#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Model/Project/ContentEditLink.h"
#include "Model/Project/QuantParams.h"

namespace tonaro {

/** A note as the editors and the project file see it: start and length in song ticks,
    key, velocity and channel. Also the tick arithmetic of quantising and snapping. Notes
    are equal only when they are the same object. */
class MidiNote final {
public:
    MidiNote() = default;
    MidiNote(const MidiNote& other);
    MidiNote& operator=(const MidiNote&) = delete;

    std::shared_ptr<MidiNote> copy() const { return std::make_shared<MidiNote>(*this); }
    /** By pos; at equal pos the longer note first. -1, 0 or 1. */
    int compare(const MidiNote& other) const;
    std::string description() const;

    /** Snaps the start (and with `ends` the end) to the grid; `offset` is the tick the grid
        is counted from (0, or the region start). Nothing for grid 0. */
    void quantize(QuantParams q, uint32_t offset);

    // Grid arithmetic

    /** Sets grid and tuplet of the record to the grid whose step is `ticks` long (0.001
        tick tolerance, divisions up to 64); leaves the record as it was when none fits. */
    static void convertTicks(float ticks, QuantParams* q);
    /** Length of one grid step in ticks, 0 for grid 0; an unknown tuplet becomes straight. */
    static float convertGridToTicks(QuantParams* q);
    /** The tick snapped to the grid with snap mode, swing and strength; ticks from 2^31
        on, grid 0 and a record without a time base come back unchanged. */
    static uint32_t quantizeTick(uint32_t tick, QuantParams q);

    // Fields

    // Each field is read and written whole: an edit on a queue (a popup's transposition, a
    // quantization) changes the notes while the editors lay them out on the main thread. A
    // setter of a stored field tells the region that holds the note (ContentEditLink).

    /** Song tick of the start. */
    uint32_t pos() const { return pos_.load(std::memory_order_relaxed); }
    void setPos(uint32_t v) {
        pos_.store(v, std::memory_order_relaxed);
        edits_.changed();
    }
    /** Ticks; 0 only while a recorded note is open. */
    uint32_t length() const { return length_.load(std::memory_order_relaxed); }
    void setLength(uint32_t v) {
        length_.store(v, std::memory_order_relaxed);
        edits_.changed();
    }
    /** 0..127. */
    uint8_t key() const { return key_.load(std::memory_order_relaxed); }
    void setKey(uint8_t v) {
        key_.store(v, std::memory_order_relaxed);
        edits_.changed();
    }
    /** 0..127. */
    uint8_t velocity() const { return velocity_.load(std::memory_order_relaxed); }
    void setVelocity(uint8_t v) {
        velocity_.store(v, std::memory_order_relaxed);
        edits_.changed();
    }
    /** 1..16. */
    uint8_t channel() const { return channel_.load(std::memory_order_relaxed); }
    void setChannel(uint8_t v) {
        channel_.store(v, std::memory_order_relaxed);
        edits_.changed();
    }
    bool selected() const { return selected_.load(std::memory_order_relaxed); }
    void setSelected(bool v) { selected_.store(v, std::memory_order_relaxed); }
    /** The region whose count of edits this note's changes go to: the one that holds it. */
    void linkTo(const RegionEditCount& count) { edits_.linkTo(count); }

private:
    std::atomic<uint32_t> pos_{0};
    std::atomic<uint32_t> length_{0};
    std::atomic<uint8_t> key_{0};
    std::atomic<uint8_t> velocity_{100};
    std::atomic<uint8_t> channel_{1};
    std::atomic<bool> selected_{false};
    ContentEditLink edits_; // a copy starts unlinked
};

} // namespace tonaro
