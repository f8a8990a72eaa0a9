#pragma once
// The resource folder of a stream on the GPU: its images decoded once into textures, and one
// text drawer per text element.
// Main thread, as the engine that draws with it.

#include <map>
#include <memory>

#include "hostrel/graphics/QuarviMetalRenderer.h"
#include "hostrel/graphics/ZCTextDraw_Metal.h"
#include "quarvilib/controls/gs/ZCStResContainerGraphicStream.h"
#include "quarvilib/foundation/strings/ZCFixedString.h"

namespace qrQuarviV12_6_0_140::qrGS {

class HOSTREL_API ZCStResContainerGraphicStreamMetal : public ZCStResContainerGraphicStream {
public:
    ZCStResContainerGraphicStreamMetal(ZCGraphicStreamEngineBase& engine, const FM::ZCStPath& folder,
                                       QuarviMetalRenderer* renderer);
    ~ZCStResContainerGraphicStreamMetal() override;

    /** The texture of a resource id ("PNG_2" at scaling 0.5 before "PNG_"), or for -100 of the
        file named by the frame's latest "text" record; null when there is none (not cached) or
        it does not decode (cached). */
    gpu::Texture* GetMTLTextureOrLoadFromPNG(short id);
    /** The scaling stored with the id's texture; 1.0 when none is. */
    double GetMTLTextureScaling(short id) const;
    /** The drawer of a text element, made on first use. */
    ZCTextDraw_Metal* GetTextDrawer(long long owner);
    std::size_t GetTextureCount() const { return fTextures.size(); }

private:
    using Key = ZCFixedString<1023>;
    Key KeyOf(short id) const;
    /** The image bytes of the id and their scaling; false when there are none. */
    bool ReadImageData(short id, const Key& key, std::vector<std::uint8_t>& bytes, double& scaling) const;

    std::map<long long, std::unique_ptr<ZCTextDraw_Metal>> fTextDrawers;
    std::map<Key, std::shared_ptr<gpu::Texture>> fTextures;
    std::map<Key, double> fScalings;
    QuarviMetalRenderer* fRenderer; // not owned
};

} // namespace qrQuarviV12_6_0_140::qrGS
