#include "sonvar/core/ParameterChanges.h"

#include <new>

#include "sonvar/core/LinkedParamValueQueue.h"

namespace Sonvar {

using Brimvale::tresult;

ParameterChanges::ParameterChanges(ParameterPool::Growth growth) : growth_(growth) {}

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

Brimvale::Kmx::IParamValueQueue* ParameterChanges::queueAt(int32_t index) {
    if (index < 0 || index >= queueCount_) return nullptr;
    LinkedParamValueQueue* queue = first_;
    for (int32_t i = 0; i < index; ++i)
        queue = queue->next;
    return queue;
}

Brimvale::Kmx::IParamValueQueue* ParameterChanges::findOrAddQueue(Brimvale::Kmx::ParamId id, int32_t& index) {
    int32_t position = 0;
    for (LinkedParamValueQueue* queue = first_; queue != nullptr; queue = queue->next, ++position) {
        if (queue->parameterId() == id) {
            index = position;
            return queue;
        }
    }
    void* element = ParameterPool::queuePool().take(growth_);
    if (element == nullptr) return nullptr;
    auto* added = new (element) LinkedParamValueQueue(id, growth_);
    added->prev = last_;
    if (last_ != nullptr) {
        last_->next = added;
    } else {
        first_ = added;
    }
    last_ = added;
    index = int32_t(queueCount_);
    ++queueCount_;
    return added;
}

void ParameterChanges::clear() {
    ParameterPool& pool = ParameterPool::queuePool();
    while (first_ != nullptr) {
        LinkedParamValueQueue* queue = first_;
        first_ = queue->next;
        queue->~LinkedParamValueQueue();
        pool.push(queue);
    }
    last_ = nullptr;
    queueCount_ = 0;
}

} // namespace Sonvar
