#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "brimvale/base/FObject.h"
#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/host/IPlatform.h"

namespace platform {
class RunLoopTimer;
}

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** The host platform: an ordered list of idle handlers (no references held; a handler may be
    listed twice) that the idle pass calls.
    Synth side: no lock; the pass re-reads the list's length on every step, so handlers added
    during it run in it, and a handler removing itself makes the pass skip the next one.
    App side: a mutex guards the list, and a timer on the main run loop runs the pass. The pass
    calls a copy of the list without holding the mutex, so handlers may add and remove handlers;
    a handler removed during the pass is not called later in it. */
class AudioPlatform final : public FObject, public IPlatform {
    BRIMVALE_CLASS(AudioPlatform, FObject)
public:
    /** App side: the idle timer's first delay and period, in seconds. */
    static constexpr double kFirstIdleDelay = 0.01666666603088379;
    static constexpr double kIdlePeriod = 0.01666666753590107;

    /** The process-wide platform, or null (no reference added). */
    static AudioPlatform* instance();
    /** Sets the process-wide platform (the caller's reference moves to it); null clears it. */
    static void setInstance(AudioPlatform* platform);

    /** App side: starts the idle timer on the main run loop. */
    AudioPlatform();
    ~AudioPlatform() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(FObject)

    tresult reserved3() override { return kResultOk; }
    tresult addIdleHandler(IIdleHandler* handler) override;
    tresult removeIdleHandler(IIdleHandler* handler) override;
    void reserved6() override {}
    tresult reserved7() override { return kResultOk; }
    void reserved8() override {}
    tresult reserved9() override { return kResultFalse; }
    tresult reserved10() override { return kResultFalse; }
    tresult reserved11() override { return kResultOk; }
    tresult reserved12() override { return kResultOk; }
    void reserved13() override {}
    tresult reserved14() override { return kResultOk; }

    /** Runs one idle pass: every handler's onIdle in list order. */
    void idle();

    size_t handlerCount();

private:
    void idleUnlocked();
    void idleFromCopy();

    std::mutex lock_;
    std::vector<IIdleHandler*> handlers_;      // guarded by lock_ on the app side
    std::vector<IIdleHandler*> removedInPass_; // guarded by lock_
    bool passRunning_ = false;                 // guarded by lock_
    std::shared_ptr<platform::RunLoopTimer> timer_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
