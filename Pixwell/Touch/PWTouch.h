#pragma once

#include <cstdint>
#include <string>

#include "Pixwell/Touch/PWGeometry.h"

namespace platform {
struct Touch;
}

namespace tonaro {

/** The scene graph's record of one active touch, in scene pixels (origin bottom-left),
    with its start and previous points and sticky movement flags. Created and updated on
    the main thread; its fields are not locked. */
class PWTouch final {
public:
    /** From a platform touch: its identity, phase and converted location. */
    explicit PWTouch(const platform::Touch& touch);
    /** A copy with pos, posStart and posPrev each minus `offset` (view-local coordinates). */
    PWTouch(const PWTouch& other, CGPoint offset);
    PWTouch(const PWTouch& other) : PWTouch(other, CGPoint{}) {}
    PWTouch& operator=(const PWTouch&) = delete;

    /** A platform location (points, origin top-left, in `touch.view`) in scene pixels. */
    static CGPoint scenePoint(const platform::Touch& touch, CGPoint location);
    /** The low 32 bits of a platform touch's hash. */
    static uint32_t idOf(const platform::Touch& touch);

    /** Phase, pos and posPrev from the touch; the moved flags only ever become true. */
    void updateFromUITouch(const platform::Touch& touch);
    bool isEqualToUITouch(const platform::Touch& touch) const;
    /** Adds `p` to pos, posStart and posPrev. */
    void shiftBy(CGPoint p);
    std::string description() const;

    uint32_t touchId() const { return touchId_; }
    int64_t phase() const { return phase_; }
    CGPoint pos() const { return pos_; }
    CGPoint posStart() const { return posStart_; }
    CGPoint posPrev() const { return posPrev_; }
    int32_t flag() const { return flag_; }
    void setFlag(int32_t flag) { flag_ = flag; }
    bool movedX() const { return movedX_; }
    bool movedY() const { return movedY_; }
    bool movedAmplyX() const { return movedAmplyX_; }
    bool movedAmplyY() const { return movedAmplyY_; }
    /** Pixels away from the start that count as an ample move. */
    float amplyMoveThreshold() const { return amplyMoveThreshold_; }

private:
    uint32_t touchId_;
    int64_t phase_;
    CGPoint pos_;
    CGPoint posStart_;
    CGPoint posPrev_;
    int32_t flag_ = 0;
    bool movedX_ = false;
    bool movedY_ = false;
    bool movedAmplyX_ = false;
    bool movedAmplyY_ = false;
    float amplyMoveThreshold_;
};

} // namespace tonaro
