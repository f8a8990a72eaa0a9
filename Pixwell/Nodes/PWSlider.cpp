/*
 * Turns a touch or a set value into a position on a track and draws the board, a progress bar and
 * a handle to match. Two numbers carry the state: value_ in the owner's units and valuePercent_,
 * the place along the track from 0 to 1, joined by a scale curve and its inverse. setValue() goes
 * from value to position and touchedAt() from position to value; both refresh the label and mark
 * the frame changed. updateVBO() places the handle and board and fills the buffers that
 * drawTexture() draws, so it has to run before a draw can show the change.
 */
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
// Base of the logarithmic curve. The inverse calls log10, so the base and that call have to change
// together.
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
    // The block takes the buffer names and the thread by capture, not `this`, because it may run
    // when the slider is already gone.
    if (boardVBO_ || handleVBO_)
        renderThread().runBlockAfterRendering([&thread = renderThread(), board = boardVBO_, handle = handleVBO_] {
            const GLuint names[2] = {board, handle};
            thread.quadStore().deleteBuffers(2, names);
        });
}

// Value

float PWSlider::valueFractionForPosition(uint8_t type, float p) {
    // Each curve maps 0 to 0 and 1 to 1, so the ends of the track stay minValue_ and maxValue_
    // whatever the scale. Halfway along, kLogarithmic gives (3.162 - 1) / 9 = 0.24 and kSquare
    // gives 0.25.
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

// Inverse of valueFractionForPosition(), case by case: a type added to one needs its counterpart
// in the other, or the handle jumps when a touched value is set again.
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
    // Above the threshold a stepped value drops to a whole number: with a threshold of 10 and
    // steps of 0.5, 9.5 stays and 12.5 becomes 12. A threshold of 0 turns this off.
    if (stepped() && valueUntilSmallSteps_ != 0 && value > valueUntilSmallSteps_) return std::floor(value);
    return value;
}

void PWSlider::setValue(float value) {
    // minValue_ may be the larger end, for a slider that runs backwards, while std::clamp needs
    // its bounds in order.
    value = std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    if (stepped()) {
        // The step is negative on a reversed range and the rounding still holds: from 100 to 0 in
        // 5 steps it is -25, and 70 gives -30 / -25 = 1.2, rounded to 1, so 75.
        const float step = (maxValue_ - minValue_) / float(steps_ - 1);
        value = minValue_ + step * std::rint((value - minValue_) / step);
        value = applySmallSteps(value);
    }
    value_ = value;
    const float range = maxValue_ - minValue_;
    // Taken from the snapped value, so the handle stands where the label says. An empty range puts
    // it at the start instead of dividing by zero.
    valuePercent_ = positionForValueFraction(scaleType_, range != 0 ? (value - minValue_) / range : 0);
    formatOutputValue();
    setFrameChanged(true);
}

void PWSlider::touchedAt(platform::CGPoint point) {
    const platform::CGRect& f = frame();
    float p = isVertical_ ? float((point.y - f.origin.y) / f.size.height)
                          : float((point.x - f.origin.x) / f.size.width);
    // A frame of zero length gives 0 / 0 for a point on its origin, and clamping would let that
    // NaN through. Infinities from other points clamp to an end.
    p = clamp01(std::isnan(p) ? 0 : p);
    if (stepped()) {
        // Here the position is snapped, before the curve is applied: 5 steps make s 0.25, so 0.6
        // becomes 2.4, rounds to 2 and lands on 0.5, which kSquare then turns into a quarter of
        // the range.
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
    // Only the size changes, in one turn with the read, so an origin that placeHandle() stores
    // meanwhile is not overwritten with an old one.
    handleRect_.update([size](platform::CGRect& h) {
        h.size = size;
        return true;
    });
    handleSize_.store(size);
    if (!frameChanged()) setFrameChanged(true);
}

platform::CGRect PWSlider::getFrameIncludingHandle() {
    const platform::CGRect f = frame();
    const platform::CGSize h = handleSize_.load();
    // The handle's centre reaches both ends of the track, so half of it sticks out at each; across
    // the track only its excess over the frame counts. A horizontal 200 x 10 frame at the origin
    // with a 30 x 30 handle gives origin (-15, -10) and size 230 x 30.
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
        const double extent = std::max(f.size.width, handleSize_.load().width);
        r.origin.x = f.origin.x - extent / factor;
        r.size.width = extent * factor;
    } else {
        const double extent = std::max(f.size.height, handleSize_.load().height);
        r.origin.y = f.origin.y - extent / factor;
        r.size.height = extent * factor;
    }
    return r;
}

platform::CGRect PWSlider::getAbsoluteFrameIncludingHandle() {
    const platform::CGRect f = getAbsoluteFrame();
    const platform::CGSize h = handleSize_.load();
    return {{f.origin.x - h.width / 2, f.origin.y - h.height / 2},
            {f.size.width + h.width, f.size.height + h.height}};
}

platform::CGPoint PWSlider::getCenterOfHandle() const {
    const platform::CGRect h = handleRect_.load();
    return {h.origin.x + h.size.width / 2, h.origin.y + h.size.height / 2};
}

void PWSlider::addBoard(std::shared_ptr<PWTexture> board, std::shared_ptr<PWTexture> handle) {
    const auto append = [](std::recursive_mutex& lock, std::vector<std::shared_ptr<PWTexture>>& list,
                           std::shared_ptr<PWTexture> texture) {
        std::lock_guard<std::recursive_mutex> guard(lock);
        // The lists are indexed by state(), so a missing texture is filled with the first one to
        // keep later states in their places. Adding a handle and then null gives both states the
        // same handle. A null before any texture adds no entry.
        if (!texture && !list.empty()) texture = list.front();
        if (texture) list.push_back(std::move(texture));
    };
    append(boardLock_, boardTextures_, std::move(board));
    append(handleLock_, handleTextures_, std::move(handle));
    setVboChanged(true);
}

