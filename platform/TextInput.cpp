#include "platform/TextInput.h"

#include <cstdint>

namespace platform {

namespace {

std::recursive_mutex gEditingLock; // held while a key reaches the field (its delegate may resign)
TextField* gEditingField = nullptr; // guarded by gEditingLock: the first responder

} // namespace

TextField::~TextField() {
    std::lock_guard guard(gEditingLock);
    if (gEditingField == this) gEditingField = nullptr;
}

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
    {
        std::lock_guard editing(gEditingLock);
        gEditingField = this;
    }
    if (delegate_) delegate_->textFieldDidBeginEditing(*this);
    return true;
}

void TextField::resignFirstResponder() {
    if (!firstResponder_.exchange(false)) return;
    {
        std::lock_guard editing(gEditingLock);
        if (gEditingField == this) gEditingField = nullptr;
    }
    std::lock_guard guard(delegateLock_);
    if (delegate_) delegate_->textFieldDidEndEditing(*this);
}

bool TextField::typeText(const std::string& text) {
    if (!firstResponder_.load() || hidden()) return false;
    {
        std::lock_guard guard(stateLock_);
        text_ += text;
    }
    changed();
    return true;
}

void TextField::deleteBackward() {
    if (!firstResponder_.load() || hidden()) return;
    {
        std::lock_guard guard(stateLock_);
        if (text_.empty()) return;
        size_t cut = text_.size() - 1;
        while (cut > 0 && (uint8_t(text_[cut]) & 0xC0) == 0x80) // a UTF-8 continuation byte
            --cut;
        text_.erase(cut);
    }
    changed();
}

void TextField::changed() {
    std::lock_guard guard(delegateLock_);
    if (delegate_) delegate_->textFieldDidChange(*this);
}

bool TextField::typeIntoEditingField(const std::string& text) {
    std::lock_guard guard(gEditingLock);
    return gEditingField && gEditingField->typeText(text);
}

bool TextField::pressKeyOfEditingField(Key key) {
    std::lock_guard guard(gEditingLock);
    if (!gEditingField) return false;
    if (key == Key::Return)
        gEditingField->pressReturn();
    else
        gEditingField->deleteBackward();
    return true;
}

void TextField::pressReturn() {
    if (!firstResponder_.load()) return;
    std::lock_guard guard(delegateLock_);
    if (delegate_) delegate_->textFieldShouldReturn(*this);
}

void TextField::pressClearButton() {
    setText("");
    changed();
}

} // namespace platform
