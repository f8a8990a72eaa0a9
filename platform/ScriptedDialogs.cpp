/*
 * Plays queued answers back to the dialogs a program opens. The scripting methods append to one
 * queue; each show method takes the front answer through takeAnswer, builds a reply from it and
 * posts that to the main queue. Answers must therefore be queued before the dialog opens, in the
 * order the dialogs come. A dialog that does not match is reported, and if the report returns, its
 * caller still gets a reply.
 */
#include "platform/ScriptedDialogs.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Dispatch.h"

namespace platform {
namespace {

const char* kindName(int kind) {
    // Indexed by the Kind value, unchecked, so the order here must match that enum.
    static const char* const names[] = {"prompt", "alert", "menu"};
    return names[kind];
}

// The reply goes through the main queue, so `done` is not called from inside the show method.
template <typename Reply> void answerLater(std::function<void(Reply)> done, Reply reply) {
    DispatchQueue::main().async([done = std::move(done), reply = std::move(reply)] { done(reply); });
}

/** The path of the enabled item reached by `titles`; empty when there is none. */
std::vector<std::size_t> pathOfTitles(const std::vector<MenuItem>& items,
                                      const std::vector<std::string>& titles) {
    // The first item with a matching title decides, even if a later one has the same title and is
    // enabled. With "File" at 0 and "Open" third inside it, {"File", "Open"} gives {0, 2}; no
    // titles give an empty path, which showMenu reports.
    std::vector<std::size_t> path;
    const std::vector<MenuItem>* level = &items;
    for (const std::string& title : titles) {
        std::size_t i = 0;
        while (i < level->size() && (*level)[i].title != title)
            ++i;
        if (i == level->size() || !(*level)[i].enabled) return {};
        path.push_back(i);
        level = &(*level)[i].children;
    }
    return path;
}

} // namespace

ScriptedDialogs::ScriptedDialogs(Report onUnexpected) : onUnexpected_(std::move(onUnexpected)) {
    Dialogs::shared().setBackEnd(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    Dialogs::shared().setBackEnd(nullptr);
    for (const Answer& answer : answers_)
        report(std::string("a ") + kindName(int(answer.kind)) + " answer was queued but no such dialog came");
}

void ScriptedDialogs::confirmPrompt(const std::string& text) {
    std::lock_guard guard(lock_);
    answers_.push_back({Kind::Prompt, true, false, text, 0, {}});
}

void ScriptedDialogs::confirmPromptUnchanged() {
    std::lock_guard guard(lock_);
    // keepText is set because the default text is known only once the prompt arrives.
    answers_.push_back({Kind::Prompt, true, true, {}, 0, {}});
}

void ScriptedDialogs::cancelPrompt() {
    std::lock_guard guard(lock_);
    answers_.push_back({Kind::Prompt, false, false, {}, 0, {}});
}

void ScriptedDialogs::pressAlertButton(int index) {
    std::lock_guard guard(lock_);
    answers_.push_back({Kind::Alert, true, false, {}, index, {}});
}

void ScriptedDialogs::chooseMenuItem(std::vector<std::string> titles) {
    std::lock_guard guard(lock_);
    answers_.push_back({Kind::Menu, true, false, {}, 0, std::move(titles)});
}

void ScriptedDialogs::dismissMenu() {
    std::lock_guard guard(lock_);
    answers_.push_back({Kind::Menu, false, false, {}, 0, {}});
}

std::vector<std::string> ScriptedDialogs::shown() const {
    std::lock_guard guard(lock_);
    return shown_;
}

std::size_t ScriptedDialogs::pendingAnswers() const {
    std::lock_guard guard(lock_);
    return answers_.size();
}

void ScriptedDialogs::report(const std::string& what) {
    // A handler that returns lets the dialog go on to its reply; without a handler the process
    // ends here.
    if (onUnexpected_) {
        onUnexpected_(what);
        return;
    }
    std::fprintf(stderr, "scripted dialogs: %s\n", what.c_str());
    std::abort();
}

bool ScriptedDialogs::takeAnswer(Kind kind, const std::string& dialog, Answer& answer) {
    std::string problem;
    {
        std::lock_guard guard(lock_);
        // Recorded before the match, so shown() lists unexpected dialogs too.
        shown_.push_back(std::string(kindName(int(kind))) + ": " + dialog);
        if (answers_.empty()) {
            problem = std::string("unexpected ") + kindName(int(kind)) + " \"" + dialog + "\"";
        } else if (answers_.front().kind != kind) {
            // The mismatched answer stays at the front for the next dialog.
            problem = std::string("unexpected ") + kindName(int(kind)) + " \"" + dialog + "\" where a " +
                      kindName(int(answers_.front().kind)) + " was expected";
        } else {
            answer = std::move(answers_.front());
            answers_.pop_front();
            return true;
        }
    }
    // Called after the lock is released, so a handler can call shown() or pendingAnswers() without
    // deadlock.
    report(problem);
    return false;
}

void ScriptedDialogs::showPrompt(const PromptRequest& request, std::function<void(PromptReply)> done) {
    prompts_.push_back(request);
    Answer answer;
    PromptReply reply;
    if (takeAnswer(Kind::Prompt, request.title, answer) && answer.accept) {
        reply.confirmed = true;
        reply.text = answer.keepText ? request.defaultText : answer.text;
    }
    answerLater(std::move(done), std::move(reply));
}

void ScriptedDialogs::showAlert(const AlertRequest& request, std::function<void(AlertReply)> done) {
    alerts_.push_back(request);
    Answer answer;
    AlertReply reply;
    if (takeAnswer(Kind::Alert, request.title, answer)) {
        // The answer is already used up here. With two buttons, 0 and 1 pass, while 2 or -1 is
        // reported and the reply keeps its default button.
        if (answer.button >= 0 && std::size_t(answer.button) < request.buttons.size())
            reply.button = answer.button;
        else
            report("alert \"" + request.title + "\" has no button " + std::to_string(answer.button));
    }
    answerLater(std::move(done), reply);
}

void ScriptedDialogs::showMenu(const MenuRequest& request, std::function<void(MenuReply)> done) {
    const std::string first = request.items.empty() ? std::string() : request.items.front().title;
    Answer answer;
    MenuReply reply;
    if (takeAnswer(Kind::Menu, first, answer) && answer.accept) {
        reply.path = pathOfTitles(request.items, answer.titles);
        const MenuItem* item = reply.path.empty() ? nullptr : menuItemAt(request.items, reply.path);
        // An item with children does not count as a choice, so titles that stop at a submenu are
        // reported as well.
        if (item && item->children.empty()) {
            reply.chosen = true;
            reply.tag = item->tag;
        } else {
            reply.path.clear();
            report("menu \"" + first + "\" has no enabled item at the scripted titles");
        }
    }
    answerLater(std::move(done), std::move(reply));
}

} // namespace platform
