#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

class GuiConstants;
class MidiEditorEventNode;
class MidiEditorRegionNode;
class MidiEditorVelocityNode;
class MidiEvent;
class MidiNote;
class MidiRegion;
class MidiTrack;
class PianorollNode;
class PopupController;
class PWButton;
class PWLabel;
class PWList;
class PWListRow;
class PWNode;
class PWNodeGroup;
class PWNodeTemplate;
class PWTouch;
class PWTouchHandler;
class SelectionRectNode;
class SongRulerGridNode;
class SongRulerNode;

/** The piano-roll panel: keyboard, tool buttons and parameter list on the left, ruler, note
    area and a velocity or controller lane on the right, sliding up from the bottom edge. The
    main thread owns it (ViewTemplate): its notices, "playheadChanged" among them, reach it
    there, and its deferred work and gesture steps run on the main queue; touches and their hold
    timers come in on the touch queue, which hands them to the main thread; preRender() and
    updatePianorollInertia() run there every frame (GuiController::frameStep). The falling notes
    of a deletion leave their group later, on the main queue too. Scalars the render thread reads
    are atomics; the region lives in the editor nodes (swapped under their locks). */
class MidiEditorView : public ViewTemplate, public RulerDelegate {
public:
    /** Lower-lane kinds (MIDI event types); 1, the note-off, is never shown. */
    enum Parameter : int32_t {
        kVelocity = 0,
        kPitchBend = 2,
        kAftertouch = 3,
        kProgramChange = 4,
        kController = 5,
    };
    /** Tool-button helpers. */
    enum Helper : int32_t { kNoHelper = 0, kMoveX = 1, kMoveY = 2, kLength = 3, kHelperVelocity = 4 };

    static constexpr float kParamAreaClosed = 0.18f;
    static constexpr float kParamAreaOpen = 0.82f;
    static constexpr int8_t kNoKey = int8_t(255);
    static constexpr int32_t kPreviewSource = 7;
    static constexpr uint32_t kMaxAnimatedDeletions = 1000;
    static constexpr int32_t kUndoTypeRenamed = 25;
    static constexpr int32_t kUndoTypeNotesEdited = 28;
    static constexpr int32_t kUndoTypeEventsDrawn = 30;
    static constexpr int32_t kUndoTypeEventsEdited = 31;
    static constexpr int32_t kUndoTypeNotesDeleted = 29;
    static constexpr int32_t kUndoTypeEventsDeleted = 32;
    static constexpr size_t kParamRowCount = 132;
    /** Event type and key that select or deselect every kind of event. */
    static constexpr int32_t kAllEventTypes = 13;
    static constexpr uint8_t kAllKeys = 128;

    /** What the view asks of the sequencer and sends to the tracks; the shared ones by default. */
    struct Services {
        std::function<bool()> playing;
        std::function<bool()> recording;
        std::function<bool()> precounting;
        std::function<void(MidiTrack*, const std::shared_ptr<MidiEvent>&)> sendEvent;
        /** A note-off of the key after the seconds. */
        std::function<void(MidiTrack*, uint8_t, double)> sendKeyUp;
        static Services shared();
    };

    /** What the touch in progress edits. Touch queue only, but for the three change flags,
        which the playhead's follow check reads on its own queue, and the snap hold. */
    struct TouchState {
        bool requireSaveOnTouchEnded = false;
        bool touchResizes = false;
        std::atomic<bool> touchChangesPos{false};
        std::atomic<bool> touchChangesLength{false};
        std::atomic<bool> touchChangesVelocity{false};
        bool touchStartsSelectionRect = false;
        bool tapTogglesSelection = false;
        bool tapDeletesNote = false;
        bool preventDeselectOnTouchEnded = false;
        /** A slide or a pinch of the touch scrolled or zoomed the view. */
        bool scrolled = false;
        uint32_t touchCurrentTick = 0;
        /** Key (note area), velocity / 127 (velocity lane) or value 0..1 (controller lane). */
        float touchCurrentValue = 0;
        uint32_t touchStartTick = 0;
        float touchStartValue = 0;
        /** Position, or length when lengths change, of the touched note or event at the start. */
        uint32_t touchStartEventPos = 0;
        float touchStartEventValue = 0;
        /** Host time and panel position of the last tap, for double taps. */
        uint64_t lastTouchTime = 0;
        platform::CGPoint lastTouchPos;
        /** The value snap holds for a while after it pulled a value. */
        std::atomic<bool> snapTimerActive{false};
    };

    MidiEditorView();
    explicit MidiEditorView(Pixwell& pixwell);
    MidiEditorView(Pixwell& pixwell, Services services, PopupController* popups);
    ~MidiEditorView() override;

