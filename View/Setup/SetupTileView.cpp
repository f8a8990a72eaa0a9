/*
 * Builds one settings tile, with a title, a detail text and optional controls, and reports touches
 * on it through blocks set by its owner. The boards and labels are made at once in build(), while
 * checkbox, buttons, pull-down and slider are created when a setter first asks for them. Each
 * control has a flag that tells whether the tile uses it and a node that may be null, so the code
 * tests both before acting on it. Touches change the control first and then run the blocks, which
 * read the new value back through the getters. autoLayout() places whatever nodes exist at that
 * moment.
 */
#include "View/Setup/SetupTileView.h"

#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWPulldown.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "View/Common/GuiConstants.h"
#include "View/Inspector/RenderPause.h"
#include "platform/HostTime.h"

namespace tonaro {

namespace {

// Colours are 0xRRGGBB values for PWColor::colorWithHex().
constexpr uint32_t kBoardColor = 0x1C2A32;
constexpr uint32_t kTopBandColor = 0x202E36;
constexpr uint32_t kLeftLineColor = 0x697378;
constexpr uint32_t kTitleColor = 0xFFFFFF;
constexpr uint32_t kDetailColor = 0x7EA2B9;
constexpr uint32_t kPulldownOpenLabelColor = 0x0A394F;
constexpr uint32_t kEmptyColor = 0x19242A;
constexpr uint8_t kDetailLines = 2;
// Share of the font size by which the detail label is moved for each line after the first.
constexpr float kDetailLineShift = 0.7f;
// Measured in slider heights, whereas kLargeDetailShift counts in font sizes.
constexpr float kSliderDetailRise = 1.5f;
constexpr float kLargeDetailShift = 1.5f;
constexpr uint8_t kAnchorBottomLeft = 0, kAnchorBottomRight = 2, kAnchorMiddleLeft = 3;
// The pull-down has the highest z, so its open list lies over the tile's other controls.
constexpr uint16_t kBoardZ = 1, kTopBandZ = 2, kControlZ = 3, kPulldownZ = 4;
constexpr int32_t kLabelCentred = 1;
constexpr int32_t kTextLeft = 0, kTextRight = 2;

platform::CGPoint plus(platform::CGPoint p, double dx, double dy) {
    return {p.x + dx, p.y + dy};
}

// Yields 0 for a missing label or font, so the layout goes on with a height of 0 instead of
// reading through null.
float fontSizeOf(const PWLabel* label) {
    return label && label->font() ? label->font()->size() : 0.0f;
}

} // namespace

SetupTileView::SetupTileView(PWNodeGroup* parent, uint16_t z) : SetupTileView(Pixwell::sharedInstance(), parent, z) {}

SetupTileView::SetupTileView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z) : ViewTemplate(pixwell) {
    createRootGroupInGroup(parent, z);
    build();
    ViewTemplate::setVisible(true);
}

SetupTileView::~SetupTileView() = default;

const GuiConstants& SetupTileView::gc() const {
    return GuiConstants::sharedInstance();
}

// Makes the parts that every tile has. Positions and sizes wait for autoLayout(), and the labels
// stay hidden until they have a text.
void SetupTileView::build() {
    PWNodeGroup* root = rootGroup();
    const auto board = [root](uint16_t z, uint32_t color) {
        PWNode* node = root->addNodeWithBlankTextureAtZ(z);
        node->setAlignment(kAnchorBottomLeft);
        node->setAutoSetSize(false);
        node->setColor(PWColor::colorWithHex(color));
        node->setOpaque(true);
        return node;
    };
    bg_ = board(kBoardZ, kBoardColor);
    bgTop_ = board(kTopBandZ, kTopBandColor);
    leftLine_ = board(kControlZ, kLeftLineColor);
    titleLabel_ = root->addLabelAtZ(kControlZ, gc().fontMedium());
    titleLabel_->setAlignment(kAnchorBottomLeft);
    titleLabel_->setTextAlignment(kTextLeft);
    titleLabel_->setColor(PWColor::colorWithHex(kTitleColor));
    titleLabel_->setVisible(false);
    detailLabel_ = root->addLabelAtZ(kControlZ, gc().fontMedium());
    detailLabel_->setAlignment(kAnchorBottomRight);
    detailLabel_->setTextAlignment(kTextRight);
    detailLabel_->setColor(PWColor::colorWithHex(kDetailColor));
    detailLabel_->setMultiline(true);
    detailLabel_->setAutoLineBreaks(true);
    detailLabel_->setAutoLineBreakLimit(kDetailLines);
    detailLabel_->setVisible(false);
}

