#pragma once
// OpenGL ES contexts and the drawables they present to. GL code includes <GLES/gl.h>
// and <GLES/glext.h>; the extension entry points come from GLExtensions.h.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/Image.h"

namespace platform {

class OverlayCompositor;
class Window;

/** What a view's layer draws to: the window, or an off-screen pixel size when headless. */
class Drawable final {
public:
    /** Headless: an off-screen drawable of this size in pixels. */
    Drawable(int pixelWidth, int pixelHeight) : width_(pixelWidth), height_(pixelHeight) {}
    /** The window's drawable; the window must outlive it. */
    explicit Drawable(Window& window) : window_(&window) {}

    int pixelWidth() const;
    int pixelHeight() const;
    Window* window() const { return window_; }

    /** Number of frames presented so far (any thread). */
    uint64_t presentCount() const;
    /** Window only: keep a copy of each presented frame, read back from the window. */
    void setCapturesPresentedFrames(bool capture);
    bool capturesPresentedFrames() const;
    Image lastPresentedFrame() const;

private:
    friend class GLContext;
    void didPresent(Image* captured);

    int width_ = 0;
    int height_ = 0;
    Window* window_ = nullptr;
    mutable std::mutex lock_;
    uint64_t presents_ = 0; // guarded by lock_
    bool captures_ = false; // guarded by lock_
    Image lastPresented_;   // guarded by lock_
};

/** One OpenGL ES rendering context: an SDL window context when a window is open, else
    an EGL context on the Mesa surfaceless platform. Current on at most one thread. */
class GLContext {
public:
    enum class Api { ES1 = 1, ES2 = 2, ES3 = 3 };

    virtual ~GLContext();

    /** A new context of `api`, sharing objects with `shareGroup` when given; nullptr
        (logged) when none can be made. */
    static std::unique_ptr<GLContext> create(Api api, GLContext* shareGroup = nullptr);
    /** A new EGL context of `api` on the surfaceless platform even while a window is open, for
        drawing into framebuffer objects only: it never binds the window's drawable, which the
        scene's context may hold on another thread. */
    static std::unique_ptr<GLContext> createOffscreen(Api api);
    /** Makes `context` current on the calling thread; nullptr clears it. */
    static bool makeCurrent(GLContext* context);
    /** The calling thread's current context, or nullptr. */
    static GLContext* current();
    /** Held around GL work that two threads may do at once with their own contexts (the scene's
        clears, the GPU back end's commits): the software rasteriser is not safe with it. Innermost:
        nothing under it waits for another thread or takes another lock that may be held meanwhile. */
    static std::mutex& driverLock();

    /** Gives the bound renderbuffer RGBA8 storage of the drawable's pixel size. */
    bool renderbufferStorage(Drawable& drawable);
    /** Shows the bound framebuffer's picture: copies it to the window, draws the window's
        overlay views (OverlayHost) over it and swaps, or headless only counts the frame.
        Must be current. */
    bool present(Drawable& drawable);
    /** A rectangle of whole pixels of the bound framebuffer, [x0, x1) × [y0, y1), origin bottom-left. */
    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    /** As present() for a framebuffer whose picture changed only inside `damage` since this
        context last presented it to `drawable`: copies that and the overlay views that changed,
        and draws only those into a window that keeps its picture between swaps. Presents nothing
        and answers false when neither the picture nor the overlay views changed. Must be current. */
    bool presentChanged(Drawable& drawable, std::span<const PixelRect> damage);
    /** Reads a rectangle of the bound framebuffer (origin bottom-left) as an image
        whose rows run top to bottom. Must be current. */
    static Image readPixels(int x, int y, int width, int height);

    Api api() const { return api_; }

    /** The software rasteriser's thread count for a machine of `cores` CPUs: half of them,
        at least 1 and at most 8. */
    static unsigned rasteriserThreadsFor(unsigned cores);
    /** Sets LP_NUM_THREADS to rasteriserThreadsFor(the CPUs online) unless it is set; runs
        once at start, before any GL driver is loaded. */
    static void chooseRasteriserThreads();

protected:
    explicit GLContext(Api api);
    virtual bool bind() = 0;
    virtual void unbind() = 0;
    virtual void swap(Drawable& drawable) = 0;

    /** Whether the window's drawable keeps its picture after a swap, asked for once. Must be current. */
    virtual bool keepsPictureAfterSwap() { return false; }

private:
    /** Presents to the window; `damage` null for a whole picture. */
    bool presentToWindow(Drawable& drawable, std::span<const PixelRect>* damage);
    /** Copies the damaged parts of the bound framebuffer into the scene's texture; all of it
        when `damage` is null. */
    void copyScene(int width, int height, std::span<const PixelRect>* damage);
    /** Brings the overlay views' texture up to date; the window rectangle (origin bottom-left)
        it changed, empty for none. */
    PixelRect updateOverlay(Drawable& drawable);
    /** Draws the scene's texture and the overlay's over it into the window's framebuffer, inside
        `rects` only; `captured`, when given, receives what the window then holds. */
    void drawWindow(Drawable& drawable, const std::vector<PixelRect>& rects, Image* captured);
    /** Draws `rect` of the overlay views' texture over the window's framebuffer. */
    void drawOverlayRect(int width, int height, const PixelRect& rect);

    Api api_;
    /** A texture whose pictures change at each window present; power-of-two sizes. */
    struct StreamingTexture {
        uint32_t name = 0;
        int width = 0, height = 0;
        /** Binds it, (re)made to hold at least w × h pixels; true when it was made anew (its
            pixels undefined). */
        bool bindHolding(int w, int h);
    };
    StreamingTexture presentTexture_; // the scene's picture
    StreamingTexture overlayTexture_; // the overlay views' picture
    /** The window size of the pictures the textures hold; 0 before the first present. */
    int presentedWidth_ = 0, presentedHeight_ = 0;
    std::unique_ptr<OverlayCompositor> overlay_;
    std::vector<uint8_t> overlayRows_;    // the overlay's changed pixels on their way to its texture
    std::vector<PixelRect> windowDamage_; // what a present draws into the window
    uint64_t overlayChanges_ = 0;         // headless: the overlay host's changes last presented
};

} // namespace platform
