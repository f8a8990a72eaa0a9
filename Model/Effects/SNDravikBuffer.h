#pragma once

#include <atomic>
#include <cstddef>

namespace tonaro {

/** Heap memory of an effect's delay line. The memory is reserved off the audio thread (at
    creation and on a sample-rate change); the audio thread only adopts what was reserved,
    so it never allocates or frees. Memory it stops using (after a sample-rate change) is
    freed by the next reserve or by the destructor. One thread reserves at a time. */
class SNDravikBuffer final {
public:
    SNDravikBuffer() = default;
    ~SNDravikBuffer();
    SNDravikBuffer(const SNDravikBuffer&) = delete;
    SNDravikBuffer& operator=(const SNDravikBuffer&) = delete;

    /** Not audio thread. Makes room for `floats` floats for the next resize; answers false
        when memory ran out. */
    bool reserve(size_t floats);

    /** Audio thread. Adopts reserved memory and holds `floats` zeroed floats; answers false,
        leaving the buffer empty, when less was reserved. */
    bool resize(size_t floats);
    /** Audio thread. Sets all floats to 0. */
    void zero();

    /** Audio thread. nullptr while empty. */
    float* data() { return size_ ? current_.load(std::memory_order_relaxed)->data : nullptr; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    struct Block {
        size_t capacity;
        float* data;
    };
    static constexpr int kRetiredSlots = 4;

    static Block* allocate(size_t floats);
    static void release(Block* block);

    std::atomic<Block*> current_{nullptr};         // used by the audio thread
    std::atomic<Block*> pending_{nullptr};         // reserved, not yet adopted
    std::atomic<Block*> retired_[kRetiredSlots]{}; // given up by the audio thread
    size_t size_ = 0;
};

} // namespace tonaro
