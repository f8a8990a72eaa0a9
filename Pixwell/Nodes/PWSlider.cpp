#include "Pixwell/Nodes/PWSlider.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWWidgetLabels.h"
#include "Pixwell/Rendering/PWQuadStore.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"

namespace tonaro {

namespace {

constexpr float kThird = 1.0f / 3.0f;
constexpr float kQuarter = 0.25f;
constexpr float kDecade = 10.0f;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

PWSlider::PWSlider(PWTextureManager* textureManager) : PWNode(textureManager) {
    PWQuadStore& buffers = renderThread().quadStore();
    boardVBO_ = buffers.newBufferName(renderThread());
    handleVBO_ = buffers.newBufferName(renderThread());
}

PWSlider::~PWSlider() {
    if (boardVBO_ || handleVBO_)
        renderThread().runBlockAfterRendering([&thread = renderThread(), board = boardVBO_, handle = handleVBO_] {
            const GLuint names[2] = {board, handle};
            thread.quadStore().deleteBuffers(2, names);
        });
}

// Value

float PWSlider::valueFractionForPosition(uint8_t type, float p) {
    switch (type) {
    case kLogarithmic:
        return (std::pow(kDecade, p) - 1) / (kDecade - 1);
    case kSquare:
        return p * p;
    case kCube:
        return p * p * p;
    case kFourthPower:
        return p * p * p * p;
    case kSquareRoot:
        return std::sqrt(p);
    case kCubeRoot:
        return std::pow(p, kThird);
    case kFourthRoot:
        return std::pow(p, kQuarter);
    default:
        return p;
    }
}

float PWSlider::positionForValueFraction(uint8_t type, float f) {
    switch (type) {
    case kLogarithmic:
        return f > 0 ? std::log10(1 + (kDecade - 1) * f) : 0;
    case kSquare:
        return std::sqrt(f);
    case kCube:
        return std::pow(f, kThird);
    case kFourthPower:
        return std::pow(f, kQuarter);
    case kSquareRoot:
        return f * f;
    case kCubeRoot:
        return f * f * f;
    case kFourthRoot:
        return f * f * f * f;
    default:
        return f;
    }
}

float PWSlider::applySmallSteps(float value) const {
    if (stepped() && valueUntilSmallSteps_ != 0 && value > valueUntilSmallSteps_) return std::floor(value);
    return value;
}

void PWSlider::setValue(float value) {
    value = std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    if (stepped()) {
        const float step = (maxValue_ - minValue_) / float(steps_ - 1);
        value = minValue_ + step * std::rint((value - minValue_) / step);
        value = applySmallSteps(value);
    }
    value_ = value;
    const float range = maxValue_ - minValue_;
    valuePercent_ = positionForValueFraction(scaleType_, range != 0 ? (value - minValue_) / range : 0);
    formatOutputValue();
    setFrameChanged(true);
}

void PWSlider::touchedAt(platform::CGPoint point) {
    const platform::CGRect& f = frame();
    float p = isVertical_ ? float((point.y - f.origin.y) / f.size.height)
                          : float((point.x - f.origin.x) / f.size.width);
    p = clamp01(std::isnan(p) ? 0 : p);
    if (stepped()) {
        const float s = 1.0f / float(steps_ - 1);
        p = std::rint(p / s) * s;
    }
    valuePercent_ = p;
    value_ = applySmallSteps(minValue_ + valueFractionForPosition(scaleType_, p) * (maxValue_ - minValue_));
    formatOutputValue();
    setTouched(true);
    setFrameChanged(true);
}

void PWSlider::formatOutputValue() {
    formatValueLabel(valueLabel_.get(), valueLabelFormatString_, value_, formatFactor_);
}

// Geometry

void PWSlider::setSize(const platform::CGSize& size) {
    PWNode::setSize(size);
    setFrameChanged(true);
}

void PWSlider::setHandleSize(platform::CGSize size) {
    handleRect_.size = size;
    handleSize_.store(size);
    if (!frameChanged()) setFrameChanged(true);
}

platform::CGRect PWSlider::getFrameIncludingHandle() {
    const platform::CGRect f = frame();
    const platform::CGSize h = handleRect_.size;
    if (isVertical_)
        return {{f.origin.x - std::max(0.0, (h.width - f.size.width) / 2), f.origin.y - h.height / 2},
                {std::max(f.size.width, h.width), f.size.height + h.height}};
    return {{f.origin.x - h.width / 2, f.origin.y - std::max(0.0, (h.height - f.size.height) / 2)},
            {f.size.width + h.width, std::max(f.size.height, h.height)}};
}

platform::CGRect PWSlider::getFrameIncludingHandleExtendWith(float factor) {
    platform::CGRect r = getFrameIncludingHandle();
    const platform::CGRect f = frame();
    if (isVertical_) {
        const double extent = std::max(f.size.width, handleRect_.size.width);
        r.origin.x = f.origin.x - extent / factor;
        r.size.width = extent * factor;
    } else {
        const double extent = std::max(f.size.height, handleRect_.size.height);
        r.origin.y = f.origin.y - extent / factor;
        r.size.height = extent * factor;
    }
    return r;
}

platform::CGRect PWSlider::getAbsoluteFrameIncludingHandle() {
    const platform::CGRect f = getAbsoluteFrame();
    const platform::CGSize h = handleRect_.size;
    return {{f.origin.x - h.width / 2, f.origin.y - h.height / 2},
            {f.size.width + h.width, f.size.height + h.height}};
}

platform::CGPoint PWSlider::getCenterOfHandle() const {
    return {handleRect_.origin.x + handleRect_.size.width / 2, handleRect_.origin.y + handleRect_.size.height / 2};
}

void PWSlider::addBoard(std::shared_ptr<PWTexture> board, std::shared_ptr<PWTexture> handle) {
    const auto append = [](std::recursive_mutex& lock, std::vector<std::shared_ptr<PWTexture>>& list,
                           std::shared_ptr<PWTexture> texture) {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (!texture && !list.empty()) texture = list.front();
        if (texture) list.push_back(std::move(texture));
    };
    append(boardLock_, boardTextures_, std::move(board));
    append(handleLock_, handleTextures_, std::move(handle));
    setVboChanged(true);
}

PWTexture* PWSlider::textureForState(const std::vector<std::shared_ptr<PWTexture>>& list) const {
    return state() < list.size() ? list[state()].get() : nullptr;
}

// Drawing

void PWSlider::placeHandle(const platform::CGRect& f) {
    const float q = clamp01(valuePercent_);
    platform::CGRect& h = handleRect_;
    const double hw = h.size.width, hh = h.size.height;
    const double scale = touchRectScale_;
    if (isVertical_) {
        h.origin.x = std::floor(float(f.origin.x + handleOffset_.x + (f.size.width - hw) / 2));
        h.origin.y = std::floor(float(f.origin.y + handleOffset_.y + f.size.height * q - hh / 2));
        touchRect_ = {{f.origin.x - f.size.width * 0.5 * (scale - 1), f.origin.y - hh / 2},
                      {f.size.width * scale, f.size.height + hh}};
    } else {
        h.origin.x = std::floor(float(f.origin.x + handleOffset_.x + f.size.width * q - hw / 2));
        h.origin.y = std::floor(float(f.origin.y + handleOffset_.y + (f.size.height - hh) / 2));
        touchRect_ = {{f.origin.x - hw / 2, f.origin.y - f.size.height * 0.5 * (scale - 1)},
                      {f.size.width + hw, f.size.height * scale}};
    }
}

platform::CGSize PWSlider::reachBeyondFrame() const {
    const platform::CGSize frame = size(), board = boardSize_.load(), handle = handleSize_.load();
    const auto overhang = [](double inner, double outer) { return std::max(0.0, std::ceil((outer - inner) / 2)); };
    // The handle's centre moves along the whole track; across it, it is centred on the frame.
    const double alongX = isVertical_ ? overhang(frame.width, handle.width) : std::ceil(handle.width / 2);
    const double alongY = isVertical_ ? std::ceil(handle.height / 2) : overhang(frame.height, handle.height);
    constexpr double kRounding = 1; // the handle's origin is floored, the board's rounded
    return {std::max(overhang(frame.width, board.width), alongX + std::abs(handleOffset_.x)) + kRounding,
            std::max(overhang(frame.height, board.height), alongY + std::abs(handleOffset_.y)) + kRounding};
}

void PWSlider::updateVBO() {
    setVboChanged(false);
    const platform::CGRect f = frame();
    placeHandle(f);
    const platform::CGSize board = boardSize_.load();
    boardRect_ = {{f.origin.x - std::rint((board.width - f.size.width) / 2),
                   f.origin.y - std::rint((board.height - f.size.height) / 2)},
                  board};
    {
        std::lock_guard<std::recursive_mutex> guard(handleLock_);
        if (PWTexture* handle = textureForState(handleTextures_)) handle->fillVBO(&handleVBO_, handleRect_, isStatic());
    }
    std::lock_guard<std::recursive_mutex> guard(boardLock_);
    if (PWTexture* board = textureForState(boardTextures_)) board->fillVBO(&boardVBO_, boardRect_, isStatic());
}

platform::CGRect PWSlider::progressBar(const platform::CGRect& f) const {
    const double along = isVertical_ ? f.size.height : f.size.width;
    double start = 0, length;
    if (progressBarStartsAtZero_) {
        const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
        const float v = std::clamp(value_.load(), lo, hi);
        const float range = maxValue_ - minValue_;
        start = -along * minValue_ / range;
        length = along * v / range;
        if (length >= 0 && length < 1)
            length = 1;
        else if (length > -1 && length < 0)
            length = -1;
    } else {
        length = along * clamp01(valuePercent_);
    }
    if (isVertical_) return {{f.origin.x, f.origin.y + start}, {f.size.width, length}};
    return {{f.origin.x + start, f.origin.y}, {length, f.size.height}};
}

void PWSlider::drawTexture() {
    PWTextureManager* manager = textureManager();
    PWColor& parent = parentGlColor();
    parent.setCurrentGlColor();
    if (boardVisible_) {
        if (!boardColor_.isWhite()) parent.glColorMultipliedWithColor(&boardColor_);
        std::lock_guard<std::recursive_mutex> guard(boardLock_);
        if (PWTexture* board = textureForState(boardTextures_)) {
            board->setVBO(boardVBO_);
            board->draw();
        } else if (boardTextures_.empty() && manager) {
            manager->drawBlankTextureWithDynamicVBOinRect(boardRect_);
        }
    }
    if (progressBarVisible_ && manager) {
        const PWColor progressBarColor = progressBarColor_.load();
        if (!progressBarColor.isWhite()) parent.glColorMultipliedWithColor(&progressBarColor);
        progressBarRect_ = progressBar(storedFrame());
        if (progressBarTexture_)
            manager->drawTexture(progressBarTexture_.get(), progressBarRect_);
        else
            manager->drawBlankTextureWithDynamicVBOinRect(progressBarRect_);
    }
    if (handleVisible_) {
        std::lock_guard<std::recursive_mutex> guard(handleLock_);
        if (PWTexture* handle = textureForState(handleTextures_)) {
            handle->setVBO(handleVBO_);
            handle->draw();
        }
    }
}

} // namespace tonaro
