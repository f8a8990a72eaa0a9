#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "View/Common/ViewLife.h"
#include "View/Controllers/ViewTemplate.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class PopupView;
class PWLabel;
class PWList;
class PWNode;
class PWNodeGroup;
class Sampler;
class SNInterAppAudio;
class SoundLane;

/** The input selector of the sample editor's record mode: where the sampler records from (a
    device input, one channel or a pair; a routing-SDK source; an Inter-App Audio app), shown
    from the sampler's recording track and changed on it. Taps open the input-kind matrix, the
    channel matrix or the source list; a spinner turns while an Inter-App Audio source connects.
    update() runs under the selector's lock. The main thread owns it (ViewTemplate); an
    Inter-App Audio source's name is looked up on a global queue and shown on the main thread. */
class SamplerRouting : public ViewTemplate {
public:
    /** Button states of the popups. */
    enum ButtonState : int32_t { kNormal = 0, kSelected = 1, kDisabled = 2 };
    /** What the popups' states depend on; the engine's figures by default. */
    struct Environment {
        std::function<uint32_t()> inputChannelCount;
        std::function<bool()> routingConnected;
        std::function<bool()> interAppAvailable;
        /** The Inter-App Audio host whose nodes the source list offers; may answer null. */
        std::function<SNInterAppAudio*()> interAppHost;
        static Environment shared();
    };

    SamplerRouting(Pixwell& pixwell, PWNodeGroup* group, uint16_t z, Sampler& sampler);
    ~SamplerRouting() override;

    void setFrame(const platform::CGRect& frame) override;
    void update();
    void showAudioInSpinner();
    void hideAudioInSpinner();
    void audioInIconTouched();
    void audioInSourceLabelTouched();
    void audioInChannelLabelTouched();
    void touchBegan(const PWTouch&) override {}
    void touchEnded(const PWTouch& touch) override;

    /** State of button 0 "Mono" .. 3 "Inter-App" of the input-kind matrix. */
    int32_t inputKindState(uint16_t button) const;
    /** The input-kind matrix's tap: false when the button may not act. */
    bool inputKindTapped(uint16_t button);
    /** State of button k of the channel matrix (pairs when stereo). */
    int32_t channelState(uint16_t button) const;
    void channelTapped(uint16_t button);
    /** The source list's rows for the current input type (tests read them). */
    void addSourceRows(PWList& list) const;

    void setEnvironment(Environment environment) { environment_ = std::move(environment); }
    /** Where popups go; the shared popup controller, not on top, by default. */
    void setPopupShower(std::function<void(std::shared_ptr<PopupView>)> show) { show_ = std::move(show); }

    PWNode* audioInBg() const { return audioInBg_; }
    PWNode* audioInIcon() const { return audioInIcon_; }
    PWNode* audioInIcon2() const { return audioInIcon2_; }
    PWNode* audioInSpinner() const { return audioInSpinner_; }
    PWLabel* audioInSourceLabel() const { return audioInSourceLabel_; }
    PWLabel* audioInChannelLabel() const { return audioInChannelLabel_; }

private:
    std::shared_ptr<SoundLane> track() const;
    void setInput(int32_t type, uint32_t id, bool stereo);
    platform::CGPoint absoluteAt(double y) const;

    Sampler& sampler_;
    Environment environment_;
    std::function<void(std::shared_ptr<PopupView>)> show_;
    std::recursive_mutex lock_;
    PWNode* audioInBg_ = nullptr;
    PWNode* audioInIcon_ = nullptr;
    PWNode* audioInIcon2_ = nullptr;
    PWNode* audioInSpinner_ = nullptr;
    PWLabel* audioInSourceLabel_ = nullptr;
    PWLabel* audioInChannelLabel_ = nullptr;
    std::vector<platform::ObserverToken> observers_;
    using Life = ViewLife<SamplerRouting>;
    std::shared_ptr<Life> life_;
};

} // namespace tonaro
