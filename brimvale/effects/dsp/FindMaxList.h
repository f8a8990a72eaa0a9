#pragma once
// The running maximum of the last values pushed.

#include <algorithm>
#include <memory>

#include "brimvale/effects/dsp/Algo.h"

namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE {

/** A sliding-window maximum of non-negative values over the last `window` pushes, kept in a short
    list ordered by decreasing value. A value that finds no place in a full list is dropped. */
template <class T> class FindMaxList final : public Algo<double> {
public:
    FindMaxList(int32_t window, int32_t capacity) : window(window), capacity(std::max(capacity, 1)) {}

    int32_t setChannelCounts(int32_t, int32_t, int32_t) override { return kAlgoAccepted; }
    int32_t initialize() override {
        entries = std::make_unique<Entry[]>(size_t(capacity));
        initialized = true;
        return kAlgoAccepted;
    }
    int32_t terminate() override {
        entries.reset();
        terminated = true;
        return kAlgoAccepted;
    }
    void reset() override {
        if (entries) std::fill_n(entries.get(), capacity, Entry{});
        last = 0;
    }

    /** Audio thread. Adds x and answers the maximum of the window (0 before initialize). */
    T push(T x) {
        if (!entries) return T(0);
        const int32_t scanned = std::min(last + 2, capacity);
        for (int32_t i = 0; i < scanned; ++i) {
            if (entries[i].value <= x) {
                entries[i] = Entry{x, window - 1};
                std::fill(entries.get() + i + 1, entries.get() + scanned, Entry{});
                last = i;
                break;
            }
            --entries[i].life;
        }
        if (entries[0].life < 0) {
            std::copy(entries.get() + 1, entries.get() + capacity, entries.get());
            entries[capacity - 1] = Entry{};
        }
        return entries[0].value;
    }

private:
    struct Entry {
        T value = T(0);
        int32_t life = 0; // pushes the value still stays
    };

    int32_t window;
    int32_t capacity;
    int32_t last = 0; // index of the last insertion
    std::unique_ptr<Entry[]> entries;
    bool initialized = false;
    bool terminated = false;
};

} // namespace BRIMVALE_DSP_NAMESPACE::inline BRIMVALE_SIDE
