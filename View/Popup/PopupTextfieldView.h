#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "View/Popup/PopupView.h"
#include "platform/TextInput.h"

namespace tonaro {

/** A popup that asks for one line of text through a platform text field laid over its
    board: shown and hidden with the popup, the keyboard opened when it shows. OK (or the
    Done key) with a non-empty text hands the text to a block on the global queue: the text as
    the main queue has it after the keys typed before OK. Field
    work runs inline on the main thread and is queued there from other threads, so no
    thread waits for the main thread and the main thread waits for nobody. */
class PopupTextfieldView : public PopupView, private platform::TextFieldDelegate {
public:
    using TextBlock = std::function<void(const std::string&)>;

    static constexpr const char* kIconName = "popup_icon_info";
    static constexpr double kFadeSeconds = 0.2;

    PopupTextfieldView();
    explicit PopupTextfieldView(Pixwell& pixwell);
    ~PopupTextfieldView() override;

    void setTextfieldText(const std::string& text);
    void setTextfieldPlaceholder(const std::string& placeholder);
    TextBlock okTextFieldBlock() const;
    void setOkTextFieldBlock(TextBlock block);
    bool keyboardIsOpen() const { return keyboardIsOpen_->load(); }

    /** Fades the field with the popup; showing opens the keyboard. */
    void setVisible(bool visible) override;
    /** The base layout, the board in the upper part of the screen, the field over it. */
    void autoLayout() override;
    void openKeyboard();
    void closeKeyboard();
    /** The field's text, read on the main queue after the keys typed before: a non-empty one
        closes the popup and goes to the block; an empty one does nothing. */
    void okBtnTouched() override;
    void cancelBtnTouched() override;
    void clearTextButtonPressed();

    /** The field (scripted input in tests and headless runs). */
    platform::TextField& textfield() const { return *textfield_; }
    PWNode* textfieldBg() const { return textfieldBg_; }
    /** Draws the field's text on its background, or its placeholder while it is empty. */
    PWLabel* textfieldLabel() const { return textfieldLabel_; }

private:
    /** Global queue. OK with the text the field had. */
    void confirm(const std::string& text);
    /** Inline on the main thread, else queued to it. */
    void onMainQueue(std::function<void()> task) const;

    bool textFieldShouldBeginEditing(platform::TextField&) override;
    void textFieldDidBeginEditing(platform::TextField&) override;
    void textFieldDidEndEditing(platform::TextField&) override;
    bool textFieldShouldReturn(platform::TextField&) override;
    void textFieldDidChange(platform::TextField&) override;
    /** The label follows the field's text: inline on the main thread, else queued there. */
    void showFieldTextOnMain();
    static void showFieldText(const platform::TextField& field, PWLabel& label);

    std::shared_ptr<platform::TextField> textfield_;
    /** Shared with the tasks queued to the main thread, which may outlive the popup. */
    std::shared_ptr<std::atomic<bool>> keyboardIsOpen_ = std::make_shared<std::atomic<bool>>(false);
    mutable std::mutex blockLock_;
    TextBlock okTextFieldBlock_; // guarded by blockLock_
    PWNode* textfieldBg_ = nullptr;     // owned by the board group
    PWLabel* textfieldLabel_ = nullptr; // owned by the board group
};

} // namespace tonaro
