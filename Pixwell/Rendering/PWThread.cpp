#include "Pixwell/Rendering/PWThread.h"

#include <cstdio>

#include "Pixwell/Rendering/PWQuadStore.h"
#include "Pixwell/Rendering/PWRenderBatch.h"
#include "Pixwell/Rendering/PWRenderTarget.h"
#include "platform/DisplayLink.h"
#include "platform/GLContext.h"
#include "platform/LockOrder.h"
#include "platform/LockRank.h"
#include "platform/MainThreadBlocking.h"
#include "platform/MainThreadWaitForbidden.h"
#include "platform/RunLoop.h"
#include "platform/Thread.h"

namespace tonaro {

namespace {

/** The calling thread runs a render thread's loop, or a tick by hand. */
thread_local bool tRendersOnThisThread = false;

/** Marks the calling thread as rendering while it lives. */
struct RenderingOnThisThread {
    const bool outer = tRendersOnThisThread;
    RenderingOnThisThread() { tRendersOnThisThread = true; }
    ~RenderingOnThisThread() { tRendersOnThisThread = outer; }
};

constexpr double kNanosPerSecond = 1e9;
constexpr double kSecondsPerNano = 1e-9;
/** A suspension never lifted ends this long after the last presented frame. */
constexpr double kSuspensionWatchdogSeconds = 3.0;
constexpr double kSuspensionBusyWaitSeconds = 0.010;
constexpr int kDisplayFrameInterval = 1;
// Ticks that draw nothing, at the full rate, before the link rests; at rest it still ticks at a
// slow rate for what is polled rather than requested (meters, follow checks).
constexpr int kTicksBeforeRest = 30;
constexpr int kRestingFrameInterval = 6;

/** Serialises setAllowRendering calls across the process. */
std::atomic_flag setAllowRenderingRunning = ATOMIC_FLAG_INIT;

class AllowRenderingSection {
public:
    AllowRenderingSection() {
        while (setAllowRenderingRunning.test_and_set(std::memory_order_acquire))
            platform::Thread::sleepFor(kSuspensionBusyWaitSeconds);
    }
    ~AllowRenderingSection() { setAllowRenderingRunning.clear(std::memory_order_release); }
};

} // namespace

PWThread::PWThread() : PWThread(platform::hostTimebase()) {}

PWThread::PWThread(platform::Timebase timebase)
    : machTimebaseInfo_(timebase), renderBatch_(std::make_unique<PWRenderBatch>()),
      quadStore_(std::make_unique<PWQuadStore>()) {
    platform::lockorder::forgotten(frameOrderLock()); // what lay here before, on a stack
}

PWThread::~PWThread() {
    stop();
    if (openGlContext_ && platform::GLContext::current() == openGlContext_.get())
        platform::GLContext::makeCurrent(nullptr);
    platform::lockorder::forgotten(&openGlLock_);
    platform::lockorder::forgotten(frameOrderLock());
}

PWThread& PWThread::sharedInstance() {
    static PWThread* instance = new PWThread(); // lives for the process
    return *instance;
}

// Host clock

uint64_t PWThread::getMachTime() const {
    return platform::hostTime();
}

int64_t PWThread::ticksForSeconds(double seconds) const {
    if (machTimebaseInfo_.numer == 0) return 0;
    const auto nanos = static_cast<int64_t>(seconds * kNanosPerSecond);
    return nanos * int64_t(machTimebaseInfo_.denom) / int64_t(machTimebaseInfo_.numer);
}

double PWThread::secondsForTicks(int64_t ticks) const {
    if (machTimebaseInfo_.denom == 0) return 0.0;
    return double(ticks * int64_t(machTimebaseInfo_.numer) / int64_t(machTimebaseInfo_.denom)) *
           kSecondsPerNano;
}

uint64_t PWThread::getMachTimeFromNowPlus(double seconds) const {
    return getMachTime(getMachTime(), seconds);
}

uint64_t PWThread::getMachTime(uint64_t time, double seconds) const {
    return uint64_t(int64_t(time) + ticksForSeconds(seconds));
}

double PWThread::getElapsedSecondsSince(uint64_t time) const {
    return getElapsedSecondsBetweenFirst(time, getMachTime());
}

double PWThread::getElapsedSecondsBetweenFirst(uint64_t first, uint64_t second) const {
    return secondsForTicks(int64_t(second) - int64_t(first));
}

// Thread

void PWThread::startWithTarget(PWRenderTarget* target) {
    const std::lock_guard<std::mutex> turn(threadLock_);
    stopHoldingThreadLock();
    {
        AllowRenderingSection section;
        allowRenderingCounter_ = 0;
        allowRendering_.store(true);
    }
    setRequireRendering(true);
    renderTarget_.store(target);
    {
        std::lock_guard<std::mutex> guard(runLoopLock_);
        stopRequested_ = false;
    }
    openGlThread_ = platform::Thread::start("PWThread", [this] { openGlThreadMainLoop(); });
    openGlThreadId_.store(openGlThread_.get_id());
    threadExists_.store(true);
}

void PWThread::openGlThreadMainLoop() {
    const RenderingOnThisThread rendering;
    platform::RunLoop& loop = platform::RunLoop::current();
    {
        std::lock_guard<std::mutex> guard(runLoopLock_);
        openGlRunloop_ = &loop;
        if (stopRequested_) loop.stop();
    }
    platform::DisplayLink link(loop, [this] {
        render();
        paceDisplayLink(!frameSkipped());
    });
    link.setFrameInterval(kDisplayFrameInterval);
    link.start();
    displayLink_ = &link;
    std::fprintf(stderr, "DisplayLink linked to every %li frame of %li fps\n", long(kDisplayFrameInterval),
                 long(link.maximumFramesPerSecond()));
    loop.run();
    displayLink_ = nullptr;
    link.invalidate();
    std::lock_guard<std::mutex> guard(runLoopLock_);
    openGlRunloop_ = nullptr;
}

void PWThread::stop() {
    if (openGlThreadId_.load() == std::this_thread::get_id()) {
        // From its own tick: a start or stop on another thread may hold the turn while it
        // waits for this thread, which then only asks its loop to end.
        std::unique_lock<std::mutex> turn(threadLock_, std::try_to_lock);
        if (!turn.owns_lock()) {
            std::lock_guard<std::mutex> guard(runLoopLock_);
            stopRequested_ = true;
            if (openGlRunloop_) openGlRunloop_->stop();
            return;
        }
        stopHoldingThreadLock();
        return;
    }
    const std::lock_guard<std::mutex> turn(threadLock_);
    stopHoldingThreadLock();
}

void PWThread::stopHoldingThreadLock() {
    if (!openGlThread_.joinable()) return;
    {
        std::lock_guard<std::mutex> guard(runLoopLock_);
        stopRequested_ = true;
        if (openGlRunloop_) openGlRunloop_->stop();
    }
    {
        AllowRenderingSection section;
        allowRenderingCounter_ = 0;
    }
    threadExists_.store(false);
    openGlThreadId_.store(std::thread::id());
    if (openGlThread_.get_id() == std::this_thread::get_id()) {
        openGlThread_.detach(); // stopped from its own tick: the loop ends after it
        return;
    }
    openGlThread_.join();
}

bool PWThread::isRunning() const {
    return threadExists_.load();
}

void PWThread::render() {
    if (PWRenderTarget* target = renderTarget_.load()) {
        // The main thread waits for frames (the GL lock, a frame's end, a label's text), so
        // nothing in a frame may wait for the main thread.
        const platform::MainThreadWaitForbidden noWait("a frame of the render thread");
        const RenderingOnThisThread rendering; // also a tick run by hand
        platform::MonitorGuard frame(target->monitor());
        beginFrame();
        // Ends the frame also when the target throws, so that no waiter hangs.
        struct FrameEnd {
            PWThread& thread;
            ~FrameEnd() { thread.endFrame(); }
        } frameEnd{*this};
        const platform::lockrank::Held rankedFrame(platform::LockKind::kFrame, frameOrderLock());
        const platform::lockorder::Held inFrame(frameOrderLock());
        if (allowRendering_.load()) {
            target->render();
        } else if (secondsForTicks(int64_t(getMachTime() - previousRenderTime_.load())) >
                   kSuspensionWatchdogSeconds) {
            AllowRenderingSection section;
            allowRenderingCounter_ = 0;
            allowRendering_.store(true);
        }
    }
    runQueuedBlocks();
}

void PWThread::runQueuedBlocks() {
    std::vector<Task> tasks;
    {
        platform::SemaphoreGuard guard(glBlocksLock_);
        if (glBlocks_.empty()) return;
        tasks.swap(glBlocks_);
    }
    runBlock([&tasks] {
        for (Task& task : tasks) {
            task();
            task = nullptr;
        }
    });
}

bool PWThread::hasQueuedBlocks() {
    platform::SemaphoreGuard guard(glBlocksLock_);
    return !glBlocks_.empty();
}

void PWThread::paceDisplayLink(bool drew) {
    if (drew || hasQueuedBlocks()) {
        ticksWithoutFrame_ = 0;
        if (resting_.exchange(false)) restartDisplayLink(kDisplayFrameInterval);
        return;
    }
    if (resting_.load() || ++ticksWithoutFrame_ < kTicksBeforeRest) return;
    resting_.store(true);
    // A request made while the link decided to rest saw it awake and woke nothing: look again.
    if (requireRendering_.load() && resting_.exchange(false)) return;
    restartDisplayLink(kRestingFrameInterval);
}

void PWThread::wake() {
    if (!resting_.load() || !resting_.exchange(false)) return;
    std::lock_guard<std::mutex> guard(runLoopLock_);
    if (!openGlRunloop_) return;
    openGlRunloop_->perform([this] {
        resting_.store(false);
        ticksWithoutFrame_ = 0;
        restartDisplayLink(kDisplayFrameInterval);
        render();
    });
}

void PWThread::restartDisplayLink(int interval) {
    if (!displayLink_) return;
    displayLink_->stop();
    displayLink_->setFrameInterval(interval);
    displayLink_->start();
}

void PWThread::beginFrame() {
    std::lock_guard<std::mutex> guard(frameLock_);
    inFrame_ = true;
    frameThread_ = std::this_thread::get_id();
}

void PWThread::endFrame() {
    {
        std::lock_guard<std::mutex> guard(frameLock_);
        inFrame_ = false;
        ++framesEnded_;
    }
    frameEnded_.notify_all();
}

void PWThread::waitUntilAfterRendering() {
    // Waiting for the end count rather than for the monitor: the render thread takes the
    // monitor again as soon as it lets go of it when frames overrun their period, so a
    // waiter on the monitor could miss frame after frame. A suspension made before this
    // call is seen by every frame that begins after the check below.
    // To the deadlock detector a frame holds a lock that this waits for, in or out of a frame.
    if (!isDrawingOnCallingThread()) {
        platform::lockrank::waitsFor(platform::LockKind::kFrame, frameOrderLock());
        platform::lockorder::waitsFor(frameOrderLock());
    }
    std::unique_lock<std::mutex> lock(frameLock_);
    if (!inFrame_ || frameThread_ == std::this_thread::get_id()) return;
    const uint64_t ended = framesEnded_;
    const platform::MainThreadBlocking blocking("the end of a frame");
    frameEnded_.wait(lock, [&] { return framesEnded_ != ended; });
}

bool PWThread::callingThreadRenders() {
    return tRendersOnThisThread;
}

bool PWThread::isDrawingOnCallingThread() const {
    std::lock_guard<std::mutex> guard(frameLock_);
    return inFrame_ && frameThread_ == std::this_thread::get_id();
}

void PWThread::measureFps() {
    const uint64_t now = getMachTime();
    if (!frameSkipped()) {
        const double seconds = getElapsedSecondsBetweenFirst(previousRenderTime_.load(), now);
        if (seconds > 0) setFps(float(1.0 / seconds));
    }
    previousRenderTime_.store(now);
    setFrameSkipped(false);
}

// Rendering suspension

void PWThread::setAllowRendering(bool allow) {
    AllowRenderingSection section;
    if (!allow) {
        ++allowRenderingCounter_;
        allowRendering_.store(false);
        return;
    }
    if (allowRenderingCounter_ > 0 && --allowRenderingCounter_ > 0) return;
    if (!allowRendering_.load()) {
        setRequireRendering(true);
        allowRendering_.store(true);
    }
}

// GL work

platform::GLContext* PWThread::openGlContext() {
    std::call_once(contextOnce_,
                   [this] { openGlContext_ = platform::GLContext::create(platform::GLContext::Api::ES1); });
    return openGlContext_.get();
}

void PWThread::runBlock(const Task& task) {
    if (openGlLockOwner_.load() == std::this_thread::get_id()) {
        task();
        return;
    }
    platform::GLContext* context = openGlContext();
    {
        const platform::MainThreadBlocking blocking("the GL lock");
        platform::lockorder::aboutToTake(&openGlLock_);
        openGlLock_.wait();
        platform::lockorder::taken(&openGlLock_);
    }
    runHoldingGlLock(context, task);
    runBlocksQueuedWithoutRenderThread();
}

void PWThread::runHoldingGlLock(platform::GLContext* context, const Task& task) {
    openGlLockOwner_.store(std::this_thread::get_id());
    if (context) platform::GLContext::makeCurrent(context);
    {
        // The main thread waits for the GL lock, so its holder never waits for the main thread.
        const platform::MainThreadWaitForbidden noWait("GL work under the GL lock");
        task();
    }
    if (context) platform::GLContext::makeCurrent(nullptr);
    openGlLockOwner_.store(std::thread::id());
    platform::lockorder::released(&openGlLock_);
    openGlLock_.signal();
}

bool PWThread::renderThreadRuns() {
    std::lock_guard<std::mutex> guard(runLoopLock_);
    return openGlRunloop_ != nullptr;
}

void PWThread::runBlockAfterRendering(Task task) {
    {
        platform::SemaphoreGuard guard(glBlocksLock_);
        glBlocks_.push_back(std::move(task));
    }
    if (renderThreadRuns()) {
        wake();
        return;
    }
    if (openGlLockOwner_.load() == std::this_thread::get_id()) {
        runQueuedBlocks(); // GL work nested in GL work
        return;
    }
    runBlocksQueuedWithoutRenderThread();
}

// No frame runs them: the thread that queues one runs them when the GL lock is free, else its
// holder as it lets go of it. Never a wait for the lock: a node's or a texture's destructor
// queues them, whose caller may hold a lock that the GL lock's holders take after it.
void PWThread::runBlocksQueuedWithoutRenderThread() {
    platform::GLContext* context = openGlContext();
    while (!renderThreadRuns() && hasQueuedBlocks() && openGlLock_.tryWait()) {
        platform::lockorder::tried(&openGlLock_);
        runHoldingGlLock(context, [this] { runQueuedBlocks(); });
    }
}

} // namespace tonaro
