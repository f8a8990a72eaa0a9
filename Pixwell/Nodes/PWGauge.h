#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Pixwell/Nodes/PWNode.h"

namespace tonaro {

/** A dial: a board, an optional unit legend (one of several textures), rotating needles
    drawn in z order, an optional centre knob and an optional overlay on top. Needles and
    units are numbered from 1; 0 and numbers above the count are ignored. */
class PWGauge : public PWNode {
public:
    static constexpr float kDefaultNeedleScale = 0.95f;
    static constexpr float kDefaultNeedleCenter = 0.1f;

    /** Counts fixed at creation. */
    PWGauge(PWTextureManager* textureManager, uint8_t needles, uint8_t units);

    /** Angle in degrees (clockwise), length as a fraction of half the height, rotation
        centre as a fraction of the length from the base, drawing order key. */
    void initNeedle(uint8_t needle, float angle, float scale, float center, float z);
    void setAngle(float angle, uint8_t needle);
    /** 0 for an invalid needle. */
    float getAngleOfNeedle(uint8_t needle) const;
    /** nullptr is ignored. */
    void setTextureForNeedle(std::shared_ptr<PWTexture> texture, uint8_t needle);
    void setTextureForUnit(std::shared_ptr<PWTexture> texture, uint8_t unit);
    /** A zero-sized gauge takes the texture's content size. */
    void setTextureForBoard(std::shared_ptr<PWTexture> texture);
    void setTextureForOverlay(std::shared_ptr<PWTexture> texture);
    void setTextureForKnob(std::shared_ptr<PWTexture> texture);
    /** Needle indices by ascending z (selection sort, stable for equal z). */
    void zSort();
    const std::vector<uint8_t>& needleIndicesZsorted() const { return needleIndicesZsorted_; }

    // Drawing (render thread)

    void updateVBO() override;
    void drawTexture() override;
    /** The rectangle needle `needle` (1-based) is drawn over, in its rotated frame. */
    platform::CGRect needleRect(uint8_t needle) const;

    // Plain accessors

    bool overlayEnabled() const { return overlayEnabled_; }
    void setOverlayEnabled(bool enabled) { overlayEnabled_ = enabled; }
    bool knobEnabled() const { return knobEnabled_; }
    void setKnobEnabled(bool enabled) { knobEnabled_ = enabled; }
    float knobScale() const { return knobScale_; }
    void setKnobScale(float scale) { knobScale_ = scale; }
    uint8_t numNeedles() const { return numNeedles_; }
    /** Stores the number only; the needle lists keep their size. */
    void setNumNeedles(uint8_t count) { numNeedles_ = count; }
    uint8_t numUnits() const { return numUnits_; }
    void setNumUnits(uint8_t count) { numUnits_ = count; }
    bool unitEnabled() const { return unitEnabled_; }
    void setUnitEnabled(bool enabled) { unitEnabled_ = enabled; }
    /** Centre of the unit texture as fractions of the frame. */
    const platform::CGPoint& unitPos() const { return unitPos_; }
    void setUnitPos(platform::CGPoint pos) { unitPos_ = pos; }
    uint8_t unit() const { return unit_; }
    void setUnit(uint8_t unit) { unit_ = unit; }

private:
    bool validNeedle(uint8_t needle) const { return needle >= 1 && needle <= needleTextures_.size(); }
    void drawNeedle(size_t index, float W, float H);

    std::shared_ptr<PWTexture> boardTexture_;
    std::shared_ptr<PWTexture> overlayTexture_;
    std::shared_ptr<PWTexture> knobTexture_;
    uint8_t numNeedles_;
    std::vector<std::shared_ptr<PWTexture>> needleTextures_;
    std::vector<std::shared_ptr<PWTexture>> unitTextures_;
    std::vector<float> needleAngles_;
    std::vector<float> needleScales_;
    std::vector<float> needleCenter_;
    std::vector<uint16_t> needleZ_;
    std::vector<uint8_t> needleIndicesZsorted_;
    bool overlayEnabled_ = false;
    bool knobEnabled_ = false;
    float knobScale_ = 0.1f;
    uint8_t numUnits_;
    uint8_t unit_ = 1;
    bool unitEnabled_;
    platform::CGPoint unitPos_;
};

} // namespace tonaro
