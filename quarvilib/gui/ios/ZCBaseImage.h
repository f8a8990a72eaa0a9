#pragma once

#include <cstdint>
#include <vector>

#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"
#include "quarvilib/foundation/utils/ZURect.h"
#include "quarvilib/gui/events/CXMLable.h"

namespace qrQuarviV12_6_0_140 {

/** One bitmap of the plug-in's resources by type ("PNG_" or "webp") and id. Its size comes from
    the resource attribute "size" when present, else from decoding the PNG once; a decode writes
    the attribute for later instances. Copies never share pixels: they decode again. */
class ZCBaseImage : public CXMLable, public RM::ZCResContainerUser {
public:
    /** Largest decoded pixel buffer (a 4096 x 4096 RGBA image); larger headers are refused. */
    static constexpr std::size_t kMaxDecodedBytes = std::size_t(4096) * 4096 * 4;
    static constexpr std::int16_t kNoResID = -1;

    explicit ZCBaseImage(ZTResContainerType*& container);
    /** The container, resource id and position rectangle; nothing decoded. */
    ZCBaseImage(const ZCBaseImage& other);
    /** Clear, then the resource id and position rectangle. */
    ZCBaseImage& operator=(const ZCBaseImage& other);
    ~ZCBaseImage() override = default;

    /** Clear; the attribute "ResID" and a child "PositionRect". */
    int ReadFromXML(const XML::CXMLElement* element) override;
    /** "ResID" for an image that has one; nothing else. */
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;

    virtual int UpdateFromXML(const XML::CXMLElement* element);
    /** Hit testing: outside the bitmap is transparent, inside a pixel of alpha 0; an image
        that is not 4 bytes a pixel (or not decoded) is opaque. */
    virtual bool IsPixelTransparent(ZCPoint2D<short> point);
    /** Decodes once (webp: only the scale); 0 in every case, a failure leaves no pixels. */
    virtual int LoadFromResource();
    virtual std::int16_t GetDefaultWidth();
    virtual std::int16_t GetDefaultHeight();
    /** (display height << 16) | display width, display size = pixel size x scale. */
    virtual std::uint32_t GetDefaultImageSize();
    virtual std::int16_t GetResID();
    virtual ZCBaseImage* Clone() const;
    /** Frees the pixels and forgets id, type, size and scale. */
    virtual void Clear();
    virtual int LoadwebpFromResource();
    /** eGMInvalidImage without an id or for a PNG that cannot be decoded; the resource's code
        when it cannot be loaded; eMemNullPointer when the decoder cannot start. */
    virtual int LoadPNGFromResource();

    void SetResType(const char* type) { fResType = type; }
    const ZCFixedString<31>& GetResType() const { return fResType; }
    void SetResID(std::int16_t id) { fResID = id; }
    /** The id of this image itself (an animation's is kNoResID; its GetResID is its frame's). */
    std::int16_t GetOwnResID() const { return fResID; }
    double GetScale() const { return fScale; }
    bool IsSizeKnown() const { return fSizeKnown; }
    bool HasPixels() const { return !fPixels.empty(); }
    std::uint32_t GetBytesPerPixel() const { return fBytesPerPixel; }
    const ZURect<short>& GetPositionRect() const { return fPositionRect; }
    void SetPositionRect(const ZURect<short>& rect) { fPositionRect = rect; }

    static constexpr const char* kUndecidedType = "????";
    static constexpr const char* kPNGType = "PNG_";
    static constexpr const char* kWebpType = "webp";

protected:
    /** "webp" when the container holds one of the id, else "PNG_"; only while undecided. */
    void DecideResType();

private:
    /** The "size" attribute, when present, as the pixel size. */
    bool ReadSizeAttribute();

    std::uint32_t fWidth = 0;
    std::uint32_t fHeight = 0;
    std::uint32_t fBytesPerPixel = 0;
    ZCFixedString<31> fResType;
    std::int16_t fResID = kNoResID;
    double fScale = 1.0;
    ZURect<short> fPositionRect;
    std::vector<std::uint8_t> fPixels;
    std::vector<const std::uint8_t*> fRows;
    bool fSizeKnown = false;
};

} // namespace qrQuarviV12_6_0_140
