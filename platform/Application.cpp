/*
 * Runs the main loop and turns SDL events into touches, typing and overlay input. With a window,
 * the loop sleeps in WindowEvents, which wakes for input, posted work or a deadline and then pumps
 * the event queue. Pointer events are offered to the overlay first; what it leaves goes to the
 * root view as touches, which touches_ keeps by id while they are down. Wheel turns become finger
 * gestures by way of wheel_, whose pending lift also limits the sleep. A quit event or terminate()
 * stops the loop, after which run() returns the exit code.
 */
#include "platform/Application.h"

#include <SDL2/SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/Dialogs.h"
#include "platform/HostTime.h"
#include "platform/OverlayHost.h"
#include "platform/Screen.h"
#include "platform/SdlDialogs.h"
#include "platform/TextInput.h"
#include "platform/View.h"
#include "platform/WindowConnection.h"
#include "platform/Window.h"

namespace platform {

namespace {

constexpr uint64_t kMouseTouchId = OverlayPointerEvent::kMouseId; // the mouse is one finger
constexpr uint32_t kOverlayButtonsMask = SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_RMASK;

/** The overlay's name of an SDL mouse button; none for the extra buttons. */
std::optional<OverlayPointerEvent::Button> overlayButton(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return OverlayPointerEvent::Button::Primary;
    case SDL_BUTTON_RIGHT: return OverlayPointerEvent::Button::Secondary;
    case SDL_BUTTON_MIDDLE: return OverlayPointerEvent::Button::Middle;
    default: return std::nullopt;
    }
}

} // namespace

/** The main loop's sleep in window mode: on the display connection and a wake-up descriptor
    of its own, so that it wakes for input, posted work and due timers alike; the events that
    woke it are handled at once. Wake-ups do not go through the display: an event pushed from
    another thread travels the X connection, which the render thread also reads while it
    presents, and could be taken off the socket unseen (a main loop asleep for good). */
class Application::WindowEvents final : public RunLoopWaiter {
public:
    // Reads the window's native handle, so the window must be open by now.
    explicit WindowEvents(Application& app)
        : app_(app), displayFd_(windowConnectionFd(app.window_->nativeHandle())),
          wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~WindowEvents() override {
        if (wakeFd_ >= 0) close(wakeFd_);
    }

    void wait(std::optional<std::chrono::steady_clock::time_point> deadline) override {
        int timeoutMs = -1;
        // A wheel gesture ends by time, not by an event, so its lift counts as a deadline too. It
        // is given in monotonicSeconds(), and is carried over to the steady clock as time
        // remaining.
        if (const auto lift = app_.wheel_.liftDue()) {
            const auto liftAt = std::chrono::steady_clock::now() +
                                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(*lift - monotonicSeconds()));
            deadline = deadline ? std::min(*deadline, liftAt) : liftAt;
        }
        if (deadline) {
            // For example, 1200 microseconds left give (1200 + 999) / 1000 = 2 ms; a deadline
            // already past gives 0, and the poll returns at once.
            const auto left = *deadline - std::chrono::steady_clock::now();
            // Rounded up: waking before the deadline would only sleep again.
            timeoutMs = int(std::max<int64_t>(
                0, (std::chrono::duration_cast<std::chrono::microseconds>(left).count() + 999) / 1000));
        }
        // Input that another thread's X calls read off the socket shows no activity on it: the
        // render thread's context wakes the loop when its calls leave events queued, and the
        // wait still looks once a second for any other reader. Without descriptors it can only
        // look often.
        const int longestWaitMs = canSleep() ? kLongestWaitMs : kBlindWaitMs;
        // Also replaces the -1 of "no deadline", which poll would take as a sleep without end.
        if (timeoutMs < 0 || timeoutMs > longestWaitMs) timeoutMs = longestWaitMs;
        // Events already in SDL's queue no longer show on the display descriptor, so the queue is
        // filled and checked first; sleeping regardless would leave them waiting.
        SDL_PumpEvents();
        if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) sleepUpTo(timeoutMs);
        // Taken before the pump: a wake() that comes later leaves the descriptor readable, so the
        // next sleep ends at once.
        takeWakeUps();
        if (!app_.pumpEvents()) RunLoop::main().stop();
    }

    // Several wakes before the next read add up in the counter and end one sleep. The write can be
    // left unchecked: if the counter is full, the descriptor is readable anyway.
    void wake() override {
        if (wakeFd_ < 0) return;
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
    }

