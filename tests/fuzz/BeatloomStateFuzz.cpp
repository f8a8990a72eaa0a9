// The loop-mashing effect's stored "dict" record: applied, written back and applied again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "brimvale/effects/beatloom/BLFXSingleComponent.h"
#include "brimvale/effects/beatloom/BeatloomModule.h"
#include "brimvale/sdk/host/MemStream.h"

namespace {

using Brimvale::Beatloom::BLFXSingleComponent;
namespace Kmx = Brimvale::Kmx;

// Built on the first input and reused for the later ones; nothing here resets it between runs, so
// a record is applied to whatever state the previous input left.
BLFXSingleComponent& beatloomComponent() {
    static BLFXSingleComponent* component = [] { // lives for the process
        Brimvale::Beatloom::BeatloomModule::initModule(nullptr);
        auto* made = new BLFXSingleComponent();
        made->initialize(nullptr);
        return made;
    }();
    return *component;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BLFXSingleComponent& component = beatloomComponent();
    // The stream takes a non-const pointer, so it gets a copy and libFuzzer's own bytes stay
    // const.
    std::vector<uint8_t> input(data, data + size);
    auto* in = new Kmx::MemStream(input.data(), int32_t(input.size()));
    component.applyComponentState(in);
    in->release();
    std::vector<uint8_t> written(64);
    auto* out = new Kmx::MemStream(written.data(), int32_t(written.size()));
    component.getState(out);
    int64_t end = 0;
    // The end position must be read before the release. It limits the second pass to what getState
    // wrote: at position 20, bytes 0 to 19 are read back, not the buffer's zero tail.
    out->tell(&end);
    out->release();
    auto* again = new Kmx::MemStream(written.data(), int32_t(end));
    component.applyComponentState(again);
    again->release();
    return 0;
}
