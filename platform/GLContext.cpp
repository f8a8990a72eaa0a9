#include "platform/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/GLExtensions.h"
#include "platform/OverlayCompositor.h"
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
    bool keepsPictureAfterSwap() override {
        if (!keepsPicture_) {
            // Asked for: by default the back buffer's pixels are undefined after a swap.
            EGLDisplay display = eglGetCurrentDisplay();
            EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
            EGLint behaviour = 0;
            keepsPicture_ = display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE &&
                            eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) &&
                            eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) &&
                            behaviour == EGL_BUFFER_PRESERVED;
        }
        return *keepsPicture_;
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
    std::optional<bool> keepsPicture_; // asked once, while current
};

/** The context that last presented to the window: another one's picture is not kept. */
std::atomic<const GLContext*> lastWindowPresenter{nullptr};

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

std::mutex& GLContext::driverLock() {
    static auto* lock = new std::mutex(); // never destroyed: a thread may draw while the process exits
    return *lock;
}

bool GLContext::renderbufferStorage(Drawable& drawable) {
    const auto& ext = GLExtensions::get();
    if (!ext.glRenderbufferStorageOES) return false;
    ext.glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_RGBA8_OES, drawable.pixelWidth(),
                                 drawable.pixelHeight());
    return glGetError() == GL_NO_ERROR;
}

GLContext::GLContext(Api api) : api_(api) {}

GLContext::~GLContext() {
    const GLContext* self = this;
    lastWindowPresenter.compare_exchange_strong(self, nullptr);
}

bool GLContext::present(Drawable& drawable) {
    if (!drawable.window()) {
        overlayChanges_ = OverlayHost::shared().pictureChanges();
        drawable.didPresent(nullptr);
        return true;
    }
    return presentToWindow(drawable, nullptr);
}

bool GLContext::presentChanged(Drawable& drawable, std::span<const PixelRect> damage) {
    if (!drawable.window()) {
        const uint64_t changes = OverlayHost::shared().pictureChanges();
        if (damage.empty() && changes == overlayChanges_) return false;
        overlayChanges_ = changes;
        drawable.didPresent(nullptr);
        return true;
    }
    return presentToWindow(drawable, &damage);
}

