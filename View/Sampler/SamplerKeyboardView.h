#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/Instr/Sample.h"
#include "Pixwell/Nodes/PWColor.h"
#include "View/Input/KeyboardKeyPlayer.h"
#include "View/Input/KeyboardWindowView.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class Instrument;
class Keyboard;
class PWLabel;
class PWNode;
class PWNodeGroup;
class RangeView;
class Sample;
class Sampler;

/** The sampler editor's keyboard: 85 keys (positions 0..84 play MIDI keys 24..108), above them
    a row of key-range bars, one per sample of the sampler's instrument, and on top a minimap of
    the whole keyboard with its window and handles. Keys play the selected MIDI track; a
    sample's base key is tinted in its colour; bars are selected by a touch on them or on their
    base key and edited by dragging their labels, a long press that lifts a ghost bar to move
    the whole range, and double taps that stretch an edge to the next range. Audio files dropped
    on a free key become samples of the instrument. Threads: touches, notices, the minimap's
    per-frame update (GuiController::frameStep) and the long press, which lifts the ghost bar, on
    the main thread; the save after a drop on a global queue, the bars refreshed after it on the
    main thread. Key states change under the key player's lock, bars, overlays and the ghost
    under rangesLock_. */
class SamplerKeyboardView : public KeyboardWindowView, public KeyboardTouchSurface {
public:
    static constexpr uint8_t kKeyCount = KeyboardKeyRow::kKeyCount;
    static constexpr float kMinZoom = 0.35f;
    static constexpr float kMaxZoom = 1.5f;
    static constexpr float kInitialZoom = 0.9f;
    static constexpr float kInitialKey = 30;
    static constexpr uint8_t kInitialLastTouchedKey = 36;
    static constexpr uint64_t kNoRange = 0x7FFFFFFF;
    static constexpr uint32_t kKeyHeightEntry = 379;
    static constexpr uint32_t kMinimapKeysHeightEntry = 380;
    static constexpr uint32_t kRowHeightEntry = 265;
    static constexpr uint32_t kColGhostRangeAllowed = 0x56E136;
    static constexpr uint32_t kColGhostRangeNotAllowed = 0xD12A1C;
    static constexpr uint32_t kColGhostRecMode = 0xE12014;
    /** Seconds from touching a bar to lifting its ghost. */
    static constexpr double kLongPressSeconds = 0.4;
    static constexpr double kDoubleTapSeconds = 0.5;
    /** Horizontal travel that abandons a pending long press. */
    static constexpr double kGhostCancelTravel = 5;
    /** Weighted file size in MiB a drop may have (compressed files count eight times). */
    static constexpr float kFileLimitMb = 50;
    static constexpr uint64_t kInstrumentLimitBytes = 209'715'200;
    static constexpr double kSavingPopupSeconds = 0.5;
    enum RangeTouch : int32_t { kTouchedNothing = 0, kTouchedBody = 1, kTouchedStart = 2, kTouchedEnd = 3 };