    // Structure, layout, state and modes

    void setVisible(bool visible) override;
    void setFrame(const platform::CGRect& frame) override;
    void resizeToHeight(float height);
    /** The region the nodes show, or none. */
    std::shared_ptr<MidiRegion> region() const;
    void setRegion(std::shared_ptr<MidiRegion> region, bool autozoom);
    /** Render thread. One step of the parameter area's height easing. */
    void preRender();
    void update();
    bool drawMode() const { return drawMode_.load(); }
    /** A change posts "midiEditorModeChanged". */
    void setDrawMode(bool on);
    void endDrawMode() { setDrawMode(false); }
    bool paramMode() const { return paramMode_.load(); }
    void setParamMode(bool on);
    int32_t parameter() const { return parameter_.load(); }
    uint8_t parameterCC() const { return parameterCC_.load(); }
    void setParameter(int32_t parameter, uint8_t cc);
    bool followPlayhead() const { return followPlayhead_.load(); }
    void setFollowPlayhead(bool on) { followPlayhead_.store(on); }
    float keyStartDest() const { return keyStartDest_.load(); }
    float paramAreaHeight() const { return paramAreaHeight_.load(); }
    float paramAreaHeightDest() const { return paramAreaHeightDest_.load(); }
    void setParamAreaHeightDest(float v) { paramAreaHeightDest_.store(v); }
    int32_t helper() const { return helper_.load(); }
    void setHelper(int32_t helper) { helper_.store(helper); }
    bool viewLocked() const { return viewLocked_.load(); }
    void setViewLocked(bool on) { viewLocked_.store(on); }
    bool previewEnabled() const { return previewEnabled_.load(); }
    void setPreviewEnabled(bool on) { previewEnabled_.store(on); }
    SongRulerNode* ruler() const { return ruler_.get(); }
    MidiEditorRegionNode* regionNode() const { return regionNode_.get(); }
    void didReceiveMemoryWarning();

    // Playhead, grid, zoom and scrolling

    void updatePlayhead();
    /** The ruler's grid changed; the arguments are not read. */
    void updateGrid(RulerGridData* gridData, uint8_t upToDivision) override;
    /** Render thread. One step of the vertical glide toward keyStartDest(). */
    void updatePianorollInertia();
    void updateSnapTicks();
    void autoZoom(bool horizontal, bool vertical);
    void centerPlayhead();
    void scrollToKey(float key, bool animated);
    void zoomToKeyRange(float keys);
    /** The per-frame checks of the GUI controller: work is due. */
    bool needsInertiaStep() const;
    bool needsParamAreaStep() const { return paramAreaHeight_.load() != paramAreaHeightDest_.load(); }

    // Parameter list

    /** The lane's name of a kind; none for kinds without one. */
    static std::optional<std::string> getNameForParam(int32_t parameter, uint8_t cc);
    void rebuildParamList();
    void flagSelectedParam();
    void paramListRowTapped(const std::shared_ptr<PWListRow>& row);
    void updateScrollbars() override;
    bool isScrolling() const override;
    void updateEventValueLabel();

    // Preview, region memory, selection, erasing and renaming

    void playKey(uint8_t key, uint8_t velocity);
    void playPianorollKey(uint8_t key);
    void releasePianorollKey();
    /** "drawKeyboardKey": a key of the shown region's track played elsewhere. */
    void drawKeyNotification(const platform::Notification& notification);
    int8_t pianorollPlayedKey() const { return pianorollPlayedKey_.load(); }
    virtual void rememberRegion();
    virtual void recallRegion();
    void selectTouchedNote(bool exclusively, bool toggle);
    void selectAllNotes(bool selected);
    virtual void eraseSelectionAnimated(bool animated);
    void animateDeletedNote(const MidiNote& note);
    void renameBtnTouched();
    const std::shared_ptr<MidiNote>& touchedNote() const { return touchedNote_; }
    void setTouchedNote(std::shared_ptr<MidiNote> note) { touchedNote_ = std::move(note); }
    int32_t previousRegionTrackNumber() const { return previousRegionTrackNumber_; }
    int32_t previousRegionIndex() const { return previousRegionIndex_; }
    int32_t previousRegionPos() const { return previousRegionPos_; }

