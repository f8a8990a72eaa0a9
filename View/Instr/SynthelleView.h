#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Libraries/Synthelle/Synthelle.h"
#include "View/Instr/InstrPanelView.h"
#include "View/Instr/SynthelleWidgets.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class GuiConstants;
class MidiTrack;
class PWButton;
class PWKnob;
class PWLabel;
class PWNode;
class PWNodeGroup;
class PWSlider;

/** The instrument rack's panel of the built-in synthesizer: a header with the preset name, the
    preset, compare, page and automation buttons, and four side-by-side pages in a scrolled
    group (voices and oscillators; filter and amplifier; modulation and effects; arpeggiator and
    its 16 steps) whose knobs, sliders, switches and value fields are bound to the synth's
    parameter ids. Every refresh and write resolves the synth of the selected MIDI track afresh;
    writes go through the track mediator, which records automation. Touches and the notices'
    refreshes reach it on the main thread; its pictures load on the render thread
    (setVisibleLoadingPictures). */
class SynthelleView final : public InstrPanelView {
public:
    static constexpr int kPageCount = 4;
    static constexpr int kStepCount = 16;
    static constexpr int32_t kUndoTypeAutomationMode = 39;
    /** Undo type of a track's instrument settings: the end of a knob or slider drag. */
    static constexpr int32_t kUndoTypeInstrument = 8;
    static constexpr int32_t kAutomationEditorType = 100;
    static constexpr double kDoubleTapSeconds = 0.5;
    /** Length value of one step: (1 - 0.01) / 31.99. */
    static constexpr float kOneStepLength = 0.03094717f;
    static constexpr float kGateScaleDefault = 0.24623115f;
    /** Step parameter kinds. */
    static constexpr int32_t kStepOn = 1, kStepVelocity = 2, kStepLength = 3, kStepPitch = 4, kStepLegato = 9;
    /** The parameter ids the tempo field shows. */
    static constexpr int32_t kArpSyncParam = 1109, kArpTempoParam = 1110;

    /** Writes a user preset file; tests replace it to make writes fail. */
    using PresetWriter = std::function<bool(Synthelle& synth, const std::string& path)>;
    /** Shows an error popup with the text; tests replace it. */
    using ErrorReporter = std::function<void(const std::string& text)>;

    explicit SynthelleView(Pixwell& pixwell, PWNodeGroup* parent = nullptr, uint16_t z = 1);
    ~SynthelleView() override;

    /** The five large pictures load after the frame, then the panel shows and refreshes on the
        main thread; hidden on the main thread, they unload after the next frame. The last
        request wins. */
    void setVisible(bool visible) override;
    void setFrame(const platform::CGRect& frame) override;

    // Display
    /** Every control from one batched read of the synth. */
    void update() override;
    /** "synthelleParamChanged": the control of one parameter of the selected track, every
        control when several changed ("param" -1). */
    void paramChanged(const platform::Notification& notification);
    void updateForParam(int32_t param);
    void updateArpStepVelLengthRect(int step);
    void updateArpStepVelLengthRect(int step, float velocity, float length, bool enabled);
    void setPage(int page);
    /** The page whose button is lit (0 when none of 1..3 is). */
    int currentPage() const;
    void toggleInstrBrowser();
    void closeInstrBrowser();

    // Editing
    void knobTapped(PWKnob& knob);
    void resetParameter(int32_t param);
    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    /** Also for a cancelled touch: it ends the gesture as a lift does. */
    void touchEnded(const PWTouch& touch) override;

    // Presets, compare, automation and step tools
    void saveBtnTouched();
    void saveAsBtnTouched();
    /** The name the save-as popup starts with: the current preset's. */
    std::string saveAsPrefill() const;
    /** Writes the user preset; false (with an error shown and nothing else changed) when
        the file could not be written. */
    bool savePresetToFile(const std::string& name);
    void savePresetToOriginalClipboard();
    void compareBtnTouched();
    void exitCompareMode();
    void readWriteBtnTouched(bool write);
    void automatorBtnTouched();
    void copyStepsBtnTouched();
    void pasteStepsBtnTouched();
    void resetStepsBtnTouched();
    void setPresetWriter(PresetWriter writer) { presetWriter_ = std::move(writer); }
    void setErrorReporter(ErrorReporter reporter) { errorReporter_ = std::move(reporter); }

