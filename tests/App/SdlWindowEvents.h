#pragma once
// Input put into the window's SDL event queue, as the window system's would arrive.

#include <SDL2/SDL.h>

#include <cstdio>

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

} // namespace tonaro::test
