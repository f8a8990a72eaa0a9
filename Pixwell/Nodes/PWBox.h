#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Pixwell/Nodes/PWNode.h"

namespace tonaro {

class PWFont;
class PWLabel;

/** A framed box: an outline of four lines with corner pieces and a caption set into a gap
    of its top line, like a group frame around controls. The box owns and draws its
    caption; the caption is not a child of any group. */
class PWBox : public PWNode {
public:
    /** Caption alignments. */
    enum LabelAlignment : int32_t { kLabelLeft = 0, kLabelCentre = 1, kLabelRight = 2, kLabelUnaligned = 3 };

    /** Alignment 0, no automatic size. */
    explicit PWBox(PWTextureManager* textureManager);

    /** Creates the caption on first use (middle-left, left text, trimming, no shadow). */
    void setFont(std::shared_ptr<PWFont> font);
    /** Without a caption nothing; the shadow is on exactly with a colour. */
    void setFontShadowColor(std::optional<PWColor> color);
    void setText(const std::string& text);
    /** Empty without a caption. */
    std::string getText() const;
    void setCharSpacing(float spacing);
    float charSpacing() const { return charSpacing_; }
    /** Rounded to whole pixels; the caption's size becomes (width, font size). */
    void setSize(const platform::CGSize& size) override;
    /** Rounded to whole pixels. */
    void setPosition(platform::CGPoint position) override;

    /** Render thread. The frame, then the measures and the caption's place. */
    void updateFrame() override;
    /** Render thread. The lines, the corners, then the caption. */
    void drawTexture() override;

    // Appearance (plain accessors)

    const std::shared_ptr<PWTexture>& lineTex() const { return lineTex_; }
    void setLineTex(std::shared_ptr<PWTexture> texture) { lineTex_ = std::move(texture); }
    const std::optional<PWColor>& lineColor() const { return lineColor_; }
    void setLineColor(std::optional<PWColor> color) { lineColor_ = color; }
    float lineWidth() const { return lineWidth_; }
    void setLineWidth(float width) { lineWidth_ = width; }
    const std::shared_ptr<PWTexture>& edgeTex() const { return edgeTex_; }
    void setEdgeTex(std::shared_ptr<PWTexture> texture) { edgeTex_ = std::move(texture); }
    const std::shared_ptr<PWLabel>& label() const { return label_; }
    void setLabel(std::shared_ptr<PWLabel> label) { label_ = std::move(label); }
    const std::optional<PWColor>& labelColor() const { return labelColor_; }
    void setLabelColor(std::optional<PWColor> color) { labelColor_ = color; }
    int32_t labelAlignment() const { return labelAlignment_; }
    void setLabelAlignment(int32_t alignment) { labelAlignment_ = alignment; }
    float labelShiftY() const { return labelShiftY_; }
    void setLabelShiftY(float shift) { labelShiftY_ = shift; }
    /** Fraction of the inner width between the side and the caption. */
    float labelEdgeDistance() const { return labelEdgeDistance_; }
    void setLabelEdgeDistance(float distance) { labelEdgeDistance_ = distance; }

    // Measures of the last frame update

    float wLine() const { return wLine_; }
    float wEdge() const { return wEdge_; }
    float wLabel() const { return wLabel_; }
    float xLabel() const { return xLabel_; }
    float distLabelLine() const { return distLabelLine_; }

private:
    void drawLines(float W, float H);
    void drawCorners(float W, float H);

    std::shared_ptr<PWTexture> lineTex_;
    std::optional<PWColor> lineColor_;
    float lineWidth_ = 1.0f;
    std::shared_ptr<PWTexture> edgeTex_;
    std::shared_ptr<PWLabel> label_;
    std::optional<PWColor> labelColor_;
    int32_t labelAlignment_ = kLabelUnaligned;
    float charSpacing_ = 0;
    float labelShiftY_ = 0;
    float labelEdgeDistance_ = 0.1f;
    float wLine_ = 0;
    float wEdge_ = 0;
    float wLabel_ = 0;
    float xLabel_ = 0;
    float distLabelLine_ = 0;
};

} // namespace tonaro