PWTexture* PWSlider::textureForState(const std::vector<std::shared_ptr<PWTexture>>& list) const {
    // A state with no entry answers null, and the callers then skip that texture.
    return state() < list.size() ? list[state()].get() : nullptr;
}

// Drawing

platform::CGRect PWSlider::placeHandle(const platform::CGRect& f) {
    const float q = clamp01(valuePercent_);
    const double scale = touchRectScale_;
    const platform::CGPoint offset = handleOffset_.load();
    // The size is the main thread's, set in the same value: the origin is placed beside it.
    platform::CGRect placed;
    // Size and origin are read and written in one turn, and the copy in `placed` is what the touch
    // area and the caller's buffer use, so a resize just after cannot make them disagree.
    handleRect_.update([&](platform::CGRect& h) {
        const double hw = h.size.width, hh = h.size.height;
        if (isVertical_) {
            h.origin.x = std::floor(float(f.origin.x + offset.x + (f.size.width - hw) / 2));
            h.origin.y = std::floor(float(f.origin.y + offset.y + f.size.height * q - hh / 2));
        } else {
            h.origin.x = std::floor(float(f.origin.x + offset.x + f.size.width * q - hw / 2));
            h.origin.y = std::floor(float(f.origin.y + offset.y + (f.size.height - hh) / 2));
        }
        placed = h;
        return true;
    });
    const double hw = placed.size.width, hh = placed.size.height;
    // The touch area grows by half a handle at each end and by the scale across the track, centred
    // on it: a height of 10 with a scale of 3 reaches from 10 above to 10 below the frame.
    if (isVertical_)
        touchRect_.store({{f.origin.x - f.size.width * 0.5 * (scale - 1), f.origin.y - hh / 2},
                          {f.size.width * scale, f.size.height + hh}});
    else
        touchRect_.store({{f.origin.x - hw / 2, f.origin.y - f.size.height * 0.5 * (scale - 1)},
                          {f.size.width + hw, f.size.height * scale}});
    return placed;
}

platform::CGSize PWSlider::reachBeyondFrame() const {
    const platform::CGSize frame = size(), board = boardSize_.load(), handle = handleSize_.load();
    const auto overhang = [](double inner, double outer) { return std::max(0.0, std::ceil((outer - inner) / 2)); };
    // The handle's centre moves along the whole track; across it, it is centred on the frame.
    const double alongX = isVertical_ ? overhang(frame.width, handle.width) : std::ceil(handle.width / 2);
    const double alongY = isVertical_ ? std::ceil(handle.height / 2) : overhang(frame.height, handle.height);
    constexpr double kRounding = 1; // the handle's origin is floored, the board's rounded
    const platform::CGPoint offset = handleOffset_.load();
    // One margin serves both opposite sides, hence the absolute offset. For a horizontal 200 x 10
    // frame, a 220 x 20 board, a 30 x 30 handle and no offset, x is max(10, 15) + 1 = 16 and y is
    // max(5, 10) + 1 = 11.
    return {std::max(overhang(frame.width, board.width), alongX + std::abs(offset.x)) + kRounding,
            std::max(overhang(frame.height, board.height), alongY + std::abs(offset.y)) + kRounding};
}

void PWSlider::updateVBO() {
    // Cleared before the work, so that an addBoard() arriving during the fill raises the flag
    // again and is not lost.
    setVboChanged(false);
    const platform::CGRect f = frame();
    const platform::CGRect handleRect = placeHandle(f);
    const platform::CGSize board = boardSize_.load();
    // Centred on the frame; a board smaller than the frame makes the difference negative and moves
    // the origin inwards. drawTexture() also uses this rect when there is no board texture.
    boardRect_ = {{f.origin.x - std::rint((board.width - f.size.width) / 2),
                   f.origin.y - std::rint((board.height - f.size.height) / 2)},
                  board};
    {
        // The scope releases this lock before the board's is taken. drawTexture() keeps them apart
        // too, so no order between the two has to be kept.
        std::lock_guard<std::recursive_mutex> guard(handleLock_);
        if (PWTexture* handle = textureForState(handleTextures_)) handle->fillVBO(&handleVBO_, handleRect, isStatic());
    }
    std::lock_guard<std::recursive_mutex> guard(boardLock_);
    if (PWTexture* board = textureForState(boardTextures_)) board->fillVBO(&boardVBO_, boardRect_, isStatic());
}

platform::CGRect PWSlider::progressBar(const platform::CGRect& f) const {
    const double along = isVertical_ ? f.size.height : f.size.width;
    double start = 0, length;
    // The bar grows from where zero lies on the track, and its length is signed. From -50 to 50 on
    // a track of 200, zero is at 100, and a value of -20 gives a length of -40, so the bar covers
    // 60 to 100.
    if (progressBarStartsAtZero_) {
        const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
        const float v = std::clamp(value_.load(), lo, hi);
        const float range = maxValue_ - minValue_;
        start = -along * minValue_ / range;
        length = along * v / range;
        // Keeps at least one unit of bar visible, on the side the value lies; a value of exactly
        // zero counts as positive.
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
            // Only for a slider without board textures; a state beyond a list that has some draws
            // no board.
            manager->drawBlankTextureWithDynamicVBOinRect(boardRect_);
        }
    }
    if (progressBarVisible_ && manager) {
        const PWColor progressBarColor = progressBarColor_.load();
        if (!progressBarColor.isWhite()) parent.glColorMultipliedWithColor(&progressBarColor);
        // Worked out at each draw, so the bar follows the value without a buffer of its own to
        // refill in updateVBO().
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
