#pragma once

namespace qrQuarviV12_6_0_140 {

/** What an animation tells the control that shows it when its frame changed. */
class ZCNeedToDrawListener {
public:
    virtual ~ZCNeedToDrawListener() = default;
    virtual void SetNeedToRedrawControl() = 0;
};

} // namespace qrQuarviV12_6_0_140
