/*
 * Draws alerts, menus, text boxes and the about box as overlay views on top of the window, and
 * passes prompts on to WindowDialogs. A show method creates a Dialog, puts it in open_, which
 * keeps it alive, and then lets it add its views. Whatever ends the dialog goes through finish(),
 * which hides the views at once and queues the answer on the main queue. After the answer has run,
 * closed() takes the dialog off the list, and its destructor removes the views from the overlay
 * host.
 */
#include "platform/SdlDialogs.h"

#include <algorithm>
#include <cstdio>

#include "platform/Dispatch.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/OverlayHost.h"
#include "platform/RunLoop.h"
#include "platform/Screen.h"
#include "platform/TextInput.h"
#include "platform/View.h"
#include "platform/WindowDialogs.h"

namespace platform {
namespace {

constexpr double kPanelWidth = 420, kTextInset = 16, kButtonWidth = 96, kButtonHeight = 30, kGap = 10;
constexpr double kItemWidth = 220, kItemHeight = 30, kTitlePoints = 15;
constexpr uint32_t kBackdropColour = 0x00000060, kPanelColour = 0xE6E6E6FF, kButtonColour = 0xFFFFFFFF;
constexpr uint32_t kItemColour = 0xF4F4F4FF, kDisabledItemColour = 0xC8C8C8FF, kOpenItemColour = 0xB8D0F0FF;
constexpr uint32_t kSeparatorColour = 0xA0A0A0FF;
constexpr double kSeparatorThickness = 1;
/** A menu keeps this far from the window's edges. */
constexpr double kMenuMargin = 4;

ScreenInfo windowScreen() {
    return Screen::main();
}

CGSize textSize(const std::string& text) {
    const auto font = Font::named("Helvetica", kTitlePoints);
    // Without the font the text counts as 0 by 0, and panels are sized from their insets and
    // minimum width alone.
    if (!font) return {0, 0};
    return font->measure(text, {0, 0}, false);
}

// The point is relative to the view's own top-left corner. In a 96 by 30 button (95, 29) is inside
// and (96, 10) is not.
bool inside(const OverlayView& view, CGPoint point) {
    const CGRect frame = view.frame();
    return point.x >= 0 && point.y >= 0 && point.x < frame.size.width && point.y < frame.size.height;
}

/** A handler that runs `act` when a press ends inside the view. */
OverlayView::PointerHandler onRelease(OverlayView* view, std::function<void()> act) {
    // The handler is stored in the view it tests, so it holds a bare pointer; a shared one would
    // make the view keep itself alive.
    return [view, act = std::move(act)](const OverlayPointerEvent& event) {
        if (event.phase == OverlayPointerEvent::Phase::Up && inside(*view, event.point)) act();
    };
}

// Empty lines are skipped and the others end in a line break, the last one too: "A", "", "B" gives
// "A\nB\n".
std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        if (!line.empty()) text += line + "\n";
    return text;
}

} // namespace

// The picture is shown at half its size, above the text. A text of 200 by 40 with a picture of 300
// by 100 gives a box of 220 by 120, the picture 150 by 50 at (35, 10) and the text at (10, 70).
// The width is cut to a whole number before the 20 is added.
AboutBoxLayout aboutBoxLayout(CGSize text, CGSize image) {
    AboutBoxLayout layout;
    const double iw = image.width / 2, ih = image.height / 2;
    layout.box = {double(int(std::max(text.width, iw))) + 20, ih + text.height + 30};
    layout.image = {{(layout.box.width - iw) * 0.5, 10}, {iw, ih}};
    layout.text = {{10, ih + 20}, text};
    return layout;
}

// Rearranges the content for a box that was replaced by the whole window. Taking the 220 by 120
// box with its 150 by 50 picture: in 200 by 300, which is taller, picture and text both start at x
// = 25 and keep their heights. In 600 by 100 the picture goes to (100, 25) and the text beside it
// to (350, 25).
AboutBoxLayout aboutBoxLayoutAt(const AboutBoxLayout& laidOut, CGSize box) {
    AboutBoxLayout layout = laidOut;
    layout.box = box;
    if (box == laidOut.box) return layout;
    if (box.height > laidOut.box.height) {
        layout.image.origin.x = layout.text.origin.x = (box.width - layout.image.size.width) * 0.5;
    } else {
        layout.image.origin = {100, (box.height - layout.image.size.height) * 0.5};
        layout.text.origin = {layout.image.size.width + 200, layout.image.origin.y};
    }
    return layout;
}

