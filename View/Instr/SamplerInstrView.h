#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "View/Instr/InstrPanelView.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class GuiConstants;
class Instrument;
class MidiTrack;
class PWLabel;
class PWNode;
class PWNodeGroup;
class PWSlider;

/** The instrument rack's panel for a sampler instrument: its name, the pitch-bend range and
    volume sliders, an envelope graph with attack and release handles, the save-default button
    and the buttons that close the rack, open the browser, step through instruments and open the
    sampler editor. Values belong to the selected MIDI track and the sampler's instrument; the
    panel keeps none. Touches and notices reach it on the main thread, its pictures load on the
    render thread (setVisibleLoadingPictures); layout and refresh bracket their node changes
    with a rendering pause. */
class SamplerInstrView final : public InstrPanelView {
public:
    /** Undo type of the track's instrument settings. */
    static constexpr int32_t kUndoTypeInstrument = 8;
    static constexpr float kMaxGain = 3.9810717f;
    static constexpr float kMaxAttack = 3.0f;
    static constexpr float kMinRelease = 0.01f, kMaxRelease = 10.0f;
    static constexpr double kDoubleTapSeconds = 0.5;
    static constexpr double kSavedFlashSeconds = 0.3;

    explicit SamplerInstrView(Pixwell& pixwell, PWNodeGroup* parent = nullptr, uint16_t z = 1);
    ~SamplerInstrView() override;

    void setFrame(const platform::CGRect& frame) override;
    /** The body picture loads after the frame, then the panel shows and refreshes on the main
        thread; hidden on the main thread, it unloads after the next frame. The last request wins. */
    void setVisible(bool visible) override;
    void update() override;

    // Controls (Part of the touch queue's work)
    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;
    /** Envelope-group points. */
    void attackHandleTouched(platform::CGPoint point);
    void releaseHandleTouched(platform::CGPoint point);
    /** Body points. */
    void pitchbendSliderTouched(platform::CGPoint point);
    void volumeSliderTouched(platform::CGPoint point);
    void saveEnvelopeAsDefault();
    void instrNameLabelTouched();
    /** On a global queue, after every lock is released: "toggleSamplerEditor". */
    void editInstrBtnTouched();
    void editBtnTouched() { setEditMode(!editMode_.load()); }
    void setEditMode(bool on);
    bool editMode() const { return editMode_.load(); }
    bool instrEdited() const { return instrEdited_.load(); }
    void setInstrEdited(bool edited);
    void toggleInstrBrowser();
    void closeInstrBrowser();

    /** Renames the sampler's editable instrument after the typed text. Every step is
        checked: a refused move changes nothing, a later failure moves the file back and
        keeps the old instrument; the tracks that play the instrument itself (not another of
        its name) take the renamed one. Answers whether it was renamed. */
    bool renameInstrument(const std::string& text);

    // Parts (tests)
    PWNode* btnInstruments() const { return btnInstruments_; }
    PWNode* btnClose() const { return btnClose_; }
    PWNode* btnSaveDefault() const { return btnSaveDefault_; }
    PWNode* editInstrBtn() const { return editInstrBtn_; }
    PWNode* display() const { return display_; }
    PWNode* attackHandle() const { return attackHandle_; }
    PWNode* releaseHandle() const { return releaseHandle_; }
    PWNode* attackOverlay() const { return attackOverlay_; }
    PWNode* releaseOverlay() const { return releaseOverlay_; }
    PWNodeGroup* groupGui() const { return groupGui_; }
    PWNodeGroup* groupEnvelope() const { return groupEnvelope_; }
    PWSlider* pitchBendSlider() const { return pitchBendSlider_; }
    PWSlider* volumeSlider() const { return volumeSlider_; }
    PWLabel* pitchBendValueLabel() const { return pitchBendValueLabel_; }
    PWLabel* volumeValueLabel() const { return volumeValueLabel_; }
    PWLabel* instrNameLabel() const { return instrNameLabel_; }
    const platform::CGRect& btnPrevRect() const { return btnPrevRect_; }
    const platform::CGRect& btnNextRect() const { return btnNextRect_; }
    uint64_t lastTouchTime() const { return lastTouchTime_.load(); }

private:
    void buildNodes();
    void buildSliders();
    void buildEnvelope();
    void observeNotices();
    void refreshValueLabels();
    /** The selected MIDI track when it plays a sampler instrument and the project is idle. */
    std::shared_ptr<MidiTrack> samplerTrack() const;
    platform::CGPoint bodyPoint(platform::CGPoint scene) const;
    platform::CGPoint envelopePoint(platform::CGPoint scene) const;
    /** The handle's frame in body coordinates, doubled about its centre. */
    platform::CGRect handlePickRect(const PWNode& handle) const;
    bool tapped(const platform::CGRect& frame, const PWTouch& touch) const;
    void resetVolume();
    void saveUndo() const;
    bool moveInstrFile(const std::string& from, const std::string& to) const;

    const GuiConstants& constants_;
    std::atomic<bool> editMode_{false};
    std::atomic<bool> instrEdited_{false};
    std::atomic<uint64_t> lastTouchTime_{0};
    std::atomic<bool> requestedVisible_{false};
    /** Touch handlers (main thread): the value of the handle dragged when its touch began. */
    float handleValueAtStart_ = 0;

    PWNode* btnInstruments_ = nullptr;
    PWSlider* pitchBendSlider_ = nullptr;
    PWLabel* pitchBendLabel_ = nullptr;
    PWLabel* pitchBendValueLabel_ = nullptr;
    PWSlider* volumeSlider_ = nullptr;
    PWLabel* volumeLabel_ = nullptr;
    PWLabel* volumeValueLabel_ = nullptr;
    PWNode* btnClose_ = nullptr;
    PWNodeGroup* groupGui_ = nullptr;
    PWNode* bg_ = nullptr;
    PWNode* display_ = nullptr;
    platform::CGRect btnPrevRect_;
    platform::CGRect btnNextRect_;
    PWLabel* instrNameLabel_ = nullptr;
    PWNode* editInstrBtn_ = nullptr;
    PWNode* btnSaveDefault_ = nullptr;
    PWNodeGroup* groupEnvelope_ = nullptr;
    PWLabel* attackLabel_ = nullptr;
    PWLabel* releaseLabel_ = nullptr;
    PWNode* attackHandle_ = nullptr;
    PWNode* releaseHandle_ = nullptr;
    PWNode* attackOverlay_ = nullptr;
    PWNode* releaseOverlay_ = nullptr;
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
