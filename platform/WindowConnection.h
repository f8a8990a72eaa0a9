#pragma once

namespace platform {

/** The file descriptor of the display connection behind an SDL window (SDL_Window*), so that
    a wait can watch it beside descriptors of its own; -1 when the video driver has none. */
int windowConnectionFd(void* sdlWindow);

} // namespace platform
