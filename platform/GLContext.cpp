#include "platform/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/GLContextOverlays.h"
#include "platform/GLExtensions.h"
#include "platform/OverlayHost.h"
#include "platform/RunLoop.h"
#include "platform/SystemInfo.h"
#include "platform/Window.h"
#include "platform/WindowConnection.h"

namespace platform {

namespace {

thread_local GLContext* currentContext = nullptr;

/** llvmpipe reads its thread count when its first screen is made (the window's or the EGL
    display's); the choice is made at start, while the process has one thread. */
[[maybe_unused]] const bool rasteriserThreadsChosen = [] {
    GLContext::chooseRasteriserThreads();
    return true;
}();

/** At exit, the EGL library's teardown frees every thread's state without taking its lock;
    a worker thread binding or releasing a context meanwhile has its state freed twice. The
    gate lets exit wait, briefly, for switches under way; after it closes, no thread switches
    contexts any more (a clear only forgets the thread's context). */
class ContextSwitchGate {
public:
    static ContextSwitchGate& shared() {
        static ContextSwitchGate* gate = [] {
            auto* made = new ContextSwitchGate();
            std::atexit([] { ContextSwitchGate::shared().close(); });
            return made;
        }();
        return *gate;
    }

    /** Whether the caller may switch; each true answer is followed by leave(). */
    bool enter() {
        std::lock_guard<std::mutex> guard(lock_);
        if (closed_) return false;
        ++switching_;
        return true;
    }

    void leave() {
        std::lock_guard<std::mutex> guard(lock_);
        if (--switching_ == 0) idle_.notify_all();
    }

private:
    static constexpr auto kExitWait = std::chrono::seconds(1);

    void close() {
        std::unique_lock<std::mutex> lock(lock_);
        closed_ = true;
        idle_.wait_for(lock, kExitWait, [this] { return switching_ == 0; });
    }

    std::mutex lock_;
    std::condition_variable idle_;
    int switching_ = 0;   // guarded by lock_
    bool closed_ = false; // guarded by lock_
};

/** The process's EGL display on the surfaceless platform, initialised once. */
EGLDisplay surfacelessDisplay() {
    static const EGLDisplay display = [] {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        EGLDisplay d = getPlatformDisplay
                           ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                           : EGL_NO_DISPLAY;
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr)) {
            std::fprintf(stderr, "gl: no EGL surfaceless display (error 0x%x)\n", eglGetError());
            return EGL_NO_DISPLAY;
        }
        return d;
    }();
    return display;
}

EGLint renderableBit(GLContext::Api api) {
    switch (api) {
    case GLContext::Api::ES1:
        return EGL_OPENGL_ES_BIT;
    case GLContext::Api::ES2:
        return EGL_OPENGL_ES2_BIT;
    case GLContext::Api::ES3:
        return EGL_OPENGL_ES3_BIT;
    }
    return EGL_OPENGL_ES_BIT;
}

/** Headless: an EGL context with a 1x1 pbuffer of its own (drawing goes to framebuffer objects). */
class EglContext final : public GLContext {
public:
    static std::unique_ptr<GLContext> create(Api api, EglContext* share) {
        EGLDisplay display = surfacelessDisplay();
        if (display == EGL_NO_DISPLAY) return nullptr;
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                           EGL_PBUFFER_BIT,
                                           EGL_RENDERABLE_TYPE,
                                           renderableBit(api),
                                           EGL_RED_SIZE,
                                           8,
                                           EGL_GREEN_SIZE,
                                           8,
                                           EGL_BLUE_SIZE,
                                           8,
                                           EGL_ALPHA_SIZE,
                                           8,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
            std::fprintf(stderr, "gl: no EGL config for OpenGL ES %d\n", int(api));
            return nullptr;
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, int(api), EGL_NONE};
        EGLContext context =
            eglCreateContext(display, config, share ? share->context_ : EGL_NO_CONTEXT, contextAttributes);
        if (context == EGL_NO_CONTEXT) {
            std::fprintf(stderr, "gl: cannot create an OpenGL ES %d context (error 0x%x)\n", int(api),
                         eglGetError());
            return nullptr;
        }
        const EGLint surfaceAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
        return std::unique_ptr<GLContext>(new EglContext(api, display, context, surface));
    }

    ~EglContext() override {
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        eglDestroyContext(display_, context_);
    }

protected:
    bool bind() override { return eglMakeCurrent(display_, surface_, surface_, context_); }
    void unbind() override { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
    void swap(Drawable&) override {}

private:
    EglContext(Api api, EGLDisplay display, EGLContext context, EGLSurface surface)
        : GLContext(api), display_(display), context_(context), surface_(surface) {}

    EGLDisplay display_;
    EGLContext context_;
    EGLSurface surface_;
};

