#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Model/Project/Chord.h"
#include "View/Instr/InstrPanelView.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class GuiConstants;
class MidiTrack;
class PWLabel;
class PWNode;
class PWNodeGroup;
class PWSlider;

/** The instrument rack's panel of the app's sample-based instruments and drum kits: the
    instrument's name with previous and next zones, thirteen category buttons that load one
    instrument each, two rows of four preview pads played with the touch's velocity, an envelope
    display with attack and release handles and, on the edit page, the pitch-bend range slider.
    It works on the selected MIDI track and keeps no values of its own. Touches and notices
    reach it on the main thread, its pictures load on the render thread
    (setVisibleLoadingPictures); layout and refresh bracket their node changes with a rendering
    pause. */
class SonimoView final : public InstrPanelView {
public:
    static constexpr int kCategoryCount = 13;
    static constexpr int kPadCount = 4;
    static constexpr int32_t kUndoTypeInstrument = 8;
    static constexpr float kMaxEnvelopeSeconds = 3.0f;
    static constexpr float kMinRelease = 0.01f;
    /** Velocity of every pad while touch velocity is off. */
    static constexpr float kFixedVelocity = 0.7874f;
    /** Instrument id loaded and category lit per category button. */
    struct CategoryButton {
        const char* word;
        uint32_t instrId;
        uint16_t category;
    };
    static const std::array<CategoryButton, kCategoryCount> kCategories;

    explicit SonimoView(Pixwell& pixwell, PWNodeGroup* parent = nullptr, uint16_t z = 1);
    ~SonimoView() override;

    void setFrame(const platform::CGRect& frame) override;
    /** The body picture loads first, then the panel shows, refreshes and fills the pads on the
        main thread after the frame; hidden on the main thread, the picture unloads after the next
        frame. The last request wins. */
    void setVisible(bool visible) override;
    void update() override;
    void updatePadAssignments();
    void setEditMode(bool on);
    bool editMode() const { return editMode_; }
    void editBtnTouched() { setEditMode(!editMode_); }
    void toggleInstrBrowser();
    void closeInstrBrowser();

    static std::string getStringForChordType(int32_t type);
    static std::string getNameOfChord(Chord chord, bool withOctave);
    /** 0.2 at half the pad's width from its centre or farther, 1.0 at the centre; the fixed
        velocity while touch velocity is off; 1.0 for an index above 3. Body point. */
    float getVelocityFromPoint(platform::CGPoint p, uint16_t pad, bool mono) const;
    void triggerMonoPad(uint16_t pad, float velocity);
    void triggerPolyPad(uint16_t pad, float velocity);
    void releaseMonoPad(uint16_t pad);
    void releasePolyPad(uint16_t pad);
    /** Envelope-group points. */
    void attackHandleTouched(platform::CGPoint p);
    void releaseHandleTouched(platform::CGPoint p);
    /** Saves an undo step on every call. */
    void pitchbendSliderTouched(platform::CGPoint p);
    void categoryBtnTouched(int index);

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    // Parts (tests)
    PWNodeGroup* groupGui() const { return groupGui_; }
    PWNodeGroup* groupMenu() const { return groupMenu_; }
    PWNodeGroup* groupEnvelope() const { return groupEnvelope_; }
    PWNodeGroup* groupEdit() const { return groupEdit_; }
    PWNode* btnBrowser() const { return btnBrowser_; }
    PWNode* btnClose() const { return btnClose_; }
    PWNode* categoryBtn(int i) const { return categoryBtn_[size_t(i)]; }
    PWNode* editBtn() const { return editBtn_; }
    PWNodeGroup* padGroup(int i, bool mono) const { return (mono ? groupPadsMono_ : groupPadsPoly_)[size_t(i)]; }
    PWNode* pad(int i, bool mono) const { return (mono ? padsMono_ : padsPoly_)[size_t(i)]; }
    PWLabel* padLabel(int i, bool mono) const { return (mono ? padLabelsMono_ : padLabelsPoly_)[size_t(i)]; }
    PWLabel* padPolyLabel() const { return padPolyLabel_; }
    PWLabel* instrNameLabel() const { return instrNameLabel_; }
    PWNodeGroup* attackHandle() const { return attackHandleGroup_; }
    PWNodeGroup* releaseHandle() const { return releaseHandleGroup_; }
    PWSlider* pitchbendSlider() const { return pitchbendSlider_; }
    const platform::CGRect& btnPrevRect() const { return btnPrevRect_; }
    const platform::CGRect& btnNextRect() const { return btnNextRect_; }
    int8_t monoPadKey(int i) const { return monoPadKeys_[size_t(i)]; }
    const Chord& polyPadChord(int i) const { return polyPadChords_[size_t(i)]; }

private:
    void buildMenu();
    void buildDisplay();
    void buildPads();
    void buildEnvelope();
    void buildEditPage();
    void observeNotices();
    /** The selected MIDI track while the panel is shown and the project is idle. */
    std::shared_ptr<MidiTrack> shownTrack() const;
    platform::CGPoint bodyPoint(platform::CGPoint scene) const;
    platform::CGRect handlePickRect(PWNodeGroup& handle) const;
    platform::CGRect sliderTouchRect() const;
    /** Pads in hit order: mono 0, poly 0, mono 1, ...; the touch mark of pad i is i + 1
        (mono) or -(i + 1) (poly). */
    int32_t padHit(platform::CGPoint p, int32_t skipMark) const;
    void playPad(int32_t mark, platform::CGPoint p);
    void releasePadOfMark(int32_t mark);
    PWNodeGroup* groupOfMark(int32_t mark) const;
    void sendKeys(const ChordKeys& keys, bool on, float velocity) const;

    const GuiConstants& constants_;
    bool editMode_ = false;
    std::atomic<bool> requestedVisible_{false};
    std::array<int8_t, kPadCount> monoPadKeys_{};
    std::array<Chord, kPadCount> polyPadChords_{};

    PWNodeGroup* groupMenu_ = nullptr;
    PWNode* menuBg_ = nullptr;
    PWNode* leftDivider_ = nullptr;
    PWNode* btnBrowser_ = nullptr;
    PWNode* btnClose_ = nullptr;
    PWNodeGroup* groupGui_ = nullptr;
    PWNode* bg_ = nullptr;
    PWNode* logo_ = nullptr;
    PWNode* display_ = nullptr;
    platform::CGRect btnPrevRect_, btnNextRect_;
    PWLabel* instrNameLabel_ = nullptr;
    std::array<PWNode*, kCategoryCount> categoryBtn_{};
    PWNode* editBtn_ = nullptr;
    PWLabel* padMonoLabel_ = nullptr;
    PWLabel* padPolyLabel_ = nullptr;
    std::array<PWNodeGroup*, kPadCount> groupPadsMono_{}, groupPadsPoly_{};
    std::array<PWNode*, kPadCount> padsMono_{}, padsPoly_{};
    std::array<PWLabel*, kPadCount> padLabelsMono_{}, padLabelsPoly_{};
    PWNodeGroup* groupEnvelope_ = nullptr;
    PWNodeGroup* attackHandleGroup_ = nullptr;
    PWNodeGroup* releaseHandleGroup_ = nullptr;
    PWNode* attackOverlay_ = nullptr;
    PWNode* releaseOverlay_ = nullptr;
    PWNodeGroup* groupEdit_ = nullptr;
    PWLabel* pitchbendLabel_ = nullptr;
    PWSlider* pitchbendSlider_ = nullptr;
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
