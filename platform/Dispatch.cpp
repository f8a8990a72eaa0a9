#include "platform/Dispatch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <queue>
#include <set>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/LockOrder.h"
#include "platform/LockRank.h"
#include "platform/MainThreadBlocking.h"
#include "platform/MainThreadWaitForbidden.h"
#include "platform/MpscRing.h"
#include "platform/RunLoop.h"
#include "platform/Sync.h"
#include "platform/Thread.h"

namespace platform {
namespace {

using Task = std::function<void()>;
using SteadyClock = std::chrono::steady_clock;

// The queues whose tasks the calling thread is running, innermost first.
struct QueueFrame {
    const void* queue;
    QueueFrame* outer;
};
thread_local QueueFrame* tQueueFrames = nullptr;

class QueueFrameScope {
public:
    explicit QueueFrameScope(const void* queue) : frame_{queue, tQueueFrames} { tQueueFrames = &frame_; }
    ~QueueFrameScope() { tQueueFrames = frame_.outer; }
    QueueFrameScope(const QueueFrameScope&) = delete;
    QueueFrameScope& operator=(const QueueFrameScope&) = delete;

private:
    QueueFrame frame_;
};

bool isRunningTaskOf(const void* queue) {
    for (QueueFrame* f = tQueueFrames; f; f = f->outer)
        if (f->queue == queue) return true;
    return false;
}

template <typename Fn> void runReportingErrors(const std::string& queueName, const Fn& task) {
    try {
        task();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "uncaught exception in a task of queue %s: %s\n", queueName.c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "uncaught exception in a task of queue %s\n", queueName.c_str());
    }
}

void startRealtimeDrainer();
void watchForks();
void holdRealtimeRingForFork();
void releaseRealtimeRingAfterFork();
void forgetRealtimeDrainer();

} // namespace

/** A task from the audio thread: its function and a copy of its captured state. */
struct RealtimeWork {
    RealtimeTask task = nullptr;
    // The task may change its state while it runs (a copy of the state the caller passed).
    alignas(std::max_align_t) mutable unsigned char state[kRealtimeTaskBytes] = {};

    void operator()() const { task(state); }
};

// The shared part of a queue; timers and pending work hold it weakly or strongly.
class QueueCore {
public:
    explicit QueueCore(std::string name, [[maybe_unused]] LockKind kind = LockKind::kQueue)
        : name_(std::move(name)), syncWaitName_("a synchronous task of queue " + name_) {
#ifdef TONARO_LOCK_RANKS_CHECKED
        kind_ = kind;
#endif
    }
    virtual ~QueueCore() { lockorder::forgotten(this); }

    virtual void enqueue(Task task) = 0;
    /** The realtime ring's drainer. Queues a task that came from the audio thread. */
    virtual void enqueueRealtime(const RealtimeWork& work) {
        enqueue([work] { work(); });
    }
    virtual bool isCurrent() const { return isRunningTaskOf(this); }

    /** Runs the task on the queue and waits; the caller is not on the queue. To the deadlock
        detector and the lock order check the caller waits for the queue's lock, which its
        tasks hold while they run. */
    virtual void syncFromOutside(const std::function<void()>& task) {
        lockrank::waitsFor(kind(), this);
        lockorder::waitsFor(this);
        Semaphore done;
        std::exception_ptr error;
        enqueue([&] {
            try {
                task();
            } catch (...) {
                error = std::current_exception();
            }
            done.signal();
        });
        waitForTask(done);
        if (error) std::rethrow_exception(error);
    }

    const std::string& name() const { return name_; }

protected:
    /** The caller's wait for its synchronous task. */
    virtual void waitForTask(Semaphore& done) {
        const MainThreadBlocking blocking(syncWaitName_.c_str());
        done.wait();
    }

