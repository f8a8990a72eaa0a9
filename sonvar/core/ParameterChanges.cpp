#include "sonvar/core/ParameterChanges.h"

#include <new>

#include "sonvar/core/LinkedParamValueQueue.h"

namespace Sonvar {

using Brimvale::tresult;

ParameterChanges::ParameterChanges(LockFree::NodePool::Growth growth)
    : pointCache_(pointPool(), growth), queueCache_(queuePool(), growth),
      idSlots_(size_t(kIdSlots), IdSlot{0, -1}) {
    indexed_.reserve(size_t(kIndexedQueues));
    indexedSlots_.reserve(size_t(kIndexedQueues));
}

ParameterChanges::~ParameterChanges() {
    clear();
}

tresult ParameterChanges::findInterface(const Brimvale::FUID& iid, void** obj) {
    if (obj == nullptr) return Brimvale::kInvalidArgument;
    if (iid == Brimvale::FUnknown::iid || iid == Brimvale::Kmx::IParameterChanges::iid) {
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
    const int32_t left = refCount_.fetch_sub(1) - 1;
    if (left == 0) delete this;
    return uint32_t(left);
}

uint32_t ParameterChanges::slotOf(Brimvale::Kmx::ParamId id) {
    // Ids mostly come in runs of neighbours: folding the high bits onto the low ones keeps a run
    // in neighbouring slots, so a block touches few cache lines of the table.
    const uint32_t bits = uint32_t(id);
    return (bits ^ (bits >> 11) ^ (bits >> 22)) & uint32_t(kIdSlots - 1);
}

int32_t ParameterChanges::findIndex(Brimvale::Kmx::ParamId id) const {
    for (uint32_t slot = slotOf(id);; slot = (slot + 1) & uint32_t(kIdSlots - 1)) {
        const IdSlot& entry = idSlots_[slot];
        if (entry.index < 0) break;
        if (entry.id == id) return entry.index;
    }
    // Queues beyond the indexed ones are only in the list.
    if (queueCount_ <= kIndexedQueues) return -1;
    int32_t position = kIndexedQueues;
    for (LinkedParamValueQueue* queue = indexed_.back()->next; queue != nullptr;
         queue = queue->next, ++position) {
        if (queue->parameterId() == id) return position;
    }
    return -1;
}

void ParameterChanges::indexQueue(LinkedParamValueQueue* queue, int32_t index) {
    if (index >= kIndexedQueues) return;
    uint32_t slot = slotOf(queue->parameterId());
    while (idSlots_[slot].index >= 0)
        slot = (slot + 1) & uint32_t(kIdSlots - 1);
    idSlots_[slot] = {queue->parameterId(), index};
    indexed_.push_back(queue);
    indexedSlots_.push_back(int32_t(slot));
}

Brimvale::Kmx::IParamValueQueue* ParameterChanges::queueAt(int32_t index) {
    if (index < 0 || index >= queueCount_) return nullptr;
    if (index < kIndexedQueues) return indexed_[size_t(index)];
    LinkedParamValueQueue* queue = indexed_.back();
    for (int32_t i = kIndexedQueues - 1; i < index; ++i)
        queue = queue->next;
    return queue;
}

Brimvale::Kmx::IParamValueQueue* ParameterChanges::findOrAddQueue(Brimvale::Kmx::ParamId id, int32_t& index) {
    const int32_t found = findIndex(id);
    if (found >= 0) {
        index = found;
        return queueAt(found);
    }
    void* element = queueCache_.take();
    if (element == nullptr) return nullptr;
    auto* added = new (element) LinkedParamValueQueue(id, pointCache_);
    added->prev = last_;
    if (last_ != nullptr) {
        last_->next = added;
    } else {
        first_ = added;
    }
    last_ = added;
    index = int32_t(queueCount_);
    indexQueue(added, index);
    ++queueCount_;
    return added;
}

void ParameterChanges::clear() {
    for (int32_t slot : indexedSlots_)
        idSlots_[size_t(slot)].index = -1;
    indexedSlots_.clear();
    indexed_.clear();
    // Every point and every queue goes back with one swap per pool, what the caches hold with
    // another.
    LockFree::NodePool::Chain points(pointPool());
    LockFree::NodePool::Chain queues(queuePool());
    while (first_ != nullptr) {
        LinkedParamValueQueue* queue = first_;
        first_ = queue->next;
        queue->removePoints(points);
        queue->~LinkedParamValueQueue();
        queues.append(queue);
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
