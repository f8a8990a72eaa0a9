#pragma once

#include <cstdint>

#include "quarvilib/gui/ios/ZCBaseImage.h"
#include "quarvilib/gui/ios/ZCBaseImageVector.h"

namespace qrQuarviV12_6_0_140 {

class ZCNeedToDrawListener;

/** An image that cycles through its frames over a total time, following the framework clock
    while it runs; its size, id and transparency are those of the current frame, and the
    control that shows it is told to redraw when the frame changes. */
class ZCAnimation : public ZCBaseImage {
public:
    explicit ZCAnimation(ZTResContainerType*& container);
    /** The timing and the frames (clones); no listener. */
    ZCAnimation(const ZCAnimation& other);
    ZCAnimation& operator=(const ZCAnimation& other);
    ~ZCAnimation() override = default;

    /** Clear, then "Time" (total milliseconds) and "ImageList" (the frames). */
    int ReadFromXML(const XML::CXMLElement* element) override;
    /** "Time" when timed, "ImageList" when there are frames. */
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    bool IsPixelTransparent(ZCPoint2D<short> point) override;
    std::int16_t GetDefaultWidth() override;
    std::int16_t GetDefaultHeight() override;
    std::uint32_t GetDefaultImageSize() override;
    std::int16_t GetResID() override;
    ZCBaseImage* Clone() const override { return new ZCAnimation(*this); }
    /** Stops and destroys the frames. */
    void Clear() override;

    /** The current frame, after following the clock while running. */
    virtual ZCBaseImage* GetCurrentImage();
    /** For an index above 0, the frame at index modulo the count. */
    virtual ZCBaseImage* GetImageByIndex(std::size_t index);

    /** -1 without frames; else runs, with the timer when timed. */
    int StartAnimation();
    int StopAnimation();
    bool IsValid() const { return !fFrames.Empty(); }
    void SetRelativeTimeOut();
    /** -1 while the timer is off; else moves the frame by the clock and tells the listener. */
    int UpdateTimer();
    /** The timing fields of the other (not the frames); no listener. */
    void CopyFrom(const ZCAnimation& other);

    void SetRedrawListener(ZCNeedToDrawListener* listener) { fListener = listener; }
    ZCBaseImageVector& GetFrames() { return fFrames; }
    double GetFrameDuration() const { return fFrameDuration; }
    void SetTotalTime(std::uint32_t ms) { fTotalTime = ms; }
    bool IsRunning() const { return fRunning; }

private:
    bool fRunning = false;
    bool fTimerActive = false;
    double fFrameDuration = 1000.0;
    double fPreviousReading = 0;
    double fElapsed = 0;
    std::uint32_t fTotalTime = 0;
    std::int32_t fReserved = -1;
    ZCBaseImageVector fFrames;
    ZCNeedToDrawListener* fListener = nullptr;
};

} // namespace qrQuarviV12_6_0_140
