#pragma once

#include <cstdint>

#include "quarvilib/foundation/utils/ZCNeighborable.h"

namespace qrQuarviV12_6_0_140 {

/** Bit numbers of the selectable flags. */
enum ESelectableFlags { eNoMultipleSelection = 0 };

/** A GUI object that takes part in selection and tab order: a selection level inside its own
    range, a mode out of a mode mask, and four neighbours. Focus moves by exchanging levels. */
class CSelectable : public ZCNeighborable<CSelectable*> {
public:
    CSelectable() = default;
    /** Copies neighbours, mode mask, mode, range, level and flags; the keep flag starts false. */
    CSelectable(const CSelectable& other);
    /** Copies mode mask, mode, range and level; neighbours and flags stay. */
    CSelectable& operator=(const CSelectable& other);
    ~CSelectable() override = default;

    /** Level, mode mask and mode are equal. */
    bool operator==(const CSelectable& other) const;

    /** Stores the level clamped into the range, unless a strict selectable refuses it; runs
        SetSelectionSelf once when the stored level changed and `notify` is set. Answers the level. */
    std::int32_t SetSelection(std::int32_t level, bool notify = true);
    std::int32_t MaxSelect() { return SetSelection(maximum_, true); }
    std::int32_t MinSelect() { return SetSelection(minimum_, true); }
    std::int32_t GetSelection() const { return selection_; }

    /** Sets the range (both 0 when max is below min) and clamps the level into it, running
        SetSelectionSelf when that changed it; answers the level. */
    std::int32_t SetMinMax(std::int32_t min, std::int32_t max);
    /** Fills the range's bounds (either pointer may be null); answers the level. */
    std::int32_t GetMinMax(std::int32_t* min, std::int32_t* max) const;
    /** The level lies in the range and CanDoSelectionSelf accepts it. */
    bool CanDoSelection(std::int32_t level) const;

    /** Each takes the other's level (clamped); nothing when either is null. */
    static void SwapSelections(CSelectable* a, CSelectable* b);
    /** Each level fits the other's range and hook, and both agree to swap. */
    static bool CanSwapSelections(const CSelectable* a, const CSelectable* b);

    /** Exchanges levels with the next selectable in `direction`; null (nothing changed) when
        they cannot swap. */
    CSelectable* DoTab(ENeighbors direction);

    bool GetSelectableFlag(ESelectableFlags flag) const { return (flags_ >> flag) & 1u; }
    void SetSelectableFlag(ESelectableFlags flag, bool value);

    /** Stores a mode that the mask and CanDoModeSelf allow, then runs SetModeSelf; answers the mode. */
    std::uint32_t SetMode(std::uint32_t mode);
    bool CanDoMode(std::uint32_t mode) const;
    std::uint32_t GetMode() const { return mode_; }
    void SetModeMask(std::uint32_t mask) { modeMask_ = mask; }
    std::uint32_t GetModeMask() const { return modeMask_; }

    bool GetKeepSelection() const { return keep_; }
    void SetKeepSelection(bool keep) { keep_ = keep; }

    /** Walks the neighbour chain in `direction` (at most kMaxNeighborSteps links) for the
        neighbour that accepts this level with the highest own level; this one when none does. */
    virtual CSelectable* FindNextHighestSelectable(ENeighbors direction) const;

    static constexpr int kMaxNeighborSteps = 1000;

protected:
    virtual void SetSelectionSelf() {}
    virtual bool CanDoSelectionSelf(std::int32_t /*level*/) const { return true; }
    virtual bool IsStrictSelectSelf() { return false; }
    virtual void SetModeSelf() {}
    virtual bool CanDoModeSelf(std::uint32_t /*mode*/) const { return true; }
    virtual bool CanSwapSelectionsSelf(const CSelectable* /*other*/) const { return true; }

private:
    bool InRange(std::int32_t level) const { return level >= minimum_ && level <= maximum_; }
    bool Accepts(std::int32_t level) const { return InRange(level) && CanDoSelectionSelf(level); }

    std::uint32_t modeMask_ = 0;
    std::uint32_t mode_ = 0;
    std::int32_t minimum_ = 0;
    std::int32_t maximum_ = 0;
    std::int32_t selection_ = 0;
    bool keep_ = false;
    std::uint32_t flags_ = 0;
};

} // namespace qrQuarviV12_6_0_140
