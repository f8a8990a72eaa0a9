#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "View/Controllers/ViewTemplate.h"
#include "platform/Geometry.h"

namespace platform {
class RunLoopTimer;
}

namespace tonaro {

class AudioEditorView;
class EffectRackView;
class InstrRackView;
class MidiEditorView;
class NotepadView;
class PopupTempoView;
class PWFont;
class PWLabel;
class PWNode;
class PWNodeGroup;
class SamplerEditorView;

/** The bar along the top of the screen: transport, position and tempo displays, the buttons of
    the lower views, and the arbiter of which lower views may be open together. Its button
    states are the only record of whether the media browser, the input view, the mixer, the
    setup and the help are open. Touches and notices reach it on the main thread (ViewTemplate);
    holds no locks. */
class MenuBarView final : public ViewTemplate {
public:
    static constexpr uint16_t kDepth = 16;
    /** Seconds a rewind press is held before it goes to the song start. */
    static constexpr double kRewindHoldSeconds = 0.7;
    /** Seconds a jump button shows its pressed state. */
    static constexpr double kFlashSeconds = 0.2;
    /** Growth of the view buttons' touch areas about their centres. */
    static constexpr double kViewButtonTouchFactor = 1.2;

    /** On the shared scene-graph root. */
    MenuBarView();
    /** Builds the node tree (hidden) and registers the observers. */
    explicit MenuBarView(Pixwell& pixwell);
    ~MenuBarView() override;

    void setVisible(bool visible) override;
    /** Lays the bar out over the frame; nothing when the root group already has it. */
    void setFrame(const platform::CGRect& frame) override;

    // Views the bar looks at (not owned; null until the GUI controller sets them)

    MidiEditorView* midiEditor() const { return midiEditor_; }
    void setMidiEditor(MidiEditorView* view) { midiEditor_ = view; }
    AudioEditorView* audioEditor() const { return audioEditor_; }
    void setAudioEditor(AudioEditorView* view) { audioEditor_ = view; }
    InstrRackView* instrRack() const { return instrRack_; }
    void setInstrRack(InstrRackView* view) { instrRack_ = view; }
    EffectRackView* effectRack() const { return effectRack_; }
    void setEffectRack(EffectRackView* view) { effectRack_ = view; }
    SamplerEditorView* samplerEditorView() const { return samplerEditorView_; }
    void setSamplerEditorView(SamplerEditorView* view) { samplerEditorView_ = view; }
    NotepadView* notepadView() const { return notepadView_; }
    void setNotepadView(NotepadView* view) { notepadView_ = view; }

    // Display updates

    void updateTransportButtons();
    /** Any thread; nothing while a mixdown runs. */
    void updateLcdCursor();
    void updateTempoLabels();
    void updateKeysPadsButton();
    /** The position text in bars mode: "bar.beat.sixteenth", with bar -1 before bar 1. */
    std::string barsText(int32_t ticks) const;
    /** The position text in time mode: "minutes:seconds.milliseconds", "-0:…" before 0. */
    static std::string timeText(float seconds);

    // Transport actions

    void rewindBtnTouched();
    /** Forward: the next marker; else fully: tick 0; else the previous marker. */
    void forwardRewindBtnTouched(bool forward, bool fully);
    /** The rewind press was held: on to the song start. */
    void rewindBtnTimerFire();
    void loopBtnTouched();
    void playBtnTouched();
    void recBtnTouched();
    void SNToggleRecording();
    void metronomeBtnTouched();

    // Display actions

    /** Switches the position display between bars and time. */
    void lcdTouched();
    void tempoLcdTouched();

    // View arbitration (notification handlers)

    void toggleTrovary();
    void toggleInputView();
    void toggleMixer();
    void toggleInstrRack();
    void toggleMidiEditor();
    void toggleAudioEditor();
    /** Shows or hides one of the two editors; showing it closes the other lower views. */
    void toggleEditor(ViewTemplate* editor, const char* otherEditorToggle, bool otherEditorShown);
    void toggleSetup();
    void toggleNotepad();
    void toggleHelp();
    void closeHelp();
    void closeBottomView();
    void closeTrovary();
    void samplerViewOpened();
    /** Without a MIDI track one is added, which is refused and told while the song is being
        rebuilt. */
    void keysBtnTouched();

    /** The media browser's hint; nothing for an empty text. */
    void showTrovaryInfoOverlay(const std::string& text);

    // Touches

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    // Nodes, for the views' tests and screenshots

