#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "View/Effects/HostedViewOverlay.h"
#include "View/Instr/InstrPanelView.h"
#include "platform/AudioUnit.h"
#include "platform/NotificationCenter.h"


namespace tonaro {

class GuiConstants;
class MidiTrack;
class PWNode;
class PWNodeGroup;
class SNAudioUnitExtNode;
class Sonnery;

/** The instrument rack's panel of a hosted Audio Unit instrument: a menu bar (browser,
    fullscreen, automation read, write and editor, close) over a body in which the unit's own
    view is laid over the scene graph through the window's overlay host. While the unit's view
    is shown the engine may not idle; hiding it allows idling again unless the song plays and
    saves one undo step when the unit's parameters changed meanwhile. Touches and notices reach
    it on the main thread; overlay work runs on the main thread (the caller waits). */
class AUInstrView : public InstrPanelView {
public:
    static constexpr int32_t kUndoTypeAudioUnit = 16;
    static constexpr int32_t kUndoTypeAutomationMode = 39;
    /** Widest unit view for its height with the high-resolution setting on. */
    static constexpr double kHiDpiMaxAspect = HostedViewOverlay::kHiDpiMaxAspect;
    static constexpr uint32_t kStateDisabled = 2;

    /** `sonnery` and `host`: the shared ones for none. */
    AUInstrView(Pixwell& pixwell, PWNodeGroup* parent = nullptr, uint16_t z = 1, Sonnery* sonnery = nullptr,
                platform::OverlayHost* host = nullptr);
    ~AUInstrView() override;

    /** The unit view's frame in points for the body's absolute pixel frame. */
    static platform::CGRect auViewFrame(const platform::CGRect& absoluteRoot, double bodyHeight, double screenHeight,
                                        double screenScale, bool hiDpi);

    void setFrame(const platform::CGRect& frame) override;
    /** Acts also without a change: showing refreshes and asks for the unit's view again. */
    void setVisible(bool visible) override;
    void update() override;
    void updateAutomationBtns();
    void toggleInstrBrowser();
    void closeInstrBrowser();
    void fadeInBgWithTexture();
    /** A popup opens: the rack hides while the unit's view is shown. */
    void hideViewAndRack();
    /** A popup closed: the rack comes back when this panel hid it. */
    void popupClosed();
    void readWriteBtnTouched(bool write);
    void automatorBtnTouched();
    void touchEnded(const PWTouch& touch) override;

    // The unit's view
    platform::CGRect getAUViewFrame();
    void autoSetAUViewFrame();
    void setFullscreen(bool fullscreen);
    bool fullscreen() const { return fullscreen_.load(); }
    void showView();
    /** Once per shown period: re-frames, clears the node's old state, saves an undo step
        when the unit changed, lets the engine idle. */
    void hideView();
    void hideAUXView();
    /** Removes the unit's view; a second call while one runs does nothing. */
    void unloadView();
    void SNAudioUnitExtConnected(const platform::Notification& notification);
    void saveUndo();
    void allowSonneryIdle(bool allow);
    void resetParamChangeFlag();

    /** Tests: where the panel's undo steps go instead of the project's background save. */
    void setSaveForTesting(std::function<void(int32_t undoType, uint16_t trackNumber)> save) {
        save_ = std::move(save);
    }
    bool closedByPopup() const { return closedByPopup_.load(); }
    void setClosedByPopup(bool v) { closedByPopup_.store(v); }
    bool unitViewHidden() const { return hidden_.load(); }
    std::shared_ptr<platform::AUViewController> auViewController() const;
    std::shared_ptr<platform::OverlayView> workaroundView() const;
    const std::array<platform::AUAudioUnitViewConfiguration, 2>& auViewConfigs() const { return auViewConfigs_; }

    // Parts (tests)
    PWNodeGroup* groupMenu() const { return groupMenu_; }
    PWNodeGroup* groupGui() const { return groupGui_; }
    PWNode* btnBrowser() const { return btnBrowser_; }
    PWNode* btnFullscreen() const { return btnFullscreen_; }
    PWNode* btnRead() const { return btnRead_; }
    PWNode* btnWrite() const { return btnWrite_; }
    PWNode* btnAutomator() const { return btnAutomator_; }
    PWNode* btnClose() const { return btnClose_; }
    PWNode* bgWithTexture() const { return bgWithTexture_; }
    PWNode* spinner() const { return spinner_; }

protected:
    /** After the unit's view left the host, while the release still holds off a second
        one (tests overlap two releases here). */
    virtual void viewReleased();

private:
    void buildNodes();
    void observeNotices();
    std::shared_ptr<MidiTrack> selectedTrack() const;
    std::shared_ptr<SNAudioUnitExtNode> selectedNode() const;
    void viewControllerArrived(const std::shared_ptr<platform::AUViewController>& controller);
    int32_t automationTarget() const;

    const GuiConstants& constants_;
    Sonnery* sonnery_;
    std::function<void(int32_t, uint16_t)> save_;
    HostedViewOverlay overlay_;
    std::atomic<bool> hidden_{true};
    std::atomic<bool> closedByPopup_{false};
    std::atomic<bool> fullscreen_{false};
    std::array<platform::AUAudioUnitViewConfiguration, 2> auViewConfigs_{};

    PWNodeGroup* groupMenu_ = nullptr;
    PWNode* menuBg_ = nullptr;
    PWNode* leftDivider_ = nullptr;
    PWNode* btnBrowser_ = nullptr;
    PWNode* btnFullscreen_ = nullptr;
    PWNode* btnRead_ = nullptr;
    PWNode* btnWrite_ = nullptr;
    PWNode* btnAutomator_ = nullptr;
    PWNode* btnClose_ = nullptr;
    PWNodeGroup* groupGui_ = nullptr;
    PWNode* bg_ = nullptr;
    PWNode* bgWithTexture_ = nullptr;
    PWNode* spinner_ = nullptr;
    std::vector<platform::ObserverToken> observers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // watched by queued tasks
};

} // namespace tonaro
