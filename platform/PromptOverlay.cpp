/*
 * Builds a panel and a field view in the shared overlay host and turns the first of several events
 * into a single reply. Buttons, Return, the end of editing, a failed start and cancel() all lead
 * to finish, where answered_ lets only the first through. finish hides the views at once but runs
 * the callbacks later on the main queue, and the destructor takes the views out of the host.
 */
#include "platform/PromptOverlay.h"

#include "platform/Dispatch.h"
#include "platform/OverlayHost.h"
#include "platform/Window.h"

namespace platform {
namespace {

constexpr double kFieldInset = 16, kFieldHeight = 30;
constexpr double kButtonWidth = 96, kButtonHeight = 30, kGap = 10;
/** The texts above, then the field, then the row of "OK" and "Cancel". */
constexpr double kPanelWidth = 360, kPanelHeight = 140 + kButtonHeight + kGap;
constexpr uint32_t kPanelColour = 0xE6E6E6FF, kFieldColour = 0xFFFFFFFF, kButtonColour = 0xFFFFFFFF;

bool inside(const CGRect& frame, CGPoint point) {
    // The point counts from the button's own corner, so only the frame's size matters; a width of
    // 96 takes x from 0 up to but not including 96.
    return point.x >= 0 && point.y >= 0 && point.x < frame.size.width && point.y < frame.size.height;
}

CGRect centredPanel() {
    const ScreenInfo screen = Window::main() ? Window::main()->screen() : Screen::kDefaultHeadless;
    return {{(screen.width - kPanelWidth) / 2, (screen.height - kPanelHeight) / 2},
            {kPanelWidth, kPanelHeight}};
}

} // namespace

PromptOverlay::PromptOverlay(const PromptRequest& request, std::function<void(PromptReply)> done,
                             std::function<void(const PromptOverlay*)> closed)
    : request_(request), done_(std::move(done)), closed_(std::move(closed)) {}

PromptOverlay::~PromptOverlay() {
    // Cleared first so that the field cannot call back into an object being torn down.
    field_.setDelegate(nullptr);
    if (fieldView_) OverlayHost::shared().removeSubview(fieldView_.get());
    if (panel_) OverlayHost::shared().removeSubview(panel_.get());
}

void PromptOverlay::start() {
    const CGRect panel = centredPanel();
    panel_ = std::make_shared<OverlayView>("prompt");
    panel_->setFrame(panel);
    panel_->setTitle(request_.message.empty() ? request_.title : request_.title + "\n" + request_.message);
    panel_->setBackgroundColor(kPanelColour);
    OverlayHost::shared().addSubview(panel_);
    // With a panel 180 high this is 134, which puts the field 94 below the panel's top.
    const double buttonsY = panel.size.height - kFieldInset - kButtonHeight;
    // "OK" before "Cancel", as the alerts and the app's own prompts place them.
    addButton("Cancel", {{panel.size.width - kFieldInset - kButtonWidth, buttonsY}, {kButtonWidth, kButtonHeight}},
              false);
    addButton("OK", {{panel.size.width - kFieldInset - 2 * kButtonWidth - kGap, buttonsY}, {kButtonWidth, kButtonHeight}},
              true);
    // The buttons sit inside the panel, but the field's view goes straight into the host, so the
    // panel's origin is added.
    const CGRect field{{panel.origin.x + kFieldInset, panel.origin.y + buttonsY - kGap - kFieldHeight},
                       {panel.size.width - 2 * kFieldInset, kFieldHeight}};
    field_.setFrame(field);
    field_.setText(request_.defaultText);
    // The field is seen through a view of its own above the panel, which shows its text.
    fieldView_ = std::make_shared<OverlayView>("prompt field");
    fieldView_->setFrame(field);
    fieldView_->setBackgroundColor(kFieldColour);
    fieldView_->setTitle(request_.defaultText);
    OverlayHost::shared().addSubview(fieldView_);
    field_.setReturnKey(TextField::ReturnKey::Done);
    // Set before editing starts so that Return and the end of editing reach this object.
    field_.setDelegate(this);
    if (!field_.becomeFirstResponder()) finish(false);
}

void PromptOverlay::addButton(const char* title, const CGRect& frame, bool confirms) {
    auto button = std::make_shared<OverlayView>("prompt button");
    button->setFrame(frame);
    button->setBackgroundColor(kButtonColour);
    button->setTitle(title);
    button->setPointerHandler([this, frame, confirms](const OverlayPointerEvent& event) {
        // Only a release inside the button counts; sliding off before letting go answers nothing.
        if (event.phase == OverlayPointerEvent::Phase::Up && inside(frame, event.point)) finish(confirms);
    });
    panel_->addSubview(button);
}

bool PromptOverlay::textFieldShouldReturn(TextField&) {
    finish(true);
    return true;
}

void PromptOverlay::textFieldDidChange(TextField&) {
    if (fieldView_) fieldView_->setTitle(field_.text());
}

void PromptOverlay::textFieldDidEndEditing(TextField&) {
    finish(false);
}

void PromptOverlay::finish(bool confirmed) {
    if (answered_) return;
    // Set before the field resigns below, since the end of editing calls finish(false), which must
    // not replace a confirmed answer.
    answered_ = true;
    PromptReply reply;
    reply.confirmed = confirmed;
    if (confirmed) reply.text = field_.text();
    if (panel_) panel_->setHidden(true);
    if (fieldView_) fieldView_->setHidden(true);
    if (field_.isFirstResponder()) field_.resignFirstResponder();
    // The answer and the removal come after the field's own call has returned.
    DispatchQueue::main().async([done = std::move(done_), reply, closed = closed_, self = this] {
        // done and closed are the closure's own, so nothing here reads the overlay's members; self
        // is only passed on as a pointer.
        done(reply);
        closed(self);
    });
}

} // namespace platform
