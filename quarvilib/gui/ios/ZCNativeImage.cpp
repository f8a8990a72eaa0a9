#include "quarvilib/gui/ios/ZCNativeImage.h"

#include "platform/Image.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/resources/ZCStResCacheFile.h"

namespace qrQuarviV12_6_0_140::PluginViewManager {

int ZCNativeImage::Init(ZSPluginView* /*view*/, void* /*imageData*/, ZTResContainerType* container, std::int16_t id) {
    fResID = id;
    const RM::ZCStResCacheFile cache(container, ZCResKey("PNG_", id));
    if (cache.GetErrorCode() != eNoErr) return cache.GetErrorCode();
    auto image = platform::Image::readPng(cache.GetCacheFilePath().c_str());
    if (!image) return eGMInvalidImage;
    fImage = std::make_shared<const platform::Image>(std::move(*image));
    return eNoErr;
}

} // namespace qrQuarviV12_6_0_140::PluginViewManager
