/*
 * Builds a popup's scene nodes once and keeps them in step with its settings. Text and button
 * setters store a value, under fieldsLock_ or in an atomic, and hand the node change to
 * onMainThread(), usually ending in autoLayout(). Layout sizes the board first, because title,
 * text, buttons and icon are placed from its size. setVisible() starts the fades and scaling and
 * clears closing_; a touch that ends on a button sets closing_ again, queues that button's block
 * on the main queue and posts "closePopupOnTop", so one showing gives at most one answer.
 */
#include "View/Popup/PopupView.h"

#include <algorithm>
#include <cmath>

#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWButtonStyle.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/PopupRootView.h"
#include "View/Popup/PopupTextureLoader.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

namespace {

// Layout entries of the board
constexpr uint32_t kPopupBoardEntry = 42;   // size: board width and minimum height
constexpr uint32_t kPopupArrowEntry = 43;   // size: arrow
constexpr uint32_t kPopupTitleEntry = 44;   // point: title inset, offset from the top
constexpr uint32_t kPopupTextEntry = 45;    // point: text inset, offset below the title
constexpr uint32_t kPopupIconEntry = 46;    // size and point: icon, relative to the top
constexpr uint32_t kPopupFramingEntry = 47; // size height: board without text; point y: button row

constexpr uint32_t kPopupLabelColor = 0xDDDDDD;
constexpr float kPopupCoverAlpha = 0.8f;
constexpr float kPopupLargeBoardFactor = 1.3f;
constexpr float kPopupLargeButtonFactor = 1.2f;
constexpr float kPopupScaleHidden = 0.8f;
// Distance of each button's centre from the board's middle, as a share of the board's width, when
// both are shown.
constexpr double kPopupButtonSpread = 0.25;
// Free space beside and below the icon, as a share of the icon's size.
constexpr double kPopupIconClearance = 0.2;
constexpr double kPopupIconShift = 0.7;

// Two levels share these numbers: cover and group are ordered within the root group; board,
// content and arrow within the popup group. Equal values on different levels do not compete.
enum PopupDepth : uint16_t {
    kPopupCoverZ = 1,
    kPopupGroupZ = 2,
    kPopupBoardZ = 1,
    kPopupContentZ = 2,
    kPopupArrowZ = 4
};

// Keeps centred nodes on whole pixels. Under the default rounding mode ties go to the even number:
// 1125 gives 562, 1127 gives 564.
double popupRoundedHalf(double v) {
    return std::nearbyint(float(v / 2));
}

// All four edges count as inside, so a touch exactly on a button's border still presses it.
bool popupRectContains(const CGRect& r, CGPoint p) {
    return p.x >= r.origin.x && p.x <= r.origin.x + r.size.width && p.y >= r.origin.y &&
           p.y <= r.origin.y + r.size.height;
}

} // namespace

PopupView::PopupView() : PopupView(Pixwell::sharedInstance()) {}

PopupView::PopupView(Pixwell& pixwell)
    : view_(std::make_unique<PopupRootView>(pixwell, kRootZ)),
      textures_(std::make_unique<PopupTextureLoader>(pixwell)) {
    // Needs view_ for the root group and textures_ for the node textures, so it runs after both
    // are made.
    buildNodes();
}

PopupView::~PopupView() {
    textures_.reset(); // no texture arrives once the nodes go
}

// Passes a weak reference along with the task. While the constructor runs, no shared_ptr owns the
// popup yet, so that reference is empty for the tasks queued by buildNodes().
void PopupView::onMainThread(std::function<void()> task) {
    textures_->runOnMain(std::move(task), weak_from_this());
}

void PopupView::setNodeTexture(PWNode* node, const std::string& name) {
    textures_->setTexture(node, name);
}

Pixwell& PopupView::pixwell() const {
    return view_->pixwell();
}

const GuiConstants& PopupView::constants() {
    return GuiConstants::sharedInstance();
}

CGSize PopupView::screenSize() const {
    return pixwell().screenSize();
}

PWNodeGroup* PopupView::rootGroup() const {
    return view_->rootGroup();
}

// The flag changes as soon as setVisible() is called, so this is already false while the popup is
// still fading out.
bool PopupView::visible() const {
    return view_->visibleFlag();
}

// Building

