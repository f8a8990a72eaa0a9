/*
 * Draws a button in three layers, board, icon and label, each picked by the current state number.
 * Styles and setters fill the per-state lists; updateVBO() then turns the current state's entries
 * into vertices, a label position and cached colours, and drawTexture() draws from these. The
 * board has a vertex buffer of its own, while the icon uses the node's, so both keep their
 * vertices between frames. The inherited icon textures are read under texLock_. The label exists
 * only after setFont(), so that call has to come before text, alignment or multiline settings.
 */
#include "Pixwell/Nodes/PWButton.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

#include "Pixwell/Nodes/PWButtonStyle.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWPixelRound.h"
#include "Pixwell/Nodes/PWWidgetLabels.h"
#include "Pixwell/Rendering/PWQuadStore.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"

namespace tonaro {

namespace {


/** Text alignment of the horizontal part of a node alignment code. */
int32_t textAlignmentForCode(int32_t code) {
    // The column is the code modulo 3: 0 is left, 1 centre, 2 right, so code 5 gives right. Codes
    // outside 0..8 end up centred.
    switch (code) {
    case 0:
    case 3:
    case 6:
        return PWLabel::kLeft;
    case 2:
    case 5:
    case 8:
        return PWLabel::kRight;
    default:
        return PWLabel::kCentre;
    }
}

bool isCentreCode(int32_t code) {
    return code == 1 || code == 4 || code == 7;
}

/** Entry `s`, else entry 0; nullptr for an empty list. */
const platform::CGPoint* shiftForState(const std::vector<platform::CGPoint>& shifts, uint16_t s) {
    if (shifts.empty()) return nullptr;
    // The pointer refers into the list and is valid only until the list changes.
    return s < shifts.size() ? &shifts[s] : &shifts[0];
}

std::optional<PWColor> colorForState(const std::vector<PWColor>& colors, uint16_t s) {
    // Unlike shifts, colours do not fall back to entry 0: a state without an entry has no colour,
    // and its layer is drawn in the parent's.
    return s < colors.size() ? std::optional<PWColor>(colors[s]) : std::nullopt;
}

const PWColor* ptr(const std::optional<PWColor>& color) {
    return color ? &*color : nullptr;
}

} // namespace

PWButton::PWButton(PWTextureManager* textureManager) : PWNode(textureManager) {
    setAutoSetSize(false);
    setAlignment(0);
    boardVertexBuffer_ = renderThread().quadStore().newBufferName(renderThread());
}

PWButton::~PWButton() {
    if (const GLuint buffer = boardVertexBuffer_) {
        PWThread& thread = renderThread();
        // The block may run when the button is already gone, so it captures a copy of the buffer
        // name and not the button. The thread is captured by reference and has to outlive the
        // block.
        thread.runBlockAfterRendering([&thread, buffer] { thread.quadStore().deleteBuffers(1, &buffer); });
    }
}

void PWButton::setStyle(const PWButtonStyle& style) {
    // Order matters: a label created by setFont() takes its width from the size set here and
    // starts with alignment 0, which setLabelAlignment() then replaces.
    setSize(style.size());
    setIconSize(style.iconSize());
    if (style.font()) setFont(style.font());
    setLabelAlignment(style.labelAlignment());
    boards_ = style.boards();
    boardColors_ = style.boardColors();
    iconShifts_ = style.iconShifts();
    iconColors_ = style.iconColors();
    labelShifts_ = style.labelShifts();
    labelColors_ = style.labelColors();
    setFrameChanged(true);
}

void PWButton::setSize(const platform::CGSize& size) {
    PWNode::setSize(size);
    if (label_) label_->setSize({this->size().width, label_->font() ? label_->font()->size() : 0});
}

// Label

void PWButton::setFont(std::shared_ptr<PWFont> font) {
    if (label_) {
        label_->setFont(std::move(font));
        return;
    }
    const float height = font ? font->size() : 0;
    label_ = std::make_shared<PWLabel>(textureManager(), std::move(font));
    label_->setAlignment(0);
    label_->setTextAlignment(PWLabel::kLeft);
    label_->setCharSpacing(charSpacing_);
    label_->setSize({size().width, height});
    label_->setShadowEnabled(false);
    label_->setTrimming(false);
}

void PWButton::setFontShadowColor(std::optional<PWColor> color) {
    if (label_) applyFontShadow(*label_, color);
}

void PWButton::setLabelAlignment(int32_t alignment) {
    labelAlignment_ = alignment;
    if (!label_) return;
    label_->setAlignment(uint8_t(alignment));
    label_->setTextAlignment(textAlignmentForCode(alignment));
}

void PWButton::setText(const std::string& text) {
    if (label_) label_->setText(text);
}

void PWButton::setMultiline(bool multiline) {
    if (label_) label_->setMultiline(multiline);
}

std::string PWButton::getText() const {
    return label_ ? label_->getText() : std::string();
}

void PWButton::setCharSpacing(float spacing) {
    if (spacing == charSpacing_) return;
    charSpacing_ = spacing;
    if (label_) label_->setCharSpacing(spacing);
}

// State

void PWButton::setState(uint16_t state) {
    // A value of 0 or more means an override is running; the new state is then just stored and the
    // display stays as it is. The stored value is signed, so states must not exceed 32767 to be
    // kept correctly.
    if (overridenState() >= 0) {
        storeOverridenState(int16_t(state));
        return;
    }
    if (state == this->state()) return;
    storeState(state);
    setFrameChanged(true);
}

void PWButton::overrideState(uint16_t state, double seconds) {
    beginOverride(state, seconds);
}

// Geometry

platform::CGRect PWButton::getFrameIncludingText() {
    platform::CGRect rect = frame();
    // Only the width grows, and it never shrinks: a button 100 wide whose label starts at 30 with
    // 90 of text reports 120.
    if (label_) rect.size.width = std::max(rect.size.width, label_->frame().origin.x + label_->textWidth());
    return rect;
}

platform::CGRect PWButton::getAbsoluteFrameIncludingText() {
    platform::CGRect rect = getAbsoluteFrame();
    if (label_) rect.size.width = std::max(rect.size.width, label_->frame().origin.x + label_->textWidth());
    return rect;
}

void PWButton::updateIsOffScreen() {
    setOffScreenChanged(false);
    setOffScreen(missesScreen(getAbsoluteFrameIncludingText()));
}

// Drawing

void PWButton::updateVBO() {
    // Cleared before the work, so that a change flagged while the buffers are being filled is not
    // wiped out at the end.
    setVboChanged(false);
    const platform::CGRect f = frame();
    // Read once, so that all three layers are built for the same state.
    const uint16_t s = state();
    updateBoard(s, f);
    updateIcon(s, f);
    updateLabel(s, f);
}

void PWButton::updateBoard(uint16_t s, const platform::CGRect& f) {
    // The rectangle starts at 0, 0 because drawTexture() moves the origin to the button first. A
    // null board leaves the buffer as it was, and drawTexture() skips the board by the same test.
    if (s < boards_.size() && boards_[s])
        boards_[s]->fillVBO(&boardVertexBuffer_, {{0, 0}, f.size}, isStatic());
    currentBoardColor_ = colorForState(boardColors_, s);
}

void PWButton::updateIcon(uint16_t s, const platform::CGRect& f) {
    {
        platform::SemaphoreGuard guard(texLock_);
        if (s < textures_.size()) {
            const double w = iconSize_.width, h = iconSize_.height;
            iconRect_ = {{0, 0}, iconSize_};
            // The shift names the icon's centre: shift (50, 20) with a 32 by 32 icon gives origin
            // (34, 4). Horizontal centring replaces only the x part. Without any shifts the icon
            // stays at 0, 0, centred or not.
            if (const platform::CGPoint* p = shiftForState(iconShifts_, s)) {
                iconRect_.origin.x = centerIconHorizontally_ ? pwRound((f.size.width - w) * 0.5)
                                                             : p->x - pwRound(0.5 * w);
                iconRect_.origin.y = p->y - pwRound(0.5 * h);
            }
            textures_[s]->fillVBO(vertexBufferName(), iconRect_, isStatic());
        }
    }
    currentIconColor_ = colorForState(iconColors_, s);
}

void PWButton::updateLabel(uint16_t s, const platform::CGRect& f) {
    if (!label_) return;
    const platform::CGPoint* shift = shiftForState(labelShifts_, s);
    platform::CGPoint position = shift ? *shift : platform::CGPoint{0, 0};
    // For the middle column the x shift counts from the button's centre: 4 on a button 100 wide
    // gives 54.
    if (isCentreCode(labelAlignment_)) position.x = pwRound(position.x + 0.5 * f.size.width);
    // Raises y by half a line, rounded up: two lines with a text height of 50 give 12.5, hence 13.
    // The count test keeps the division from meeting zero.
    if (label_->multiline() && label_->multilineCount() > 0)
        position.y += std::ceil(0.5 / label_->multilineCount() * label_->textHeight());
    label_->setPosition(position);
    currentLabelColor_ = colorForState(labelColors_, s);
}

void PWButton::drawTexture() {
    const platform::CGRect& f = storedFrame();
    const GLfloat fx = GLfloat(f.origin.x), fy = GLfloat(f.origin.y);
    glTranslatef(fx, fy, 0);
    PWColor& parent = parentGlColor();
    parent.setCurrentGlColor();
    const uint16_t s = state();
    if (s < boards_.size() && boards_[s]) {
        // Without a board colour the current GL colour is left alone, as it still is the parent's.
        if (currentBoardColor_) parent.glColorMultipliedWithColor(ptr(currentBoardColor_));
        boards_[s]->setVBO(boardVertexBuffer_);
        boards_[s]->draw();
    }
    {
        platform::SemaphoreGuard guard(texLock_);
        if (s < textures_.size()) {
            // A board colour may have replaced the GL colour, so it is set again even when the
            // icon has none; the null pointer then brings back the parent's plain colour. The
            // label below has to consider both earlier layers in the same way.
            if (currentBoardColor_ || currentIconColor_) parent.glColorMultipliedWithColor(ptr(currentIconColor_));
            textures_[s]->setVBO(vertexBuffer());
            textures_[s]->draw();
        }
    }
    if (label_) {
        if (currentBoardColor_ || currentIconColor_ || currentLabelColor_)
            parent.glColorMultipliedWithColor(ptr(currentLabelColor_));
        label_->preRender();
        label_->render();
    }
    // Undone by the opposite translation, as no matrix was pushed; an early return added above
    // would leave later nodes displaced.
    glTranslatef(-fx, -fy, 0);
}

// Per-state lists

void PWButton::setBoards(std::vector<std::shared_ptr<PWTexture>> boards) {
    // This setter and those below just store their value. Flagging the frame as changed is done by
    // setStyle() and setState().
    boards_ = std::move(boards);
}
void PWButton::setBoardColors(std::vector<PWColor> colors) {
    boardColors_ = std::move(colors);
}
void PWButton::setIconSize(platform::CGSize size) {
    iconSize_ = size;
}
void PWButton::setIconShifts(std::vector<platform::CGPoint> shifts) {
    iconShifts_ = std::move(shifts);
}
void PWButton::setIconColors(std::vector<PWColor> colors) {
    iconColors_ = std::move(colors);
}
void PWButton::setCenterIconHorizontally(bool centre) {
    centerIconHorizontally_ = centre;
}
void PWButton::setLabelShifts(std::vector<platform::CGPoint> shifts) {
    labelShifts_ = std::move(shifts);
}
void PWButton::setLabelColors(std::vector<PWColor> colors) {
    labelColors_ = std::move(colors);
}

} // namespace tonaro
