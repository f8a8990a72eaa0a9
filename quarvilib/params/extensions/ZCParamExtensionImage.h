#pragma once
// The extension of a parameter whose value chooses an image from a list.

#include <cstdint>
#include <memory>

#include "quarvilib/gui/ios/ZCBaseImageVector.h"
#include "quarvilib/params/ZCParamExtension.h"

namespace qrQuarviV12_6_0_140 {

/** Owns an image list on the extension's container (copies get their own); no per-setup data. */
class ZCParamExtensionImage : public ZCParamExtension {
public:
    explicit ZCParamExtensionImage(ZTResContainerType*& container);
    ZCParamExtensionImage(const ZCParamExtensionImage& other);
    ZCParamExtensionImage& operator=(const ZCParamExtensionImage&) = delete;
    ~ZCParamExtensionImage() override = default;

    /** "Image" children become images (kept with a resource id: the "ResID" attribute, else a
        number as the element's text), "Animation" children started animations (kept when
        valid), appended in order; other children are skipped. */
    int ReadFromXML(const XML::CXMLElement* element) override;
    /** "Type" "ImageList" and an "Image" child per loadable image, its resource id as text. */
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;
    std::unique_ptr<ZCParamExtension> CreateCopy() const override {
        return std::make_unique<ZCParamExtensionImage>(*this);
    }

    /** Null for state -1; else the list's image for (state, frame). */
    ZCBaseImage* GetImagePtr(int state, int frame) const;
    ZCBaseImageVector& GetImageList() const { return *fImages; }
    int32_t GetParamArraySkip() const { return fParamArraySkip; }
    void SetParamArraySkip(int32_t skip) { fParamArraySkip = skip; }

private:
    std::unique_ptr<ZCBaseImage> readImage(const XML::CXMLElement& child) const;
    std::unique_ptr<ZCBaseImage> readAnimation(const XML::CXMLElement& child) const;

    std::unique_ptr<ZCBaseImageVector> fImages;
    int32_t fParamArraySkip = 0;
};

} // namespace qrQuarviV12_6_0_140
