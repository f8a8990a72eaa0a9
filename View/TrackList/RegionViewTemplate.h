#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Texturing/PWVBO.h"
#include "platform/Sync.h"

namespace tonaro {

class PWLabel;
class PWTexture;
class PWTouch;
class RegionTemplate;
class Song;
class TrackTemplate;

/** Draws one region of a track in the arrange view: background in the track colour with
    overlapped spans marked, content, border, name, recording indicator, frozen icon, fade
    and gain lines, and five handles whose drags edit the selected regions. The handles are
    made when first drawn or touched (only a selected view needs them) and laid out from the
    last layout then. The layout reads the region and runs on the main thread, which edits it:
    a frame the render thread updates queues it there. Drawing on the render thread; touches on
    the main thread, which runs the layout. What the drawing reads whole or through a pointer
    (the region, the track, the vertex data) changes under the view's drawing lock, which the
    drawing holds; the vertex data the layout writes is uploaded by the drawing, so the main
    thread does no GL work for a view. */
class RegionViewTemplate : public PWNode {
public:
    static constexpr uint8_t kHandleCount = 5;
    enum Handle : uint8_t {
        kHandleRight = 0,
        kHandleLeft = 1,
        kHandleAttack = 2,
        kHandleRelease = 3,
        kHandleGain = 4
    };
    /** The note and line buffers stop here (10,922 rectangles). */
    static constexpr uint32_t kMaxVertices = 43690;

    /** The handles' textures, looked up once by a row that makes many views. */
    struct HandleTextures {
        std::shared_ptr<PWTexture> handle, right, left;
        /** Nothing without a manager. */
        static HandleTextures named(PWTextureManager* textureManager);
    };

    /** Without `handles`, the handles' textures are looked up by name. */
    explicit RegionViewTemplate(PWTextureManager* textureManager, const HandleTextures* handles = nullptr);
    ~RegionViewTemplate() override;

    /** Main thread. A different region is retained and laid out next; the one let go is no
        longer drawn (it is swapped under the drawing lock). */
    virtual void setRegion(std::shared_ptr<RegionTemplate> region);
    const std::shared_ptr<RegionTemplate>& region() const { return region_; }
    /** Lays the view out next, from the region as it is then. */
    virtual void forceUpdate();
    /** Edits go to this song; the shared project's by default. */
    void setSong(Song* song) { song_ = song; }

    // Look (colours copied under the colour lock)

    void setContentColor(const PWColor& color);
    void setContentColorSel(const PWColor& color);
    PWColor contentColor() const;
    PWColor contentColorSel() const;
    void setTopHandlesVisible(bool visible);
    bool topHandlesVisible() const { return topHandlesVisible_; }
    void clearOverlappingRegions();
    /** A span of this view's pixels that another region overlaps. */
    void addOverlappingRegionFrom(float from, float to);
    std::vector<platform::CGPoint> overlappingRegions() const;

    // Handles

    bool isLowerHandleTouched() const;
    bool isLowerLeftHandleTouched() const;
    bool isLowerRightHandleTouched() const;
    bool isHandleTouched(uint8_t handle) const { return handleTouched_[handle]; }
    PWNode& handle(uint8_t index) { return *madeHandles()[index]; }
    /** Tests of the lock order check: handles are made under their lock, against the order. */
    static void makeHandlesUnderTheirLockForTesting(bool underLock) { handlesMadeUnderLock_.store(underLock); }
    const platform::CGRect& handleTouchRect(uint8_t index) {
        madeHandles();
        return handleTouchRects_[index];
    }
    virtual void touchBegan(PWTouch& touch, uint32_t tick);
    /** Edits the selected regions by the drag from the touch-start values. */
    void touchMoved(PWTouch& touch, uint32_t tick, uint16_t snap, uint8_t tuplet);
    virtual void touchEnded(PWTouch& touch, uint32_t tick);

    // Properties

