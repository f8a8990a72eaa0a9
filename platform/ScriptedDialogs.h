#pragma once
// Dialogs for tests: the answers are queued beforehand; a dialog nobody expected fails.

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace platform {

/** Answers each dialog with the next queued answer, on the main queue's next turn. A dialog
    for which the next answer is of another kind, or for which none is queued, is reported
    to `onUnexpected` and declined; so are answers still queued when the back end goes, and
    a menu answer that names no enabled item. The default report prints and aborts, so an
    unexpected dialog fails the test that caused it. It installs itself as the service's
    back end while it lives (main thread). */
class ScriptedDialogs final : public DialogBackEnd {
public:
    using Report = std::function<void(const std::string& what)>;

    explicit ScriptedDialogs(Report onUnexpected = {});
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    /** "OK" after typing `text` in place of the default text. */
    void confirmPrompt(const std::string& text);
    /** "OK" with the default text untouched. */
    void confirmPromptUnchanged();
    void cancelPrompt();
    /** Presses the alert's button of that index. */
    void pressAlertButton(int index);
    /** Chooses the item reached by these titles, from the top level down. */
    void chooseMenuItem(std::vector<std::string> titles);
    void dismissMenu();

    /** The requests shown so far, in order, one line each ("prompt: title", "alert: title",
        "menu: first item's title"). */
    std::vector<std::string> shown() const;
    const std::vector<PromptRequest>& prompts() const { return prompts_; }
    const std::vector<AlertRequest>& alerts() const { return alerts_; }
    /** Queued answers not yet used. */
    std::size_t pendingAnswers() const;

    void showPrompt(const PromptRequest& request, std::function<void(PromptReply)> done) override;
    void showAlert(const AlertRequest& request, std::function<void(AlertReply)> done) override;
    void showMenu(const MenuRequest& request, std::function<void(MenuReply)> done) override;

private:
    enum class Kind { Prompt, Alert, Menu };
    struct Answer {
        Kind kind;
        bool accept = false;             // OK, or a menu choice
        bool keepText = false;           // prompt: the default text
        std::string text;                // prompt
        int button = 0;                  // alert
        std::vector<std::string> titles; // menu
    };

    /** The next answer when it is of `kind`; reports and answers false otherwise. */
    bool takeAnswer(Kind kind, const std::string& dialog, Answer& answer);
    void report(const std::string& what);

    Report onUnexpected_;
    mutable std::mutex lock_;
    std::deque<Answer> answers_;     // guarded by lock_
    std::vector<std::string> shown_; // guarded by lock_
    std::vector<PromptRequest> prompts_;
    std::vector<AlertRequest> alerts_;
};

} // namespace platform