void PopupView::buildNodes() {
    const CGSize screen = screenSize();
    PWNodeGroup* root = rootGroup();
    root->setSize(screen);
    // Hidden and transparent until the first show, which fades from 0 or, without the fade, sets
    // the alpha to 1.
    root->setVisible(false);
    root->setAlpha(0);

    screenCover_ = root->addNodeWithBlankTextureAtZ(kPopupCoverZ);
    screenCover_->setAlignment(0);
    screenCover_->setPosition({0, 0});
    screenCover_->setSize(screen);
    screenCover_->setColor(PWColor::colorWithHex(0x000000, kPopupCoverAlpha));

    groupPopup_ = root->addGroupAtZ(kPopupGroupZ);
    groupPopup_->setAlignment(PWNodeTemplate::kCentreAlignment);
    groupPopup_->setPosition({popupRoundedHalf(screen.width), popupRoundedHalf(screen.height)});

    bg_ = groupPopup_->addNodeWithoutTextureAtZ(kPopupBoardZ);
    setNodeTexture(bg_, "popup_board");
    bg_->setAutoSetSize(false);
    bg_->setAlignment(0);
    bg_->setPosition({0, 0});

    arrow_ = groupPopup_->addNodeWithoutTextureAtZ(kPopupArrowZ);
    setNodeTexture(arrow_, "popup_arrow");
    arrow_->setAutoSetSize(false);
    arrow_->setAlignment(7);
    arrow_->setSize(constants().getSize(kPopupArrowEntry));
    arrow_->setPosition({0, 0});
    // No method of this class shows or moves the arrow again; a popup that points at something
    // does so through arrow().
    arrow_->setVisible(false);

    icon_ = groupPopup_->addNodeWithoutTextureAtZ(kPopupContentZ);
    icon_->setAutoSetSize(false);
    icon_->setAlignment(PWNodeTemplate::kCentreAlignment);
    icon_->setVisible(false);

    buildLabels();
    buildButtons();
}

void PopupView::buildLabels() {
    const GuiConstants& c = constants();
    const CGSize screen = screenSize();
    // Provisional: autoLayout() gives both labels their real positions.
    const CGPoint centre{screen.width / 2, screen.height / 2};
    const double boardWidth = c.getSize(kPopupBoardEntry).width;
    const float spacing = pixwell().screenScale();

    titleLabel_ = groupPopup_->addLabelAtZ(kPopupContentZ, c.fontBig());
    titleLabel_->setAlignment(7);
    titleLabel_->setTextAlignment(PWLabel::kCentre);
    titleLabel_->setCharSpacing(spacing);
    titleLabel_->setColor(PWColor::colorWithHex(kPopupLabelColor));
    titleLabel_->setMultiline(false);
    titleLabel_->setTrimming(true);
    // The height of one line. textBelowTitle() adds it in, so the message begins below the title;
    // without a font it is 0.
    const float titleHeight = c.fontBig() ? c.fontBig()->size() : 0;
    titleLabel_->setSize({fullTitleWidth(), titleHeight});
    titleLabel_->setPosition(centre);

    textLabel_ = groupPopup_->addLabelAtZ(kPopupContentZ, c.fontSmall());
    textLabel_->setAlignment(7);
    textLabel_->setTextAlignment(PWLabel::kCentre);
    textLabel_->setCharSpacing(spacing);
    textLabel_->setColor(PWColor::colorWithHex(kPopupLabelColor));
    textLabel_->setAutoLineBreaks(true);
    textLabel_->setMultiline(true);
    textLabel_->setTrimming(false);
    // As tall as the screen: the label measures and draws its wrapped lines within its
    // own height, and the board follows the measured height.
    textLabel_->setSize({boardWidth - 2 * c.getPoint(kPopupTextEntry).x, screen.height});
    textLabel_->setPosition(centre);
}

