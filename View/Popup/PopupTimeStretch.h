#pragma once

#include <atomic>
#include <cstdint>

#include "View/Popup/PopupToolView.h"

namespace tonaro {

class PWPulldown;
class TrackListView;

/** The tool bar's time-stretch panel for the selected regions: automatic stretch (the audio
    regions follow the song tempo), manual stretch (the region views' stretch handles act),
    reset to the unstretched length, and, folded out, the stretch algorithm. Every action
    applies at once, with one undo step of type 47 when a region changed. Not modal: touches it
    does not take go on to the views below. Main thread, as every popup (PopupView). */
class PopupTimeStretch : public PopupToolView {
public:
    static constexpr int32_t kUndoTypeTimeStretch = 47;
    /** Display states of the three action buttons. */
    static constexpr uint16_t kBtnOff = 0, kBtnOn = 1, kBtnInactive = 2;
    static constexpr double kResetFlashSeconds = 0.2;

    /** On the shared scene-graph root with the shared services. */
    PopupTimeStretch();
    explicit PopupTimeStretch(Pixwell& pixwell, ToolPopupServices services = {});
    ~PopupTimeStretch() override;

    // Settings

    /** The buttons follow the new regions. */
    void setRegions(RegionList regions) override;
    bool autoStretch() const { return autoStretch_.load(); }
    /** On switches manual stretch off. */
    void setAutoStretch(bool on);
    bool manStretch() const { return manStretch_.load(); }
    /** On switches automatic stretch off. */
    void setManStretch(bool on);
    int32_t algorithm() const { return algorithm_.load(); }
    void setAlgorithm(int32_t algorithm);
    /** The arrange view whose audio region views show or hide their top handles (not held). */
    TrackListView* trackList() const { return trackList_; }
    void setTrackList(TrackListView* trackList) { trackList_ = trackList; }
    /** The options section with the algorithm list is unfolded. */
    bool open() const { return open_; }

    // Showing

    /** Showing puts the project into manual-stretch mode; hiding ends it, clears manual
        stretch and forgets the regions. */
    void setVisible(bool visible) override;
    /** Panel and pointer; OK and Cancel as configured (none from the tool bar). */
    void autoLayout() override;
    /** Button states and the selected algorithm. */
    void update();
    /** Automatic stretch off, the settings' default algorithm. */
    void reset();

    // Actions (main thread, from the touch queue); the stretch buttons and the algorithm's
    // choice are refused and told while the song is being rebuilt (the choice once per touch).

    /** Applies automatic stretch, the algorithm or, with `reset`, factor 1.0 to the regions. */
    void applyWithReset(bool reset);
    void manStretchBtnTouched();
    void autoStretchBtnTouched();
    void resetStretchBtnTouched();
    void openCloseArrowTouched();
    /** Open list only: the item under the point (panel coordinates) picks the algorithm. */
    void pulldownTouched(platform::CGPoint point);
    void closePulldowns();
    /** Closes from a global queue. */
    void cancelBtnTouched() override;
    /** "stretchHandleTouched": a region's stretch handle was dragged while shown. */
    void stretchHandleTouched();

    /** Answer whether the popup took the touch. */
    bool touchBegan(const PWTouch& touch) override;
    bool touchMoved(const PWTouch& touch) override;
    bool touchEnded(const PWTouch& touch) override;

    // Nodes

    PWLabel* optionLabel() const { return optionLabel_; }
    PWNode* manStretchBtn() const { return manStretchBtn_; }
    PWNode* autoStretchBtn() const { return autoStretchBtn_; }
    PWNode* resetStretchBtn() const { return resetStretchBtn_; }
    PWNode* openCloseArrow() const { return openCloseArrow_; }
    PWPulldown* pulldown() const { return pulldown_; }
    PWLabel* algorithmLabel() const { return algorithmLabel_; }

private:
    void buildNodes();
    /** Main thread: tells the user and answers true while the song is being rebuilt, once
        per touch. */
    bool touchRefusedWhileRebuilding();
    PWNode* addActionButton(const char* stem, const char* inactive, uint32_t pointEntry);
    /** Applies the section's fold to the board, the arrow, the list and its label. */
    void layoutFold();
    /** Both points on the arrow's wide touch area. */
    bool onArrow(platform::CGPoint end, platform::CGPoint start) const;
    bool resetPossible() const;
    /** One region's part of an apply; answers whether it changed. */
    bool applyTo(AudioRegion& region, bool reset, float tempo, float secPerTick);
    bool tookTouch(const PWTouch& touch);

    std::atomic<bool> autoStretch_{false};
    std::atomic<bool> manStretch_{false};
    std::atomic<int32_t> algorithm_{2};
    bool open_ = false;
    bool touchRefused_ = false; // the touch's choice came while the song was being rebuilt
    TrackListView* trackList_ = nullptr;

    PWLabel* optionLabel_ = nullptr; // nodes owned by the panel group
    PWLabel* algorithmLabel_ = nullptr;
    PWNode* manStretchBtn_ = nullptr;
    PWNode* autoStretchBtn_ = nullptr;
    PWNode* resetStretchBtn_ = nullptr;
    PWNode* openCloseArrow_ = nullptr;
    PWPulldown* pulldown_ = nullptr;
};

} // namespace tonaro
