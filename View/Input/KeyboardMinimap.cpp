/*
 * Draws a small copy of the whole keyboard in which two covers darken the keys outside the visible
 * window and two handles mark its ends. The constructor builds the nodes and places the keys once
 * for the default width; layOut then fits the group to the real width, and update sets the covers
 * from the visible key range. The cover widths double as the record of that window: beginTouchAtX
 * and scrollKeyForX read it back from them. So layOut has to be followed by update before touches
 * are converted.
 */
#include "View/Input/KeyboardMinimap.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "View/Common/GuiConstants.h"

namespace tonaro {
namespace {

constexpr uint32_t kShadowEntry = 266;
constexpr uint32_t kLineEntry = 267;
constexpr uint32_t kHandleEntry = 269;
constexpr uint32_t kHandleLeftShiftEntry = 29, kHandleRightShiftEntry = 30;
constexpr double kInset = 0.00966;
// Together with an inset on both sides this fills the width: 0.98068 + 2 * 0.00966 = 1.
constexpr double kKeysShare = 0.98068;
constexpr float kKeyCountF = KeyboardKeyRow::kKeyCount;
constexpr uint32_t kBgColor = 0x21282C;
constexpr uint32_t kLineColor = 0x525252;
constexpr uint32_t kCoverColor = 0x16262F;
constexpr float kCoverAlpha = 0.85f;
constexpr float kHandleReach = 2.0f;
constexpr uint8_t kTopLeft = 6, kBottomRight = 2;

} // namespace

// The z order stacks background, keys, covers, handles, shadow and border lines from 1 to 6, so
// the covers dim the keys but not the handles.
KeyboardMinimap::KeyboardMinimap(PWNodeGroup& root, const Keyboard& keyboard, double defaultWidth)
    : defaultWidth_(defaultWidth) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    group_ = root.addGroupAtZ(3);
    group_->setAlignment(0);
    bg_ = group_->addNodeWithBlankTextureAtZ(1);
    bg_->setAlignment(0);
    bg_->setColor(PWColor::colorWithHex(kBgColor));
    bg_->setOpaque(true);
    shadow_ = group_->addNodeAtZ(5, std::string("shadow_top"));
    shadow_->setAutoSetSize(false);
    shadow_->setAlignment(kTopLeft);
    const uint32_t lineColors[3] = {0x000000, kLineColor, kLineColor};
    for (int i = 0; i < 3; ++i) {
        borderLine_[i] = group_->addNodeWithBlankTextureAtZ(6);
        borderLine_[i]->setAlignment(i == 2 ? kBottomRight : 0);
        borderLine_[i]->setColor(PWColor::colorWithHex(lineColors[i]));
        borderLine_[i]->setOpaque(true);
    }
    for (PWNode** cover : {&coverLeft_, &coverRight_}) {
        *cover = group_->addNodeWithBlankTextureAtZ(3);
        (*cover)->setColor(PWColor::colorWithHex(kCoverColor, kCoverAlpha));
    }
    coverLeft_->setAlignment(0);
    // Anchored at its right end, so a new width in update moves only its left edge.
    coverRight_->setAlignment(kBottomRight);
    handleLeft_ = group_->addNodeAtZ(4, std::string("keyboard_marker_left"));
    handleLeft_->setAutoSetSize(false);
    handleLeft_->setAlignment(kBottomRight);
    handleRight_ = group_->addNodeAtZ(4, std::string("keyboard_marker_right"));
    handleRight_->setAutoSetSize(false);
    handleRight_->setAlignment(0);
    keysGroup_ = group_->addGroupAtZ(2);
    keysGroup_->setAlignment(0);
    keysGroup_->setRenderOffScreenNodes(true);
    for (uint8_t i = 0; i < KeyboardKeyRow::kKeyCount; ++i) {
        const bool white = keyboard.isKeyWhite(i);
        // The textures are listed in the order of the key states: 0 up, 1 down, 2 marked. Black
        // keys get the higher z because they overlap their white neighbours.
        keys_[i] = white ? keysGroup_->addNodeAtZ(1, std::vector<std::string>{"key_white_0", "key_white_1", "key_small_white_2"})
                         : keysGroup_->addNodeAtZ(2, std::vector<std::string>{"key_black_0", "key_black_1", "key_small_black_2"});
        keys_[i]->setAutoSetSize(false);
        keys_[i]->setAlignment(0);
        keys_[i]->setOpaque(white);
    }
    const double x = defaultWidth_ * kInset;
    keysGroup_->setPosition({x, gc.getPoint(kKeysEntry).y});
    keysGroup_->setSize({defaultWidth_ - 2 * x, gc.getSize(kKeysEntry).height});
    // Dividing by 49 and not by the 50 white keys puts the left edge of the last one at the
    // group's right edge: a width of 980 gives keys 20 wide and the last at x 980.
    KeyboardKeyRow::place(keys_, keysGroup_->size().width / KeyboardKeyRow::kLastWhiteIndex, keysGroup_->size().height);
}

