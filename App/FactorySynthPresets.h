#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tonaro {

/** The synth's factory presets, saved by the synth itself from the synth's own recipes:
    "Init Preset" (its defaults), sounds that route the modulation matrix, and an arpeggio,
    whose name ends in " Arp" so that the instrument library lists it among the arp presets. */
class FactorySynthPresets final {
public:
    /** The preset names, "Init Preset" first. */
    static std::vector<std::string> names();
    /** Writes each preset as "<name>.kmxpreset" into `folder`; false when one is not written. */
    static bool writeAll(const std::filesystem::path& folder);
};

} // namespace tonaro
