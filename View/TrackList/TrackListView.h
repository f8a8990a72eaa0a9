#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "View/Controllers/ViewTemplate.h"
#include "View/Popup/RefusableGesture.h"
#include "View/TrackList/RulerDelegate.h"
#include "platform/NotificationCenter.h"

namespace platform {
class DispatchQueue;
}

namespace tonaro {

class AudioEditorView;
class AutomationEditorView;
class MidiEditorView;
class PWNode;
class PWTouch;
class PopupView;
class RegionTemplate;
class RegionViewTemplate;
class SelectionRectNode;
class Song;
class EditToolGestures;
class SongRulerGridNode;
class SongRulerNode;
class TimelineGestures;
class TrackHeaderView;
class TrackMoveGesture;
class TrackTemplate;
class TrackTimelineView;

/** The arrange view: one row per track of the song, a track header on the left and a timeline
    of region views on the right, under a top bar with the follow-playhead, mute-all and
    solo-all buttons and the song ruler with its locators, over a bar with the delete-, add- and
    duplicate-track buttons. The rows scroll and zoom vertically; the ruler owns the horizontal
    range that timelines, grid and playhead follow. The main thread owns it (ViewTemplate): the
    notices that update its rows, markers and playhead reach it there, and its deferred work
    (ruler gestures, the scroll after an added track, a deletion) runs on the main queue;
    touches and their hold timers come in on the touch queue, which hands them to the main
    thread. */
class TrackListView : public ViewTemplate, public RulerDelegate {
public:
    static constexpr uint16_t kDepth = 0;
    static constexpr float kMaxVerticalZoom = 2.2f;
    /** Zoom change per pixel of pinch distance. */
    static constexpr float kPinchZoomFactor = 0.001f;
    /** During playback one playhead event in this many moves the playhead. */
    static constexpr uint32_t kPlayheadUpdateStride = 3;
    static constexpr int32_t kUndoTypeMidiTrackAdded = 1;
    static constexpr int32_t kUndoTypeAudioTrackAdded = 2;
    static constexpr int32_t kUndoTypeMidiTrackDeleted = 3;
    static constexpr int32_t kUndoTypeAudioTrackDeleted = 4;
    static constexpr int32_t kUndoTypeTrackMoved = 5;
    static constexpr int32_t kUndoTypeRegionDrawn = 17;
    static constexpr int32_t kUndoTypeRegionsMoved = 23;
    static constexpr int32_t kUndoTypeHandleMoved = 24;
    static constexpr int32_t kUndoTypeTimeStretch = 47;
    static constexpr int32_t kUndoTypeTrackDuplicated = 51;

    /** What the view reads of the transport and how it saves; the shared ones by default. */
    struct Actions {
        std::function<bool()> playing;
        std::function<bool()> precounting;
        std::function<bool()> mixdownRunning;
        /** Saves in the background; undo type 0 records no undo step. */
        std::function<void(int32_t undoType, uint16_t trackNumber)> save;
        std::function<void(std::shared_ptr<PopupView>)> showPopup;
        std::function<bool()> recording = [] { return false; };
        std::function<void(bool)> setPlaying = [](bool) {};
        /** An undo, a redo, a load or an import rebuilds the song (or an undo or a redo is under way). */
        std::function<bool()> rebuilding = [] { return false; };
        static Actions shared();
    };

    TrackListView();
    /** On the shared project's song; observes the events the rows follow. */
    explicit TrackListView(Pixwell& pixwell);
    ~TrackListView() override;

    void setActions(Actions actions) { actions_ = std::move(actions); }
    /** The queue that delivers the touches; the hold timers fire on it. */
    void setTouchQueue(platform::DispatchQueue* queue) { touchQueue_ = queue; }

    // Layout

    /** Lays the view out; nothing for the frame it has. */
    void setFrame(const platform::CGRect& frame) override;
    /** Matches the rows to the song's tracks by index; nothing while the project loads. */
    void updateTrackList();
    /** Places the rows and sets the scroll range. */
    void layoutTrackList();
    void updateBgColor();
    void didReceiveMemoryWarning();

    // Edit tools; draw and select mode exclude each other