    // Touch dispatch (touch queue; positions in scene coordinates); the note and lane edits
    // are refused and told while the song is being rebuilt, once per touch: from the step that
    // meets a rebuild to the lift the touch edits and saves nothing. Its scrolls and zooms go on.

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    /** Also a cancelled touch. Saves what the touch edited as one undo step. */
    void touchEnded(const PWTouch& touch) override;
    void lockBtnTouched();
    void soundBtnTouched();
    /** The queue touches arrive on, where the delayed touch steps run; own one without. */
    void setTouchQueue(platform::DispatchQueue* queue);
    platform::DispatchQueue& touchQueue();
    const TouchState& touchState() const { return touch_; }

    // Touch coordinates (points relative to the panel)

    void updateTouchStartCoords(platform::CGPoint p);
    void updateTouchStartEventCoords();
    void updateSelectionRect();

    // Note touches: points relative to the note area node, touches in panel coordinates

    void noteTouchBegan(platform::CGPoint p);
    void noteTouchMoved(const PWTouch& touch);
    void noteTouchEnded(const PWTouch& touch);
    /** Ticks of a drawn note: the grid, or by zoom without one. */
    uint32_t getDrawNoteLength() const;
    /** Held tool button: a Helper. */
    void setHelperBtn(int32_t button);
    void lengthModeMovedFrom(platform::CGPoint q, platform::CGPoint p);
    void velocityModeMovedFrom(platform::CGPoint q, platform::CGPoint p);

    // Rubber band (points and touches in panel coordinates)

    void selectionRectTouchBegan(platform::CGPoint p);
    void selectionRectTouchMoved(const PWTouch& touch);
    void selectionRectTouchEnded(const PWTouch& touch);
    void abortSelectionIndicator();
    SelectionRectNode* selectionBox() const { return selectionBox_.get(); }
    SelectionRectNode* selectionIndicator() const { return selectionIndicator_.get(); }

    // Lower lane touches (points and touches in panel coordinates)

    void velocityTouchBegan(platform::CGPoint p);
    void velocityTouchMoved(const PWTouch& touch);
    void velocityTouchEnded(const PWTouch& touch);
    /** Controller drawing at the touch's start, each move and its end. */
    void eventDrawModeTouched(const PWTouch& touch);
    void eventSelectionTouchBegan(platform::CGPoint p);
    void eventSelectionTouchMoved(const PWTouch& touch);
    void eventSelectionTouchEnded(const PWTouch& touch);
    /** A lane value 0..1 pulled to the nearest magnet value when close to one. */
    float snapValue(float value);
    /** The controller lane's value tolerance at a panel y. */
    float getValueThresholdForY(float y) const;

    // Gestures and auto-scroll; all do nothing while the view is locked

    /** Touch in scene coordinates; the other finger is the first other one in the area. */
    void pinchGestureTouch1(const PWTouch& touch, PWNode* area, bool horizontal, bool vertical);
    void pianorollPinchGestureForPoints(platform::CGPoint point1, platform::CGPoint pointPrev1,
                                        platform::CGPoint point2, platform::CGPoint pointPrev2);
    void timelineSlideGestureDistance(float dx);
    void pianorollSlideGestureDistance(float dy);
    void autoScroll(const PWTouch& touch);
    void autoScrollVertically(float key);

    // Nodes (tests and the touch handling)

    PianorollNode* pianoroll() const { return pianoroll_.get(); }
    MidiEditorVelocityNode* velocityNode() const { return velocityNode_.get(); }
    MidiEditorEventNode* eventNode() const { return eventNode_.get(); }
    SongRulerGridNode* timelineGrid() const { return timelineGrid_.get(); }
    PWNode* playheadNode() const { return playhead_; }
    PWNodeGroup* groupRuler() const { return groupRuler_; }
    PWNodeGroup* groupBtns() const { return groupBtns_; }
    PWNodeGroup* groupParamList() const { return groupParamList_; }
    PWList* paramList() const { return paramList_; }
    PWNode* paramListScrollbarHandle() const { return paramListScrollbarHandle_; }
    PWLabel* paramLabel() const { return paramLabel_; }
    PWLabel* regionNameLabel() const { return regionNameLabel_; }
    PWLabel* eventValueLabel() const { return eventValueLabel_; }
    PWNode* eventAreaBg() const { return eventAreaBg_; }
    PWNode* regionBg() const { return regionBg_; }
    PWNode* btnClose() const { return btnClose_; }
    PWNode* leftTopBg() const { return leftTopBg_; }
    PWNode* paramListBg() const { return paramListBg_; }
    PWNode* paramListCover() const { return paramListCover_; }
    PWNodeGroup* groupLeft() const { return groupLeft_; }
    PWButton* toolButton(size_t index) const { return toolButtons_[index]; }

private:
    struct ZoomDecision {
        bool horizontal = false;
        bool vertical = false;
    };

