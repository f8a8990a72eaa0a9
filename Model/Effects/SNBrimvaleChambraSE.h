#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Model/Effects/SNBrimvaleModule.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** The reverb insert on the effect set's "Chambra SE". Its six parameters (normalised 0..1)
    are cached in single-writer atomics and sent by title at the next block; the effect's own
    mix (parameter 5) follows the base mix, and the wrapper never applies dry and wet itself. */
class SNBrimvaleChambraSE final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 31;
    static constexpr uint32_t kParamCount = 6;
    static constexpr uint32_t kMix = 5;
    static constexpr uint32_t kInitialMaxSamplesPerBlock = 1024;

    SNBrimvaleChambraSE();
    ~SNBrimvaleChambraSE() override;

    uint32_t getId() const override { return kTypeId; }

    /** Any thread. A changed value reaches the effect at the next block. */
    void setParam(int index, float value);
    float getParam(int index) const;
    static float getParamDefault(int index);
    /** The title of the index; nullptr for others. */
    static const char* getParamIdString(int index);
    /** The effect's display text of the value. */
    std::string getStringForParam(int index, float value, bool withUnit);

    void setDry(float dry) override;
    void setWet(float wet) override;
    void setDryWet(float dryWet) override;
    /** Stores the switch only. */
    void setEnabled(bool enabled) override;
    /** Disabled, no wet signal, or more than a second of silent output. */
    bool isSilent() override;
    void setSampleRate(float sampleRate) override;
    /** Main thread. */
    void setMaxSamplesPerBlock(uint32_t frames);
    uint32_t getLatency();
    /** Not the audio thread (waits for the main thread). Replaces the effect by a new one that
        receives every cached value, as after loading: no tail of what was played before. */
    void restartEffect();
    bool hasEffect() const { return fx_.exists(); }

    /** Audio thread. Blocks longer than the prepared size go through in slices. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** dryWet, then the six parameters. */
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override { return std::make_shared<SNBrimvaleChambraSE>(); }

private:
    void sendChangedParams(SNBrimvaleModule::RenderScope& scope);

    SNBrimvaleModule fx_{"Chambra SE"};
    std::array<std::atomic<float>, kParamCount> params_{};
    std::atomic<uint32_t> paramsChanged_{0};
    std::atomic<uint32_t> maxSamplesPerBlock_{kInitialMaxSamplesPerBlock};
    std::atomic<uint32_t> silentFrameCount_{0};
};

} // namespace tonaro
