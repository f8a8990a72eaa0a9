/*
 * Draws one sample's key range as two stacked three-piece bars and two key-name labels. The
 * constructor builds the nodes hidden and without sizes; setFrame() then places both bars with the
 * same arithmetic and fits the labels to the sample's range. Since the labels are filled only
 * there, a new sample needs another setFrame() after setSample(). Colour and alpha reach the
 * normal bar alone, and selection shows the second bar over it.
 */
#include "View/Sampler/RangeView.h"

#include <cmath>
#include <string>

#include "Model/Instr/Sample.h"
#include "Model/ViewModels/Keyboard.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "View/Common/GuiConstants.h"

namespace tonaro {
namespace {

constexpr uint8_t kBottomLeft = 0, kBottomRight = 2, kTopLeft = 6, kTopRight = 8;
constexpr int32_t kTextLeft = 0, kTextRight = 2;

// Auto sizing is turned off because placePieces() sets the sizes.
PWNode* addPiece(PWNodeGroup& group, uint16_t z, const char* texture, uint8_t alignment) {
    PWNode* node = group.addNodeAtZ(z, std::string(texture));
    node->setAutoSetSize(false);
    node->setAlignment(alignment);
    return node;
}

PWLabel* addRangeLabel(PWNodeGroup& group, int32_t textAlignment, uint8_t alignment) {
    PWLabel* label = group.addLabelAtZ(3, GuiConstants::sharedInstance().fontSmall());
    label->setColor(PWColor::colorWithHex(0xFFFFFF));
    label->setTextAlignment(textAlignment);
    label->setAlignment(alignment);
    return label;
}

// A node without a texture counts as 0 wide, so the caps vanish and the middle takes the whole
// bar.
double textureWidth(PWNode* node) {
    const std::shared_ptr<PWTexture> texture = node->getTextureForState(0);
    return texture ? texture->contentSize().width : 0;
}

} // namespace

RangeView::RangeView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z)
    : ViewTemplate(pixwell), keyboard_(Keyboard::sharedInstance()), lastZ_(z) {
    createRootGroupInGroup(group, z);
    PWNodeGroup& root = *rootGroup();
    root.setAlignment(kBottomLeft);
    root.setRenderOffScreenNodes(true);
    root.setVisible(false);
    rangeGroup_ = root.addGroupAtZ(1);
    rangeGroup_->setAlignment(kBottomLeft);
    rangeGroup_->setRenderOffScreenNodes(true);
    rangeSelGroup_ = root.addGroupAtZ(2);
    rangeSelGroup_->setAlignment(kBottomLeft);
    rangeSelGroup_->setRenderOffScreenNodes(true);
    rangeSelGroup_->setVisible(false);
    midNode_ = addPiece(*rangeGroup_, 1, "sampler_range_bg_unselected", kTopLeft);
    leftNode_ = addPiece(*rangeGroup_, 2, "sampler_range_left_unselected", kTopLeft);
    rightNode_ = addPiece(*rangeGroup_, 2, "sampler_range_right_unselected", kTopRight);
    midNodeSelected_ = addPiece(*rangeSelGroup_, 1, "sampler_range_mid_selected", kTopLeft);
    leftNodeSelected_ = addPiece(*rangeSelGroup_, 2, "sampler_range_left_selected", kTopLeft);
    rightNodeSelected_ = addPiece(*rangeSelGroup_, 2, "sampler_range_right_selected", kTopRight);
    labelRangeStart_ = addRangeLabel(*rangeGroup_, kTextLeft, kBottomLeft);
    labelRangeEnd_ = addRangeLabel(*rangeGroup_, kTextRight, kBottomRight);
}

RangeView::~RangeView() = default;

// The left cap's width serves both ends. The middle runs half a unit under each cap so that no gap
// shows at the joins: with cap 4 and w 40 it starts at 3.5 and is 33 wide, ending at 36.5, while
// the right cap begins at 36.
void RangeView::placePieces(PWNode* left, PWNode* mid, PWNode* right, double w, double h) {
    const double cap = textureWidth(left);
    left->setPosition({0, h});
    left->setSize({cap, h});
    right->setPosition({w, h});
    right->setSize({cap, h});
    mid->setPosition({cap - 0.5, h});
    mid->setSize({w - 2 * cap + 1, h});
}

void RangeView::setFrame(const platform::CGRect& frame) {
    PWNodeGroup& root = *rootGroup();
    root.setPosition(frame.origin);
    root.setSize(frame.size);
    const double w = frame.size.width, h = frame.size.height;
    placePieces(leftNode_, midNode_, rightNode_, w, h);
    placePieces(leftNodeSelected_, midNodeSelected_, rightNodeSelected_, w, h);
    if (!sample_) return;
    const Sample::KeyRange range = sample_->keyRange();
    const std::shared_ptr<PWFont>& font = labelRangeStart_->font();
    const double a = std::rint((font ? font->size() : 0) * 0.5);
    // A label draws its text at the top of its frame: the frame of the bar's height is lowered
    // so that the text's bottom lies at h × 0.5 − a, the text centred on the bar.
    const double y = h * 0.5 + a - h;
    // The range's end is exclusive: location 60 and length 12 give the keys 60 to 71.
    const int32_t first = int32_t(range.location), last = int32_t(range.location + range.length - 1);
    labelRangeStart_->setText(keyboard_.getStringForKey(first));
    if (range.length > 1) {
        labelRangeStart_->setPosition({a / 2, y});
        labelRangeStart_->setSize({w / 2, h});
        labelRangeEnd_->setPosition({w - a / 2, y});
        labelRangeEnd_->setSize({w / 2, h});
        labelRangeEnd_->setText(keyboard_.getStringForKey(last));
        // Shown again here because a one-key layout hides it.
        labelRangeEnd_->setVisible(true);
        return;
    }
    // For a single key the start label stands near the bar's middle, further left for a black key.
    // With a font size of 12, a is 6, and in a bar 20 wide the label starts at 4 for a white key
    // and at 1 for a black one.
    const double shift = keyboard_.isKeyWhite(uint8_t(first)) ? 1.0 : 1.5;
    labelRangeStart_->setPosition({w / 2 - a * shift, y});
    labelRangeStart_->setSize({h, h});
    labelRangeEnd_->setPosition({w - a, y});
    labelRangeEnd_->setSize({h, h});
    labelRangeEnd_->setText(keyboard_.getStringForKey(first));
    labelRangeEnd_->setVisible(false);
}

void RangeView::setColor(const PWColor& color) {
    for (PWNode* node : {leftNode_, midNode_, rightNode_}) node->setColor(color);
}

void RangeView::setAlpha(float alpha) {
    for (PWNode* node : {leftNode_, midNode_, rightNode_}) node->setAlpha(alpha);
}

PWColor RangeView::getColor() const {
    return midNode_->getColor();
}

void RangeView::setSelected(bool selected) {
    selected_ = selected;
    // lastZ_ is only read here, so setLastZ() on a selected bar takes effect when the selection
    // ends.
    rootGroup()->setZ(selected ? kSelectedZ : lastZ_);
    rangeSelGroup_->setVisible(selected);
}

} // namespace tonaro
