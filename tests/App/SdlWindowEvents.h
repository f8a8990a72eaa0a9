#pragma once
// Input put into the window's SDL event queue, as the window system's would arrive.

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

#include "platform/Geometry.h"
#include "platform/RunLoop.h"

namespace tonaro::test {

/** Queues the event and wakes the main loop for it. */
inline void pushWindowEvent(SDL_Event& event) {
    if (SDL_PushEvent(&event) != 1) std::fprintf(stderr, "event not queued: %s\n", SDL_GetError());
    platform::RunLoop::main().perform([] {});
}

/** The left mouse button pressed or released at a point of the window. */
inline SDL_Event leftButtonEvent(bool down, int x, int y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

/** A click of the left button at a point of the window. */
inline void pushClick(platform::CGPoint window) {
    for (const bool down : {true, false}) {
        SDL_Event event = leftButtonEvent(down, int(window.x), int(window.y));
        pushWindowEvent(event);
    }
}

/** Text typed on the keyboard, as one text input event. */
inline void pushText(const std::string& text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    text.copy(event.text.text, sizeof event.text.text - 1);
    pushWindowEvent(event);
}

} // namespace tonaro::test
