#include "platform/Dialogs.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/HeadlessDialogs.h"
#include "platform/RunLoop.h"
#include "platform/WindowDialogs.h"

namespace platform {
namespace {

/** Long enough to mean "until answered". */
constexpr Seconds kNoTimeLimit{1e9};

/** Asks through `ask` (an asynchronous form) and waits for its answer. */
template <typename Reply, typename Ask> Reply waitForAnswer(Ask ask) {
    struct Answer {
        std::mutex lock;
        std::condition_variable arrived;
        bool done = false; // guarded by lock
        Reply reply;       // guarded by lock
    };
    auto answer = std::make_shared<Answer>();
    auto deliver = [answer](Reply reply) {
        std::lock_guard guard(answer->lock);
        answer->reply = std::move(reply);
        answer->done = true;
        answer->arrived.notify_all();
    };
    const auto answered = [&answer] {
        std::lock_guard guard(answer->lock);
        return answer->done;
    };
    if (isMainThread()) {
        ask(deliver);
        RunLoop::main().runUntil(answered, kNoTimeLimit);
    } else {
        DispatchQueue::main().async([ask, deliver] { ask(deliver); });
        std::unique_lock guard(answer->lock);
        answer->arrived.wait(guard, [&answer] { return answer->done; });
    }
    std::lock_guard guard(answer->lock);
    return std::move(answer->reply);
}

} // namespace

Dialogs& Dialogs::shared() {
    static Dialogs* dialogs = new Dialogs();
    return *dialogs;
}

void Dialogs::setBackEnd(DialogBackEnd* backEnd) {
    chosen_ = backEnd;
}

DialogBackEnd& Dialogs::backEnd() {
    if (chosen_) return *chosen_;
    if (Application::shared().window()) return WindowDialogs::shared();
    return HeadlessDialogs::shared();
}

void Dialogs::prompt(const PromptRequest& request, std::function<void(PromptReply)> done) {
    if (!request.hostView) {
        DispatchQueue::main().async([done = std::move(done)] { done(PromptReply{}); });
        return;
    }
    backEnd().showPrompt(request, std::move(done));
}

void Dialogs::alert(const AlertRequest& request, std::function<void(AlertReply)> done) {
    backEnd().showAlert(request, std::move(done));
}

void Dialogs::menu(const MenuRequest& request, std::function<void(MenuReply)> done) {
    backEnd().showMenu(request, std::move(done));
}

PromptReply Dialogs::runPrompt(const PromptRequest& request) {
    return waitForAnswer<PromptReply>(
        [this, request](std::function<void(PromptReply)> done) { prompt(request, std::move(done)); });
}

AlertReply Dialogs::runAlert(const AlertRequest& request) {
    return waitForAnswer<AlertReply>(
        [this, request](std::function<void(AlertReply)> done) { alert(request, std::move(done)); });
}

MenuReply Dialogs::runMenu(const MenuRequest& request) {
    return waitForAnswer<MenuReply>(
        [this, request](std::function<void(MenuReply)> done) { menu(request, std::move(done)); });
}

const MenuItem* menuItemAt(const std::vector<MenuItem>& items, const std::vector<std::size_t>& path) {
    const std::vector<MenuItem>* level = &items;
    const MenuItem* item = nullptr;
    for (const std::size_t index : path) {
        if (!level || index >= level->size()) return nullptr;
        item = &(*level)[index];
        level = &item->children;
    }
    return item;
}

} // namespace platform