// Layout

void SetupTileView::setFrame(const platform::CGRect& frame) {
    // The root must have its new size before autoLayout(), which derives everything from it.
    // update() comes last and runs the update block on a finished layout. An unchanged frame skips
    // all of this, the block included.
    if (!rootGroup() || rootGroup()->frame() == frame) return;
    // Lasts until the function returns, so the layout and the update block both run inside the
    // pause.
    RenderPause pause(pixwell_.renderThread());
    rootGroup()->setPosition(frame.origin);
    rootGroup()->setSize(frame.size);
    autoLayout();
    update();
}

void SetupTileView::setVisible(bool visible) {
    ViewTemplate::setVisible(visible);
}

// Places every node that exists now, shown or not, so a control that is switched on again is
// already in place. Table points for the right-hand controls count from the board's right edge:
// with a board 298 wide, an entry of (-40, 10) puts a button at (258, 10).
void SetupTileView::autoLayout() {
    const GuiConstants& L = gc();
    const platform::CGSize size = rootGroup()->size();
    const platform::CGPoint inset = L.getPoint(kBoardInsetEntry);
    bg_->setPosition({inset.x, 0});
    // With a root of 300 by 100 and an inset of (2, 2) the board measures 298 by 98. A band 20
    // high then starts at y = 78.
    bg_->setSize({size.width - inset.x, size.height - inset.y});
    const platform::CGSize B = bg_->size();
    const double band = float(L.getSize(kTopBandEntry).height);
    bgTop_->setPosition({inset.x, B.height - band});
    bgTop_->setSize({B.width, band});
    leftLine_->setPosition({inset.x, 0});
    leftLine_->setSize({pixwell_.screenScale(), B.height});
    titleLabel_->setSize({B.width, fontSizeOf(titleLabel_)});
    titleLabel_->setPosition(plus(L.getPoint(kTitleEntry), 0, B.height));
    layoutDetail(B.width);
    if (button_) button_->setPosition(plus(L.getPoint(kButtonEntry), B.width, 0));
    // Beside a checkbox the second button moves to the left, at 5 % of the board's width (14.9 for
    // 298), because the right edge is the checkbox's place.
    if (button2_)
        button2_->setPosition(checkbox_ ? platform::CGPoint{0.05 * B.width, L.getPoint(kButton2Entry).y}
                                        : plus(L.getPoint(kButton2Entry), B.width, 0));
    if (checkbox_) checkbox_->setPosition(plus(L.getPoint(kCheckboxEntry), B.width, 0));
    if (pulldown_) {
        platform::CGSize pulldownSize = L.getSize(kPulldownEntry);
        // createPulldown() widens by the same factor, so the size set at creation and the one set
        // here agree.
        if (pulldownWide_) pulldownSize.width *= kWidePulldownFactor;
        pulldown_->setSize(pulldownSize);
        pulldown_->setPosition(plus(L.getPoint(pulldownWide_ ? kWidePulldownEntry : kPulldownEntry), B.width, 0));
    }
    if (slider_) {
        const platform::CGPoint p = L.getPoint(kSliderEntry);
        // The slider's margin is taken off both ends, and from the root's width rather than the
        // board's: 300 with a margin of 20 leaves 260.
        const double width = size.width - 2 * p.x;
        slider_->setSize({width, L.getSize(kSliderEntry).height});
        slider_->setBoardSize({L.getSize(kSliderBoardEntry).width + width, L.getSize(kSliderBoardEntry).height});
        slider_->setPosition(p);
    }
}

// Finds the detail label's place from its line count and from the controls the tile uses. It has
// to run again whenever the text or the font changes.
void SetupTileView::layoutDetail(double boardWidth) {
    const GuiConstants& L = gc();
    const float fontSize = fontSizeOf(detailLabel_);
    double dx = 0, dy = 0;
    // Two lines at font size 20 move the label by 1 * 20 * 0.7 = 14.
    if (detailLabel_->multiline() && detailLabel_->multilineCount() >= 2)
        dy += (detailLabel_->multilineCount() - 1) * fontSize * kDetailLineShift;
    if (hasSlider_) {
        // Subtracting the detail entry's x cancels the one added at the end, so the label's x
        // becomes the board's width less the slider's margin, 298 - 20 = 278. It is also raised,
        // by one and a half slider heights.
        dx -= L.getPoint(kDetailEntry).x + L.getPoint(kSliderEntry).x;
        dy += kSliderDetailRise * L.getSize(kSliderEntry).height;
    } else if (!hasButton_ && !hasCheckbox_ && !hasPulldown_) {
        // With no control beside it the text may use the checkbox's room, so it is shifted by that
        // entry's offset with the sign turned: -40 becomes +40.
        dx = -L.getPoint(kCheckboxEntry).x;
    }
    if (largeDetailLabel_) dx += kLargeDetailShift * fontSize;
    const platform::CGPoint p = L.getPoint(kDetailEntry);
    // The entry's x also changes the width: -60 on a board 298 wide leaves 238 for the text.
    detailLabel_->setSize({boardWidth + p.x, fontSize});
    detailLabel_->setPosition({p.x + boardWidth + dx, p.y + dy});
}