    bool drawMode() const { return drawMode_; }
    void setDrawMode(bool on);
    bool selectMode() const { return selectMode_; }
    void setSelectMode(bool on);
    bool markerMoveMode() const { return markerMoveMode_.load(); }
    /** Both locators move together; the frame around them fades in or out. */
    void setMarkerMoveMode(bool on);

    // Rows

    /** Track number of the row at `y` (view coordinates); points above the rows give the
        first track, below the last only with `clamp`; -1 without a row there. */
    int16_t getTrackNumberFromY(float y, bool clamp) const;
    /** Lower edge of the row of `trackNumber`, in view coordinates. */
    float getYOfTrackNumber(uint16_t trackNumber) const;
    /** The region view showing `region` in any row, or nullptr. */
    RegionViewTemplate* getRegionViewForRegion(const RegionTemplate* region) const;
    /** Row-height factor, from height 211 ÷ height 210 up to 2.2. */
    float verticalZoom() const { return verticalZoom_; }
    void setVerticalZoom(float zoom);
    /** Zooms the rows by the pinch of the first two touches that began in the header column. */
    void listPinched();
    /** Scrolls the rows so that the selected track's row shows. */
    void scrollToSelectedTrack();
    /** Brings the song's first selected region into sight, as after a paste: the rows scroll
        to its track and the ruler, keeping its zoom, to its start. Nothing without one. */
    void showFirstSelectedRegion();
    /** Scrolls the rows while a drag at `y` (view coordinates) nears their upper or lower edge. */
    void autoScrollVertically(float y);
    void setAudioRegionViewsTopHandlesVisible(bool visible);
    /** Closes an editor whose region is gone. */
    void updateEditors();

    // Locators, playhead and grid

    void updateMarkers();
    /** Moves the playhead to the song cursor and keeps it in view while following. */
    void updatePlayhead();
    bool followPlayhead() const { return followPlayhead_; }
    void setFollowPlayhead(bool on);
    void enableFollowPlayhead();
    void disableFollowPlayhead();
    void followPlayheadButtonTouched();
    void zoomToPlayheadOnStop();
    void centerPlayhead();
    /** Zooms the ruler to the whole song, from the main queue. */
    void timelineZoomAll();
    /** Passes the project's snap grid to the ruler and the grid. */
    void updateSnapTicks();
    void updateGrid(RulerGridData* gridData, uint8_t upToDivision) override;

    // Touches: routed by where they start (header column, top bar, ruler, track buttons); the
    // region, track and locator edits they make are refused and told while the song is being
    // rebuilt.

    static constexpr double kDoubleTapSeconds = 0.5;
    /** A marker held this long without moving amply moves both locators together. */
    static constexpr double kMarkerHoldSeconds = 0.9;

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;
    /** A double tap on the empty header column: a track of the selected track's kind. */
    void trackListDoubleTapped();
    /** Drags of a locator to `x` in ruler coordinates, snapped to the straight grid. */
    void markerLeftMovedTo(float x);
    void markerRightMovedTo(float x);
    /** Timeline and region gestures with the normal tool. */
    TimelineGestures& timelineGestures() const { return *timelineGestures_; }
    /** Moving a track by holding its header. */
    TrackMoveGesture& trackMoveGesture() const { return *trackMove_; }
    /** The draw tool and the rubber band. */
    EditToolGestures& editToolGestures() const { return *editToolGestures_; }

    // Track buttons

    void addTrackButtonTouched();
    /** Closes the panel for adding a track. */
    virtual void closeAddTrackPanel();
    // Each of these edits is refused and told while the song is being rebuilt.

    /** Adds an audio or MIDI track, or duplicates the selected one, below the selected track. */
    void addTrackButtonTouchedAudio(bool audio, bool duplicate);
    /** Deletes the selected track from the main queue; refused while it records. */
    void deleteTrackButtonTouched();
    void muteButtonTouched();
    void soloButtonTouched();

    // Parts

