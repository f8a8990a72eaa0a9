#pragma once

#include <string>

namespace tonaro {

/** A popup message. Minimal form: the texts and buttons the transport sets; drawing
    comes with the popup views. */
class PopupView {
public:
    virtual ~PopupView() = default;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    /** Texture name such as "popup_icon_warning". */
    const std::string& icon() const { return icon_; }
    void setIcon(std::string icon) { icon_ = std::move(icon); }
    bool hasOkBtn() const { return hasOkBtn_; }
    void setHasOkBtn(bool v) { hasOkBtn_ = v; }

private:
    std::string title_;
    std::string text_;
    std::string icon_;
    bool hasOkBtn_ = false;
};

} // namespace tonaro
