// The plug-in runtime's PNG reader, as its images decode their resources: whatever the bytes,
// the decode ends with a status, and a decoded image holds exactly its rows within the limit.
#include <cstddef>
#include <cstdint>

#include "platform/Image.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr std::size_t limit = qrQuarviV12_6_0_140::ZCBaseImage::kMaxDecodedBytes;
    platform::PngRaster raster;
    const platform::PngDecodeStatus status = platform::decodePngRaster(data, size, limit, raster);
    if (status != platform::PngDecodeStatus::ok) {
        if (!raster.pixels.empty()) __builtin_trap();
        return 0;
    }
    if (raster.pixels.size() != raster.rowBytes * raster.height || raster.pixels.size() > limit) __builtin_trap();
    if (raster.rowBytes < size_t(raster.width) * size_t(raster.channels) * size_t(raster.bitDepth) / 8)
        __builtin_trap();
    return 0;
}
