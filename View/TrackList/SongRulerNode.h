#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWNode.h"
#include "platform/LockRank.h"
#include "Pixwell/Rendering/PWPictureCache.h"
#include "View/TrackList/RulerGridData.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class PWFont;
class PWLabel;
class PWTouch;
class RulerDelegate;
class Song;

/** The time axis of a horizontal song view: owns the visible tick range, converts between ticks
    and x pixels, lays out bar, beat and sub-beat lines with bar-number labels, animates range
    changes, turns zoom, scroll and pinch gestures into ranges and moves the song cursor on
    touches. Owner calls and scroll() (every frame, GuiController::frameStep) run on the main
    thread; updateFrame() and drawTexture() run on the render thread. */
class SongRulerNode : public PWNode {
public:
    static constexpr uint8_t kDivisionCount = 7;
    static constexpr uint8_t kFinestDivision = kDivisionCount - 1;
    /** Range ends above this are refused. */
    static constexpr float kMaxTick = 16777216.0f;

    /** What a playhead touch drives; the shared sequencer, engine and trigger by default. */
    struct Transport {
        std::function<bool()> recording;
        std::function<bool()> playing;
        std::function<void(bool)> setPlaying;
        /** Wakes the idle audio engine. */
        std::function<void()> wakeEngine;
        std::function<void()> sendSongPosOverMidi;
        std::function<void(uint32_t, uint32_t)> scrubSong;
        static Transport shared();
    };

    /** `song` outlives the ruler. Observes "tempoChanged". */
    SongRulerNode(PWTextureManager* textureManager, Song& song);
    ~SongRulerNode() override;

    void setTransport(Transport transport) { transport_ = std::move(transport); }

    // Configuration

    /** nullptr is ignored. */
    void addDelegate(RulerDelegate* delegate);
    void removeDelegate(RulerDelegate* delegate);
    /** Resizes the pooled labels to a new font; no recalculation. */
    void setLabelFont(std::shared_ptr<PWFont> font, const PWColor& color, platform::CGPoint pos);
    /** Ignored above division 6; no recalculation. */
    void setDivision(uint8_t division, const PWColor& color, float yLow, float yHigh);
    /** Recalculates the grid when the width or height changed. */
    void setSize(const platform::CGSize& size) override;

    // Range

    void setStartTick(float start, float end, bool animated);
    /** Two-finger pinch: current and previous positions of both fingers, ruler width. */
    void setStartTickFromTouchPoints(platform::CGPoint point1, platform::CGPoint pointPrev1,
                                     platform::CGPoint point2, platform::CGPoint pointPrev2, float width);
    /** Render thread. One step of an animated range change. */
    void scroll();
    void centerTick(float tick, bool animated);
    void zoomAllAnimated(bool animated);
    void zoomToPlayheadAnimated(bool animated);
    /** Keeps the zoom and moves the range so that `tick` stands where a zoom to the playhead
        puts the cursor; nothing while the tick lies in the range before its last 15 %. */
    void showTickAnimated(float tick, bool animated);
    /** Keeps `tick` inside the inner 92 % of the range. */
    void autoScrollForTick(uint32_t tick);
    /** Positive pixels move towards earlier ticks. */
    void scrollGesturePx(float px, bool animated);
    /** Positive pixels zoom in around the x pixel `center`. */
    void zoomGesturePx(float px, float center, bool animated);

    // Conversions

    float getTickFromX(float x) const;
    uint16_t getBarIndexFromX(float x) const;
    float getXfromTick(float tick) const;
    float convertPxToTicks(float px) const;
    float convertTicksToPx(float ticks) const;
    /** The division's record (read its xCoords under its lock); nullptr above 6. */
    RulerGridData* getLineCoordsOfDivision(uint8_t division);
    const RulerGridData& barLabelGridData() const { return barLabelGridData_; }

    // Grid

    /** Recomputes lines and labels and tells the delegates. */
    void calculateVisibleGrid();
    uint8_t lastCalculatedDivision() const { return lastCalculatedDivision_; }
    uint32_t barLabelStride() const { return barLabelStride_; }

    // Playhead

    void playheadMovedTo(int32_t tick);
    /** Positions already in the ruler's coordinates. */
    void touchBegan(PWTouch& touch);
    void touchMoved(PWTouch& touch);
    void touchEnded(PWTouch& touch);

    // Properties

    bool scrolling() const { return scrolling_; }
    float startTick() const { return startTick_; }
    float endTick() const { return endTick_; }
    float startTickDest() const { return startTickDest_; }
    float endTickDest() const { return endTickDest_; }
    float overlengthFactor() const { return overlengthFactor_; }
    void setOverlengthFactor(float v) { overlengthFactor_ = v; }
    uint32_t maxZoomTicks() const { return maxZoomTicks_; }
    void setMaxZoomTicks(uint32_t v) { maxZoomTicks_ = v; }
    float strideFactorLabels() const { return strideFactorLabels_; }
    void setStrideFactorLabels(float v) { strideFactorLabels_ = v; }
    float strideFactorLines() const { return strideFactorLines_; }
    void setStrideFactorLines(float v) { strideFactorLines_ = v; }
    uint8_t lastVisibleDivision() const { return lastVisibleDivision_; }
    void setLastVisibleDivision(uint8_t v) { lastVisibleDivision_ = v; }
    float zoomSpeed() const { return zoomSpeed_; }
    void setZoomSpeed(float v) { zoomSpeed_ = v; }
    float scrollSpeed() const { return scrollSpeed_; }
    void setScrollSpeed(float v) { scrollSpeed_ = v; }
    uint16_t snapTicks() const { return snapTicks_; }
    void setSnapTicks(uint16_t v) { snapTicks_ = v; }
    uint8_t snapTuplet() const { return snapTuplet_; }
    void setSnapTuplet(uint8_t v) { snapTuplet_ = v; }

