#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWSharedValue.h"

namespace tonaro {

class PWLabel;

/** A straight value control: a board, a handle per display state, an optional progress
    bar and an optional value label. A touch along the track sets the value through one of
    eight response curves and an optional step grid. The owner feeds it touches and reads
    `value`; the slider notifies no one. */
class PWSlider : public PWNode {
public:
    /** Response curves: f the value fraction from p the position fraction. */
    enum ScaleType : uint8_t {
        kLinear = 0,
        kLogarithmic = 1,
        kSquare = 2,
        kCube = 3,
        kFourthPower = 4,
        kSquareRoot = 5,
        kCubeRoot = 6,
        kFourthRoot = 7,
    };

    /** The board and handle buffers are made on the render context. */
    explicit PWSlider(PWTextureManager* textureManager);
    ~PWSlider() override;

    // Value

    /** Clamped, snapped to the steps, handle placed by the curve's inverse. */
    void setValue(float value);
    float value() const { return value_; }
    /** Position fraction of the handle along the track, 0..1. */
    float valuePercent() const { return valuePercent_; }
    /** A point in the coordinates of the slider's position sets the value. */
    void touchedAt(platform::CGPoint point);
    /** The value label's text from the format string and the format factor. */
    void formatOutputValue();
    /** The response curve: value fraction for position fraction p. */
    static float valueFractionForPosition(uint8_t scaleType, float p);
    /** Its inverse: position fraction for value fraction f. */
    static float positionForValueFraction(uint8_t scaleType, float f);

    // Geometry

    /** Marks the frame changed even when the size stays. */
    void setSize(const platform::CGSize& size) override;
    void setHandleSize(platform::CGSize size);
    platform::CGRect getFrameIncludingHandle();
    /** The cross-axis extent times `factor`, lowered by extent / factor. */
    platform::CGRect getFrameIncludingHandleExtendWith(float factor);
    platform::CGRect getAbsoluteFrameIncludingHandle();
    platform::CGPoint getCenterOfHandle() const;
    /** Any thread: the handle and its touch area as the last drawing placed them. */
    platform::CGRect handleRect() const { return handleRect_.load(); }
    platform::CGRect touchRect() const { return touchRect_.load(); }
    /** The board rectangle of the last vertex update. */
    const platform::CGRect& boardRect() const { return boardRect_; }
    /** The progress bar as the last drawing placed it. */
    const platform::CGRect& progressBarRect() const { return progressBarRect_; }

    /** One board and one handle texture for the next display state; nullptr repeats the
        list's first texture (nothing for an empty list). */
    void addBoard(std::shared_ptr<PWTexture> board, std::shared_ptr<PWTexture> handle);

    // Drawing (render thread)

    /** How far past its frame the board and the handle may draw, on every side, wherever the
        value puts the handle: a new value damages no more than that. */
    platform::CGSize reachBeyondFrame() const;
    void updateVBO() override;
    /** The board, the progress bar, then the handle. */
    void drawTexture() override;

    // Plain accessors (the range setters do not re-clamp the value)

