// Every effect of the set loaded from a stored state or a preset file (the first byte picks
// the effect), two short blocks processed, saved and loaded again. A sample that is no number
// is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/brimvale/sdk/pluginset/EffectSetStateSupport.h"

namespace {

using namespace effectsetstate;

/** One effect per name, made once, with the state it started with. */
struct EffectSetFuzzSlot {
    Effect fx;
    std::vector<uint8_t> defaults;
};

EffectSetFuzzSlot& effectSetSlot(size_t index) {
    static std::vector<EffectSetFuzzSlot> slots(kEffectNames.size()); // lives for the process
    EffectSetFuzzSlot& slot = slots[index];
    if (!slot.fx) {
        slot.fx = makeEffect(kEffectNames[index]);
        if (!slot.fx) std::abort();
        slot.defaults = savedState(*slot.fx);
    }
    return slot;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    EffectSetFuzzSlot& slot = effectSetSlot(data[0] % kEffectNames.size());
    Brimvale::Kmx::IPluginFx& fx = *slot.fx;
    fx.loadState(slot.defaults.data(), int32_t(slot.defaults.size()));
    fx.loadState(data + 1, int32_t(size - 1));
    if (!processTwoBlocksFinite(fx)) std::abort();
    const std::vector<uint8_t> saved = savedState(fx);
    fx.loadState(saved.data(), int32_t(saved.size()));
    return 0;
}
