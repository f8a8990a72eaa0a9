#pragma once
// Dialogs in the window: the prompt is a text field laid over the scene.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/Dialogs.h"

namespace platform {

class PromptOverlay;

/** The window's dialogs. A prompt shows its title and message in an overlay panel with a
    text field that edits at once: Return answers "OK" with the field's text, editing that
    ends otherwise answers "Cancel". Alerts and menus belong to the views that ask for them
    (a plug-in shows them in its own view); asked here they are declined and logged. */
class WindowDialogs final : public DialogBackEnd {
public:
    static WindowDialogs& shared();

    void showPrompt(const PromptRequest& request, std::function<void(PromptReply)> done) override;
    void showAlert(const AlertRequest& request, std::function<void(AlertReply)> done) override;
    void showMenu(const MenuRequest& request, std::function<void(MenuReply)> done) override;

    /** The prompts that are up now (main thread). */
    std::size_t openPromptCount() const;
    /** Answers every open prompt "Cancel", as when the window goes (main thread). */
    void cancelOpenPrompts();
    /** Answers the newest open prompt "Cancel"; false when none is open (main thread). */
    bool cancelNewestPrompt();

private:
    void finished(const PromptOverlay* prompt);

    mutable std::mutex lock_;
    std::vector<std::shared_ptr<PromptOverlay>> prompts_; // guarded by lock_
};

} // namespace platform
