// Plug-in state containers as the audio unit's stored state hands them over: any bytes go to the
// instance proxy's reader, which either refuses them (0) or hands the plug-in a payload that lies
// inside the given bytes and answers the header's total size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hostrel/host/ZCPluginInstanceProxy.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;

/** A plug-in that takes every chunk and setup and checks what it was handed. */
class TakingProxy final : public qr::ZCPluginInstanceProxy {
public:
    explicit TakingProxy(std::size_t length) : fLength(length) {}
    int32_t SetChunk(unsigned, qr::Utils::ZCStMemObj& data) override {
        if (data.GetPtrSize() + std::size_t(kContainerHeaderBytes) > fLength) std::abort();
        ++fHanded;
        return 0;
    }
    int32_t SetActiveSetupType(unsigned) override { return 0; }
    int fHanded = 0;

private:
    std::size_t fLength;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> block(data, data + size);
    TakingProxy proxy(size);
    const int32_t answer = proxy.SetQuarviChunk(block.empty() ? nullptr : block.data(), qr::MakeFourCC("XPst"), size);
    if (answer != 0) {
        int32_t total;
        std::memcpy(&total, block.data(), sizeof(total));
        if (total != answer) std::abort();
    } else if (proxy.fHanded > 1) {
        std::abort();
    }
    return 0;
}
