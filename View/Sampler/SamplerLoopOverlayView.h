#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "View/Controllers/ViewTemplate.h"
#include "platform/Geometry.h"

namespace tonaro {

class PWNode;
class PWNodeGroup;
class SNSound;
class WaveformNode;

/** The sustain loop over the sample editor's waveform: a translucent region from the loop start
    to the end of its fade-out, start and end markers, a move icon, the two crossfade triangles
    and their touch areas. It redraws itself from the sound's loop points; the one-finger
    gestures that move them (drag(), by the held part) keep the in and out triggers equal and
    are refused where the loop would leave the sound or lose its fade. Threads: the main
    thread's, as every view's (ViewTemplate). */
class SamplerLoopOverlayView : public ViewTemplate {
public:
    /** Frames kept between the loop start and the loop end: 20 ms. */
    static constexpr double kMarginSeconds = 0.02;
    /** The crossfade touch areas are at least this wide. */
    static constexpr double kLeastTouchWidth = 50;

    SamplerLoopOverlayView(Pixwell& pixwell, PWNodeGroup* group, uint16_t z, std::shared_ptr<WaveformNode> waveform);
    ~SamplerLoopOverlayView() override;

    /** First sizing; `markerPosY` is not used. */
    void setFrame(const platform::CGRect& frame, float markerPosY);
    /** Reads the loop points of the waveform's sound and places every part. */
    void updateAll();
    void updatePositions();
    void setTouchesToNO();

    /** A one-finger move of dx pixels at q (overlay coordinates): the part it holds or hits
        takes it. False when none does (the waveform scrolls then); `changed` tells whether
        the loop moved. */
    bool drag(platform::CGPoint q, float dx, bool& changed);

    bool leftMarkerTouched() const { return leftMarkerTouched_; }
    bool rightMarkerTouched() const { return rightMarkerTouched_; }
    bool iconTouched() const { return iconTouched_; }
    bool leftCFtouched() const { return leftCFtouched_; }
    bool rightCFtouched() const { return rightCFtouched_; }
    float secStart() const { return secStart_.load(); }
    float secEnd() const { return secEnd_.load(); }
    float secCFleft() const { return secCFleft_.load(); }
    float secCFright() const { return secCFright_.load(); }
    float posXstart() const { return posXstart_; }
    float posXend() const { return posXend_; }

    PWNode* markerLeft() const { return markerLeft_; }
    PWNode* markerRight() const { return markerRight_; }
    PWNode* icon() const { return icon_; }
    PWNode* leftCFtouch() const { return leftCFtouch_; }
    PWNode* rightCFtouch() const { return rightCFtouch_; }
    PWNode* triLeft() const { return triLeft_; }
    PWNode* triRight() const { return triRight_; }

private:
    void placeParts();
    bool moveStart(SNSound& s, int64_t df, float ds);
    bool moveEnd(SNSound& s, int64_t df, float ds);
    bool moveLoop(SNSound& s, int64_t df);
    bool moveLeftFade(SNSound& s, int64_t df, float ds);
    bool moveRightFade(SNSound& s, int64_t df, float ds);

    std::shared_ptr<WaveformNode> waveform_;
    PWNodeGroup* groupBg_ = nullptr;
    PWNode* bg_ = nullptr;
    PWNode* markerLeft_ = nullptr;
    PWNode* markerRight_ = nullptr;
    PWNode* icon_ = nullptr;
    PWNode* triLeft_ = nullptr;
    PWNode* triRight_ = nullptr;
    PWNode* leftCFtouch_ = nullptr;
    PWNode* rightCFtouch_ = nullptr;
    float posXstart_ = 0, posXend_ = 0, posXCFleft_ = 0, posXdistStartCFleft_ = 0;
    // Touch handlers only (main thread)
    bool leftMarkerTouched_ = false, rightMarkerTouched_ = false, iconTouched_ = false;
    bool leftCFtouched_ = false, rightCFtouched_ = false;
    std::atomic<float> secEnd_{0}, secStart_{0}, secCFleft_{0}, secCFright_{0};
};

} // namespace tonaro
