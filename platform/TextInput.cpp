/*
 * Keeps the state of a one-line field and a multi-line view and routes keyboard input to whichever
 * instance of each is registered as editing. becomeFirstResponder registers the instance; the
 * static entry points then pass text and keys to it, and each edit ends in changed(), which tells
 * the delegate. Locks are taken in the order editing lock, then delegateLock_; stateLock_ is held
 * just for the data access and released before a delegate runs. Setting the text from code does
 * not notify the delegate.
 */
#include "platform/TextInput.h"

#include <cstdint>

#include "platform/Application.h"
#include "platform/View.h"

namespace platform {

namespace {

std::recursive_mutex gEditingLock; // held while a key reaches the field (its delegate may resign)
TextField* gEditingField = nullptr; // guarded by gEditingLock: the first responder

/** Removes the last UTF-8 character; false for an empty text. */
bool eraseLastCharacter(std::string& text) {
    if (text.empty()) return false;
    size_t cut = text.size() - 1;
    // Steps back to the lead byte, so a whole character goes: in 61 C3 A9 the cut moves from 2 to
    // 1 and 61 remains. A text of nothing but continuation bytes is emptied.
    while (cut > 0 && (uint8_t(text[cut]) & 0xC0) == 0x80) // a UTF-8 continuation byte
        --cut;
    text.erase(cut);
    return true;
}

} // namespace

TextField::~TextField() {
    // Waits for a key that another thread is delivering, then unregisters the field so that no
    // later key reaches a destroyed object. The delegate is not told.
    std::lock_guard guard(gEditingLock);
    if (gEditingField == this) gEditingField = nullptr;
}

void TextField::setDelegate(TextFieldDelegate* delegate) {
    // The lock is recursive, so a delegate may replace or clear itself from inside its own
    // callback; in that case there is no wait.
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
    // The end state applies at once; the duration is just recorded for lastFadeSeconds().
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
    // The editing field's lock is never taken under the delegate's: a key typed into the editing
    // field takes them in that order.
    {
        std::lock_guard guard(delegateLock_);
        if (delegate_ && !delegate_->textFieldShouldBeginEditing(*this)) return false;
        // Set before the field is registered below, because typeText and deleteBackward ignore
        // input while this flag is false.
        firstResponder_.store(true);
    }
    {
        std::lock_guard editing(gEditingLock);
        gEditingField = this;
    }
    std::lock_guard guard(delegateLock_);
    // The pointer is tested again because the delegate may have been changed while the lock was
    // free.
    if (delegate_) delegate_->textFieldDidBeginEditing(*this);
    return true;
}

void TextField::resignFirstResponder() {
    // The exchange lets one caller through, so a repeated or nested resign does not report the end
    // of editing twice.
    if (!firstResponder_.exchange(false)) return;
    {
        std::lock_guard editing(gEditingLock);
        // Another field may have registered itself since; its registration must stay.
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
    // Called after stateLock_ is released: that mutex is not recursive, and a delegate that reads
    // text() from its callback would otherwise block on it.
    changed();
    return true;
}

void TextField::deleteBackward() {
    if (!firstResponder_.load() || hidden()) return;
    {
        std::lock_guard guard(stateLock_);
        if (!eraseLastCharacter(text_)) return;
    }
    changed();
}

void TextField::changed() {
    std::lock_guard guard(delegateLock_);
    if (delegate_) delegate_->textFieldDidChange(*this);
}

bool TextField::typeIntoEditingField(const std::string& text) {
    std::lock_guard guard(gEditingLock);
    // The lock stays held through the whole call, so the field cannot be destroyed by another
    // thread midway.
    return gEditingField && gEditingField->typeText(text);
}

bool TextField::pressKeyOfEditingField(Key key) {
    std::lock_guard guard(gEditingLock);
    if (!gEditingField) return false;
    if (key == Key::Return)
        gEditingField->pressReturn();
    else
        gEditingField->deleteBackward();
    // Tells that a field was there, not that the key changed anything: Backspace on an empty or
    // hidden field also answers true.
    return true;
}

void TextField::pressReturn() {
    if (!firstResponder_.load()) return;
    std::lock_guard guard(delegateLock_);
    // The delegate's answer is not used, and the text stays as it is.
    if (delegate_) delegate_->textFieldShouldReturn(*this);
}

void TextField::pressClearButton() {
    setText("");
    // Reported even if the text was already empty or the field is not editing.
    changed();
}

// TextView

namespace {

std::recursive_mutex gEditingViewLock; // held while a key reaches the view
// Separate from the field's registration, so a field and a view can be registered at the same
// time.
TextView* gEditingView = nullptr;       // guarded by gEditingViewLock: the first responder
std::atomic<double> gKeyboardHeightForTesting{-1};

} // namespace

double ScreenKeyboard::height() {
    const double forced = gKeyboardHeightForTesting.load();
    // Zero counts as a forced height; a negative value, as at the start, selects the mode's own.
    if (forced >= 0) return forced;
    return Application::wantsWindow() ? 0 : kHeadlessHeight;
}

void ScreenKeyboard::setHeightForTesting(double points) {
    gKeyboardHeightForTesting.store(points);
}

TextView::~TextView() {
    std::lock_guard guard(gEditingViewLock);
    if (gEditingView == this) gEditingView = nullptr;
}

void TextView::setDelegate(TextViewDelegate* delegate) {
    std::lock_guard guard(delegateLock_);
    delegate_ = delegate;
}

std::string TextView::text() const {
    std::lock_guard guard(stateLock_);
    return text_;
}

void TextView::setText(const std::string& text) {
    std::lock_guard guard(stateLock_);
    text_ = text;
}

CGRect TextView::frame() const {
    std::lock_guard guard(stateLock_);
    return frame_;
}

void TextView::setFrame(const CGRect& frame) {
    std::lock_guard guard(stateLock_);
    frame_ = frame;
}

void TextView::fadeTo(bool hidden, double seconds) {
    lastFadeSeconds_.store(seconds);
    setHidden(hidden);
    alpha_.store(hidden ? 0.0f : 1.0f);
}

std::string TextView::fontName() const {
    std::lock_guard guard(stateLock_);
    return fontName_;
}

void TextView::setFont(const std::string& name, float size) {
    std::lock_guard guard(stateLock_);
    fontName_ = name;
    fontSize_.store(size);
}

void TextView::postKeyboardNotice(const char* name) {
    UserInfo info;
    const CGRect bounds = Application::shared().rootView() ? Application::shared().rootView()->frame() : CGRect{};
    const double h = ScreenKeyboard::height();
    // The frame sits at the bottom edge of the root view, y pointing down: a root 1024 high and a
    // keyboard of 352 give y = 672. Showing and hiding send the same frame.
    info.set(ScreenKeyboard::kEndFrameKey,
             NotificationRect{0, bounds.size.height - h, bounds.size.width, h});
    NotificationCenter::defaultCenter().post(name, nullptr, info);
}

bool TextView::becomeFirstResponder() {
    if (firstResponder_.load()) return true;
    // Checked before the delegate is asked, so a read-only view refuses without a callback or a
    // notice.
    if (!editable_.load()) return false;
    // The editing view's lock is never taken under the delegate's: a key typed into the editing
    // view takes them in that order.
    {
        std::lock_guard guard(delegateLock_);
        if (delegate_ && !delegate_->textViewShouldBeginEditing(*this)) return false;
        firstResponder_.store(true);
    }
    {
        std::lock_guard editing(gEditingViewLock);
        gEditingView = this;
    }
    {
        std::lock_guard guard(delegateLock_);
        if (delegate_) delegate_->textViewDidBeginEditing(*this);
    }
    // Posted after delegateLock_ is released, so observers do not run under the lock taken here;
    // the delegate has already heard that editing began.
    postKeyboardNotice(ScreenKeyboard::kDidShowNotification);
    return true;
}

void TextView::resignFirstResponder() {
    if (!firstResponder_.exchange(false)) return;
    {
        std::lock_guard editing(gEditingViewLock);
        if (gEditingView == this) gEditingView = nullptr;
    }
    // On the way out the order is reversed: observers hear of the hiding keyboard before the
    // delegate hears that editing ended.
    postKeyboardNotice(ScreenKeyboard::kWillHideNotification);
    std::lock_guard guard(delegateLock_);
    if (delegate_) delegate_->textViewDidEndEditing(*this);
}

bool TextView::typeText(const std::string& text) {
    if (!firstResponder_.load() || hidden()) return false;
    {
        std::lock_guard guard(stateLock_);
        text_ += text;
    }
    changed();
    return true;
}

void TextView::insertNewline() {
    // Goes through typeText, so a hidden or non-editing view ignores it and the delegate hears of
    // the change.
    typeText("\n");
}

void TextView::deleteBackward() {
    if (!firstResponder_.load() || hidden()) return;
    {
        std::lock_guard guard(stateLock_);
        if (!eraseLastCharacter(text_)) return;
    }
    changed();
}

void TextView::changed() {
    std::lock_guard guard(delegateLock_);
    if (delegate_) delegate_->textViewDidChange(*this);
}

bool TextView::typeIntoEditingView(const std::string& text) {
    std::lock_guard guard(gEditingViewLock);
    return gEditingView && gEditingView->typeText(text);
}

bool TextView::pressKeyOfEditingView(TextField::Key key) {
    std::lock_guard guard(gEditingViewLock);
    if (!gEditingView) return false;
    // Return adds a line feed to the text here, whereas the one-line field hands it to its
    // delegate.
    if (key == TextField::Key::Return)
        gEditingView->insertNewline();
    else
        gEditingView->deleteBackward();
    return true;
}

} // namespace platform