    /** In the scene-graph root at z 1, with the shared sampler. */
    explicit SamplerKeyboardView(Pixwell& pixwell);
    /** In `group` (the scene-graph root when null) at `z`; hidden. */
    SamplerKeyboardView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z, Sampler& sampler);
    ~SamplerKeyboardView() override;

    // Layout (SamplerKeyboardView.cpp)

    void setVisible(bool visible) override;
    /** Lays out the minimap on top, the range row under it and the keys below; the same
        rectangle again does nothing. */
    void setFrame(const platform::CGRect& frame) override;
    /** Overlays and labels back to plain, then the bars rebuilt. */
    void updateKeyboard();
    float getLeftXForKey(float key) const { return getKeyboardXForKey(key); }
    int16_t getKeyIndexFromPoint(platform::CGPoint p) const override;
    float getVelocityFromPoint(platform::CGPoint p, bool keyIsWhite) const override;

    // Scrolling, zoom and minimap: KeyboardWindowView, within the zoom limits, the key-range
    // row following the keys

    // Touches and playing (SamplerKeyboardViewTouches.cpp)

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;
    int getNumTouchesOnKey(uint8_t key) const override;
    void releaseAllKeys();
    void releaseAllTouchedKeys();
    void releaseAllButTouchedKeys();
    /** MIDI key drawn down or up unless marked; keys outside 24..108 change nothing. */
    void drawKey(uint8_t key, bool down);
    void setLastTouchedKey(uint8_t key);
    uint8_t lastTouchedKey() const { return lastTouchedKey_.load(); }
    void setRecMode(bool on);
    bool recMode() const { return recMode_.load(); }

    // Key ranges: display and selection (SamplerKeyboardViewRanges.cpp)

    /** Rebuilds the bars from the instrument's samples; clears the selection. */
    void updateRanges();
    void updateTouchedRange();
    void updateGhostRange();
    void sortRanges();
    /** Moves a bar's edges onto the visible key shapes. */
    void correctRangePositions(float& x, float& width, const Sample& sample) const;
    void setTouchedRangeView(RangeView* bar);
    void setTouchedRangeViewWithSample(const std::shared_ptr<Sample>& sample);
    RangeView* touchedRangeView() const;
    /** Ranges over MIDI key k, the selected sample's not counted unless a file drag hovers. */
    int getNumOfRangesOverKey(int key) const;
    int getExactNumOfRangesOverKey(int key) const;
    bool isKeyBaseKey(int key) const;
    bool isLastTouchedKeyBaseKey() const;
    /** The ghost's place keeps base keys apart and puts no third range on a key. */
    bool isGhostRangePossible() const;

    // Key ranges: editing (SamplerKeyboardViewEditing.cpp)

    void moveRangeLocationToNextLeftPosition();
    void moveRangeLocationToNextRightPosition();
    void moveRangeLenghtToNextLeftPosition();
    void moveRangeLenghtToNextRightPosition();
    void moveGhostRangeToNextLeftPosition();
    void moveGhostRangeToNextRightPosition();
    void moveRangeToGhostRange();
    void deleteTouchedRange();
    /** A text popup; OK names the sample and its sound's file name (made a valid file name). */
    void renameTouchedSample();
    void setSampleEdited(bool edited);
    bool sampleEdited() const { return sampleEdited_.load(); }

    // Drop and recorded samples (SamplerKeyboardViewDrop.cpp)

    /** A file drag at p (this view's coordinates); x −1: the drag left. */
    void dragIsOver(platform::CGPoint p);
    /** A file released at p becomes a sample on that key, saved in the background. */
    void dropFileAt(platform::CGPoint p, const std::string& filePath);
    /** A take stopped: it becomes a sample on the last touched key unless that is a base key. */
    void samplerRecordingStopped();
    void setMediaDragIsHovering(bool hovering);
    bool mediaDragIsHovering() const { return mediaDragIsHovering_.load(); }
    bool mediaDropAllowed() const { return mediaDropAllowed_.load(); }
    /** Tests: a save started by a drop or a take has ended. */
    bool isSaving() const { return savesRunning_.load() > 0; }

    // Nodes (tests and drawing checks)

    PWNodeGroup* groupKeys() const { return groupKeys_; }
    PWNodeGroup* groupKeyRanges() const { return groupKeyRanges_; }
    PWNode* keyboardBg() const { return keyboardBg_; }
    PWNode* keyNode(uint8_t i) const { return keys_[i]; }
    PWNode* keyOverlay(uint8_t i) const { return keysOverlay_[i]; }
    PWNode* keyGhostOverlay(uint8_t i) const { return keysGhostOverlay_[i]; }
    PWLabel* keyLabel(uint8_t i) const { return keyLabels_[i]; }
    KeyboardMinimap& minimap() const { return *minimap_; }
    KeyboardKeyPlayer& player() const { return *player_; }
    RangeView& ghostRangeView() const { return *ghostRangeView_; }
    /** The 85 bars in their current order. */
    std::vector<RangeView*> ranges() const;
    uint64_t indexTouchedRangeView() const { return indexTouchedRangeView_; }
    int32_t rangeTouchedIn() const { return rangeTouchedIn_; }
    bool ghostRangeActive() const { return ghostRangeActive_.load(); }
    bool ghostRangeCancelled() const { return ghostRangeCancelled_.load(); }
    int32_t moveRangeThreshold() const { return moveRangeThreshold_; }
    double whiteKeyWidth() const { return whiteKeyWidth_; }

