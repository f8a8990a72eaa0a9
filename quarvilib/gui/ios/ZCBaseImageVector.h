#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/gui/events/CXMLable.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"

namespace qrQuarviV12_6_0_140 {

/** The ordered images (or animations) a control shows, owned, with a current index; entries
    may be null. */
class ZCBaseImageVector : public CXMLable, public RM::ZCResContainerUser {
public:
    ZCBaseImageVector(ZTResContainerType*& container, std::size_t count);
    /** The index and a clone of every image. */
    ZCBaseImageVector(const ZCBaseImageVector& other);
    ZCBaseImageVector& operator=(const ZCBaseImageVector& other);
    ~ZCBaseImageVector() override = default;

    /** Clear, then AddFromXML. */
    int ReadFromXML(const XML::CXMLElement* element) override;
    /** An "Image" element for each entry with its own resource id. */
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;

    /** Destroys every image; the index stays. */
    virtual void Clear() { fImages.clear(); }
    virtual void PopBack();
    virtual void AddImage(ZCBaseImage* image) { fImages.emplace_back(image); }
    /** "Image" children add images, "Animation" children animations, in order. */
    virtual int AddFromXML(const XML::CXMLElement* element);
    virtual int AddFromXML_OneImage(const XML::CXMLElement* element);
    virtual int UpdateFromXML(const XML::CXMLElement* element) { return ReadFromXML(element); }
    /** eOutOfRangeNumber beyond the last entry (the image is not taken); else it replaces the
        entry there, which becomes current. */
    virtual int InsertImage(ZCBaseImage* image, std::size_t index);
    virtual int GetCurrentImageIndex(std::uint64_t& index) const;
    /** eOutOfRangeNumber beyond the last entry. */
    virtual int SetCurrentImage(std::size_t index);
    virtual void SetNextImage();
    virtual std::int16_t GetCurrentImageResID();
    virtual std::size_t GetImagesVectorSize() const { return fImages.size(); }
    virtual bool Empty() const { return fImages.empty(); }
    virtual ZCBaseImage* GetCurrentImage() { return GetImagePtr(fCurrent, 0); }
    virtual ZCBaseImage* GetImagePtr(std::size_t index, int frame);
    virtual bool IsImageLoadable(std::size_t index);
    virtual void CopyImages(const ZCBaseImageVector& other);

private:
    std::uint64_t fCurrent = 0;
    std::vector<std::unique_ptr<ZCBaseImage>> fImages;
};

} // namespace qrQuarviV12_6_0_140