// Sets neither the widths of the covers nor the positions of the handles; both come from update,
// which depends on the frame set here.
void KeyboardMinimap::layOut(double width, double rootHeight, uint32_t keysHeightEntry, double screenScale) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const double height = gc.getSize(kHeightEntry).height;
    group_->setSize({width, height});
    group_->setPosition({0, rootHeight - height});
    bg_->setSize(group_->size());
    bg_->setPosition({0, 0});
    const double u = std::ceil(width * kKeysShare);
    keysGroup_->setPosition({width * kInset, gc.getPoint(kKeysEntry).y});
    keysGroup_->setSize({u, gc.getSize(keysHeightEntry).height});
    // Only x is scaled, so the key nodes keep the places and sizes the constructor gave them.
    keysGroup_->setScale({u / defaultWidth_, 1});
    // Read after position, size and scale are set, since the covers, shadow and border lines below
    // are all placed from it.
    const platform::CGRect keys = keysGroup_->frame();
    coverLeft_->setPosition(keys.origin);
    coverRight_->setPosition({keys.origin.x + u + screenScale, keys.origin.y});
    handleLeft_->setSize(gc.getSize(kHandleEntry));
    handleRight_->setSize(gc.getSize(kHandleEntry));
    shadow_->setSize({keys.size.width, gc.getSize(kShadowEntry).height});
    shadow_->setPosition({keys.origin.x, keys.origin.y + keys.size.height});
    const double t = gc.getSize(kLineEntry).width;
    borderLine_[0]->setSize({t, keys.size.height});
    borderLine_[0]->setPosition(keys.origin);
    borderLine_[1]->setSize({keys.size.width, t});
    borderLine_[1]->setPosition(keys.origin);
    borderLine_[2]->setSize({t, keys.size.height});
    borderLine_[2]->setPosition({keys.origin.x + keys.size.width, keys.origin.y});
}

// Window ends are fractional key positions, shared out evenly over 85 keys: at width 850, keys 17
// to 68 make both covers 170 wide. The clamps keep a window that runs past the keyboard from
// giving a negative width.
void KeyboardMinimap::update(float leftKey, float rightKey) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    const platform::CGRect keys = keysGroup_->frame();
    const double w = keys.size.width, h = keys.size.height;
    coverLeft_->setSize({std::clamp(leftKey / kKeyCountF, 0.0f, 1.0f) * w, h});
    coverRight_->setSize({std::clamp(1 - rightKey / kKeyCountF, 0.0f, 1.0f) * w, h});
    const platform::CGPoint leftShift = gc.getPoint(kHandleLeftShiftEntry);
    const platform::CGPoint rightShift = gc.getPoint(kHandleRightShiftEntry);
    // The handles sit at the inner edges of the covers, so the covers must have their new sizes
    // first.
    handleLeft_->setPosition({keys.origin.x + coverLeft_->size().width + leftShift.x, keys.origin.y + leftShift.y});
    handleRight_->setPosition(
        {keys.origin.x + w - coverRight_->size().width + rightShift.x, keys.origin.y + rightShift.y});
}

// True means the touch fell on a cover; with offset 0 the window then centres on the finger.
// Inside the window the distance to its middle is kept, so that a drag starts without a jump: with
// covers ending at 170 and starting at 680, x 500 stores 75.
bool KeyboardMinimap::beginTouchAtX(float x) {
    const double leftCover = coverLeft_->size().width;
    const double rightCoverX = coverRight_->frame().origin.x;
    if (x < leftCover || x > rightCoverX) {
        touchOffsetX_ = 0;
        return true;
    }
    touchOffsetX_ = float(x - (leftCover + (rightCoverX - leftCover) / 2));
    return false;
}

// Gives the left key for a window dragged to x. Continuing with width 850 and a window of 510, x
// 500 yields 500 - 75 - 255 = 170, which is key 17, where the window already was.
float KeyboardMinimap::scrollKeyForX(float x) const {
    const double w = keysGroup_->frame().size.width;
    const double window = w - coverLeft_->size().width - coverRight_->size().width;
    // The inner max keeps the upper bound from falling below 0, as std::clamp is undefined when
    // its bounds are reversed.
    const double v = std::clamp(x - touchOffsetX_ - window / 2, 0.0, std::max(0.0, bg_->size().width - window));
    return float(v * kKeyCountF / w);
}

// Expects x measured from the left edge of the keys; a point beyond either end counts as that end.
float KeyboardMinimap::keyForX(float x) const {
    const float w = float(keysGroup_->frame().size.width);
    return std::clamp(x, 0.0f, w) * kKeyCountF / w;
}

// The frame of keysGroup_ is relative to group_, so adding the group's origin brings it into the
// root's coordinates.
platform::CGRect KeyboardMinimap::keysRect() const {
    platform::CGRect r = keysGroup_->frame();
    const platform::CGPoint origin = group_->frame().origin;
    r.origin.x += origin.x;
    r.origin.y += origin.y;
    return r;
}

// Enlarged beyond the drawn handle to make it easier to hit. The handle must be a direct child of
// group_, whose origin is added here.
platform::CGRect KeyboardMinimap::handleTouchRect(PWNode* handle) const {
    platform::CGRect r = handle->frame();
    const platform::CGPoint origin = group_->frame().origin;
    r.origin.x += origin.x;
    r.origin.y += origin.y;
    return CGRectUpsize(r, kHandleReach);
}

} // namespace tonaro
