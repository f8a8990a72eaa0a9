#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/ViewModels/AudioEditor.h"
#include "View/Controllers/ViewTemplate.h"
#include "View/TrackList/RulerDelegate.h"
#include "platform/Geometry.h"
#include "platform/NotificationCenter.h"

namespace platform {
class DispatchQueue;
}

namespace tonaro {

class AudioRegion;
class AudioUndoManager;
class GuiConstants;
class PopupController;
class PopupView;
class PWLabel;
class PWList;
class PWNode;
class PWNodeGroup;
class PWNodeTemplate;
class PWTouch;
class PWTouchHandler;
class SNSound;
class SongRulerNode;
class WaveformNode;
class WaveformRulerNode;

/** The audio editor: the bottom panel that shows one audio region's sound with a minimap, a
    ruler with two selection handles, the zoomable waveform and its selection, a preview
    playhead and transport, and a list of destructive edit actions with audio-file undo. The
    main thread owns it (ViewTemplate): touches and notices reach it there, and updateInertia()
    and updatePlayhead() run there every frame (GuiController::frameStep). Actions and undo/redo
    run on the view's action queue, one at a time, and take the model's edit lock; the views
    they change follow on the main thread. Scalars read across threads are atomics; the region
    is swapped under a lock. */
class AudioEditorView : public ViewTemplate, public RulerDelegate {
public:
    enum ActionRow : int32_t { kSelect = 0, kTrim = 1, kErase = 2, kReverse = 3, kNormalize = 4, kFadeIn = 5,
                               kFadeOut = 6, kSaveToMedia = 7 };
    static constexpr int32_t kRowCount = 8;

    AudioEditorView();
    explicit AudioEditorView(Pixwell& pixwell);
    /** Popups go to `popups` (the shared controller when null). */
    AudioEditorView(Pixwell& pixwell, AudioEditor::Services services, PopupController* popups = nullptr);
    ~AudioEditorView() override;

    // State

    AudioEditor& audioEditor() const { return *audioEditor_; }
    std::shared_ptr<AudioRegion> region() const;
    void setRegion(std::shared_ptr<AudioRegion> region);
    /** Main thread: after the song was reloaded (an undo or a redo), the region of the edited
        file in it, the one at the same place if there is one. */
    void followReloadedSong();
    bool rulerShowsBars() const { return rulerShowsBars_.load(); }
    void setRulerShowsBars(bool bars);
    /** The undo history of the edited audio file. */
    AudioUndoManager& undoManager() const;
    float selectionStartSec() const { return selectionStartSec_.load(); }
    float selectionEndSec() const { return selectionEndSec_.load(); }
    float currentMarkerStartSec() const { return currentMarkerStartSec_.load(); }
    void setCurrentMarkerStartSec(float s) { currentMarkerStartSec_.store(s); }
    float currentMarkerEndSec() const { return currentMarkerEndSec_.load(); }
    void setCurrentMarkerEndSec(float s) { currentMarkerEndSec_.store(s); }
    bool isAllSelected() const;
    void didReceiveMemoryWarning();

    // Structure and layout

    void setVisible(bool visible) override;
    void setFrame(const platform::CGRect& frame) override;
    /** Height clamped between the panel's least height and the screen below the menu bar. */
    void resizeToHeight(float height);

    // Redraw, playhead, minimap and selection

    void update();
    void updateInertia();
    /** The per-frame step is due: the waveform glides towards its target start. */
    bool needsInertiaStep() const;
    void updatePlayhead();
    void updateMinimap();
    void updateSelectionOverlay();
    void updateSnapTicks();
    void updateBus();
    void resetSelection();
    void soundLengthChanged();
    void updateGrid(RulerGridData* gridData, uint8_t upToDivision) override;

    // Action list and processing

    void startProcessingAni();
    void endProcessingAni();
    bool processing() const;
    /** Main thread. The edits (all rows but the selection and the save to media) are refused
        and told while the song is being rebuilt. */
    void actionListTouched(int32_t row);
    /** The queue the actions run on (tests wait on it). */
    platform::DispatchQueue& actionQueue();

    // Minimap, handles and playhead (x in the minimap's or the ruler's group)

