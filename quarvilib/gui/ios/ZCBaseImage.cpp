/*
 * Finds, measures and decodes one image resource, doing each step only when it is first needed. A
 * size query settles the type, then tries the "size" attribute and decodes only if that is absent;
 * a hit test needs the pixels and so always asks for a load. Decoding a PNG stores its size back
 * as the attribute, which spares other instances the decode when they only want the size. Clear
 * returns the object to the undecided state, from which the same path starts again.
 */
#include "quarvilib/gui/ios/ZCBaseImage.h"

#include <cstdlib>
#include <cstring>

#include "platform/Image.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/resources/ZCStRes.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/foundation/xml/XMLGeometryConversions.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// Holds "width,height" in pixels, before scaling; LoadPNGFromResource writes it and
// ReadSizeAttribute parses it.
constexpr const char* kSizeAttribute = "size";

// Maps the decoder's status to the library's error codes; corrupt data and any unlisted value end
// in eGMInvalidImage.
int DecodeStatusCode(platform::PngDecodeStatus status) {
    switch (status) {
    case platform::PngDecodeStatus::ok:
        return eNoErr;
    case platform::PngDecodeStatus::noDecoder:
        return eMemNullPointer;
    case platform::PngDecodeStatus::tooLarge:
        return eMemNewFailed;
    case platform::PngDecodeStatus::corrupt:
        break;
    }
    return eGMInvalidImage;
}

} // namespace

ZCBaseImage::ZCBaseImage(ZTResContainerType*& container) : RM::ZCResContainerUser(container), fResType(kUndecidedType) {}

// Pixels are left out on purpose: fRows holds pointers into fPixels, and copied pointers would
// still refer to the other image's buffer.
ZCBaseImage::ZCBaseImage(const ZCBaseImage& other)
    : CXMLable(other), RM::ZCResContainerUser(other), fResType(kUndecidedType), fResID(other.fResID),
      fPositionRect(other.fPositionRect) {}

// Clear is virtual, so a derived class drops its own content here as well. The self check is
// needed because Clear would erase the very values about to be copied. The container is not
// assigned; this image keeps its own.
ZCBaseImage& ZCBaseImage::operator=(const ZCBaseImage& other) {
    if (this == &other) return *this;
    Clear();
    fResID = other.fResID;
    fPositionRect = other.fPositionRect;
    return *this;
}

void ZCBaseImage::Clear() {
    fPixels = {};
    fRows = {};
    fResID = kNoResID;
    fResType = kUndecidedType;
    fWidth = fHeight = fBytesPerPixel = 0;
    fSizeKnown = false;
    fScale = 1.0;
}

// Clear does not touch fPositionRect, so an element without "PositionRect" keeps the earlier
// rectangle.
int ZCBaseImage::ReadFromXML(const XML::CXMLElement* element) {
    Clear();
    if (!element) return eNoErr;
    short id = kNoResID;
    if (element->GetAttrib("ResID", id)) fResID = id;
    if (const XML::CXMLElement* rect = element->SubElement("PositionRect"))
        XML::ReadFromXML_ZURect(rect, fPositionRect);
    return eNoErr;
}

XML::CXMLElement* ZCBaseImage::WriteToXML(XML::CXMLElement* element) const {
    if (element && fResID != kNoResID) element->SetAttrib("ResID", int(fResID));
    return element;
}

int ZCBaseImage::UpdateFromXML(const XML::CXMLElement* element) {
    Clear();
    return ReadFromXML(element);
}

std::int16_t ZCBaseImage::GetResID() { return fResID; }

ZCBaseImage* ZCBaseImage::Clone() const { return new ZCBaseImage(*this); }

// Settles the type once; later calls return at once until Clear resets it. webp is preferred when
// both types exist under the id, and its scale of 0.5 makes the display size half the pixel size.
void ZCBaseImage::DecideResType() {
    if (fResType != kUndecidedType) return;
    if (RM::DoesResourceExist(ResourceContainer(), ZCResKey(kWebpType, fResID))) {
        fResType = kWebpType;
        fScale = 0.5;
    } else {
        fResType = kPNGType;
    }
}

