/*
 * Keeps a control's value and its rotation angle in step and draws it from up to three textures
 * and a title. A new value is clamped, snapped and turned into an angle; a drag goes the other
 * way, through an accumulated angle that setAngle() clamps, snaps and turns into a value.
 * updateVBO() fills the vertex buffers that drawTexture() then draws from, so it has to run first.
 * The angle is what touches and drawing share.
 */
#include "Pixwell/Nodes/PWKnob.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWWidgetLabels.h"
#include "Pixwell/Rendering/PWQuadStore.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "platform/Screen.h"

namespace tonaro {

namespace {

constexpr uint8_t kTitleAlignment = 4;

// The rectangle lies around the origin, so the rotation in drawTexture() turns the knob about its
// own middle: 40 × 40 reaches from -20 to 20 both ways.
platform::CGRect centred(platform::CGSize size) {
    return {{-size.width / 2, -size.height / 2}, size};
}

} // namespace

PWKnob::PWKnob(PWTextureManager* textureManager)
    : PWNode(textureManager), titleLabel_(std::make_shared<PWLabel>(textureManager)),
      touchSpeed_(1.0f / platform::Screen::main().scale) {
    titleLabel_->setAlignment(kTitleAlignment);
    titleLabel_->setTextAlignment(PWLabel::kCentre);
    titleLabel_->setTrimming(true);
    titleLabel_->setMultiline(true);
    // The scale goes into the node's own vertex buffer; the knob and the base need one each
    // because their rectangles differ from it.
    PWQuadStore& buffers = renderThread().quadStore();
    knobVertexBuffer_ = buffers.newBufferName(renderThread());
    knobBaseVertexBuffer_ = buffers.newBufferName(renderThread());
}

PWKnob::~PWKnob() {
    // The names are copied into the block, which must not touch this object: it may run after the
    // destructor has finished.
    if (knobVertexBuffer_ || knobBaseVertexBuffer_)
        renderThread().runBlockAfterRendering(
            [&thread = renderThread(), b0 = knobVertexBuffer_, b1 = knobBaseVertexBuffer_] {
                const GLuint names[2] = {b0, b1};
                thread.quadStore().deleteBuffers(2, names);
            });
}

std::string PWKnob::description() const {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "<%s | z=%u | value=%f (%f-%f) | angle=%f (%f-%f) | title=%s | alpha=%.2f | frame=%s | "
                  "%svisible | %sscreen>",
                  "PWKnob", unsigned(z()), double(value_), double(minValue_), double(maxValue_), double(angle_),
                  double(minAngle_), double(maxAngle_), titleLabel_->getText().c_str(), double(getAlpha()),
                  rectText(storedFrame()).c_str(), isVisible() ? "" : "in", offScreen() ? "off" : "on");
    return text;
}

// Value and angle

float PWKnob::snapped(float x, float lo, float hi) const {
    if (steps_ <= 1) return x;
    // Five steps from 0 to 1 lie 0.25 apart, so 0.6 is 2.4 steps, rounds to 2 and gives 0.5.
    const float step = (hi - lo) / (steps_ - 1);
    return lo + step * std::rint((x - lo) / step);
}

void PWKnob::setValue(float value) {
    // std::clamp() needs its limits in order, so they are sorted first; a range may therefore run
    // backwards, with minValue_ above maxValue_.
    value = std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    value_ = snapped(value, minValue_, maxValue_);
    angle_ = getAngleForValue(value_);
    formatOutputValue();
    requestRendering();
}

void PWKnob::setAngle(float angle) {
    angle = std::clamp(angle, std::min(minAngle_, maxAngle_), std::max(minAngle_, maxAngle_));
    // The angle grid has as many positions as the value grid, so a snapped angle maps to a snapped
    // value. With five steps from -135 to 135, -80 becomes -67.5, a quarter of the value range.
    angle_ = snapped(angle, minAngle_, maxAngle_);
    value_ = getValueForAngle(angle_);
    requestRendering();
}

float PWKnob::getValueForAngle(float angle) const {
    return minValue_ + (maxValue_ - minValue_) * (angle - minAngle_) / (maxAngle_ - minAngle_);
}

float PWKnob::getAngleForValue(float value) const {
    return minAngle_ + (maxAngle_ - minAngle_) * (value - minValue_) / (maxValue_ - minValue_);
}

void PWKnob::formatOutputValue() {
    formatValueLabel(valueLabel_.get(), valueLabelFormatString_, value_, formatFactor_);
}

// Touches

