#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "View/Controllers/ViewTemplate.h"
#include "View/Popup/RefusableGesture.h"
#include "View/TrackList/RulerDelegate.h"
#include "platform/Geometry.h"
#include "platform/NotificationCenter.h"

namespace platform {
class DispatchQueue;
}

namespace tonaro {

class AutomationNode;
class Automator;
class GuiConstants;
class PWLabel;
class PWList;
class PWListRow;
class PWNode;
class PWNodeGroup;
class PWNodeTemplate;
class PWTexture;
class PWTouch;
class PWTouchHandler;
class SNEffectTemplate;
class SelectionRectNode;
class SongRulerGridNode;
class SongRulerNode;
class TrackTemplate;
class TrackTimelineView;

/** The automation editor: the bottom panel that edits one automation lane (a type of a target)
    with a type list, drawing, selection, moves, read and write modes and a value slider. The
    main thread owns it (ViewTemplate): its notices, "playheadChanged" among them, reach it
    there, and its deferred work runs on the main queue; touches and their hold timers come in
    on the touch queue, which hands them to the main thread. Scalars read across threads are
    atomics; points live in the Automator, which locks them. */
class AutomationEditorView : public ViewTemplate, public RulerDelegate {
public:
    /** Action-list rows. */
    enum Action : int32_t {
        kSelect = 0,
        kDraw = 1,
        kErase = 2,
        kResetAll = 3,
        kReduce = 4,
        kMoveVert = 5,
        kMoveHor = 6
    };
    static constexpr int32_t kUndoModeChanged = 39;
    static constexpr int32_t kUndoEdited = 41;
    static constexpr int32_t kUndoReduced = 42;
    static constexpr int32_t kUndoDeleted = 43;
    /** Id of the "Recorded" folder. */
    static constexpr int32_t kRecordedFolder = 2147483647;

    /** What the view asks of the sequencer; the shared one by default. */
    struct Services {
        std::function<bool()> playing;
        std::function<bool()> precounting;
        static Services shared();
    };

    AutomationEditorView();
    explicit AutomationEditorView(Pixwell& pixwell);
    AutomationEditorView(Pixwell& pixwell, Services services);
    ~AutomationEditorView() override;

    // View state

    uint32_t type() const { return type_.load(); }
    int32_t targetId() const { return targetId_.load(); }
    bool drawMode() const { return drawMode_.load(); }
    bool selectMode() const { return selectMode_.load(); }
    bool moveHorMode() const { return moveHorMode_.load(); }
    bool moveVertMode() const { return moveVertMode_.load(); }
    bool followPlayhead() const { return followPlayhead_.load(); }
    void setFollowPlayhead(bool on) { followPlayhead_.store(on); }
    bool arePointsSelected() const;
    SongRulerNode* ruler() const { return ruler_.get(); }
    void didReceiveMemoryWarning();

    // Structure, visibility and the edited pair

    /** "showAutomationEditor": user info "type" and "target". */
    void show(uint32_t type, int32_t target);
    void hide() { setVisible(false); }
    void setVisible(bool visible) override;
    void setAutomationType(uint32_t type, int32_t target);
    /** The track whose regions show behind the lane; nullptr clears them. */
    void setTrack(std::shared_ptr<TrackTemplate> track);
    void setFrame(const platform::CGRect& frame) override;
    /** Height clamped between the panel's least height and the screen below the menu bar. */
    void resizeToHeight(float height);

    // Redraw, playhead, value bar, grid and zoom

    void update();
    void updateTrack();
    void updatePlayhead();
    void updateValueBar();
    void updateGrid(RulerGridData* gridData, uint8_t upToDivision) override;
    void updateSnapTicks();
    void updateScrollbars() override;
    bool isScrolling() const override;
    void centerPlayhead();
    void autozoom();

    // Types, names and values

    std::string getNameOfAutomationType(uint32_t type, int32_t target, bool shorten) const;
    uint32_t getDefaultTypeForTarget(int32_t target) const;
    float getStaticValueForType(uint32_t type, int32_t target) const;
    /** y relative to the panel. */
    float getValueFromY(float y, bool allowQuantize) const;
    float quantizeValue(float value) const;
    /** A pulled value starts the 0.7 s snap hold. */
    float snapValue(float value);
    bool snapTimerActive() const { return snapTimerActive_.load(); }

    // Type list

    void rebuildTypeList();
    /** Rebuilds only while the list is shown. */
    void updateTypeList();
    void flagSelectedType();
    void typePulldownTouched();
    bool typeListShown() const;
    void typeListRowTapped(const std::shared_ptr<PWListRow>& row);
    static std::string typeRowId(uint32_t type, int32_t target);