    // Parts (tests)
    const std::map<int32_t, PWKnob*>& knobParams(int page) const { return knobParams_[size_t(page)]; }
    const std::vector<PWNode*>& spotlights(int page) const { return spotlights_[size_t(page)]; }
    PWKnob* knobFor(int32_t param) const;
    const VerticalSwitch* switchFor(int32_t param) const;
    const ValuePanel* panelFor(int32_t param) const;
    PWSlider* envelopeSlider(bool filter, int i) const { return (filter ? filterSlider_ : ampSlider_)[size_t(i)]; }
    PWButton* btnPage(int i) const { return btnPage_[size_t(i)]; }
    PWButton* btnBrowser() const { return btnBrowser_; }
    PWButton* btnSave() const { return btnSave_; }
    PWButton* btnCompare() const { return btnCompare_; }
    PWButton* btnArpLock() const { return btnArpLock_; }
    PWButton* btnArpCopy() const { return btnArpCopy_; }
    PWButton* btnArpPaste() const { return btnArpPaste_; }
    PWButton* btnArpReset() const { return btnArpReset_; }
    PWNode* btnRead() const { return btnRead_; }
    PWNode* btnWrite() const { return btnWrite_; }
    PWNode* btnClose() const { return btnClose_; }
    PWLabel* presetNameLabel() const { return presetNameLabel_; }
    PWNodeGroup* groupMenu() const { return groupMenu_; }
    PWNodeGroup* groupGui() const { return groupGui_; }
    PWNodeGroup* groupPage(int i) const { return groupPage_[size_t(i)]; }
    PWNode* pageBg(int i) const { return pageBg_[size_t(i)]; }
    PWNode* pageLogo(int i) const { return pageLogo_[size_t(i)]; }
    PWNode* menuBg() const { return menuBg_; }
    PWNode* menuMiddleBg() const { return menuMiddleBg_; }
    PWNode* menuAutoBg() const { return menuAutoBg_; }
    PWNode* arpStepSwitch(int i) const { return arpStepSwitch_[size_t(i)]; }
    PWNode* arpStepLegatoSwitch(int i) const { return arpStepLegatoSwitch_[size_t(i)]; }
    PWNode* arpStepBg(int i) const { return arpStepBg_[size_t(i)]; }
    PWNode* arpStepVelLengthRect(int i) const { return arpStepVelLengthRect_[size_t(i)]; }
    PWLabel* arpStepPitchLabel(int i) const { return arpStepPitchLabel_[size_t(i)]; }
    PWLabel* arpStepNumberLabel(int i) const { return arpStepNumberLabel_[size_t(i)]; }
    const platform::CGRect& arpStepVelLengthFrame(int i) const { return arpStepVelLengthFrame_[size_t(i)]; }
    float wAllSteps() const { return wAllSteps_; }
    /** The header's touch areas, in menu coordinates. */
    struct MenuRects {
        platform::CGRect browser, save, compare, presetName, prev, next, read, write, automator;
        std::array<platform::CGRect, kPageCount> pages;
    };
    const MenuRects& menuRects() const { return menuRects_; }
    uint64_t lastTouchTime() const { return lastTouchTime_; }
    int arpStepVelLengthTouchIndex() const { return arpStepVelLengthTouchIndex_; }
    const std::optional<Synthelle::ArpParams>& arpClipboard() const { return arpClipboard_; }

private:
    /** The synth panel's resolved target: the selected track (exactly a MIDI track) and its synth. */
    struct Target {
        std::shared_ptr<MidiTrack> track;
        Synthelle* synth = nullptr;
        explicit operator bool() const { return synth != nullptr; }
    };
    static Target target();
    static std::shared_ptr<MidiTrack> exactMidiTrack();

    // Building (SynthelleView.cpp)
    void buildHeader();
    void buildPageFrames();
    void buildPage0();
    void buildPage1();
    void buildPage2();
    void buildPage3();
    void buildSteps();
    void buildSpotlights();
    void observeNotices();
    void initVerticalSwitch(VerticalSwitch& sw, int page, const std::string& upper, const std::string& lower,
                            int alignment);
    void initValuePanel(ValuePanel& panel, int page, const std::string& title, int widthType);
    PWKnob* addKnob(int page, int32_t param, const char* title, const char* scale, int cap, uint32_t baseShift,
                    float minAngle, float maxAngle, int steps);
    PWLabel* addSectionLabel(int page, const char* text);
    PWNode* addDivider(int page);
    PWButton* addMenuButton(PWNodeGroup& group, uint16_t z, const char* text, bool tightSpacing);
    /** Render thread: the pictures shown only while the panel shows. */
    void loadPictures(bool load);
    void bindControls();

