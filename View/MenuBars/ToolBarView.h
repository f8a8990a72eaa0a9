#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Model/Project/HistoryTurns.h"
#include "Model/ViewModels/ScopedPopup.h"
#include "View/Controllers/ViewTemplate.h"
#include "platform/Geometry.h"

namespace tonaro {

class AudioEditorView;
class AutomationEditorView;
class Clipboard;
class EffectRackView;
class InstrRackView;
class MidiEditorView;
class MidiEffectView;
class MidiRegion;
class NoteLayer;
class PopupAudioTransposeView;
class PopupQuantizeView;
class PopupSnapView;
class PopupTimeStretch;
class PopupTransposeView;
class PopupView;
class PWFont;
class PWLabel;
class PWNode;
class PWNodeGroup;
class TrackListView;

/** The bar under the menu bar with the edit tools and commands of the arrange view and the
    editors. It decides on every context change which buttons are usable, runs the commands
    (most on the default global queue) and records its own edits as undo steps. Button states: 0
    normal, 1 active, 2 disabled (drawn at half alpha); the snap button has 0 off, 1 off with
    its popup, 2 on, 3 on with its popup. The main thread owns it (ViewTemplate): touches and
    notices reach it there; a command runs on a global queue (undo and redo on the bar's history
    queue, in the audio editor on its action queue) and hands the buttons' refresh (update) to the main thread. */
class ToolBarView final : public ViewTemplate {
public:
    static constexpr uint16_t kDepth = 3;
    /** The entries of the bar's height, the undo hint's size and its label's position. */
    static constexpr uint32_t kToolBarHeightEntry = 152;
    static constexpr uint32_t kUndoInfoSizeEntry = 153;
    static constexpr uint32_t kUndoInfoLabelEntry = 154;
    static constexpr uint16_t kNormal = 0, kActive = 1, kDisabled = 2;
    static constexpr uint16_t kSnapOn = 2;
    /** Seconds a command button shows its pressed state. */
    static constexpr double kFlashSeconds = 0.2;

    // Undo types of the bar's own edits
    static constexpr int32_t kUndoTypePluginEffect = 14;
    static constexpr int32_t kUndoTypePluginInstr = 16;
    static constexpr int32_t kUndoTypeErase = 18;
    static constexpr int32_t kUndoTypeSplit = 19;
    static constexpr int32_t kUndoTypeGlue = 20;
    static constexpr int32_t kUndoTypeMute = 21;
    static constexpr int32_t kUndoTypePaste = 22;
    static constexpr int32_t kUndoTypeQuantize = 26;

    /** On the shared scene-graph root. */
    ToolBarView();
    /** Builds the node tree and popups, places itself under the menu bar, observes. */
    explicit ToolBarView(Pixwell& pixwell);
    ~ToolBarView() override;

    /** Lays the bar out; nothing when the root group already has the frame. */
    void setFrame(const platform::CGRect& frame) override;

    // Peers (not owned; null until the GUI controller sets them)

    TrackListView* trackList() const { return trackList_; }
    /** Also handed to the time-stretch popup. */
    void setTrackList(TrackListView* view);
    MidiEditorView* midiEditor() const { return midiEditor_; }
    void setMidiEditor(MidiEditorView* view) { midiEditor_ = view; }
    AudioEditorView* audioEditor() const { return audioEditor_; }
    void setAudioEditor(AudioEditorView* view) { audioEditor_ = view; }
    AutomationEditorView* automationEditor() const { return automationEditor_; }
    void setAutomationEditor(AutomationEditorView* view) { automationEditor_ = view; }
    EffectRackView* effectRack() const { return effectRack_; }
    void setEffectRack(EffectRackView* view) { effectRack_ = view; }
    InstrRackView* instrRack() const { return instrRack_; }
    void setInstrRack(InstrRackView* view) { instrRack_ = view; }
    MidiEffectView* midiEffectRack() const { return midiEffectRack_; }
    void setMidiEffectRack(MidiEffectView* view) { midiEffectRack_ = view; }

    // State

    /** Recomputes every button state and the labels; nothing while a project loads. */
    void update();
    void updateQuantization();
    void updateQuantizeBtnZ();
    void switchOffManualStretch();
    /** In the arrange view: ends the track list's draw and select modes. */
    void quitDrawAndSelectModes();

    // Button actions (main thread); the edits (split, glue, erase, mute, paste, quantize) are
    // refused and told while the song is being rebuilt.