    bool isVertical() const { return isVertical_; }
    void setIsVertical(bool vertical) { isVertical_ = vertical; }
    /** Positions including both ends; 0 or 1 is continuous. */
    uint8_t steps() const { return steps_; }
    void setSteps(uint8_t steps) { steps_ = steps; }
    /** With steps, values above it are rounded down to whole numbers; 0 is off. */
    float valueUntilSmallSteps() const { return valueUntilSmallSteps_; }
    void setValueUntilSmallSteps(float value) { valueUntilSmallSteps_ = value; }
    float minValue() const { return minValue_; }
    void setMinValue(float value) { minValue_ = value; }
    float maxValue() const { return maxValue_; }
    void setMaxValue(float value) { maxValue_ = value; }
    float formatFactor() const { return formatFactor_; }
    void setFormatFactor(float factor) { formatFactor_ = factor; }
    uint8_t scaleType() const { return scaleType_; }
    void setScaleType(uint8_t type) { scaleType_ = type; }
    bool boardVisible() const { return boardVisible_; }
    void setBoardVisible(bool visible) { boardVisible_ = visible; }
    const PWColor& boardColor() const { return boardColor_; }
    void setBoardColor(const PWColor& color) { boardColor_ = color; }
    platform::CGSize boardSize() const { return boardSize_.load(); }
    void setBoardSize(platform::CGSize size) { boardSize_.store(size); }
    const std::shared_ptr<PWLabel>& valueLabel() const { return valueLabel_; }
    void setValueLabel(std::shared_ptr<PWLabel> label) { valueLabel_ = std::move(label); }
    const std::string& valueLabelFormatString() const { return valueLabelFormatString_; }
    void setValueLabelFormatString(std::string format) { valueLabelFormatString_ = std::move(format); }
    bool handleVisible() const { return handleVisible_; }
    void setHandleVisible(bool visible) { handleVisible_ = visible; }
    platform::CGPoint handleOffset() const { return handleOffset_.load(); }
    void setHandleOffset(platform::CGPoint offset) { handleOffset_.store(offset); }
    float touchRectScale() const { return touchRectScale_; }
    void setTouchRectScale(float scale) { touchRectScale_ = scale; }
    bool progressBarVisible() const { return progressBarVisible_; }
    void setProgressBarVisible(bool visible) { progressBarVisible_ = visible; }
    bool progressBarStartsAtZero() const { return progressBarStartsAtZero_; }
    void setProgressBarStartsAtZero(bool atZero) { progressBarStartsAtZero_ = atZero; }
    const std::shared_ptr<PWTexture>& progressBarTexture() const { return progressBarTexture_; }
    void setProgressBarTexture(std::shared_ptr<PWTexture> texture) { progressBarTexture_ = std::move(texture); }
    PWColor progressBarColor() const { return progressBarColor_.load(); }
    void setProgressBarColor(const PWColor& color) { progressBarColor_.store(color); }

private:
    /** Steps >= 2 with a small-step limit below `value`: the value rounded down. */
    float applySmallSteps(float value) const;
    bool stepped() const { return steps_ >= 2; }
    /** Render thread: places the handle and its touch area for frame `f`; answers the handle. */
    platform::CGRect placeHandle(const platform::CGRect& f);
    platform::CGRect progressBar(const platform::CGRect& f) const;
    /** The state's texture, nullptr when the list has none for it; caller holds the lock. */
    PWTexture* textureForState(const std::vector<std::shared_ptr<PWTexture>>& list) const;

    bool isVertical_ = false;
    uint8_t steps_ = 0;
    float valueUntilSmallSteps_ = 0;
    std::atomic<float> valuePercent_{0}; // set by touches and values, read by the drawing
    std::atomic<float> value_{0}; // set by touches and values, read by the drawing
    float minValue_ = 0;
    float maxValue_ = 1;
    float formatFactor_ = 0;
    uint8_t scaleType_ = kLinear;
    bool boardVisible_ = true;
    mutable std::recursive_mutex boardLock_;
    std::vector<std::shared_ptr<PWTexture>> boardTextures_; // guarded by boardLock_
    PWColor boardColor_;
    PWSharedValue<platform::CGSize> boardSize_; // set by layouts on the main thread, read by the drawing
    platform::CGRect boardRect_; // render thread
    uint32_t boardVBO_ = 0;
    bool handleVisible_ = true;
    mutable std::recursive_mutex handleLock_;
    std::vector<std::shared_ptr<PWTexture>> handleTextures_; // guarded by handleLock_
    uint32_t handleVBO_ = 0;
    PWSharedValue<platform::CGPoint> handleOffset_; // set by layouts, read by the drawing
    // Placed by the drawing, read by touches and layouts on the main thread, which size the handle.
    PWSharedValue<platform::CGRect> handleRect_;
    PWSharedValue<platform::CGSize> handleSize_; // as handleRect_'s, for the frame damage's reach
    PWSharedValue<platform::CGRect> touchRect_;
    std::atomic<float> touchRectScale_{1.5f};
    std::atomic<bool> progressBarVisible_ = false;
    bool progressBarStartsAtZero_ = true;
    std::shared_ptr<PWTexture> progressBarTexture_;
    PWSharedValue<PWColor> progressBarColor_; // set on the main thread, read by the drawing
    platform::CGRect progressBarRect_; // render thread
    std::shared_ptr<PWLabel> valueLabel_;
    std::string valueLabelFormatString_ = "%.1f";
};

} // namespace tonaro