    const std::shared_ptr<TrackTemplate>& track() const { return track_; }
    /** Main thread. Swapped under the drawing lock, as the region is. */
    void setTrack(std::shared_ptr<TrackTemplate> track);
    const PWColor& labelColor() const { return labelColor_; }
    void setLabelColor(const PWColor& c) { setLook(labelColor_, c); }
    void setBgTextureOff(std::shared_ptr<PWTexture> t) { setLook(bgTextureOff_, std::move(t)); }
    void setBgTextureOn(std::shared_ptr<PWTexture> t) { setLook(bgTextureOn_, std::move(t)); }
    void setRecordingTexture(std::shared_ptr<PWTexture> t) { setLook(recordingTexture_, std::move(t)); }
    void setFreezeTexture(std::shared_ptr<PWTexture> t) { setLook(freezeTexture_, std::move(t)); }
    bool highlightIfSelected() const { return highlightIfSelected_; }
    void setHighlightIfSelected(bool v) { setLook(highlightIfSelected_, v); }
    bool drawHandlesIfHighlighted() const { return drawHandlesIfHighlighted_; }
    void setDrawHandlesIfHighlighted(bool v) { setLook(drawHandlesIfHighlighted_, v); }
    bool drawHandleLinesAlways() const { return drawHandleLinesAlways_; }
    void setDrawHandleLinesAlways(bool v) { setLook(drawHandleLinesAlways_, v); }
    float handleLineWidth() const { return handleLineWidth_; }
    void setHandleLineWidth(float v) { setLook(handleLineWidth_, v); }
    float borderWidth() const { return borderWidth_; }
    void setBorderWidth(float v) { setLook(borderWidth_, v); }
    bool clippingEnabled() const { return clippingEnabled_; }
    void setClippingEnabled(bool v) { setLook(clippingEnabled_, v); }
    float clippingLeftX() const { return clippingLeftX_; }
    void setClippingLeftX(float v) { setLook(clippingLeftX_, v); }
    float clippingRightX() const { return clippingRightX_; }
    void setClippingRightX(float v) { setLook(clippingRightX_, v); }
    uint32_t touchStartTick() const { return touchStartTick_; }
    void setTouchStartTick(uint32_t v) { touchStartTick_ = v; }
    uint32_t touchStartPos() const { return touchStartPos_; }
    void setTouchStartPos(uint32_t v) { touchStartPos_ = v; }
    PWLabel& titleLabel() { return *titleLabel_; }
    const PWLabel& titleLabel() const { return *titleLabel_; }
    const PWVBO& handleLineVBO() const { return handleLineVBO_; }
    bool drawAttackLines() const { return drawAttackLines_; }
    bool drawReleaseLines() const { return drawReleaseLines_; }
    bool drawGainLine() const { return drawGainLine_; }

    // Node overrides

    /** The base frame only; the changed mark stays for the render-time updateFrame(). */
    platform::CGRect frame() override;
    /** Render thread, and after touch begins and ends: the base frame, then layout() on the main
        thread (at once there, else queued). The render thread queues none while the view is off
        the screen, nor for a move that leaves its placeOf() as at the last layout it queued: a
        scroll moves every region. */
    void updateFrame() override;
    void drawTexture() override;
    /** Everything drawTexture() reads; false while the region records (the icon turns) or
        shows its handles. */
    bool addPictureKey(PWPictureCache::Key& key) const override;
    /** The setters and the layout count their changes; the region's and the track's state,
        the title's and the content's layout are read each frame. */
    bool countsDrawingChanges() const override { return true; }
    bool addUncountedKey(PWPictureCache::Key& key) const override;
    virtual void didReceiveMemoryWarning() {}

protected:
    /** What a layout reads of the view's geometry: its size, its parent's width and how the clip
        edges cut it. */
    struct Place {
        enum class Cut : uint8_t { kWhole, kHidden, kPartly };
        platform::CGSize size;
        double parentWidth = 0;
        Cut cut = Cut::kWhole;
        // kPartly: the part between the clip edges, in the view's coordinates.
        double shownLeft = 0, shownRight = 0;
        bool operator==(const Place&) const = default;
    };
    /** The place of the view at `frame`: whole with clipping off or strictly between the edges,
        hidden outside them or without width. */
    Place placeOf(const platform::CGRect& frame) const;
    /** Main thread. Lays out label, handles and lines from the region. */
    virtual void layout();
    /** The layout reads the view's position beyond its placeOf(); false by default. */
    virtual bool layoutFollowsEveryMove() const { return false; }
    /** Main thread. Runs `change` while this view is not drawn (under its drawing lock): for
        what the drawing reads whole or through a pointer (the region, the track, vertex data).
        `change` does no GL work and waits for no lock of the drawing (lock order at
        drawingLock_). */
    void betweenFrames(const std::function<void()>& change);
    /** Inside betweenFrames(): the vertex data changed, the next drawing uploads it. */
    void markVerticesChanged() { verticesChanged_ = true; }
    /** Render thread, under the GL lock and the drawing lock: uploads the vertex data the
        layouts wrote since the last drawing, growing the shared index buffers first. */
    virtual void uploadVertices();
    /** Render thread. Drawn between background and border in the content colour. */
    virtual void drawContent() {}
    /** Render thread. What drawContent() reads beyond the counted changes; false when it
        cannot be named (the row then draws directly). */
    virtual bool addContentKey(PWPictureCache::Key&) const { return true; }
    /** The region is muted or its track frozen. */
    bool isMutedOrFrozen() const;
    /** Clipping is on and the view starts left of the clip edge. */
    bool clippedLeft() const;
    Song& song() const;
    bool topHandlesTouched() const { return topHandlesTouched_; }

