#pragma once

namespace platform {

/** The file descriptor of the display connection behind an SDL window (SDL_Window*), so that
    a wait can watch it beside descriptors of its own; -1 when the video driver has none. */
int windowConnectionFd(void* sdlWindow);

/** Events wait in the connection's queue, read off the socket by the calling thread's own
    display calls (a wait on the descriptor does not see them); false without a connection. */
bool windowConnectionHasQueuedEvents(void* sdlWindow);

} // namespace platform
