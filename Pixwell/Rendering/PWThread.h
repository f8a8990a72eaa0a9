#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/HostTime.h"
#include "platform/Sync.h"

namespace platform {
class DisplayLink;
class GLContext;
class RunLoop;
} // namespace platform

namespace tonaro {

class PWQuadStore;
class PWRenderBatch;
class PWRenderTarget;

/** The scene graph's render thread and the app's clock. The thread runs its own run loop
    with a display link and calls its target once per display refresh; all OpenGL work
    goes through runBlock() or runBlockAfterRendering() behind one lock. The clock
    operations may be called from any thread without a lock. */
class PWThread {
public:
    using Task = std::function<void()>;

    /** Reads the host timebase once; the GL context is made on first use. */
    PWThread();
    /** A chosen timebase (tests). */
    explicit PWThread(platform::Timebase timebase);
    /** Stops the thread. */
    virtual ~PWThread();
    PWThread(const PWThread&) = delete;
    PWThread& operator=(const PWThread&) = delete;

    static PWThread& sharedInstance();

    // Host clock

    const platform::Timebase& machTimebaseInfo() const { return machTimebaseInfo_; }
    /** Audio thread. The host time now, in host ticks. */
    uint64_t getMachTime() const;
    /** Now plus `seconds` (negative: in the past); adds nothing when the numerator is 0. */
    uint64_t getMachTimeFromNowPlus(double seconds) const;
    uint64_t getMachTime(uint64_t time, double seconds) const;
    /** Seconds from `time` to now; negative for a time in the future, 0 when the
        denominator is 0. */
    double getElapsedSecondsSince(uint64_t time) const;
    /** Seconds from `first` to `second`. */
    double getElapsedSecondsBetweenFirst(uint64_t first, uint64_t second) const;

    // Thread

    /** Stops a running thread first; then allows rendering with a redraw required and
        starts a thread that calls `target->render()` at every display tick. Starts and stops
        on several threads at once take turns. */
    void startWithTarget(PWRenderTarget* target);
    /** Ends the run loop and returns after the thread has finished; clears suspensions. From
        the thread's own tick it returns at once and the loop ends after the tick. */
    void stop();
    /** A thread exists (started and not stopped). */
    bool isRunning() const;
    /** Render thread. One display tick: the target's frame when rendering is allowed (else
        the suspension watchdog), then the tasks queued for after the frame. */
    void render();
    /** Blocks until the frame in progress (if any) has ended; a frame that begins right
        after it does not prolong the wait. At once on the thread that draws the frame. */
    void waitUntilAfterRendering();
    /** The calling thread is drawing a frame (the render thread inside its tick). */
    bool isDrawingOnCallingThread() const;
    /** The calling thread runs a render thread's loop (any instance's) or is inside a tick. */
    static bool callingThreadRenders();
    /** Render thread. After a presented frame: the frame rate from the previous one. */
    void measureFps();

    // Rendering suspension

    /** false suspends drawing and true lifts one suspension, nested; lifting the last one
        asks for one redraw. Serialised across the process. */
    void setAllowRendering(bool allow);
    bool allowRendering() const { return allowRendering_.load(); }

    // GL work

    /** Runs `task` on the caller's thread with the GL context current, under the GL lock;
        at once when the calling thread already holds it (GL work nested in GL work). */
    void runBlock(const Task& task);
    /** Queues `task` for the render thread after the next frame. While the thread does not
        run, runs it at once under the GL lock when that is free, else right after its holder
        lets go of it: never a wait for the lock. */
    void runBlockAfterRendering(Task task);
    /** The scene graph's OpenGL ES 1 context, made on first use; nullptr without a driver. */
    platform::GLContext* openGlContext();
    /** The batch that draws this context's frames. Render context only. */
    PWRenderBatch& renderBatch() { return *renderBatch_; }
    /** The copies of the quads filled into vertex buffers of this context. Render context only. */
    PWQuadStore& quadStore() { return *quadStore_; }
    /** Held by whoever makes the context current. Lock order between the render thread and
        every other: the GL lock first. Under it a thread may take the root's group list, a
        group's children's lock (a parent's before its children's), a node's own locks (a
        region view's drawing lock before its colours and overlaps) and last a model's locks
        (a region's notes or events); a thread that holds any of those never waits for the GL
        lock. The render thread's passes (pre-render, drawing, the tasks after a frame) run
        under it, so the GL work they nest waits for nothing. Before the GL lock come a sync to
        a serial or the main queue, the song's track list (never taken by the drawing) and the
        frame wait. Each kind has its rank in
        platform/LockRank.h (LockKind), checked at every take in the test builds. */
    platform::Semaphore& openGlLock() { return openGlLock_; }

    // Frame flags (single flags; any thread)

