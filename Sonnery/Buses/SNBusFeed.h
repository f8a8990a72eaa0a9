#pragma once

#include <atomic>
#include <memory>

namespace tonaro {

class SNBus;

/** One send of a bus: the target bus (retained), a linear level and an enabled flag.
    Level and enabled are set from the main thread and read by the audio thread. */
struct SNBusFeed {
    std::shared_ptr<SNBus> bus;
    std::atomic<float> level{1.0f};
    std::atomic<bool> enabled{true};

    SNBusFeed() = default;
    SNBusFeed(std::shared_ptr<SNBus> target, float lvl, bool on)
        : bus(std::move(target)), level(lvl), enabled(on) {}
    SNBusFeed(const SNBusFeed& o) : bus(o.bus), level(o.level.load()), enabled(o.enabled.load()) {}
    SNBusFeed& operator=(const SNBusFeed& o) {
        bus = o.bus;
        level.store(o.level.load());
        enabled.store(o.enabled.load());
        return *this;
    }
};

} // namespace tonaro
