/*
 * Provides the process-wide messenger through gMessenger and the IMessenger id record. Posting a
 * message does not queue it: the handed-over reference is dropped. The removal and query methods
 * work on posted_ and delivery_, and take deliveryLock_ before postedLock_; any new code that
 * needs both must keep this order, or two threads could each wait for the other's lock.
 */
#include "brimvale/base/FMessenger.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "brimvale/base/FMessage.h"
#include "brimvale/base/FPostedMessage.h"

namespace Brimvale {

namespace {

// Constant-initialised to null, so the test in the constructor is valid during static
// initialisation. Code that runs before the messenger is built, or after it is destroyed, gets
// null from instance.
FMessenger* gMessenger = nullptr;

FUnknown* answerMessenger() {
    FMessenger* messenger = FMessenger::instance();
    if (messenger == nullptr) return nullptr;
    // The caller gets a reference of its own, since this function stands where other id records
    // create a new object.
    messenger->retain();
    return static_cast<IMessenger*>(messenger);
}

} // namespace

constinit MetaClass FMessenger::messengerIdRecord{MetaClass::Listed{}, nullptr, IMessenger::iid, &answerMessenger,
                                                  nullptr};

/** The one messenger, made during static initialisation. */
static FMessenger gTheMessenger;

FMessenger* FMessenger::instance() {
    return gMessenger;
}

FMessenger::FMessenger() {
    posted_.setOwnership(CmContainer::kOwning);
    delivery_.setOwnership(CmContainer::kOwning);
    receivers_.setOwnership(CmContainer::kOwning);
    (void)unusedValue_;
    (void)unusedFlag_;
    if (gMessenger == nullptr) gMessenger = this;
}

FMessenger::~FMessenger() {
    // Only the registered messenger clears the pointer; destroying another instance leaves it in
    // place.
    if (gMessenger == this) gMessenger = nullptr;
}

tresult FMessenger::findInterface(const FUID& iid, void** obj) {
    if (iid == IMessenger::iid) {
        if (obj == nullptr) return kInvalidArgument;
        *obj = static_cast<IMessenger*>(this);
        return kResultOk;
    }
    return CmObject::findInterface(iid, obj);
}

FMessage* FMessenger::messageOf(FUnknown* message) {
    CmObject* object = message != nullptr ? CmObject::castFrom(message) : nullptr;
    // The class name is checked before the static_cast, which does no check itself. Null and
    // objects of other classes give null.
    return object != nullptr && object->isTypeOf("FMessage", true) ? static_cast<FMessage*>(object) : nullptr;
}

void FMessenger::postMessage(void* /*receiver*/, FUnknown* message) {
    FMessage* posted = messageOf(message);
    if (posted == nullptr) return;
    // Nothing would ever take it off the queue: the handed-over reference is dropped instead.
    posted->release();
}

void FMessenger::removeFrom(CmQueue& queue, const void* receiver, FMessage* message) {
    // Matches are collected first and removed afterwards, so that a removal cannot shift entries
    // under the index: taking out entry 0 would move entry 1 to 0, and the loop would step past
    // it.
    std::vector<CmObject*> matching;
    for (int32_t i = 0; i < queue.count(); ++i) {
        auto* entry = static_cast<FPostedMessage*>(queue.at(i));
        if (entry->receiver() != receiver) continue;
        // Messages are matched by id text, not by address, so one filter message removes all
        // entries of the receiver with that id.
        if (message != nullptr && std::strcmp(entry->message()->getMessageID(), message->getMessageID()) != 0)
            continue;
        matching.push_back(entry);
    }
    for (CmObject* entry : matching)
        queue.remove(entry);
}

void FMessenger::removePostedMessages(void* receiver, FUnknown* message) {
    FMessage* filter = messageOf(message);
    const std::lock_guard<Base::Thread::FLock> delivery(deliveryLock_);
    const std::lock_guard<Base::Thread::FLock> posted(postedLock_);
    if (posted_.isEmpty() && delivery_.isEmpty()) return;
    removeFrom(posted_, receiver, filter);
    removeFrom(delivery_, receiver, filter);
}

bool FMessenger::hasPostedMessages(void* receiver) {
    const std::lock_guard<Base::Thread::FLock> delivery(deliveryLock_);
    const std::lock_guard<Base::Thread::FLock> posted(postedLock_);
    // Without a receiver only posted_ is asked; with one, both queues are searched.
    if (receiver == nullptr) return !posted_.isEmpty();
    for (CmQueue* queue : {&posted_, &delivery_}) {
        for (int32_t i = 0; i < queue->count(); ++i) {
            if (static_cast<FPostedMessage*>(queue->at(i))->receiver() == receiver) return true;
        }
    }
    return false;
}

} // namespace Brimvale
