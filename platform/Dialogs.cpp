/*
 * Routes each dialog to a back end and builds the blocking forms on top of the asynchronous ones.
 * A blocking call goes through waitForAnswer, which starts the asynchronous form on the main
 * thread and keeps the reply in a shared record until the caller takes it. While the main thread
 * waits this way its loop keeps turning, so a depth count marks open blocking dialogs and work
 * given to afterModal is parked until the count is back to zero. The default back-end methods
 * reduce text box, about box and file dialog to a prompt or an alert.
 */
#include "platform/Dialogs.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Application.h"
#include "platform/Dispatch.h"
#include "platform/HeadlessDialogs.h"
#include "platform/RunLoop.h"
#include "platform/SdlDialogs.h"

namespace platform {
namespace {

/** Long enough to mean "until answered". */
constexpr Seconds kNoTimeLimit{1e9};

/** Main thread only. */
int gModalDepth = 0;
// Main thread only, like the depth, since no lock guards it. The vector is never destroyed, so it
// stays usable during process exit.
std::vector<std::function<void()>>& waitingForModal() {
    static auto* tasks = new std::vector<std::function<void()>>();
    return *tasks;
}

// Reads the depth when the task runs, not when it was submitted, so a dialog opened in between
// still holds the task back.
void runOrWait(std::function<void()> task) {
    if (gModalDepth > 0) {
        waitingForModal().push_back(std::move(task));
        return;
    }
    task();
}

// Posts the parked tasks instead of running them, because the caller of the dialog that just
// closed is still on the stack. Each passes through runOrWait again and is parked once more if
// another blocking dialog has opened by then.
void postWaiting() {
    auto tasks = std::move(waitingForModal());
    waitingForModal().clear();
    for (auto& task : tasks) DispatchQueue::main().async([task = std::move(task)]() mutable { runOrWait(std::move(task)); });
}

/** Asks through `ask` (an asynchronous form) and waits for its answer. */
template <typename Reply, typename Ask> Reply waitForAnswer(Ask ask) {
    struct Answer {
        std::mutex lock;
        std::condition_variable arrived;
        bool done = false; // guarded by lock
        Reply reply;       // guarded by lock
    };
    // Shared with the callback, because a wait ended by a quit returns before any answer; a late
    // answer then still writes to live memory.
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
        // Raised before asking, so that a task run by the nested loop already sees the dialog as
        // open.
        ++gModalDepth;
        ask(deliver);
        // A quit asked for meanwhile (the window closed, SIGTERM) ends the wait unanswered: the
        // caller takes it as dismissed and the main loop stops once the caller has returned.
        RunLoop::main().runUntil([&] { return answered() || RunLoop::main().stopRequested(); }, kNoTimeLimit);
        // Only the outermost dialog releases the parked tasks: with two nested, closing the inner
        // one takes the depth from 2 to 1 and posts nothing.
        if (--gModalDepth == 0 && !waitingForModal().empty()) postWaiting();
    } else {
        DispatchQueue::main().async([ask, deliver] { ask(deliver); });
        std::unique_lock guard(answer->lock);
        // The condition is checked before sleeping, so an answer that came before this line is not
        // missed.
        answer->arrived.wait(guard, [&answer] { return answer->done; });
    }
    // The wait's own guard ended with its block, so the mutex can be locked again here. After a
    // quit without an answer this returns a default-constructed Reply, such as an unconfirmed
    // prompt.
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

// Chosen afresh for each dialog, so a window opening or closing changes where the next one
// appears.
DialogBackEnd& Dialogs::backEnd() {
    if (chosen_) return *chosen_;
    if (Application::shared().window()) return SdlDialogs::shared();
    return HeadlessDialogs::shared();
}

void Dialogs::prompt(const PromptRequest& request, std::function<void(PromptReply)> done) {
    if (!request.hostView) {
        // Posted rather than called directly, so `done` does not run before prompt() returns.
        DispatchQueue::main().async([done = std::move(done)] { done(PromptReply{}); });
        return;
    }
    backEnd().showPrompt(request, std::move(done));
}

// Passed on even without a host view, unlike a prompt; menu() does the same.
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

void Dialogs::textBox(const TextBoxRequest& request, std::function<void(TextBoxReply)> done) {
    if (!request.hostView) {
        DispatchQueue::main().async([done = std::move(done), text = request.text] { done(TextBoxReply{text}); });
        return;
    }
    backEnd().showTextBox(request, std::move(done));
}

TextBoxReply Dialogs::runTextBox(const TextBoxRequest& request) {
    return waitForAnswer<TextBoxReply>(
        [this, request](std::function<void(TextBoxReply)> done) { textBox(request, std::move(done)); });
}

int Dialogs::modalDepth() {
    return gModalDepth;
}

// Goes through the main queue even when called on the main thread, so the task does not run inside
// this call.
void Dialogs::afterModal(std::function<void()> task) {
    DispatchQueue::main().async([task = std::move(task)]() mutable { runOrWait(std::move(task)); });
}

void DialogBackEnd::showTextBox(const TextBoxRequest& request, std::function<void(TextBoxReply)> done) {
    PromptRequest prompt;
    prompt.defaultText = request.text;
    prompt.hostView = request.hostView;
    // The original text is captured by value because the answer may come after the request is
    // gone; a cancelled prompt gives it back with the key kDismissed.
    showPrompt(prompt, [done = std::move(done), original = request.text](PromptReply reply) {
        done(reply.confirmed ? TextBoxReply{reply.text, TextBoxReply::kReturn} : TextBoxReply{original});
    });
}

void DialogBackEnd::showAbout(const AboutRequest& request, std::function<void()> closed) {
    AlertRequest alert;
    alert.title = request.title;
    for (const std::string& line : request.lines) {
        if (line.empty()) continue;
        // Tests the message built so far, not the line's position, so lines "", "A", "", "B"
        // become "A\nB" with no leading break.
        if (!alert.message.empty()) alert.message += "\n";
        alert.message += line;
    }
    alert.buttons = {"OK"};
    alert.hostView = request.hostView;
    showAlert(alert, [closed = std::move(closed)](AlertReply) {
        if (closed) closed();
    });
}

void DialogBackEnd::showFile(const FileRequest& request, std::function<void(FileReply)> done) {
    PromptRequest prompt;
    prompt.title = request.title;
    prompt.message = request.message;
    prompt.defaultText = request.defaultName;
    prompt.hostView = request.hostView;
    showPrompt(prompt, [done = std::move(done), folder = request.folder](PromptReply reply) {
        FileReply answer;
        // A name such as "../x" or an empty one leaves the reply not accepted, with an empty path,
        // just like Cancel.
        if (reply.confirmed && isPlainEntryName(reply.text)) {
            answer.accepted = true;
            // Adds a slash only where one is needed: "/a" and "/a/" with "b" both give "/a/b", and
            // an empty folder gives "b" alone.
            answer.path = folder.empty() || folder.back() == '/' ? folder + reply.text : folder + "/" + reply.text;
        }
        done(answer);
    });
}

bool isPlainEntryName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

void Dialogs::about(const AboutRequest& request, std::function<void()> closed) {
    if (!request.hostView) {
        if (closed) DispatchQueue::main().async(std::move(closed));
        return;
    }
    backEnd().showAbout(request, std::move(closed));
}

void Dialogs::file(const FileRequest& request, std::function<void(FileReply)> done) {
    if (!request.hostView) {
        DispatchQueue::main().async([done = std::move(done)] { done(FileReply{}); });
        return;
    }
    backEnd().showFile(request, std::move(done));
}

FileReply Dialogs::runFile(const FileRequest& request) {
    return waitForAnswer<FileReply>([this, request](std::function<void(FileReply)> done) { file(request, std::move(done)); });
}

// Walks one level per index: path {1, 0} names the first child of the second item. An empty path
// gives nullptr. The result points into `items`, so it is valid only while that vector is
// unchanged.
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