    // Touches (touch queue; positions in scene coordinates); the timeline's edits are refused
    // and told while the song is being rebuilt, once per touch: from the step that meets a
    // rebuild to the lift the touch edits and saves nothing. Its scrolls and zooms go on.

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;
    /** The queue touches arrive on, where the delayed touch steps run; own one without. */
    void setTouchQueue(platform::DispatchQueue* queue) { touchQueue_ = queue; }
    platform::DispatchQueue& touchQueue();

    // Edits (touches in panel coordinates); the read and write modes, the value slider's writes
    // and the erase, reset and reduce actions are refused and told while the song is being
    // rebuilt.

    void readWriteBtnTouched(bool write);
    void targetBtnTouched();
    void valueSliderTouched(const PWTouch& touch);
    void drawModeTouched(const PWTouch& touch);
    void selectionTouchBegan(platform::CGPoint p);
    void selectionTouchMoved(const PWTouch& touch);
    void selectionTouchEnded(const PWTouch& touch);
    void actionListTouched(int32_t row, int64_t phase);
    void timelineSlideGestureDistance(float dx);
    void setDrawMode(bool on);
    void setSelectMode(bool on);
    void updateSelectionRect();
    float getValueThresholdForY(float y) const;

    // Nodes (tests and touch routing)

    AutomationNode* automationNode() const { return automationNode_.get(); }
    SelectionRectNode* selectionNode() const { return selectionNode_.get(); }
    TrackTimelineView* timeline() const { return timeline_.get(); }
    PWLabel* typeLabel() const { return typeLabel_; }
    PWLabel* valueSliderLabel() const { return valueSliderLabel_; }
    PWNode* valueSliderHandle() const { return valueSliderHandle_; }
    PWNode* btnRead() const { return btnRead_; }
    PWNode* btnWrite() const { return btnWrite_; }
    PWNode* btnTarget() const { return btnTarget_; }
    PWNode* btnClose() const { return btnClose_; }
    PWNode* playheadNode() const { return playhead_; }
    PWNode* typePulldownBg() const { return typePulldownBg_; }
    PWList* actionList() const { return actionList_; }
    PWList* typeList() const { return typeList_; }
    PWNodeGroup* groupTypeList() const { return groupTypeList_; }
    PWNodeGroup* groupRuler() const { return groupRuler_; }
    PWNode* typeListScrollbarHandle() const { return typeListScrollbarHandle_; }

private:
    /** The read (or write) button's mode change without its step; false when it is refused. */
    bool switchMode(bool write);
    void buildNodes();
    void buildLeftPanel();
    void buildActionList();
    void buildTypeList();
    void buildRuler();
    void buildLane();
    void buildValueSlider();
    void observeNotifications();
    void layoutLeftPanel(double W, double T);
    void layoutTimeline(double W, double T);
    void layoutValueSlider(double W);
    void setAllowRendering(bool allow) const;
    void applyLaneColors();
    std::string valueText(float value) const;
    void showActionRow(int32_t row, bool selected);

    // Type list
    std::shared_ptr<PWListRow> addFolder(int64_t id, const std::string& title, int32_t sort);
    std::shared_ptr<PWListRow> addTypeListRowToFolder(const std::shared_ptr<PWListRow>& folder, uint32_t type,
                                                      int32_t target, int32_t sort, bool shorten);
    void addTypeListRowToFolder(const std::shared_ptr<PWListRow>& folder, const SNEffectTemplate* effect,
                                int32_t target, int32_t sortBase);
    void addTrackFolders(const TrackTemplate& track, uint16_t sends);
    void addTrackInserts(const TrackTemplate& track);
    void addSendAndMasterFolders(uint16_t sends);