void PopupView::buildButtons() {
    const PWButtonStyle* style = constants().btnStylePopup();
    btnOk_ = groupPopup_->addButtonAtZ(kPopupContentZ, style, "");
    btnOk_->setAlignment(1);
    // The task captures the button itself. okButtonText_ is not set here, so okButtonText() is
    // empty while the button reads "OK".
    PWButton* ok = btnOk_;
    onMainThread([ok] { ok->setText(platform::L("OK")); });
    btnCancel_ = groupPopup_->addButtonAtZ(kPopupContentZ, style, "");
    btnCancel_->setAlignment(1);
    PWButton* cancel = btnCancel_;
    onMainThread([cancel] { cancel->setText(platform::L("Cancel")); });
    // Matches the initial hasCancelBtn_. The constructor makes no layout, so without this line the
    // button would stay visible until the first one.
    btnCancel_->setVisible(false);
}

// Texts and icon

std::string PopupView::title() const {
    std::lock_guard guard(fieldsLock_);
    return title_;
}

void PopupView::setTitle(std::string title) {
    {
        std::lock_guard guard(fieldsLock_);
        // title_ starts empty, so a first call with an empty title queues nothing either.
        if (title == title_) return;
        title_ = title;
    }
    // Outside the lock on purpose: on the main thread the task runs at once, and with an icon
    // shown the layout calls title(), which takes fieldsLock_ again. The mutex is not recursive,
    // so holding it here would deadlock.
    onMainThread([this, title] {
        titleLabel_->setText(title);
        autoLayout();
    });
}

std::string PopupView::text() const {
    std::lock_guard guard(fieldsLock_);
    return text_;
}

void PopupView::setText(std::string text) {
    {
        std::lock_guard guard(fieldsLock_);
        if (text == text_) return;
        text_ = text;
    }
    onMainThread([this, text] {
        textLabel_->setText(text);
        autoLayout();
    });
}

void PopupView::offerCancel(std::string buttonText) {
    // An empty text leaves the button's present caption, "Cancel" unless it was changed.
    setCancelButtonText(std::move(buttonText));
    setHasCancelBtn(true);
}

std::string PopupView::icon() const {
    std::lock_guard guard(fieldsLock_);
    return iconName_;
}

void PopupView::setIcon(std::string name) {
    {
        std::lock_guard guard(fieldsLock_);
        iconName_ = name;
    }
    setNodeTexture(icon_, name);
    // The visibility must change before the layout, because textDropForIcon() and layoutIcon()
    // read it from the node. Hiding makes no layout: the lowered text and the narrowed title stay
    // until the next one.
    onMainThread([this, shown = !name.empty()] {
        icon_->setVisible(shown);
        if (shown) autoLayout();
    });
}

void PopupView::setTextColor(const PWColor& color) {
    onMainThread([this, color] { textLabel_->setColor(color); });
}

// Buttons

void PopupView::setHasOkBtn(bool has) {
    // Comparing and storing are one step, so two threads setting the same new value queue one
    // layout. The layout reads the flags when it runs and therefore sees the latest ones.
    if (hasOkBtn_.exchange(has) == has) return;
    onMainThread([this] { autoLayout(); });
}

void PopupView::setHasCancelBtn(bool has) {
    if (hasCancelBtn_.exchange(has) == has) return;
    onMainThread([this] { autoLayout(); });
}

std::string PopupView::okButtonText() const {
    std::lock_guard guard(fieldsLock_);
    return okButtonText_;
}

void PopupView::setOkButtonText(std::string text) {
    // An empty text is stored, but the button keeps its caption.
    if (!text.empty()) onMainThread([this, text] { btnOk_->setText(text); });
    std::lock_guard guard(fieldsLock_);
    okButtonText_ = std::move(text);
}

std::string PopupView::cancelButtonText() const {
    std::lock_guard guard(fieldsLock_);
    return cancelButtonText_;
}

void PopupView::setCancelButtonText(std::string text) {
    if (!text.empty()) onMainThread([this, text] { btnCancel_->setText(text); });
    std::lock_guard guard(fieldsLock_);
    cancelButtonText_ = std::move(text);
}

void PopupView::setButtonsMultiline(bool multiline) {
    for (PWButton* button : {btnOk_, btnCancel_}) {
        button->setMultiline(multiline);
        button->setLabelAlignment(PWNodeTemplate::kCentreAlignment);
    }
}

void PopupView::setBtnStyle(const PWButtonStyle* style) {
    if (!style) return;
    btnStyle_ = style;
    onMainThread([this, style] {
        applyButtonStyle(*btnOk_, *style);
        applyButtonStyle(*btnCancel_, *style);
    });
}