    void buildNodes();
    void buildLeftColumn();
    void buildParamList();
    void buildToolButtons();
    void buildRuler();
    void buildEditorNodes();
    void observeNotifications();
    /** H: panel height, P: height of the parameter area below the keyboard. */
    void layoutLeftColumn(double H, double P);
    void layoutRightSide(double W, double H, double P);
    ZoomDecision decideZoom(const MidiRegion* region, bool autozoom) const;
    /** The track of the shown region; none when it is not in the song. */
    std::shared_ptr<MidiTrack> regionTrack() const;
    static bool hasEventsOfParam(const MidiRegion* region, int32_t parameter, uint8_t cc);
    /** The lane kinds a region holds events of (velocities: notes), found in one pass. */
    struct ParamPresence {
        bool notes = false;
        std::array<bool, kController> kinds{}; // by event type below the controllers
        std::array<bool, 256> controllers{};
        bool has(int32_t parameter, uint8_t cc) const;
    };
    static ParamPresence paramPresenceOf(MidiRegion* region);
    void addParamListRow(int32_t parameter, uint8_t cc, uint16_t sort, const ParamPresence& presence);
    void showEventValueLabel();
    void hideEventValueLabel();
    void setAllowRendering(bool allow) const;
    void send(const std::shared_ptr<MidiEvent>& event) const;
    void applyRename(MidiRegion& target, const std::string& text);
    /** Main thread: tells the user and answers true while the song is being rebuilt. */
    bool refusedWhileRebuilding() const;
    /** Any thread: what refusedWhileRebuilding() asks, told in front of the editor's popups. */
    EditRefusalWhileRebuilding editRefusal() const;
    /** Main thread: the same for the touch's edits, told once: a refused touch edits nothing
        until its fingers lift. */
    bool touchRefusedWhileRebuilding();
    /** Touch queue: the end of the touch in the note area or the lower lane edits nothing; told
        unless the touch only scrolled or zoomed. */
    bool touchEndRefused();

    // Touch helpers
    enum class Zone { kNone, kNoteArea, kLowerLane };
    PWTouchHandler& touches() const;
    platform::CGPoint panelPoint(platform::CGPoint scene) const;
    /** The touch moved into panel coordinates. */
    PWTouch inPanel(const PWTouch& touch) const;
    /** A node's frame in panel coordinates, shifted by the origins of the groups between. */
    platform::CGRect panelFrame(PWNodeTemplate* node) const;
    platform::CGRect rulerZone() const;
    platform::CGRect paramListZone() const;
    bool paramListShown() const;
    uint8_t touchesStartedIn(PWNode* node) const;
    /** The tool button's helper at p, 0 for none. */
    int32_t helperButtonAt(platform::CGPoint p) const;
    bool onButton(size_t index, platform::CGPoint p) const;
    void forgetTouch(const PWTouch& touch);
    void touchBeganInNoteArea(platform::CGPoint p);
    void touchBeganInLowerLane(const PWTouch& touch, platform::CGPoint p);
    void touchMovedInNoteArea(const PWTouch& touch, platform::CGPoint p, platform::CGPoint q);
    void touchMovedInLowerLane(const PWTouch& touch, platform::CGPoint p, platform::CGPoint q);
    void touchMovedOnKeyboard(const PWTouch& touch, platform::CGPoint p, platform::CGPoint q);
    void routeTouchEnd(const PWTouch& touch);
    bool touchEndedOnButtons(platform::CGPoint p, platform::CGPoint s);
    void touchEndedInParamList(const PWTouch& touch, platform::CGPoint p);
    void touchEndedInLowerLane(const PWTouch& touch);
    void saveTouchEdit();
    /** Sets the current tick and the value under p in the zone. */
    void trackTouch(platform::CGPoint p, Zone zone);
    /** The ruler's tick at a panel x, at least 0. */
    float tickAtPanelX(double x) const;
    platform::CGPoint rulerOrigin() const;
    /** A hold timer on the view's touch queue (ViewTemplate::afterOnTouchQueue). */
    void afterOnTouchQueue(double seconds, std::function<void()> task);
    // Notes
    uint32_t snapDown(int64_t tick) const;
    uint32_t snapNearest(int64_t tick) const;
    void drawNoteAt(MidiRegion& region);
    void moveTouchedSelection(MidiRegion& region);
    void dragTouchedLength(MidiRegion& region);
    void startChangingTouchedNote();
    void redrawNotes();
    void rebuildTrackEvents();
    bool isDoubleTap(platform::CGPoint p, float threshold);
    void noteTapEndedInSelectMode(const PWTouch& touch, bool tap);
    void noteTapEndedInDrawMode(bool tap);
    // Rubber band
    void showSelectionIndicator(uint32_t request, platform::CGPoint p);
    void openSelectionBand(uint32_t request);
    void endBandOnNotes(MidiRegion& region, uint32_t lo, uint32_t hi, float vlo, float vhi, bool tap);
    // Lanes
    uint8_t laneKey() const;
    bool dragSnaps(const PWTouch& touch) const;
    float tickTolerance() const;
    void paintVelocities(const PWTouch& touch, MidiRegion& region);
    void dragSelectedVelocities(const PWTouch& touch, MidiRegion& region);
    void toggleVelocityBarsAt(platform::CGPoint p, float threshold);
    void endBandOnVelocities(MidiRegion& region, const PWTouch& touch);
    void finishEventDrawing(const PWTouch& touch, MidiRegion& region, const std::shared_ptr<MidiEvent>& added);

