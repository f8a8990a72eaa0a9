#pragma once

#include <cstdint>
#include <set>

#include "View/Mixer/ChannelView.h"

namespace tonaro {

/** The strip at the mixer's right edge that acts on all tracks: mute all, solo all, automation
    read and write on every target of the song, monitoring of all audio tracks, arm all, and a
    button that opens the automation editor. Frozen tracks count as satisfying every test and
    are left alone when arming. Threads as every strip's (ChannelView). */
class GlobalChannelView : public ChannelView {
public:
    explicit GlobalChannelView(PWNodeGroup* parent = nullptr, uint16_t z = 1);
    GlobalChannelView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);

    /** The master, its inserts, every track and its inserts, every send bus. */
    static std::set<int32_t> getAllAutomationTargets();
    /** 2 when every target writes, 1 when none is off, else 0. */
    static int32_t getGlobalAutomationMode();

    void setFrame(const platform::CGRect& frame) override;
    void update() override;
    void updateLevels() override {}

    void muteBtnTouched() override;
    void soloBtnTouched() override;
    void readWriteBtnTouched(bool write) override;
    /** Opens the automation editor for the selected track. */
    void effectBtnTouched() override;
    void armBtnTouched() override;
    void monitorBtnTouched() override;
    void outputLabelTouched() override {}
    void volumeSliderTouchedAt(platform::CGPoint, int64_t) override {}
    void panSliderTouchedAt(platform::CGPoint, int64_t) override {}
    void volumeSliderDoubleTapped() override {}
    void panSliderDoubleTapped() override {}
    void clippingLightsTouched() override {}
    void touchEndedForAutomationType(uint32_t) override {}
};

} // namespace tonaro