bool GLContext::presentToWindow(Drawable& drawable, std::span<const PixelRect>* damage) {
    const int w = drawable.pixelWidth(), h = drawable.pixelHeight();
    // The textures hold the last picture of this size, and the window still shows it after a swap.
    const bool sameSize = w == presentedWidth_ && h == presentedHeight_;
    if (!sameSize) damage = nullptr;
    const bool windowKept =
        damage && sameSize && lastWindowPresenter.load() == this && keepsPictureAfterSwap();
    GLint framebuffer = 0, texture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &framebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    copyScene(w, h, damage);
    const PixelRect overlay = updateOverlay(drawable);
    const bool overlayChanged = overlay.x1 > overlay.x0 && overlay.y1 > overlay.y0;
    const bool changed = !damage || !damage->empty() || overlayChanged;
    windowDamage_.clear();
    if (!windowKept) {
        windowDamage_.push_back({0, 0, w, h});
    } else {
        windowDamage_.assign(damage->begin(), damage->end());
        if (overlayChanged) windowDamage_.push_back(overlay);
    }
    if (changed) {
        Image captured;
        const bool capture = drawable.capturesPresentedFrames();
        drawWindow(drawable, windowDamage_, capture ? &captured : nullptr);
        swap(drawable);
        lastWindowPresenter.store(this);
        presentedWidth_ = w;
        presentedHeight_ = h;
        drawable.didPresent(capture ? &captured : nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    const auto& ext = GLExtensions::get();
    if (ext.glBindFramebufferOES) ext.glBindFramebufferOES(GL_FRAMEBUFFER_OES, GLuint(framebuffer));
    return changed;
}

bool GLContext::StreamingTexture::bindHolding(int w, int h) {
    if (!name) glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const int tw = nextPowerOfTwo(w), th = nextPowerOfTwo(h);
    if (width == tw && height == th) return false;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    width = tw;
    height = th;
    return true;
}

void GLContext::copyScene(int width, int height, std::span<const PixelRect>* damage) {
    // Copied on the GL side (no read-back), rows bottom first as GL holds them.
    if (presentTexture_.bindHolding(width, height) || !damage) {
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
        return;
    }
    for (const PixelRect& r : *damage) {
        const int x0 = std::clamp(r.x0, 0, width), y0 = std::clamp(r.y0, 0, height);
        const int x1 = std::clamp(r.x1, 0, width), y1 = std::clamp(r.y1, 0, height);
        if (x1 > x0 && y1 > y0) glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x0, y0, x1 - x0, y1 - y0);
    }
}

GLContext::PixelRect GLContext::updateOverlay(Drawable& drawable) {
    const int w = drawable.pixelWidth(), h = drawable.pixelHeight();
    if (!overlay_) overlay_ = std::make_unique<OverlayCompositor>();
    const OverlayCompositor::Rect rect =
        overlay_->update(OverlayHost::shared(), w, h, drawable.window()->screen().scale);
    if (rect.empty()) return {};
    if (overlayTexture_.bindHolding(w, h) && !(rect == OverlayCompositor::Rect{0, 0, w, h})) {
        // A new texture holds nothing yet: all of the picture goes up.
        overlay_->invalidate();
        return updateOverlay(drawable);
    }
    overlay_->read(rect, overlayRows_);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The texture holds the picture's rows top first.
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0, GL_RGBA,
                    GL_UNSIGNED_BYTE, overlayRows_.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return {rect.x0, h - rect.y1, rect.x1, h - rect.y0};
}

void GLContext::drawWindow(Drawable& drawable, const std::vector<PixelRect>& rects, Image* captured) {
    // Quads of the scene's texture, then of the overlay's blended over them; the caller's
    // framebuffer and texture are restored by presentToWindow, matrices and state here.
    const auto& ext = GLExtensions::get();
    const int w = drawable.pixelWidth(), h = drawable.pixelHeight();
    GLint arrayBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    const GLboolean blend = glIsEnabled(GL_BLEND), scissor = glIsEnabled(GL_SCISSOR_TEST);
    const GLboolean colorArray = glIsEnabled(GL_COLOR_ARRAY);
    GLint source = GL_ONE, destination = GL_ZERO;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    if (ext.glBindFramebufferOES) ext.glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The quads' arrays are in client memory: a bound vertex buffer would be read instead.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // the overlay is premultiplied
    const auto ndcX = [w](int x) { return GLfloat(2.0 * x / w - 1.0); };
    const auto ndcY = [h](int y) { return GLfloat(2.0 * y / h - 1.0); };
    const OverlayCompositor::Rect covered =
        overlay_ && overlayTexture_.name ? overlay_->covered() : OverlayCompositor::Rect{};
    const PixelRect overlayArea{covered.x0, h - covered.y1, covered.x1, h - covered.y0};
    for (const PixelRect& r : rects) {
        // The scene's texture holds its rows bottom first, as the window does.
        glDisable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, presentTexture_.name);
        const GLfloat l = ndcX(r.x0), rt = ndcX(r.x1), b = ndcY(r.y0), t = ndcY(r.y1);
        const GLfloat tw = GLfloat(presentTexture_.width), th = GLfloat(presentTexture_.height);
        const GLfloat vertices[] = {l, t, rt, t, l, b, rt, b};
        const GLfloat coords[] = {r.x0 / tw, r.y1 / th, r.x1 / tw, r.y1 / th,
                                  r.x0 / tw, r.y0 / th, r.x1 / tw, r.y0 / th};
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glTexCoordPointer(2, GL_FLOAT, 0, coords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        const PixelRect o{std::max(r.x0, overlayArea.x0), std::max(r.y0, overlayArea.y0),
                          std::min(r.x1, overlayArea.x1), std::min(r.y1, overlayArea.y1)};
        if (o.x1 > o.x0 && o.y1 > o.y0) drawOverlayRect(w, h, o);
    }
    if (captured) *captured = readPixels(0, 0, w, h);
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(arrayBuffer));
    glBlendFunc(GLenum(source), GLenum(destination));
    if (blend)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    if (colorArray) glEnableClientState(GL_COLOR_ARRAY);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glClearColor(0, 0, 0, 0);
}

void GLContext::drawOverlayRect(int width, int height, const PixelRect& r) {
    // The overlay's texture holds its rows top first: window row y is its row height - y.
    glEnable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, overlayTexture_.name);
    const GLfloat l = GLfloat(2.0 * r.x0 / width - 1.0), rt = GLfloat(2.0 * r.x1 / width - 1.0);
    const GLfloat b = GLfloat(2.0 * r.y0 / height - 1.0), t = GLfloat(2.0 * r.y1 / height - 1.0);
    const GLfloat tw = GLfloat(overlayTexture_.width), th = GLfloat(overlayTexture_.height);
    const GLfloat u0 = r.x0 / tw, u1 = r.x1 / tw, vt = (height - r.y1) / th, vb = (height - r.y0) / th;
    const GLfloat vertices[] = {l, t, rt, t, l, b, rt, b};
    const GLfloat coords[] = {u0, vt, u1, vt, u0, vb, u1, vb};
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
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
