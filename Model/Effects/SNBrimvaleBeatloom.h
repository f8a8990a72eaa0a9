#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

class SNFilter;

/** The loop-mashing performance insert: nineteen trigger switches fire the entries of the
    effect's four groups, a grid size sets its rhythm, the song's transport reaches it every
    block, and an engine filter can follow it. Triggers and grid are set from any thread and
    handed to the effect at the next block; a change is never lost between blocks. */
class SNBrimvaleBeatloom final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 29;
    static constexpr uint32_t kTriggers = 19;
    static constexpr float kInitialGrid = 0.25f;
    static constexpr uint32_t kInitialMaxSamplesPerBlock = 1024;

    /** Creates the effect on the main thread (the caller waits when elsewhere). */
    SNBrimvaleBeatloom();
    ~SNBrimvaleBeatloom() override;

    uint32_t getId() const override { return kTypeId; }

    /** Any thread. Stores the switch (0 off) and fires it at the next block, also unchanged. */
    void setParam(int trigger, uint8_t value);
    uint8_t getParam(int trigger) const;
    /** 0.0625, 0.125, 0.25 or 0.5 of a bar; other values are ignored. */
    void setGrid(float grid);
    float getGrid() const { return grid_.load(std::memory_order_relaxed); }

    // The post-filter, passed through
    void setFilterEnabled(bool enabled);
    bool isFilterEnabled() const;
    void setFilterType(int type);
    int getFilterType() const;
    void setFilterFrequency(float frequency);
    float getFilterFrequency() const;
    void setFilterResonance(float resonance);
    float getFilterResonance() const;

    /** Passed to the effect at once. */
    void setTempo(float tempo) override;
    void setSampleRate(float sampleRate) override;
    /** Main thread. Re-prepares the effect for blocks of up to `frames`. */
    void setMaxSamplesPerBlock(uint32_t frames);
    uint32_t maxSamplesPerBlock() const { return maxSamplesPerBlock_.load(std::memory_order_relaxed); }
    uint32_t getLatency() const;
    bool hasEffect() const { return fx_ != nullptr; }

    /** Audio thread. Blocks longer than the prepared size are processed in slices. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** dryWet, the filter type (byte), the grid. */
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    /** The grid's index for the effect (0..3), or -1. */
    static int gridIndex(float grid);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override { return std::make_shared<SNBrimvaleBeatloom>(); }

private:
    struct Effect;

    void sendTriggers();
    void sendTransport(uint32_t frames);

    std::unique_ptr<Effect> fx_;
    std::shared_ptr<SNFilter> filter_;
    std::array<std::atomic<uint8_t>, kTriggers> params_{};
    std::atomic<uint32_t> paramsChanged_{0};
    std::atomic<float> grid_{kInitialGrid};
    std::atomic<bool> gridChanged_{false};
    std::atomic<float> preparedSampleRate_{0.0f};
    std::atomic<uint32_t> maxSamplesPerBlock_{0};
};

} // namespace tonaro
