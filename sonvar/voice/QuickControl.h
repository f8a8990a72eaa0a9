#pragma once
// Quick controls: a layer's macro knobs, and the sinks that apply them to module parameters.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "brimvale/base/FObject.h"
#include "sonvar/assignments/QuickControlAssignmentProc.h"
#include "sonvar/core/SyncPointer.h"

namespace Sonvar {

class MIDIMonitor;

/** The assignments of one quick control; holds a reference to each. */
class QuickControlAssignmentSet {
public:
    QuickControlAssignmentSet() = default;
    explicit QuickControlAssignmentSet(std::vector<QuickControlAssignmentProc*> assignments);
    ~QuickControlAssignmentSet();
    QuickControlAssignmentSet(const QuickControlAssignmentSet&) = delete;
    QuickControlAssignmentSet& operator=(const QuickControlAssignmentSet&) = delete;

    const std::vector<QuickControlAssignmentProc*>& assignments() const { return assignments_; }

private:
    std::vector<QuickControlAssignmentProc*> assignments_;
};

/** A position 0..1 with its change count; set from the control side, read on the audio thread. */
class QuickControl : public Brimvale::FObject {
    BRIMVALE_CLASS(QuickControl, FObject)
public:
    /** Rises with every change of value, bypass, assignments or assignment fields. */
    virtual int32_t changeCount() const { return changeCount_.load(std::memory_order_acquire); }
    virtual double value() const { return value_.load(std::memory_order_acquire); }
    /** Control side: frees the set the last `setAssignments` replaced. */
    virtual void collectRetired() { assignments_.collect(); }

    void setValue(double value);
    void setBypassAll(bool on);
    void setBypassOne(bool on);
    bool isBypassed() const {
        return bypassAll_.load(std::memory_order_acquire) || bypassOne_.load(std::memory_order_acquire);
    }
    /** Control side. Binds every assignment of the set to this control and installs it (owned). */
    void setAssignments(QuickControlAssignmentSet* set);
    /** Control side: the newest set (null before any). */
    const QuickControlAssignmentSet* assignments() const { return assignments_.pending(); }
    /** Control side, on assignment `index` of the newest set; false outside it. */
    enum class Field { bypass, type, min, max, clipMin, clipMax, curve };
    bool setAssignmentField(int32_t index, Field field, double value);
    /** Audio thread: adopts the newest set. */
    void commit() { assignments_.commit(); }
    /** Control side, while no audio runs: unbinds every assignment and drops the sets, which
        ends the references between the control and its assignments. */
    void detachAssignments();

protected:
    ~QuickControl() override;
    void countChange() { changeCount_.fetch_add(1, std::memory_order_acq_rel); }

private:
    std::atomic<double> value_{0.0};
    std::atomic<int32_t> changeCount_{0};
    std::atomic<bool> bypassAll_{false};
    std::atomic<bool> bypassOne_{false};
    LockFree::SyncPointer<QuickControlAssignmentSet, LockFree::OwnedHolding> assignments_;
};

/** Follows the mod wheel (controller 1) of the slot's channel in a MIDI monitor. */
class ModWheelQuickControl final : public QuickControl {
    BRIMVALE_CLASS(ModWheelQuickControl, QuickControl)
public:
    int32_t changeCount() const override { return *count_; }
    double value() const override { return *value_; }
    /** Audio thread, once per block; null: fixed zeros. */
    void bind(const MIDIMonitor* monitor, int32_t channel);

private:
    static constexpr float kNoValue = 0.0f;
    static constexpr int32_t kNoCount = 0;
    const float* value_ = &kNoValue;
    const int32_t* count_ = &kNoCount;
};

} // namespace Sonvar
