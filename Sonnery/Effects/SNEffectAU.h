#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Sonnery/Effects/SNEffectTemplate.h"
#include "Sonnery/Effects/SNOutputSilenceCheck.h"
#include "Sonnery/Effects/SNQuietTail.h"
#include "platform/AudioTypes.h"
#include "platform/Sync.h"

namespace tonaro {

class SNAudioUnitExtNode;

/** Insert effect that runs a hosted Audio Unit effect in a bus's chain: the bus signal
    goes to the node as pulled input and the unit's output comes back. Without a node (or
    a live unit) it passes the signal through and reports silence. Presets, parameters and
    state are the unit's. */
class SNEffectAU : public SNEffectTemplate {
public:
    SNEffectAU();
    ~SNEffectAU() override;

    std::shared_ptr<SNAudioUnitExtNode> node() const;
    /** Disconnects the attached node (unless it is the same one) and takes the new one;
        the effect's sample time starts again. */
    void setNode(std::shared_ptr<SNAudioUnitExtNode> node);
    /** The node has a unit. */
    bool isInitialized() const;

    // Overrides

    /** The node's blueprint id (0 without a node): the effect id in project files. */
    uint32_t getId() const override;
    bool isSilent() override;
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** The node's state bytes as they are; nothing without state. */
    void getParams(std::ostream& out) const override;
    /** The whole stream becomes the node's state when it reads completely. */
    void setParams(std::istream& in) override;
    std::string presetName() const override;
    void setPresetName(std::string name) override;
    bool isFactoryPreset() const override;
    void setIsFactoryPreset(bool v) override;
    bool isPresetModified() const override;
    void setIsPresetModified(bool v) override;

    // Forwarded to the node (the results given without one)

    std::vector<std::string> getFactoryPresetNames() const; // empty
    bool loadFactoryPreset(const std::string& name);          // false
    std::string getNameOfParameter(uint32_t id) const;        // ""
    float getValueOfParameter(uint32_t id) const;             // 0
    std::string getStringForValue(float value, uint32_t id) const; // "%.1f"
    float normalizeValue(float value, uint32_t id) const;     // the value
    float denormalizeValue(float value, uint32_t id) const;   // the value
    void setParameter(uint32_t id, float value, bool onlyIfChanged);

    /** The time stamp of the next render (tests). */
    double sampleTime() const { return timestamp_.mSampleTime; }

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override { return std::make_shared<SNEffectAU>(); }

private:
    static constexpr uint32_t kMaxChannels = 2;

    mutable platform::Semaphore nodeLock_{1};       // node against replacement during parameter and preset calls
    mutable platform::Semaphore nodeRenderLock_{1}; // node against replacement during render and isSilent
    std::shared_ptr<SNAudioUnitExtNode> node_;      // written under both locks
    std::vector<float> output_[kMaxChannels];       // the unit's output; grown only past earlier sizes
    uint32_t bufferAllocated_ = 0;
    platform::AudioTimeStamp timestamp_;
    bool silence_ = false;
    SNOutputSilenceCheck silenceCheck_;
    SNQuietTail quietTail_; // in-process units: their silence may come before they flag it
};

} // namespace tonaro
