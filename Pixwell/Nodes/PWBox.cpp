/*
 * Draws an outline with corner pieces and leaves a gap in its top line for a caption.
 * updateFrame() turns the size, the textures and the caption text into cached measures (line
 * thickness, corner size, caption width and start), and drawTexture() draws from those, so a
 * changed texture or text shows its effect on the layout only after another frame update. The
 * caption exists once setFont() or setLabel() has supplied it. The box places, pre-renders and
 * renders it itself, in coordinates relative to its own origin.
 */
#include "Pixwell/Nodes/PWBox.h"

#include <GLES/gl.h>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWPixelRound.h"
#include "Pixwell/Nodes/PWWidgetLabels.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"

namespace tonaro {

namespace {

constexpr uint8_t kMiddleLeft = 3;
constexpr double kGapFactor = 0.015;

} // namespace

PWBox::PWBox(PWTextureManager* textureManager) : PWNode(textureManager) {
    setAutoSetSize(false);
    setAlignment(0);
}

void PWBox::setFont(std::shared_ptr<PWFont> font) {
    if (label_) {
        label_->setFont(std::move(font));
        return;
    }
    // Read before the font is moved into the label, because the move leaves this pointer empty.
    const float height = font ? font->size() : 0;
    label_ = std::make_shared<PWLabel>(textureManager(), std::move(font));
    label_->setAlignment(kMiddleLeft);
    label_->setTextAlignment(PWLabel::kLeft);
    label_->setCharSpacing(charSpacing_);
    label_->setSize({size().width, height});
    label_->setShadowEnabled(false);
    label_->setTrimming(true);
}

void PWBox::setFontShadowColor(std::optional<PWColor> color) {
    if (label_) applyFontShadow(*label_, color);
}

void PWBox::setText(const std::string& text) {
    // Text set before there is a caption is dropped, not kept for later.
    if (label_) label_->setText(text);
}

std::string PWBox::getText() const {
    return label_ ? label_->getText() : std::string();
}

void PWBox::setCharSpacing(float spacing) {
    if (spacing == charSpacing_) return;
    charSpacing_ = spacing;
    if (label_) label_->setCharSpacing(spacing);
}

void PWBox::setSize(const platform::CGSize& size) {
    PWNode::setSize({pwRound(size.width), pwRound(size.height)});
    if (label_) label_->setSize({this->size().width, label_->font() ? label_->font()->size() : 0});
}

void PWBox::setPosition(platform::CGPoint position) {
    PWNode::setPosition({pwRound(position.x), pwRound(position.y)});
}

void PWBox::updateFrame() {
    PWNode::updateFrame();
    const float W = float(size().width), H = float(size().height);
    wLine_ = lineTex_ ? float(lineTex_->contentSize().height) : lineWidth_;
    wEdge_ = edgeTex_ ? float(edgeTex_->contentSize().width) : 0;
    distLabelLine_ = pwRound(W * kGapFactor);
    // An empty text counts as width 0, which makes drawLines() close the gap.
    wLabel_ = label_ && !label_->getText().empty() ? label_->textWidth() : 0;
    switch (labelAlignment_) {
    case kLabelLeft:
        xLabel_ = wEdge_ + (W - 2 * wEdge_) * labelEdgeDistance_;
        break;
    case kLabelCentre:
        // The gap includes a margin on both sides of the text. With W = 200 and a text 40 wide the
        // margin is 3, so the gap starts at 77, the text at 80, and the line resumes at 123.
        xLabel_ = (W - wLabel_) / 2 - distLabelLine_;
        break;
    case kLabelRight:
        xLabel_ = (W - wEdge_) - (W - 2 * wEdge_) * labelEdgeDistance_;
        break;
    default:
        break; // left where it was
    }
    if (!label_) return;
    const float fontSize = label_->font() ? label_->font()->size() : 0;
    label_->setSize({wLabel_ + fontSize, wEdge_});
    // This is the y at which drawLines() puts the lower edge of the top line, moved by the
    // caller's shift.
    label_->setPosition({xLabel_ + distLabelLine_, H - (wEdge_ + wLine_) / 2 + labelShiftY_});
    label_->preRender();
}

void PWBox::drawTexture() {
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    const platform::CGRect& f = storedFrame();
    const float W = float(f.size.width), H = float(f.size.height);
    glTranslatef(GLfloat(f.origin.x), GLfloat(f.origin.y), 0);
    PWColor& parent = parentGlColor();
    // Captures the colour in force before the lines change it; the lines, corners and caption are
    // all tinted from this value.
    parent.setCurrentGlColor();
    if (lineColor_) parent.glColorMultipliedWithColor(&*lineColor_);
    if (!lineTex_) PWTexture::unbind();
    drawLines(W, H);
    if (edgeTex_) {
        // The line colour may still be current, so the plain parent colour is set again for the
        // corners.
        parent.glColor();
        drawCorners(W, H);
    }
    if (label_) {
        parent.glColorMultipliedWithColor(labelColor_ ? &*labelColor_ : nullptr);
        label_->render();
    }
    glTranslatef(-GLfloat(f.origin.x), -GLfloat(f.origin.y), 0);
}

void PWBox::drawLines(float W, float H) {
    PWTextureManager& manager = *textureManager();
    const auto line = [&](double x, double y, double w, double h) {
        const platform::CGRect rect{{x, y}, {w, h}};
        if (lineTex_)
            manager.drawTexture(lineTex_.get(), rect);
        else
            manager.drawBlankTextureWithDynamicVBOinRect(rect);
    };
    const float e = wEdge_, l = wLine_;
    const float inset = lineTex_ ? 0 : l;
    const float X = e + inset, L = H - 2 * e - inset;
    const float top = H - (e + l) / 2;
    line(e, (e - l) / 2, pwRound(W - 2 * e), l);
    line(e, top, wLabel_ > 0 ? xLabel_ - e : pwRound(W - 2 * e), l);
    if (wLabel_ != 0) {
        const float x2 = xLabel_ + wLabel_ + 2 * distLabelLine_;
        line(x2, top, pwRound(W - x2 - e), l);
    }
    // After the quarter turn local x points up and local y points left, so the side lines are
    // drawn as horizontal ones with negative y. In the example above, local y -6 to -4 is x 4 to 6
    // on the left side.
    glRotatef(90, 0, 0, 1);
    line(X, pwRound(-(e + l) / 2), L, l);
    line(X, pwRound((e - l) / 2 - W), L, l);
    glRotatef(-90, 0, 0, 1);
}

void PWBox::drawCorners(float W, float H) {
    PWTextureManager& manager = *textureManager();
    const platform::CGRect corner{{0, 0}, {wEdge_, wEdge_}};
    // One bottom-left image serves all four corners by mirroring. The transforms build on one
    // another, so the order of the draws matters; the push and pop keep them from reaching the
    // caption.
    glPushMatrix();
    manager.drawTexture(edgeTex_.get(), corner); // bottom-left
    glTranslatef(W, 0, 0);
    glScalef(-1, 1, 1);
    manager.drawTexture(edgeTex_.get(), corner); // bottom-right
    glTranslatef(0, H, 0);
    glScalef(1, -1, 1);
    manager.drawTexture(edgeTex_.get(), corner); // top-right
    glScalef(-1, 1, 1);
    glTranslatef(-W, 0, 0);
    manager.drawTexture(edgeTex_.get(), corner); // top-left
    glPopMatrix();
}

} // namespace tonaro