    std::shared_ptr<RegionTemplate> region_; // written under drawingLock_ on the main thread
    std::shared_ptr<TrackTemplate> track_;   // written under drawingLock_ on the main thread
    std::shared_ptr<PWLabel> titleLabel_;
    PWColor labelColor_ = PWColor::white();

private:
    /** Any thread. Marks the frame changed, and the layout due even where the place stays. */
    void requestLayout();
    /** Stores a value drawTexture() reads and counts the change. */
    template <typename T, typename V> void setLook(T& field, V&& value) {
        field = std::forward<V>(value);
        countDrawingChange();
    }
    /** What the setters set, counted by them. */
    void addLookKey(PWPictureCache::Key& key) const;
    /** The title shares the region's top with the top handles: it lies beside them. */
    bool titleBesideHandles() const;
    /** The title along the region's top, between the top handles when `besideHandles`. */
    void layoutTitle(bool besideHandles);
    void layoutHandles(float attackX, float releaseX, float gainY);
    using Handles = std::array<std::shared_ptr<PWNode>, kHandleCount>;
    /** The handles, made and placed by the last layout on first use; any thread. */
    const Handles& madeHandles();
    /** Five handle nodes with their textures and anchors, not yet laid out; under no lock of
        any view: a node's buffer name and a texture's load may wait for the GL lock. */
    static Handles newHandles(PWTextureManager* textureManager, const HandleTextures& textures);
    /** Publishes `made` as the handles unless a set was published first, which leaves `made`
        holding the set dropped (for the caller to let go of outside the view's locks). */
    void adoptHandles(Handles& made);
    /** Main thread: the layout that `view`'s frame queued, run while the view of `token` lives. */
    static void runQueuedLayout(RegionViewTemplate* view, const std::weak_ptr<AliveToken>& token,
                                PWTextureManager* textureManager);
    /** Puts made handles where the last layout wants them. */
    void placeHandles();
    void layoutLines(float attackX, float releaseX, float gainY);
    bool takeHandle(platform::CGPoint local);
    bool isManualStretch() const;
    void drawBackground(float vw, float fh, bool sel);
    void drawBorder(float vw, float fh, bool sel);
    void drawRecordingIcon();
    void drawHandleLinesAndHandles(bool sel);
    void drawFreezeIcon();

    /** Held by the drawing (and its picture keys) and by the main thread's changes of what it
        reads whole. Lock order: the GL lock (the drawing holds it), then this lock, then the
        view's own locks (colours, overlaps, handles, its labels') and the region's notes lock.
        The main thread takes it without the GL lock and takes no GL lock under it. */
    mutable std::recursive_mutex drawingLock_;
    bool verticesChanged_ = false; // guarded by drawingLock_
    Song* song_ = nullptr;
    std::atomic<bool> layoutQueued_{false};
    std::atomic<bool> layoutDue_{true}; // a layout whatever the place: the region or what it shows changed
    Place queuedPlace_;                 // render thread: the place of the last layout it queued
    std::atomic<bool> titleLaidBesideHandles_{false}; // what the last layout placed the title for
    PWColor contentColor_ = PWColor::white();    // guarded by colorLock_
    PWColor contentColorSel_ = PWColor::white(); // guarded by colorLock_
    PWColor contentColorMute_ = PWColor::colorWithHex(0x666666);
    std::shared_ptr<PWTexture> bgTextureOff_, bgTextureOn_, recordingTexture_, freezeTexture_;
    float recIconRotationAngle_ = 0;
    bool highlightIfSelected_ = true;
    bool drawHandlesIfHighlighted_ = true;
    bool drawHandleLinesAlways_ = true;
    float handleLineWidth_ = 1.0f;
    float borderWidth_ = 0;
    std::vector<platform::CGPoint> overlappingRegions_; // guarded by overlapLock_
    mutable platform::Semaphore overlapLock_{1};
    PWColor overlappingColor_ = PWColor::white(0.4f);
    PWColor muteColor_ = PWColor::colorWithHex(0xAAAAAA);
    // The row sets the clip edges when it is resized, while the drawing reads them.
    std::atomic<bool> clippingEnabled_{false};
    std::atomic<float> clippingLeftX_{0};
    std::atomic<float> clippingRightX_{0};
    /** What the handles are placed by: the view's size and the lines' ends at the last layout. */
    struct HandleLayout {
        double width = 0, height = 0;
        float attackX = 0, releaseX = 0, gainY = 0;
        bool done = false;
    };
    HandleTextures handleTextures_; // empty: looked up by name when the handles are made
    // The handles' publication and the layout they take; no GL under it.
    platform::RankedMutex<platform::LockKind::kNodeLock> handlesLock_;
    std::atomic<bool> handlesMade_{false};
    static inline std::atomic<bool> handlesMadeUnderLock_{false};
    Handles handles_; // set once, under handlesLock_
    HandleLayout handleLayout_;
    std::array<bool, kHandleCount> handleTouched_{};
    std::array<platform::CGRect, kHandleCount> handleTouchRects_{};
    PWVBO handleLineVBO_;
    bool drawAttackLines_ = false;  // guarded by drawingLock_, as the line buffer
    bool drawReleaseLines_ = false; // guarded by drawingLock_
    bool drawGainLine_ = false;     // guarded by drawingLock_
    uint32_t touchStartTick_ = 0;
    uint32_t touchStartPos_ = 0;
    uint32_t touchStartLength_ = 0;
    uint32_t touchStartAttack_ = 0;
    uint32_t touchStartRelease_ = 0;
    bool topHandlesVisible_ = true;
    bool topHandlesTouched_ = false;    // laid out under drawingLock_
    bool bottomHandlesTouched_ = false; // laid out under drawingLock_
    bool sendStrechNotification_ = false;
};

} // namespace tonaro
