/*
 * Looks up the OpenGL ES extension functions through EGL into one table, and tests the driver's
 * extension string for a name. The table is filled at the first get() and shared from then on,
 * whereas supports() asks the current context at each call.
 */
#include "platform/GLExtensions.h"

#include <EGL/egl.h>

#include <sstream>

namespace platform {

namespace {

// The target's own type drives the cast, so the name string must match the member it is stored in;
// the compiler can't check that.
template <typename Fn> void fetch(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(eglGetProcAddress(name));
}

GLExtensions load() {
    GLExtensions e;
    fetch(e.glGenFramebuffersOES, "glGenFramebuffersOES");
    fetch(e.glBindFramebufferOES, "glBindFramebufferOES");
    fetch(e.glDeleteFramebuffersOES, "glDeleteFramebuffersOES");
    fetch(e.glFramebufferRenderbufferOES, "glFramebufferRenderbufferOES");
    fetch(e.glFramebufferTexture2DOES, "glFramebufferTexture2DOES");
    fetch(e.glCheckFramebufferStatusOES, "glCheckFramebufferStatusOES");
    fetch(e.glGenRenderbuffersOES, "glGenRenderbuffersOES");
    fetch(e.glBindRenderbufferOES, "glBindRenderbufferOES");
    fetch(e.glDeleteRenderbuffersOES, "glDeleteRenderbuffersOES");
    fetch(e.glRenderbufferStorageOES, "glRenderbufferStorageOES");
    fetch(e.glGetRenderbufferParameterivOES, "glGetRenderbufferParameterivOES");
    fetch(e.glRenderbufferStorageMultisampleAPPLE, "glRenderbufferStorageMultisampleAPPLE");
    fetch(e.glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
    fetch(e.glDiscardFramebufferEXT, "glDiscardFramebufferEXT");
    return e;
}

} // namespace

// Initialisation of a local static is thread-safe, so simultaneous first calls still load once.
const GLExtensions& GLExtensions::get() {
    static const GLExtensions extensions = load();
    return extensions;
}

bool GLExtensions::supports(const std::string& name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // glGetString gives null when no context is current, which is answered as unsupported.
    if (!text) return false;
    std::istringstream words{std::string(text)};
    std::string word;
    while (std::getline(words, word, ' '))
        if (word == name) return true;
    return false;
}

} // namespace platform
