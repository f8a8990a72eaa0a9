#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Sonnery/Player/SNSynthTemplate.h"

namespace tonaro {

/** The built-in synth of a synth instrument. Minimal form: the preset name that track
    names come from, a preset kept as the bytes of its file, the tempo and the parameter
    values kept in memory; the synth engine and its presets come with the synth bridge. */
class Synthelle : public SNSynthTemplate {
public:
    /** Empty when no preset is loaded. */
    const std::optional<std::string>& presetName() const { return presetName_; }
    void setPresetName(std::optional<std::string> name) { presetName_ = std::move(name); }
    const std::optional<std::string>& presetPath() const { return presetPath_; }
    void setPresetPath(std::optional<std::string> path) { presetPath_ = std::move(path); }

    /** Loads a preset file; the preset takes the file's base name. False when unreadable. */
    bool loadPresetFromFile(const std::string& path);
    /** The current preset; none when no preset is loaded. */
    std::optional<std::vector<uint8_t>> savePresetToData() const { return preset_; }
    void loadPresetFromData(std::vector<uint8_t> data) { preset_ = std::move(data); }

    double tempo() const { return tempo_.load(std::memory_order_relaxed); }
    void setTempo(double bpm) override { tempo_.store(bpm, std::memory_order_relaxed); }

    /** The value of a synth parameter; 0 for one never set. */
    virtual float getParameter(int index) const {
        std::lock_guard<std::mutex> guard(parametersLock_);
        const auto found = parameters_.find(index);
        return found == parameters_.end() ? 0.0f : found->second;
    }
    virtual void setParameter(int index, float value) {
        std::lock_guard<std::mutex> guard(parametersLock_);
        parameters_[index] = value;
    }

private:
    std::optional<std::string> presetName_;
    std::optional<std::string> presetPath_;
    std::optional<std::vector<uint8_t>> preset_;
    std::atomic<double> tempo_{120.0};
    mutable std::mutex parametersLock_;
    std::map<int, float> parameters_; // guarded by parametersLock_
};

} // namespace tonaro
