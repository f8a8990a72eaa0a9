#pragma once

#include <optional>
#include <string>

#include "Sonnery/Player/SNSynthTemplate.h"

namespace tonaro {

/** The built-in synth of a synth instrument. Minimal form: the preset name that track
    names come from; the synth engine and its presets come with the synth bridge. */
class Synthelle : public SNSynthTemplate {
public:
    /** Empty when no preset is loaded. */
    const std::optional<std::string>& presetName() const { return presetName_; }
    void setPresetName(std::optional<std::string> name) { presetName_ = std::move(name); }

private:
    std::optional<std::string> presetName_;
};

} // namespace tonaro
