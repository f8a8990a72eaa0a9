#pragma once
// One text prompt in the window: a panel with the prompt's texts and a text field, both
// overlay views that the window's presents draw.

#include <functional>
#include <memory>

#include "platform/Dialogs.h"
#include "platform/Geometry.h"
#include "platform/TextInput.h"

namespace platform {

class OverlayView;

/** Shows itself at start() and answers once: "OK" on Return or its "OK" button, "Cancel" on
    its "Cancel" button or when the field stops editing otherwise or cannot start (main
    thread). */
class PromptOverlay final : private TextFieldDelegate {
public:
    PromptOverlay(const PromptRequest& request, std::function<void(PromptReply)> done,
                  std::function<void(const PromptOverlay*)> closed);
    ~PromptOverlay() override;

    void start();
    /** Answers "Cancel" unless it has answered. */
    void cancel() { finish(false); }

private:
    bool textFieldShouldReturn(TextField&) override;
    void textFieldDidEndEditing(TextField&) override;
    void textFieldDidChange(TextField&) override;
    void finish(bool confirmed);
    /** A button of the panel at `frame` (in the panel) that answers "OK" or "Cancel". */
    void addButton(const char* title, const CGRect& frame, bool confirms);

    PromptRequest request_;
    std::function<void(PromptReply)> done_;
    std::function<void(const PromptOverlay*)> closed_;
    TextField field_;
    std::shared_ptr<OverlayView> panel_;
    std::shared_ptr<OverlayView> fieldView_;
    bool answered_ = false;
};

} // namespace platform
