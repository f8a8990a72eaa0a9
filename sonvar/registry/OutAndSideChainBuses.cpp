#include "sonvar/registry/OutAndSideChainBuses.h"

#include "brimvale/sdk/kmx/AudioBus.h"
#include "sonvar/core/ParameterTypeText.h"

namespace Sonvar {

namespace {

/** The side chain is not active by default; the main output is. */
constexpr int32_t kSideChainBusFlags = 0;

} // namespace

void addOutAndSideChainBuses(Brimvale::Kmx::AudioEffect& processor, const PlugDescription& description) {
    const std::string prefix = description.busNamePrefix != nullptr ? description.busNamePrefix : "";
    processor.addAudioOutput(ParameterTypeText::fromAscii((prefix + "Out").c_str()).c_str(), Brimvale::Kmx::kStereo);
    processor.addAudioInput(ParameterTypeText::fromAscii((prefix + "SideChain").c_str()).c_str(), Brimvale::Kmx::kStereo,
                            Brimvale::Kmx::kAux, kSideChainBusFlags);
}

} // namespace Sonvar