// The update block runs first because it may set texts and controls, and the visibility below is
// worked out from the result. The block must not call update() itself, which would recurse without
// end. An empty tile skips everything, its block too.
void SetupTileView::update() {
    if (empty_) return;
    run(updateBlock_);
    titleLabel_->setVisible(!title().empty());
    detailLabel_->setVisible(!detail().empty());
    if (checkbox_) checkbox_->setVisible(hasCheckbox_);
    if (pulldown_) pulldown_->setVisible(hasPulldown_);
    if (slider_) slider_->setVisible(hasSlider_);
    if (button_) button_->setVisible(hasButton_);
    if (button2_) button2_->setVisible(hasButton2_);
}

// Texts

std::string SetupTileView::title() const {
    // Returns a copy made under the lock, so the caller's string does not change when another
    // thread sets a new title.
    std::lock_guard guard(textLock_);
    return title_;
}

// The lock covers the comparison and the stored string only and is released before the label is
// touched. An unchanged title costs no label work. No layout is needed, as the title's place does
// not depend on its text.
void SetupTileView::setTitle(const std::string& title) {
    {
        std::lock_guard guard(textLock_);
        if (title == title_) return;
        title_ = title;
    }
    titleLabel_->setText(title);
    titleLabel_->setVisible(!title.empty());
}

std::string SetupTileView::detail() const {
    std::lock_guard guard(textLock_);
    return detail_;
}

void SetupTileView::setDetail(const std::string& detail) {
    {
        std::lock_guard guard(textLock_);
        if (detail == detail_) return;
        detail_ = detail;
    }
    detailLabel_->setText(detail);
    // The new text may have another number of lines, which moves the label, so the layout follows
    // setText() and not the other way round.
    autoLayout();
    detailLabel_->setVisible(!detail.empty());
}

// The font size decides the label's height and its shift per line, so a new font needs a new
// layout.
void SetupTileView::setDetailFont(std::shared_ptr<PWFont> font) {
    detailLabel_->setFont(std::move(font));
    autoLayout();
}

// Checkbox

void SetupTileView::setHasCheckbox(bool has) {
    // The node is made on first use and afterwards only hidden or shown, so it keeps its state
    // while switched off. Its position comes from autoLayout(), not from here.
    if (has == hasCheckbox_) return;
    hasCheckbox_ = has;
    if (has && !checkbox_) {
        checkbox_ = rootGroup()->addNodeAtZ(kControlZ, std::vector<std::string>{"btn_checkbox_0", "btn_checkbox_1"});
        checkbox_->setAlignment(kAnchorBottomLeft);
        checkbox_->setAutoSetSize(false);
        checkbox_->setSize(gc().getSize(kCheckboxSizeEntry));
    }
    if (checkbox_) checkbox_->setVisible(has);
}

void SetupTileView::setCheckboxState(int32_t state) {
    if (hasCheckbox_ && checkbox_) checkbox_->setState(uint16_t(state));
}

// Changes the node alone and leaves hasCheckbox_ as it was; the next update() sets the visibility
// from that flag again.
void SetupTileView::setCheckboxVisible(bool visible) {
    if (hasCheckbox_ && checkbox_) checkbox_->setVisible(visible);
}

// Buttons

PWButton* SetupTileView::replaceButton(PWButton* old, const PWButtonStyle* style) {
    // A style is given when a button is created, so a new style means a new node. The old pointer
    // is finished after removeNode(), and the caller must store the returned one in its place.
    // Text and state are not carried over and have to be set again.
    if (old) rootGroup()->removeNode(old);
    PWButton* button = rootGroup()->addButtonAtZ(kControlZ, style, "");
    button->setVisible(true);
    return button;
}

