#pragma once
// The view controller of one shell plug-in instance: it creates and owns the instance's audio unit.
#include <memory>
#include <utility>

#include "hostrel/host/HostrelExport.h"
#include "platform/AudioUnit.h"

namespace tonaro {

class QuarviAudioUnit;

class HOSTREL_API AudioUnitViewController : public platform::AUViewController {
public:
    static constexpr double kPreferredWidth = 1024;
    static constexpr double kPreferredHeight = 335;

    /** The new unit, also kept in `audioUnit`; null (with the unit's code in `error`) when it fails. */
    std::shared_ptr<QuarviAudioUnit> createAudioUnitWithComponentDescription(
        const platform::AudioComponentDescription& description, platform::OSStatus* error = nullptr);
    std::pair<double, double> preferredContentSize() const override { return {kPreferredWidth, kPreferredHeight}; }

    std::shared_ptr<QuarviAudioUnit> audioUnit;
};

} // namespace tonaro
