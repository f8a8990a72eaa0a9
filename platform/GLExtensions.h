#pragma once
// The OpenGL ES 1.1 extension entry points the scene graph uses, fetched once.

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <string>

namespace platform {

/** Extension functions, null where the driver lacks them. Fetched through EGL, so the
    same pointers serve every ES 1 context of the process. */
struct GLExtensions {
    PFNGLGENFRAMEBUFFERSOESPROC glGenFramebuffersOES = nullptr;
    PFNGLBINDFRAMEBUFFEROESPROC glBindFramebufferOES = nullptr;
    PFNGLDELETEFRAMEBUFFERSOESPROC glDeleteFramebuffersOES = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFEROESPROC glFramebufferRenderbufferOES = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC glFramebufferTexture2DOES = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSOESPROC glCheckFramebufferStatusOES = nullptr;
    PFNGLGENRENDERBUFFERSOESPROC glGenRenderbuffersOES = nullptr;
    PFNGLBINDRENDERBUFFEROESPROC glBindRenderbufferOES = nullptr;
    PFNGLDELETERENDERBUFFERSOESPROC glDeleteRenderbuffersOES = nullptr;
    PFNGLRENDERBUFFERSTORAGEOESPROC glRenderbufferStorageOES = nullptr;
    PFNGLGETRENDERBUFFERPARAMETERIVOESPROC glGetRenderbufferParameterivOES = nullptr;
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC glRenderbufferStorageMultisampleAPPLE = nullptr;
    PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC glResolveMultisampleFramebufferAPPLE = nullptr;
    PFNGLDISCARDFRAMEBUFFEREXTPROC glDiscardFramebufferEXT = nullptr;

    static const GLExtensions& get();
    /** The current context's extension string contains `name` as one space-separated word. */
    static bool supports(const std::string& name);
};

} // namespace platform