// Carries the caption over to the new style. The widening for a large popup comes last and starts
// from the size the button has after setStyle(): 100 becomes 120, with the height unchanged.
void PopupView::applyButtonStyle(PWButton& button, const PWButtonStyle& style) {
    const std::string text = button.getText();
    button.setStyle(style);
    if (!text.empty()) button.setText(text);
    if (!large_) return;
    const CGSize size = button.size();
    button.setSize({double(float(size.width) * kPopupLargeButtonFactor), size.height});
}

// Answers a copy, so the block runs without fieldsLock_ held and may itself call the popup's
// setters.
PopupView::Block PopupView::okBlock() const {
    std::lock_guard guard(fieldsLock_);
    return okBlock_;
}

void PopupView::setOkBlock(Block block) {
    std::lock_guard guard(fieldsLock_);
    okBlock_ = std::move(block);
}

PopupView::Block PopupView::cancelBlock() const {
    std::lock_guard guard(fieldsLock_);
    return cancelBlock_;
}

void PopupView::setCancelBlock(Block block) {
    std::lock_guard guard(fieldsLock_);
    cancelBlock_ = std::move(block);
}

void PopupView::configureAsToolPopup(bool closesOnOutsideTouch, bool okButton) {
    dimScreen_ = false;
    animateScaling_ = false;
    closesOnOutsideTouch_ = closesOnOutsideTouch;
    // Both setters queue a layout only on a change; a new popup already has OK and no Cancel.
    setHasCancelBtn(false);
    setHasOkBtn(okButton);
}

// Layout

void PopupView::autoLayout() {
    layoutBoard();
    const double cx = std::nearbyint(float(groupPopup_->size().width / 2));
    // y grows upwards: the top is the origin plus the height, and the layout entries measured down
    // from it are negative.
    const double bgTop = bg_->frame().origin.y + bg_->size().height;
    const GuiConstants& c = constants();
    titleLabel_->setPosition({cx, bgTop + c.getPoint(kPopupTitleEntry).y});
    textLabel_->setPosition({cx, bgTop - textBelowTitle() - textDropForIcon()});
    layoutButtons(cx);
    layoutIcon(cx);
}

// With a title offset of −20, a title height of 30 and a text offset of −10 this is 20 + 30 + 10 =
// 60.
double PopupView::textBelowTitle() const {
    const GuiConstants& c = constants();
    return -c.getPoint(kPopupTitleEntry).y + titleLabel_->size().height - c.getPoint(kPopupTextEntry).y;
}

double PopupView::textDropForIcon() const {
    if (!icon_->visible()) return 0;
    // The icon sits at the title's row: the text's first line begins below it.
    const GuiConstants& c = constants();
    const CGSize icon = c.getSize(kPopupIconEntry);
    // With an icon offset of −40 and a height of 48: 40 + 24 + 10 (9.6 rounded up) = 74. Text that
    // would begin at 60 then drops by 14; text already lower does not move.
    const double belowIcon =
        -c.getPoint(kPopupIconEntry).y + icon.height / 2 + std::ceil(kPopupIconClearance * icon.height);
    return std::max(0.0, belowIcon - textBelowTitle());
}

void PopupView::layoutBoard() {
    const GuiConstants& c = constants();
    const CGSize board = c.getSize(kPopupBoardEntry);
    // The parts that grow the board: its height without text, the measured message scaled to
    // pixels, the title's offset and the drop for the icon.
    const double wanted = c.getSize(kPopupFramingEntry).height +
                          double(textLabel_->textHeight() * pixwell().screenScale()) -
                          c.getPoint(kPopupTitleEntry).y + textDropForIcon();
    // The screen caps the wanted height, but the board's minimum is applied last and wins even on
    // a lower screen.
    const double height = std::max(board.height, std::min(screenSize().height, wanted));
    double width = board.width;
    if (large_) width = double(float(width) * kPopupLargeBoardFactor);
    groupPopup_->setSize({width, height});
    bg_->setSize({width, height});
}