/** With a window: an SDL context on the window's drawable. */
class WindowContext final : public GLContext {
public:
    static std::unique_ptr<GLContext> create(Api api, Window& window) {
        auto* w = static_cast<SDL_Window*>(window.nativeHandle());
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, api == Api::ES1 ? 1 : int(api));
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, api == Api::ES1 ? 1 : 0);
        SDL_GLContext previous = SDL_GL_GetCurrentContext();
        SDL_GLContext context = SDL_GL_CreateContext(w);
        if (!context) {
            std::fprintf(stderr, "gl: cannot create a window context: %s\n", SDL_GetError());
            return nullptr;
        }
        SDL_GL_MakeCurrent(w, previous);
        return std::unique_ptr<GLContext>(new WindowContext(api, w, context));
    }

    ~WindowContext() override { SDL_GL_DeleteContext(context_); }

protected:
    bool bind() override {
        const bool bound = SDL_GL_MakeCurrent(window_, context_) == 0;
        wakeMainLoopForQueuedEvents();
        return bound;
    }
    void unbind() override {
        SDL_GL_MakeCurrent(window_, nullptr);
        wakeMainLoopForQueuedEvents();
    }
    void swap(Drawable&) override {
        SDL_GL_SwapWindow(window_);
        wakeMainLoopForQueuedEvents();
    }

private:
    /** The display calls above may read window events off the connection into its queue, where
        the main loop, asleep on the connection's descriptor, would not see them: it is woken. */
    void wakeMainLoopForQueuedEvents() const {
        if (windowConnectionHasQueuedEvents(window_)) RunLoop::main().perform([] {});
    }

    WindowContext(Api api, SDL_Window* window, SDL_GLContext context)
        : GLContext(api), window_(window), context_(context) {}

    SDL_Window* window_;
    SDL_GLContext context_;
};

int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

} // namespace

int Drawable::pixelWidth() const {
    return window_ ? window_->pixelWidth() : width_;
}

int Drawable::pixelHeight() const {
    return window_ ? window_->pixelHeight() : height_;
}

uint64_t Drawable::presentCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return presents_;
}

void Drawable::setCapturesPresentedFrames(bool capture) {
    std::lock_guard<std::mutex> guard(lock_);
    captures_ = capture;
}

bool Drawable::capturesPresentedFrames() const {
    std::lock_guard<std::mutex> guard(lock_);
    return captures_;
}

Image Drawable::lastPresentedFrame() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lastPresented_;
}

void Drawable::didPresent(Image* captured) {
    std::lock_guard<std::mutex> guard(lock_);
    ++presents_;
    if (captured) lastPresented_ = std::move(*captured);
}

std::unique_ptr<GLContext> GLContext::create(Api api, GLContext* shareGroup) {
    if (Window* window = Window::main()) return WindowContext::create(api, *window);
    return EglContext::create(api, dynamic_cast<EglContext*>(shareGroup));
}

std::unique_ptr<GLContext> GLContext::createOffscreen(Api api) {
    return EglContext::create(api, nullptr);
}

unsigned GLContext::rasteriserThreadsFor(unsigned cores) {
    // By default llvmpipe starts one thread per core and wakes and waits for every one at each
    // flush. A frame of ours is a few hundred of its 64-pixel tiles, so past a few threads each
    // one adds more waking than drawing, and the audio engine and the main thread want cores.
    constexpr unsigned kMaxThreads = 8;
    return std::clamp(cores / 2, 1u, kMaxThreads);
}

void GLContext::chooseRasteriserThreads() {
    if (std::getenv("LP_NUM_THREADS")) return; // the user's choice
    char threads[16];
    std::snprintf(threads, sizeof threads, "%u", rasteriserThreadsFor(SystemInfo::cpuCount()));
    setenv("LP_NUM_THREADS", threads, 0);
}

bool GLContext::makeCurrent(GLContext* context) {
    if (context == currentContext) return true;
    ContextSwitchGate& gate = ContextSwitchGate::shared();
    if (!gate.enter()) {
        currentContext = nullptr;
        return context == nullptr;
    }
    if (currentContext) currentContext->unbind();
    currentContext = nullptr;
    const bool bound = !context || context->bind();
    if (context && bound) currentContext = context;
    gate.leave();
    return bound;
}

GLContext* GLContext::current() {
    return currentContext;
}