// A null style is ignored and keeps the present button. This call has to come before
// setButtonText() and setButtonState(), which do nothing while there is no button.
void SetupTileView::setButtonStyle(const PWButtonStyle* style) {
    if (!style) return;
    button_ = replaceButton(button_, style);
    hasButton_ = true;
}

void SetupTileView::setButton2Style(const PWButtonStyle* style) {
    if (!style) return;
    button2_ = replaceButton(button2_, style);
    hasButton2_ = true;
}

void SetupTileView::setButtonText(const std::string& text) {
    if (hasButton_ && button_) button_->setText(text);
}

void SetupTileView::setButton2Text(const std::string& text) {
    if (hasButton2_ && button2_) button2_->setText(text);
}

void SetupTileView::setButtonState(int32_t state) {
    if (hasButton_ && button_) button_->setState(uint16_t(state));
}

void SetupTileView::setButton2State(int32_t state) {
    if (hasButton2_ && button2_) button2_->setState(uint16_t(state));
}

// Pull-down

void SetupTileView::createPulldown(bool wide) {
    const GuiConstants& L = gc();
    const double f = wide ? kWidePulldownFactor : 1.0;
    const auto widened = [f](platform::CGPoint p) { return platform::CGPoint{p.x * f, p.y}; };
    pulldown_ = rootGroup()->addPulldownAtZ(kPulldownZ);
    pulldown_->setClosedTextures({"pulldown_control_0"});
    pulldown_->setOpenTextures({"pulldown_middle_0"});
    pulldown_->setOpenSelectedTextures({"pulldown_middle_1"});
    pulldown_->setOpenTopTextures({"pulldown_top_0"});
    pulldown_->setOpenTopSelectedTextures({"pulldown_top_1"});
    pulldown_->setOpenBottomTextures({"pulldown_bottom_0"});
    pulldown_->setOpenBottomSelectedTextures({"pulldown_bottom_1"});
    pulldown_->setAlignment(kAnchorBottomLeft);
    platform::CGSize size = L.getSize(kPulldownEntry), content = L.getSize(28);
    size.width *= f;
    content.width *= f;
    pulldown_->setContentSize(content);
    pulldown_->setSize(size);
    pulldown_->setLabelClosedOffset(widened(L.getPoint(20)));
    pulldown_->setLabelOpenOffset(widened(L.getPoint(21)));
    pulldown_->setOpenOffset(L.getPoint(22));
    pulldown_->setFont(L.fontMedium());
    // Labels of a wide pull-down are not trimmed, so long item names are shown in full.
    if (wide) pulldown_->setLabelTrimming(false);
    pulldown_->setLabelAlignment(kLabelCentred);
    pulldown_->setLabelColorOff(PWColor::colorWithHex(kDetailColor));
    pulldown_->setLabelColorOn(PWColor::colorWithHex(kPulldownOpenLabelColor));
    pulldown_->setBounds({});
}

// An empty list is ignored, and items set earlier stay. The node is created once and takes each
// later list as a replacement for its item names.
void SetupTileView::setPulldownItems(bool wide, const std::vector<std::string>& items) {
    if (items.empty()) return;
    if (!pulldown_) createPulldown(wide);
    pulldown_->setItemNames(items);
    hasPulldown_ = true;
    pulldownWide_ = wide;
    pulldown_->setVisible(true);
}

// An index past the last item is ignored, so the selection stays where it was.
void SetupTileView::setSelectedPulldownItem(uint16_t item) {
    if (pulldown_ && item < pulldown_->itemNames().size()) pulldown_->setSelectedItem(item);
}

// 0 is both the first item and the answer without a pull-down, so a caller that must tell them
// apart has to know whether items were set.
int16_t SetupTileView::getSelectedPulldownItem() const {
    return pulldown_ ? int16_t(pulldown_->selectedItem()) : 0;
}

// An empty name or a missing pull-down gives 0, the same index as the first item.
uint16_t SetupTileView::getIndexOfPulldownItemName(const std::string& name) const {
    if (!pulldown_ || name.empty()) return 0;
    return uint16_t(pulldown_->getIndexOfItemName(name));
}

// Gives an empty string when there is no pull-down or when it has no name for the index.
std::string SetupTileView::getNameOfPulldownItem(uint16_t item) const {
    if (!pulldown_) return {};
    return pulldown_->getNameOfItemIndex(item).value_or(std::string());
}

bool SetupTileView::isPulldownOpen() const {
    return pulldown_ && pulldown_->open();
}

