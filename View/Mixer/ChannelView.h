#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Pixwell/Nodes/PWColor.h"
#include "View/Controllers/ViewTemplate.h"
#include "View/Inspector/LifeGuard.h"
#include "View/Inspector/SectionActions.h"
#include "View/Popup/RefusableGesture.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class PWLabel;
class PWNode;
class PWSlider;
class PWTexture;
class SNBus;
class TrackTemplate;

/** One channel strip of the mixer: colour stripe, number, name and icon of a track, the mute,
    solo, automation read and write, inserts, input-monitor and record-arm buttons, a fader with
    its dB label, a pan slider, the stereo-output label and two level meters with clip lights.
    Taps and drags change the track through the model services and save with an undo step.
    Touches arrive on the main thread, relative to the strip's parent, and the meters follow
    "levelMetering" there; the inserts button's refresh runs at the main loop's next turn, and a
    clip-light reset on a global queue hands its redraw to the main thread. The base of the output and
    global strips. */
class ChannelView : public ViewTemplate {
public:
    /** The fader's top: +12 dB as a linear gain. */
    static constexpr float kMaxGain = 3.9810717f;
    /** Levels below this draw no bar. */
    static constexpr float kLevelThreshold = 4e-9f;
    /** Exponent of the meter's power law. */
    static constexpr float kMeterExponent = 0.2f;
    /** How far a bar falls per update, in fractions of its full height. */
    static constexpr float kMeterFall = 0.05f;
    /** Seconds within which a second tap on a slider is a double tap. */
    static constexpr double kDoubleTapSeconds = 0.5;
    // Undo types
    static constexpr int32_t kUndoVolume = 6;
    static constexpr int32_t kUndoPan = 7;
    static constexpr int32_t kUndoAutomationMode = 39;
    // Automation types
    static constexpr uint32_t kVolumeType = 1;
    static constexpr uint32_t kPanType = 2;
    // Touch phases
    static constexpr int64_t kPhaseBegan = 0;
    static constexpr int64_t kPhaseEnded = 3;

    explicit ChannelView(PWNodeGroup* parent = nullptr, uint16_t z = 1);
    ChannelView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    ~ChannelView() override;

    void setActions(SectionActions actions) { actions_ = std::move(actions); }

    // Creation and layout

    void setFrame(const platform::CGRect& frame) override;
    /** Showing redraws the meters, hiding empties them. */
    void setVisible(bool visible) override;
    std::shared_ptr<TrackTemplate> track() const;
    /** A different track is swapped under the strip's lock, then update() runs. */
    void setTrack(std::shared_ptr<TrackTemplate> track);
    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool showEffectBtn() const { return showEffectBtn_; }
    void setShowEffectBtn(bool show) { showEffectBtn_ = show; }
    bool insertPopupActive() const { return insertPopupActive_.load(); }
    bool touchMovesControl() const { return touchMovesControl_; }
    bool allowSelection() const { return allowSelection_; }
    void setAllowSelection(bool allow) { allowSelection_ = allow; }

    // Refresh

    /** Everything the strip shows, from the track. */
    virtual void update();
    /** Render thread. The meters from the bus (or the input monitor). */
    virtual void updateLevels();
    /** Render thread. Resizes and clips the bars; never builds a texture. */
    void drawLevels(const float* levels, const bool* clipping);
    void resetLevelBars();
    /** The fader position (0 bottom .. 1 top) of a gain. */
    static float faderPositionForGain(float gain);
    /** The output label's text of 1-based stereo output bus numbers. */
    static std::string outputLabelText(const std::vector<uint8_t>& outputBusNumbers);

    // Controls; the saved edits (read and write, the faders, their double taps) are refused
    // and told while the song is being rebuilt.

    virtual void muteBtnTouched();
    virtual void soloBtnTouched();
    /** false: the read button, true: the write button. */
    virtual void readWriteBtnTouched(bool write);
    virtual void effectBtnTouched();
    void hideInsertsPopup();
    virtual void armBtnTouched();
    virtual void monitorBtnTouched();
    virtual void outputLabelTouched();
    virtual void volumeSliderTouchedAt(platform::CGPoint point, int64_t phase);
    virtual void panSliderTouchedAt(platform::CGPoint point, int64_t phase);
    virtual void volumeSliderDoubleTapped();
    virtual void panSliderDoubleTapped();
    virtual void clippingLightsTouched();
    virtual void touchEndedForAutomationType(uint32_t type);

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    // Nodes

