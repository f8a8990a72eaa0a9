#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>

#include "Model/Effects/SNDravikBuffer.h"
#include "Model/Effects/SNDravikSilenceCount.h"
#include "Model/Effects/SNDravikTapFade.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Tape echo: four playback heads on a 10 s tape, input filters and wow that follow the
    tape's age, and a feedback loop that compresses itself. The time is free (50 ms to 3 s)
    or a note value at the song tempo; the heads cross-fade to a new time. */
class SNDravikTapeDelay final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 16;

    SNDravikTapeDelay();

    uint32_t getId() const override { return kTypeId; }
    /** Silent when disabled, with wet 0, or after a delay time of silence. */
    bool isSilent() override;
    /** Not audio thread. Reserves the tape for the rate first. */
    void setSampleRate(float sampleRate) override;
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. Places the heads. */
    void update() override;
    /** Audio thread. Empties the tape and the wow ring. */
    void clear() override;
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    /** Beats per minute; a value not above 0 stores 120. */
    void setTempo(float tempo) override;
    float tempo() const { return tempo_.load(std::memory_order_relaxed); }
    /** The time is a note value. */
    bool sync() const { return sync_.load(std::memory_order_relaxed); }
    void setSync(bool value);
    float time() const { return time_.load(std::memory_order_relaxed); }
    void setTime(float value);
    /** Takes effect at once. */
    float feedback() const { return feedback_.load(std::memory_order_relaxed); }
    void setFeedback(float value);
    /** Tape age: filter corners, envelope speed, wow depth and level; takes effect at once. */
    float vintage() const { return vintage_.load(std::memory_order_relaxed); }
    void setVintage(float value);
    /** Head positions as a share of the delay time, 1/8 at 0 to the whole at 1. */
    float head1() const { return head_[0].load(std::memory_order_relaxed); }
    void setHead1(float value) { setHead(0, value); }
    float head2() const { return head_[1].load(std::memory_order_relaxed); }
    void setHead2(float value) { setHead(1, value); }
    float head3() const { return head_[2].load(std::memory_order_relaxed); }
    void setHead3(float value) { setHead(2, value); }
    float head4() const { return head_[3].load(std::memory_order_relaxed); }
    void setHead4(float value) { setHead(3, value); }
    /** Stereo spread of heads 3 and 4. */
    float pano34() const { return pano34_.load(std::memory_order_relaxed); }
    void setPano34(float value);
    /** Level of heads 3 and 4. */
    float volume34() const { return volume34_.load(std::memory_order_relaxed); }
    void setVolume34(float value);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikTapeDelay>();
    }

private:
    static constexpr int kHeads = 4;
    static constexpr int32_t kWowFrames = 256;

    void setHead(int index, float value);
    void reserveTape(float sampleRate);
    void updateTempo();
    void updateTime();
    void updateFeedback();
    void updateVintage();
    /** Audio thread. One frame through the wow ring; answers the value for the tape. */
    float wow(float value);

    std::atomic<float> tempo_{120.0f};
    std::atomic<bool> sync_{true};
    std::atomic<float> time_{0.5f};
    std::atomic<float> feedback_{0.8f};
    std::atomic<float> vintage_{0.8f};
    std::atomic<float> head_[kHeads] = {1.0f, 0.8f, 0.6f, 0.4f};
    std::atomic<float> pano34_{0.5f};
    std::atomic<float> volume34_{1.0f};
    // Derived; the atomic ones are also written by the setters.
    std::atomic<float> fdel_{4410.0f}; // delay time in frames
    std::atomic<float> syncX_{1.0f};   // delay in beats
    std::atomic<float> fpb_{22050.0f}; // frames per beat
    std::atomic<float> hpfF_{0.0f}, lpfF_{0.0f};
    std::atomic<float> fbk_{0.0f};
    std::atomic<float> denv_{0.0f};
    std::atomic<float> modmax_{0.0f}, moddepth_{0.0f};
    // Audio thread.
    SNDravikBuffer del_;
    int32_t delmax_ = 1;
    int32_t pos_ = 0;
    int32_t delK_[kHeads] = {0, 0, 0, 0};
    SNDravikTapFade heads_[kHeads];
    bool headsCleared_ = true; // the next block places the heads at once
    float hpf0_ = 0.0f, lpf0_ = 0.0f;
    float pan34_ = 0.0f, mix34_ = 0.0f;
    float env_ = 1.0f;
    SNDravikBuffer mod_; // the wow ring and its guard
    int32_t modp_ = 0, modi_ = 0;
    float modf_ = 0.0f, moddf_ = 0.0f;
    int32_t drift_ = 256;   // frames between the wow's targets: 256 at 44.1 kHz
    int32_t driftLeft_ = 0; // frames until the next target
    std::minstd_rand random_;
    float denorm_;
    SNDravikSilenceCount silence_;
};

} // namespace tonaro
