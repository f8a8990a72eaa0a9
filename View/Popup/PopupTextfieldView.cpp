/*
 * Lets a platform text field do the editing while a label in the popup's own graphics shows the
 * result. Edits come back through the delegate methods on the main thread and are copied to the
 * label; OK reads the text on the main queue, then confirms it on a global queue. The field and
 * the keyboard flag are held by shared pointers, so that tasks queued to the main thread can still
 * use them once the popup is gone.
 */
#include "View/Popup/PopupTextfieldView.h"

#include <cmath>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWView.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "View/Common/GuiConstants.h"
#include "platform/Dispatch.h"

namespace tonaro {

namespace {

constexpr uint32_t kTextfieldBoardEntry = 51; // point y: board offset above 0.6 of the screen
constexpr uint32_t kTextfieldBgEntry = 52;    // size: field background; point y: its position
constexpr double kTextfieldBoardHeightShare = 0.6;
constexpr uint16_t kTextfieldBgZ = 2;
constexpr uint16_t kTextfieldLabelZ = 3;
constexpr uint8_t kTextfieldLabelAlignment = 3; // middle left
constexpr double kTextfieldLabelInset = 0.05;   // of the field's width, each side
constexpr uint32_t kTextfieldTextColor = 0xFFFFFF;
constexpr uint32_t kTextfieldPlaceholderColor = 0x8A979E;
constexpr float kTextfieldFontSize = 16;
constexpr uint32_t kTextfieldWhite = 0xFFFFFFFF;

} // namespace

PopupTextfieldView::PopupTextfieldView() : PopupTextfieldView(Pixwell::sharedInstance()) {}

PopupTextfieldView::PopupTextfieldView(Pixwell& pixwell)
    : PopupView(pixwell), textfield_(std::make_shared<platform::TextField>()) {
    textfieldBg_ = groupPopup()->addNodeWithoutTextureAtZ(kTextfieldBgZ);
    setNodeTexture(textfieldBg_, "popup_textfield");
    textfieldBg_->setAutoSetSize(false);
    textfieldBg_->setAlignment(1);
    textfieldLabel_ = groupPopup()->addLabelAtZ(kTextfieldLabelZ, constants().fontSmall());
    textfieldLabel_->setAlignment(kTextfieldLabelAlignment);
    textfieldLabel_->setTextAlignment(PWLabel::kLeft);
    textfieldLabel_->setMultiline(false);
    textfieldLabel_->setTrimming(true);
    platform::TextField& field = *textfield_;
    field.setDelegate(this);
    field.setPlaceholder("");
    field.setFont("Helvetica", kTextfieldFontSize);
    field.setTextColor(kTextfieldWhite);
    field.setClearButtonAlways(true);
    field.setAutocorrection(false);
    field.setReturnKey(platform::TextField::ReturnKey::Done);
    field.setKeyboardAppearance(platform::TextField::KeyboardAppearance::Dark);
    field.setHidden(true);
    setIcon(kIconName);
}

// Queued tasks may keep the field alive longer than the popup, and the field holds a plain pointer
// to its delegate, so that pointer has to be cleared here.
PopupTextfieldView::~PopupTextfieldView() {
    textfield_->setDelegate(nullptr); // waits for a delegate call in progress
}

// Tasks given to this capture the shared field or flag, not the popup, since they may run after
// its end. A task run inline on the main thread overtakes those queued earlier from other threads.
void PopupTextfieldView::onMainQueue(std::function<void()> task) const {
    if (platform::isMainThread()) {
        task();
        return;
    }
    platform::DispatchQueue::main().async(std::move(task));
}

void PopupTextfieldView::setTextfieldText(const std::string& text) {
    textfield_->setText(text);
    showFieldTextOnMain();
}

void PopupTextfieldView::setTextfieldPlaceholder(const std::string& placeholder) {
    textfield_->setPlaceholder(placeholder);
    showFieldTextOnMain();
}

// The text is read when the task runs, not when it is queued, so after several quick changes each
// refresh shows the field's current text.
void PopupTextfieldView::showFieldTextOnMain() {
    // The label goes with the popup's nodes, after the queued task can no longer run.
    onMainThread([field = textfield_, label = textfieldLabel_] { showFieldText(*field, *label); });
}

// With the placeholder "Name", an empty field shows "Name" in the placeholder colour; once it
// holds "Ab" the label shows "Ab" in the text colour.
void PopupTextfieldView::showFieldText(const platform::TextField& field, PWLabel& label) {
    const std::string text = field.text();
    label.setColor(PWColor::colorWithHex(text.empty() ? kTextfieldPlaceholderColor : kTextfieldTextColor));
    label.setText(text.empty() ? field.placeholder() : text);
}

// Hands out a copy, so the caller runs the block without holding the lock, and a block set
// meanwhile does not disturb the one running.
PopupTextfieldView::TextBlock PopupTextfieldView::okTextFieldBlock() const {
    std::lock_guard guard(blockLock_);
    return okTextFieldBlock_;
}

void PopupTextfieldView::setOkTextFieldBlock(TextBlock block) {
    std::lock_guard guard(blockLock_);
    okTextFieldBlock_ = std::move(block);
}

void PopupTextfieldView::autoLayout() {
    PopupView::autoLayout();
    if (!textfieldBg_ || !textfieldLabel_) return; // the base constructor lays out before the field exists
    const GuiConstants& c = constants();
    const platform::CGSize screen = screenSize();
    // Rounded to whole units: a 375 by 667 screen gives x 187.5, rounded to 188, and y 400.2,
    // rounded to 400 before the offset is added.
    groupPopup()->setPosition({std::nearbyint(float(screen.width / 2)),
                               std::nearbyint(float(kTextfieldBoardHeightShare * screen.height)) +
                                   c.getPoint(kTextfieldBoardEntry).y});
    textfieldBg_->setSize(c.getSize(kTextfieldBgEntry));
    const double fieldX = std::nearbyint(float(groupPopup()->size().width / 2));
    const platform::CGSize fieldSize = c.getSize(kTextfieldBgEntry);
    textfieldBg_->setPosition({fieldX, c.getPoint(kTextfieldBgEntry).y});
    // A field 200 wide has an inset of 10: the label is 180 wide and starts 90 left of the field's
    // centre.
    const double inset = kTextfieldLabelInset * fieldSize.width;
    const float fontHeight = c.fontSmall() ? c.fontSmall()->size() : 0;
    textfieldLabel_->setSize({fieldSize.width - 2 * inset, fontHeight});
    textfieldLabel_->setPosition(
        {fieldX - fieldSize.width / 2 + inset, c.getPoint(kTextfieldBgEntry).y + fieldSize.height / 2});
    // The absolute frame depends on the board's position and on the background's size and
    // position, so it is taken after all three are set. The task gets it by value and does not
    // touch the nodes.
    const platform::CGRect frame = PWView::convertPixwellToUIRect(textfieldBg_->getAbsoluteFrame());
    std::shared_ptr<platform::TextField> field = textfield_;
    onMainQueue([field, frame] { field->setFrame(frame); });
}

void PopupTextfieldView::setVisible(bool visible) {
    if (visible == this->visible()) return;
    // The base state changes before the keyboard is asked for, because textFieldShouldBeginEditing
    // answers with visible() and would refuse a popup still marked hidden.
    PopupView::setVisible(visible);
    std::shared_ptr<platform::TextField> field = textfield_;
    onMainQueue([field, visible] { field->fadeTo(!visible, kFadeSeconds); });
    if (visible) openKeyboard();
}

void PopupTextfieldView::openKeyboard() {
    std::shared_ptr<platform::TextField> field = textfield_;
    onMainQueue([field, open = keyboardIsOpen_] {
        open->store(true);
        field->becomeFirstResponder();
    });
}

void PopupTextfieldView::closeKeyboard() {
    // The exchange lets one caller through per opening. After the Done key the flag is already
    // false, so the call from confirm ends here.
    if (!keyboardIsOpen_->exchange(false)) return;
    std::shared_ptr<platform::TextField> field = textfield_;
    onMainQueue([field] { field->resignFirstResponder(); });
}

void PopupTextfieldView::okBtnTouched() {
    // Keys typed before the touch reach the field on the main queue, where the touch queue passed
    // them on: the text is read there, after them.
    std::weak_ptr<PopupView> weak = weak_from_this();
    // Called on the main thread, as from the Done key, this reads the text at once. The weak
    // reference lets a popup that ends meanwhile drop the OK; a popup not owned by a shared
    // pointer gets no confirmation at all.
    onMainQueue([weak, field = textfield_] {
        platform::DispatchQueue::global(platform::QueuePriority::Default).async([weak, text = field->text()] {
            if (auto self = std::static_pointer_cast<PopupTextfieldView>(weak.lock())) self->confirm(text);
        });
    });
}

void PopupTextfieldView::confirm(const std::string& text) {
    // An empty text leaves the popup and its keyboard as they are.
    if (text.empty()) return;
    closeKeyboard();
    if (!beginClosing()) return;
    // Block and text are copied into the task, so it needs neither the lock nor the popup's
    // members when it runs.
    const TextBlock block = okTextFieldBlock();
    runAndClose([block, text] {
        if (block) block(text);
    });
}

void PopupTextfieldView::cancelBtnTouched() {
    closeKeyboard();
    PopupView::cancelBtnTouched();
}

void PopupTextfieldView::clearTextButtonPressed() {
    std::shared_ptr<platform::TextField> field = textfield_;
    onMainQueue([field, open = keyboardIsOpen_] {
        field->pressClearButton();
        // The flag is set and tested in one step, so a keyboard already open is not asked for
        // again.
        if (!open->exchange(true)) field->becomeFirstResponder();
    });
}

// The field's delegate (main thread)

bool PopupTextfieldView::textFieldShouldBeginEditing(platform::TextField&) {
    return visible();
}

// The flag also follows editing that starts or ends without openKeyboard or closeKeyboard, such as
// a tap on the field itself.
void PopupTextfieldView::textFieldDidBeginEditing(platform::TextField&) {
    keyboardIsOpen_->store(true);
}

void PopupTextfieldView::textFieldDidEndEditing(platform::TextField&) {
    keyboardIsOpen_->store(false);
}

void PopupTextfieldView::textFieldDidChange(platform::TextField& field) {
    showFieldText(field, *textfieldLabel_);
}

bool PopupTextfieldView::textFieldShouldReturn(platform::TextField& field) {
    // The keyboard goes before the text is checked, so Done on an empty field closes the keyboard
    // but leaves the popup open.
    field.resignFirstResponder();
    keyboardIsOpen_->store(false);
    okBtnTouched();
    return true;
}

} // namespace tonaro
