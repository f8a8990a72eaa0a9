/*
 * Builds and runs a board that sits over a dimmed cover: the constructor makes the nodes hidden
 * and without positions, setFrame() and relayout() size and place them, and setVisible() fades the
 * root group in or out. Subclasses hook in through virtual methods: contentHeight() feeds the
 * board's height, layoutContent() receives the result, willShow() and update() run before a
 * fade-in, and controlTouched() gets a finished touch before the outside-tap test. Background code
 * may call setVisible(), which passes itself to the main thread. The remaining helpers create
 * labels and buttons, test hits, show messages and fill text patterns.
 */
#include "View/Trovary/TrovaryPanel.h"

#include <algorithm>
#include <cmath>

#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupController.h"
#include "View/Popup/PopupView.h"
#include "View/Controllers/ViewMainThreadSteps.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {
// Entry numbers for the GuiConstants lookups: the title entry is read here as a point, the board
// and row entries as sizes.
constexpr uint32_t kPopupBoardEntry = 42, kPopupTitleEntry = 44, kPopupRowEntry = 47;
constexpr uint32_t kPanelTitleColor = 0xD3D7DA;
constexpr float kPanelCoverAlpha = 0.5f;
} // namespace

// The root starts invisible at alpha 0, so the first showing fades from 0. Depths count within a
// group: the cover is at 1 and the popup group at 2 in the root; inside the popup group the
// background is at 1, labels at 2 and the icon at 3.
TrovaryPanel::TrovaryPanel(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, const std::string& title,
                           const std::string& icon, Layout layout, Services services)
    : ViewTemplate(pixwell), layout_(layout), services_(std::move(services)) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    createRootGroupInGroup(parent, z);
    PWNodeGroup* root = rootGroup();
    root->setVisible(false);
    root->setAlpha(0);
    screenCover_ = root->addNodeWithBlankTextureAtZ(1);
    screenCover_->setAlignment(0);
    screenCover_->setColor(PWColor::colorWithHex(0x000000, kPanelCoverAlpha));
    groupPopup_ = root->addGroupAtZ(2);
    groupPopup_->setAlignment(4);
    bg_ = groupPopup_->addNodeAtZ(1, std::string("popup_board"));
    bg_->setAlignment(0);
    icon_ = groupPopup_->addNodeAtZ(3, icon);
    icon_->setAlignment(4);
    // Set once here; relayout() only moves the icon and reads this size to shift the title.
    icon_->setSize(gc.getSize(layout_.iconEntry));
    titleLabel_ = groupPopup_->addLabelAtZ(2, gc.fontBig());
    titleLabel_->setAlignment(7);
    titleLabel_->setTextAlignment(1);
    titleLabel_->setCharSpacing(gc.scaleFactorTex());
    titleLabel_->setTrimming(layout_.titleBesideIcon);
    titleLabel_->setColor(PWColor::colorWithHex(kPanelTitleColor));
    titleLabel_->setText(platform::L(title));
}

void TrovaryPanel::setFrame(const platform::CGRect& frame) {
    // An equal frame skips the layout, so a change of content alone has to go through relayout().
    if (rootGroup()->frame() == frame) return;
    ViewTemplate::setFrame(frame);
    relayout();
}

void TrovaryPanel::relayout() {
    const platform::CGRect frame = rootGroup()->frame();
    const GuiConstants& gc = GuiConstants::sharedInstance();
    screenCover_->setPosition({0, 0});
    screenCover_->setSize(frame.size);
    const double w = gc.getSize(layout_.widthEntry).width;
    const double smallest = gc.getSize(layout_.minHeightEntry ? layout_.minHeightEntry : layout_.widthEntry).height;
    // The title's y is an offset from the board's top edge, so a negative one adds to the height.
    // With a row height of 60, a content height of 100 and a title y of -40, the sum is 60 + 100 +
    // 40 = 200; a smallest height of 220 would win over it.
    const double h = std::max(smallest, gc.getSize(kPopupRowEntry).height + contentHeight() -
                                            gc.getPoint(kPopupTitleEntry).y);
    const platform::CGPoint shift = layout_.offsetEntry ? gc.getPoint(layout_.offsetEntry) : platform::CGPoint{};
    groupPopup_->setSize({w, h});
    // Rounding keeps the centre on whole coordinates: a frame 1025 wide gives 512.5, which rint()
    // turns into 512 in the default rounding mode. The shift is added afterwards, unrounded.
    groupPopup_->setPosition(
        {shift.x + std::rint(frame.size.width * 0.5), shift.y + std::rint(frame.size.height * 0.5)});
    bg_->setPosition({0, 0});
    bg_->setSize({w, h});
    icon_->setPosition({gc.getPoint(layout_.iconEntry).x, gc.getPoint(layout_.iconEntry).y + h});
    const double fontSize = gc.fontBig() ? gc.fontBig()->size() : 0;
    const double inset = gc.getPoint(kPopupTitleEntry).x;
    if (layout_.titleBesideIcon) {
        titleLabel_->setSize({gc.getSize(kPopupBoardEntry).width - 2 * inset, fontSize});
        titleLabel_->setPosition({std::rint(w * 0.5) + icon_->size().width * 0.5, h + gc.getPoint(kPopupTitleEntry).y});
    } else {
        titleLabel_->setSize({w - 4 * inset, fontSize});
        titleLabel_->setPosition({std::rint(w * 0.5), h + gc.getPoint(kPopupTitleEntry).y});
    }
    // Last, because the subclass gets the final board size and may rely on the nodes placed above.
    layoutContent(w, h);
}

