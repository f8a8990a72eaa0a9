/*
 * Logs a title for each dialog and hands the callback to one shared helper, which answers with a
 * default-constructed reply.
 */
#include "platform/HeadlessDialogs.h"

#include <cstdio>

#include "platform/Dispatch.h"

namespace platform {
namespace {

template <typename Reply>
void decline(const char* kind, const std::string& title, std::function<void(Reply)> done) {
    std::fprintf(stderr, "dialogs: no screen, declined %s \"%s\"\n", kind, title.c_str());
    // Posted rather than called directly, so done does not run inside the show call.
    DispatchQueue::main().async([done = std::move(done)] { done(Reply{}); });
}

} // namespace

HeadlessDialogs& HeadlessDialogs::shared() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static HeadlessDialogs* dialogs = new HeadlessDialogs();
    return *dialogs;
}

void HeadlessDialogs::showPrompt(const PromptRequest& request, std::function<void(PromptReply)> done) {
    decline("prompt", request.title, std::move(done));
}

void HeadlessDialogs::showAlert(const AlertRequest& request, std::function<void(AlertReply)> done) {
    decline("alert", request.title, std::move(done));
}

void HeadlessDialogs::showMenu(const MenuRequest& request, std::function<void(MenuReply)> done) {
    // The first item's title stands for the menu in the log; front() needs a non-empty list.
    decline("menu", request.items.empty() ? std::string() : request.items.front().title, std::move(done));
}

} // namespace platform
