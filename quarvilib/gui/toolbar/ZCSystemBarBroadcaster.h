#pragma once
// The toolbar command protocol: a toolbar button broadcasts its command to its listeners (the
// GUI), which run it. This form carries the reset command only.
#include <algorithm>
#include <vector>

namespace qrQuarviV12_6_0_140 {

/** Runs the toolbar's commands; every default does nothing. */
class ZCSystemBarListener {
public:
    virtual ~ZCSystemBarListener() = default;
    virtual void System_ExecuteReset() {}
};

/** Listeners in registration order, not owned. */
class ZCSystemBarBroadcaster {
public:
    virtual ~ZCSystemBarBroadcaster() = default;
    void AddListener(ZCSystemBarListener* listener) {
        if (listener != nullptr) fListeners.push_back(listener);
    }
    const std::vector<ZCSystemBarListener*>& GetListeners() const { return fListeners; }
    virtual void Broadcast_ExecuteReset() {
        for (ZCSystemBarListener* listener : fListeners) listener->System_ExecuteReset();
    }

private:
    std::vector<ZCSystemBarListener*> fListeners;
};

} // namespace qrQuarviV12_6_0_140
