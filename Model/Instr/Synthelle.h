#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Sonnery/Player/SNSynthTemplate.h"

namespace tonaro {

/** The built-in synth of a synth instrument. Minimal form: the preset name that track
    names come from and the parameter values kept in memory; the synth engine and its
    presets come with the synth bridge. */
class Synthelle : public SNSynthTemplate {
public:
    /** Empty when no preset is loaded. */
    const std::optional<std::string>& presetName() const { return presetName_; }
    void setPresetName(std::optional<std::string> name) { presetName_ = std::move(name); }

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
    mutable std::mutex parametersLock_;
    std::map<int, float> parameters_; // guarded by parametersLock_
};

} // namespace tonaro