void TrovaryPanel::setVisible(bool visible) {
    // An action in the background shows or hides its panel on the main thread.
    if (handedToMain(*this, [this, visible] { setVisible(visible); })) return;
    if (visible == this->visible()) return;
    PWNodeGroup* root = rootGroup();
    if (visible) {
        // Content is prepared while the panel still counts as hidden, so the fade starts with the
        // current state on the board.
        willShow();
        screenCover_->setVisible(true);
        update();
        // A fade-out still running is set to hide the root when it finishes, so it is ended before
        // the root is shown.
        root->finishAnimations();
        ViewTemplate::setVisible(true);
        root->addAnimation(PWAnimation::fade(kFadeSeconds, root->color().alpha(), 1));
        return;
    }
    ViewTemplate::setVisible(false);
    root->setVisible(true); // until the fade ends
    root->removeAnimations();
    // Starts from the alpha reached so far: hiding during a fade-in that stands at 0.4 runs from
    // 0.4 to 0 without a jump.
    PWAnimation fade = PWAnimation::fade(kFadeSeconds, root->color().alpha(), 0);
    fade.setHideWhenFinished(true);
    root->addAnimation(fade);
}

PWLabel* TrovaryPanel::addTextLabel(uint32_t color, bool trimming) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    PWLabel* label = groupPopup_->addLabelAtZ(2, gc.fontSmall());
    label->setAlignment(7);
    label->setTextAlignment(1);
    label->setCharSpacing(gc.scaleFactorTex());
    label->setColor(PWColor::colorWithHex(color));
    label->setAutoLineBreaks(true);
    label->setMultiline(true);
    label->setTrimming(trimming);
    return label;
}

double TrovaryPanel::heightOfText(const PWLabel& label) {
    const double text = label.textHeight();
    const GuiConstants& gc = GuiConstants::sharedInstance();
    return text > 0 ? text : (gc.fontSmall() ? gc.fontSmall()->size() : 0);
}

PWButton* TrovaryPanel::addBottomButton(uint16_t z, const std::string& icon, const std::string& text) {
    PWButton* button = groupPopup_->addButtonAtZ(z, GuiConstants::sharedInstance().btnStyleBottom(), icon);
    button->setAlignment(0);
    button->setText(platform::L(text));
    return button;
}

// A null button counts as not hit, so callers may pass one they did not create.
bool TrovaryPanel::isHit(PWButton* button, const PWTouch& touch, bool includingText) {
    if (!button || !button->visible() || button->state() == kBtnDisabled) return false;
    const platform::CGRect frame = includingText ? button->getAbsoluteFrameIncludingText() : button->getAbsoluteFrame();
    return platform::CGRectContainsPoint(frame, touch.pos()) && platform::CGRectContainsPoint(frame, touch.posStart());
}

void TrovaryPanel::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
}

void TrovaryPanel::touchEnded(const PWTouch& touch) {
    if (!controlTouched(touch)) {
        // Only the start point is tested: a touch dragged from the board to the outside leaves the
        // panel open, while one that starts outside closes it wherever it ends.
        const platform::CGRect board = groupPopup_->getAbsoluteFrame();
        if (!platform::CGRectContainsPoint(board, touch.posStart()) && closesOnOutsideTouch()) setVisible(false);
    }
    removeTouchId(touch.touchId());
}

PopupController& TrovaryPanel::popups() const {
    return services_.popups ? *services_.popups : PopupController::sharedInstance();
}

void TrovaryPanel::runInBackground(std::function<void()> task) const {
    if (services_.runInBackground) {
        services_.runInBackground(std::move(task));
        return;
    }
    platform::DispatchQueue::global(platform::QueuePriority::Default).async(std::move(task));
}

// The title is looked up in the string table but the text is shown as passed, so callers localize
// it first, for example with localized().
std::shared_ptr<PopupView> TrovaryPanel::showMessage(const std::string& title, const std::string& text,
                                                     const std::string& icon, bool onTop) const {
    auto popup = std::make_shared<PopupView>(pixwell_);
    popup->setTitle(platform::L(title));
    popup->setText(text);
    popup->setIcon(icon);
    popups().showPopup(popup, onTop);
    return popup;
}

// Scans once from left to right: "%@ of %i" with "A" and "3" gives "A of 3". Inserted values are
// not scanned again, so a "%i" inside a value stays as it is. Tokens beyond the last value remain
// in the output, and surplus values are ignored.
std::string TrovaryPanel::formatText(const std::string& pattern, const std::vector<std::string>& values) {
    static constexpr const char* kTokens[] = {"%@", "%i", "%lu", "%.0f"};
    std::string out;
    size_t next = 0;
    for (size_t at = 0; at < pattern.size();) {
        size_t length = 0;
        if (pattern[at] == '%' && next < values.size())
            for (const char* token : kTokens)
                if (pattern.compare(at, std::char_traits<char>::length(token), token) == 0)
                    length = std::char_traits<char>::length(token);
        if (length == 0) {
            out += pattern[at++];
            continue;
        }
        out += values[next++];
        at += length;
    }
    return out;
}

// The lookup comes before the filling, so the table's key is the pattern with its tokens still in
// it.
std::string TrovaryPanel::localized(const std::string& pattern, const std::vector<std::string>& values) {
    return formatText(platform::L(pattern), values);
}

} // namespace tonaro
