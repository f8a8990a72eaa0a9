#include "sonvar/registry/OutAndSideChainBuses.h"

#include "brimvale/sdk/kmx/AudioBus.h"
#include "sonvar/core/ParameterTypeText.h"

namespace Sonvar {

void addOutAndSideChainBuses(Brimvale::Kmx::AudioEffect& processor, const PlugDescription& description) {
    const std::string prefix = description.busNamePrefix != nullptr ? description.busNamePrefix : "";
    processor.addAudioOutput(ParameterTypeText::fromAscii((prefix + "Out").c_str()).c_str(), Brimvale::Kmx::kStereo);
    processor.addAudioInput(ParameterTypeText::fromAscii((prefix + "SideChain").c_str()).c_str(), Brimvale::Kmx::kStereo,
                            Brimvale::Kmx::kAux);
}

} // namespace Sonvar
