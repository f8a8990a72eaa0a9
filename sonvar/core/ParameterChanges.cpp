/*
 * Collects parameter changes as one queue per parameter id, linked in order of arrival. The id
 * slots cover the first kIndexedQueues queues and a walk of the list covers the later ones; only
 * when both miss does appendQueue build a queue in a pool element. All queues draw their points
 * from one shared cache, and clear returns points and queues to their pools together. The object
 * deletes itself when its reference count reaches zero, and its destructor runs clear.
 */
#include "sonvar/core/ParameterChanges.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Sonvar {

using Brimvale::tresult;

// indexed_ starts uninitialised: a position is written when its queue is appended, and queueAt
// checks against queueCount_ before reading.
ParameterChanges::ParameterChanges(LockFree::NodePool::Growth growth)
    : pointCache_(pointPool(), growth), queueCache_(queuePool(), growth),
      indexed_(new LinkedParamValueQueue*[size_t(kIndexedQueues)]), idSlots_(new IdSlot[size_t(kIdSlots)]) {
    // Every slot free (index -1: all bits set); the id of a free slot is never read.
    std::memset(idSlots_.get(), 0xFF, sizeof(IdSlot) * size_t(kIdSlots));
}

ParameterChanges::~ParameterChanges() {
    clear();
}

tresult ParameterChanges::findInterface(const Brimvale::FUID& iid, void** obj) {
    if (obj == nullptr) return Brimvale::kInvalidArgument;
    if (iid == Brimvale::FUnknown::iid || iid == Brimvale::Kmx::IParameterChanges::iid) {
        // The caller receives a reference of its own and has to release it.
        retain();
        *obj = static_cast<Brimvale::Kmx::IParameterChanges*>(this);
        return Brimvale::kResultOk;
    }
    *obj = nullptr;
    return Brimvale::kNoInterface;
}

uint32_t ParameterChanges::retain() {
    return uint32_t(refCount_.fetch_add(1) + 1);
}

uint32_t ParameterChanges::release() {
    // The count is kept in a local because the member no longer exists after the delete.
    const int32_t left = refCount_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return uint32_t(left);
}

int32_t ParameterChanges::findBeyondIndexed(Brimvale::Kmx::ParamId id) const {
    int32_t position = kIndexedQueues;
    // Needs at least kIndexedQueues queues, since it starts from the last indexed one;
    // findNotIndexed checks this first.
    for (LinkedParamValueQueue* queue = indexed_[kIndexedQueues - 1]->next; queue != nullptr;
         queue = queue->next, ++position) {
        if (queue->parameterId() == id) return position;
    }
    return -1;
}

LinkedParamValueQueue* ParameterChanges::queueAt(int32_t index) {
    if (index < 0 || index >= queueCount_) return nullptr;
    if (index < kIndexedQueues) return indexed_[index];
    LinkedParamValueQueue* queue = indexed_[kIndexedQueues - 1];
    // Starts on the last indexed queue, so position kIndexedQueues takes one step and each later
    // position one more.
    for (int32_t i = kIndexedQueues - 1; i < index; ++i)
        queue = queue->next;
    return queue;
}

inline LinkedParamValueQueue* ParameterChanges::findNotIndexed(Brimvale::Kmx::ParamId id, int32_t& index) {
    // Queues beyond the indexed ones are only in the list.
    if (queueCount_ <= kIndexedQueues) [[likely]]
        return nullptr;
    const int32_t found = findBeyondIndexed(id);
    if (found < 0) return nullptr;
    index = found;
    return queueAt(found);
}

// The caller must have ruled out an existing queue for the id, as no duplicate check is made here.
// Null means no pool element could be had, with the list and count unchanged.
inline LinkedParamValueQueue* ParameterChanges::appendQueue(Brimvale::Kmx::ParamId id, uint32_t slot, int32_t& index) {
    uint32_t poolIndex = 0;
    void* element = queueCache_.take(poolIndex);
    if (element == nullptr) return nullptr;
    auto* added = new (element) LinkedParamValueQueue(id, pointCache_);
    added->poolIndex = poolIndex;
    if (last_ != nullptr) {
        last_->next = added;
    } else {
        first_ = added;
    }
    last_ = added;
    const int32_t position = int32_t(queueCount_++);
    // slot is used only while there is room in the index. Later queues take no id slot and are
    // found by walking the list.
    if (position < kIndexedQueues) {
        idSlots_[slot] = {id, position};
        indexed_[position] = added;
        added->idSlot = slot;
    }
    index = position;
    return added;
}

LinkedParamValueQueue* ParameterChanges::findOrAddQueue(Brimvale::Kmx::ParamId id, int32_t& index) {
    uint32_t slot = 0;
    if (LinkedParamValueQueue* found = findIndexed(id, index, slot)) return found;
    if (LinkedParamValueQueue* found = findNotIndexed(id, index)) return found;
    return appendQueue(id, slot, index);
}

bool ParameterChanges::addChangeNotIndexed(Brimvale::Kmx::ParamId id, uint32_t slot, int32_t sampleOffset,
                                           Brimvale::Kmx::ParamValue value) {
    int32_t index = 0;
    if (LinkedParamValueQueue* found = findNotIndexed(id, index))
        return found->addPoint(sampleOffset, value, index) == Brimvale::kResultOk;
    LinkedParamValueQueue* added = appendQueue(id, slot, index);
    // index is reused here for the point's position. If the queue is added but its point is
    // refused, the result is false and the queue stays in the list.
    return added != nullptr && added->addPoint(sampleOffset, value, index) == Brimvale::kResultOk;
}

void ParameterChanges::clear() {
    // Every point and every queue goes back with one swap per pool, what the caches hold with
    // another.
    LockFree::NodePool::Chain points(pointPool());
    LockFree::NodePool::Chain queues(queuePool());
    while (first_ != nullptr) {
        LinkedParamValueQueue* queue = first_;
        first_ = queue->next;
        // Only the slots in use are reset, so the cost follows the number of queues and not the
        // size of the table.
        if (queue->idSlot != LinkedParamValueQueue::kNoSlot) idSlots_[queue->idSlot].index = -1;
        // Emptying the queue first leaves its destructor no points to push back on its own.
        queue->removePoints(points);
        // Read out before the destructor ends the object that holds it.
        const uint32_t poolIndex = queue->poolIndex;
        queue->~LinkedParamValueQueue();
        queues.append(queue, poolIndex);
    }
    // The caches first: the elements just used end on top, to be handed out again first.
    pointCache_.flush();
    queueCache_.flush();
    pointPool().pushChain(points);
    queuePool().pushChain(queues);
    last_ = nullptr;
    queueCount_ = 0;
}

} // namespace Sonvar