    // Touch helpers
    PWTouchHandler& touches() const;
    platform::CGPoint panelPoint(platform::CGPoint scene) const;
    /** Where the touch began on the panel, even when the panel slid since (it slides in as a
        gesture may begin). */
    platform::CGPoint panelStartPoint(const PWTouch& touch) const;
    PWTouch inPanel(const PWTouch& touch) const;
    platform::CGRect panelFrame(PWNodeTemplate* node) const;
    platform::CGRect timelineZone() const;
    bool onValueSlider(platform::CGPoint p) const;
    uint8_t touchesStartedIn(const platform::CGRect& panelRect) const;
    bool frozenOwnTarget() const;
    float tickAtPanelX(double x) const;
    float laneValueAtPanelY(double y) const;
    uint32_t snapTick(float tick) const;
    bool snapsNow(const PWTouch& touch) const;
    float tickThreshold() const;
    void saveUndo(int32_t undoType) const;
    /** Touch queue: tells the user and answers true while the song is being rebuilt. */
    static bool refusedWhileRebuilding();
    /** Touch queue: the same for the touch's edits, told once: a refused touch edits nothing
        until its fingers lift. */
    bool touchRefusedWhileRebuilding();
    /** Touch queue: the end of the timeline's touch edits nothing; told unless the touch only
        scrolled or zoomed. */
    bool touchEndRefused();
    bool touchEndedOnLeft(const PWTouch& touch, platform::CGPoint p, platform::CGPoint s);
    void timelineTouchMoved(const PWTouch& touch, platform::CGPoint p, platform::CGPoint q);
    void timelineTouchEnded(const PWTouch& touch, platform::CGPoint p);
    void pinch(const PWTouch& touch);
    void moveSelection();
    void eraseAction();
    void resetAllAction();
    void reduceAction();
    /** A hold timer on the view's touch queue (ViewTemplate::afterOnTouchQueue). */
    void afterOnTouchQueue(double seconds, std::function<void()> task);

    const GuiConstants& gc_;
    Services services_;
    Automator& automator() const;

    std::atomic<uint32_t> type_{0};
    std::atomic<int32_t> targetId_{0};
    std::atomic<bool> drawMode_{false};
    std::atomic<bool> selectMode_{false};
    std::atomic<bool> moveHorMode_{false};
    std::atomic<bool> moveVertMode_{false};
    std::atomic<bool> followPlayhead_{true};
    std::atomic<bool> snapTimerActive_{false};
    std::atomic<bool> touchMoves_{false};
    std::atomic<bool> typeListOpen_{false};
    std::mutex typeListRebuildLock_; // one rebuild of the type list at a time
    std::atomic<uint8_t> playheadCounter_{0};
    // Draw and select modes saved while the type list is open
    bool savedDrawMode_ = false, savedSelectMode_ = false;

    // Touch handlers only (main thread)
    float selectionStartTick_ = 0, selectionEndTick_ = 0;
    float selectionStartValue_ = 0, selectionEndValue_ = 0;
    bool touchResizes_ = false;
    RefusableGesture touchEdits_;  // the edits of the touch in progress
    bool touchScrolled_ = false;   // a slide or a pinch of the touch scrolled or zoomed the lane
    platform::CGPoint gestureOrigin_{}; // the panel's origin as the gesture's first touch began
    bool preventDeselectOnTouchEnded_ = false;
    uint32_t touchStartPointPos_ = 0;
    float touchStartPointValue_ = 0;
    uint64_t lastTouchTime_ = 0;
    platform::CGPoint lastTouchPos_;

    // Nodes: raw pointers are owned by their groups
    PWNode* shadow_ = nullptr;
    PWNode* bg_ = nullptr;
    PWNode* btnClose_ = nullptr;
    PWNodeGroup* groupLeft_ = nullptr;
    PWNode* leftTopBg_ = nullptr;
    PWNode* leftBg_ = nullptr;
    PWNode* leftShadow_ = nullptr;
    PWNode* typePulldownBg_ = nullptr;
    PWLabel* typeLabel_ = nullptr;
    PWList* actionList_ = nullptr;
    PWNode* btnRead_ = nullptr;
    PWNode* btnWrite_ = nullptr;
    PWNode* btnTarget_ = nullptr;
    PWNodeGroup* groupTypeList_ = nullptr;
    PWNode* typeListBg_ = nullptr;
    PWList* typeList_ = nullptr;
    PWNode* typeListScrollbarBg_ = nullptr;
    PWNode* typeListScrollbarHandle_ = nullptr;
    std::shared_ptr<PWTexture> dummyIcon_;
    PWNodeGroup* groupRuler_ = nullptr;
    PWNode* rulerBg_ = nullptr;
    std::shared_ptr<SongRulerNode> ruler_;
    std::shared_ptr<SongRulerGridNode> timelineGrid_;
    std::unique_ptr<TrackTimelineView> timeline_;
    std::shared_ptr<AutomationNode> automationNode_;
    PWNode* playhead_ = nullptr;
    std::array<PWNode*, 3> valueSliderBg_{}; // bottom cap, middle, top cap
    PWNode* valueSliderHandle_ = nullptr;
    PWLabel* valueSliderLabel_ = nullptr;
    std::shared_ptr<SelectionRectNode> selectionNode_;

    platform::DispatchQueue* touchQueue_ = nullptr;
    std::unique_ptr<platform::DispatchQueue> ownTouchQueue_;
    // Delayed steps run while the view lives: the destructor takes this lock and drops it.
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
