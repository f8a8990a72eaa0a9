#pragma once
// The application loop: one window (or none, headless), its root view and touches.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/RunLoop.h"
#include "platform/Touch.h"
#include "platform/WheelGesture.h"

namespace platform {

class View;
class Window;

/** What the app does at the loop's turning points (main thread). */
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    /** The window (if any) is open; `urls` are the files named on the command line. */
    virtual void didFinishLaunching(const std::vector<std::string>& urls) { (void)urls; }
    /** The loop is about to end. */
    virtual void willTerminate() {}
};

/** The process's application (main thread unless said otherwise). */
class Application final {
public:
    static Application& shared();

    /** Window mode: TONARO_VIDEO=window, or a display present unless TONARO_VIDEO=headless. */
    static bool wantsWindow();

    /** Opens the window in window mode, tells the delegate, then runs the main loop
        (pumping window events) until terminate(); answers the exit code. */
    int run(int argc, char** argv, ApplicationDelegate& delegate);
    /** Ends run() at the loop's next turn (any thread). */
    void terminate(int exitCode = 0);

    /** The window, or nullptr headless. */
    Window* window() const { return window_.get(); }
    /** Opens the window now (what run() does in window mode); false without a display. */
    bool openWindow(const std::string& title);
    void closeWindow();

    /** The view that gets the window's touches; not owned. Given the window's frame. */
    void setRootView(View* view);
    View* rootView() const { return rootView_; }

    /** Delivers a touch change to the root view as a window event would: `id` names the
        finger; Began starts a touch, Moved moves it, Ended and Cancelled finish it.
        Changes of an unknown touch other than Began are ignored. */
    void injectTouch(uint64_t id, TouchPhase phase, CGPoint location);
    /** Several changes at once: each run of one phase reaches the root view as one event
        that carries all its touches, so a two-finger move arrives whole. */
    void injectTouches(const std::vector<WheelGesture::FingerChange>& changes);
    /** Number of touches that have begun and not finished. */
    size_t activeTouchCount() const { return touches_.size(); }

    /** Turns the window's pending events into touches and layouts; answers false when
        the window asked to quit. */
    bool pumpEvents();
    /** True while pumpEvents hands out an event: a loop nested in its handling gets no input. */
    bool pumpingEvents() const { return pumping_; }

private:
    class WindowEvents;

    Application() = default;

    std::unique_ptr<Window> window_;
    View* rootView_ = nullptr;
    /** The touch `id` after the change, or nullptr for a change of an unknown touch. */
    Touch* applyTouchChange(uint64_t id, TouchPhase phase, CGPoint location);
    void deliverTouches(TouchPhase phase, const std::vector<Touch*>& changed);
    void wheelTurned(double x, double y, bool flipped);
    /** Return and Backspace reach the text field that edits, Escape the newest open dialog; typed
        text comes as text input. */
    void keyPressed(int32_t key);
    /** Typing goes through the root view's responders, in order with the touches before it; a
        modal dialog's loop, which holds the main thread, gets it at once. */
    void deliverTyping(std::function<void()> type);

    std::map<uint64_t, std::unique_ptr<Touch>> touches_;
    WheelGesture wheel_;
    /** The modifier keys held as of the last key event handed out: SDL's own state is the
        state after every event it has read, so a wheel turned with Shift held and read with
        the Shift's release behind it would find Shift up. */
    uint16_t heldModifiers_ = 0;
    int exitCode_ = 0;
    bool pumping_ = false;
};

} // namespace platform