    template <typename Fn> void run(const Fn& task) {
        QueueFrameScope scope(this);
        runReportingErrors(name_, task);
    }
    /** A task of a queue that runs one at a time (serial, main), holding the queue's lock that
        a `sync` waits for. */
    template <typename Fn> void runHoldingTheQueue(const Fn& task) {
        const lockrank::Held ranked(kind(), static_cast<const QueueCore*>(this));
        const lockorder::Held held(static_cast<const QueueCore*>(this));
        run(task);
    }

private:
#ifdef TONARO_LOCK_RANKS_CHECKED
    LockKind kind() const { return kind_; }
    LockKind kind_ = LockKind::kQueue;
#else
    static LockKind kind() { return LockKind::kNone; }
#endif
    std::string name_;
    std::string syncWaitName_;
};

namespace {

// One worker thread, started on first use; tasks run in submission order.
class SerialCore;

// The serial queues that exist, for a fork to find.
struct SerialCores {
    std::mutex mutex;
    std::set<SerialCore*> cores; // guarded by mutex
};
SerialCores& serialCores() {
    static SerialCores* cores = new SerialCores();
    return *cores;
}

class SerialCore final : public QueueCore, public std::enable_shared_from_this<SerialCore> {
public:
    explicit SerialCore(std::string name, LockKind kind = LockKind::kQueue) : QueueCore(std::move(name), kind) {
        watchForks();
        const std::lock_guard lock(serialCores().mutex);
        serialCores().cores.insert(this);
    }
    ~SerialCore() override {
        const std::lock_guard lock(serialCores().mutex);
        serialCores().cores.erase(this);
    }

    void enqueue(Task task) override {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        tasks_.push_back(std::move(task));
        startWorkerAndWake();
    }

    /** Into the queue's own room, without allocating; only when that is full like any task. */
    void enqueueRealtime(const RealtimeWork& work) override {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            if (realtime_.push([&](RealtimeWork& slot) { slot = work; })) {
                ++realtimeQueued_;
                startWorkerAndWake();
                return;
            }
        }
        QueueCore::enqueueRealtime(work);
    }

    /** Runs what is queued, then ends the worker. */
    void shutdown() {
        std::thread worker;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            worker = std::move(worker_);
            wake_.notify_one();
        }
        if (!worker.joinable()) return;
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else
            worker.join();
    }

    /** Before a fork: no other thread changes the queue until the fork is over. */
    void holdForFork() { mutex_.lock(); }
    void releaseAfterFork() { mutex_.unlock(); }
    /** In a forked child, which has the forking thread alone: the worker and the waits on the
        queue were the parent's. The next task starts a worker of the child's own, unless the
        child is this queue's worker itself, running the task that forked. */
    void forgetParentThreads() {
        new (&mutex_) std::mutex();
        new (&wake_) std::condition_variable();
        if (!isRunningTaskOf(this)) new (&worker_) std::thread();
    }

private:
    static constexpr std::size_t kRealtimeSlots = 256;

    void startWorkerAndWake() {
        if (!worker_.joinable()) {
            auto self = shared_from_this();
            worker_ = Thread::start(name(), [self] { self->work(); });
        }
        wake_.notify_one();
    }

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || realtimeQueued_ > 0 || !tasks_.empty(); });
            if (realtimeQueued_ > 0) {
                --realtimeQueued_;
                lock.unlock();
                RealtimeWork work;
                realtime_.pop([&](const RealtimeWork& queued) { work = queued; });
                runHoldingTheQueue(work);
                lock.lock();
                continue;
            }
            if (tasks_.empty()) return;
            Task task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            runHoldingTheQueue(task);
            task = nullptr;
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;                         // guarded by mutex_
    MpscRing<RealtimeWork, kRealtimeSlots> realtime_; // pushed under mutex_, taken by the worker
    std::size_t realtimeQueued_ = 0;                 // guarded by mutex_
    bool stopping_ = false;                          // guarded by mutex_
    std::thread worker_;                             // guarded by mutex_
};

int niceValue(QueuePriority priority) {
    switch (priority) {
    case QueuePriority::High:
        return -5;
    case QueuePriority::Default:
        return 0;
    case QueuePriority::Low:
        return 5;
    case QueuePriority::Background:
        return 10;
    }
    return 0;
}

