/*
 * Plays a list of frames by the clock, without a thread or timer of its own: time advances only
 * when someone asks for the current image. Size, id and hit-test queries go through
 * GetCurrentImage, which first calls UpdateTimer while running, so even a plain query can change
 * the frame and notify the listener. The frames and the current index live in fFrames; this class
 * keeps the timing, in milliseconds. Frames and total time are set first, then StartAnimation
 * derives the frame duration from them.
 */
#include "quarvilib/gui/ios/ZCAnimation.h"

#include <cmath>
#include <cstdlib>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/threads/UMicroseconds.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLNumberConversions.h"
#include "quarvilib/gui/ios/ZCNeedToDrawListener.h"

namespace qrQuarviV12_6_0_140 {

ZCAnimation::ZCAnimation(ZTResContainerType*& container) : ZCBaseImage(container), fFrames(container, 0) {}

ZCAnimation::ZCAnimation(const ZCAnimation& other) : ZCBaseImage(other), fFrames(other.fFrames) { CopyFrom(other); }

// The order matters: the base assignment calls the virtual Clear, which stops this animation and
// empties its frames. The running flags and the frames must therefore be copied after it.
ZCAnimation& ZCAnimation::operator=(const ZCAnimation& other) {
    if (this == &other) return *this;
    ZCBaseImage::operator=(other);
    CopyFrom(other);
    fFrames = other.fFrames;
    return *this;
}

void ZCAnimation::CopyFrom(const ZCAnimation& other) {
    fFrameDuration = other.fFrameDuration;
    fElapsed = other.fElapsed;
    fTotalTime = other.fTotalTime;
    fRunning = other.fRunning;
    fTimerActive = other.fTimerActive;
    fPreviousReading = other.fPreviousReading;
    fReserved = other.fReserved;
    // The listener is tied to the source's control, so a copy notifies no one until
    // SetRedrawListener is called on it.
    fListener = nullptr;
}

void ZCAnimation::Clear() {
    StopAnimation();
    fFrames.Clear();
}

int ZCAnimation::StartAnimation() {
    if (fFrames.Empty()) return -1;
    // With a total of 0 the animation counts as running but the timer stays off, so UpdateTimer
    // returns -1 and the current frame stays.
    if (fTotalTime != 0) {
        SetRelativeTimeOut();
        fTimerActive = true;
    }
    fRunning = true;
    return eNoErr;
}

int ZCAnimation::StopAnimation() {
    fRunning = fTimerActive = false;
    return eNoErr;
}

// Shares the total equally: 1000 ms over 4 frames gives 250 ms each. A later change of the total
// or of the frame count has no effect on the duration until this runs again. The check avoids
// dividing by zero.
void ZCAnimation::SetRelativeTimeOut() {
    if (!fFrames.Empty()) fFrameDuration = double(fTotalTime) / double(fFrames.GetImagesVectorSize());
}

int ZCAnimation::UpdateTimer() {
    if (!fTimerActive) return -1;
    UMicroseconds now;
    now.ReadTime();
    const double reading = double(now.MicroSeconds()) / 1000.0;
    fElapsed += reading - fPreviousReading;
    fPreviousReading = reading;
    // Wraps into the current cycle: with a total of 1000 and 4 frames, 1600 ms becomes 600, and
    // 600 / 250 selects frame 2.
    if (fTotalTime != 0 && fElapsed > fTotalTime) fElapsed = std::fmod(fElapsed, double(fTotalTime));
    const auto frame = std::uint64_t(fElapsed / fFrameDuration);
    std::uint64_t current = 0;
    fFrames.GetCurrentImageIndex(current);
    // The listener is told only on a change, so repeated queries within one frame ask for no
    // redraw.
    if (frame != current) {
        fFrames.SetCurrentImage(std::size_t(frame));
        if (fListener) fListener->SetNeedToRedrawControl();
    }
    return eNoErr;
}

ZCBaseImage* ZCAnimation::GetCurrentImage() {
    if (fRunning) UpdateTimer();
    return fFrames.GetCurrentImage();
}

// With 4 frames, index 5 gives frame 1 and index 4 gives frame 0; index 0 itself gives null. The
// running clock and the current index are left alone.
ZCBaseImage* ZCAnimation::GetImageByIndex(std::size_t index) {
    if (index == 0 || fFrames.Empty()) return nullptr;
    return fFrames.GetImagePtr(index % fFrames.GetImagesVectorSize(), 0);
}

std::uint32_t ZCAnimation::GetDefaultImageSize() {
    ZCBaseImage* frame = GetCurrentImage();
    return frame ? frame->GetDefaultImageSize() : 0;
}

std::int16_t ZCAnimation::GetDefaultWidth() {
    ZCBaseImage* frame = GetCurrentImage();
    return frame ? frame->GetDefaultWidth() : 0;
}

std::int16_t ZCAnimation::GetDefaultHeight() {
    ZCBaseImage* frame = GetCurrentImage();
    return frame ? frame->GetDefaultHeight() : 0;
}

std::int16_t ZCAnimation::GetResID() {
    ZCBaseImage* frame = GetCurrentImage();
    return frame ? frame->GetResID() : kNoResID;
}

bool ZCAnimation::IsPixelTransparent(ZCPoint2D<short> point) {
    ZCBaseImage* frame = GetCurrentImage();
    return frame ? frame->IsPixelTransparent(point) : true;
}

// Stops the animation and does not start it again; the caller does that. "Time" and "ImageList"
// may come in either order, since the frame duration is computed at the start. Text that is not a
// number reads as 0, which means untimed.
int ZCAnimation::ReadFromXML(const XML::CXMLElement* element) {
    Clear();
    if (!element) return eNoErr;
    for (const XML::CXMLElement* child : element->GetSubElements()) {
        if (child->GetName() == "Time")
            fTotalTime = std::uint32_t(std::strtoul(child->GetText().c_str(), nullptr, 10));
        else if (child->GetName() == "ImageList")
            fFrames.ReadFromXML(child);
    }
    return eNoErr;
}

XML::CXMLElement* ZCAnimation::WriteToXML(XML::CXMLElement* element) const {
    if (!element) return element;
    if (fTotalTime != 0) element->push_back(new XML::CXMLElement("Time", fTotalTime, std::dec));
    if (!fFrames.Empty()) element->push_back(fFrames.WriteToXML(new XML::CXMLElement("ImageList", "")));
    return element;
}

} // namespace qrQuarviV12_6_0_140
