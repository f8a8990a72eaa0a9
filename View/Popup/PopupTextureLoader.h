#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tonaro {

class Pixwell;
class PWNode;

/** Gives a popup's nodes their textures without making a thread wait for the main
    thread: a texture already loaded, or any texture on the main thread, is attached at
    once; otherwise it is loaded on a global queue and attached on the main queue, unless
    the popup is gone by then. Popups are built and configured on background queues while the main
    thread may itself wait for those queues, and loading waits for the main thread. The main
    queue's steps for a popup built on another thread wait until it is shown (`handOver`). */
class PopupTextureLoader final {
public:
    explicit PopupTextureLoader(Pixwell& pixwell);
    /** Waits for an attachment in progress; later ones are dropped. */
    ~PopupTextureLoader();
    PopupTextureLoader(const PopupTextureLoader&) = delete;
    PopupTextureLoader& operator=(const PopupTextureLoader&) = delete;

    /** Replaces the node's textures with the named one (empty: removes them). */
    void setTexture(PWNode* node, const std::string& name);
    /** Runs the task at once on the main thread, else later on the main queue unless the
        popup is gone by then (label texts are measured there). `popup`, when it owns one,
        is kept through the queued task, so that a task letting go of the popup's other
        references ends it only once the gate is unlocked (its end locks the gate). */
    void runOnMain(std::function<void()> task, std::weak_ptr<const void> popup = {});
    /** Main thread. A popup built on another thread is that thread's until it is shown: the main
        queue's steps for it wait meanwhile, and run now, in their order. */
    void handOver();

private:
    struct Gate {
        std::mutex lock;
        bool open = true;                        // guarded by lock
        std::atomic<bool> builderHolds{false};   // set under lock; a held step's hand-over looks without it
        std::vector<std::function<void()>> held; // guarded by lock: the steps waiting for the hand-over
    };
    /** Queues `step` on the main queue, held while the builder holds the popup. */
    static void onMainQueue(const std::shared_ptr<Gate>& gate, std::function<void()> step);
    Pixwell& pixwell_;
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

} // namespace tonaro