void SetupTileView::closePulldown() {
    if (isPulldownOpen()) pulldown_->setOpen(false);
}

// Slider

void SetupTileView::createSlider() {
    // autoLayout() at the end sizes and places the new slider, so slider_ must already be assigned
    // by then.
    PWTextureManager& textures = pixwell_.textureManager();
    slider_ = rootGroup()->addSliderAtZ(kControlZ);
    slider_->addBoard(textures.addTextureNamed("slider_horizontal2_bg"), textures.addTextureNamed("effect_slider_handle"));
    slider_->setIsVertical(false);
    slider_->setAlignment(kAnchorMiddleLeft);
    slider_->setHandleSize(gc().getSize(kSliderHandleEntry));
    slider_->setHandleVisible(true);
    autoLayout();
}

// Makes the slider on first use and can be called again to change its range. Value setting and
// reading work only after this call, since it raises hasSlider_.
void SetupTileView::setSliderRange(float minimum, float maximum, int32_t scaling, bool doubleTapable) {
    if (!slider_) createSlider();
    slider_->setMinValue(minimum);
    slider_->setMaxValue(maximum);
    // Only the low 8 bits of the scaling reach the slider, so 257 would act as 1.
    slider_->setScaleType(uint8_t(scaling & 0xFF));
    sliderDoubleTapable_ = doubleTapable;
    hasSlider_ = true;
    slider_->setVisible(true);
}

void SetupTileView::setHasSlider(bool has) {
    if (has == hasSlider_) return;
    hasSlider_ = has;
    if (slider_) slider_->setVisible(has);
}

void SetupTileView::setSliderValue(float value) {
    if (hasSlider_ && slider_) slider_->setValue(value);
}

// Answers 0 when the tile uses no slider, even if a hidden one still holds another value.
float SetupTileView::getSliderValue() const {
    return hasSlider_ && slider_ ? slider_->value() : 0.0f;
}

// The tile has no separate enabled flag: the slider is dimmed and loses its handle, and
// sliderTakesTouches() refuses touches on a translucent slider.
void SetupTileView::setSliderEnabled(bool enabled) {
    if (!hasSlider_ || !slider_) return;
    slider_->setAlpha(enabled ? 1.0f : kDisabledSliderAlpha);
    slider_->setHandleVisible(enabled);
}

// Takes a point in tile coordinates. The slider moves before the blocks run, so they already read
// the new value with getSliderValue().
void SetupTileView::sliderTouchedAt(platform::CGPoint point) {
    if (!slider_) return;
    slider_->touchedAt(point);
    defaultTouchAction();
}

bool SetupTileView::sliderTakesTouches() const {
    return slider_ && hasSlider_ && !slider_->isTranslucent();
}

// Filler

void SetupTileView::setEmpty(bool empty) {
    // Recolours the board and the band alike, so the band no longer stands out on a filler tile.
    // Texts and controls keep their visibility, and update() does nothing until the tile is marked
    // as in use again.
    empty_ = empty;
    bg_->setColor(PWColor::colorWithHex(empty ? kEmptyColor : kBoardColor));
    bgTop_->setColor(PWColor::colorWithHex(empty ? kEmptyColor : kTopBandColor));
}

// Blocks

void SetupTileView::setOkBlock(Block block) {
    // Blocks are stored under blockLock_, which run() holds only while it copies one, so a setter
    // can be called from inside a running block.
    std::lock_guard guard(blockLock_);
    okBlock_ = std::move(block);
}

void SetupTileView::setOkBlock2(Block block) {
    std::lock_guard guard(blockLock_);
    okBlock2_ = std::move(block);
}

void SetupTileView::setUpdateBlock(Block block) {
    std::lock_guard guard(blockLock_);
    updateBlock_ = std::move(block);
}

// The argument must be one of the members guarded by blockLock_: it is passed by reference and
// read only once the lock is held.
SetupTileView::Block SetupTileView::block(const Block& which) const {
    std::lock_guard guard(blockLock_);
    return which;
}

void SetupTileView::run(const Block& which) const {
    // A copy, so a block may replace the tile's blocks while it runs.
    if (const Block b = block(which)) b();
}

// The update block follows the ok block, so it sees what the action changed. It is run directly
// rather than through update(), so this call does not recompute the controls' visibility.
void SetupTileView::defaultTouchAction() {
    run(okBlock_);
    run(updateBlock_);
}

// Touches

