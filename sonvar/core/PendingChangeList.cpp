#include "sonvar/core/PendingChangeList.h"

#include "sonvar/core/ModuleProcessor.h"

namespace Sonvar {

void PendingChangeList::enlist(ModuleProcessor* processor) {
    // A listed processor, the common case, is read without a locked instruction.
    if (processor->listed_.load(std::memory_order_acquire)) {
        processor->done_.store(false, std::memory_order_release);
        return;
    }
    bool wasListed = false;
    if (processor->listed_.compare_exchange_strong(wasListed, true, std::memory_order_acq_rel)) {
        processor->retain();
        pinParents(processor);
        bool done = true;
        // A processor still physically in the list (unlisted by a done mark not yet walked over)
        // only loses its mark.
        if (!processor->done_.compare_exchange_strong(done, false, std::memory_order_acq_rel)) push(processor);
        return;
    }
    processor->done_.store(false, std::memory_order_release);
}

void PendingChangeList::markApplied(ModuleProcessor* processor) {
    if (processor->listed_.load(std::memory_order_acquire)) processor->done_.store(true, std::memory_order_release);
}

void PendingChangeList::walk(BlockContext& context) {
    ModuleProcessor* kept = nullptr;
    int32_t calls = 0;
    while (calls < kWalkBudget) {
        ModuleProcessor* processor = pop();
        if (processor == nullptr) break;
        bool done = true;
        if (processor->done_.compare_exchange_strong(done, false, std::memory_order_acq_rel)) {
            unlist(processor);
            continue;
        }
        ++calls;
        if (processor->processIfDue(context) == 0) {
            unlist(processor);
        } else {
            processor->pendingLink_ = kept;
            kept = processor;
        }
    }
    while (kept != nullptr) {
        ModuleProcessor* next = kept->pendingLink_;
        kept->done_.store(false, std::memory_order_release);
        push(kept);
        kept = next;
    }
}

void PendingChangeList::clear() {
    while (ModuleProcessor* processor = pop()) {
        processor->done_.store(false, std::memory_order_release);
        unlist(processor);
    }
    releaseGivenBack();
}

void PendingChangeList::releaseGivenBack() {
    ModuleProcessor* processor = givenBack_.exchange(nullptr, std::memory_order_acq_rel);
    while (processor != nullptr) {
        // Read before the count is taken: from then on the audio thread may hand it back again.
        ModuleProcessor* next = processor->givenBackLink_;
        for (int32_t count = processor->givenBack_.exchange(0, std::memory_order_acq_rel); count > 0; --count)
            processor->release();
        processor = next;
    }
}

void PendingChangeList::push(ModuleProcessor* processor) {
    ModuleProcessor* head = head_.load(std::memory_order_acquire);
    do {
        processor->pendingLink_ = head;
    } while (!head_.compare_exchange_weak(head, processor, std::memory_order_acq_rel));
}

ModuleProcessor* PendingChangeList::pop() {
    ModuleProcessor* head = head_.load(std::memory_order_acquire);
    while (head != nullptr && !head_.compare_exchange_weak(head, head->pendingLink_, std::memory_order_acq_rel)) {
    }
    if (head != nullptr) head->pendingLink_ = nullptr;
    return head;
}

void PendingChangeList::unlist(ModuleProcessor* processor) {
    // A done mark set during the processor's call must not outlive the listing: the next enlist
    // would take it for a processor still in the list and leave it out, held for good.
    processor->done_.store(false, std::memory_order_release);
    processor->listed_.store(false, std::memory_order_release);
    unpinParents(processor);
    giveBack(processor);
}

void PendingChangeList::pinParents(ModuleProcessor* processor) {
    for (ModuleProcessor* held = processor; held != nullptr;) {
        if (held->pins_.fetch_add(1, std::memory_order_relaxed) != 0) return;
        ModuleProcessor* parent = std::atomic_ref<ModuleProcessor*>(held->parent_).load(std::memory_order_acquire);
        if (parent != nullptr) parent->retain();
        held->pinnedParent_ = parent;
        held = parent;
    }
}

void PendingChangeList::unpinParents(ModuleProcessor* processor) {
    // The parents pinned at the listing, whatever the processor's parent is now. A parent's
    // reference goes back only once the parent is no longer read here.
    for (ModuleProcessor* held = processor; held != nullptr;) {
        ModuleProcessor* parent = nullptr;
        if (held->pins_.fetch_sub(1, std::memory_order_relaxed) == 1) {
            parent = held->pinnedParent_;
            held->pinnedParent_ = nullptr;
        }
        if (held != processor) giveBack(held);
        held = parent;
    }
}

void PendingChangeList::giveBack(ModuleProcessor* processor) {
    if (processor->givenBack_.fetch_add(1, std::memory_order_acq_rel) != 0) return; // in the stack already
    ModuleProcessor* head = givenBack_.load(std::memory_order_acquire);
    do {
        processor->givenBackLink_ = head;
    } while (!givenBack_.compare_exchange_weak(head, processor, std::memory_order_acq_rel));
}

} // namespace Sonvar