    PWNode* bg() const { return bg_; }
    PWNode* colorStripe() const { return colorStripe_; }
    PWNode* icon() const { return icon_; }
    PWLabel* numberLabel() const { return numberLabel_; }
    PWLabel* nameLabel() const { return nameLabel_; }
    PWNode* btnMute() const { return btnMute_; }
    PWNode* btnSolo() const { return btnSolo_; }
    PWNode* btnRead() const { return btnRead_; }
    PWNode* btnWrite() const { return btnWrite_; }
    PWNode* btnEffect() const { return btnEffect_; }
    PWNode* btnArm() const { return btnArm_; }
    PWNode* btnMonitor() const { return btnMonitor_; }
    PWSlider* volumeSlider() const { return volumeSlider_; }
    PWLabel* volumeLabel() const { return volumeLabel_; }
    PWSlider* panSlider() const { return panSlider_; }
    PWLabel* outputLabel() const { return outputLabel_; }
    PWNode* levelBar(int i) const { return levelBar_[i]; }
    /** A level bar's size when full. */
    const platform::CGSize& levelBarSizeMax() const { return levelBarSizeMax_; }
    PWNode* clippingLight(int i) const { return clippingLight_[i]; }
    const platform::CGRect& levelBarTouchRect() const { return levelBarTouchRect_; }

protected:
    std::recursive_mutex& stripLock() const { return lock_; }
    const SectionActions& actions() const { return actions_; }
    void setInsertPopupActive(bool active) { insertPopupActive_.store(active); }
    /** The strip and its two enclosing groups are shown. */
    bool enclosingGroupsVisible() const;
    /** Points of a touch relative to the strip. */
    std::pair<platform::CGPoint, platform::CGPoint> stripPoints(const PWTouch& touch) const;
    /** The node is visible and holds both points. */
    static bool tapOn(PWNode* node, platform::CGPoint end, platform::CGPoint start);
    /** The next mode of a target from `mode`, for the read or the write button. */
    static int32_t nextAutomationMode(int32_t mode, bool write);
    /** The bus's gain writes of a drag in three phases: `set(value, write, onlyIfChanged)`; from
        the phase that meets a rebuild of the song on, the drag writes and saves nothing. */
    void sliderDrag(PWSlider& slider, platform::CGPoint point, int64_t phase,
                    const std::function<void(float, bool, bool)>& set, uint32_t automationType,
                    int32_t undoType, uint16_t trackNumber);
    /** Runs the tap tests shared by every strip: true when a button or label took it. */
    bool tapButtons(platform::CGPoint end, platform::CGPoint start);

private:
    void build();
    PWNode* addButton(const std::array<const char*, 4>& textures, uint32_t sizeEntry);
    void layout();
    void updateIcon(const TrackTemplate& track);
    void computeLevelBarTouchRect();
    bool frozen() const;
    /** A tap on a slider arms or fires the double tap. */
    void sliderTapped(platform::CGPoint start);

    SectionActions actions_;
    mutable std::recursive_mutex lock_;
    std::shared_ptr<TrackTemplate> track_; // guarded by lock_
    bool highlighted_ = false;
    bool showEffectBtn_ = true;
    std::atomic<bool> insertPopupActive_{false};
    RefusableGesture sliderDrag_; // main thread: the fader or pan drag
    PWNode* bg_ = nullptr;
    PWNode* colorStripe_ = nullptr;
    PWNode* icon_ = nullptr;
    PWColor iconColor_, iconColorSel_;
    std::shared_ptr<PWTexture> audioTexture_;
    std::shared_ptr<PWTexture> noInstrumentTexture_;
    PWLabel* numberLabel_ = nullptr;
    PWLabel* nameLabel_ = nullptr;
    PWNode *btnMute_ = nullptr, *btnSolo_ = nullptr, *btnRead_ = nullptr, *btnWrite_ = nullptr,
           *btnEffect_ = nullptr, *btnArm_ = nullptr, *btnMonitor_ = nullptr;
    platform::CGSize levelBarSizeMax_;
    std::array<PWNode*, 2> levelBar_{};
    std::array<PWNode*, 2> clippingLight_{};
    PWSlider* volumeSlider_ = nullptr;
    PWLabel* volumeLabel_ = nullptr;
    PWSlider* panSlider_ = nullptr;
    PWLabel* outputLabel_ = nullptr;
    uint64_t lastTouchTime_ = 0;
    bool touchMovesControl_ = false;
    platform::CGPoint touchSliderOffset_;
    platform::CGRect levelBarTouchRect_;
    bool allowSelection_ = false;
    platform::ObserverToken automationObserver_, levelObserver_, hideInsertsObserver_;

protected:
    /** Declared last: queued tasks of the strip stop before its parts go. */
    LifeGuard life_;
};

} // namespace tonaro
