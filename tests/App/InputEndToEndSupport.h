#pragma once
// What the input panel's end-to-end tests share: the output of a device the test drives in
// real time, and the numbers they judge it by.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/Geometry.h"
#include "platform/ManualAudioDevice.h"

namespace tonaro::test {

using InputClock = std::chrono::steady_clock;
constexpr uint32_t kInputPeriod = 256;

/** Plays the hardware: runs the device's periods in real time on a thread of its own and keeps
    the first output channel; the hardware's inputs carry silence or the signal fed in. */
class OutputCapture {
public:
    OutputCapture() : device_(std::make_shared<platform::ManualAudioDevice>()) {
        platform::setDefaultAudioDeviceForTesting(device_);
        thread_ = std::thread([this] { drive(); });
    }
    ~OutputCapture() {
        stop_.store(true);
        thread_.join();
    }
    /** Samples captured so far. */
    size_t mark() {
        std::lock_guard guard(lock_);
        return samples_.size();
    }
    std::vector<float> between(size_t from, size_t to) {
        std::lock_guard guard(lock_);
        to = std::min(to, samples_.size());
        return from < to ? std::vector<float>(samples_.begin() + long(from), samples_.begin() + long(to))
                         : std::vector<float>{};
    }
    double rate() const { return rate_.load(); }
    size_t frames(double seconds) const { return size_t(seconds * rate()); }
    /** From the next period on, every input channel carries `signal` of the frame count
        since the feed began and the rate; null: silence. */
    void feedInput(std::function<float(uint64_t frame, double rate)> signal) {
        std::lock_guard guard(lock_);
        input_ = std::move(signal);
        inputFrame_ = 0;
    }

private:
    std::vector<std::vector<float>> nextInput() {
        std::lock_guard guard(lock_);
        if (!input_) return {};
        std::vector<float> period(kInputPeriod);
        for (float& v : period) v = input_(inputFrame_++, rate_.load());
        return std::vector<std::vector<float>>(device_->maxInputs, period);
    }
    void drive() {
        auto next = InputClock::now();
        while (!stop_.load()) {
            const std::vector<std::vector<float>> out = device_->renderCycle(kInputPeriod, nextInput());
            if (!out.empty() && !out[0].empty()) {
                rate_.store(device_->sampleRate());
                std::lock_guard guard(lock_);
                samples_.insert(samples_.end(), out[0].begin(), out[0].end());
            }
            next += std::chrono::microseconds(int64_t(1e6 * kInputPeriod / std::max(1.0, rate_.load())));
            std::this_thread::sleep_until(next);
        }
    }

    std::shared_ptr<platform::ManualAudioDevice> device_;
    std::atomic<bool> stop_{false};
    std::atomic<double> rate_{44100};
    std::mutex lock_;
    std::vector<float> samples_; // guarded by lock_
    std::function<float(uint64_t, double)> input_; // guarded by lock_
    uint64_t inputFrame_ = 0;                       // guarded by lock_
    std::thread thread_;
};

/** Magnitude of one frequency in a Hann-windowed stretch of signal. */
inline double magnitudeAt(const std::vector<float>& x, double hz, double rate) {
    double re = 0, im = 0;
    const double n = double(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / n);
        const double phase = 2 * M_PI * hz * double(i) / rate;
        re += w * x[i] * std::cos(phase);
        im -= w * x[i] * std::sin(phase);
    }
    return std::sqrt(re * re + im * im) / n;
}

inline double rmsOf(const std::vector<float>& x) {
    double sum = 0;
    for (float v : x)
        sum += double(v) * v;
    return x.empty() ? 0 : std::sqrt(sum / double(x.size()));
}

inline platform::CGPoint centreOf(const platform::CGRect& r, platform::CGPoint by = {}) {
    return {by.x + r.origin.x + r.size.width / 2, by.y + r.origin.y + r.size.height / 2};
}

} // namespace tonaro::test
