/*
 * Draws a box background from a start cap, a stretched middle and an end cap. setButtonCount
 * derives the box length from the button size, the alignment and the caps, and drawTexture uses
 * that length to place a turned box. Set those three before the count, because changing them later
 * does not recompute the length.
 */
#include "Pixwell/Nodes/PWComboBox.h"

#include <GLES/gl.h>

#include <cmath>

#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"

namespace tonaro {

namespace {

constexpr size_t kPieces = 3;
/** Horizontal boxes leave room between their buttons. */
constexpr double kHorizontalSpacing = 1.15;

} // namespace

PWComboBox::PWComboBox(PWTextureManager* textureManager) : PWNode(textureManager) {}

float PWComboBox::middleLength(uint8_t n) const {
    // The caps stand for two buttons, so n - 2 remain for the middle: five buttons 50 wide give 50
    // × 3 × 1.15 = 172.5, floored to 172.
    if (horizontal()) return float(std::floor(float(buttonSize_.width * (n - 2) * kHorizontalSpacing)));
    return float(std::floor(buttonSize_.height * (n - 2)));
}

void PWComboBox::setButtonCount(uint8_t count) {
    buttonCount_ = count;
    if (count < 2) return;
    platform::SemaphoreGuard guard(texLock_);
    const bool caps = textures_.size() >= kPieces;
    const auto extent = [&](size_t i) {
        if (!caps) return 0.0;
        const platform::CGSize c = textures_[i]->contentSize();
        return horizontal() ? c.width : c.height;
    };
    boxHeight_ = float(extent(0) + middleLength(count) + extent(2));
}

void PWComboBox::drawTexture() {
    PWTextureManager* manager = textureManager();
    platform::SemaphoreGuard guard(texLock_);
    if (buttonCount_ == 0 || textures_.size() < kPieces || !manager) return;
    const platform::CGRect& f = storedFrame();
    glPushMatrix();
    // Local y becomes the distance from the far end: a point at y 10 lands at x + boxHeight_ - 10,
    // so the start cap sits at the larger x. The floored half width centres the box on the frame's
    // y.
    if (boxAlignment_ == kHorizontal) {
        glTranslatef(GLfloat(f.origin.x + boxHeight_), GLfloat(f.origin.y + std::floor(0.5 * f.size.width)), 0);
        glRotatef(90, 0, 0, 1);
        glScalef(-1, 1, 1);
    } else if (boxAlignment_ != kHorizontalInPlace) {
        glTranslatef(GLfloat(f.origin.x), GLfloat(f.origin.y), 0);
    }
    PWTexture* start = textures_[0].get();
    PWTexture* middle = textures_[1].get();
    PWTexture* end = textures_[2].get();
    const double startHeight = start->contentSize().height;
    // For two vertical buttons the middle has length 0, so the caps meet directly and keep their
    // own content size, whatever the frame's width.
    if (buttonCount_ == 2 && !horizontal()) {
        manager->drawTexture(start, {{0, 0}, start->contentSize()});
        manager->drawTexture(end, {{0, startHeight}, end->contentSize()});
    } else {
        const double L = middleLength(buttonCount_);
        const auto width = [&f](const PWTexture* t) { return f.size.width != 0 ? f.size.width : t->contentSize().width; };
        manager->drawTexture(start, {{0, 0}, {width(start), startHeight}});
        manager->drawTexture(middle, {{0, startHeight}, {width(middle), L}});
        manager->drawTexture(end, {{0, startHeight + L}, {width(end), end->contentSize().height}});
    }
    glPopMatrix();
}

} // namespace tonaro
