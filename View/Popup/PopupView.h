#pragma once

#include <string>

namespace tonaro {

/** A popup with a title, a text, an icon and its buttons. Minimal form: the fields the
    callers set; drawing and the buttons' actions come with the popup views. */
class PopupView {
public:
    virtual ~PopupView() = default;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    /** Texture name: "popup_icon_warning", "popup_icon_error" or "popup_icon_progress". */
    const std::string& icon() const { return icon_; }
    void setIcon(std::string icon) { icon_ = std::move(icon); }
    bool hasOkBtn() const { return hasOkBtn_; }
    void setHasOkBtn(bool v) { hasOkBtn_ = v; }
    bool hasCancelBtn() const { return hasCancelBtn_; }
    void setHasCancelBtn(bool v) { hasCancelBtn_ = v; }

private:
    std::string title_, text_, icon_;
    bool hasOkBtn_ = false;
    bool hasCancelBtn_ = false;
};

} // namespace tonaro
