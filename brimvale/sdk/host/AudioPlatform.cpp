/*
 * Keeps the list of idle handlers and calls them once per pass, by one of two strategies chosen at
 * compile time. On the app side a run loop timer drives the pass, which works on a copy of the
 * list and consults a record of removals made meanwhile. On the other side idle walks the live
 * list directly. Handlers are held as bare pointers, so they must be removed before they are
 * destroyed.
 */
#include "brimvale/sdk/host/AudioPlatform.h"

#include <algorithm>

#include "brimvale/sdk/host/IIdleHandler.h"
#include "platform/RunLoop.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

AudioPlatform* theInstance = nullptr;

/** The app side's list lock; the synth side takes none. */
class ListLock final {
public:
    explicit ListLock(std::mutex& mutex) : mutex_(mutex) {
        if constexpr (kAppSide) mutex_.lock();
    }
    ~ListLock() {
        if constexpr (kAppSide) mutex_.unlock();
    }

private:
    std::mutex& mutex_;
};

bool contains(const std::vector<IIdleHandler*>& list, IIdleHandler* handler) {
    return std::find(list.begin(), list.end(), handler) != list.end();
}

} // namespace

AudioPlatform* AudioPlatform::instance() {
    return theInstance;
}

void AudioPlatform::setInstance(AudioPlatform* platform) {
    theInstance = platform;
}

AudioPlatform::AudioPlatform() {
    if constexpr (kAppSide) {
        // The callback captures a bare this, which is why the destructor invalidates the timer.
        timer_ = platform::RunLoop::main().addTimer(platform::Seconds(kFirstIdleDelay),
                                                    platform::Seconds(kIdlePeriod), [this] { idle(); });
    }
}

AudioPlatform::~AudioPlatform() {
    if (timer_) timer_->invalidate();
}

tresult AudioPlatform::findInterface(const FUID& iid, void** obj) {
    if (iid == IPlatform::iid) return answerInterface(static_cast<IPlatform*>(this), obj);
    return FObject::findInterface(iid, obj);
}

tresult AudioPlatform::addIdleHandler(IIdleHandler* handler) {
    if (handler == nullptr) return kResultFalse;
    ListLock guard(lock_);
    handlers_.push_back(handler);
    // A handler removed and added again during one pass counts as present, so its pending call
    // still happens.
    std::erase(removedInPass_, handler);
    return kResultOk;
}

tresult AudioPlatform::removeIdleHandler(IIdleHandler* handler) {
    if (handler == nullptr) return kResultFalse;
    ListLock guard(lock_);
    // Drops every entry of the handler, including duplicates.
    handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
    // The running pass iterates over its own copy, so erasing from handlers_ alone would not stop
    // a later call.
    if (passRunning_) removedInPass_.push_back(handler);
    return kResultOk;
}

size_t AudioPlatform::handlerCount() {
    ListLock guard(lock_);
    return handlers_.size();
}

void AudioPlatform::idle() {
    if constexpr (kAppSide) {
        idleFromCopy();
    } else {
        idleUnlocked();
    }
}

void AudioPlatform::idleUnlocked() {
    for (size_t i = 0; i < handlers_.size(); ++i)
        handlers_[i]->onIdle();
}

void AudioPlatform::idleFromCopy() {
    std::vector<IIdleHandler*> pass;
    {
        std::lock_guard guard(lock_);
        // The outer pass still owns removedInPass_; a nested one would clear it too early.
        if (passRunning_) return; // a handler ran a nested run loop
        pass = handlers_;
        passRunning_ = true;
    }
    for (IIdleHandler* handler : pass) {
        {
            std::lock_guard guard(lock_);
            if (contains(removedInPass_, handler)) continue;
        }
        // Called with the mutex free, because the handler may itself call addIdleHandler or
        // removeIdleHandler, which lock it.
        handler->onIdle();
    }
    std::lock_guard guard(lock_);
    passRunning_ = false;
    removedInPass_.clear();
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
