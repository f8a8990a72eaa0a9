// What groups, labels and buttons name in a kept picture's key.

#include <functional>
#include <optional>
#include <string>
#include <typeinfo>

#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTexture.h"

namespace tonaro {

namespace {

// The presence flag comes first, so a missing colour still leaves its mark in the key and differs
// from any colour that is set.
void addOptionalColor(PWPictureCache::Key& key, const std::optional<PWColor>& color) {
    key.add(uint64_t(color.has_value()));
    if (color) key.add(*color);
}

} // namespace

// Names the group's own switches, then its children under the nodes lock. The typeid test makes a
// derived group answer false, since it may draw things not named here; its picture is then drawn
// directly.
bool PWNodeGroup::addPictureKey(PWPictureCache::Key& key) const {
    PWNodeTemplate::addPictureKey(key);
    key.add(uint64_t(renderOffScreenNodes_)).add(uint64_t(identicalTextures_)).add(uint64_t(requireSorting_));
    key.add(uint64_t(bool(picture_)));
    platform::SemaphoreGuard guard(nodesLock_);
    return addChildrenKey(key) && typeid(*this) == typeid(PWNodeGroup);
}

// The caller holds nodesLock_. A child that is not drawn still adds its address and a 0, so
// showing or hiding it changes the key. The first drawn child that cannot name its drawing ends
// the walk with false.
bool PWNodeGroup::addChildrenKey(PWPictureCache::Key& key) const {
    key.add(uint64_t(nodes_.size()));
    for (const auto& child : nodes_) {
        const bool drawn = drawsChild(*child);
        key.add(child.get()).add(uint64_t(drawn));
        if (drawn && !child->addPictureKey(key)) return false;
    }
    return true;
}

// The list of drawn children is rebuilt only when the change count differs from the one it was
// built at. With no counted change, a frame goes through keptChildren_ without asking drawsChild()
// again.
bool PWNodeGroup::addKeptPictureKey(PWPictureCache::Key& key) {
    const uint64_t changes = drawingChanges();
    if (changes != keptChanges_) {
        keptChildren_.clear();
        for (const auto& child : nodes_)
            if (drawsChild(*child)) keptChildren_.push_back({child.get(), child->countsDrawingChanges()});
        keptChanges_ = changes;
    }
    key.add(changes).add(uint64_t(keptChildren_.size()));
    for (const KeptChild& child : keptChildren_) {
        key.add(child.node);
        // A counted child's setters already raised the number added above, so it adds only what
        // they miss. Any other child must name its whole drawing each frame.
        if (!(child.counted ? child.node->addUncountedKey(key) : child.node->addPictureKey(key))) return false;
    }
    return true;
}

// The text enters as hash and length, read under the text lock. The base class's answer is not
// used; the last line decides for the label.
bool PWLabel::addPictureKey(PWPictureCache::Key& key) const {
    PWNode::addPictureKey(key);
    {
        platform::SemaphoreGuard guard(textLock_);
        key.add(uint64_t(text_.has_value()));
        if (text_) key.add(uint64_t(std::hash<std::u16string>{}(*text_))).add(uint64_t(text_->size()));
    }
    const std::shared_ptr<PWFont> held = this->font(); // the main thread may set another
    const PWFont* font = held.get();
    key.add(font).add(uint64_t(font ? uint32_t(font->type()) : 0));
    if (font) key.addTexture(font->glyphTexture().get());
    key.add(uint64_t(uint32_t(textAlignment_))).add(uint64_t(multiline_)).add(uint64_t(overrideFontTypeToNice_));
    key.add(uint64_t(textVBO_.count)).add(double(textWidth_)).add(double(charSpacing_));
    const platform::CGPoint offset = shadowOffset_.load();
    const platform::CGSize factor = shadowSizeFactor_.load();
    key.add(uint64_t(shadowEnabled_)).add(shadowColor_.load()).add(offset.x).add(offset.y);
    key.add(factor.width).add(factor.height);
    // Character fonts draw from textures of their own, which the key does not follow.
    const bool characters = font && (font->type() == PWFont::kCharacterTextures || font->type() == PWFont::kCharacterStrip);
    return !characters && typeid(*this) == typeid(PWLabel);
}

bool PWButton::addPictureKey(PWPictureCache::Key& key) const {
    PWNode::addPictureKey(key);
    const uint16_t s = state();
    // A state with no board of its own adds a null texture instead of reading past the end of
    // boards_.
    key.addTexture(s < boards_.size() ? boards_[s].get() : nullptr);
    addOptionalColor(key, currentBoardColor_);
    addOptionalColor(key, currentIconColor_);
    addOptionalColor(key, currentLabelColor_);
    key.add(iconRect_.origin.x).add(iconRect_.origin.y).add(iconRect_.size.width).add(iconRect_.size.height);
    key.add(uint64_t(boardVertexBuffer_));
    if (label_ && !label_->addPictureKey(key)) return false;
    return typeid(*this) == typeid(PWButton);
}

} // namespace tonaro