const char* globalName(QueuePriority priority) {
    switch (priority) {
    case QueuePriority::High:
        return "global.high";
    case QueuePriority::Default:
        return "global.default";
    case QueuePriority::Low:
        return "global.low";
    case QueuePriority::Background:
        return "global.background";
    }
    return "global";
}

// A concurrent pool; it adds a thread whenever work waits and no thread is idle.
class GlobalCore final : public QueueCore {
public:
    explicit GlobalCore(QueuePriority priority) : QueueCore(globalName(priority)), priority_(priority) {}

    void enqueue(Task task) override {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        if (idle_ < tasks_.size() && threads_ < kMaxThreads) {
            ++threads_;
            Thread::start(name(), [this] { work(); }).detach();
        }
        wake_.notify_one();
    }

    /** Concurrent queues run a sync task on the calling thread. */
    void syncFromOutside(const std::function<void()>& task) override {
        QueueFrameScope scope(this);
        task();
    }

    /** Returns once no task is queued or running; answers whether it had to wait. */
    bool waitUntilIdle() {
        std::unique_lock lock(mutex_);
        const auto idle = [&] { return tasks_.empty() && idle_ == threads_; };
        if (idle()) return false;
        idleChanged_.wait(lock, idle);
        return true;
    }

    /** No task is queued or running now. */
    bool idle() {
        std::lock_guard lock(mutex_);
        return tasks_.empty() && idle_ == threads_;
    }

    void holdForFork() { mutex_.lock(); }
    void releaseAfterFork() { mutex_.unlock(); }
    /** In a forked child: its threads and their waits were the parent's, all but the forking
        thread, which counts as a busy thread of the pool when it is running one of its tasks.
        The tasks still queued start threads of the child's own with the next task. */
    void forgetParentThreads() {
        new (&mutex_) std::mutex();
        new (&wake_) std::condition_variable();
        new (&idleChanged_) std::condition_variable();
        threads_ = isRunningTaskOf(this) ? 1 : 0;
        idle_ = 0;
    }

private:
    static constexpr std::size_t kMaxThreads = 64;

    void work() {
        // Lowering priority always works; raising it may not, which is fine.
        setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), niceValue(priority_));
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            if (tasks_.empty() && idle_ == threads_) idleChanged_.notify_all();
            wake_.wait(lock, [&] { return !tasks_.empty(); });
            --idle_;
            Task task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            run(task);
            task = nullptr;
            lock.lock();
        }
    }

    const QueuePriority priority_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idleChanged_;
    std::deque<Task> tasks_;  // guarded by mutex_
    std::size_t idle_ = 0;    // guarded by mutex_
    std::size_t threads_ = 0; // guarded by mutex_
};

// Tasks go to the main run loop and run on the main thread.
class MainCore final : public QueueCore {
public:
    MainCore() : QueueCore("main") {}

    void enqueue(Task task) override {
        RunLoop::main().perform([this, task = std::move(task)] { runHoldingTheQueue(task); });
    }
    bool isCurrent() const override { return isMainThread(); }

protected:
    /** A wait that lasts is reported: the main thread may be blocked on the caller. */
    void waitForTask(Semaphore& done) override {
#ifndef NDEBUG
        constexpr auto kReportAfterNs = int64_t(MainThreadBlocking::kReportAfterSeconds * 1e9);
        if (done.wait(kReportAfterNs)) return;
        MainThreadBlocking::reportLongWaitForMain(MainThreadBlocking::kReportAfterSeconds);
#endif
        done.wait();
    }
};

// One thread that hands delayed work to its queue when it is due.
class TimerService {
public:
    static TimerService& shared() {
        static TimerService* service = new TimerService();
        return *service;
    }

    void holdForFork() { mutex_.lock(); }
    void releaseAfterFork() { mutex_.unlock(); }
    /** In a forked child: the timer thread was the parent's; the next timer starts one. */
    void forgetParentThreads() {
        new (&mutex_) std::mutex();
        new (&wake_) std::condition_variable();
        if (thread_.get_id() != std::this_thread::get_id()) new (&thread_) std::thread();
    }