private:
    static constexpr int kBlindWaitMs = 4;
    static constexpr int kLongestWaitMs = 1000;

    bool canSleep() const { return displayFd_ >= 0 && wakeFd_ >= 0; }

    void sleepUpTo(int timeoutMs) {
        if (!canSleep()) {
            // With a null event SDL waits but leaves the event in the queue for pumpEvents.
            SDL_WaitEventTimeout(nullptr, timeoutMs);
            return;
        }
        pollfd watched[2] = {{displayFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        // The result does not matter: input, a wake-up, a timeout and a signal all lead to the
        // same pump.
        poll(watched, 2, timeoutMs);
    }

    void takeWakeUps() {
        if (wakeFd_ < 0) return;
        uint64_t count = 0;
        // One read returns the whole count and resets it to zero; with no wake-up pending it fails
        // at once, as the descriptor does not block.
        [[maybe_unused]] const ssize_t taken = ::read(wakeFd_, &count, sizeof count);
    }

    Application& app_;
    const int displayFd_;
    const int wakeFd_;
};

Application& Application::shared() {
    static Application* app = new Application(); // lives for the process
    return *app;
}

// The variable's two known values override the display check, and any other value falls through to
// it. A display variable that is set but empty still counts as present.
bool Application::wantsWindow() {
    const char* mode = std::getenv("TONARO_VIDEO");
    if (mode && std::strcmp(mode, "headless") == 0) return false;
    if (mode && std::strcmp(mode, "window") == 0) return true;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

bool Application::openWindow(const std::string& title) {
    if (!window_) window_ = Window::open(title, Screen::main());
    // A root view set before the window opened gets its frame again, from the screen as it is now.
    if (window_ && rootView_) setRootView(rootView_);
    return window_ != nullptr;
}

void Application::closeWindow() {
    window_.reset();
}

// The view is not owned. Null detaches it, after which touches are still tracked but delivered to
// nobody.
void Application::setRootView(View* view) {
    rootView_ = view;
    if (!view) return;
    const ScreenInfo screen = Screen::main();
    view->setFrame(CGRectMake(0, 0, screen.width, screen.height));
}

int Application::run(int argc, char** argv, ApplicationDelegate& delegate) {
    if (wantsWindow()) openWindow(argc > 0 ? argv[0] : "tonaro");
    std::vector<std::string> urls;
    for (int i = 1; i < argc; ++i)
        urls.emplace_back(argv[i]);
    // Called after the window opens and before the loop runs, with the arguments after the program
    // name as URLs.
    delegate.didFinishLaunching(urls);
    RunLoop& loop = RunLoop::main();
    // The window's events wake the loop; headless, only the root view's first layout is due.
    std::unique_ptr<WindowEvents> events;
    if (window_) {
        events = std::make_unique<WindowEvents>(*this);
        loop.setWaiter(events.get());
    }
    // Queued, not called, so that the first pump, and with it the first layout, happens inside the
    // running loop.
    loop.perform([this, &loop] {
        if (!pumpEvents()) loop.stop();
    });
    loop.run();
    // The waiter is destroyed when this function returns, so the loop must let go of it first.
    loop.setWaiter(nullptr);
    delegate.willTerminate();
    return exitCode_;
}

void Application::terminate(int exitCode) {
    exitCode_ = exitCode;
    RunLoop::main().stop();
}

// Gives null for a change that does not fit: a second Began of an id that is down, or another
// phase of an id that is not. The touch belongs to touches_, so the pointer holds until
// deliverTouches erases it.
Touch* Application::applyTouchChange(uint64_t id, TouchPhase phase, CGPoint location) {
    auto it = touches_.find(id);
    if (phase == TouchPhase::Began) {
        if (it != touches_.end()) return nullptr; // already down
        auto touch = std::make_unique<Touch>();
        touch->hash = id;
        // A new touch starts with both locations equal, so its first movement is zero.
        touch->previousLocation = location;
        it = touches_.emplace(id, std::move(touch)).first;
    } else if (it == touches_.end()) {
        return nullptr;
    }
    Touch& touch = *it->second;
    // A finger at (10, 10) that moves to (15, 10) reports (10, 10) as its previous location.
    if (phase != TouchPhase::Began) touch.previousLocation = touch.location;
    touch.location = location;
    touch.phase = phase;
    touch.timestamp = monotonicSeconds();
    touch.view = rootView_;
    return &touch;
}

void Application::deliverTouches(TouchPhase phase, const std::vector<Touch*>& changed) {
    if (rootView_ && !changed.empty()) {
        const View::Touches touches(changed.begin(), changed.end());
        switch (phase) {
        case TouchPhase::Began:
            rootView_->touchesBegan(touches);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            rootView_->touchesMoved(touches);
            break;
        case TouchPhase::Ended:
            rootView_->touchesEnded(touches);
            break;
        case TouchPhase::Cancelled:
            rootView_->touchesCancelled(touches);
            break;
        }
    }
    // Erased after delivery, because the view reads these touches, and also without a root view;
    // otherwise the id would stay down and its next Began would be refused.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        for (const Touch* touch : changed)
            touches_.erase(touch->hash);
}

void Application::injectTouch(uint64_t id, TouchPhase phase, CGPoint location) {
    injectTouches({{id, phase, location}});
}

void Application::injectTouches(const std::vector<WheelGesture::FingerChange>& changes) {
    std::vector<Touch*> changed;
    for (size_t i = 0; i < changes.size(); ++i) {
        const WheelGesture::FingerChange& change = changes[i];
        if (Touch* touch = applyTouchChange(change.id, change.phase, change.location))
            changed.push_back(touch);
        // Neighbouring changes of one phase are delivered together: Began 1, Began 2, Moved 1
        // gives one call with both fingers and then one with finger 1. Delivering before the next
        // phase is applied lets the view see each step, and frees an ended id for a new Began.
        if (i + 1 == changes.size() || changes[i + 1].phase != change.phase) {
            deliverTouches(change.phase, changed);
            changed.clear();
        }
    }
}

void Application::wheelTurned(double x, double y, bool flipped) {
    // SDL marks a reversed scroll direction this way; negating both axes gives wheel_ the same
    // sign in either setting.
    if (flipped) {
        x = -x;
        y = -y;
    }
    int px = 0, py = 0;
    SDL_GetMouseState(&px, &py);
    injectTouches(wheel_.turn(CGPointMake(px, py), x, y, (heldModifiers_ & KMOD_SHIFT) != 0,
                              (heldModifiers_ & KMOD_CTRL) != 0, monotonicSeconds()));
}

// Return and Backspace go to the editing text field, and to the text view only if no field took
// them. Escape cancels the newest dialog instead.
void Application::keyPressed(int32_t key) {
    const auto press = [this](TextField::Key pressed) {
        deliverTyping([pressed] {
            if (!TextField::pressKeyOfEditingField(pressed)) TextView::pressKeyOfEditingView(pressed);
        });
    };
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        press(TextField::Key::Return);
        break;
    case SDLK_BACKSPACE:
        press(TextField::Key::Backspace);
        break;
    case SDLK_ESCAPE:
        SdlDialogs::shared().cancelNewest();
        break;
    default:
        break;
    }
}

void Application::deliverTyping(std::function<void()> type) {
    // Under a modal dialog the typing runs directly, past the root view.
    if (rootView_ && Dialogs::modalDepth() == 0)
        rootView_->typingArrived(std::move(type));
    else
        type();
}

bool Application::pumpEvents() {
    // A nested loop inside an event's handling leaves the rest of the queue to this call, unless
    // it is a modal dialog's (a plug-in's menu opened by a click), which waits for the window's input.
    if (pumping_ && Dialogs::modalDepth() == 0) return true;
    // Restores the earlier value, not false: a nested pump in a modal dialog must leave the flag
    // set for the outer one, whichever return is taken.
    struct Done {
        bool& flag;
        const bool before;
        ~Done() { flag = before; }
    } done{pumping_, pumping_};
    pumping_ = true;
    if (!window_) {
        if (rootView_) rootView_->layoutIfNeeded();
        return true;
    }
    const ScreenInfo screen = window_->screen();
    SDL_Event event;
    bool keepRunning = true;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            keepRunning = false;
            break;
        case SDL_MOUSEWHEEL:
            // SDL also reports touches as mouse events with this id; they are skipped here and
            // below because the finger events already cover them.
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                int mouseX = 0, mouseY = 0;
                SDL_GetMouseState(&mouseX, &mouseY);
                if (OverlayHost::shared().dispatchPointer(OverlayPointerEvent::Phase::Wheel, kMouseTouchId,
                                                          CGPointMake(mouseX, mouseY), event.wheel.x, event.wheel.y))
                    break;
                wheelTurned(event.wheel.x, event.wheel.y, event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            if (const auto button = overlayButton(event.button.button)) {
                if (OverlayHost::shared().dispatchMouseDown(*button, event.button.clicks,
                                                            CGPointMake(event.button.x, event.button.y)))
                    break;
            }
            // The scene graph takes the primary button only, as one finger.
            if (event.button.button == SDL_BUTTON_LEFT) {
                // The lift comes first, so that the view sees the wheel's finger end before the
                // mouse's begins.
                injectTouches(wheel_.lift(monotonicSeconds(), true)); // a click ends a wheel gesture
                injectTouch(kMouseTouchId, TouchPhase::Began, CGPointMake(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !(event.motion.state & kOverlayButtonsMask)) break;
            if (OverlayHost::shared().dispatchPointer(OverlayPointerEvent::Phase::Moved, kMouseTouchId,
                                                      CGPointMake(event.motion.x, event.motion.y)))
                break;
            // If the overlay took the press, the mouse finger was not put down, and
            // applyTouchChange drops this move.
            if (event.motion.state & SDL_BUTTON_LMASK)
                injectTouch(kMouseTouchId, TouchPhase::Moved, CGPointMake(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            if (const auto button = overlayButton(event.button.button)) {
                if (OverlayHost::shared().dispatchMouseUp(*button, CGPointMake(event.button.x, event.button.y)))
                    break;
            }
            if (event.button.button == SDL_BUTTON_LEFT)
                injectTouch(kMouseTouchId, TouchPhase::Ended, CGPointMake(event.button.x, event.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
            // Finger positions are 0..1 of the window.
            const CGPoint point = CGPointMake(event.tfinger.x * screen.width, event.tfinger.y * screen.height);
            using Phase = OverlayPointerEvent::Phase;
            const Phase overlayPhase = phase == TouchPhase::Began ? Phase::Down
                                       : phase == TouchPhase::Ended ? Phase::Up
                                                                    : Phase::Moved;
            if (OverlayHost::shared().dispatchPointer(overlayPhase, uint64_t(event.tfinger.fingerId), point)) break;
            injectTouch(uint64_t(event.tfinger.fingerId), phase, point);
            break;
        }
        case SDL_TEXTINPUT:
            // The text is copied into the closure because the next poll overwrites the event, and
            // the root view receives the closure to run.
            deliverTyping([text = std::string(event.text.text)] {
                if (!TextField::typeIntoEditingField(text)) TextView::typeIntoEditingView(text);
            });
            break;
        case SDL_KEYDOWN:
            // Kept for wheelTurned, which reads Shift and Ctrl from the last key event.
            heldModifiers_ = event.key.keysym.mod;
            keyPressed(event.key.keysym.sym);
            break;
        case SDL_KEYUP:
            heldModifiers_ = event.key.keysym.mod;
            break;
        default:
            break;
        }
    }
    // With false the gesture is not forced to end as by a click; wait() shortens its sleep so that
    // this call comes when the lift is due.
    injectTouches(wheel_.lift(monotonicSeconds(), false));
    // One layout after the whole queue covers the changes of all its events.
    if (rootView_) rootView_->layoutIfNeeded();
    return keepRunning;
}

} // namespace platform