    void minimapTouchBeganAtX(float x);
    void minimapTouchedAtX(float x);
    void minimapHandleLeftMovedToX(float x);
    void minimapHandleRightMovedToX(float x);
    void rulerHandleLeftMovedToX(float x);
    void rulerHandleRightMovedToX(float x);
    void playheadMovedTo(float seconds);
    /** A time snapped to the song's grid through the region's position. */
    float snapToGrid(float seconds) const;

    // Touches (touch queue; positions in scene coordinates)

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    // Commands

    void rewindBtnTouched();
    void loopBtnTouched();
    void playBtnTouched();
    void renameBtnTouched();
    void bpmButtonTouched();
    /** The tempo typed into the tempo popup: "." or the locale's decimal separator. It and the
        rename are refused and told while the song is being rebuilt. */
    void applyTempoText(const std::string& text);
    void applyRename(const std::string& text);
    void saveBtnTouched();
    /** The copy of the file under a valid name in the media's "User" folder; the path
        taken, empty when the copy failed. */
    std::string saveToMedia(const std::string& text);
    void makeSoundIndependent();
    /** Splits the selected regions at the preview cursor; refused while an edit runs. */
    virtual void splitBtnTouched();
    /** The edited file's own undo and redo, in turn with the edits on the action queue (the
        caller waits for it); the views follow on the main thread. */
    virtual void undo() { undoRedo(true); }
    virtual void redo() { undoRedo(false); }
    void waveformTouchedFromX(float a, float b);
    void waveformPinchedDistance(float distance, float center);

    // Nodes (tests and touch routing)

    WaveformNode* waveform() const { return waveform_.get(); }
    WaveformNode* minimapWaveform() const { return minimapWaveform_.get(); }
    WaveformRulerNode* rulerTime() const { return rulerTime_.get(); }
    SongRulerNode* rulerTicks() const { return rulerTicks_.get(); }
    PWList* actionList() const { return actionList_; }
    PWLabel* regionNameLabel() const { return regionNameLabel_; }
    PWLabel* formatLabel() const { return formatLabel_; }
    PWLabel* bpmLabel() const { return bpmLabel_; }
    PWNode* btnBpm() const { return btnBpm_; }
    PWNode* btnClose() const { return btnClose_; }
    PWNode* btnRewind() const { return btnRewind_; }
    PWNode* btnLoop() const { return btnLoop_; }
    PWNode* btnPlay() const { return btnPlay_; }
    PWNode* playheadNode() const { return playhead_; }
    PWNode* playheadHighlight() const { return playheadHighlight_; }
    PWNode* spinner() const { return spinner_; }
    PWNode* stereoDivider() const { return stereoDivider_; }
    PWNode* waveformCover() const { return waveformCover_; }
    PWNode* selectionOverlay(int i) const { return selectionOverlay_[size_t(i)]; }
    PWNode* minimapBg() const { return minimapBg_; }
    PWNode* minimapCoverLeft() const { return minimapCoverLeft_; }
    PWNode* minimapCoverRight() const { return minimapCoverRight_; }
    PWNode* minimapHandleLeft() const { return minimapHandleLeft_; }
    PWNode* minimapHandleRight() const { return minimapHandleRight_; }
    PWNode* rulerBg() const { return rulerBg_; }
    PWNode* rulerHandleLeft() const { return rulerHandleLeft_; }
    PWNode* rulerHandleRight() const { return rulerHandleRight_; }
    PWNodeGroup* groupLeft() const { return groupLeft_; }
    PWNodeGroup* groupMinimap() const { return groupMinimap_; }
    PWNodeGroup* groupRuler() const { return groupRuler_; }
    PWNodeGroup* groupWaveform() const { return groupWaveform_; }

private:
    void buildNodes();
    void buildLeftPanel();
    void buildMinimap();
    void buildRuler();
    void buildWaveform();
    void initActionList();
    void observeNotifications();
    void setAllowRendering(bool allow) const;
    void showSound(const std::shared_ptr<SNSound>& sound);
    void showWaveformsOf(const std::shared_ptr<SNSound>& sound);
    void showFormat(const SNSound* sound);
    float soundLength() const;
    void setSelection(float start, float end);
    void runAction(int32_t row);
    /** Action queue: the edit; answers what the views show of it (main thread). */
    std::function<void()> performEdit(int32_t action, float parameter, bool lengthChanges);
    void showEditedSound(bool lengthChanges);
    void undoRedo(bool undo);
    void showPopup(std::shared_ptr<PopupView> popup, bool onTop);
    void showErrorPopup(const std::string& title, const std::string& text, bool onTop);
    /** Main thread: tells the user and answers true while the song is being rebuilt. */
    bool refusedWhileRebuilding();
    void showBpm(const char* format);
    void flashPlayhead();

