#pragma once
// A value shared between threads with relaxed atomic order (a meter read from process memory and
// shown, a parameter's value set on one thread and shown on another): each access is whole, none
// orders the others.
#include <atomic>

namespace qrQuarviV12_6_0_140 {

template <typename T> class Relaxed {
public:
    Relaxed(T value = T()) : fValue(value) {}
    Relaxed(const Relaxed& other) : fValue(other.load()) {}
    Relaxed& operator=(const Relaxed& other) {
        store(other.load());
        return *this;
    }
    Relaxed& operator=(T value) {
        store(value);
        return *this;
    }

    T load() const { return fValue.load(std::memory_order_relaxed); }
    operator T() const { return load(); }
    void store(T value) { fValue.store(value, std::memory_order_relaxed); }
    T exchange(T value) { return fValue.exchange(value, std::memory_order_relaxed); }
    /** value := rule(value, argument) in one step, so that a concurrent exchange is never lost. */
    template <typename Rule> void update(Rule rule, T argument) {
        T seen = load();
        while (!fValue.compare_exchange_weak(seen, rule(seen, argument), std::memory_order_relaxed)) {
        }
    }

private:
    std::atomic<T> fValue;
};

} // namespace qrQuarviV12_6_0_140
