// Kept out of unity units: SDL_syswm.h brings Xlib's macros (None, Bool, Status...).
#include "platform/WindowConnection.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace platform {

int windowConnectionFd(void* sdlWindow) {
    if (!sdlWindow) return -1;
    SDL_SysWMinfo info;
    // SDL reads the version to learn which structure layout the caller was built with, so it must
    // be filled in before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    // The subsystem tells which union member is valid; x11 may be read only after this test.
    if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}

bool windowConnectionHasQueuedEvents(void* sdlWindow) {
    if (!sdlWindow) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info)) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    // QueuedAlready counts what Xlib has already read, without touching the socket or flushing
    // output, so the check cannot block.
    if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return XEventsQueued(info.info.x11.display, QueuedAlready) > 0;
#endif
    return false;
}

} // namespace platform
