/*
 * Keeps a pool of text labels, one per row position, and sets each of them up from the column's
 * font, alignment, trimming and width. Labels are made on demand by getLabelForRow; a setter that
 * changes their layout stores the value, then runs updateLabelParameters over the whole pool.
 * labelsLock_ has to be recursive because getLabelForRow calls reallocLabelsForRows while holding
 * it.
 */
#include "Pixwell/Nodes/PWListColumn.h"

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Texturing/PWFont.h"

namespace tonaro {

PWListColumn::PWListColumn(PWTextureManager* textureManager) : textureManager_(textureManager) {}

PWListColumn::~PWListColumn() = default;

void PWListColumn::reallocLabelsForRows(uint32_t count) {
    std::lock_guard<std::recursive_mutex> guard(labelsLock_);
    if (labels_.size() > count) {
        labels_.resize(count);
        return;
    }
    while (labels_.size() < count) {
        auto label = std::make_unique<PWLabel>(textureManager_, font_);
        label->setAutoRequireRendering(false);
        updateLabelParameters(*label);
        labels_.push_back(std::move(label));
    }
}

// The label stays owned by the column. Growing the list moves only the unique_ptrs, so earlier
// pointers stay valid, but a later reallocLabelsForRows with a smaller count destroys the labels
// past it.
PWLabel* PWListColumn::getLabelForRow(uint32_t row) {
    std::lock_guard<std::recursive_mutex> guard(labelsLock_);
    if (row >= labels_.size()) reallocLabelsForRows(row + 1);
    return labels_[row].get();
}

size_t PWListColumn::labelCount() const {
    std::lock_guard<std::recursive_mutex> guard(labelsLock_);
    return labels_.size();
}

void PWListColumn::updateLabelParameters() {
    std::lock_guard<std::recursive_mutex> guard(labelsLock_);
    for (const auto& label : labels_)
        updateLabelParameters(*label);
}

void PWListColumn::updateLabelParameters(PWLabel& label) const {
    label.setFont(font_);
    label.setTextAlignment(alignment_);
    label.setTrimming(trimming_);
    float width;
    // With width_ 200 and contentX_ 30, left text gets 170, the space after contentX_, centred
    // text the full 200, and right text 30, the space before contentX_. Any other alignment keeps
    // the label's present width.
    switch (alignment_) {
    case kLeft:
        width = width_ - contentX_;
        break;
    case kCentre:
        width = width_;
        break;
    case kRight:
        width = contentX_;
        break;
    default:
        width = label.size().width;
        break;
    }
    if (alignment_ >= kLeft && alignment_ <= kRight) label.setAlignment(uint8_t(alignment_));
    label.setSize({width, font_ ? font_->size() : 0});
}

void PWListColumn::setColor(const PWColor& color) {
    if (color == color_) return;
    color_ = color;
    // White counts as not set: after red and then blue, a selected colour that began white stays
    // red.
    if (colorSelected_.isWhite()) colorSelected_ = color;
    if (colorDisabled_.isWhite()) colorDisabled_ = color;
}

void PWListColumn::setWidth(float width) {
    if (width == width_) return;
    width_ = width;
    updateLabelParameters();
}

void PWListColumn::setContentX(float x) {
    if (x == contentX_) return;
    contentX_ = x;
    updateLabelParameters();
}

void PWListColumn::setAlignment(int32_t alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    updateLabelParameters();
}

void PWListColumn::setTrimming(bool trimming) {
    if (trimming == trimming_) return;
    trimming_ = trimming;
    updateLabelParameters();
}

void PWListColumn::setIconSize(platform::CGSize size) {
    iconSize_ = size;
    if (folderIconSize_.width == 0 && folderIconSize_.height == 0) folderIconSize_ = size;
}

void PWListColumn::setFont(std::shared_ptr<PWFont> font) {
    font_ = std::move(font);
    updateLabelParameters();
}

} // namespace tonaro
