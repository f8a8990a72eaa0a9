/*
 * Keeps the open prompts in a list, oldest first, and declines alerts and menus with a default
 * reply on the main queue. A prompt is listed, started, and removed when it reports back through
 * finished(). The lock covers just the list: overlays are started and cancelled outside it,
 * because their callback takes the same lock.
 */
#include "platform/WindowDialogs.h"

#include <algorithm>
#include <cstdio>

#include "platform/Dispatch.h"
#include "platform/PromptOverlay.h"

namespace platform {

WindowDialogs& WindowDialogs::shared() {
    // Never deleted, so code that runs during static destruction can still use it.
    static WindowDialogs* dialogs = new WindowDialogs();
    return *dialogs;
}

void WindowDialogs::showPrompt(const PromptRequest& request, std::function<void(PromptReply)> done) {
    auto prompt = std::make_shared<PromptOverlay>(request, std::move(done),
                                                  [this](const PromptOverlay* p) { finished(p); });
    {
        // Listed before start(), so that finished() finds the prompt however soon it ends.
        std::lock_guard guard(lock_);
        prompts_.push_back(prompt);
    }
    prompt->start();
}

void WindowDialogs::showAlert(const AlertRequest& request, std::function<void(AlertReply)> done) {
    std::fprintf(stderr, "dialogs: alert \"%s\" has no view of its own here, declined\n",
                 request.title.c_str());
    DispatchQueue::main().async([done = std::move(done)] { done(AlertReply{}); });
}

void WindowDialogs::showMenu(const MenuRequest&, std::function<void(MenuReply)> done) {
    std::fprintf(stderr, "dialogs: menu has no view of its own here, declined\n");
    DispatchQueue::main().async([done = std::move(done)] { done(MenuReply{}); });
}

std::size_t WindowDialogs::openPromptCount() const {
    std::lock_guard guard(lock_);
    return prompts_.size();
}

void WindowDialogs::cancelOpenPrompts() {
    std::vector<std::shared_ptr<PromptOverlay>> open;
    {
        std::lock_guard guard(lock_);
        // The copy keeps the overlays alive and the loop valid while finished() erases from
        // prompts_.
        open = prompts_;
    }
    for (const auto& prompt : open)
        prompt->cancel();
}

bool WindowDialogs::cancelNewestPrompt() {
    std::shared_ptr<PromptOverlay> newest;
    {
        std::lock_guard guard(lock_);
        if (prompts_.empty()) return false;
        newest = prompts_.back();
    }
    newest->cancel();
    return true;
}

void WindowDialogs::finished(const PromptOverlay* prompt) {
    // Locals are destroyed in reverse order, so declaring this before the guard releases the
    // overlay after the unlock.
    std::shared_ptr<PromptOverlay> last; // destroyed outside the lock
    std::lock_guard guard(lock_);
    const auto it =
        std::find_if(prompts_.begin(), prompts_.end(), [prompt](const auto& p) { return p.get() == prompt; });
    // A prompt that is no longer listed is ignored, so a repeated report does no harm to the list.
    if (it == prompts_.end()) return;
    last = std::move(*it);
    prompts_.erase(it);
}

} // namespace platform