// A box that fits is centred: 220 by 120 in 640 by 480 lands at (210, 180). If either side is too
// long, the box becomes the whole window.
CGRect aboutBoxFrame(CGSize box, CGSize window) {
    if (box.width > window.width || box.height > window.height) return {{0, 0}, window};
    return {{(window.width - box.width) / 2, (window.height - box.height) / 2}, box};
}

/** One open dialog: its views, bottom to top, and its answer. */
class SdlDialogs::Dialog : public std::enable_shared_from_this<Dialog> {
public:
    virtual ~Dialog() {
        // The host was given a share in each view, so dropping views_ alone would not take them
        // off the window.
        for (const auto& view : views_) OverlayHost::shared().removeSubview(view.get());
    }
    /** Answers as declined. */
    virtual void decline() = 0;
    bool answered() const { return answered_; }

protected:
    /** A view added on top; `kind` names it in the host's records. */
    OverlayView& add(const char* kind, CGRect frame, uint32_t colour, const std::string& title = {}) {
        auto view = std::make_shared<OverlayView>(kind);
        view->setFrame(frame);
        view->setBackgroundColor(colour);
        view->setTitle(title);
        OverlayHost::shared().addSubview(view);
        // The list holds pointers, so the returned reference stays valid as more views are added,
        // until remove() or the dialog's end.
        views_.push_back(view);
        return *view;
    }
    void remove(const OverlayView* view) {
        OverlayHost::shared().removeSubview(view);
        views_.erase(std::remove_if(views_.begin(), views_.end(), [view](const auto& v) { return v.get() == view; }),
                     views_.end());
    }
    /** The whole window, dimmed; a click on it runs `act`. */
    OverlayView& addBackdrop(std::function<void()> act) {
        const ScreenInfo screen = windowScreen();
        // Added before the dialog's other views, so it lies beneath them and gets the clicks that
        // miss them.
        OverlayView& backdrop = add("dialog backdrop", {{0, 0}, {screen.width, screen.height}}, kBackdropColour);
        backdrop.setPointerHandler(onRelease(&backdrop, std::move(act)));
        return backdrop;
    }
    /** Hides the views, then answers and goes after the click's handling has returned. */
    void finish(std::function<void()> answer) {
        if (answered_) return;
        // Set before the answer is queued, so a second click or a decline in the meantime cannot
        // answer again.
        answered_ = true;
        // The views are hidden, not removed, because the handler of one of them may be what is
        // running now.
        for (const auto& view : views_) view->setHidden(true);
        // `self` keeps the dialog alive until the answer has run and closed() has dropped it from
        // the list.
        DispatchQueue::main().async([self = shared_from_this(), answer = std::move(answer)] {
            answer();
            SdlDialogs::shared().closed(self.get());
        });
    }

private:
    std::vector<std::shared_ptr<OverlayView>> views_;
    bool answered_ = false;
};