    // Layout (SynthelleLayout.cpp)
    void layoutMenu(double W, double h);
    void layoutPage0(double W);
    void layoutPage1(double W);
    void layoutPage2(double W);
    void layoutPage3(double W, double V);
    void layoutSpotlights();
    /** Widens the titles of the page's knobs and the labels of its switches to the room beside
        their controls, so that they show whole where the control alone is too narrow. */
    void giveLabelsRoom(int page, double W);
    void setVerticalSwitchFrame(VerticalSwitch& sw, platform::CGPoint pos);
    void setValuePanelFrame(ValuePanel& panel, platform::CGPoint pos);
    void layoutSections(int page, const std::vector<double>& starts, const std::vector<double>& widths);

    // Display (SynthelleDisplay.cpp)
    void showSwitch(const VerticalSwitch& sw, double value, double onValue);
    void showPanelText(const PanelBinding& binding, const std::string& text);
    void showTempo(bool synced, double tempoValue, float songTempo);
    void showStep(int step, const Synthelle::ParameterRead& read);
    static int32_t stepParam(int32_t kind, int step);

    // Touches (SynthelleTouches.cpp)
    platform::CGPoint rootPoint(platform::CGPoint scene) const;
    platform::CGPoint pagePoint(platform::CGPoint root) const;
    PWKnob* knobAt(int page, platform::CGPoint p, int32_t* param) const;
    const PanelBinding* panelAt(int page, platform::CGPoint p) const;
    bool panelTouchable(const PanelBinding& binding) const;
    int stepPitchLabelAt(platform::CGPoint p) const;
    bool menuTouchEnded(platform::CGPoint s, platform::CGPoint p);
    bool pageSwitchTouchEnded(int page, platform::CGPoint s, platform::CGPoint p, const Target& t);
    bool stepToolTouchEnded(platform::CGPoint s, platform::CGPoint p, const Target& t);
    bool stepRowTouchEnded(platform::CGPoint s, platform::CGPoint p, const Target& t);
    void knobTouchEnded(int page, platform::CGPoint s, platform::CGPoint p, bool movedAmply, const Target& t);
    void moveStepBar(platform::CGPoint p, const Target& t);
    void toggleStep(int step, const Target& t);
    void tapStep(int step, const Target& t);
    bool doubleTapped() const;
    /** At a drag's start: the value it changes. */
    void beginGesture(const Target& t, int32_t param);
    /** At a drag's end with the control's value: one undo step when the drag changed it (the
        synth applies a change with its next block, so its own value may still be the old),
        unless it went into automation, whose recording the transport's stop saves. */
    void endGesture(const Target& t, float value);

    // Presets (SynthellePresets.cpp)
    void reportError(const std::string& text) const;

    const GuiConstants& constants_;
    std::atomic<bool> requestedVisible_{false};
    uint64_t lastTouchTime_ = 0;
    int8_t arpStepVelLengthTouchIndex_ = -1;
    /** The parameter a knob or slider drag changes (-1: none) and its value at the start. */
    int32_t gestureParam_ = -1;
    double gestureStartValue_ = 0;
    platform::CGPoint arpStepVelLengthTouchStartPos_;
    double arpStepVelLengthTouchStartVel_ = 0, arpStepVelLengthTouchStartLength_ = 0;
    platform::CGPoint arpStepPitchLabelSwipeStartPos_;
    double arpStepPitchLabelSwipeStartValue_ = 0;
    std::optional<Synthelle::ArpParams> arpClipboard_;
    PresetWriter presetWriter_;
    ErrorReporter errorReporter_;

    // Header
    PWNodeGroup* groupMenu_ = nullptr;
    PWNode* menuBg_ = nullptr;
    PWNode* menuMiddleBg_ = nullptr;
    PWNode* menuAutoBg_ = nullptr;
    PWButton* btnBrowser_ = nullptr;
    PWButton* btnSave_ = nullptr;
    PWButton* btnCompare_ = nullptr;
    PWNode* btnRead_ = nullptr;
    PWNode* btnWrite_ = nullptr;
    std::array<PWButton*, kPageCount> btnPage_{};
    MenuRects menuRects_;
    PWLabel* presetNameLabel_ = nullptr;
    PWNode* btnClose_ = nullptr;

    // Pages
    PWNodeGroup* groupGui_ = nullptr;
    std::array<PWNodeGroup*, kPageCount> groupPage_{};
    std::array<PWNode*, kPageCount> pageBg_{}, pageLogo_{};
    std::array<std::map<int32_t, PWKnob*>, kPageCount> knobParams_;
    std::array<std::vector<PWNode*>, kPageCount> spotlights_;
    std::array<std::vector<PWLabel*>, kPageCount> sectionLabels_;
    std::array<std::vector<PWNode*>, kPageCount> sectionDividers_;