bool GLContext::renderbufferStorage(Drawable& drawable) {
    const auto& ext = GLExtensions::get();
    if (!ext.glRenderbufferStorageOES) return false;
    ext.glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_RGBA8_OES, drawable.pixelWidth(),
                                 drawable.pixelHeight());
    return glGetError() == GL_NO_ERROR;
}

bool GLContext::present(Drawable& drawable) {
    if (!drawable.window()) {
        drawable.didPresent(nullptr);
        return true;
    }
    Image captured;
    const bool capture = drawable.capturesPresentedFrames();
    copyToWindow(drawable, capture ? &captured : nullptr);
    swap(drawable);
    drawable.didPresent(capture ? &captured : nullptr);
    return true;
}

void GLContext::StreamingTexture::bindHolding(int w, int h) {
    if (!name) glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const int tw = nextPowerOfTwo(w), th = nextPowerOfTwo(h);
    if (width == tw && height == th) return;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    width = tw;
    height = th;
}

void GLContext::copyToWindow(Drawable& drawable, Image* captured) {
    // The bound framebuffer's picture is copied into a texture on the GL side (no read-back)
    // that a quad draws into the window's framebuffer; the caller's framebuffer, matrices and
    // texture are restored.
    const auto& ext = GLExtensions::get();
    const int w = drawable.pixelWidth(), h = drawable.pixelHeight();
    GLint framebuffer = 0, texture = 0, arrayBuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &framebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    const GLboolean blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST);
    const GLboolean colorArray = glIsEnabled(GL_COLOR_ARRAY);
    presentTexture_.bindHolding(w, h);
    const int tw = presentTexture_.width, th = presentTexture_.height;
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h); // rows bottom first, as GL holds them
    if (ext.glBindFramebufferOES) ext.glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The texture holds the rows bottom first, so its first row goes to the bottom of the window.
    const GLfloat u = GLfloat(w) / GLfloat(tw), v = GLfloat(h) / GLfloat(th);
    const GLfloat vertices[] = {-1, 1, 1, 1, -1, -1, 1, -1};
    const GLfloat coords[] = {0, v, u, v, 0, 0, u, 0};
    // The quad's arrays are in client memory: a bound vertex buffer would be read instead.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glColor4f(1, 1, 1, 1);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    drawOverlays(drawable);
    if (captured) *captured = readPixels(0, 0, w, h);
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
    if (blend) glEnable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    if (colorArray) glEnableClientState(GL_COLOR_ARRAY);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    if (ext.glBindFramebufferOES) ext.glBindFramebufferOES(GL_FRAMEBUFFER_OES, GLuint(framebuffer));
    glClearColor(0, 0, 0, 0);
}

void GLContext::drawOverlays(Drawable& drawable) {
    // Called by copyToWindow with the window's framebuffer bound, identity matrices, the
    // vertex and texture-coordinate arrays on and blending off.
    const int w = drawable.pixelWidth(), h = drawable.pixelHeight();
    const OverlayPicture picture =
        OverlayPicture::paint(OverlayHost::shared(), w, h, drawable.window()->screen().scale);
    const Image& image = picture.image;
    if (image.pixels.empty()) return;
    overlayTexture_.bindHolding(image.width, image.height);
    const int tw = overlayTexture_.width, th = overlayTexture_.height;
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    image.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    // The image's rows run top first: its first row goes to the top of its rectangle.
    const auto ndcX = [w](int x) { return GLfloat(2.0 * x / w - 1.0); };
    const auto ndcY = [h](int y) { return GLfloat(1.0 - 2.0 * y / h); };
    const GLfloat l = ndcX(picture.x), r = ndcX(picture.x + image.width);
    const GLfloat t = ndcY(picture.y), b = ndcY(picture.y + image.height);
    const GLfloat u = GLfloat(image.width) / GLfloat(tw), v = GLfloat(image.height) / GLfloat(th);
    const GLfloat vertices[] = {l, t, r, t, l, b, r, b};
    const GLfloat coords[] = {0, 0, u, 0, 0, v, u, v};
    GLint source = GL_ONE, destination = GL_ZERO;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // premultiplied
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBlendFunc(GLenum(source), GLenum(destination));
    glDisable(GL_BLEND);
}

Image GLContext::readPixels(int x, int y, int width, int height) {
    Image bottomFirst(width, height);
    if (bottomFirst.pixels.empty()) return bottomFirst;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.pixels.data());
    Image image(width, height);
    const size_t row = size_t(width) * 4;
    for (int r = 0; r < height; ++r)
        std::copy_n(bottomFirst.at(0, height - 1 - r), row, image.at(0, r));
    return image;
}

} // namespace platform
