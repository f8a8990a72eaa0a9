/*
 * Passes events along the responder chain until an override handles them, and runs a view's layout
 * only when one is pending. Touches that reach the end of the chain are dropped, whereas typing is
 * carried out there.
 */
#include "platform/View.h"

namespace platform {

void Responder::touchesBegan(const Touches& touches) {
    if (next_) next_->touchesBegan(touches);
}

void Responder::touchesMoved(const Touches& touches) {
    if (next_) next_->touchesMoved(touches);
}

void Responder::touchesEnded(const Touches& touches) {
    if (next_) next_->touchesEnded(touches);
}

void Responder::touchesCancelled(const Touches& touches) {
    if (next_) next_->touchesCancelled(touches);
}

void Responder::typingArrived(std::function<void()> type) {
    if (next_)
        next_->typingArrived(std::move(type));
    else
        type();
}

void View::setFrame(const CGRect& frame) {
    // Moving a view without resizing it asks for no layout.
    if (frame.size != frame_.size) needsLayout_ = true;
    frame_ = frame;
}

void View::layoutIfNeeded() {
    if (!needsLayout_) return;
    // Cleared first, so a setNeedsLayout() made inside layoutSubviews() survives for the next
    // call.
    needsLayout_ = false;
    layoutSubviews();
}

} // namespace platform