    void selectBtnTouched();
    void splitBtnTouched();
    /** The split itself, run by splitBtnTouched on the default global queue; false when
        another split still runs. */
    bool split();
    void glueBtnTouched();
    void eraseBtnTouched();
    void drawBtnTouched();
    void muteBtnTouched();
    void copyBtnTouched();
    void pasteBtnTouched();
    void undoBtnTouched();
    void redoBtnTouched();
    void undoRedoBtnWrapper(bool undo);
    void transposeBtnTouched();
    void quantizeBtnTouched();
    void quantizeEditBtnTouched();
    void snapBtnTouched();
    void stretchBtnTouched();
    void closeTimeStretchPopup();

    // Undo information

    void showUndoInfoOverlay(bool undo);
    /** Loads the next undo or redo point with drawing held, in `turn` of the history (none: one
        taken now); false: it failed or threw, or `openedProject` (Project::projectsOpened() at
        the tap) is no longer the open one. */
    bool loadUndoPoint(bool undo, std::optional<uint64_t> openedProject = std::nullopt,
                       std::shared_ptr<HistoryTurns::Turn> turn = nullptr);
    /** The popup a large project shows while it loads; empty without a description. */
    ScopedPopup showUndoInfoPopup(bool undo);
    void showUndoErrorPopupTitle(const std::string& title);

    // Touches

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    // Nodes and popups, for the views' tests and screenshots

    PWNode* btnSelect() const { return btnSelect_; }
    PWNode* btnSplit() const { return btnSplit_; }
    PWNode* btnGlue() const { return btnGlue_; }
    PWNode* btnErase() const { return btnErase_; }
    PWNode* btnDraw() const { return btnDraw_; }
    PWNode* btnMute() const { return btnMute_; }
    PWNode* btnCopy() const { return btnCopy_; }
    PWNode* btnPaste() const { return btnPaste_; }
    PWNode* btnUndo() const { return btnUndo_; }
    PWNode* btnRedo() const { return btnRedo_; }
    PWNode* btnTranspose() const { return btnTranspose_; }
    PWNode* btnQuantize() const { return btnQuantize_; }
    PWNode* btnQuantizeEdit() const { return btnQuantizeEdit_; }
    PWNode* btnSnap() const { return btnSnap_; }
    PWNode* btnStretch() const { return btnStretch_; }
    PWLabel* snapLabel() const { return snapLabel_; }
    PWLabel* quantizeLabel() const { return quantizeLabel_; }
    PWLabel* autoQLabel() const { return autoQLabel_; }
    PWNodeGroup* groupUndoInfo() const { return groupUndoInfo_; }
    PWLabel* undoInfoLabel() const { return undoInfoLabel_; }
    const std::shared_ptr<PopupTransposeView>& transposePopup() const { return transposePopup_; }
    const std::shared_ptr<PopupAudioTransposeView>& audioTransposePopup() const {
        return audioTransposePopup_;
    }
    const std::shared_ptr<PopupQuantizeView>& quantizePopup() const { return quantizePopup_; }
    const std::shared_ptr<PopupSnapView>& snapPopup() const { return snapPopup_; }
    const std::shared_ptr<PopupTimeStretch>& timeStretchPopup() const { return timeStretchPopup_; }
    /** A split runs. */
    static bool isSplitActive() { return splitActive.load(); }
    /** Returns once the commands started so far on the global queue have finished. */
    void waitForCommands();

private:
    enum class Context { MidiEditor, AudioEditor, Arrange };

    void buildNodes();
    void createPopups();
    void observeNotifications();
    PWNode* addButton(const std::string& baseName);
    PWLabel* addLabel(uint16_t z, std::shared_ptr<PWFont> font, uint8_t alignment, int32_t textAlignment);
    void placeLabelsAndPopups(double b, double H);
    Context context() const;
    /** The region the MIDI editor edits; nullptr when none or the editor is hidden. */
    std::shared_ptr<MidiRegion> editedRegion() const;
    bool isEditedRegionSelectionErasable() const;
    void updateArrangeStates();
    void updateMidiEditorStates();
    void updateAudioEditorStates();
    void updateSnap();
    void updateStretch(bool allSelectedAudio);
    void updateAlphas();
    /** The time-stretch popup takes the selected regions and the top-left audio region's stretch. */
    void loadTimeStretchPopup();
    void flash(PWNode* button);
    bool isPopupShown(const std::shared_ptr<PopupView>& popup) const;
    void showBehind(const std::shared_ptr<PopupView>& popup);
    /** The quantize popup's regions: the edited region, else the selected MIDI regions. */
    void loadQuantizeTargets();
    /** Main thread: tells the user and answers true while the song is being rebuilt. */
    bool refusedWhileRebuilding() const;
    /** Runs the command on the default global queue (or `queue`), counted until it ends. */
    void runCommand(std::function<void()> command, platform::DispatchQueue* queue = nullptr);

