#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Model/ViewModels/PopupPresenter.h"
#include "Pixwell/Nodes/PWColor.h"
#include "platform/Geometry.h"

namespace tonaro {

class GuiConstants;
class Pixwell;
class PopupRootView;
class PopupTextureLoader;
class PWButton;
class PWButtonStyle;
class PWLabel;
class PWNode;
class PWNodeGroup;
class PWTouch;

/** The base of every popup: a board above all other views with a title, a message, an
    optional icon and up to two buttons (OK, Cancel), optionally dimming the screen behind
    it, fading and scaling in and out. The popup controller shows it; a popup closes itself
    by posting "closePopupOnTop". Configured from any thread (its nodes change on the main
    thread); touches are routed on the main thread; the OK and cancel blocks run once, on the
    main queue. */
class PopupView : public PopupPresenter::Popup, public std::enable_shared_from_this<PopupView> {
public:
    using Block = std::function<void()>;

    /** Depth of a popup's root group on the scene-graph root. */
    static constexpr uint16_t kRootZ = 21;
    static constexpr float kAnimationSeconds = 0.2f;

    /** On the shared scene-graph root. Hidden and not queued. */
    PopupView();
    /** On a root of the caller's (tests). */
    explicit PopupView(Pixwell& pixwell);
    ~PopupView() override;
    PopupView(const PopupView&) = delete;
    PopupView& operator=(const PopupView&) = delete;

    // Texts and icon

    std::string title() const;
    /** An equal string does nothing; otherwise stored, shown and laid out. */
    void setTitle(std::string title);
    std::string text() const;
    /** As setTitle(), for the message. */
    void setText(std::string text) override;
    /** Shows the Cancel button with that text. */
    void offerCancel(std::string buttonText) override;
    /** The icon's texture name; empty: none. */
    std::string icon() const;
    /** A name loads and shows the texture and lays out; empty hides the icon, no layout. */
    void setIcon(std::string name);
    void setTextColor(const PWColor& color);

    // Buttons

    bool hasOkBtn() const { return hasOkBtn_.load(); }
    /** A change is stored and laid out. */
    void setHasOkBtn(bool has);
    bool hasCancelBtn() const { return hasCancelBtn_.load(); }
    void setHasCancelBtn(bool has);
    std::string okButtonText() const;
    void setOkButtonText(std::string text);
    std::string cancelButtonText() const;
    void setCancelButtonText(std::string text);
    void setButtonsMultiline(bool multiline);
    /** The style last applied to both buttons; nullptr: the popup style. */
    const PWButtonStyle* btnStyle() const { return btnStyle_; }
    /** Applied to both buttons; with `large` each is then 1.2 times wider. */
    void setBtnStyle(const PWButtonStyle* style);
    Block okBlock() const;
    void setOkBlock(Block block);
    Block cancelBlock() const;
    void setCancelBlock(Block block);

    // Plain settings

    bool dimScreen() const { return dimScreen_; }
    void setDimScreen(bool v) { dimScreen_ = v; }
    bool animateScaling() const { return animateScaling_; }
    void setAnimateScaling(bool v) { animateScaling_ = v; }
    bool animateFadeIn() const { return animateFadeIn_; }
    void setAnimateFadeIn(bool v) { animateFadeIn_ = v; }
    bool animateFadeOut() const { return animateFadeOut_; }
    void setAnimateFadeOut(bool v) { animateFadeOut_ = v; }
    /** Board 1.3 times wider, buttons 1.2 times; set before the texts (no new layout). */
    bool large() const { return large_; }
    void setLarge(bool v) { large_ = v; }
    /** A single touch that starts outside the board cancels. */
    bool closesOnOutsideTouch() const { return closesOnOutsideTouch_; }
    void setClosesOnOutsideTouch(bool v) { closesOnOutsideTouch_ = v; }
    /** Run (main thread) for each touch that ends on no button and closes nothing: a modal
        popup takes the touches meant for the views under it. Set before it is shown. */
    void setUnansweredTouchBlock(Block block) { unansweredTouchBlock_ = std::move(block); }
    /** Read by the controller when this popup closes from the front: post "popupClosed". */
    bool reopenClosedViews() const { return reopenClosedViews_; }
    void setReopenClosedViews(bool v) { reopenClosedViews_ = v; }
    /** OK or Cancel was chosen since the popup was last shown. */
    bool closing() const { return closing_.load(); }

    // Showing and layout

    bool visible() const;
    /** A change shows (fade and scale in) or hides (fade and scale out) the popup. Main thread,
        where the controller makes its shows and closes. */
    virtual void setVisible(bool visible);
    /** A rectangle other than the root group's frame becomes its position and size. */
    virtual void setFrame(const platform::CGRect& frame);
    /** Board size from the message, then title, text, buttons and icon on it. */
    virtual void autoLayout();

