#include "Pixwell/Nodes/PWNodeGroup.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstdio>
#include <typeinfo>

#include "Pixwell/Nodes/PWBox.h"
#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWComboBox.h"
#include "Pixwell/Nodes/PWGauge.h"
#include "Pixwell/Nodes/PWGraph.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWPulldown.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Rendering/PWFrameClip.h"
#include "Pixwell/Rendering/PWRenderBatch.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"

namespace tonaro {

namespace {

bool isPlainNode(const PWNodeTemplate& node) {
    return typeid(node) == typeid(PWNode);
}

} // namespace

PWNodeGroup::PWNodeGroup(PWTextureManager* textureManager) : PWNodeTemplate(textureManager) {
    setAlignment(0);
}

PWNodeGroup::~PWNodeGroup() {
    endAliveToken(); // a removal running on the render thread ends before the nodes go
    // Children kept alive elsewhere no longer mark this group for the passes.
    platform::SemaphoreGuard guard(nodesLock_);
    for (const auto& node : nodes_)
        if (node->parentGroup() == this) node->setParentGroup(nullptr);
}

std::string PWNodeGroup::description() const {
    std::string first = "none";
    size_t count;
    {
        platform::SemaphoreGuard guard(nodesLock_);
        count = nodes_.size();
        if (!nodes_.empty()) first = nodes_.front()->description();
    }
    char text[4096];
    std::snprintf(text, sizeof text,
                  "<PWNodeGroup | z=%u | %lu nodes | frame=%s | %svisible | %sscreen | Node 1:\n   %s>",
                  unsigned(z()), static_cast<unsigned long>(count), rectText(storedFrame()).c_str(),
                  isVisible() ? "" : "in", offScreen() ? "off" : "on", first.c_str());
    return text;
}

// Children

void PWNodeGroup::addNode(std::shared_ptr<PWNodeTemplate> node) {
    if (!node) return;
    node->setParentGroup(this);
    const bool animates = node->animateRequested();
    {
        platform::SemaphoreGuard guard(nodesLock_);
        nodes_.push_back(std::move(node));
        requireSorting_.store(true);
        countListChange();
    }
    requestPreRender();
    if (animates) requestAnimate();
}

void PWNodeGroup::removeNode(PWNodeTemplate* node) {
    if (!node) return;
    renderThread().runBlockAfterRendering([this, node, alive = aliveToken()] {
        whileAlive(alive, [this, node] { // nothing when the group went first
            std::shared_ptr<PWNodeTemplate> removed; // released after the lock
            platform::SemaphoreGuard guard(nodesLock_);
            const auto it =
                std::find_if(nodes_.begin(), nodes_.end(), [node](const auto& n) { return n.get() == node; });
            if (it == nodes_.end()) return;
            if (typeid(*node) == typeid(PWNodeGroup)) static_cast<PWNodeGroup*>(node)->removeAllNodes();
            removed = std::move(*it);
            nodes_.erase(it);
            requireSorting_.store(true);
            countListChange();
            requestPreRender();
        });
    });
}

void PWNodeGroup::removeAllNodes() {
    std::vector<std::shared_ptr<PWNodeTemplate>> removed; // released after the lock
    platform::SemaphoreGuard guard(nodesLock_);
    removed.swap(nodes_);
    countListChange();
}

size_t PWNodeGroup::getNodeCount() const {
    platform::SemaphoreGuard guard(nodesLock_);
    return nodes_.size();
}

std::vector<std::shared_ptr<PWNodeTemplate>> PWNodeGroup::nodes() const {
    platform::SemaphoreGuard guard(nodesLock_);
    return nodes_;
}

void PWNodeGroup::sortNodes() {
    {
        platform::SemaphoreGuard guard(nodesLock_);
        // The mark goes before the z values are read: a change marked meanwhile sorts again.
        requireSorting_.store(false);
        // Siblings of equal z keep the order they were added in (a backdrop added first stays below).
        sortByZ(nodes_);
        countListChange();
    }
    requestRendering();
}

// Factories

template <typename T> T* PWNodeGroup::adopt(std::shared_ptr<T> node, uint16_t z) {
    T* raw = node.get();
    raw->setZ(z);
    addNode(std::move(node));
    return raw;
}

PWNodeGroup* PWNodeGroup::addGroupAtZ(uint16_t z) {
    auto group = std::make_shared<PWNodeGroup>(textureManager());
    group->setSize(size());
    return adopt(std::move(group), z);
}

PWNode* PWNodeGroup::addNodeWithTextures(uint16_t z,
                                         const std::vector<std::shared_ptr<PWTexture>>& textures) {
    auto node = std::make_shared<PWNode>(textureManager());
    for (const auto& texture : textures) {
        if (!texture) break;
        node->addTexture(texture);
    }
    return adopt(std::move(node), z);
}

PWNode* PWNodeGroup::addNodeWithoutTextureAtZ(uint16_t z) {
    return addNodeWithTextures(z, {});
}

PWNode* PWNodeGroup::addNodeWithBlankTextureAtZ(uint16_t z) {
    return addNodeWithTextures(z, {textureManager() ? textureManager()->blankTexture() : nullptr});
}

PWNode* PWNodeGroup::addNodeAtZ(uint16_t z, std::shared_ptr<PWTexture> texture) {
    return addNodeWithTextures(z, {std::move(texture)});
}

PWNode* PWNodeGroup::addNodeAtZ(uint16_t z, const std::vector<std::shared_ptr<PWTexture>>& textures) {
    return addNodeWithTextures(z, textures);
}

PWNode* PWNodeGroup::addNodeAtZ(uint16_t z, const std::string& textureName) {
    return addNodeAtZ(z, std::vector<std::string>{textureName});
}

PWNode* PWNodeGroup::addNodeAtZ(uint16_t z, const std::vector<std::string>& textureNames) {
    std::vector<std::shared_ptr<PWTexture>> textures;
    for (const std::string& name : textureNames) {
        if (name.empty() || !textureManager()) break;
        textures.push_back(textureManager()->addTextureNamed(name));
    }
    return addNodeWithTextures(z, textures);
}

PWNode* PWNodeGroup::addNodeAtZ(uint16_t z, const PWNode& other) {
    std::vector<std::shared_ptr<PWTexture>> textures;
    for (uint16_t state = 0, count = other.getTextureCount(); state < count; ++state)
        textures.push_back(other.getTextureForState(state));
    return addNodeWithTextures(z, textures);
}

PWLabel* PWNodeGroup::addLabelAtZ(uint16_t z, std::shared_ptr<PWFont> font) {
    return adopt(std::make_shared<PWLabel>(textureManager(), std::move(font)), z);
}

PWButton* PWNodeGroup::addButtonAtZ(uint16_t z, const PWButtonStyle* style, const std::string& iconName) {
    constexpr int kButtonStates = 3;
    auto button = std::make_shared<PWButton>(textureManager());
    if (style) button->setStyle(*style);
    if (!iconName.empty() && textureManager())
        if (auto icon = textureManager()->addTextureNamed(iconName))
            for (int i = 0; i < kButtonStates; ++i)
                button->addTexture(icon);
    return adopt(std::move(button), z);
}

PWSlider* PWNodeGroup::addSliderAtZ(uint16_t z) {
    return adopt(std::make_shared<PWSlider>(textureManager()), z);
}

PWKnob* PWNodeGroup::addKnobAtZ(uint16_t z) {
    return adopt(std::make_shared<PWKnob>(textureManager()), z);
}

PWBox* PWNodeGroup::addBoxAtZ(uint16_t z) {
    return adopt(std::make_shared<PWBox>(textureManager()), z);
}

PWGauge* PWNodeGroup::addGaugeAtZ(uint16_t z, uint8_t needles, uint8_t units) {
    return adopt(std::make_shared<PWGauge>(textureManager(), needles, units), z);
}

PWGraph* PWNodeGroup::addGraphAtZ(uint16_t z) {
    return adopt(std::make_shared<PWGraph>(textureManager()), z);
}

PWList* PWNodeGroup::addListAtZ(uint16_t z) {
    return adopt(std::make_shared<PWList>(textureManager()), z);
}

PWPulldown* PWNodeGroup::addPulldownAtZ(uint16_t z) {
    return adopt(std::make_shared<PWPulldown>(textureManager()), z);
}

PWComboBox* PWNodeGroup::addComboboxAtZ(uint16_t z) {
    return adopt(std::make_shared<PWComboBox>(textureManager()), z);
}

void PWNodeGroup::addLineAtZ(uint16_t z, const platform::CGRect& frame, const std::string& prefix) {
    if (!textureManager()) return;
    const auto left = textureManager()->addTextureNamed(prefix + "_l");
    const auto middle = textureManager()->addTextureNamed(prefix + "_m");
    const auto right = textureManager()->addTextureNamed(prefix + "_r");
    const double lw = left ? left->contentSize().width : 0, rw = right ? right->contentSize().width : 0;
    const double w = frame.size.width, h = frame.size.height;
    const bool endsFit = w > lw + rw;
    const double leftWidth = endsFit ? lw : w / 2, rightWidth = endsFit ? rw : w / 2;
    const auto piece = [&](std::shared_ptr<PWTexture> texture, double x, double width) {
        PWNode* node = addNodeAtZ(z, std::move(texture));
        node->setAlignment(0);
        node->setPosition({x, frame.origin.y});
        node->setSize({width, h});
    };
    piece(left, frame.origin.x, leftWidth);
    piece(right, frame.origin.x + w - rightWidth, rightWidth);
    if (endsFit) piece(middle, frame.origin.x + leftWidth, w - leftWidth - rightWidth);
}

// Per-frame passes

void PWNodeGroup::updateFrame() {
    PWNodeTemplate::updateFrame();
    nodeFramesChanged_.store(true);
    if (renderOffScreenNodes_) setOffScreen(false);
}

void PWNodeGroup::updateNodeFrames() {
    platform::SemaphoreGuard guard(nodesLock_);
    for (const auto& node : nodes_)
        node->setFrameChanged(true);
}

void PWNodeGroup::updateIsOffScreen() {
    PWNodeTemplate::updateIsOffScreen();
    platform::SemaphoreGuard guard(nodesLock_);
    for (const auto& node : nodes_)
        node->setOffScreenChanged(true);
}

void PWNodeGroup::setRequireSorting(bool require) {
    requireSorting_.store(require);
    if (require) requestPreRender();
}

void PWNodeGroup::animate() {
    PWNodeTemplate::animate();
    bool childrenAnimate = false;
    {
        platform::SemaphoreGuard guard(nodesLock_);
        for (const auto& node : nodes_) {
            if (!node->visible() || !node->takeAnimateRequest()) continue;
            node->animate();
            childrenAnimate = childrenAnimate || node->animateRequested();
        }
    }
    if (childrenAnimate) keepAnimateRequest();
}

void PWNodeGroup::preRender() {
    if (frameChanged()) updateFrame();
    if (nodeFramesChanged_.exchange(false)) updateNodeFrames();
    if (offScreenChanged()) updateIsOffScreen();
    if (requireSorting_.load()) sortNodes();
    bool pending = false;
    {
        platform::SemaphoreGuard guard(nodesLock_);
        for (const auto& node : nodes_) {
            if (!node->visible() || !node->takePreRenderRequest()) continue;
            node->preRender();
            if (node->frameChanged() || node->offScreenChanged()) node->keepPreRenderRequest();
            pending = pending || node->preRenderRequested();
        }
    }
    if (pending || frameChanged() || offScreenChanged() || nodeFramesChanged_.load()) keepPreRenderRequest();
}

bool PWNodeGroup::areAnimationsActive() const {
    if (!visible()) return false;
    if (PWNodeTemplate::areAnimationsActive()) return true;
    platform::SemaphoreGuard guard(nodesLock_);
    return std::any_of(nodes_.begin(), nodes_.end(),
                       [](const auto& node) { return node->visible() && node->areAnimationsActive(); });
}

void PWNodeGroup::applyTransform(bool undo) const {
    const platform::CGRect& f = storedFrame();
    const GLfloat ox = GLfloat(f.origin.x), oy = GLfloat(f.origin.y);
    const GLfloat ax = GLfloat(rotationAnchor().x), ay = GLfloat(rotationAnchor().y);
    const GLfloat px = GLfloat(position().x - f.origin.x), py = GLfloat(position().y - f.origin.y);
    const GLfloat sx = GLfloat(scale().width), sy = GLfloat(scale().height);
    const auto rotate = [&](GLfloat angle) {
        glTranslatef(ax, ay, 0);
        glRotatef(angle, 0, 0, -1);
        glTranslatef(-ax, -ay, 0);
    };
    const auto scaleBy = [&](GLfloat x, GLfloat y) {
        glTranslatef(px, py, 0);
        glScalef(x, y, 1);
        glTranslatef(-px, -py, 0);
    };
    if (!undo) {
        glTranslatef(ox, oy, 0);
        if (rotating()) rotate(rotationAngle());
        if (scaling()) scaleBy(sx, sy);
        return;
    }
    if (scaling()) scaleBy(1 / sx, 1 / sy);
    if (rotating()) rotate(-rotationAngle());
    glTranslatef(-ox, -oy, 0);
}

void PWNodeGroup::renderChild(PWNodeTemplate& child, const PWColor& group, bool groupWhite,
                              float groupAlpha) {
    const PWColor& inherited = parentGlColor();
    const bool inheritedWhite = inherited.isWhite();
    const bool plain = isPlainNode(child);
    const auto* node = plain ? static_cast<PWNode*>(&child) : nullptr;
    const bool special = node && node->applySpecialBlendFunction();
    const PWColor own = child.getColor();
    const bool blend = !(node && node->opaque() && own.alpha() == 1 && groupAlpha == 1 && inherited.alpha() == 1);

    if (!own.isWhite()) {
        if (!groupWhite)
            inherited.glColorMultipliedWithColor(&group, &own);
        else if (inheritedWhite)
            own.glColor();
        else
            inherited.glColorMultipliedWithColor(&own);
    } else if (!groupWhite) {
        inherited.glColorMultipliedWithColor(&group);
    } else if (inheritedWhite) {
        glColor4f(1, 1, 1, 1);
    } else {
        inherited.glColor();
    }

    if (special) {
        PWRenderBatch::setBlendFunc(node->blendFunctionSrc(), node->blendFunctionDst());
        renderInTurn(child, plain);
        PWRenderBatch::setBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else if (blend) {
        renderInTurn(child, plain);
    } else {
        PWRenderBatch::setBlending(false);
        renderInTurn(child, plain);
        PWRenderBatch::setBlending(true);
    }
}

void PWNodeGroup::renderInTurn(PWNodeTemplate& child, bool plain) {
    // Nodes and groups draw through the batch; any other class may draw on GL itself.
    if (plain || dynamic_cast<PWNode*>(&child) || dynamic_cast<PWNodeGroup*>(&child)) {
        child.render();
        return;
    }
    PWRenderBatch::prepareDirectDraw();
    child.render();
    PWRenderBatch::invalidateGlState();
}

void PWNodeGroup::renderChildren(const PWColor& group) {
    const bool groupWhite = group.isWhite();
    for (const auto& child : nodes_)
        if (drawsChild(*child) && !PWFrameClip::leavesOut(*child))
            renderChild(*child, group, groupWhite, group.alpha());
}

void PWNodeGroup::renderKeptPicture(const PWColor& group) {
    PWPictureCache::Key key;
    key.add(parentGlColor()).add(group).add(uint64_t(renderOffScreenNodes_)).add(uint64_t(identicalTextures_));
    if (!addKeptPictureKey(key)) {
        picture_->invalidate();
        renderChildren(group);
        return;
    }
    picture_->draw(
        key, [&] { return keptBoundsLocked(); }, [&] { renderChildren(group); });
}

PWPictureCache::Bounds PWNodeGroup::keptBoundsLocked() const {
    PWPictureCache::Bounds bounds = pictureBounds_ ? pictureBounds_(nodes_) : PWPictureCache::Bounds{};
    const platform::CGSize& own = storedFrame().size;
    bounds.include(0, 0);
    bounds.include(float(own.width), float(own.height));
    return bounds;
}

PWPictureCache::Bounds PWNodeGroup::keptPictureBounds() const {
    platform::SemaphoreGuard guard(nodesLock_);
    return keptBoundsLocked();
}

void PWNodeGroup::keepPicture(PictureBounds bounds) {
    platform::SemaphoreGuard guard(nodesLock_); // the group may be drawn already
    pictureBounds_ = std::move(bounds);
    picture_ = std::make_unique<PWPictureCache>(textureManager() ? &renderThread() : nullptr);
    keptChanges_ = kNotListed;
}

void PWNodeGroup::releasePicture() {
    platform::SemaphoreGuard guard(nodesLock_);
    if (picture_) picture_->release();
}

void PWNodeGroup::render() {
    parentGlColor().setCurrentGlColor();
    PWColor group;
    {
        platform::SemaphoreGuard guard(colorLock_);
        group = color();
    }
    applyTransform(false);
    PWTexture* shared = nullptr;
    {
        platform::SemaphoreGuard guard(nodesLock_);
        if (identicalTextures_ && nodes_.size() >= 2) {
            if (const auto* first = dynamic_cast<const PWNode*>(nodes_.front().get())) {
                const auto texture = first->getTextureForState(0);
                shared = texture.get();
                if (shared) {
                    shared->bind();
                    shared->setAutoBinding(false);
                }
            }
        }
        if (picture_)
            renderKeptPicture(group);
        else
            renderChildren(group);
    }
    applyTransform(true);
    if (parentGroup())
        parentGlColor().glColor();
    else
        glColor4f(1, 1, 1, 1);
    if (shared) shared->setAutoBinding(true);
}

} // namespace tonaro
