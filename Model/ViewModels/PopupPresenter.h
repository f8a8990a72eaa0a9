#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tonaro {

/** What a popup asked for by the model says and offers. */
struct PopupContent {
    std::string title;
    std::string text;
    /** Texture name: "popup_icon_warning", "popup_icon_error", "popup_icon_progress". */
    std::string icon;
    bool hasOkBtn = false;
    bool hasCancelBtn = false;
    /** Empty: the popup's default. */
    std::string okButtonText;
    std::string cancelButtonText;
    /** Buttons wide enough for longer texts. */
    bool wideButtons = false;
    /** Run when the user taps OK or cancel; empty: nothing. */
    std::function<void()> okBlock;
    std::function<void()> cancelBlock;
};

/** What the model asks of popups: show a message, show a progress popup and update its
    text, dismiss. The popup views implement it; the app installs theirs at start, so that
    the model does not depend on the views. */
class PopupPresenter {
public:
    /** A popup the presenter showed. */
    class Popup {
    public:
        virtual ~Popup() = default;
        virtual void setText(std::string text) = 0;
        /** Shows the cancel button, with that text. */
        virtual void offerCancel(std::string buttonText) = 0;
    };
    using PopupPtr = std::shared_ptr<Popup>;

    virtual ~PopupPresenter() = default;

    /** The installed presenter; one that shows nothing while none is installed. */
    static PopupPresenter& shared();
    /** nullptr: none. Answers the presenter installed before (nullptr: none), for a caller
        that gives it back. */
    static PopupPresenter* install(PopupPresenter* presenter);

    /** With onTop the popup goes in front of all others; else it queues behind them. */
    virtual PopupPtr showMessage(const PopupContent& content, bool onTop) = 0;
    /** A popup that polls `progress` for 0..1. */
    virtual PopupPtr showProgress(const PopupContent& content, std::function<float()> progress,
                                  bool onTop) = 0;
    /** A popup with a text field showing `placeholder` while empty; confirming runs
        `confirmed` with the text. By default nothing is shown (nullptr). */
    virtual PopupPtr showTextInput(const PopupContent& /*content*/, const std::string& /*placeholder*/,
                                   std::function<void(const std::string&)> /*confirmed*/) {
        return nullptr;
    }
    virtual void dismiss(const PopupPtr& popup) = 0;
    /** The popup is shown or waiting to be shown. */
    virtual bool isShown(const PopupPtr& popup) = 0;
    /** Dismisses every progress popup. */
    virtual void dismissProgressPopups() = 0;
};

} // namespace tonaro