private:
    /** Shared with the save after a drop, which does nothing once the view is gone. */
    struct Life {
        std::mutex lock;
        bool alive = true;
    };

    void build(PWNodeGroup* group, uint16_t z);
    void placeKeys();
    void observe();
    double keyHeight() const;
    KeyboardKeyRow::HitArea hitArea() const;
    std::shared_ptr<Instrument> instrument() const;
    /** The row's y under the minimap; `scrolled` one point higher, as a scroll leaves it. */
    double rowY(bool scrolled) const;
    double followingRowY() const override { return rowY(true); }
    // Range helpers (callers hold rangesLock_)
    struct Span {
        float x, width;
    };
    Span barSpan(const Sample::KeyRange& range) const;
    platform::CGRect rowRect(const RangeView& bar) const;
    void resetKeyMarks();
    /** Base-key marks: plain shows only C labels; marked takes the selected bar's colour. */
    void plainKey(int midiKey);
    void unmarkKey(int midiKey);
    void markKey(int midiKey);
    /** The selected bar's label under a start point: start, end or nothing. */
    int32_t labelAt(platform::CGPoint start) const;
    void selectBarByRow(platform::CGPoint q, platform::CGPoint start);
    void selectBarByKey(uint8_t index);
    void scheduleLongPress();
    void liftGhost();
    void rangeDrag(const PWTouch& touch);
    void rangeTap(const PWTouch& touch);
    void endGesture();
    void setGhostOverlay(int index, uint32_t color, float alpha, bool shown);
    bool addSampleFromFile(const std::string& path, const std::string& name, uint8_t baseKey, bool fromDrop);

    Sampler& sampler_;
    KeyboardKeyRow::KeyNodes keys_{};
    KeyboardKeyRow::KeyNodes keysOverlay_{};
    KeyboardKeyRow::KeyNodes keysGhostOverlay_{};
    PWNodeGroup* groupKeyLabelsC_ = nullptr;
    PWNodeGroup* groupKeyLabelsNonC_ = nullptr;
    std::array<PWLabel*, kKeyCount> keyLabels_{};
    std::unique_ptr<KeyboardKeyPlayer> player_;
    PWNodeGroup* groupKeyRanges_ = nullptr;
    PWNode* rangesBg_ = nullptr;
    mutable std::recursive_mutex rangesLock_; // bars, overlays, labels, ghost and selection
    RangeView* touchedRangeView_ = nullptr;
    std::unique_ptr<RangeView> ghostRangeView_;
    std::shared_ptr<Sample> ghostSample_;
    std::atomic<bool> ghostRangeCancelled_{true};
    std::atomic<bool> ghostRangeActive_{false};
    std::atomic<bool> mediaDropAllowed_{false};
    std::atomic<bool> mediaDragIsHovering_{false};
    uint64_t indexTouchedRangeView_ = kNoRange;
    std::vector<std::unique_ptr<RangeView>> ranges_;
    int32_t moveRangeThreshold_ = 0;
    int32_t rangeTouchedIn_ = kTouchedNothing;
    float dragAccumulator_ = 0;
    uint64_t lastTouchTime_ = 0;
    std::atomic<bool> keySelect_{false};
    std::atomic<bool> recMode_{false};
    std::atomic<uint8_t> lastTouchedKey_{kInitialLastTouchedKey};
    std::atomic<bool> sampleEdited_{false};
    int16_t lastHoveredKey_ = -1;
    std::atomic<int> savesRunning_{0};
    std::atomic<uint64_t> longPressRequest_{0};
    std::shared_ptr<Life> life_;
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