    // Labels (pool guarded by barLabelsLock_)

    size_t barLabelCount() const;
    /** The pooled label at `index`, nullptr beyond the pool. */
    std::shared_ptr<PWLabel> barLabel(size_t index) const;

    // Node overrides

    /** The base frame only; the changed mark stays for the render-time updateFrame(). */
    platform::CGRect frame() override;
    void updateFrame() override;
    /** Render thread. Rebuilds the buffers and labels after a calculation. */
    void updateDrawables();
    /** Tests of the lock order check: the labels wait for the frame's end under their lock, against
        the order. */
    static void waitForTheFrameUnderTheLabelsLockForTesting(bool wait) { frameWaitedForUnderLabelsLock_.store(wait); }
    /** From a kept picture while the lines, labels and colours stay. */
    void drawTexture() override;
    /** Also lets the kept picture go. */
    void didReceiveMemoryWarning();
    const PWPictureCache& picture() const { return picture_; }
    /** The node's key and what its picture draws, for a group that keeps the ruler's picture. */
    bool addPictureKey(PWPictureCache::Key& key) const override;

private:
    /** Caller holds barLabelsLock_. */
    PWPictureCache::Key pictureKey(const PWColor& inherited) const;
    /** The lines and labels; caller holds barLabelsLock_. */
    void addLinesAndLabelsKey(PWPictureCache::Key& key) const;
    PWPictureCache::Bounds pictureBounds() const;
    void drawLinesAndLabels(PWColor& inherited);
    float songMaxTicks() const;
    /** Division tick lengths, with the dotted or triplet factor of the snap grid. */
    std::array<double, kDivisionCount> divisionLengths() const;
    void emptyGrid();
    uint8_t findLastCalculatedDivision(const std::array<double, kDivisionCount>& lengths, double width,
                                       double range, float fontSize);
    /** The bar labels' grid, stride and leading label whole, under the label grid's lock. */
    void placeBarLabels(double width, double start, double end, double ticksPerBar, uint32_t stride);
    void placeDivisionLines(const std::array<double, kDivisionCount>& lengths, double width, double start,
                            double end, double pixelsPerBar, float fontSize);
    void tellDelegates();
    /** The range, of the destination's width, with `tick` at the playhead's lead. */
    void moveRangeToLeadTick(double tick, bool animated);
    void updateDivisionBuffers();
    void updateLabels();
    std::shared_ptr<PWLabel> makeLabel() const;
    /** One animation step of a range end towards its destination, clamped to [low, 2^24]. */
    float stepTowards(float& value, float& dest, float low) const;

    Song& song_;
    Transport transport_;
    std::mutex lock_;                    // held by calculateVisibleGrid()
    std::set<RulerDelegate*> delegates_; // guarded by delegatesLock_
    mutable std::mutex delegatesLock_;
    bool requireUpdateDrawables_ = false;
    std::array<RulerGridData, kDivisionCount> gridData_;
    // The bar labels' grid, with its stride and leading label, is stored whole under its
    // xCoordsLock: the drawing lays the labels out from it while the main thread calculates.
    RulerGridData barLabelGridData_;
    // Set on the main thread, read by the drawing's division buffers.
    std::atomic<uint8_t> lastVisibleDivision_ = kFinestDivision;
    std::atomic<uint8_t> lastCalculatedDivision_ = 0;
    uint32_t barLabelStride_ = 1;  // written under barLabelGridData_.xCoordsLock
    float leadingBarLabelX_ = 0;   // likewise: the bar a stride before the first labelled one
    float strideFactorLabels_ = 1.0f;
    float strideFactorLines_ = 1.0f;
    bool scrolling_ = false;
    float startTick_ = 0;
    float endTick_ = 0;
    float startTickDest_ = 0;
    float endTickDest_ = 0;
    float overlengthFactor_ = 10.0f;
    uint32_t maxZoomTicks_ = 48;
    std::vector<std::shared_ptr<PWLabel>> barLabels_; // guarded by barLabelsLock_
    mutable platform::RankedMutex<platform::LockKind::kNodeLock> barLabelsLock_;
    static inline std::atomic<bool> frameWaitedForUnderLabelsLock_{false};
    std::shared_ptr<PWFont> font_;
    PWColor fontColor_;
    platform::CGPoint labelPos_{0, 0};
    float zoomSpeed_ = 0.9f;
    float scrollSpeed_ = 0.7f;
    bool playheadMovedWhilePlaying_ = false;
    uint16_t snapTicks_ = 24;
    uint8_t snapTuplet_ = 1;
    platform::ObserverToken tempoObserver_;
    uint64_t layoutCount_ = 0; // render thread: updateDrawables() runs
    PWPictureCache picture_;   // guarded by barLabelsLock_
};

} // namespace tonaro