    // Touches (main thread, from the touch queue); a popup answers whether it used the touch

    virtual bool touchBegan(const PWTouch& touch);
    virtual bool touchMoved(const PWTouch& touch);
    virtual bool touchEnded(const PWTouch& touch);
    /** Runs the OK block once on the global queue and closes the popup. */
    virtual void okBtnTouched();
    /** The same with the cancel block. */
    virtual void cancelBtnTouched();

    // Nodes

    PWNodeGroup* rootGroup() const;
    PWNode* screenCover() const { return screenCover_; }
    PWNodeGroup* groupPopup() const { return groupPopup_; }
    PWNode* bg() const { return bg_; }
    PWLabel* titleLabel() const { return titleLabel_; }
    PWLabel* textLabel() const { return textLabel_; }
    PWNode* iconNode() const { return icon_; }
    PWButton* btnOk() const { return btnOk_; }
    PWButton* btnCancel() const { return btnCancel_; }
    PWNode* arrow() const { return arrow_; }

protected:
    /** The bars' tool popups: no dimming or scaling, no Cancel button. */
    void configureAsToolPopup(bool closesOnOutsideTouch, bool okButton);
    Pixwell& pixwell() const;
    static const GuiConstants& constants();
    /** Screen size in pixels (landscape). */
    platform::CGSize screenSize() const;
    /** Touch points relative to the root group's frame origin: {end, start}. */
    std::pair<platform::CGPoint, platform::CGPoint> localPoints(const PWTouch& touch) const;
    /** Forgets the touch; answers the scene graph's count of active touches. */
    uint8_t releaseTouch(const PWTouch& touch);
    /** The touch began on the popup (not before it was shown, as the tap that opened it). */
    bool holdsTouch(const PWTouch& touch) const;
    /** Both points lie on the visible button. */
    bool pressedOn(PWButton* button, platform::CGPoint end, platform::CGPoint start) const;
    /** The point lies outside the board group. */
    bool outsideBoard(platform::CGPoint point) const;
    /** Runs the task on the main thread: at once there, else queued (never waiting). */
    void onMainThread(std::function<void()> task);
    /** Gives a node of the popup its texture without waiting for the main thread. */
    void setNodeTexture(PWNode* node, const std::string& name);
    /** Marks the popup closing; false when it already was (a second press). */
    bool beginClosing() { return !closing_.exchange(true); }
    /** Runs `block` on the global default-priority queue with the popup kept alive, then
        posts "closePopupOnTop" on this thread. The caller has begun closing. */
    void runAndClose(Block block);
    /** Posts "closePopupOnTop" from the global default-priority queue. */
    static void postCloseFromGlobalQueue();

private:
    void buildNodes();
    void buildLabels();
    void buildButtons();
    void showAnimated();
    void hideAnimated();
    void layoutBoard();
    /** From the board's top to the text's top without an icon. */
    double textBelowTitle() const;
    /** How much lower the text begins so that it starts below the icon. */
    double textDropForIcon() const;
    void layoutButtons(double cx);
    void layoutIcon(double cx);
    static double fullTitleWidth();
    void setTitleWidth(double width);
    void applyButtonStyle(PWButton& button, const PWButtonStyle& style);

    std::unique_ptr<PopupRootView> view_;
    std::unique_ptr<PopupTextureLoader> textures_;
    mutable std::mutex fieldsLock_;
    std::string title_, text_, iconName_, okButtonText_, cancelButtonText_; // guarded by fieldsLock_
    Block okBlock_, cancelBlock_;                                           // guarded by fieldsLock_
    const PWButtonStyle* btnStyle_ = nullptr;

    bool dimScreen_ = true;
    bool animateScaling_ = true;
    bool animateFadeIn_ = true;
    bool animateFadeOut_ = true;
    std::atomic<bool> hasOkBtn_{true};
    std::atomic<bool> hasCancelBtn_{false};
    bool closesOnOutsideTouch_ = false;
    Block unansweredTouchBlock_;
    std::atomic<bool> closing_{false}; // set by OK or Cancel on any thread
    bool reopenClosedViews_ = true;
    bool large_ = false;

    PWNode* screenCover_ = nullptr; // nodes owned by their groups
    PWNodeGroup* groupPopup_ = nullptr;
    PWNode* bg_ = nullptr;
    PWLabel* titleLabel_ = nullptr;
    PWLabel* textLabel_ = nullptr;
    PWNode* icon_ = nullptr;
    PWButton* btnOk_ = nullptr;
    PWButton* btnCancel_ = nullptr;
    PWNode* arrow_ = nullptr;
};

} // namespace tonaro
