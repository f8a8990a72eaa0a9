/*
 * Builds the labels and sliders of the tool popups and answers their hit tests. The builders add a
 * node to the caller's group, take most measures from numbered GuiConstants entries and return a
 * raw pointer, while the group holds the node. The hit tests bridge the gap between touch points
 * and node frames with an offset, moving either the frame or the point.
 */
#include "View/Popup/PopupControls.h"

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/Common/GuiConstants.h"
#include "platform/Localize.h"

namespace tonaro::popup_controls {

using platform::CGPoint;
using platform::CGRect;

namespace {

constexpr uint16_t kControlZ = 2;
constexpr uint32_t kTitleColour = 0x7CA0B6;
constexpr uint32_t kValueColour = 0xDDDDDD;
constexpr uint32_t kProgressColour = 0x3E797B;
constexpr uint32_t kHandleEntry = 27; // size: a slider's handle
constexpr uint8_t kRightAlignment = 2;
constexpr uint8_t kMiddleLeftAlignment = 3;

// The slider wants a shared pointer to its value label, while callers hold a raw one. Wrapping
// that in a new shared_ptr would create a second owner and a double delete, so the group's own
// pointer is looked up by address. A label from another group gives nullptr.
std::shared_ptr<PWLabel> heldLabel(PWNodeGroup& group, PWLabel* label) {
    for (const auto& node : group.nodes())
        if (node.get() == label) return std::static_pointer_cast<PWLabel>(node);
    return nullptr;
}

} // namespace

Clock systemClock() {
    return [] { return std::chrono::steady_clock::now(); };
}

PWLabel* addTitleLabel(PWNodeGroup& group, double width, float charSpacing, const std::string& key,
                       CGPoint position) {
    const std::shared_ptr<PWFont>& font = GuiConstants::sharedInstance().fontMedium();
    PWLabel* label = group.addLabelAtZ(kControlZ, font);
    label->setAlignment(0);
    label->setTextAlignment(PWLabel::kLeft);
    label->setCharSpacing(charSpacing);
    // Without a font the height falls back to 0 instead of reading through a null pointer.
    label->setSize({width, font ? double(font->size()) : 0});
    label->setColor(PWColor::colorWithHex(kTitleColour));
    label->setPosition(position);
    label->setText(platform::L(key));
    return label;
}

PWLabel* addValueLabel(PWNodeGroup& group, uint32_t entry, const std::string& text) {
    const GuiConstants& c = GuiConstants::sharedInstance();
    PWLabel* label = group.addLabelAtZ(kControlZ, c.fontSmall());
    label->setAlignment(kRightAlignment);
    label->setTextAlignment(PWLabel::kRight);
    label->setColor(PWColor::colorWithHex(kValueColour));
    label->setSize(c.getSize(entry));
    label->setPosition(c.getPoint(entry));
    label->setText(text);
    return label;
}

PWSlider* addSlider(PWNodeGroup& group, const SliderLook& look) {
    const GuiConstants& c = GuiConstants::sharedInstance();
    PWSlider* slider = group.addSliderAtZ(kControlZ);
    PWTextureManager* textures = slider->textureManager();
    slider->setAlignment(kMiddleLeftAlignment);
    slider->setIsVertical(false);
    // Without a texture manager the slider gets neither board nor bar texture, but its sizes,
    // range and colours are still set.
    if (textures) slider->addBoard(textures->addTextureNamed("slider_horizontal_bg_1"), nullptr);
    slider->setSize(c.getSize(look.entry));
    slider->setBoardSize(c.getSize(look.boardEntry));
    slider->setHandleVisible(false);
    slider->setHandleSize(c.getSize(kHandleEntry));
    slider->setProgressBarVisible(true);
    slider->setProgressBarStartsAtZero(look.progressFromZero);
    if (textures) slider->setProgressBarTexture(textures->blankTexture());
    slider->setProgressBarColor(PWColor::colorWithHex(kProgressColour));
    slider->setMinValue(look.minValue);
    slider->setMaxValue(look.maxValue);
    slider->setSteps(look.steps);
    slider->setScaleType(PWSlider::kLinear);
    slider->setPosition(c.getPoint(look.entry));
    // The label has to be in the same group already, so addValueLabel() comes before addSlider().
    if (look.valueLabel) {
        slider->setValueLabel(heldLabel(group, look.valueLabel));
        slider->setValueLabelFormatString(look.valueFormat);
    }
    return slider;
}

// All four edges count as inside: a rectangle from x = 10 with width 20 holds 10 and 30 but not
// 30.5.
bool rectHolds(const CGRect& r, CGPoint p) {
    return p.x >= r.origin.x && p.x <= r.origin.x + r.size.width && p.y >= r.origin.y &&
           p.y <= r.origin.y + r.size.height;
}

CGPoint relativeTo(CGPoint point, CGPoint offset) {
    return {point.x - offset.x, point.y - offset.y};
}

// Requiring both points keeps a drag from one control to another from counting as a tap. A frame
// at (10, 5) with offset (100, 50) is tested at (110, 55).
bool holdsBoth(PWNodeTemplate& node, CGPoint end, CGPoint start, CGPoint offset) {
    const CGRect f = node.frame();
    const CGRect moved{{f.origin.x + offset.x, f.origin.y + offset.y}, f.size};
    return rectHolds(moved, end) && rectHolds(moved, start);
}

bool onSlider(PWSlider& slider, CGPoint point, CGPoint offset) {
    // Here the point is moved back by the offset instead of the frame forward, which gives the
    // same answer.
    return rectHolds(slider.getFrameIncludingHandle(), relativeTo(point, offset));
}

} // namespace tonaro::popup_controls
