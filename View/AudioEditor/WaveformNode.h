#pragma once

#include <memory>

#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Texturing/PWVBO.h"

namespace tonaro {

class SNSound;

/** The waveform of one sound over a window of seconds, drawn as vertical min-max lines from
    the sound's overview, one per pixel column (two rows of columns in stereo). */
class WaveformNode : public PWNode {
public:
    static constexpr float kMinRange = 0.001f;

    explicit WaveformNode(PWTextureManager* textureManager);
    ~WaveformNode() override;

    /** A change marks the frame changed and keeps the window inside the sound. */
    void setSound(std::shared_ptr<SNSound> sound);
    const std::shared_ptr<SNSound>& sound() const { return sound_; }
    /** Start not below 0, range within [0.001 s, the sound's length]. */
    void setStartSec(float start, float range, bool animated);
    float secStart() const { return secStart_; }
    float secStartDest() const { return secStartDest_; }
    float secRange() const { return secRange_; }
    void setShowStereo(bool stereo) { showStereo_ = stereo; }
    bool showStereo() const { return showStereo_; }
    void setLowQuality(bool low) { lowQuality_ = low; }
    bool lowQuality() const { return lowQuality_; }
    /** Also grows the line buffer to twice the width in vertices. */
    void setSize(const platform::CGSize& size) override;
    const PWVBO& lineVBO() const { return lineVBO_; }

    /** The base frame only; the changed mark stays for the render-time updateFrame(). */
    const platform::CGRect& frame() override;
    /** Render thread. Fills the line buffer for the window. */
    void updateFrame() override;
    void drawTexture() override;
    void didReceiveMemoryWarning();

private:
    void clampWindow();

    std::shared_ptr<SNSound> sound_;
    float secStart_ = 0;
    float secStartDest_ = 0;
    float secRange_ = 1;
    bool showStereo_ = false;
    bool lowQuality_ = false;
    PWVBO lineVBO_;
};

} // namespace tonaro
