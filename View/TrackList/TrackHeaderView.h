#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "View/Controllers/ViewTemplate.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class PWLabel;
class PWNode;
class PWNodeGroup;
class PWTexture;
class PopupView;
class TrackTemplate;

/** The strip at the left end of a track row: colour stripe, number, name, icon and the mute,
    solo, record-arm, input-monitor and freeze buttons. Observes "bgColorChanged" on the main
    thread, as every view (ViewTemplate); unfreezing runs on a global queue. */
class TrackHeaderView : public ViewTemplate {
public:
    enum Button : uint8_t { kMute, kSolo, kArm, kMonitor, kFreeze, kButtonCount };

    /** What the buttons drive; the shared project, song, sequencer and popups by default. */
    struct Actions {
        std::function<bool()> playing;
        /** The inter-app routing client is connected to this app itself. */
        std::function<bool()> routingConnectedToSelf;
        std::function<void(bool)> setPlaying;
        std::function<void()> saveInBackground;
        std::function<void(const std::shared_ptr<TrackTemplate>&)> freezeTrack;
        /** Called on the global default-priority queue. */
        std::function<void(const std::shared_ptr<TrackTemplate>&)> unfreezeTrack;
        /** Asks before unfreezing; `ok` runs on confirmation. */
        std::function<void(const std::string& title, const std::string& text, std::function<void()> ok)>
            confirm;
        /** The song is being rebuilt, and where the refusal is told; empty: the shared project
            and popups. */
        std::function<bool()> rebuilding;
        std::function<void(std::shared_ptr<PopupView>)> showPopup;
        static Actions shared();
    };

    TrackHeaderView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z);
    explicit TrackHeaderView(PWNodeGroup* group = nullptr, uint16_t z = 1);
    ~TrackHeaderView() override;

    void setActions(Actions actions) { actions_ = std::move(actions); }
    void setFrame(const platform::CGRect& frame) override;
    const std::shared_ptr<TrackTemplate>& track() const { return track_; }
    void setTrack(std::shared_ptr<TrackTemplate> track);
    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    /** Colours, texts, button states, visibility and icon from the track. */
    void update();

    void muteBtnTouched();
    void soloBtnTouched();
    void armBtnTouched();
    void monitorBtnTouched();
    void freezeBtnTouched();
    /** Main thread. A tap of the unfreeze waits for the freeze file's digest to answer. */
    bool unfreezeAnswerPending() const { return !unfreezeAnswer_.expired(); }
    void iconTouched();
    void bgTouched();

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch&) override {}
    /** A tap acts on the first visible button containing its start and end, else the background. */
    void touchEnded(const PWTouch& touch) override;

    PWNode& button(Button b) { return *buttons_[b]; }
    PWNode& icon() { return *icon_; }
    PWNode& iconBg() { return *iconBg_; }
    PWNode& bg() { return *bg_; }
    PWLabel& labelNumber() { return *labelNumber_; }
    PWLabel& labelName() { return *labelName_; }

private:
    void build();
    void layout(const platform::CGRect& frame);
    bool isAudioTrack() const;
    bool monitorAvailable() const;
    void updateVisibility(bool monitorUsable);
    void updateIcon();
    /** Tells the user and answers true while the song is being rebuilt: the buttons' edits
        would go with the song being replaced. */
    bool refusedWhileRebuilding() const;
    void saveUnlessPlaying();
    /** Unfreezes the track on the global default-priority queue; safe after the header is gone. */
    std::function<void()> unfreezeTask() const;

    Actions actions_;
    std::shared_ptr<TrackTemplate> track_;
    std::weak_ptr<void> unfreezeAnswer_; // alive while a tap of the unfreeze waits for its answer
    bool highlighted_ = false;
    PWNode* bg_ = nullptr;
    PWNode* colorStripe_ = nullptr;
    PWNode* titleStripe_ = nullptr;
    PWNode* iconBg_ = nullptr;
    PWNode* icon_ = nullptr;
    std::shared_ptr<PWTexture> audioTexture_;
    PWLabel* labelNumber_ = nullptr;
    PWLabel* labelName_ = nullptr;
    std::array<PWNode*, kButtonCount> buttons_{};
    PWNode* bottomLine_ = nullptr;
    platform::ObserverToken bgColorObserver_;
};

} // namespace tonaro
