#pragma once
// Dialogs drawn over the app's window: panels, buttons and menu items are overlay views that
// the window's presents draw and that take the mouse; Return presses an alert's first button.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/Dialogs.h"

namespace platform {

class OverlayView;

/** Where the about box puts its picture and its text, in points of the box. */
struct AboutBoxLayout {
    CGSize box;
    CGRect image;
    CGRect text;
};

/** The box is as wide as the wider of the text and half the picture, plus 20; the picture
    (at half its size) is centred 10 from the top, the text 20 below it and 10 from the left. */
AboutBoxLayout aboutBoxLayout(CGSize text, CGSize image);

/** The window's dialogs. Alerts, menus, the in-place text box and the about box are overlay
    views; the prompt and the file dialogs are the window's text field prompt. Each dialog answers
    once, on the main thread, after the click (or key) that ends it. */
class SdlDialogs final : public DialogBackEnd {
public:
    static SdlDialogs& shared();

    void showPrompt(const PromptRequest& request, std::function<void(PromptReply)> done) override;
    /** A panel with the title and message above one button per title, right to left from the
        last; a click on a button or Return (the first button) answers. Without buttons the
        alert offers "OK". */
    void showAlert(const AlertRequest& request, std::function<void(AlertReply)> done) override;
    /** A column of items at the point; an item with children opens its column beside it; a
        click on an enabled leaf chooses it, a click beside the menu dismisses it. */
    void showMenu(const MenuRequest& request, std::function<void(MenuReply)> done) override;
    /** A white field over the request's frame of the host view, editing at once: Return
        answers its text, a click beside it the request's text, dismissed. */
    void showTextBox(const TextBoxRequest& request, std::function<void(TextBoxReply)> done) override;
    /** The picture and the lines in a centred box; any click closes it. */
    void showAbout(const AboutRequest& request, std::function<void()> closed) override;

    /** The dialogs that are up now (main thread). */
    std::size_t openDialogCount() const { return open_.size(); }
    /** Declines every open dialog, as when the window goes (main thread). */
    void closeAll();

    class Dialog;

private:
    void opened(const std::shared_ptr<Dialog>& dialog);
    void closed(const Dialog* dialog);

    std::vector<std::shared_ptr<Dialog>> open_; // main thread
};

} // namespace platform