    const GuiConstants& gc_;
    Services services_;
    PopupController* popups_; // null: the shared controller

    std::atomic<bool> drawMode_{false};
    std::atomic<int32_t> helper_{kNoHelper};
    std::atomic<bool> viewLocked_{false};
    std::atomic<bool> previewEnabled_{true};
    std::atomic<bool> followPlayhead_{true};
    std::atomic<float> keyStartDest_{0};
    std::atomic<int8_t> pianorollPlayedKey_{kNoKey};
    // The remembered region: written by the tool bar's command queue around undo as well
    std::atomic<int32_t> previousRegionTrackNumber_{-1};
    std::atomic<int32_t> previousRegionIndex_{-1};
    std::atomic<int32_t> previousRegionPos_{-1};
    std::atomic<bool> paramMode_{false};
    std::atomic<int32_t> parameter_{kVelocity};
    std::atomic<uint8_t> parameterCC_{1};
    std::atomic<float> paramAreaHeight_{kParamAreaClosed};
    std::atomic<float> paramAreaHeightDest_{kParamAreaClosed};
    std::atomic<uint8_t> playheadUpdateStride_{0};
    std::shared_ptr<MidiNote> touchedNote_;

    // Nodes: raw pointers are owned by their groups
    PWNode* shadow_ = nullptr;
    PWNode* bg_ = nullptr;
    PWNode* resizeHandle_ = nullptr;
    PWNode* btnClose_ = nullptr;
    PWNodeGroup* groupLeft_ = nullptr;
    PWNode* leftTopBg_ = nullptr;
    PWLabel* regionNameLabel_ = nullptr;
    PWNode* leftBg_ = nullptr;
    PWNode* leftShadow_ = nullptr;
    std::shared_ptr<PianorollNode> pianoroll_;
    PWNodeGroup* groupBtns_ = nullptr;
    std::array<PWButton*, 6> toolButtons_{}; // lock, velocity, move vertical, move horizontal, length, sound
    PWNode* paramListBg_ = nullptr;
    PWNode* paramListCover_ = nullptr;
    PWLabel* paramLabel_ = nullptr;
    PWNode* paramPulldownBg_ = nullptr;
    PWNodeGroup* groupParamList_ = nullptr;
    PWList* paramList_ = nullptr;
    PWNode* paramListScrollbarBg_ = nullptr;
    PWNode* paramListScrollbarHandle_ = nullptr;
    PWNodeGroup* groupRuler_ = nullptr;
    PWNode* rulerBg_ = nullptr;
    std::shared_ptr<SongRulerNode> ruler_;
    std::shared_ptr<SongRulerGridNode> timelineGrid_;
    PWNode* playhead_ = nullptr;
    PWNode* regionBg_ = nullptr;
    std::shared_ptr<MidiEditorRegionNode> regionNode_;
    std::shared_ptr<MidiEditorVelocityNode> velocityNode_;
    std::shared_ptr<MidiEditorEventNode> eventNode_;
    PWNode* eventAreaBg_ = nullptr;
    PWNode* eventAreaCoverTop_ = nullptr;
    PWNode* eventAreaCoverBottom_ = nullptr;
    PWNode* areaDivider_ = nullptr;
    PWLabel* eventValueLabel_ = nullptr;
    std::shared_ptr<SelectionRectNode> selectionBox_;
    std::shared_ptr<SelectionRectNode> selectionIndicator_;

    TouchState touch_;
    RefusableGesture touchEdits_; // touch queue: the edits of the touch in progress
    platform::DispatchQueue* touchQueue_ = nullptr;
    std::unique_ptr<platform::DispatchQueue> ownTouchQueue_;
    // Delayed steps run while the view lives: the destructor takes this lock and drops it.

    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
