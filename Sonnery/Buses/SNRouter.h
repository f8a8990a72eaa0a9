#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/AudioTypes.h"
#include "platform/Sync.h"

namespace tonaro {

class SNBus;
class SNEffectTemplate;

/** Keeps every mixing bus in render order (each bus before the buses it feeds) and up to
    12 output buses, one per stereo pair of device channels; renders them, clips the output
    buses to +-1.0 and copies them to the device. The engine root's calls are virtual so
    that tests can observe the render cycle. */
class SNRouter {
public:
    static constexpr uint8_t kMaxOutputBuses = 12;

    SNRouter();
    virtual ~SNRouter();
    SNRouter(const SNRouter&) = delete;
    SNRouter& operator=(const SNRouter&) = delete;

    // Bus list (main thread)

    /** Hands the bus the router's sample rate, appends it and re-sorts (inside a batch:
        places it last of its render order and leaves the sort to the batch's end); nullptr
        and buses already listed are ignored. */
    void addBus(std::shared_ptr<SNBus> bus);
    /** Buses added until the matching endBusBatch() are sorted once, at its end. Batches nest. */
    void beginBusBatch();
    void endBusBatch();
    /** Removes the sends to the bus from every listed bus, then the bus itself. */
    virtual void removeBus(SNBus* bus);
    /** The same for several buses in one pass over the list: also the sends between them. */
    void removeBuses(const std::vector<const SNBus*>& buses);
    /** Strips every bus of its sends and effects and empties the list. */
    void removeAllBuses();
    /** Orders the list by render order, and within one render order each bus before the
        buses it reaches through sends; otherwise the current order is kept. */
    void sortBuses();
    uint16_t busCount() const;
    /** The bus (list first, then output buses) whose chain holds the effect. */
    std::shared_ptr<SNBus> getBusOfEffect(const SNEffectTemplate* effect) const;

    // Output buses

    uint8_t outputBusCount() const { return outputBusCount_.load(std::memory_order_relaxed); }
    /** At most 12; creates or releases output buses and posts "SNAudioOutputsChanged". */
    void setOutputBusCount(uint8_t count);
    /** 1-based; nullptr for 0 or beyond the count. */
    std::shared_ptr<SNBus> getOutputBusNumber(uint8_t number) const;
    /** 1-based number of an output bus; 0 for other buses. */
    uint8_t getNumberOfOutputBus(const SNBus* bus) const;
    /** Channel c mod 2 of output bus c / 2 for reading; nullptr for c >= 2 * count. */
    const float* getOutputBufferForChannel(uint32_t channel) const;

    // Broadcasts (listed buses, then output buses where it applies)

    float sampleRate() const { return sampleRate_; }
    virtual void setSampleRate(float sampleRate);
    /** Ignored below 0 or above 1000 bpm. */
    virtual void setTempo(float tempo);
    /** Ignored below 0. */
    virtual void setBeat(double beat);
    /** Audio thread. Every bus starts the cycle empty. */
    virtual void clearBusBuffers();
    virtual void clearEffectBuffers();
    void resetLevels();
    void resetClipping();
    virtual void applyBusGainChanges();
    /** Listed buses only: all silent, or none. */
    virtual bool isSilent() const;

    // Audio thread

    /** Audio thread. Renders the listed buses in order, then the output buses, clipped. */
    virtual void render(uint32_t frames);
    /** Audio thread. Device channel k gets channel k mod 2 of output bus k / 2 (zeros when
        that bus is empty or muted, NaN replaced by 0); a mono device gets (L + R) / 2 of
        output bus 1. */
    void copyOutputBuffersToABL(platform::AudioBufferList* abl, uint32_t frames) const;
    /** Audio thread. The same for one output channel; nothing beyond the count. */
    void copyOutputChannel(uint32_t channel, float* out, uint32_t frames) const;

    /** Keeps a batch of added buses open for its lifetime. */
    class BusBatch final {
    public:
        explicit BusBatch(SNRouter& router) : router_(router) { router_.beginBusBatch(); }
        ~BusBatch() { router_.endBusBatch(); }
        BusBatch(const BusBatch&) = delete;
        BusBatch& operator=(const BusBatch&) = delete;

    private:
        SNRouter& router_;
    };

private:
    float sampleRate_ = 44100.0f;
    uint32_t batchDepth_ = 0;    // guarded by busesLock_
    bool batchNeedsSort_ = false; // guarded by busesLock_
    std::array<std::shared_ptr<SNBus>, kMaxOutputBuses> outputBuses_;
    std::atomic<uint8_t> outputBusCount_{0};    // changed under both locks
    std::vector<std::shared_ptr<SNBus>> buses_; // guarded by busesLock_ + busesRenderLock_
    mutable platform::Semaphore busesLock_{1};
    mutable platform::Semaphore busesRenderLock_{1};
};

} // namespace tonaro
