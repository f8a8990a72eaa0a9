#pragma once

#include <map>
#include <memory>
#include <mutex>

namespace tonaro {

class SNBus;

/** The open chooser popups and pending choices of each send bus. A send bus without an effect
    feeds its tracks' signal to the mix a second time, dry: when the last hold of a bus ends
    and it still has no effect, the bus is removed, so that a chooser closed without a choice
    leaves the mix as it was. Any thread. */
class SendChooserHolds final {
public:
    void hold(const std::shared_ptr<SNBus>& bus);
    /** Ends one hold; the last one removes the bus when it has no effect. */
    void release(const std::shared_ptr<SNBus>& bus);
    /** Holds on the bus now (tests). */
    int holdsOf(const SNBus* bus) const;

private:
    mutable std::mutex lock_;
    std::map<const SNBus*, int> holds_; // guarded by lock_
};

} // namespace tonaro