void PopupView::layoutButtons(double cx) {
    const double rowY = bg_->frame().origin.y + constants().getPoint(kPopupFramingEntry).y;
    const bool ok = hasOkBtn(), cancel = hasCancelBtn();
    btnOk_->setVisible(ok);
    btnCancel_->setVisible(cancel);
    // On a board 600 wide with its middle at 300, OK stands at 150 and Cancel at 450.
    const double spread = kPopupButtonSpread * bg_->size().width;
    if (ok && cancel) {
        btnOk_->setPosition({std::nearbyint(float(cx - spread)), rowY});
        btnCancel_->setPosition({std::nearbyint(float(cx + spread)), rowY});
        return;
    }
    // A lone button takes the middle. The hidden one lies at the same place but gets no touches,
    // as pressedOn() refuses invisible buttons.
    btnOk_->setPosition({cx, rowY});
    btnCancel_->setPosition({cx, rowY});
}

void PopupView::layoutIcon(double cx) {
    if (!icon_->visible()) {
        // An icon shown earlier may have narrowed the title.
        setTitleWidth(fullTitleWidth());
        return;
    }
    const GuiConstants& c = constants();
    const CGSize size = c.getSize(kPopupIconEntry);
    const CGPoint at = c.getPoint(kPopupIconEntry);
    icon_->setSize(size);
    icon_->setPosition({at.x, at.y + groupPopup_->size().height});
    const std::shared_ptr<PWFont>& font = titleLabel_->font();
    const float titleWidth = font ? font->getWidthOfText(title(), titleLabel_->charSpacing()) : 0;
    const double titleLeft = cx - titleWidth / 2;
    const CGRect f = icon_->frame();
    // Moves the icon only when it would come too near the title. Icon 40 wide, title from 100: a
    // right edge at 92 or beyond moves the centre to 100 − 28 = 72. The centre stays at least one
    // icon width from the board's left edge.
    if (f.origin.x + f.size.width >= titleLeft - kPopupIconClearance * size.width)
        icon_->setPosition({std::nearbyint(float(std::max(size.width, titleLeft - kPopupIconShift * size.width))),
                            icon_->position().y});
    // A title too long for the space beside the icon is trimmed there rather than drawn under it.
    const CGRect placed = icon_->frame();
    // Doubled because the title is centred on cx. With cx 300 and a 40 wide icon centred at 40,
    // the edge is 60, plus 8 of clearance: 2 × (300 − 68) = 464.
    const double besideIcon =
        2 * (cx - (placed.origin.x + placed.size.width + std::ceil(kPopupIconClearance * size.width)));
    setTitleWidth(std::min(fullTitleWidth(), besideIcon));
}

void PopupView::setTitleWidth(double width) {
    const CGSize size = titleLabel_->size();
    if (size.width != width)
        titleLabel_->setSize({width, size.height}); // a new size lays the title out again
}

// Taken from the plain board width; a large popup widens the board, not the title.
double PopupView::fullTitleWidth() {
    const GuiConstants& c = constants();
    return c.getSize(kPopupBoardEntry).width - 2 * c.getPoint(kPopupTitleEntry).x;
}

void PopupView::setFrame(const CGRect& frame) {
    PWNodeGroup* root = rootGroup();
    if (root->frame() == frame) return;
    root->setPosition(frame.origin);
    root->setSize(frame.size);
    // The cover follows the root so that it dims the whole frame; the board group keeps its
    // position.
    screenCover_->setSize(root->size());
}

// Showing

void PopupView::setVisible(bool visible) {
    // A popup built on a job's thread is the main thread's once shown there.
    if (visible && platform::isMainThread()) textures_->handOver();
    // A repeated show ends here: it neither replays the animations nor clears closing_.
    if (view_->visibleFlag() == visible) return;
    view_->storeVisible(visible);
    if (visible)
        showAnimated();
    else
        hideAnimated();
}

void PopupView::showAnimated() {
    // Lets a popup that was closed and is shown again accept OK and Cancel once more.
    closing_.store(false);
    PWNodeGroup* root = rootGroup();
    screenCover_->setVisible(dimScreen_);
    root->setVisible(true);
    if (animateFadeIn_) {
        root->finishAnimations();
        root->addAnimation(PWAnimation::fade(kAnimationSeconds, 0, 1));
    } else {
        root->setAlpha(1);
    }
    if (animateScaling_) {
        groupPopup_->finishAnimations();
        groupPopup_->addAnimation(PWAnimation::scale(kAnimationSeconds, kPopupScaleHidden, 1));
    }
}

