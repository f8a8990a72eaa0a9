#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Pixwell/Nodes/PWNodeTemplate.h"
#include "Pixwell/Rendering/PWPictureCache.h"

namespace tonaro {

class PWBox;
class PWButton;
class PWKnob;
class PWList;
class PWPulldown;
class PWSlider;
class PWButtonStyle;
class PWComboBox;
class PWGauge;
class PWGraph;
class PWFont;
class PWLabel;
class PWNode;
class PWTexture;

/** A node holding an ordered list of child nodes, kept sorted by ascending z. Its frame is
    the coordinate origin of its children; it passes the per-frame calls down, combines
    colours down the tree and decides per child how to blend. Its factories create,
    configure and add a child in one call; the group owns what they return. */
class PWNodeGroup : public PWNodeTemplate {
public:
    /** Empty, alignment 0 (bottom-left). */
    explicit PWNodeGroup(PWTextureManager* textureManager);
    ~PWNodeGroup() override;

    std::string description() const override;

    // Children

    /** nullptr: nothing. Sets the child's parent group and appends it; re-sorts before the
        next pre-render. */
    void addNode(std::shared_ptr<PWNodeTemplate> node);
    /** nullptr: nothing. Removed after the frame in progress (a plain group is emptied
        first), so a frame never loses a child halfway through. */
    void removeNode(PWNodeTemplate* node);
    /** Empties the list at once. */
    void removeAllNodes();
    size_t getNodeCount() const;
    size_t nodeCount() const { return getNodeCount(); }
    /** A copy of the child list, in drawing order once sorted. */
    std::vector<std::shared_ptr<PWNodeTemplate>> nodes() const;
    /** Calls `visit` with each child in list order, under the children's lock, copying
        nothing: `visit` must not change this group's list. */
    template <typename Visit> void forEachNode(Visit&& visit) const {
        platform::SemaphoreGuard guard(nodesLock_);
        for (const auto& node : nodes_)
            visit(*node);
    }
    /** Sorts by ascending z and asks for a frame. */
    void sortNodes();
    bool identicalTextures() const { return identicalTextures_; }
    /** All children draw the same texture: it is bound once per frame. */
    void setIdenticalTextures(bool identical) { identicalTextures_ = identical; }
    bool renderOffScreenNodes() const { return renderOffScreenNodes_.load(); }
    void setRenderOffScreenNodes(bool render) { renderOffScreenNodes_.store(render); }
    bool requireSorting() const { return requireSorting_.load(); }
    /** Any thread. true: sorted before the next pre-render. */
    void setRequireSorting(bool require);

    // Kept picture

    using Children = std::vector<std::shared_ptr<PWNodeTemplate>>;
    /** Group coordinates that every pixel the children draw lies in; render thread, under
        the children's lock. */
    using PictureBounds = std::function<PWPictureCache::Bounds(const Children&)>;
    /** From the next frame on, the children are drawn through a picture cache while the
        group's frame and colours and what each drawn child names in addPictureKey() stay;
        a frame in which a drawn child cannot name its drawing draws them directly. While
        the group's count of drawing changes stays, only what the drawn children do not
        count is read again. The bounds include the group's own rectangle. */
    void keepPicture(PictureBounds bounds);
    /** The kept picture's texture goes after the frame in progress (memory warnings). */
    void releasePicture();
    /** nullptr without keepPicture(). */
    const PWPictureCache* picture() const { return picture_.get(); }
    /** With keepPicture(): the group coordinates that all the children draw lies in, its own
        rectangle included, as the kept picture takes them; render thread. */
    PWPictureCache::Bounds keptPictureBounds() const;

    // Factories (each child gets this group's texture manager and the z given)

    /** A group of this group's size. */
    PWNodeGroup* addGroupAtZ(uint16_t z);
    PWNode* addNodeWithoutTextureAtZ(uint16_t z);
    /** With the manager's blank texture. */
    PWNode* addNodeWithBlankTextureAtZ(uint16_t z);
    /** nullptr: without texture. */
    PWNode* addNodeAtZ(uint16_t z, std::shared_ptr<PWTexture> texture);
    /** The textures in order, up to the first nullptr. */
    PWNode* addNodeAtZ(uint16_t z, const std::vector<std::shared_ptr<PWTexture>>& textures);
    /** One texture loaded by name (none for an empty name). */
    PWNode* addNodeAtZ(uint16_t z, const std::string& textureName);
    /** Textures loaded by name, up to the first empty name. */
    PWNode* addNodeAtZ(uint16_t z, const std::vector<std::string>& textureNames);
    /** All textures of `other`, in state order. */
    PWNode* addNodeAtZ(uint16_t z, const PWNode& other);
    PWLabel* addLabelAtZ(uint16_t z, std::shared_ptr<PWFont> font);
    /** Alignment 0; the style applied when given; an icon that loads becomes the texture
        of all three button states. */
    PWButton* addButtonAtZ(uint16_t z, const PWButtonStyle* style, const std::string& iconName);
    PWSlider* addSliderAtZ(uint16_t z);
    PWKnob* addKnobAtZ(uint16_t z);
    PWBox* addBoxAtZ(uint16_t z);
    /** Needle and unit counts are fixed for the gauge's life. */
    PWGauge* addGaugeAtZ(uint16_t z, uint8_t needles, uint8_t units);
    PWGraph* addGraphAtZ(uint16_t z);
    PWList* addListAtZ(uint16_t z);
    PWPulldown* addPulldownAtZ(uint16_t z);
    PWComboBox* addComboboxAtZ(uint16_t z);
    /** A horizontal three-slice line of the textures prefix + "_l", "_m" and "_r". */
    void addLineAtZ(uint16_t z, const platform::CGRect& frame, const std::string& texturePrefix);

