#pragma once
// The process-wide post office for messages.

#include "brimvale/base/CmBTreeDictionary.h"
#include "brimvale/base/CmQueue.h"
#include "brimvale/base/CmObject.h"
#include "brimvale/base/FLock.h"
#include "brimvale/base/IMessenger.h"

namespace Brimvale {

class FMessage;

/** One static object that lives as long as the process. Nothing in this system delivers posted
    messages, so a post is refused: the messenger releases the message it was handed and queues
    nothing (queued messages would only pile up). The queries and withdrawals still work on the
    posted and delivery queues, taking the delivery-queue lock first and the posted-queue lock
    second. Its reference counting does nothing. Cannot be copied. */
class FMessenger final : public CmObject, public IMessenger {
    BRIMVALE_CLASS(FMessenger, CmObject)
public:
    /** The nameless record that answers the process-wide messenger by the IMessenger id. */
    static MetaClass messengerIdRecord;

    /** The process-wide messenger; null before static initialisation made it and after exit. */
    static FMessenger* instance();

    FMessenger();
    FMessenger(const FMessenger&) = delete;
    FMessenger& operator=(const FMessenger&) = delete;
    ~FMessenger() override;

    /** Answers IMessenger, then FObject's interfaces. */
    tresult findInterface(const FUID& iid, void** obj) override;
    /** Nothing: 1. */
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }

    /** Any thread. Refused: an FMessage handed over is released; anything else is left to the
        caller. */
    void postMessage(void* receiver, FUnknown* message) override;
    /** Both queues, by receiver and, when an FMessage is given, by its id. */
    void removePostedMessages(void* receiver, FUnknown* message) override;
    /** For null: whether the posted queue holds anything. */
    bool hasPostedMessages(void* receiver) override;

    CmObject* clone() const override { return nullptr; }

private:
    /** The FMessage behind `message`, no reference kept; null for anything else. */
    static FMessage* messageOf(FUnknown* message);
    static void removeFrom(CmQueue& queue, const void* receiver, FMessage* message);

    Base::Thread::FLock postedLock_;
    CmQueue posted_;      // guarded by postedLock_
    Base::Thread::FLock deliveryLock_;
    CmQueue delivery_;    // guarded by deliveryLock_
    Base::Thread::FLock thirdLock_;     // taken by no operation
    int64_t unusedValue_ = 0;
    bool unusedFlag_ = false;
    CmBTreeDictionary receivers_{3};
};

} // namespace Brimvale
