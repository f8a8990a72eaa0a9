#include "platform/TextInput.h"

namespace platform {

void TextField::setDelegate(TextFieldDelegate* delegate) {
    std::lock_guard guard(delegateLock_);
    delegate_ = delegate;
}

std::string TextField::text() const {
    std::lock_guard guard(stateLock_);
    return text_;
}

void TextField::setText(const std::string& text) {
    std::lock_guard guard(stateLock_);
    text_ = text;
}

std::string TextField::placeholder() const {
    std::lock_guard guard(stateLock_);
    return placeholder_;
}

void TextField::setPlaceholder(const std::string& placeholder) {
    std::lock_guard guard(stateLock_);
    placeholder_ = placeholder;
}

CGRect TextField::frame() const {
    std::lock_guard guard(stateLock_);
    return frame_;
}

void TextField::setFrame(const CGRect& frame) {
    std::lock_guard guard(stateLock_);
    frame_ = frame;
}

void TextField::fadeTo(bool hidden, double seconds) {
    lastFadeSeconds_.store(seconds);
    setHidden(hidden);
    setAlpha(hidden ? 0.0f : 1.0f);
}

std::string TextField::fontName() const {
    std::lock_guard guard(stateLock_);
    return fontName_;
}

void TextField::setFont(const std::string& name, float size) {
    std::lock_guard guard(stateLock_);
    fontName_ = name;
    fontSize_.store(size);
}

bool TextField::becomeFirstResponder() {
    if (firstResponder_.load()) return true;
    std::lock_guard guard(delegateLock_);
    if (delegate_ && !delegate_->textFieldShouldBeginEditing(*this)) return false;
    firstResponder_.store(true);
    if (delegate_) delegate_->textFieldDidBeginEditing(*this);
    return true;
}

void TextField::resignFirstResponder() {
    if (!firstResponder_.exchange(false)) return;
    std::lock_guard guard(delegateLock_);
    if (delegate_) delegate_->textFieldDidEndEditing(*this);
}

bool TextField::typeText(const std::string& text) {
    if (!firstResponder_.load() || hidden()) return false;
    std::lock_guard guard(stateLock_);
    text_ += text;
    return true;
}

void TextField::pressReturn() {
    if (!firstResponder_.load()) return;
    std::lock_guard guard(delegateLock_);
    if (delegate_) delegate_->textFieldShouldReturn(*this);
}

void TextField::pressClearButton() {
    setText("");
}

} // namespace platform
