#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Rendering/PWPictureCache.h"
#include "Pixwell/Texturing/PWVBO.h"
#include "View/TrackList/RulerDelegate.h"

namespace tonaro {

struct RulerGridData;

/** Draws the song ruler's division lines at full height across a tall area (the background
    of the tracks), with its own colours and finest division. While the lines and colours
    stay, the frame draws them from a kept picture. */
class SongRulerGridNode : public PWNode, public RulerDelegate {
public:
    static constexpr uint8_t kDivisionCount = 7;

    explicit SongRulerGridNode(PWTextureManager* textureManager);
    ~SongRulerGridNode() override;

    /** Ignored above division 6. */
    void setDivision(uint8_t division, const PWColor& color);
    /** Keeps the ruler's records and asks for a rebuild at the next pre-render. */
    void updateGrid(RulerGridData* gridData, uint8_t upToDivision) override;

    uint8_t lastVisibleDivision() const { return lastVisibleDivision_; }
    void setLastVisibleDivision(uint8_t v) { lastVisibleDivision_ = v; }
    uint8_t snapTuplet() const { return snapTuplet_; }
    void setSnapTuplet(uint8_t v) { snapTuplet_ = v; }
    uint8_t lastDrawnDivision() const { return lastDrawnDivision_; }
    const PWVBO& lineVBO(uint8_t division) const { return lineVBO_[division]; }

    /** The base frame only; the changed mark stays for the render-time updateFrame(). */
    platform::CGRect frame() override;
    /** Render thread. Rebuilds the full-height lines. */
    void updateFrame() override;
    void drawTexture() override;
    /** Also lets the kept picture go. */
    void didReceiveMemoryWarning();
    const PWPictureCache& picture() const { return picture_; }
    /** The node's key and the lines, for a group that keeps the grid's picture. */
    bool addPictureKey(PWPictureCache::Key& key) const override;

private:
    void addLinesKey(PWPictureCache::Key& key) const;
    void drawLines();

    uint8_t lastVisibleDivision_ = kDivisionCount - 1;
    uint8_t snapTuplet_ = 1;
    // Set on the main thread, read by the render thread's updateFrame().
    std::atomic<uint8_t> lastDrawnDivision_{0};
    std::atomic<RulerGridData*> gridData_{nullptr}; // the ruler's, not owned
    std::array<PWColor, kDivisionCount> lineColor_;
    std::array<PWVBO, kDivisionCount> lineVBO_;
    uint64_t layoutCount_ = 0; // render thread: updateFrame() runs
    PWPictureCache picture_;   // guarded by texLock_
};

} // namespace tonaro
