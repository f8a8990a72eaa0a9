#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Model/ViewModels/SamplerAudioEditor.h"
#include "View/Controllers/ViewTemplate.h"
#include "platform/Geometry.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class GuiConstants;
class PWLabel;
class PWList;
class PWNode;
class PWNodeGroup;
class PWSlider;
class PWTouchHandler;
class Sample;
class Sampler;
class SamplerKeyboardView;
class SamplerLoopOverlayView;
class SamplerRouting;
class SNSound;
class SongRulerNode;
class WaveformNode;
class WaveformRulerNode;

/** The sampler's sample editor, above the sampler keyboard: the sample of the key range touched
    last with its waveform, time ruler, selection handles, playhead and preview transport, the
    loop overlay and its gestures, the volume slider, the action list with a version history of
    every edited sample (undo and redo through version files), and the record mode with the
    input selector, monitoring and the input's level bars. Touches, notices, updatePlayhead()
    (every frame, GuiController::frameStep) and updateLevels() run on the main thread, its
    pictures load on the render thread (setVisibleLoadingPictures); flags read across threads
    are atomics, the sample and the history go under their own locks. An edit runs synchronously
    in its touch handler, on the main thread, and `working` is set meanwhile; a failure on the
    way puts everything back before its "Error" popup. */
class SamplerAudioEditorView : public ViewTemplate {
public:
    enum ActionRow : int32_t { kSelect = 0, kTrim = 1, kErase = 2, kReverse = 3, kNormalize = 4, kFadeIn = 5,
                               kFadeOut = 6, kSaveToMedia = 7 };
    /** The volume slider's top: +12 dB as a gain. */
    static constexpr float kMaxGain = 3.981071f;
    enum RecState : uint16_t { kRecReady = 0, kRecRunning = 1, kRecUnavailable = 2 };