namespace {

using Dialog = SdlDialogs::Dialog;

// A panel larger than the window starts at 0, so its top-left corner stays in view.
CGRect centred(CGSize size) {
    const ScreenInfo screen = windowScreen();
    return {{std::max(0.0, (screen.width - size.width) / 2), std::max(0.0, (screen.height - size.height) / 2)}, size};
}

// A panel with a row of buttons. The hidden text field keys_ is there to receive the Return key,
// which presses button 0; clicks beside the panel do nothing.
class AlertDialog final : public Dialog, private TextFieldDelegate {
public:
    AlertDialog(AlertRequest request, std::function<void(AlertReply)> done)
        : request_(std::move(request)), done_(std::move(done)) {
        // The backdrop does not close an alert, so there has to be a button.
        if (request_.buttons.empty()) request_.buttons = {"OK"};
    }
    ~AlertDialog() override {
        // The delegate goes first, so giving up the keyboard cannot call back into an object being
        // destroyed.
        keys_.setDelegate(nullptr);
        if (keys_.isFirstResponder()) keys_.resignFirstResponder();
    }
    void show() {
        const std::string text = request_.message.empty() ? request_.title : request_.title + "\n\n" + request_.message;
        const CGSize measured = textSize(text);
        // At least 420 wide; longer text widens the panel up to the window's width less 40. Text
        // of 500 gives 532, and text of 1000 in a window of 800 gives 760.
        const double width = std::max(kPanelWidth, std::min(measured.width + 2 * kTextInset, windowScreen().width - 40));
        const CGRect panel = centred({width, measured.height + 2 * kTextInset + kButtonHeight + 2 * kGap});
        addBackdrop([] {});
        add("alert", panel, kPanelColour, text);
        double right = panel.origin.x + panel.size.width - kGap;
        // Placed from the right, the last button first. With the panel's right edge at 500 and two
        // buttons, button 1 starts at 394 and button 0 at 288.
        for (int index = int(request_.buttons.size()) - 1; index >= 0; --index) {
            const CGRect frame{{right - kButtonWidth, panel.origin.y + panel.size.height - kGap - kButtonHeight},
                               {kButtonWidth, kButtonHeight}};
            OverlayView& button = add("alert button", frame, kButtonColour, request_.buttons[std::size_t(index)]);
            button.setPointerHandler(onRelease(&button, [this, index] { press(index); }));
            right -= kButtonWidth + kGap;
        }
        keys_.setHidden(true);
        keys_.setDelegate(this);
        keys_.becomeFirstResponder();
    }
    void decline() override { answer(AlertReply::kDeclined); }

private:
    void press(int index) { answer(index); }
    bool textFieldShouldReturn(TextField&) override {
        press(0);
        return true;
    }
    void answer(int button) {
        if (answered()) return;
        // The keyboard is given up now, not in the destructor, which runs after `done`; a dialog
        // opened from `done` may want it.
        if (keys_.isFirstResponder()) keys_.resignFirstResponder();
        finish([done = std::move(done_), button] {
            AlertReply reply;
            reply.button = button;
            done(reply);
        });
    }

    AlertRequest request_;
    std::function<void(AlertReply)> done_;
    TextField keys_;
};

// Shows the menu as columns side by side, one for the top level and one for each submenu open
// below it. Items are named by their path of indexes: {2, 1} is the second child of the third
// item.
class MenuDialog final : public Dialog {
public:
    MenuDialog(MenuRequest request, std::function<void(MenuReply)> done)
        : request_(std::move(request)), done_(std::move(done)) {}
    void show() {
        addBackdrop([this] { decline(); });
        CGPoint at = request_.point;
        // The request's point is relative to the host view, while the overlay views are placed in
        // the window.
        if (request_.hostView) {
            at.x += request_.hostView->frame().origin.x;
            at.y += request_.hostView->frame().origin.y;
        }
        openColumn({}, at, at.x);
    }
    void decline() override {
        if (answered()) return;
        finish([done = std::move(done_)] { done(MenuReply{}); });
    }

private:
    struct Column {
        std::vector<std::size_t> path; // of the item whose children it shows; empty: the top
        // Has an entry for every row, separators included, so an item's index in the menu is also
        // its index here.
        std::vector<OverlayView*> items;
    };

    static uint32_t colourOf(const MenuItem& item, bool open) {
        // Tested first, so a separator keeps the plain colour whether or not it is enabled.
        if (item.separator) return kItemColour;
        return !item.enabled ? kDisabledItemColour : open ? kOpenItemColour : kItemColour;
    }

    const std::vector<MenuItem>& itemsAt(const std::vector<std::size_t>& path) const {
        if (path.empty()) return request_.items;
        // The path must name an existing item, as the result is used unchecked. The reference
        // points into request_, which stays unchanged while the dialog is open.
        return menuItemAt(request_.items, path)->children;
    }