    void schedule(SteadyClock::time_point when, Task fire) {
        std::lock_guard lock(mutex_);
        entries_.push(Entry{when, nextSeq_++, std::move(fire)});
        if (!thread_.joinable()) thread_ = Thread::start("dispatch.timers", [this] { work(); });
        wake_.notify_one();
    }

private:
    struct Entry {
        SteadyClock::time_point when;
        uint64_t seq;
        Task fire;
        bool operator>(const Entry& o) const { return when != o.when ? when > o.when : seq > o.seq; }
    };

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (entries_.empty()) {
                wake_.wait(lock);
                continue;
            }
            const auto when = entries_.top().when;
            if (SteadyClock::now() < when) {
                wake_.wait_until(lock, when);
                continue;
            }
            Task fire = std::move(const_cast<Entry&>(entries_.top()).fire);
            entries_.pop();
            lock.unlock();
            fire();
            fire = nullptr;
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> entries_; // guarded by mutex_
    uint64_t nextSeq_ = 0;                                                        // guarded by mutex_
    std::thread thread_;
};

SteadyClock::time_point deadlineAfter(Seconds delay) {
    const auto d = std::chrono::duration_cast<SteadyClock::duration>(std::max(delay, Seconds(0)));
    return SteadyClock::now() + d;
}

class QueueTimer final : public DispatchTimer, public std::enable_shared_from_this<QueueTimer> {
public:
    QueueTimer(std::weak_ptr<QueueCore> queue, Seconds interval, Task task)
        : queue_(std::move(queue)), interval_(std::chrono::duration_cast<SteadyClock::duration>(interval)),
          task_(std::move(task)) {}

    void cancel() override { cancelled_.store(true); }
    bool isCancelled() const override { return cancelled_.load(); }

    void arm(SteadyClock::time_point when) {
        auto self = shared_from_this();
        TimerService::shared().schedule(when, [self, when] { self->fire(when); });
    }

private:
    // Timer thread: hands one firing to the queue; a firing still waiting there is not doubled.
    void fire(SteadyClock::time_point when) {
        if (cancelled_.load()) return;
        auto queue = queue_.lock();
        if (!queue) return;
        if (!pending_.exchange(true)) {
            auto self = shared_from_this();
            queue->enqueue([self] {
                self->pending_.store(false);
                if (!self->cancelled_.load()) self->task_();
            });
        }
        if (interval_.count() <= 0) return;
        arm(std::max(when + interval_, SteadyClock::now()));
    }

    std::weak_ptr<QueueCore> queue_;
    const SteadyClock::duration interval_;
    const Task task_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> pending_{false};
};

} // namespace

namespace {

constexpr QueuePriority kGlobalPriorities[] = {QueuePriority::High, QueuePriority::Default, QueuePriority::Low,
                                               QueuePriority::Background};

// The global queues once made, for a fork to find; never released, as their queues.
std::atomic<GlobalCore*> gGlobalCores[std::size(kGlobalPriorities)];

void forEachGlobalCore(const std::function<void(GlobalCore&)>& fn) {
    for (auto& core : gGlobalCores)
        if (GlobalCore* made = core.load()) fn(*made);
}

// A fork copies the calling thread alone: the queues' mutexes are held across it, so that the
// child finds their tasks whole, and the child forgets the threads and waits of the parent,
// which it does not have (a notice to a condition variable that a parent's thread waited on
// never returned in the child).
void holdQueuesForFork() {
    holdRealtimeRingForFork();
    serialCores().mutex.lock();
    for (SerialCore* core : serialCores().cores) core->holdForFork();
    forEachGlobalCore([](GlobalCore& core) { core.holdForFork(); });
    TimerService::shared().holdForFork();
}

void releaseQueuesAfterFork() {
    TimerService::shared().releaseAfterFork();
    forEachGlobalCore([](GlobalCore& core) { core.releaseAfterFork(); });
    for (SerialCore* core : serialCores().cores) core->releaseAfterFork();
    serialCores().mutex.unlock();
    releaseRealtimeRingAfterFork();
}

void forgetParentThreadsInChild() {
    TimerService::shared().forgetParentThreads();
    forEachGlobalCore([](GlobalCore& core) { core.forgetParentThreads(); });
    for (SerialCore* core : serialCores().cores) core->forgetParentThreads();
    new (&serialCores().mutex) std::mutex();
    forgetRealtimeDrainer();
}

void watchForks() {
    static std::once_flag once;
    std::call_once(once, [] {
        TimerService::shared();
        serialCores();
        pthread_atfork(holdQueuesForFork, releaseQueuesAfterFork, forgetParentThreadsInChild);
    });
}

} // namespace