    /** The song ruler. */
    SongRulerNode* ruler() const { return ruler_.get(); }
    SongRulerGridNode& timelineGrid() const { return *timelineGrid_; }
    SelectionRectNode& selectionNode() const { return *selectionNode_; }
    SelectionRectNode& markerMoveModeRect() const { return *markerMoveModeRect_; }
    PWNodeGroup& groupTop() const { return *groupTop_; }
    PWNodeGroup& groupList() const { return *groupList_; }
    PWNodeGroup& groupTrackBtns() const { return *groupTrackBtns_; }
    /** Copies of the row lists. */
    std::vector<std::shared_ptr<TrackHeaderView>> headers() const;
    std::vector<std::shared_ptr<TrackTimelineView>> timelines() const;
    std::vector<PWNode*> timelineHorLines() const;

    enum class Node : uint8_t {
        kTopLeftBg,
        kTopLeftShadow,
        kBtnFollowPlayhead,
        kBtnMute,
        kBtnSolo,
        kRulerBg,
        kRulerShadowBottom,
        kMarkerLeft,
        kMarkerRight,
        kMarkerJoint,
        kRulerMarkerArea,
        kPlayhead,
        kRulerShadowTop,
        kTimelineBg,
        kTimelineMarkerArea,
        kSeparatorVert,
        kHeaderBg,
        kMoveOverlay,
        kBtnDeleteTrack,
        kBtnAddTrack,
        kBtnDuplicateTrack,
        kAddTrackPanel,
        kCount
    };
    PWNode& node(Node n) const { return *nodes_[size_t(n)]; }

    MidiEditorView* midiEditor() const { return midiEditor_; }
    void setMidiEditor(MidiEditorView* editor) { midiEditor_ = editor; }
    AudioEditorView* audioEditor() const { return audioEditor_; }
    void setAudioEditor(AudioEditorView* editor) { audioEditor_ = editor; }
    AutomationEditorView* automationEditor() const { return automationEditor_; }
    void setAutomationEditor(AutomationEditorView* editor) { automationEditor_ = editor; }

private:
    /** Main thread: tells the user and answers true while the song is being rebuilt. */
    bool refusedWhileRebuilding();
    /** Main thread: the same for a gesture's edits and the save at its end, told once: from
        the step that meets a rebuild on, the gesture edits and saves nothing until a finger lifts. */
    bool gestureRefusedWhileRebuilding();
    friend class EditToolGestures;
    friend class TimelineGestures;
    friend class TrackMoveGesture;

    void build();
    void buildTopBar();
    void buildTrackButtons();
    void configureRuler();
    void observeEvents();
    PWNode* makeNode(Node n, PWNodeGroup& group, uint16_t z, const std::vector<std::string>& textures,
                     uint8_t anchor);
    void layoutParts();
    void layoutRows(double h, double top);
    void matchHeader(size_t i, const std::shared_ptr<TrackTemplate>& track, bool selected);
    void matchTimeline(size_t i, const std::shared_ptr<TrackTemplate>& track, double h, double top);
    void matchLine(size_t i);
    void dropSurplusRows(size_t count);
    double rowHeight() const;
    /** Whether a timeline or region view is being touched (edit gestures). */
    bool isTimelineTouched() const;
    void placeMarkerMoveModeRect();
    void scrollListTo(double y, float duration);
    /** Scrolls the rows so that the row of `trackNumber` shows, when it does not. */
    void scrollToTrackNumber(uint16_t trackNumber);
    std::shared_ptr<TrackTemplate> addOrDuplicateTrack(bool& audio, bool duplicate);
    void setAllowRendering(bool allow);
    platform::CGPoint inView(platform::CGPoint scenePoint) const;
    /** Areas in view coordinates. */
    platform::CGRect headerColumn() const;
    platform::CGRect inTopBar(Node n) const;
    platform::CGRect rulerArea() const;
    platform::CGRect inTrackButtons(Node n) const;
    /** Touches that started in an area given in view coordinates. */
    uint8_t touchesStartedIn(const platform::CGRect& area) const;
    /** A copy of the touch in the coordinates of the ruler. */
    PWTouch touchInRuler(const PWTouch& touch) const;
    /** A copy of the touch in the coordinates of the rows' group (headers, timelines). */
    PWTouch touchInList(const PWTouch& touch) const;
    void headerTouchEnded(const PWTouch& touch, platform::CGPoint p, bool& keepPanel);
    /** Answers whether a track button or the panel took the tap; sets keepPanel for the panel. */
    bool trackButtonTapped(platform::CGPoint p, platform::CGPoint s, bool& keepPanel);
    void headerColumnTapped(platform::CGPoint p, float threshold);
    void topBarTouchEnded(platform::CGPoint p, platform::CGPoint s);
    void finishTouch(const PWTouch& touch, bool keepPanel);
    /** A marker's frame in view coordinates, doubled around its centre. */
    platform::CGRect markerArea(Node marker) const;
    /** Answers whether the touch took a locator. */
    bool markerTouchBegan(const PWTouch& touch, platform::CGPoint p);
    uint32_t snapLocator(int64_t tick) const;
    /** A hold timer on the view's touch queue (ViewTemplate::afterOnTouchQueue). */
    void afterOnTouchQueue(double seconds, std::function<void()> task);
    platform::CGRect timelineArea() const;
    /** The ruler's tick under x in view coordinates. */
    float tickAtX(double x) const;
    void timelineTouchBegan(const PWTouch& touch, platform::CGPoint p);
    void timelineTouchMoved(const PWTouch& touch, platform::CGPoint p, platform::CGPoint q);
    void timelineTouchEnded(const PWTouch& touch, platform::CGPoint p);

