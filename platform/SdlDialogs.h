#pragma once
// Dialogs drawn over the app's window: panels, buttons and menu items are overlay views that
// the window's presents draw and that take the mouse; Return presses an alert's first button,
// Escape declines the newest dialog.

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

/** The layout when the box is shown at `box` instead of its laid-out size: taller than laid out,
    the picture and the text keep their y and both go to x = (box width - picture width) / 2;
    otherwise the picture goes to (100, (box height - picture height) / 2) and the text to
    (picture width + 200) at the picture's y. Sizes stay; at the laid-out size nothing moves. */
AboutBoxLayout aboutBoxLayoutAt(const AboutBoxLayout& laidOut, CGSize box);

/** The box's frame in a window: centred at its size where that fits, else the whole window. */
CGRect aboutBoxFrame(CGSize box, CGSize window);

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
    /** The picture and the lines in a centred box; any click closes it. When the window's size
        changes the box is framed and laid out again for it (aboutBoxFrame, aboutBoxLayoutAt). */
    void showAbout(const AboutRequest& request, std::function<void()> closed) override;

    /** The dialogs that are up now (main thread). */
    std::size_t openDialogCount() const { return open_.size(); }
    /** Declines every open dialog, as when the window goes (main thread). */
    void closeAll();
    /** The Escape key: declines the newest open dialog, else cancels the newest prompt; false
        when none is open (main thread). */
    bool cancelNewest();

    class Dialog;

private:
    void opened(const std::shared_ptr<Dialog>& dialog);
    void closed(const Dialog* dialog);

    std::vector<std::shared_ptr<Dialog>> open_; // main thread
};

} // namespace platform