    // Touch helpers
    PWTouchHandler& touches() const;
    platform::CGPoint panelPoint(platform::CGPoint scene) const;
    platform::CGRect inGroup(PWNodeTemplate* node, PWNodeGroup* group) const;
    uint8_t touchesStartedIn(const platform::CGRect& panelRect) const;
    bool holdsMinimapHandle(uint32_t id) const;
    bool holdsRulerHandle(uint32_t id) const;
    void pinch(const PWTouch& touch);

    const GuiConstants& gc_;
    std::unique_ptr<AudioEditor> audioEditor_;
    PopupController* popups_;
    mutable std::mutex regionLock_;
    std::shared_ptr<AudioRegion> region_; // guarded by regionLock_
    std::atomic<float> selectionStartSec_{0};
    std::atomic<float> selectionEndSec_{0};
    std::atomic<bool> rulerShowsBars_{true};
    std::atomic<float> currentMarkerStartSec_{0};
    std::atomic<float> currentMarkerEndSec_{0};
    mutable std::mutex pathLock_;
    std::string currentPath_; // guarded by pathLock_
    std::atomic<uint8_t> playheadCounter_{0};

    // Touch handlers only (main thread)
    std::atomic<uint32_t> minimapTouchIdLeft_{0}, minimapTouchIdRight_{0};
    std::atomic<uint32_t> rulerTouchIdLeft_{0}, rulerTouchIdRight_{0};
    float minimapTouchOffsetX_ = 0;
    bool touchResizes_ = false;
    std::atomic<bool> playheadMovedWhilePlaying_{false};
    platform::CGRect resizeTouchRect_;

    // Nodes: raw pointers are owned by their groups
    PWNode* shadow_ = nullptr;
    PWNode* bg_ = nullptr;
    PWNode* btnClose_ = nullptr;
    PWNode* playhead_ = nullptr;
    PWNode* playheadHighlight_ = nullptr;
    PWNodeGroup* groupLeft_ = nullptr;
    PWNode* leftBg_ = nullptr;
    PWNode* leftTopBg_ = nullptr;
    PWNode* leftDivider_ = nullptr;
    PWList* actionList_ = nullptr;
    PWNode* resizeHandle_ = nullptr;
    PWNode* spinner_ = nullptr;
    PWLabel* regionNameLabel_ = nullptr;
    PWLabel* formatLabel_ = nullptr;
    PWNode* btnRewind_ = nullptr;
    PWNode* btnLoop_ = nullptr;
    PWNode* btnPlay_ = nullptr;
    PWNodeGroup* groupMinimap_ = nullptr;
    PWNode* minimapMenuBg_ = nullptr;
    PWNode* minimapBg_ = nullptr;
    std::shared_ptr<WaveformNode> minimapWaveform_;
    PWNode* minimapCoverLeft_ = nullptr;
    PWNode* minimapCoverRight_ = nullptr;
    PWNode* minimapHandleLeft_ = nullptr;
    PWNode* minimapHandleRight_ = nullptr;
    PWNodeGroup* groupRuler_ = nullptr;
    PWNode* rulerBg_ = nullptr;
    std::shared_ptr<WaveformRulerNode> rulerTime_;
    std::shared_ptr<SongRulerNode> rulerTicks_;
    PWNode* rulerHandleLeft_ = nullptr;
    PWNode* rulerHandleRight_ = nullptr;
    PWNodeGroup* groupWaveform_ = nullptr;
    PWNode* waveformBg_ = nullptr;
    std::shared_ptr<WaveformNode> waveform_;
    std::array<PWNode*, 2> selectionOverlay_{};
    PWNode* stereoDivider_ = nullptr;
    PWNode* waveformCover_ = nullptr;
    PWNode* btnBpm_ = nullptr;
    PWLabel* bpmLabel_ = nullptr;

    std::unique_ptr<platform::DispatchQueue> actionQueue_;
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