// The type must be decided first, as it is part of the key. For "200,100" the first strtoul stops
// at the comma and gives 200, the second starts after it and gives 100; without a comma the height
// is 0.
bool ZCBaseImage::ReadSizeAttribute() {
    ZCFixedString<63> text;
    if (!RM::GetResourceAttrib(ResourceContainer(), ZCResKey(fResType, fResID), kSizeAttribute, text)) return false;
    const char* comma = std::strchr(text.c_str(), ',');
    fWidth = std::uint32_t(std::strtoul(text.c_str(), nullptr, 10));
    fHeight = comma ? std::uint32_t(std::strtoul(comma + 1, nullptr, 10)) : 0;
    fSizeKnown = true;
    return true;
}

// Packs both sizes into one value: 200 x 100 at scale 1 gives (100 << 16) | 200 = 6553800. A webp
// with the attribute "400,200" gives the same through its scale of 0.5. The masks keep the width
// out of the height's half. While a PNG fails to decode the result is 0, and the next call tries
// again.
std::uint32_t ZCBaseImage::GetDefaultImageSize() {
    if (!fSizeKnown) {
        DecideResType();
        if (!ReadSizeAttribute()) LoadFromResource();
    }
    const auto height = std::uint32_t(int(fScale * fHeight)) & 0xFFFF;
    const auto width = std::uint32_t(int(fScale * fWidth)) & 0xFFFF;
    return (height << 16) | width;
}

std::int16_t ZCBaseImage::GetDefaultWidth() { return std::int16_t(GetDefaultImageSize() & 0xFFFF); }

std::int16_t ZCBaseImage::GetDefaultHeight() { return std::int16_t(GetDefaultImageSize() >> 16); }

int ZCBaseImage::LoadFromResource() {
    if (HasPixels()) return eNoErr;
    DecideResType();
    if (fResType == kWebpType)
        LoadwebpFromResource();
    else
        LoadPNGFromResource();
    return eNoErr;
}

int ZCBaseImage::LoadwebpFromResource() {
    fScale = 0.5;
    fSizeKnown = true;
    return eNoErr;
}

// Unlike LoadFromResource, this reports why a load failed. The size and pixel fields are written
// only after a successful decode, so a failure leaves them as they were.
int ZCBaseImage::LoadPNGFromResource() {
    if (HasPixels()) return eNoErr;
    if (fResID == kNoResID) return eGMInvalidImage;
    const ZCResKey key(kPNGType, fResID);
    RM::ZCStRes resource(ResourceContainer(), key);
    if (!resource.IsUsable()) return resource.GetErrorCode() != eNoErr ? resource.GetErrorCode() : eGMInvalidImage;
    const auto* bytes = static_cast<const std::uint8_t*>(resource.GetResData());
    const std::uint64_t length = resource.GetResSize();
    platform::PngRaster raster;
    const int result = DecodeStatusCode(platform::decodePngRaster(bytes, std::size_t(length), kMaxDecodedBytes, raster));
    if (result != eNoErr) return result;
    fWidth = raster.width;
    fHeight = raster.height;
    fSizeKnown = true;
    ZCFixedString<63> size;
    size << fWidth << "," << fHeight;
    RM::SetResourceAttrib(ResourceContainer(), key, kSizeAttribute, size.c_str());
    // Bytes, not bits: 4 channels of 8 bits give 4, 3 channels give 3. IsPixelTransparent looks
    // for alpha only when this is 4.
    fBytesPerPixel = std::uint32_t(raster.channels * raster.bitDepth / 8);
    fPixels = std::move(raster.pixels);
    fRows.resize(fHeight);
    // Row pointers are taken after the move, from the buffer fPixels now owns, and step by
    // rowBytes. Anything that reallocates fPixels must rebuild them.
    for (std::uint32_t y = 0; y < fHeight; ++y) fRows[y] = fPixels.data() + raster.rowBytes * y;
    return eNoErr;
}

// The point is in display units and is divided by the scale to reach a pixel. At scale 1, point
// (3, 2) reads byte 3 * 4 + 3 = 15 of row 2, the alpha. The range check must precede that read,
// since fRows is indexed unchecked.
bool ZCBaseImage::IsPixelTransparent(ZCPoint2D<short> point) {
    DecideResType();
    if (fResID != kNoResID) LoadFromResource();
    if (fBytesPerPixel != 4 || fRows.empty()) return false;
    const int x = int(point.h / fScale);
    const int y = int(point.v / fScale);
    if (x < 0 || y < 0 || std::uint32_t(x) >= fWidth || std::uint32_t(y) >= fHeight) return true;
    return fRows[std::size_t(y)][std::size_t(x) * 4 + 3] == 0;
}

} // namespace qrQuarviV12_6_0_140