void PWKnob::touchBegan(platform::CGPoint) {
    setTouched(true);
    // Starting from the angle shown keeps the knob from jumping and forgets what an earlier drag
    // gathered beyond the limits.
    touchAngle_ = angle_;
}

void PWKnob::touchMovedFrom(platform::CGPoint from, platform::CGPoint to) {
    setTouched(true);
    // The sum is kept apart from angle_ so that small moves add up until they reach the next step.
    // At a speed of 0.5, 10 right and 4 up add 7 degrees.
    touchAngle_ += float((to.x - from.x) + (to.y - from.y)) * touchSpeed_;
    setAngle(touchAngle_);
    formatOutputValue();
}

void PWKnob::touchEnded(platform::CGPoint) {
    setTouched(false);
}

// Title

void PWKnob::setTitle(const std::string& title) {
    titleLabel_->setText(title);
}

void PWKnob::setTitleFont(std::shared_ptr<PWFont> font) {
    // The height is read before the font is moved away on the next line.
    const float height = font ? font->size() : 0;
    titleLabel_->setFont(std::move(font));
    titleLabel_->setSize({size().width, height});
}

void PWKnob::setTitleColor(const PWColor& color) {
    titleLabel_->setColor(color);
}

void PWKnob::setTitlePos(platform::CGPoint position) {
    titlePos_ = position;
    titleLabel_->setPosition(position);
}

void PWKnob::setSize(const platform::CGSize& size) {
    PWNode::setSize(size);
    // The parameter hides the method of the same name, hence this->size().
    titleLabel_->setSize({this->size().width, titleLabel_->font() ? titleLabel_->font()->size() : 0});
}

// Drawing

void PWKnob::updateVBO() {
    setVboChanged(false);
    const platform::CGSize s = frame().size;
    if (scaleTex_) {
        // For a height of 100 the upper half starts at 50 and is 50 high.
        const double r = std::rint(s.height / 2);
        const platform::CGRect rect = scaleOnlyUpperHalf_ ? platform::CGRect{{0, r}, {s.width, r}}
                                                          : platform::CGRect{{0, 0}, s};
        scaleTex_->fillVBO(vertexBufferName(), rect, true);
    }
    if (knobBaseTex_) knobBaseTex_->fillVBO(&knobBaseVertexBuffer_, centred(knobBaseSize_), isStatic());
    if (knobTex_) knobTex_->fillVBO(&knobVertexBuffer_, centred(knobSize_), isStatic());
    titleLabel_->preRender();
}

void PWKnob::drawTexture() {
    const platform::CGRect& f = storedFrame();
    const GLfloat fx = GLfloat(f.origin.x), fy = GLfloat(f.origin.y);
    const GLfloat cx = GLfloat(std::rint(f.size.width / 2)), cy = GLfloat(std::rint(f.size.height / 2));
    glTranslatef(fx, fy, 0);
    if (scaleTex_) {
        scaleTex_->setVBO(vertexBuffer());
        scaleTex_->draw();
    }
    glTranslatef(cx, cy, 0);
    if (!titleLabel_->getText().empty()) {
        PWColor& parent = parentGlColor();
        parent.setCurrentGlColor();
        // The title's colour is multiplied into the parent's for the label alone; glColor() then
        // brings the parent's colour back for the base and the knob.
        const PWColor title = titleLabel_->getColor();
        parent.glColorMultipliedWithColor(&title);
        titleLabel_->render();
        parent.glColor();
    }
    if (knobBaseTex_) {
        const GLfloat bx = GLfloat(knobBaseShift_.x), by = GLfloat(knobBaseShift_.y);
        glTranslatef(bx, by, 0);
        knobBaseTex_->setVBO(knobBaseVertexBuffer_);
        knobBaseTex_->draw();
        glTranslatef(-bx, -by, 0);
    }
    if (knobTex_) {
        const GLfloat kx = GLfloat(knobShift_.x), ky = GLfloat(knobShift_.y);
        // The angle is read once, as a touch may change it while drawing; turning back by a newer
        // angle would leave the matrix rotated.
        const GLfloat turn = angle_ - knobTexAngle_;
        glTranslatef(kx, ky, 0);
        glRotatef(turn, 0, 0, -1);
        knobTex_->setVBO(knobVertexBuffer_);
        knobTex_->draw();
        glRotatef(-turn, 0, 0, -1);
        glTranslatef(-kx, -ky, 0);
    }
    // The matrix is not pushed, so every move above is undone by its opposite; a return halfway
    // would shift whatever is drawn next.
    glTranslatef(-cx - fx, -cy - fy, 0);
}

} // namespace tonaro