class DispatchQueue::Impl {
public:
    explicit Impl(std::shared_ptr<QueueCore> core) : core(std::move(core)) { startRealtimeDrainer(); }
    std::shared_ptr<QueueCore> core;
    std::shared_ptr<SerialCore> serial; // set for serial queues
};

DispatchQueue::DispatchQueue(std::string name, LockKind kind) {
    auto core = std::make_shared<SerialCore>(std::move(name), kind);
    impl_ = std::make_unique<Impl>(core);
    impl_->serial = std::move(core);
}

DispatchQueue::DispatchQueue(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

DispatchQueue::~DispatchQueue() {
    if (impl_->serial) impl_->serial->shutdown();
}

DispatchQueue& DispatchQueue::main() {
    static DispatchQueue* queue = new DispatchQueue(std::make_unique<Impl>(std::make_shared<MainCore>()));
    return *queue;
}

namespace {


const std::shared_ptr<GlobalCore>& globalCore(QueuePriority priority) {
    static const std::shared_ptr<GlobalCore>* cores = [] {
        auto* made = new std::shared_ptr<GlobalCore>[std::size(kGlobalPriorities)];
        watchForks();
        for (std::size_t i = 0; i < std::size(kGlobalPriorities); ++i) {
            made[i] = std::make_shared<GlobalCore>(kGlobalPriorities[i]);
            gGlobalCores[i].store(made[i].get());
        }
        return made;
    }();
    const auto index = std::size_t(priority);
    return cores[index < std::size(kGlobalPriorities) ? index : 1];
}

} // namespace

DispatchQueue& DispatchQueue::global(QueuePriority priority) {
    static DispatchQueue* queues[] = {
        new DispatchQueue(std::make_unique<Impl>(globalCore(QueuePriority::High))),
        new DispatchQueue(std::make_unique<Impl>(globalCore(QueuePriority::Default))),
        new DispatchQueue(std::make_unique<Impl>(globalCore(QueuePriority::Low))),
        new DispatchQueue(std::make_unique<Impl>(globalCore(QueuePriority::Background))),
    };
    const auto index = std::size_t(priority);
    return *queues[index < std::size(queues) ? index : 1];
}

void waitUntilGlobalQueuesIdleForTesting() {
    // A task of one queue may queue work on another that was already waited for.
    for (bool waited = true; waited;) {
        waited = false;
        for (QueuePriority priority : kGlobalPriorities)
            waited |= globalCore(priority)->waitUntilIdle();
    }
}

bool globalQueuesIdleForTesting() {
    for (QueuePriority priority : kGlobalPriorities)
        if (!globalCore(priority)->idle()) return false;
    return true;
}

void DispatchQueue::async(std::function<void()> task) {
    startRealtimeDrainer(); // after a fork, in the child
    if (task) impl_->core->enqueue(std::move(task));
}

void DispatchQueue::sync(const std::function<void()>& task) {
    if (!task) return;
    if (impl_->core->isCurrent()) {
        task();
        return;
    }
    if (this == &main()) MainThreadWaitForbidden::check();
    impl_->core->syncFromOutside(task);
}

void DispatchQueue::after(Seconds delay, std::function<void()> task) {
    if (!task) return;
    if (delay <= Seconds(0)) {
        async(std::move(task));
        return;
    }
    std::weak_ptr<QueueCore> queue = impl_->core;
    TimerService::shared().schedule(deadlineAfter(delay), [queue, task = std::move(task)]() mutable {
        if (auto q = queue.lock()) q->enqueue(std::move(task));
    });
}

std::shared_ptr<DispatchTimer> DispatchQueue::timer(Seconds start, Seconds interval, Seconds /*leeway*/,
                                                    std::function<void()> task) {
    auto timer = std::make_shared<QueueTimer>(impl_->core, interval, std::move(task));
    timer->arm(deadlineAfter(start));
    return timer;
}

const std::string& DispatchQueue::name() const {
    return impl_->core->name();
}

bool DispatchQueue::isCurrent() const {
    return impl_->core->isCurrent();
}

bool isMainThread() {
    return std::this_thread::get_id() == Thread::mainThreadId();
}

void runOnMainWithoutDeadlocking(const std::function<void()>& task) {
    if (isMainThread())
        task();
    else
        DispatchQueue::main().sync(task);
}

// ---- Tasks from the audio thread -------------------------------------------------------

namespace {

// The audio thread's tasks for every queue, drained by one thread. All of it is
// constant-initialised: producers never allocate or lock.
struct RealtimeRecord {
    RealtimeWork work;
    QueueCore* queue = nullptr;
};

struct RealtimeRing {
    MpscRing<RealtimeRecord, 1024> records;
    // The ring has one reader at a time: the drainer or a thread handing the tasks over itself.
    std::mutex reader;
    alignas(64) std::atomic<std::size_t> dropped{0};
    std::atomic<bool> paused{false};
    Semaphore wake{0};
};

constinit RealtimeRing gRing;

// Moves every ready record to its queue.
void drainRealtimeRing() {
    const std::lock_guard reading(gRing.reader);
    RealtimeRecord record;
    while (gRing.records.pop([&](const RealtimeRecord& queued) { record = queued; }))
        record.queue->enqueueRealtime(record.work);
}

// Whether the drainer runs in this process; a forked child starts its own.
std::atomic<bool> gDrainerStarted{false};
std::mutex gDrainerStart;

void startRealtimeDrainer() {
    if (gDrainerStarted.load(std::memory_order_acquire)) return;
    const std::lock_guard lock(gDrainerStart);
    if (gDrainerStarted.load(std::memory_order_relaxed)) return;
    Thread::start("dispatch.rt", [] {
        for (;;) {
            gRing.wake.wait();
            if (!gRing.paused.load()) drainRealtimeRing();
        }
    }).detach();
    gDrainerStarted.store(true, std::memory_order_release);
}

void holdRealtimeRingForFork() {
    gDrainerStart.lock();
    gRing.reader.lock();
}

void releaseRealtimeRingAfterFork() {
    gRing.reader.unlock();
    gDrainerStart.unlock();
}

/** In a forked child: the drainer was the parent's; the child's next queue use starts one. */
void forgetRealtimeDrainer() {
    new (&gRing.reader) std::mutex();
    new (&gDrainerStart) std::mutex();
    gDrainerStarted.store(false, std::memory_order_relaxed);
}

} // namespace

bool asyncFromRealtime(DispatchQueue& queue, RealtimeTask task, const void* state, std::size_t stateBytes) {
    if (!task || stateBytes > kRealtimeTaskBytes) return false;
    QueueCore* core = queue.impl_->core.get();
    const bool pushed = gRing.records.push([&](RealtimeRecord& record) {
        record.work.task = task;
        if (stateBytes) std::memcpy(record.work.state, state, stateBytes);
        record.queue = core;
    });
    if (!pushed) {
        gRing.dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    gRing.wake.signal();
    return true;
}

void handOverRealtimeTasks() {
    drainRealtimeRing();
}

std::size_t realtimeTasksDropped() {
    return gRing.dropped.load(std::memory_order_relaxed);
}

void pauseRealtimeDrainingForTesting(bool paused) {
    gRing.paused.store(paused);
    if (!paused) gRing.wake.signal();
}

} // namespace platform