    PWNode* btnRewind() const { return btnRewind_; }
    PWNode* btnForward() const { return btnForward_; }
    PWNode* btnLoop() const { return btnLoop_; }
    PWNode* btnPlay() const { return btnPlay_; }
    PWNode* btnRec() const { return btnRec_; }
    PWNode* btnMetronome() const { return btnMetronome_; }
    PWNode* btnTrovary() const { return btnTrovary_; }
    PWNode* btnKeys() const { return btnKeys_; }
    PWNode* btnPads() const { return btnPads_; }
    PWNode* btnMixer() const { return btnMixer_; }
    PWNode* btnSetup() const { return btnSetup_; }
    PWNode* btnHelp() const { return btnHelp_; }
    PWNode* cursorLcd() const { return cursorLcd_; }
    PWNode* tempoLcd() const { return tempoLcd_; }
    PWLabel* labelCursor() const { return labelCursor_; }
    PWLabel* labelTempo() const { return labelTempo_; }
    PWLabel* labelSignature() const { return labelSignature_; }
    PWNodeGroup* groupKeyBtnInfo() const { return groupKeyBtnInfo_; }
    PWLabel* keyBtnInfoLabel() const { return keyBtnInfoLabel_; }
    PWNodeGroup* groupTrovaryInfo() const { return groupTrovaryInfo_; }
    PWLabel* trovaryInfoLabel() const { return trovaryInfoLabel_; }
    const platform::CGRect& cursorLcdTouchRect() const { return cursorLcdTouchRect_; }
    const platform::CGRect& tempoLcdTouchRect() const { return tempoLcdTouchRect_; }
    bool cursorShowsBars() const { return cursorShowsBars_; }
    const std::shared_ptr<PopupTempoView>& tempoPopup() const { return tempoPopup_; }
    bool isRewindTimerArmed() const { return rewindBtnTimer_ != nullptr; }
    bool rewindBtnTimerFired() const { return rewindBtnTimerFired_; }

private:
    void buildNodes();
    void observeNotifications();
    PWNode* addButton(const std::string& baseName, uint8_t alignment);
    PWLabel* addLabel(uint16_t z, std::shared_ptr<PWFont> font, uint8_t alignment, int32_t textAlignment,
                      uint32_t colour);
    void layoutViewButtons(double w, double h);
    void layoutTransportButtons(double w, double h);
    void layoutDisplays(double w, double h);
    void layoutHints(double h);
    void updatePunchBlink();
    void mirrorTransportToRouting();
    void startRewindTimer();
    void cancelRewindTimer();
    /** Fades the hint in at once and out over `seconds`, then hides it. */
    static void flashHint(PWNodeGroup* group, float seconds);

    // Open states of the lower views
    bool isInputViewOpen() const;
    static bool isOpen(const PWNode* button);
    static bool isShown(const ViewTemplate* view);
    /** Flips a button between open (1) and closed (0); answers whether it opened. */
    static bool flipOpen(PWNode* button);
    void closeHelpIfOpen();
    void hideEditorPanels(bool midiEffectView);

    PWNode* menuBg_ = nullptr;
    PWNode* btnRewind_ = nullptr;
    PWNode* btnForward_ = nullptr;
    PWNode* btnLoop_ = nullptr;
    PWNode* btnPlay_ = nullptr;
    PWNode* btnRec_ = nullptr;
    PWNode* btnMetronome_ = nullptr;
    PWNode* cursorLcd_ = nullptr;
    PWLabel* labelCursor_ = nullptr;
    bool cursorShowsBars_ = true;
    platform::CGRect cursorLcdTouchRect_;
    PWNode* tempoLcd_ = nullptr;
    PWLabel* labelTempo_ = nullptr;
    PWLabel* labelSignature_ = nullptr;
    std::shared_ptr<PopupTempoView> tempoPopup_;
    platform::CGRect tempoLcdTouchRect_;
    PWNode* btnTrovary_ = nullptr;
    PWNode* btnKeys_ = nullptr;
    PWNode* btnPads_ = nullptr;
    PWNode* btnMixer_ = nullptr;
    PWNode* btnSetup_ = nullptr;
    PWNode* btnHelp_ = nullptr;
    PWNodeGroup* groupKeyBtnInfo_ = nullptr;
    PWNode* keyBtnInfoBg_ = nullptr;
    PWLabel* keyBtnInfoLabel_ = nullptr;
    PWNodeGroup* groupTrovaryInfo_ = nullptr;
    PWNode* trovaryInfoBg_ = nullptr;
    PWLabel* trovaryInfoLabel_ = nullptr;
    MidiEditorView* midiEditor_ = nullptr;
    AudioEditorView* audioEditor_ = nullptr;
    InstrRackView* instrRack_ = nullptr;
    EffectRackView* effectRack_ = nullptr;
    SamplerEditorView* samplerEditorView_ = nullptr;
    NotepadView* notepadView_ = nullptr;
    std::shared_ptr<platform::RunLoopTimer> rewindBtnTimer_; // main thread and the touch queue
    bool rewindBtnTimerFired_ = false;

    /** Counts position notices while playing in time mode; shared by all bars. */
    static uint8_t lcdUpdateStride;
};

} // namespace tonaro
