#pragma once

#include <cstdint>
#include <memory>

#include "quarvilib/foundation/resources/ResHandles.h"

namespace platform {
struct Image;
}

namespace qrQuarviV12_6_0_140::PluginViewManager {

struct ZSPluginView;

/** A platform image of a PNG resource, for popup menus. */
class ZCNativeImage {
public:
    ZCNativeImage() = default;
    virtual ~ZCNativeImage() = default;

    /** The image of the resource's cache file (PNG_, id); the cache file's code, or
        eGMInvalidImage when the file does not decode. The view and image data are not used. */
    int Init(ZSPluginView* view, void* imageData, ZTResContainerType* container, std::int16_t id);

    const std::shared_ptr<const platform::Image>& GetNativeImage() const { return fImage; }
    void SetNativeImage(std::shared_ptr<const platform::Image> image) { fImage = std::move(image); }
    void ReleaseNativeImage() { fImage.reset(); }
    void SetResID(std::int16_t id) { fResID = id; }
    std::int16_t GetResID() const { return fResID; }

private:
    std::shared_ptr<const platform::Image> fImage;
    std::int16_t fResID = -1;
};

/** A popup item's image. */
struct PopupImageData {
    ZCNativeImage* image = nullptr;
    void* imageData = nullptr;
};

} // namespace qrQuarviV12_6_0_140::PluginViewManager