void PopupView::hideAnimated() {
    PWNodeGroup* root = rootGroup();
    if (animateFadeOut_) {
        root->removeAnimations();
        PWAnimation fade = PWAnimation::fade(kAnimationSeconds, 1, 0);
        // The root must stay visible while it fades, so hiding it is left to the end of the
        // animation.
        fade.setHideWhenFinished(true);
        root->addAnimation(fade);
    } else {
        root->setVisible(false);
    }
    if (animateScaling_) {
        groupPopup_->finishAnimations();
        groupPopup_->addAnimation(PWAnimation::scale(kAnimationSeconds, 1, kPopupScaleHidden));
    }
}

// Touches

std::pair<CGPoint, CGPoint> PopupView::localPoints(const PWTouch& touch) const {
    const CGPoint o = rootGroup()->frame().origin;
    const CGPoint end = touch.pos(), start = touch.posStart();
    return {{end.x - o.x, end.y - o.y}, {start.x - o.x, start.y - o.y}};
}

uint8_t PopupView::releaseTouch(const PWTouch& touch) {
    // The touch is dropped from this popup's own record; the count comes from the scene graph's
    // handler, where touchEnded() takes 1 to mean that no other finger is down.
    view_->releaseTouch(touch.touchId());
    return pixwell().touchHandler().getTouchCount();
}

bool PopupView::holdsTouch(const PWTouch& touch) const {
    return view_->isTouchedBy(touch);
}

bool PopupView::pressedOn(PWButton* button, CGPoint end, CGPoint start) const {
    if (!button->visible()) return false;
    CGRect f = button->frame();
    // Button frames are relative to the popup group, the points to the root group, so the frame is
    // moved by the group's origin before comparing.
    const CGPoint o = groupPopup_->frame().origin;
    f.origin.x += o.x;
    f.origin.y += o.y;
    return popupRectContains(f, end) && popupRectContains(f, start);
}

bool PopupView::outsideBoard(CGPoint point) const {
    return !popupRectContains(groupPopup_->frame(), point);
}

bool PopupView::touchBegan(const PWTouch& touch) {
    // Remembered so that holdsTouch() can tell this touch from one that began before the popup was
    // shown.
    view_->holdTouch(touch.touchId());
    return true;
}

bool PopupView::touchMoved(const PWTouch&) {
    return true;
}

bool PopupView::touchEnded(const PWTouch& touch) {
    const auto [end, start] = localPoints(touch);
    // Released before the check for closing, so that a touch ending on a closing popup is not left
    // held.
    const uint8_t active = releaseTouch(touch);
    if (closing()) return true;
    if (pressedOn(btnOk_, end, start))
        okBtnTouched();
    else if (pressedOn(btnCancel_, end, start))
        cancelBtnTouched();
    else if (active == 1 && closesOnOutsideTouch_ && outsideBoard(start))
        cancelBtnTouched();
    else if (unansweredTouchBlock_)
        unansweredTouchBlock_();
    return true;
}

void PopupView::okBtnTouched() {
    // A second press before the next show stops here, so the block is not queued twice.
    if (!beginClosing()) return;
    runAndClose(okBlock());
}

void PopupView::cancelBtnTouched() {
    if (!beginClosing()) return;
    runAndClose(cancelBlock());
}

void PopupView::runAndClose(Block block) {
    // Holds the popup until the block has run, even if its other owners let go on closing. It is
    // null when no shared_ptr owns the popup; the block runs all the same.
    std::shared_ptr<PopupView> keepAlive = weak_from_this().lock();
    // After the touch that closes the popup, on the main thread, which owns the views.
    platform::DispatchQueue::main().async(
        [block = std::move(block), keepAlive = std::move(keepAlive)]() mutable {
            if (block) block();
            keepAlive.reset();
        });
    // Does not wait for the block: called on the main thread, this post returns before the queued
    // block starts.
    platform::NotificationCenter::defaultCenter().post("closePopupOnTop");
}

void PopupView::postCloseFromGlobalQueue() {
    // The task captures nothing of the popup, so the popup may be gone by the time it runs.
    platform::DispatchQueue::global(platform::QueuePriority::Default).async([] {
        platform::NotificationCenter::defaultCenter().post("closePopupOnTop");
    });
}

} // namespace tonaro
