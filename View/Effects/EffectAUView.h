#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "View/Effects/EffectTemplateView.h"
#include "View/Effects/HostedViewOverlay.h"
#include "View/Inspector/LifeGuard.h"
#include "platform/AudioUnit.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class PWLabel;
class SNAudioUnitExtNode;
class SNEffectTemplate;

/** The panel of a hosted Audio Unit effect: no controls of its own, the unit's own view laid
    over the panel's area in a normal or a maximal height (never maximal for the app's own
    embedded plug-ins; the normal one shows their editors at their design size where the
    window is high enough, never higher than the maximal one), a dark background with a
    spinner while no view is shown. The view is requested once per showing; hiding it after a
    parameter changed there saves one undo step, none while the project undoes or redoes. A unit
    that failed to start (refused after it took the app down, among others) is said not to run
    over the dark background, with how to bring it back.
    Threads: the main thread's, as every view's (ViewTemplate): update() comes from the rack's
    notices and the panel's shown step there, and the overlay work runs there. */
class EffectAUView : public EffectTemplateView {
public:
    static constexpr uint32_t kNormalHeightEntry = 429;
    static constexpr uint32_t kMenuBarEntry = 151;
    static constexpr uint32_t kMenuEntry = 296;

    /** `overlays`: the window's for none. */
    EffectAUView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z,
                 platform::OverlayHost* overlays = nullptr);
    ~EffectAUView() override;

    /** Any thread. A hosted unit's effect whose unit failed to start: it does not run until the
        user chooses it again, and switching it on or off changes nothing. */
    static bool unitFailedToStart(const SNEffectTemplate& effect);

    bool isHostedUnitView() const override { return true; }
    bool hasEmbeddedEffect() const override;
    bool isUnitViewHidden() const override { return hidden_.load(); }
    bool hostedUnitExists() const override;
    /** The maximal height in full screen, else the normal one. */
    float getHeight() const override;
    bool fullscreen() const { return fullscreen_.load(); }

    /** Showing also asks for the unit's view; hiding removes it. */
    void setVisible(bool visible) override;
    void setFrame(const platform::CGRect& frame) override;
    /** Detaches a view whose effect, node or unit is gone; asks for one when shown without. */
    void update() override;
    /** Full screen unless the unit is embedded; the unit is offered both sizes. */
    void setFullscreen(bool fullscreen) override;
    /** Detaches the view; one undo step when a parameter changed while it showed. */
    void hideView() override;
    /** The view detached and, when shown, asked for anew. */
    void forceUpdate() override;

    /** Where the unit's view goes, in points. */
    platform::CGRect getAUViewFrame() const;
    void showView();
    void autoSetAUViewFrame();
    void unloadViewController();
    void resetParamChangeFlag();
    void SNAudioUnitExtConnected(const platform::Notification& notification);

    std::shared_ptr<platform::AUViewController> auViewController() const { return overlay_.controller(); }
    std::shared_ptr<platform::OverlayView> workaroundView() const { return overlay_.workaroundView(); }
    const std::array<platform::AUAudioUnitViewConfiguration, 2>& auViewConfigs() const {
        return auViewConfigs_;
    }
    PWNode* spinner() const { return spinner_; }
    PWNode* bgWithTexture() const { return bgWithTexture_; }
    PWLabel* notRunningLabel() const { return notRunningLabel_; }

private:
    void updateFrom(SNEffectTemplate&) override {}
    std::shared_ptr<SNAudioUnitExtNode> node() const;
    void viewControllerArrived(const std::shared_ptr<platform::AUViewController>& controller);
    bool parentShown() const;
    /** The dark background, with the spinner while the unit is made or the text that it does not
        run when it failed to start. */
    void showWithoutView(const SNAudioUnitExtNode& node);

    HostedViewOverlay overlay_;
    float heightNormal_;
    float heightMax_;
    std::array<platform::AUAudioUnitViewConfiguration, 2> auViewConfigs_{};
    std::atomic<bool> hidden_{true};
    std::atomic<bool> fullscreen_{false};
    /** A view controller was asked for and has not arrived. */
    std::atomic<bool> requested_{false};
    PWNode* spinner_ = nullptr;
    PWNode* bgWithTexture_ = nullptr;
    PWLabel* notRunningLabel_ = nullptr;
    std::vector<platform::ObserverToken> observers_;
    /** A new frame of the unit's view asks the scene for a frame, which presents it. */
    uint64_t pictureObserver_ = 0;
    LifeGuard life_; // last: queued tasks stop before the parts go
};

} // namespace tonaro
