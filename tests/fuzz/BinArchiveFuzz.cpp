// The base library's binary attribute archives.
#include <cstddef>
#include <cstdint>

#include "brimvale/base/FAttributes.h"
#include "brimvale/base/FBinArchive.h"
#include "brimvale/base/FMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Brimvale;
    // Keeps the cast below in range: 2147483648 bytes would become a negative int32_t length.
    if (size > size_t(INT32_MAX)) return 0;
    auto* stream = new FMemoryStream;
    stream->writeRaw(data, int32_t(size));
    // Writing leaves the position at the end, so the archive would find nothing to read without
    // this.
    stream->seek(0, FStreamer::kSeekSet);
    {
        FAttributes attributes;
        FBinArchive(*stream, false).read(attributes);
    }
    stream->release();
    return 0;
}