    /** Opens the items at `path` with their top-left at `at`; a column that would leave the
        window there opens with its right edge at `rightEdge` instead (left of the point, or of
        the item that opens it), and every column keeps a margin from the window's edges. */
    void openColumn(std::vector<std::size_t> path, CGPoint at, double rightEdge) {
        const std::vector<MenuItem>& items = itemsAt(path);
        const ScreenInfo screen = windowScreen();
        const double height = double(items.size()) * kItemHeight;
        const double right = screen.width - kMenuMargin - kItemWidth;
        // In a window 800 wide `right` is 576. A menu opened at 600 goes left of the point, to
        // 380; its submenu would start at 600 and goes to 160, left of its opener.
        if (at.x > right) at.x = rightEdge - kItemWidth;
        // In a window too narrow for a column `right` falls below the margin; min and max keep the
        // bounds in the order std::clamp requires.
        at.x = std::clamp(at.x, std::min(kMenuMargin, right), std::max(kMenuMargin, right));
        // A column that would run off the bottom moves up: 10 items are 300 high, so in a window
        // of 600 they start at 300 at most. One taller than the window starts at 0.
        at.y = std::clamp(at.y, 0.0, std::max(0.0, screen.height - height));
        Column column{path, {}};
        for (std::size_t index = 0; index < items.size(); ++index) {
            const MenuItem& item = items[index];
            const CGRect frame{{at.x, at.y + double(index) * kItemHeight}, {kItemWidth, kItemHeight}};
            if (item.separator) {
                addSeparator(frame, column);
                continue;
            }
            std::string title = (item.checked ? "* " : "  ") + item.title + (item.children.empty() ? "" : "  >");
            OverlayView& view = add("menu item", frame, colourOf(item, false), title);
            std::vector<std::size_t> itemPath = path;
            itemPath.push_back(index);
            view.setPointerHandler(onRelease(&view, [this, itemPath] { pressed(itemPath); }));
            column.items.push_back(&view);
        }
        columns_.push_back(std::move(column));
    }

    /** A row of the item colour with a thin line across its middle; a press on it does nothing. */
    void addSeparator(const CGRect& row, Column& column) {
        OverlayView& view = add("menu separator", row, kItemColour);
        view.setPointerHandler([](const OverlayPointerEvent&) {});
        // The line is a child of the row, so its frame is relative to it, and removing the row
        // from the host takes it along.
        auto line = std::make_shared<OverlayView>("menu separator line");
        line->setFrame({{kTextInset, (row.size.height - kSeparatorThickness) / 2},
                        {row.size.width - 2 * kTextInset, kSeparatorThickness}});
        line->setBackgroundColor(kSeparatorColour);
        view.addSubview(line);
        // Keeps the indexes of `items` in step with the menu's; without it pressed() would
        // recolour and open beside the wrong rows.
        column.items.push_back(&view);
    }

    void pressed(const std::vector<std::size_t>& path) {
        const MenuItem* item = menuItemAt(request_.items, path);
        // A press that cannot choose anything leaves the menu open.
        if (item == nullptr || !item->enabled || item->separator || answered()) return;
        if (item->children.empty()) {
            finish([done = std::move(done_), path, tag = item->tag] {
                MenuReply reply;
                reply.chosen = true;
                reply.path = path;
                reply.tag = tag;
                done(reply);
            });
            return;
        }
        // Columns deeper than the pressed item's go; its own opens beside it.
        const std::size_t depth = path.size();
        // For path {2, 1} the first two columns stay. The pressed view is in the second, so the
        // running handler, which owns `path`, is not destroyed here.
        while (columns_.size() > depth) {
            for (OverlayView* view : columns_.back().items) remove(view);
            columns_.pop_back();
        }
        const std::vector<MenuItem>& siblings = itemsAt({path.begin(), path.end() - 1});
        // Repaints the whole column, so an item whose submenu was open before loses its highlight.
        for (std::size_t index = 0; index < siblings.size(); ++index)
            columns_.back().items[index]->setBackgroundColor(colourOf(siblings[index], index == path.back()));
        OverlayView* opener = columns_.back().items[path.back()];
        const CGRect frame = opener->frame();
        openColumn(path, {frame.origin.x + frame.size.width, frame.origin.y}, frame.origin.x);
    }

