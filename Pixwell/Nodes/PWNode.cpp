/*
 * Draws one texture out of a list, with optional rotation and scaling on the OpenGL matrix. state_
 * is the index of the texture shown; an override replaces it for a while and then puts the saved
 * one back. Changes to the list, state, clipping or frame mark the vertex data stale, and the next
 * render() refills the buffer through updateVBO before drawTexture uses it. texLock_ guards the
 * texture list, and methods ending in Locked expect the caller to hold it. The key methods gather
 * what the picture depends on for PWPictureCache.
 */
#include "Pixwell/Nodes/PWNode.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstdio>
#include <typeinfo>

#include "Pixwell/Rendering/PWQuadStore.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "platform/Dispatch.h"

namespace tonaro {

PWNode::PWNode(PWTextureManager* textureManager)
    : PWNodeTemplate(textureManager), blendFunctionSrc_(GL_ONE), blendFunctionDst_(GL_ONE_MINUS_SRC_ALPHA) {
    vertexBuffer_ = renderThread().quadStore().newBufferName(renderThread());
}

PWNode::~PWNode() {
    if (const GLuint buffer = vertexBuffer_) {
        PWThread& thread = renderThread();
        // The block copies the buffer name and does not capture this, since the node may be gone
        // by the time it runs.
        thread.runBlockAfterRendering([&thread, buffer] { thread.quadStore().deleteBuffers(1, &buffer); });
    }
    platform::SemaphoreGuard guard(texLock_);
    textures_.clear();
}

std::string PWNode::description() const {
    std::string first = "none";
    size_t count;
    {
        // The first texture's text is copied under the lock, because the texture may leave the
        // list once the lock is released.
        platform::SemaphoreGuard guard(texLock_);
        count = textures_.size();
        if (!textures_.empty()) first = textures_.front()->description();
    }
    char text[1024];
    std::snprintf(
        text, sizeof text,
        "<PWNode | z=%u | state=%lu/%lu | alpha=%.2f | frame=%s | %svisible | %sscreen | Texture 1:\n   %s>",
        unsigned(z()), static_cast<unsigned long>(state_), static_cast<unsigned long>(count ? count - 1 : 0),
        double(getAlpha()), rectText(storedFrame()).c_str(), isVisible() ? "" : "in",
        offScreen() ? "off" : "on", first.c_str());
    return text;
}

// Textures and state

PWTexture* PWNode::currentTexture() const {
    // Callers hold texLock_, as only the list keeps the returned texture alive. Removing textures
    // does not lower state_, so state 2 with two textures left gives nullptr and nothing is drawn.
    return state_ < textures_.size() ? textures_[state_].get() : nullptr;
}

void PWNode::addTexture(std::shared_ptr<PWTexture> texture) {
    if (!texture) return;
    {
        platform::SemaphoreGuard guard(texLock_);
        textures_.push_back(std::move(texture));
        if (textures_.size() == 1 && autoSetSize_) setSizeToFitTextureLocked();
    }
    setVboChanged(true);
}

void PWNode::addTextureNamed(const std::string& name) {
    if (name.empty() || !textureManager()) return;
    addTexture(textureManager()->addTextureNamed(name));
}

void PWNode::setTexture(std::shared_ptr<PWTexture> texture, uint16_t state) {
    if (!texture) return;
    {
        platform::SemaphoreGuard guard(texLock_);
        // A state past the end fills the gap with the same texture: with one texture and state 3,
        // slots 1, 2 and 3 all get it, so no slot is ever empty.
        if (state < textures_.size())
            textures_[state] = texture;
        else
            while (textures_.size() <= state)
                textures_.push_back(texture);
        if (state == 0 && autoSetSize_) setSizeToFitTextureLocked();
    }
    setVboChanged(true);
}

void PWNode::setTextureNamed(const std::string& name, uint16_t state) {
    if (name.empty() || !textureManager()) return;
    setTexture(textureManager()->addTextureNamed(name), state);
}

// Removes every slot holding the texture, and later ones move down: taking A out of A, B, C makes
// state 1 mean C. The pointer is only compared, not dereferenced.
void PWNode::removeTexture(const PWTexture* texture) {
    if (!texture) return;
    {
        platform::SemaphoreGuard guard(texLock_);
        std::erase_if(textures_, [texture](const auto& t) { return t.get() == texture; });
    }
    setVboChanged(true);
}

void PWNode::removeAllTextures() {
    {
        platform::SemaphoreGuard guard(texLock_);
        textures_.clear();
    }
    setVboChanged(true);
}

// The caller holds texLock_. Unlike removeAllTextures, which only lets go of the references, this
// unloads the textures themselves, so other nodes sharing them are affected too. The freed bytes
// are taken off the manager's total by adding them as a negative number.
void PWNode::dropTexturesLocked() {
    PWTextureManager* manager = textureManager();
    for (const auto& texture : textures_) {
        const uint32_t bytes = texture->unload();
        if (manager) manager->addTextureMemoryByteCount(-int32_t(bytes));
    }
    textures_.clear();
    countDrawingChange();
}

void PWNode::unloadUnusedTextures() {
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    platform::SemaphoreGuard guard(texLock_);
    // Comparing pointers, not slots, spares the shown texture wherever it is repeated: with A, A,
    // B in state 0 only B is unloaded. The slots themselves remain in the list.
    const PWTexture* current = currentTexture();
    for (const auto& texture : textures_)
        if (texture.get() != current && texture->loaded()) manager->unloadTexture(texture.get());
}

uint16_t PWNode::getTextureCount() const {
    platform::SemaphoreGuard guard(texLock_);
    return uint16_t(textures_.size());
}

std::shared_ptr<PWTexture> PWNode::getTextureForState(uint16_t state) const {
    platform::SemaphoreGuard guard(texLock_);
    return state < textures_.size() ? textures_[state] : nullptr;
}

int32_t PWNode::getStateOfTextureWithPath(const std::string& path) const {
    platform::SemaphoreGuard guard(texLock_);
    for (size_t i = 0; i < textures_.size(); ++i)
        if (textures_[i]->filepath() == path) return int32_t(i);
    return -1;
}

double PWNode::getAspectRatio() const {
    platform::SemaphoreGuard guard(texLock_);
    const PWTexture* texture = currentTexture();
    if (!texture) return 1;
    return texture->contentSize().width / texture->contentSize().height;
}

void PWNode::setSizeToFitTexture() {
    platform::SemaphoreGuard guard(texLock_);
    setSizeToFitTextureLocked();
}

void PWNode::setSizeToFitTextureLocked() {
    const PWTexture* texture = currentTexture();
    if (!texture) return;
    const platform::CGSize content = texture->contentSize();
    setSize(content);
    // The anchor is relative to the frame's origin, so a 64 by 32 texture turns about (32, 16),
    // its centre.
    setRotationAnchor({content.width / 2, content.height / 2});
}

void PWNode::setState(uint16_t state) {
    const uint16_t count = getTextureCount();
    // With three textures, state 7 becomes 2. While the list is empty the state is kept as given,
    // so it can be set before the textures arrive.
    const uint16_t target = count == 0 ? state : std::min<uint16_t>(state, uint16_t(count - 1));
    // During an override only the saved state changes; it comes into view when resetState runs.
    if (overridenState_ >= 0) {
        overridenState_ = int16_t(target);
        return;
    }
    if (target == state_) return;
    state_ = target;
    setFrameChanged(true);
}

void PWNode::overrideState(uint16_t state, double seconds) {
    // Unlike setState, a state out of range is ignored here, not lowered to the last texture.
    if (state >= getTextureCount()) return;
    beginOverride(state, seconds);
}

void PWNode::beginOverride(uint16_t state, double seconds) {
    // Ending a running override first makes the saved state the real one. Going from state 0 to
    // override 1 and then 2 would otherwise save 1 and return to it.
    if (overridenState_ >= 0) resetState();
    overridenState_ = int16_t(state_);
    state_ = state;
    requestRendering();
    setFrameChanged(true);
    // The reset runs where the views change their nodes: on the main thread.
    if (seconds > 0)
        platform::DispatchQueue::main().after(platform::Seconds(seconds), [this, alive = aliveToken()] {
            // The timer can fire after the node is destroyed, so the reset runs only while the
            // token shows the node alive.
            whileAlive(alive, [this] { resetState(); });
        });
}

void PWNode::resetState() {
    // -1 means no override, which makes a timer firing after an earlier reset harmless.
    if (overridenState_ < 0) return;
    state_ = uint16_t(overridenState_);
    overridenState_ = -1;
    requestRendering();
    setFrameChanged(true);
}

// Geometry and drawing

void PWNode::setFrameChanged(bool changed) {
    PWNodeTemplate::setFrameChanged(changed);
    // The vertices are built from the frame, so a changed frame makes them stale. Passing false
    // leaves the vertex flag alone, as a refill may still be due.
    if (changed) setVboChanged(true);
}

void PWNode::setVisible(bool visible) {
    if (visible == this->visible()) return;
    PWNodeTemplate::setVisible(visible);
    if (visible) setFrameChanged(true);
}

void PWNode::setClipping(bool clipping, platform::CGPoint bl, platform::CGPoint tr) {
    {
        platform::SemaphoreGuard guard(texLock_);
        const PWTexture* texture = currentTexture();
        platform::CGRect rect = clippingRect_;
        if (clipping && texture) {
            const double w = texture->contentSize().width, h = texture->contentSize().height;
            // The corners become fractions of the texture: for 200 by 100, corners (50, 0) and
            // (150, 100) give origin (0.25, 0) and size (0.5, 1). With clipping off or no texture
            // the former rectangle is kept.
            rect = {{bl.x / w, bl.y / h}, {tr.x / w - bl.x / w, tr.y / h - bl.y / h}};
        }
        // A meter set to the level it shows draws nothing new.
        if (clipping == clipping_ && rect == clippingRect_) return;
        clippingRect_ = rect;
        clipping_ = clipping;
    }
    // Set before the frame is requested, so that the frame finds the flag and refills the buffer.
    vboChanged_.store(true);
    requestRendering();
}

void PWNode::setClipping(bool clipping, platform::CGPoint bottomLeft) {
    setClipping(clipping, bottomLeft, {bottomLeft.x + size().width, bottomLeft.y + size().height});
}

void PWNode::updateVBO() {
    // Cleared before the frame is read: a change arriving during the fill sets it again and causes
    // another fill, whereas clearing it afterwards would lose that change.
    vboChanged_.store(false);
    const platform::CGRect rect = frame();
    platform::SemaphoreGuard guard(texLock_);
    PWTexture* texture = currentTexture();
    if (!texture) return;
    if (clipping_)
        texture->fillVBO(&vertexBuffer_, rect, isStatic_, clippingRect_);
    else
        texture->fillVBO(&vertexBuffer_, rect, isStatic_);
}

void PWNode::drawTexture() {
    platform::SemaphoreGuard guard(texLock_);
    PWTexture* texture = currentTexture();
    if (!texture) return;
    // Nodes can share a texture, so each draw first hands over this node's own buffer; otherwise
    // the texture would use the one set last.
    texture->setVBO(vertexBuffer_);
    texture->draw();
}

bool PWNode::addPictureKey(PWPictureCache::Key& key) const {
    PWNodeTemplate::addPictureKey(key);
    {
        platform::SemaphoreGuard guard(texLock_);
        key.addTexture(currentTexture()).add(uint64_t(textures_.size()));
    }
    key.add(uint64_t(state_)).add(uint64_t(vboChanged_.load())).add(uint64_t(clipping_));
    key.add(clippingRect_.origin.x).add(clippingRect_.origin.y).add(clippingRect_.size.width).add(clippingRect_.size.height);
    key.add(uint64_t(opaque_)).add(uint64_t(applySpecialBlendFunction_)).add(uint64_t(blendFunctionSrc_)).add(uint64_t(blendFunctionDst_));
    // True only for a plain PWNode with ordinary blending, since a subclass may draw things this
    // key does not hold.
    return typeid(*this) == typeid(PWNode) && blendsOver();
}

bool PWNode::blendsOver() const {
    // GL_ONE with GL_ONE_MINUS_SRC_ALPHA is the usual blend for premultiplied colours, so a
    // special function set to that same pair still counts as ordinary.
    return !applySpecialBlendFunction_ ||
           (blendFunctionSrc_ == GL_ONE && blendFunctionDst_ == GL_ONE_MINUS_SRC_ALPHA);
}

bool PWNode::countsDrawingChanges() const {
    return typeid(*this) == typeid(PWNode);
}

bool PWNode::addUncountedKey(PWPictureCache::Key& key) const {
    platform::SemaphoreGuard guard(texLock_);
    const PWTexture* texture = currentTexture();
    // Another node sharing the texture can have it unloaded without any setter of this node being
    // called, so the loaded state goes into the key itself.
    key.add(uint64_t(texture && texture->loaded()));
    return blendsOver();
}


void PWNode::render() {
    if (!isVisible()) return;
    // A hidden node returns before this, so changes made while hidden are gathered into one refill
    // when it shows again.
    if (vboChanged_.load()) updateVBO();
    const bool turn = rotating(), scaled = scaling();
    if (!turn && !scaled) {
        drawTexture();
        return;
    }
    const platform::CGRect& f = storedFrame();
    const platform::CGPoint& anchor = rotationAnchor();
    // Kept in locals so that the undo steps below use exactly the numbers applied here, or the
    // matrix would not return to what it was.
    const GLfloat ax = GLfloat(f.origin.x + anchor.x), ay = GLfloat(f.origin.y + anchor.y);
    const GLfloat angle = rotationAngle();
    if (turn) {
        // OpenGL applies the last call first: the anchor is moved to the origin, turned there and
        // moved back. The scaling below comes later in the code and so acts on the vertices before
        // the turn.
        glTranslatef(ax, ay, 0);
        glRotatef(angle, 0, 0, -1);
        glTranslatef(-ax, -ay, 0);
    }
    if (scaled) {
        const GLfloat px = GLfloat(position().x), py = GLfloat(position().y);
        const GLfloat sx = GLfloat(scale().width), sy = GLfloat(scale().height);
        // Scaling keeps position() fixed, not the rotation anchor: at factor 2, a point 3 to the
        // right of it lands 6 to the right.
        glTranslatef(px, py, 0);
        glScalef(sx, sy, 1);
        glTranslatef(-px, -py, 0);
        drawTexture();
        glTranslatef(px, py, 0);
        // Undone by the inverse factors, without saving the matrix, so sx and sy must not be zero.
        glScalef(1 / sx, 1 / sy, 1);
        glTranslatef(-px, -py, 0);
    } else {
        drawTexture();
    }
    // The turn was applied first and is undone last, leaving the matrix as the next node expects
    // it.
    if (turn) {
        glTranslatef(ax, ay, 0);
        glRotatef(-angle, 0, 0, -1);
        glTranslatef(-ax, -ay, 0);
    }
}

} // namespace tonaro
