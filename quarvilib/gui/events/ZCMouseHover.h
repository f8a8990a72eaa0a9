#pragma once

namespace qrQuarviV12_6_0_140 {

/** The hover state behind a control's hover image: it shows after the pointer rested for more
    than kHoverDelaySeconds, and hides the same delay after a key or a click released it. */
class ZCMouseHover {
public:
    enum EHoverState { HOVER_OFF = 0, HOVER_WILL_BE_ON = 1, HOVER_ON = 2, HOVER_WILL_BE_OFF = 3 };
    static constexpr double kHoverDelaySeconds = 1.0;

    explicit ZCMouseHover(bool isNoAlwaysDraw = false) : m_isNoAlwaysDraw(isNoAlwaysDraw) {}
    ZCMouseHover(const ZCMouseHover&) = default;
    ZCMouseHover& operator=(const ZCMouseHover&) = default;
    virtual ~ZCMouseHover() = default;
    bool operator==(const ZCMouseHover&) const = default;

    virtual void SetMouseHover();
    virtual void ClearMouseHover();
    virtual void SetKeyOnHover();
    virtual void SetMouseDownOnHover();
    virtual void SetMouseUpOnHover();

    /** Whether the hover image shows; moves a waiting state on once its delay has passed. */
    bool GetHoverVisibility();
    /** True once after the hover disappeared (the control redraws to remove it); both states
        then read HOVER_OFF. */
    bool IsHoverToBeCleaned();

    int GetHoverState() const { return m_hoverState; }
    void SetMeasureTime(bool measure) { m_bMeasureTime = measure; }
    bool IsNoAlwaysDraw() const { return m_isNoAlwaysDraw; }

private:
    void ChangeState(int state);
    void StartDelay();

    int m_hoverState = HOVER_OFF;
    int m_lastHoverState = HOVER_OFF;
    double m_ulStartTime = 0;
    bool m_bMeasureTime = true;
    bool m_isNoAlwaysDraw;
};

} // namespace qrQuarviV12_6_0_140