    MenuRequest request_;
    std::function<void(MenuReply)> done_;
    std::vector<Column> columns_;
};

// Shows a picture, if there is one, above lines of text; a click anywhere closes it. The layout is
// measured once, and a timer fits it to the window again when the window's size changes.
class AboutDialog final : public Dialog {
public:
    AboutDialog(AboutRequest request, std::function<void()> closed)
        : request_(std::move(request)), closed_(std::move(closed)) {}
    ~AboutDialog() override {
        if (windowWatch_) windowWatch_->invalidate();
    }
    void show() {
        backdrop_ = &addBackdrop([this] { decline(); });
        std::shared_ptr<const Image> picture;
        if (!request_.imagePath.empty())
            if (auto image = Image::readFile(request_.imagePath)) picture = std::make_shared<const Image>(std::move(*image));
        const std::string text = joinedLines(request_.lines);
        const CGSize imageSize = picture ? CGSize{double(picture->width), double(picture->height)} : CGSize{0, 0};
        laidOut_ = aboutBoxLayout(textSize(text), imageSize);
        // Added without a frame; layOut() sets the frames once the views exist.
        panel_ = &add("about box", {}, kButtonColour);
        panel_->setPointerHandler(onRelease(panel_, [this] { decline(); }));
        if (picture) {
            image_ = &add("about picture", {}, 0);
            image_->setPicture(picture);
            // The picture and the text lie on top of the panel, so they need handlers of their own
            // to close the box.
            image_->setPointerHandler(onRelease(image_, [this] { decline(); }));
        }
        lines_ = &add("about text", {}, 0, text);
        lines_->setPointerHandler(onRelease(lines_, [this] { decline(); }));
        layOut();
        windowWatch_ = RunLoop::main().addTimer(kWindowWatchPeriod, kWindowWatchPeriod, [this] {
            if (!(windowSize() == window_)) layOut();
        });
    }
    void decline() override {
        // Stops the watch at once, so no layout is done for hidden views. On a second call
        // finish() does nothing.
        if (windowWatch_) windowWatch_->invalidate();
        finish([closed = std::move(closed_)] {
            if (closed) closed();
        });
    }

private:
    static constexpr Seconds kWindowWatchPeriod{0.1};

    static CGSize windowSize() {
        const ScreenInfo screen = windowScreen();
        return {screen.width, screen.height};
    }
    static CGRect offset(CGRect rect, CGPoint by) { return {{rect.origin.x + by.x, rect.origin.y + by.y}, rect.size}; }

    /** Frames the views for the window's size now. */
    void layOut() {
        window_ = windowSize();
        backdrop_->setFrame({{0, 0}, window_});
        const CGRect box = aboutBoxFrame(laidOut_.box, window_);
        const AboutBoxLayout layout = aboutBoxLayoutAt(laidOut_, box.size);
        panel_->setFrame(box);
        if (image_ != nullptr) image_->setFrame(offset(layout.image, box.origin));
        // The title inset of the overlay drawing is added around the measured text.
        CGRect label = offset(layout.text, box.origin);
        // The label grows by 6 on each side, so the text keeps its measured place: a text at (220,
        // 250), 200 wide, gets a label at (214, 244), 212 wide.
        label.origin.x -= 6;
        label.origin.y -= 6;
        label.size.width += 12;
        label.size.height += 12;
        lines_->setFrame(label);
    }

    AboutRequest request_;
    std::function<void()> closed_;
    AboutBoxLayout laidOut_;
    CGSize window_;
    OverlayView* backdrop_ = nullptr;
    OverlayView* panel_ = nullptr;
    OverlayView* image_ = nullptr;
    OverlayView* lines_ = nullptr;
    std::shared_ptr<RunLoopTimer> windowWatch_;
};

/** A text field over the frame of the host view: Return answers the text, a click beside it
    dismisses it; with select all the first key typed replaces the text. */
class TextBoxDialog final : public Dialog, private TextFieldDelegate {
public:
    TextBoxDialog(TextBoxRequest request, std::function<void(TextBoxReply)> done)
        : request_(std::move(request)), done_(std::move(done)), replaceOnFirstKey_(request_.selectAll) {}
    ~TextBoxDialog() override {
        field_.setDelegate(nullptr);
        if (field_.isFirstResponder()) field_.resignFirstResponder();
    }
    void show() {
        addBackdrop([this] { decline(); });
        CGRect frame = request_.frame;
        if (request_.hostView) {
            frame.origin.x += request_.hostView->frame().origin.x;
            frame.origin.y += request_.hostView->frame().origin.y;
        }
        // This view shows the text while field_ takes the keys; textFieldDidChange() copies the
        // field's text to it.
        text_ = &add("text box", frame, kButtonColour, request_.text);
        field_.setFrame(frame);
        field_.setText(request_.text);
        field_.setReturnKey(TextField::ReturnKey::Done);
        // Set after the text, so filling the field cannot reach textFieldDidChange() and use up
        // the replacement on the first key.
        field_.setDelegate(this);
        // Without the keyboard nothing could be typed, so the box is dismissed straight away.
        if (!field_.becomeFirstResponder()) decline();
    }
    // Gives back the text of the request, not what was typed.
    void decline() override { answer(TextBoxReply{request_.text, TextBoxReply::kDismissed}); }

private:
    bool textFieldShouldReturn(TextField&) override {
        answer(TextBoxReply{field_.text(), TextBoxReply::kReturn});
        return true;
    }
    void textFieldDidEndEditing(TextField&) override { decline(); }
    void textFieldDidChange(TextField&) override {
        if (replaceOnFirstKey_) {
            // Cleared before setText(), so a change reported by that call is not taken for another
            // first key.
            replaceOnFirstKey_ = false;
            const std::string now = field_.text();
            const std::string& before = request_.text;
            // With "abc" selected, typing d makes the field "abcd" and leaves "d". A deletion that
            // makes it "ab" does not start with the old text and leaves the field empty.
            field_.setText(now.size() > before.size() && now.compare(0, before.size(), before) == 0 ? now.substr(before.size())
                                                                                                    : std::string());
        }
        if (text_ != nullptr) text_->setTitle(field_.text());
    }
    void answer(TextBoxReply reply) {
        if (answered()) return;
        // Cleared before the keyboard is given up: otherwise textFieldDidEndEditing() would
        // decline while answered() is still false, and Return would be reported as a dismissal.
        field_.setDelegate(nullptr);
        if (field_.isFirstResponder()) field_.resignFirstResponder();
        finish([done = std::move(done_), reply = std::move(reply)] { done(reply); });
    }

