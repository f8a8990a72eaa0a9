#pragma once

#include <array>

namespace qrQuarviV12_6_0_140 {

/** The four neighbour directions of keyboard and tab navigation. */
enum ENeighbors { eLeftNeighbor = 0, eAboveNeighbor = 1, eRightNeighbor = 2, eBelowNeighbor = 3 };

/** Four neighbour links indexed by ENeighbors; all null (0) at construction and after Reset. */
template <typename T> class ZCNeighborable {
public:
    ZCNeighborable() = default;
    ZCNeighborable(const ZCNeighborable&) = default;
    ZCNeighborable& operator=(const ZCNeighborable&) = default;
    virtual ~ZCNeighborable() = default;

    virtual void Reset() { neighbors_.fill(T{}); }

    T GetNeighbor(ENeighbors direction) const { return neighbors_[direction]; }
    void SetNeighbor(ENeighbors direction, T neighbor) { neighbors_[direction] = neighbor; }

    bool operator==(const ZCNeighborable& other) const { return neighbors_ == other.neighbors_; }

private:
    std::array<T, 4> neighbors_{};
};

} // namespace qrQuarviV12_6_0_140