    bool requireRendering() const { return requireRendering_.load(std::memory_order_relaxed); }
    /** true asks for a frame of the whole screen: the caller may have changed what no node
        counted. false clears the request for the frame about to be drawn. A request also wakes
        a resting display link, so the frame follows within its period. */
    void setRequireRendering(bool require) {
        if (require) wholeFrameRequired_.store(true, std::memory_order_relaxed);
        requireRendering_.store(require);
        if (require) wake();
    }
    /** A frame for a change that its node counted (countDrawingChange): the frame may draw
        only the nodes whose counts moved. */
    void requireRenderingOfCountedChange() {
        requireRendering_.store(true);
        wake();
    }
    /** Render thread: whether a whole frame was asked for since the last call; clears it. */
    bool takeWholeFrameRequest() { return wholeFrameRequired_.exchange(false, std::memory_order_relaxed); }
    /** Any thread: a resting display link ticks at the full rate again, from now. */
    void wake();
    /** Whether the display link ticks at its slow resting rate (nothing drawn for a while). */
    bool isResting() const { return resting_.load(); }
    bool frameSkipped() const { return frameSkipped_.load(std::memory_order_relaxed); }
    void setFrameSkipped(bool skipped) { frameSkipped_.store(skipped, std::memory_order_relaxed); }
    float fps() const { return fps_.load(); }
    void setFps(float fps) { fps_.store(fps); }

private:
    /** What a frame holds and its waiters wait for, to the deadlock detector (platform/LockOrder.h). */
    const void* frameOrderLock() const { return &frameOrderMark_; }
    /** Render thread body: display link on the thread's run loop until stop(). */
    void openGlThreadMainLoop();
    void runQueuedBlocks();
    bool hasQueuedBlocks();
    /** With the GL lock taken: `task` with the context current, then lets go of the lock. */
    void runHoldingGlLock(platform::GLContext* context, const Task& task);
    bool renderThreadRuns();
    void runBlocksQueuedWithoutRenderThread();
    /** Render thread, after each tick: a link whose ticks have drawn nothing for a while rests. */
    void paceDisplayLink(bool drew);
    /** Render thread: restarts the link at `interval` display refreshes per tick. */
    void restartDisplayLink(int interval);
    /** Render thread. Mark the frame of one tick, under the target's monitor. */
    void beginFrame();
    void endFrame();
    int64_t ticksForSeconds(double seconds) const;
    double secondsForTicks(int64_t ticks) const;

    platform::Timebase machTimebaseInfo_;

    /** Ends the thread, under threadLock_. */
    void stopHoldingThreadLock();

    std::mutex threadLock_;    // taken by start and stop, in turn
    std::thread openGlThread_; // guarded by threadLock_
    std::atomic<bool> threadExists_{false};
    std::atomic<std::thread::id> openGlThreadId_{};
    std::mutex runLoopLock_;
    platform::RunLoop* openGlRunloop_ = nullptr; // guarded by runLoopLock_
    platform::DisplayLink* displayLink_ = nullptr; // render thread only
    int ticksWithoutFrame_ = 0;                    // render thread only
    std::atomic<bool> resting_{false};
    bool stopRequested_ = false;                 // guarded by runLoopLock_

    std::once_flag contextOnce_;
    std::unique_ptr<platform::GLContext> openGlContext_;
    std::unique_ptr<PWRenderBatch> renderBatch_; // used under openGlLock_
    std::unique_ptr<PWQuadStore> quadStore_;     // used under openGlLock_
    platform::Semaphore openGlLock_{1, platform::LockKind::kGlLock}; // the lock order at openGlLock()
    std::atomic<std::thread::id> openGlLockOwner_{};

    std::atomic<PWRenderTarget*> renderTarget_{nullptr};

    mutable std::mutex frameLock_;
    std::condition_variable frameEnded_;
    bool inFrame_ = false;        // guarded by frameLock_
    std::thread::id frameThread_; // guarded by frameLock_
    uint64_t framesEnded_ = 0;    // guarded by frameLock_
    /** Only its address is used: the frame to the deadlock detector, apart from every field (an
        annotation on a field's address reads it as the detector's own lock word). */
    const char frameOrderMark_ = 0;

    std::atomic<bool> requireRendering_{true};
    std::atomic<bool> wholeFrameRequired_{true};
    std::atomic<bool> allowRendering_{true};
    uint16_t allowRenderingCounter_ = 0; // guarded by the process-wide suspension flag
    std::atomic<bool> frameSkipped_{true};
    std::atomic<float> fps_{60.0f};

    platform::Semaphore glBlocksLock_{1};
    std::vector<Task> glBlocks_; // guarded by glBlocksLock_

    std::atomic<uint64_t> previousRenderTime_{0};
};

} // namespace tonaro
