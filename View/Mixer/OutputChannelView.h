#pragma once

#include <cstdint>
#include <memory>

#include "View/Mixer/ChannelView.h"

namespace tonaro {

/** The mixer strip of one stereo output bus: fader, pan and mute act on the bus through the
    audio controller, a metronome button routes the click to this output, and the master output
    (bus 1) alone offers automation read and write and its insert panel. An output strip never
    selects a track. Threads as every strip's (ChannelView). */
class OutputChannelView : public ChannelView {
public:
    /** The master output's automation target. */
    static constexpr int32_t kMasterTarget = -100;

    explicit OutputChannelView(PWNodeGroup* parent = nullptr, uint16_t z = 1);
    OutputChannelView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    ~OutputChannelView() override;

    std::shared_ptr<SNBus> bus() const;
    /** A different bus: its number, metering on, update(). */
    void setBus(std::shared_ptr<SNBus> bus);
    uint8_t busNumber() const { return busNumber_; }
    /** "1/2" ... "7/8", then "9+" on; empty without a bus. */
    static std::string busLabelText(uint8_t busNumber);

    void setFrame(const platform::CGRect& frame) override;
    void update() override;
    void updateLevels() override;

    void muteBtnTouched() override;
    void soloBtnTouched() override {}
    void readWriteBtnTouched(bool write) override;
    void effectBtnTouched() override;
    void armBtnTouched() override {}
    void monitorBtnTouched() override {}
    void outputLabelTouched() override {}
    void metronomeBtnTouched();
    void volumeSliderTouchedAt(platform::CGPoint point, int64_t phase) override;
    void panSliderTouchedAt(platform::CGPoint point, int64_t phase) override;
    void volumeSliderDoubleTapped() override;
    void panSliderDoubleTapped() override;
    void clippingLightsTouched() override;
    void touchEndedForAutomationType(uint32_t type) override;
    void touchEnded(const PWTouch& touch) override;

    PWNode* btnMetronome() const { return btnMetronome_; }

private:
    bool isMaster() const { return busNumber_ == 1; }

    std::shared_ptr<SNBus> bus_; // guarded by the strip's lock
    uint8_t busNumber_ = 0;
    PWNode* btnMetronome_ = nullptr;
    platform::ObserverToken busObserver_;
};

} // namespace tonaro