    SamplerAudioEditorView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z, Sampler& sampler);
    SamplerAudioEditorView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z, Sampler& sampler,
                           AudioEditor::Services services);
    ~SamplerAudioEditorView() override;

    // Fields, layout, sample, modes (SamplerAudioEditorView.cpp)

    SamplerAudioEditor& samplerAudioEditor() const { return *model_; }
    WaveformNode* waveform() const { return waveform_.get(); }
    SamplerLoopOverlayView& loopOverlay() const { return *loopOverlay_; }
    SamplerRouting& samplerRouting() const { return *routing_; }
    std::shared_ptr<Sample> sample() const;
    void setSample(std::shared_ptr<Sample> sample);
    void setSamplerKeyboardView(SamplerKeyboardView* keyboard) { keyboard_ = keyboard; }
    bool working() const { return working_.load(); }
    bool monitoring() const { return monitoring_.load(); }
    bool sampleEdited() const { return sampleEdited_.load(); }
    void setSampleEdited(bool edited);
    bool stereo() const { return stereo_.load(); }
    bool recMode() const { return recMode_.load(); }
    void setRecMode(bool rec);
    void editModeBtnTouched();
    void recModeBtnTouched();
    float selectionStartSec() const { return selectionStartSec_.load(); }
    float selectionEndSec() const { return selectionEndSec_.load(); }
    float currentMarkerStartSec() const { return currentMarkerStartSec_.load(); }
    float currentMarkerEndSec() const { return currentMarkerEndSec_.load(); }
    bool rulerShowsBars() const { return rulerShowsBars_.load(); }
    void setRulerShowsBars(bool bars);

    void setFrame(const platform::CGRect& frame) override;
    /** Height clamped between the panel's least height and the screen below the menu bar. */
    void resizeToHeight(float height);
    /** Shown: the pictures load after the frame, then the editor shows and refreshes on the
        main thread; hidden on the main thread (its sample let go of), they unload after the next
        frame. */
    void setVisible(bool visible) override;
    void update();
    void instrChanged();
    void didReceiveMemoryWarning();

    // Waveform, transport and touch (SamplerAudioEditorViewTouches.cpp)

    void updateInertia();
    void updatePlayhead();
    void updateSelectionOverlay();
    void updateSnapTicks();
    void resetSelection();
    void rulerHandleLeftMovedToX(float x);
    void rulerHandleRightMovedToX(float x);
    void playheadMovedTo(float seconds);
    void waveformTouchedFromX(float a, float b);
    void playBtnTouched();
    void rewindBtnTouched();
    void forwardBtnTouched();
    void zoomAllBtnTouched();
    void loopBtnTouched();
    /** The volume slider dragged to a point of the view. */
    void volumeDraggedTo(platform::CGPoint p);
    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    // Actions and versions (SamplerAudioEditorViewEdits.cpp)

    void actionListTouched(int32_t row);
    bool isAllSelected() const;
    void startProcessingAni();
    void endProcessingAni();
    bool processing() const;
    void undoRedo(bool undo);
    bool isUndoRedoAvailable(bool undo) const;
    void updateUnRedoBtns();
    void deleteUnRedos();
    /** The version files of a sample, oldest first (full paths). */
    std::vector<std::string> versionFiles(const std::string& sampleId) const;
    static std::string getCachePathForFilePath(const std::string& path);
    void soundLengthChanged();
    void saveBtnTouched();
    /** The sound saved as a WAV file in the media's "User" folder under the cleaned name
        (the next free one when taken); the path, empty when it failed. */
    std::string saveToMedia(const std::string& name);
    void deleteBtnTouched();
    void instrNameLabelTouched();

    // Recording, monitoring and levels (SamplerAudioEditorViewRecording.cpp)

    void recBtnTouched(bool force);
    void updateRecBtn();
    void monitorBtnTouched();
    void stopRecording();
    void samplerRecordingAborted();
    void samplerViewClosed();
    void updateLevels();
    void drawLevels(std::array<float, 2> levels, std::array<bool, 2> clips);
    void resetLevelBars();
    void clippingLightsTouched();
    void updateStereo();
    void updateBus();

    // Nodes (tests and routing)

    PWNodeGroup* groupWaveform() const { return groupWaveform_; }
    PWNodeGroup* groupRuler() const { return groupRuler_; }
    PWNodeGroup* groupMenu() const { return groupMenu_; }
    PWNodeGroup* groupEdit() const { return groupEdit_; }
    PWNodeGroup* groupRec() const { return groupRec_; }
    PWNodeGroup* groupButtons() const { return groupButtons_; }
    PWNodeGroup* groupLoopVolumeZoom() const { return groupStrip_; }
    PWNodeGroup* groupLoopOverlay() const { return groupLoopOverlay_; }
    PWNodeGroup* groupLevelmeter() const { return groupLevelmeter_; }
    PWNode* rulerBg() const { return rulerBg_; }
    PWNode* rulerHandleLeft() const { return rulerHandleLeft_; }
    PWNode* rulerHandleRight() const { return rulerHandleRight_; }
    PWNode* selectionOverlay(int i) const { return selectionOverlay_[size_t(i)]; }
    PWNode* playhead() const { return playhead_; }
    PWNode* waveformNilBg() const { return waveformNilBg_; }
    PWNode* waveformCover() const { return waveformCover_; }
    PWNode* bgLeft() const { return bgLeft_; }
    PWNode* sampleNameBg() const { return sampleNameBg_; }
    PWNode* btnPlay() const { return btnPlay_; }
    PWNode* btnRewind() const { return btnRewind_; }
    PWNode* btnForward() const { return btnForward_; }
    PWNode* btnRec() const { return btnRec_; }
    PWNode* btnMonitor() const { return btnMonitor_; }
    PWNode* btnLoop() const { return btnLoop_; }
    PWNode* btnZoomAll() const { return btnZoomAll_; }
    PWNode* btnEditMode() const { return btnEditMode_; }
    PWNode* btnRecMode() const { return btnRecMode_; }
    PWNode* btnUndo() const { return btnUndo_; }
    PWNode* btnRedo() const { return btnRedo_; }
    PWNode* btnSampleDelete() const { return btnSampleDelete_; }
    PWNode* closeBtn() const { return closeBtn_; }
    PWNode* levelBar(int i) const { return levelBar_[size_t(i)]; }
    PWNode* clippingLight(int i) const { return clippingLight_[size_t(i)]; }
    PWNode* recordOverlay() const { return recordOverlay_; }
    PWSlider* volumeSlider() const { return volumeSlider_; }
    PWLabel* labelVolume() const { return labelVolume_; }
    PWLabel* labelSampleName() const { return labelSampleName_; }
    PWLabel* formatLabel() const { return formatLabel_; }
    PWList* actionList() const { return actionList_; }
    platform::CGSize levelBarSizeMax() const { return levelBarSizeMax_; }
    platform::CGRect clippingTouchRect() const { return clippingTouchRect_; }

