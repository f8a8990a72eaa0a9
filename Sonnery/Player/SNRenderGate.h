#pragma once

#include <atomic>
#include <cstdint>

namespace tonaro {

/** Marks the render passes of one rendering thread, so that another thread can wait for
    the pass in progress to end: a voice's bus changes hands without the voice taking a lock
    per block. The rendering thread pays one atomic exchange per pass. */
class SNRenderGate final {
public:
    SNRenderGate() = default;
    SNRenderGate(const SNRenderGate&) = delete;
    SNRenderGate& operator=(const SNRenderGate&) = delete;

    /** Audio thread. Opens a pass: what the pass reads after this sees every store that
        another thread made before its waitForPassInProgress(), when read with
        memory_order_seq_cst. */
    void beginPass() { passes_.fetch_add(1, std::memory_order_seq_cst); }
    /** Audio thread. Ends the pass. */
    void endPass() { passes_.store(passes_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

    /** Not audio thread, nor inside a pass of this gate. Returns once the pass in progress,
        if any, has ended: it may have read what the caller changed before the call. */
    void waitForPassInProgress() const;

    /** Not audio thread, nor inside a pass of this gate. Keeps the passes that begin from now
        on out of what the caller changes (they find the gate shut), and returns once the pass
        in progress, if any, has ended; release() opens the gate again. */
    void hold();
    void release() { holds_.fetch_sub(1, std::memory_order_seq_cst); }
    /** Audio thread, inside a pass: false while another thread holds the gate. */
    bool open() const { return holds_.load(std::memory_order_seq_cst) == 0; }

    /** Holds a pass open for a scope. */
    class Pass final {
    public:
        explicit Pass(SNRenderGate& gate) : gate_(gate) { gate_.beginPass(); }
        ~Pass() { gate_.endPass(); }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        SNRenderGate& gate_;
    };

private:
    std::atomic<uint64_t> passes_{0}; // odd while a pass runs; written by the rendering thread only
    std::atomic<uint32_t> holds_{0};
};

} // namespace tonaro
