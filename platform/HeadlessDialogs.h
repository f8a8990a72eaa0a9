#pragma once
// Dialogs without a screen: every dialog is declined.

#include "platform/Dialogs.h"

namespace platform {

/** Answers every dialog as declined (prompt unconfirmed, no button, no menu choice), on the
    main queue's next turn, and logs what it declined. */
class HeadlessDialogs final : public DialogBackEnd {
public:
    static HeadlessDialogs& shared();

    void showPrompt(const PromptRequest& request, std::function<void(PromptReply)> done) override;
    void showAlert(const AlertRequest& request, std::function<void(AlertReply)> done) override;
    void showMenu(const MenuRequest& request, std::function<void(MenuReply)> done) override;
};

} // namespace platform
