/*
 * Draws a dial in layers, from the board up through unit legend, needles and knob to the overlay.
 * The needle settings live in parallel vectors indexed from 0, while callers number needles from
 * 1, and a separate index list gives the drawing order. updateVBO fills one vertex buffer with the
 * gauge's rectangle, which board and overlay share; the other layers compute their rectangles
 * while drawing.
 */
#include "Pixwell/Nodes/PWGauge.h"

#include <GLES/gl.h>

#include <numeric>

#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"

namespace tonaro {

PWGauge::PWGauge(PWTextureManager* textureManager, uint8_t needles, uint8_t units)
    : PWNode(textureManager), numNeedles_(needles), needleTextures_(needles), unitTextures_(units),
      needleAngles_(needles, 0.0f), needleScales_(needles, kDefaultNeedleScale),
      needleCenter_(needles, kDefaultNeedleCenter), needleZ_(needles, 0), needleIndicesZsorted_(needles),
      numUnits_(units), unitEnabled_(units > 0) {
    std::iota(needleIndicesZsorted_.begin(), needleIndicesZsorted_.end(), uint8_t(0));
}

void PWGauge::initNeedle(uint8_t needle, float angle, float scale, float center, float z) {
    if (!validNeedle(needle)) return;
    const size_t i = needle - 1u;
    needleAngles_[i] = angle;
    needleScales_[i] = scale;
    needleCenter_[i] = center;
    // The key is stored as a whole number, so z 2.2 and 2.7 both become 2 and compare as equal.
    // The truncated value must fit 0..65535.
    needleZ_[i] = uint16_t(z);
    zSort();
}

void PWGauge::setAngle(float angle, uint8_t needle) {
    // Validity is checked against the length of the needle list, not numNeedles_, so setNumNeedles
    // cannot open up indices that do not exist.
    if (!validNeedle(needle)) return;
    needleAngles_[needle - 1u] = angle;
    requestRendering();
}

float PWGauge::getAngleOfNeedle(uint8_t needle) const {
    return validNeedle(needle) ? needleAngles_[needle - 1u] : 0;
}

void PWGauge::setTextureForNeedle(std::shared_ptr<PWTexture> texture, uint8_t needle) {
    if (texture && validNeedle(needle)) needleTextures_[needle - 1u] = std::move(texture);
}

void PWGauge::setTextureForUnit(std::shared_ptr<PWTexture> texture, uint8_t unit) {
    if (texture && unit >= 1 && unit <= unitTextures_.size()) unitTextures_[unit - 1u] = std::move(texture);
}

void PWGauge::setTextureForBoard(std::shared_ptr<PWTexture> texture) {
    boardTexture_ = std::move(texture);
    // One zero dimension is enough to replace the whole size. A null texture removes the board and
    // leaves the size alone.
    if (boardTexture_ && (size().width == 0 || size().height == 0)) PWNode::setSize(boardTexture_->contentSize());
    setVboChanged(true);
}

void PWGauge::setTextureForOverlay(std::shared_ptr<PWTexture> texture) {
    overlayTexture_ = std::move(texture);
    // Setting the texture also switches the layer on, so a call to setOverlayEnabled(false) has to
    // come afterwards to keep it hidden.
    overlayEnabled_ = true;
}

void PWGauge::setTextureForKnob(std::shared_ptr<PWTexture> texture) {
    knobTexture_ = std::move(texture);
    knobEnabled_ = true;
}

// Only the index list is sorted, so needle numbers and the parallel vectors stay matched. With z
// keys 3, 1, 2 the list goes from 0, 1, 2 to 1, 0, 2 and ends as 1, 2, 0: the first needle is
// drawn last, on top.
void PWGauge::zSort() {
    std::iota(needleIndicesZsorted_.begin(), needleIndicesZsorted_.end(), uint8_t(0));
    std::vector<uint8_t>& order = needleIndicesZsorted_;
    for (size_t j = 0; j < order.size(); ++j) {
        size_t smallest = j;
        for (size_t k = j + 1; k < order.size(); ++k)
            if (needleZ_[order[k]] < needleZ_[order[smallest]]) smallest = k;
        if (smallest > j) std::swap(order[j], order[smallest]);
    }
}

// Drawing

void PWGauge::updateVBO() {
    setVboChanged(false);
    const platform::CGRect f = frame();
    // The rectangle starts at 0, 0 because drawTexture has already moved to the frame's origin.
    if (boardTexture_) boardTexture_->fillVBO(vertexBufferName(), {{0, 0}, f.size}, isStatic());
}

platform::CGRect PWGauge::needleRect(uint8_t needle) const {
    if (!validNeedle(needle) || !needleTextures_[needle - 1u]) return {};
    const size_t i = needle - 1u;
    const platform::CGSize content = needleTextures_[i]->contentSize();
    // The rotation centre is the local origin. A gauge 200 high with scale 0.95, centre 0.1 and a
    // 20 × 190 texture gives a length of 95 and a width of 10, placed at x -5 and y -9.5.
    const double L = 0.5 * size().height * needleScales_[i];
    const double w = L * content.width / content.height;
    return {{-w / 2, -L * needleCenter_[i]}, {w, L}};
}

void PWGauge::drawNeedle(size_t i, float W, float H) {
    PWTexture* texture = needleTextures_[i].get();
    if (!texture) return;
    // The origin moves to the dial's centre before the turn, so the needle pivots there. The same
    // steps are undone in reverse order afterwards, which leaves the matrix ready for the next
    // needle.
    glTranslatef(W / 2, H / 2, 0);
    glRotatef(needleAngles_[i], 0, 0, -1);
    textureManager()->drawTexture(texture, needleRect(uint8_t(i + 1)));
    glRotatef(-needleAngles_[i], 0, 0, -1);
    glTranslatef(-W / 2, -H / 2, 0);
}

void PWGauge::drawTexture() {
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    const platform::CGRect& f = storedFrame();
    const float W = float(f.size.width), H = float(f.size.height);
    const GLfloat fx = GLfloat(f.origin.x), fy = GLfloat(f.origin.y);
    glTranslatef(fx, fy, 0);
    if (boardTexture_) {
        boardTexture_->setVBO(vertexBuffer());
        boardTexture_->draw();
    }
    if (unitEnabled_ && unit_ >= 1 && unit_ <= unitTextures_.size())
        if (PWTexture* t = unitTextures_[unit_ - 1u].get()) {
            // The legend shrinks or grows with the board: a board 400 wide drawn at 200 halves an
            // 80 wide legend to 40. Without a board the legend keeps its content width.
            const double b = boardTexture_ ? boardTexture_->contentSize().width : W;
            const double w = W * t->contentSize().width / b;
            const double h = w * t->contentSize().height / t->contentSize().width;
            manager->drawTexture(t, {{W * unitPos_.x - w / 2, H * unitPos_.y - h / 2}, {w, h}});
        }
    for (uint8_t index : needleIndicesZsorted_)
        drawNeedle(index, W, H);
    if (knobEnabled_ && knobTexture_) {
        const double k = H * knobScale_;
        manager->drawTexture(knobTexture_.get(), {{W / 2 - k / 2, H / 2 - k / 2}, {k, k}});
    }
    if (overlayEnabled_ && overlayTexture_) {
        overlayTexture_->setVBO(vertexBuffer());
        overlayTexture_->draw();
    }
    glTranslatef(-fx, -fy, 0);
}

} // namespace tonaro
