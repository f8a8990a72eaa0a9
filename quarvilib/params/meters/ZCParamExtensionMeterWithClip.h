#pragma once
// A level meter with a clip indicator that stays lit until it is reset.
#include "quarvilib/params/ZCParamExtensionMeter.h"

namespace qrQuarviV12_6_0_140 {

class ZCParamExtensionMeterWithClip : public ZCParamExtensionMeter {
public:
    static constexpr double kClipResetFactor = 0.999;

    explicit ZCParamExtensionMeterWithClip(ZTResContainerType*& container = sNoContainer);

    int ReadFromXML(const XML::CXMLElement* element) override;
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    std::unique_ptr<ZCParamExtension> CreateCopy() const override {
        return std::make_unique<ZCParamExtensionMeterWithClip>(*this);
    }
    /** The level meter's steps, then the clip check of the new value. */
    void SetValue(double value) override;
    /** A value at or above the clip level lights the indicator. */
    virtual void CheckForClipping(double value);

    bool GetClip() const { return fClip.load() == 1; }
    bool IsValueOverClipLevel(double value) const { return value >= fClipLevel; }
    double GetClipLevel() const { return fClipLevel; }
    /** Clears the indicator and brings values at or above the clip level just below it. */
    void ResetClip();

private:
    Relaxed<int32_t> fClip{0};
    double fClipLevel = 1.0;
};

} // namespace qrQuarviV12_6_0_140
