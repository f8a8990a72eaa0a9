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
#include "View/TrackList/RulerDelegate.h"
#include "platform/NotificationCenter.h"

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
class SelectionRectNode;
class SongRulerGridNode;
class SongRulerNode;

/** The piano-roll panel: keyboard, tool buttons and parameter list on the left, ruler,
    note area and a velocity or controller lane on the right, sliding up from the bottom
    edge. Touch and UI calls come from the touch queue or the main thread; preRender() and
    updatePianorollInertia() run on the render thread, updatePlayhead() also on the queue
    that posts "playheadChanged". Scalars the render thread reads are atomics; the region
    lives in the editor nodes (swapped under their locks). */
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
    PWButton* toolButton(size_t index) const { return toolButtons_[index]; }

private:
    /** The group the falling-note nodes are removed from later; none once the view is gone. */
    struct FallingNotes {
        std::mutex lock;
        PWNodeGroup* group = nullptr; // guarded by lock
        void remove(PWNode* node);
    };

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
    void addParamListRow(int32_t parameter, uint8_t cc, uint16_t sort);
    void showEventValueLabel();
    void hideEventValueLabel();
    void setAllowRendering(bool allow) const;
    void send(const std::shared_ptr<MidiEvent>& event) const;
    void applyRename(MidiRegion& target, const std::string& text);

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
    std::shared_ptr<FallingNotes> fallingNotes_ = std::make_shared<FallingNotes>();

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

    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