private:
    void build(PWNodeGroup* group, uint16_t z);
    void buildMenu();
    void buildWaveformAndRuler();
    void buildStrip();
    void buildEdit();
    void buildRec();
    void buildButtons();
    void initActionList();
    void observe();
    /** Render thread: the pictures loaded only while shown. */
    void loadPictures(bool load);
    void layoutRec(double S, double B);
    void setAllowRendering(bool allow) const;
    float soundLength() const;
    void setSelection(float start, float end);
    void placeSampleNameLabel();
    void jumpPlayhead(bool forward);
    void showVolume(float value);
    void fadeVolumeLabel();
    /** Main thread: one step of the volume label's fade, the next queued until it is gone. */
    void stepVolumeLabelFade(uint32_t generation);
    PWTouchHandler& touches() const;
    platform::CGPoint viewPoint(platform::CGPoint scene) const;
    uint8_t touchesStartedIn(const platform::CGRect& viewRect) const;
    bool loopGesture(const PWTouch& touch);
    // Edits
    void runEdit(int32_t action, float parameter, bool lengthChanges);
    void makeSoundIndependent();
    void makeSoundDependent();
    std::string newVersionFile(SNSound& sound, std::vector<std::string>& versions);
    void showError(const std::string& text);

    const GuiConstants& gc_;
    Sampler& sampler_;
    std::unique_ptr<SamplerAudioEditor> model_;
    std::unique_ptr<SamplerLoopOverlayView> loopOverlay_;
    std::unique_ptr<SamplerRouting> routing_;
    SamplerKeyboardView* keyboard_ = nullptr;

    mutable std::mutex sampleLock_;
    std::shared_ptr<Sample> sample_; // guarded by sampleLock_
    std::atomic<float> selectionStartSec_{0}, selectionEndSec_{0};
    std::atomic<bool> rulerShowsBars_{false};
    platform::CGSize levelBarSizeMax_{};
    platform::CGRect clippingTouchRect_{};
    std::atomic<uint32_t> rulerTouchIdLeft_{0}, rulerTouchIdRight_{0};
    std::atomic<bool> playheadMovedWhilePlaying_{false};
    std::atomic<bool> volumeTouched_{false};
    std::atomic<float> currentMarkerStartSec_{0}, currentMarkerEndSec_{0};
    mutable std::mutex pathLock_;
    std::string currentPath_; // guarded by pathLock_
    std::atomic<bool> sequencerIsPlaying_{false};
    mutable std::mutex historyLock_;
    std::map<std::string, std::vector<std::string>> wavFileHistory_; // guarded by historyLock_
    std::atomic<uint64_t> lastTouchTime_{0};
    std::atomic<bool> recMode_{false};
    std::atomic<bool> monitoring_{false};
    std::atomic<bool> sampleEdited_{false};
    std::atomic<bool> stereo_{false};
    std::atomic<bool> working_{false};
    std::atomic<bool> shown_{false};
    std::atomic<uint32_t> fadeGeneration_{0};

    // Nodes: raw pointers are owned by their groups
    PWNode* shadow_ = nullptr;
    PWNode* samplerDivider_ = nullptr;
    PWNode* bgLeft_ = nullptr;
    PWNode* bgRight_ = nullptr;
    PWNode* closeBtn_ = nullptr;
    PWNode* borderLeft_ = nullptr;
    PWNode* borderRight_ = nullptr;
    PWNodeGroup* groupMenu_ = nullptr;
    PWNode* sampleNameBg_ = nullptr;
    PWLabel* labelSampleNameDesc_ = nullptr;
    PWLabel* labelSampleName_ = nullptr;
    PWNode* btnSampleDelete_ = nullptr;
    PWNode* btnEditMode_ = nullptr;
    PWNode* btnRecMode_ = nullptr;
    PWNode* btnUndo_ = nullptr;
    PWNode* btnRedo_ = nullptr;
    PWNodeGroup* groupWaveform_ = nullptr;
    PWNodeGroup* groupLoopOverlay_ = nullptr;
    PWNode* waveformBg_ = nullptr;
    std::array<PWNode*, 2> selectionOverlay_{};
    std::shared_ptr<WaveformNode> waveform_;
    PWNode* stereoDivider_ = nullptr;
    PWNode* waveformNilBg_ = nullptr;
    PWNode* waveformCover_ = nullptr;
    PWNodeGroup* groupRuler_ = nullptr;
    PWNode* rulerBg_ = nullptr;
    std::shared_ptr<WaveformRulerNode> rulerTime_;
    std::shared_ptr<SongRulerNode> rulerTicks_;
    PWNode* rulerHandleLeft_ = nullptr;
    PWNode* rulerHandleRight_ = nullptr;
    PWNode* playhead_ = nullptr;
    PWNodeGroup* groupStrip_ = nullptr;
    PWNode* stripBg_ = nullptr;
    PWNode* btnLoop_ = nullptr;
    PWSlider* volumeSlider_ = nullptr;
    PWNode* btnZoomAll_ = nullptr;
    PWNodeGroup* groupEdit_ = nullptr;
    PWNode* editBg_ = nullptr;
    PWList* actionList_ = nullptr;
    PWNode* spinner_ = nullptr;
    PWNode* editDivider_ = nullptr;
    PWLabel* formatLabel_ = nullptr;
    PWLabel* labelVolume_ = nullptr;
    PWNodeGroup* groupRec_ = nullptr;
    PWNode* recBg_ = nullptr;
    PWNode* recDivider_ = nullptr;
    PWLabel* routingTitleLabel_ = nullptr;
    PWNode* btnMonitor_ = nullptr;
    PWNode* btnTrovary_ = nullptr;
    PWNodeGroup* groupLevelmeter_ = nullptr;
    PWNode* levelMeterBg_ = nullptr;
    std::array<PWNode*, 2> levelBar_{};
    std::array<PWNode*, 2> clippingLight_{};
    PWNodeGroup* groupButtons_ = nullptr;
    PWNode* btnBg_ = nullptr;
    PWNode* btnPlay_ = nullptr;
    PWNode* btnRewind_ = nullptr;
    PWNode* btnForward_ = nullptr;
    PWNode* btnRec_ = nullptr;
    PWNode* recordOverlay_ = nullptr;
    PWNode* recordSpinner_ = nullptr;

    /** Delayed work (button resets, the label fade) does nothing once the view is gone. */
    struct Life {
        std::mutex lock;
        SamplerAudioEditorView* view = nullptr;
    };
    std::shared_ptr<Life> life_;
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
