#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Sonnery/Player/SNSynthTemplate.h"

namespace tonaro {

/** The built-in synth of a synth instrument. Minimal form: the preset name that track
    names come from, the preset path and the preset as data, kept as given; the synth
    engine and the meaning of its presets come with the synth bridge. */
class Synthelle : public SNSynthTemplate {
public:
    /** Empty when no preset is loaded. */
    const std::optional<std::string>& presetName() const { return presetName_; }
    void setPresetName(std::optional<std::string> name) { presetName_ = std::move(name); }
    const std::optional<std::string>& presetPath() const { return presetPath_; }
    void setPresetPath(std::optional<std::string> path) { presetPath_ = std::move(path); }
    /** The current sound as preset data. */
    std::vector<uint8_t> savePresetToData() const { return presetData_; }
    void loadPresetFromData(std::vector<uint8_t> data) { presetData_ = std::move(data); }
    /** Beats per minute of tempo-synced parameters. */
    double tempo() const { return tempo_; }
    void setTempo(double bpm) { tempo_ = bpm; }

private:
    std::optional<std::string> presetName_;
    std::optional<std::string> presetPath_;
    std::vector<uint8_t> presetData_;
    double tempo_ = 120.0;
};

} // namespace tonaro