    TextBoxRequest request_;
    std::function<void(TextBoxReply)> done_;
    TextField field_;
    OverlayView* text_ = nullptr;
    bool replaceOnFirstKey_;
};

} // namespace

SdlDialogs& SdlDialogs::shared() {
    // Not destroyed at exit, so dialogs still open then do not reach for the overlay host from
    // their destructors.
    static SdlDialogs* dialogs = new SdlDialogs();
    return *dialogs;
}

void SdlDialogs::showPrompt(const PromptRequest& request, std::function<void(PromptReply)> done) {
    WindowDialogs::shared().showPrompt(request, std::move(done));
}

void SdlDialogs::showAlert(const AlertRequest& request, std::function<void(AlertReply)> done) {
    auto dialog = std::make_shared<AlertDialog>(request, std::move(done));
    // The list holds the dialog once this method returns. It is entered before show(), which may
    // already answer, as a text box does when it gets no keyboard.
    opened(dialog);
    dialog->show();
}

void SdlDialogs::showMenu(const MenuRequest& request, std::function<void(MenuReply)> done) {
    if (request.items.empty()) {
        // There is nothing to show, but the answer still comes from the main queue and not from
        // within this call.
        DispatchQueue::main().async([done = std::move(done)] { done(MenuReply{}); });
        return;
    }
    auto dialog = std::make_shared<MenuDialog>(request, std::move(done));
    opened(dialog);
    dialog->show();
}

void SdlDialogs::showTextBox(const TextBoxRequest& request, std::function<void(TextBoxReply)> done) {
    auto dialog = std::make_shared<TextBoxDialog>(request, std::move(done));
    opened(dialog);
    dialog->show();
}

void SdlDialogs::showAbout(const AboutRequest& request, std::function<void()> closed) {
    auto dialog = std::make_shared<AboutDialog>(request, std::move(closed));
    opened(dialog);
    dialog->show();
}

void SdlDialogs::closeAll() {
    // Works on a copy, so the list may change while the dialogs decline. Those already answered
    // ignore it, and the answers arrive later on the main queue.
    const auto open = open_;
    for (const auto& dialog : open) dialog->decline();
    WindowDialogs::shared().cancelOpenPrompts();
}

bool SdlDialogs::cancelNewest() {
    // Searches from the newest and skips dialogs that are answered and hidden but still on the
    // list until their queued answer has run. Prompts are tried when no dialog here is left to
    // cancel.
    const auto newest = std::find_if(open_.rbegin(), open_.rend(), [](const auto& d) { return !d->answered(); });
    if (newest != open_.rend()) {
        (*newest)->decline();
        return true;
    }
    return WindowDialogs::shared().cancelNewestPrompt();
}

void SdlDialogs::opened(const std::shared_ptr<Dialog>& dialog) {
    open_.push_back(dialog);
}

void SdlDialogs::closed(const Dialog* dialog) {
    std::shared_ptr<Dialog> last; // destroyed after the list changed
    const auto it = std::find_if(open_.begin(), open_.end(), [dialog](const auto& d) { return d.get() == dialog; });
    // A dialog that is no longer listed is ignored.
    if (it == open_.end()) return;
    last = std::move(*it);
    open_.erase(it);
}

} // namespace platform
