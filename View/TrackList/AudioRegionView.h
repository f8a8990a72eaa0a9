#pragma once

#include <memory>

#include "View/TrackList/RegionViewTemplate.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class WaveformNode;

/** A region view that shows the audio region's waveform over the visible window of its sound
    and a badge with its time-stretch factor. Threads as every region view's
    (RegionViewTemplate). */
class AudioRegionView final : public RegionViewTemplate {
public:
    /** Observes "updateWaveformQuality". */
    explicit AudioRegionView(PWTextureManager* textureManager, const HandleTextures* handles = nullptr);
    ~AudioRegionView() override;

    /** Also marks the waveform changed. */
    void setRegion(std::shared_ptr<RegionTemplate> region) override;
    void forceUpdate() override;
    bool allowLowWaveformQuality() const { return allowLowWaveformQuality_; }
    void setAllowLowWaveformQuality(bool allow);
    /** Low quality = allowed here and the setting; then forceUpdate(). */
    void updateWaveformQuality();
    void updateStretchIcon();
    void touchBegan(PWTouch& touch, uint32_t tick) override;
    void touchEnded(PWTouch& touch, uint32_t tick) override;

    WaveformNode& waveform() { return *waveform_; }
    PWNode& stretchIcon() { return *stretchIcon_; }
    PWLabel& stretchLabel() { return *stretchLabel_; }

    /** Nothing while the waveform has no width. */
    void drawTexture() override;
    void didReceiveMemoryWarning() override;

protected:
    /** Main thread. The template's layout, then the waveform window when the view moved. */
    void layout() override;
    void drawContent() override;
    /** The waveform's lines and the stretch marks; false while the waveform's lines are due. */
    bool addContentKey(PWPictureCache::Key& key) const override;

private:
    void updateWaveformWindow();

    std::shared_ptr<WaveformNode> waveform_;
    bool allowLowWaveformQuality_ = true;
    platform::CGPoint previousPos_{100000, 100000};
    platform::CGSize previousSize_{100000, 100000};
    std::shared_ptr<PWNode> stretchIcon_;
    std::shared_ptr<PWLabel> stretchLabel_;
    platform::ObserverToken qualityObserver_;
};

} // namespace tonaro