    // Page 0
    VerticalSwitch btnGlide_, btnPoly_, btnNoise_;
    PWKnob* glideKnob_ = nullptr;
    PWKnob* octaveKnob_ = nullptr;
    PWKnob* osc1WaveKnob_ = nullptr;
    PWKnob* osc1GainKnob_ = nullptr;
    PWKnob* osc1CoarseKnob_ = nullptr;
    PWKnob* osc1FineKnob_ = nullptr;
    PWKnob* osc2WaveKnob_ = nullptr;
    PWKnob* osc2GainKnob_ = nullptr;
    PWKnob* osc2CoarseKnob_ = nullptr;
    PWKnob* osc2FineKnob_ = nullptr;
    PWKnob* noiseKnob_ = nullptr;
    PWLabel* polyTitleLabel_ = nullptr;
    PWLabel* pitchbendTitleLabel_ = nullptr;
    ValuePanel voicesPanel_, pitchDownPanel_, pitchUpPanel_;

    // Page 1
    PWKnob* filterEnvKnob_ = nullptr;
    PWKnob* filterVelKnob_ = nullptr;
    PWKnob* filterCutoffKnob_ = nullptr;
    PWKnob* filterResKnob_ = nullptr;
    PWKnob* filterFollowKnob_ = nullptr;
    PWKnob* ampLevelKnob_ = nullptr;
    PWKnob* ampVelocityKnob_ = nullptr;
    PWNode* filterAdsrIcon_ = nullptr;
    PWNode* ampAdsrIcon_ = nullptr;
    std::array<PWSlider*, 4> filterSlider_{}, ampSlider_{};
    std::array<PWLabel*, 4> filterAdsrLabel_{}, ampAdsrLabel_{};

    // Page 2
    PWKnob* lfoRateKnob_ = nullptr;
    PWKnob* lfoPitchKnob_ = nullptr;
    PWKnob* lfoCutoffKnob_ = nullptr;
    PWKnob* lfoPwmKnob_ = nullptr;
    PWKnob* modFreqKnob_ = nullptr;
    PWKnob* modDepthKnob_ = nullptr;
    PWKnob* modCutoffKnob_ = nullptr;
    PWKnob* chorusRateKnob_ = nullptr;
    PWKnob* chorusDepthKnob_ = nullptr;
    PWKnob* chorusMixKnob_ = nullptr;
    PWKnob* delayFeedbackKnob_ = nullptr;
    PWKnob* delayMixKnob_ = nullptr;
    VerticalSwitch btnChorus_, btnDelay_;
    ValuePanel delayTimePanel_;

    // Page 3
    PWNode* page4SectionDivider_ = nullptr;
    float wAllSteps_ = 0;
    PWNode* arpStepPanel_ = nullptr;
    PWNode* arpStepPanelTopShadow_ = nullptr;
    PWNode* arpStepPanelBottomShadow_ = nullptr;
    PWNode* arpStepPanelLeftShadow_ = nullptr;
    PWNode* arpStepPanelRightShadow_ = nullptr;
    PWNode* arpStepPitchBg_ = nullptr;
    PWNode* arpStepVelLengthBg_ = nullptr;
    PWLabel* arpPitchTitleLabel_ = nullptr;
    PWLabel* arpVelLengthTitleLabel_ = nullptr;
    PWLabel* arpLegatoTitleLabel_ = nullptr;
    std::array<PWNode*, kStepCount> arpStepBg_{}, arpStepSwitch_{}, arpStepVelLengthRect_{}, arpStepLegatoSwitch_{};
    std::array<PWLabel*, kStepCount> arpStepNumberLabel_{}, arpStepPitchLabel_{};
    std::array<platform::CGRect, kStepCount> arpStepVelLengthFrame_{};
    VerticalSwitch btnArpEnabled_, btnArpLoop_, btnArpHold_, btnArpSync_;
    ValuePanel arpModePanel_, arpRestartModePanel_, arpTriggerModePanel_, arpKeyModePanel_, arpTempoPanel_,
        arpTempoScalePanel_;
    PWKnob* arpOctaveKnob_ = nullptr;
    PWKnob* arpSwingKnob_ = nullptr;
    PWKnob* arpGateScaleKnob_ = nullptr;
    PWButton* btnArpLock_ = nullptr;
    PWButton* btnArpCopy_ = nullptr;
    PWButton* btnArpPaste_ = nullptr;
    PWButton* btnArpReset_ = nullptr;

    // Bindings by parameter id, in hit-test order per page
    std::vector<SwitchBinding> switches_;
    std::vector<PanelBinding> panels_;
    /** Every id a full refresh reads, and those it shows as text. */
    std::vector<int32_t> refreshIds_, refreshTextIds_;

    /** Held while a refresh reads the synth and shows what it read, so that refreshes on
        the notices' queues never show an older value after a newer one. */
    std::recursive_mutex refreshLock_;
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
