/*
 * Detects a double touch by comparing the current ended touch with an earlier ended one in time
 * and place. Submitting a touch shifts the records along, and the question is then answered from
 * current_ and lastEnded_ alone.
 */
#include "quarvilib/foundation/utils/ZCTouchEventCorrelationAnalyzer.h"

#include <cstdlib>

using qrQuarviV12_6_0_140::UMicroseconds;
using qrQuarviV12_6_0_140::PluginViewManager::ZCTouchEvent;

namespace {

constexpr int64_t kDoubleTouchMilliseconds = 500;
constexpr int kDoubleTouchDistance = 29;

} // namespace

void ZCTouchEventCorrelationAnalyzer::SubmitEvent(const ZCTouchEvent& touch) {
    UMicroseconds now;
    now.ReadTime();
    SubmitEvent(touch, now);
}

void ZCTouchEventCorrelationAnalyzer::SubmitEvent(const ZCTouchEvent& touch, UMicroseconds stamp) {
    previous_ = current_;
    current_.x = touch.m_location.h;
    current_.y = touch.m_location.v;
    current_.ended = touch.m_flags & ZCTouchEvent::kEnded;
    current_.began = touch.m_flags & ZCTouchEvent::kBegan;
    current_.moved = touch.m_flags & ZCTouchEvent::kMoved;
    current_.state8 = touch.m_flags & ZCTouchEvent::kStationary;
    current_.state16 = touch.m_flags & ZCTouchEvent::kSingleTouch;
    current_.stamp = stamp;
    // Only the outgoing record moves here, so an ended touch is not compared with itself until it
    // is submitted a second time.
    if (previous_.ended) lastEnded_ = previous_;
}

bool ZCTouchEventCorrelationAnalyzer::IsCurrentTouchIsDoubleTouchEvent() const {
    if (!current_.ended || !lastEnded_.ended) return false;
    // Whole milliseconds: a gap of 500,999 microseconds counts as 500 and still passes.
    const int64_t milliseconds = (current_.stamp - lastEnded_.stamp) / 1000;
    return milliseconds <= kDoubleTouchMilliseconds &&
           std::abs(current_.x - lastEnded_.x) <= kDoubleTouchDistance &&
           std::abs(current_.y - lastEnded_.y) <= kDoubleTouchDistance;
}