    // Commands run on the default global queue
    void glue();
    void copy();
    void paste();
    /** What a tap on Undo or Redo takes back or brings back, decided at the tap. */
    struct HistoryChoice {
        /** The audio editor's step of its file; else the project's. */
        bool editor = false;
        /** The project's history may move: its own step, or the editor's step that is one too
            (the views refuse their edits meanwhile). */
        bool project = true;
    };
    /** The history's queue (the editor's action queue for the editor's step): for the project
        shown at the tap, after the undos and redos tapped before, in `turn` (the project's place
        in the history taken at the tap; none when the project's history does not move). */
    void undoRedo(bool undo, HistoryChoice choice, uint64_t openedProject,
                  std::shared_ptr<HistoryTurns::Turn> turn);
    /** After the editor's undo or redo of an edit that is a project step too: the project's
        history moves over that step when it is the next one, else keeps the file as shown as a
        new step, so that its file holds what the screen shows. */
    void moveProjectHistoryWithTheEditor(bool undo, uint64_t openedProject,
                                         std::shared_ptr<HistoryTurns::Turn> turn);
    /** Under the Undo or the Redo button, fading: "Undo: <text>". */
    void showUndoInfoText(bool undo, const std::string& text);
    /** Tells that the undo or redo was not made, and `why`. */
    void showNotMadePopup(bool undo, const std::string& why);
    /** Pending changes of a hosted unit's parameters become an undo step before an undo. */
    void saveHostedUnitChanges();

    PWNode* bg_ = nullptr;
    PWNode* btnSelect_ = nullptr;
    PWNode* btnSplit_ = nullptr;
    PWNode* btnGlue_ = nullptr;
    PWNode* btnErase_ = nullptr;
    PWNode* btnDraw_ = nullptr;
    PWNode* btnMute_ = nullptr;
    PWNode* btnCopy_ = nullptr;
    PWNode* btnPaste_ = nullptr;
    PWNode* btnUndo_ = nullptr;
    PWNode* btnRedo_ = nullptr;
    PWNode* btnTranspose_ = nullptr;
    PWNode* btnQuantize_ = nullptr;
    PWLabel* autoQLabel_ = nullptr;
    PWNode* btnQuantizeEdit_ = nullptr;
    PWLabel* quantizeLabel_ = nullptr;
    PWNode* btnSnap_ = nullptr;
    PWLabel* snapLabel_ = nullptr;
    PWNode* btnStretch_ = nullptr;
    Clipboard& clipboard_;
    std::shared_ptr<PopupTransposeView> transposePopup_;
    std::shared_ptr<PopupAudioTransposeView> audioTransposePopup_;
    std::shared_ptr<PopupQuantizeView> quantizePopup_;
    std::shared_ptr<PopupSnapView> snapPopup_;
    std::shared_ptr<PopupTimeStretch> timeStretchPopup_;
    /** Holds the undo note above every panel. */
    std::unique_ptr<NoteLayer> notes_;
    PWNodeGroup* groupUndoInfo_ = nullptr; // on notes_, in screen coordinates
    PWNode* undoInfoBg_ = nullptr;
    PWLabel* undoInfoLabel_ = nullptr;
    TrackListView* trackList_ = nullptr;
    MidiEditorView* midiEditor_ = nullptr;
    AudioEditorView* audioEditor_ = nullptr;
    AutomationEditorView* automationEditor_ = nullptr;
    EffectRackView* effectRack_ = nullptr;
    InstrRackView* instrRack_ = nullptr;
    MidiEffectView* midiEffectRack_ = nullptr;

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // watched by delayed tasks
    std::mutex commandsLock_;
    std::condition_variable commandsDone_;
    uint32_t commandsRunning_ = 0; // guarded by commandsLock_
    /** The project's undos and redos, one after another in the order of the taps; last, so that
        it ends first. */
    std::unique_ptr<platform::DispatchQueue> historyQueue_;

    /** Set while a split runs; tested and set in one step, so that splits never overlap. */
    static std::atomic<bool> splitActive;
};

} // namespace tonaro