    // Per-frame passes (render thread)

    /** Also marks the children for the pre-render pass's updateNodeFrames(): a frame() read
        between passes (a child's absolute frame) takes the group's mark. */
    void updateFrame() override;
    /** Marks every child's frame changed (their origin moved). */
    void updateNodeFrames();
    /** Its own test, then marks the children for theirs. */
    void updateIsOffScreen() override;
    /** Own motion and animations, then those of the visible children marked for the pass. */
    void animate() override;
    /** Frame, off-screen and sorting updates, then those of the visible children marked for
        the pass; a child whose frame or off-screen state is still marked changed stays marked.
        Under the GL lock (the root's pass), which is taken before the children's lock held
        around the children's pre-render and the GL work they nest. */
    void preRender() override;
    /** Draws the visible on-screen children in list order with the combined colour. */
    void render() override;
    /** Visible, and it or a visible child animates. */
    bool areAnimationsActive() const override;
    /** Its own key and each drawn child's; false when a drawn child cannot name its drawing. */
    bool addPictureKey(PWPictureCache::Key& key) const override;

private:
    template <typename T> T* adopt(std::shared_ptr<T> node, uint16_t z);
    PWNode* addNodeWithTextures(uint16_t z, const std::vector<std::shared_ptr<PWTexture>>& textures);
    void applyTransform(bool undo) const;
    void renderChild(PWNodeTemplate& child, const PWColor& group, bool groupWhite, float groupAlpha);
    /** Draws the child; a class that may draw on GL itself gets the pending draws done first. */
    void renderInTurn(PWNodeTemplate& child, bool plain);
    bool drawsChild(const PWNodeTemplate& child) const {
        return child.isVisible() && (renderOffScreenNodes_ || !child.offScreen());
    }
    /** The children's count and, for each, whether it is drawn and what it names; false when
        a drawn child cannot name its drawing. Caller holds nodesLock_. */
    bool addChildrenKey(PWPictureCache::Key& key) const;
    /** The visible on-screen children in order; caller holds nodesLock_. */
    void renderChildren(const PWColor& group);
    /** Through the kept picture when the key holds; caller holds nodesLock_. */
    void renderKeptPicture(const PWColor& group);
    /** keptPictureBounds(); caller holds nodesLock_. */
    PWPictureCache::Bounds keptBoundsLocked() const;
    /** The kept picture's key: the count of drawing changes and what the drawn children
        do not count; false when a drawn child cannot name its drawing. Caller holds
        nodesLock_. */
    bool addKeptPictureKey(PWPictureCache::Key& key);
    /** A change of the list while nodesLock_ is held: the drawn children listed for the key
        are taken again before the next frame uses them. */
    void countListChange() const { countDrawingChange(); }

    mutable platform::Semaphore nodesLock_{1, platform::LockKind::kGroupChildren};
    std::vector<std::shared_ptr<PWNodeTemplate>> nodes_; // guarded by nodesLock_
    bool identicalTextures_ = false;
    std::atomic<bool> renderOffScreenNodes_{false}; // read by the render thread as it draws
    std::atomic<bool> requireSorting_{false};       // taken by the render thread's sort
    std::atomic<bool> nodeFramesChanged_{false};    // the frame moved since updateNodeFrames()
    PictureBounds pictureBounds_;
    std::unique_ptr<PWPictureCache> picture_;
    /** A drawn child of the kept picture and whether it counts its drawing changes. */
    struct KeptChild {
        const PWNodeTemplate* node;
        bool counted;
    };
    /** keptChanges_ before the drawn children are first listed: no count reaches it. */
    static constexpr uint64_t kNotListed = UINT64_MAX;
    std::vector<KeptChild> keptChildren_; // render thread, under nodesLock_
    uint64_t keptChanges_ = kNotListed;   // the count keptChildren_ was taken at
};

} // namespace tonaro