platform::CGPoint SetupTileView::local(platform::CGPoint p) const {
    // Node frames count from the tile's root, while touches come in its parent's coordinates. A
    // touch at (130, 90) on a tile at (100, 50) becomes (30, 40).
    const platform::CGPoint o = rootGroup()->frame().origin;
    return {p.x - o.x, p.y - o.y};
}

// Sorts a touch by the controls the tile uses, in the order checkbox, buttons, pull-down; only the
// first kind that applies gets it. Sliders are not handled here but in touchMoved() and
// touchEnded().
void SetupTileView::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
    const platform::CGRect frame = rootGroup()->frame();
    // An open list can reach beyond the tile, so touches outside the frame still count while it is
    // open. The touch id is added before this test and is given back in touchEnded().
    if (!platform::CGRectContainsPoint(frame, touch.pos()) && !isPulldownOpen()) return;
    const platform::CGPoint p = local(touch.pos());
    const auto inside = [&p](PWNodeTemplate* node) {
        return node && platform::CGRectContainsPoint(node->frame(), p);
    };
    // With a single target the whole tile reacts, and no hit on the checkbox itself is needed.
    // Once there is a second button, each touch must fall inside one of the two nodes.
    if (hasCheckbox_ && !hasButton2_) {
        defaultTouchAction();
    } else if (hasCheckbox_) {
        // The main target is the first button if there is one, otherwise the checkbox. The second
        // button has its own block, and no update block runs after it.
        PWNodeTemplate* first = button_ ? static_cast<PWNodeTemplate*>(button_) : checkbox_;
        if (inside(first))
            defaultTouchAction();
        else if (inside(button2_))
            run(okBlock2_);
    } else if (hasButton_ && !hasButton2_) {
        defaultTouchAction();
    } else if (hasButton_) {
        if (inside(button_))
            defaultTouchAction();
        else if (inside(button2_))
            run(okBlock2_);
    } else if (hasPulldown_ && pulldown_) {
        if (pulldown_->open()) {
            // A negative index means that no item was hit, and the selection stays. The item is
            // set before the action so that the blocks read the new choice; the action runs and
            // the list closes in either case.
            const int16_t item = pulldown_->getItemIndexFromPoint(p, false);
            if (item >= 0) pulldown_->setSelectedItem(uint16_t(item));
            defaultTouchAction();
            pulldown_->setOpen(false);
        } else {
            pulldown_->setOpen(true);
            // The opening touch is dropped both here and in the touch handler, which leaves the
            // choice of an item to a new touch.
            removeTouchId(touch.touchId());
            pixwell_.touchHandler().removeAllTouches();
        }
    }
}

void SetupTileView::touchMoved(const PWTouch& touch) {
    if (!sliderTakesTouches()) return;
    // The start of the touch decides whether the slider is held, and the present point sets the
    // value. A drag begun on the handle therefore goes on working after the finger has left the
    // slider.
    if (platform::CGRectContainsPoint(slider_->getFrameIncludingHandle(), local(touch.posStart())))
        sliderTouchedAt(local(touch.pos()));
}

void SetupTileView::touchEnded(const PWTouch& touch) {
    // Handles taps only, since an ample move has already been followed by touchMoved().
    const bool moved = touch.movedAmplyX() || touch.movedAmplyY();
    if (!moved && platform::CGRectContainsPoint(rootGroup()->frame(), touch.pos()) && sliderTakesTouches()) {
        bool doubleTapped = false;
        if (sliderDoubleTapable_) {
            const PWThread& thread = pixwell_.renderThread();
            // 0 means that no earlier tap is waiting. It is put back after a double tap, so a
            // quick third tap counts as a new first one and does not reset the slider again.
            if (lastTouchTime_ != 0 && thread.getElapsedSecondsSince(lastTouchTime_) < kDoubleTapSeconds) {
                lastTouchTime_ = 0;
                // A double tap anywhere on the tile sets the value to 0, and the blocks then run
                // as for any other change.
                slider_->setValue(0);
                defaultTouchAction();
                doubleTapped = true;
            } else {
                lastTouchTime_ = platform::hostTime();
            }
        }
        // The first tap of a possible pair still moves the slider at once, with no wait for a
        // second. A tap that completed the pair is kept out, or it would replace the 0 just set.
        if (!doubleTapped && platform::CGRectContainsPoint(slider_->getFrameIncludingHandle(), local(touch.posStart())))
            sliderTouchedAt(local(touch.pos()));
    }
    // Stands outside the conditions, so the id is given back for moved, outside and unhandled
    // touches as well.
    removeTouchId(touch.touchId());
}

} // namespace tonaro
