#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Pixwell/Nodes/PWNode.h"

namespace tonaro {

class PWFont;
class PWLabel;

/** A rotary value control: a scale, a fixed base and a rotating knob texture, a title it
    draws itself and an optional value label. Dragging turns it; the value follows the
    angle linearly. Angles are degrees, positive clockwise. */
class PWKnob : public PWNode {
public:
    static constexpr float kDefaultMinAngle = -135;
    static constexpr float kDefaultMaxAngle = 135;

    /** The knob and base buffers are made on the render context; touch speed one degree
        per point of the main screen. */
    explicit PWKnob(PWTextureManager* textureManager);
    ~PWKnob() override;

    std::string description() const override;

    // Value and angle

    /** Clamped, snapped to the steps; the angle follows; the label is reformatted. */
    void setValue(float value);
    float value() const { return value_; }
    /** Clamped, snapped to the angle grid; the value follows (the label is not reformatted). */
    void setAngle(float angle);
    float angle() const { return angle_; }
    /** The linear maps between value and angle, without clamping. */
    float getValueForAngle(float angle) const;
    float getAngleForValue(float value) const;
    void formatOutputValue();

    // Touches (points in any one coordinate system)

    void touchBegan(platform::CGPoint point);
    /** Right and up turn clockwise, `touchSpeed` degrees per pixel; the accumulated angle
        is not clamped. */
    void touchMovedFrom(platform::CGPoint from, platform::CGPoint to);
    void touchEnded(platform::CGPoint point);
    float touchAngle() const { return touchAngle_; }

    // Title

    void setTitle(const std::string& title);
    /** The title's size becomes (knob width, font size). */
    void setTitleFont(std::shared_ptr<PWFont> font);
    void setTitleColor(const PWColor& color);
    /** Relative to the frame's centre. */
    void setTitlePos(platform::CGPoint position);
    PWLabel& titleLabel() const { return *titleLabel_; }
    /** The node's size; the title's becomes (width, font size). */
    void setSize(const platform::CGSize& size) override;

    // Drawing (render thread)

    void updateVBO() override;
    void drawTexture() override;

    // Plain accessors

    const std::shared_ptr<PWTexture>& scaleTex() const { return scaleTex_; }
    void setScaleTex(std::shared_ptr<PWTexture> texture) { scaleTex_ = std::move(texture); }
    const platform::CGPoint& scalePos() const { return scalePos_; }
    void setScalePos(platform::CGPoint pos) { scalePos_ = pos; }
    bool scaleOnlyUpperHalf() const { return scaleOnlyUpperHalf_; }
    void setScaleOnlyUpperHalf(bool upper) { scaleOnlyUpperHalf_ = upper; }
    const std::shared_ptr<PWTexture>& knobTex() const { return knobTex_; }
    void setKnobTex(std::shared_ptr<PWTexture> texture) { knobTex_ = std::move(texture); }
    /** Angle at which the knob texture is drawn unrotated. */
    float knobTexAngle() const { return knobTexAngle_; }
    void setKnobTexAngle(float angle) { knobTexAngle_ = angle; }
    const platform::CGSize& knobSize() const { return knobSize_; }
    void setKnobSize(platform::CGSize size) { knobSize_ = size; }
    const platform::CGPoint& knobShift() const { return knobShift_; }
    void setKnobShift(platform::CGPoint shift) { knobShift_ = shift; }
    const std::shared_ptr<PWTexture>& knobBaseTex() const { return knobBaseTex_; }
    void setKnobBaseTex(std::shared_ptr<PWTexture> texture) { knobBaseTex_ = std::move(texture); }
    const platform::CGSize& knobBaseSize() const { return knobBaseSize_; }
    void setKnobBaseSize(platform::CGSize size) { knobBaseSize_ = size; }
    const platform::CGPoint& knobBaseShift() const { return knobBaseShift_; }
    void setKnobBaseShift(platform::CGPoint shift) { knobBaseShift_ = shift; }
    const platform::CGPoint& titlePos() const { return titlePos_; }
    const std::shared_ptr<PWLabel>& valueLabel() const { return valueLabel_; }
    void setValueLabel(std::shared_ptr<PWLabel> label) { valueLabel_ = std::move(label); }
    const std::string& valueLabelFormatString() const { return valueLabelFormatString_; }
    void setValueLabelFormatString(std::string format) { valueLabelFormatString_ = std::move(format); }
    float minValue() const { return minValue_; }
    void setMinValue(float value) { minValue_ = value; }
    float maxValue() const { return maxValue_; }
    void setMaxValue(float value) { maxValue_ = value; }
    float minAngle() const { return minAngle_; }
    void setMinAngle(float angle) { minAngle_ = angle; }
    float maxAngle() const { return maxAngle_; }
    void setMaxAngle(float angle) { maxAngle_ = angle; }
    /** Allowed positions; 1 or less is continuous. */
    float steps() const { return steps_; }
    void setSteps(float steps) { steps_ = steps; }
    float formatFactor() const { return formatFactor_; }
    void setFormatFactor(float factor) { formatFactor_ = factor; }
    /** Degrees per pixel of drag. */
    float touchSpeed() const { return touchSpeed_; }
    void setTouchSpeed(float speed) { touchSpeed_ = speed; }

private:
    /** `x` snapped to a grid of `steps` positions between lo and hi. */
    float snapped(float x, float lo, float hi) const;

    std::shared_ptr<PWTexture> scaleTex_;
    platform::CGPoint scalePos_;
    bool scaleOnlyUpperHalf_ = false;
    std::shared_ptr<PWTexture> knobTex_;
    platform::CGSize knobSize_;
    platform::CGPoint knobShift_;
    float knobTexAngle_ = 0;
    uint32_t knobVertexBuffer_ = 0;
    std::shared_ptr<PWTexture> knobBaseTex_;
    platform::CGSize knobBaseSize_;
    platform::CGPoint knobBaseShift_;
    uint32_t knobBaseVertexBuffer_ = 0;
    std::shared_ptr<PWLabel> titleLabel_;
    platform::CGPoint titlePos_;
    float value_ = 0;
    std::atomic<float> angle_{kDefaultMinAngle}; // set by values and touches, read by the drawing
    float minValue_ = 0;
    float maxValue_ = 1;
    float minAngle_ = kDefaultMinAngle;
    float maxAngle_ = kDefaultMaxAngle;
    float steps_ = 0;
    float formatFactor_ = 0;
    float touchSpeed_;
    float touchAngle_ = 0;
    std::shared_ptr<PWLabel> valueLabel_;
    std::string valueLabelFormatString_ = "%.1f";
};

} // namespace tonaro
