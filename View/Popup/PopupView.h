#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Model/ViewModels/PopupPresenter.h"

namespace tonaro {

class PWButtonStyle;
class PWTouch;

/** A popup with a title, a text, an icon and its buttons. Minimal form: the fields the
    callers set; drawing and the buttons' actions come with the popup views. */
class PopupView : public PopupPresenter::Popup {
public:
    ~PopupView() override = default;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& text() const { return text_; }
    void setText(std::string text) override { text_ = std::move(text); }
    void offerCancel(std::string buttonText) override {
        hasCancelBtn_ = true;
        cancelButtonText_ = std::move(buttonText);
    }
    /** Texture name: "popup_icon_warning", "popup_icon_error" or "popup_icon_progress". */
    const std::string& icon() const { return icon_; }
    void setIcon(std::string icon) { icon_ = std::move(icon); }
    bool hasOkBtn() const { return hasOkBtn_; }
    void setHasOkBtn(bool v) { hasOkBtn_ = v; }
    bool hasCancelBtn() const { return hasCancelBtn_; }
    void setHasCancelBtn(bool v) { hasCancelBtn_ = v; }
    /** Button texts; empty: the popup's default. */
    const std::string& okButtonText() const { return okButtonText_; }
    void setOkButtonText(std::string text) { okButtonText_ = std::move(text); }
    const std::string& cancelButtonText() const { return cancelButtonText_; }
    void setCancelButtonText(std::string text) { cancelButtonText_ = std::move(text); }
    /** A button style of the GUI constants; nullptr: the default. */
    const PWButtonStyle* btnStyle() const { return btnStyle_; }
    void setBtnStyle(const PWButtonStyle* style) { btnStyle_ = style; }
    /** Run when the user taps OK or cancel; empty: nothing. */
    const std::function<void()>& okBlock() const { return okBlock_; }
    void setOkBlock(std::function<void()> block) { okBlock_ = std::move(block); }
    const std::function<void()>& cancelBlock() const { return cancelBlock_; }
    void setCancelBlock(std::function<void()> block) { cancelBlock_ = std::move(block); }

    // Touches (touch queue); a popup answers whether it used the touch

    virtual bool touchBegan(const PWTouch&) { return true; }
    virtual bool touchMoved(const PWTouch&) { return true; }
    virtual bool touchEnded(const PWTouch&) { return true; }

private:
    std::string title_, text_, icon_, okButtonText_, cancelButtonText_;
    const PWButtonStyle* btnStyle_ = nullptr;
    std::function<void()> okBlock_, cancelBlock_;
    bool hasOkBtn_ = false;
    bool hasCancelBtn_ = false;
};

} // namespace tonaro