    Song& song_;
    Actions actions_;
    bool followPlayhead_ = true;
    bool drawMode_ = false;
    bool selectMode_ = false;
    std::atomic<bool> markerMoveMode_{false}; // set by the hold timer on the touch queue
    float verticalZoom_ = 1.0f;
    std::optional<platform::CGRect> laidOutFrame_; // the root group starts at the screen's frame, not laid out
    uint32_t playheadUpdateStride_ = 0;

    // Touch state (main thread, from the touch queue)
    uint64_t lastTouchTime_ = 0; // render-thread clock; 0: no tap that can start a double tap
    platform::CGPoint lastHeaderTapPoint_{0, 0};
    bool requireSaveOnTouchEnded_ = false;
    RefusableGesture gesture_; // main thread: the touch's edits and its save
    std::atomic<uint32_t> tapHoldTimerId_{0}; // every increment cancels the pending holds
    uint32_t markerTouchIdLeft_ = 0, markerTouchIdRight_ = 0; // 0: none
    uint32_t holdTouchId_ = 0; // the touch a pending hold waits on
    bool holdTouchMovedAmply_ = false;
    int32_t currentUndoType_ = 0;

    PWNodeGroup* groupTop_ = nullptr; // the nodes below are owned by their groups
    PWNodeGroup* groupList_ = nullptr;
    PWNodeGroup* groupTrackBtns_ = nullptr;
    std::array<PWNode*, size_t(Node::kCount)> nodes_{};
    std::shared_ptr<SongRulerNode> ruler_;
    std::shared_ptr<SongRulerGridNode> timelineGrid_;
    std::shared_ptr<SelectionRectNode> markerMoveModeRect_;
    std::shared_ptr<SelectionRectNode> selectionNode_;

    mutable std::recursive_mutex lock_; // held by updateTrackList() and layoutTrackList()
    std::vector<std::shared_ptr<TrackHeaderView>> headers_; // guarded by headersLock_
    mutable std::recursive_mutex headersLock_;
    std::vector<std::shared_ptr<TrackTimelineView>> timelines_; // guarded by timelinesLock_
    mutable std::recursive_mutex timelinesLock_;
    std::vector<PWNode*> timelineHorLines_; // guarded by linesLock_; owned by groupList_
    mutable std::recursive_mutex linesLock_;

    MidiEditorView* midiEditor_ = nullptr;
    AudioEditorView* audioEditor_ = nullptr;
    AutomationEditorView* automationEditor_ = nullptr;
    std::vector<platform::ObserverToken> observers_;
    std::unique_ptr<TimelineGestures> timelineGestures_;
    std::unique_ptr<EditToolGestures> editToolGestures_;
    std::unique_ptr<TrackMoveGesture> trackMove_;
    platform::DispatchQueue* touchQueue_ = nullptr;
    std::unique_ptr<platform::DispatchQueue> ownTouchQueue_; // without a touch queue set
};

} // namespace tonaro
