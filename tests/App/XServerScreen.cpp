#include "tests/App/XServerScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstddef>
#include <cstdint>

namespace tonaro::testing {

namespace {

using OpenDisplay = Display* (*)(const char*);
using CloseDisplay = int (*)(Display*);
using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
using Sync = int (*)(Display*, Bool);
using SetErrorHandler = XErrorHandler (*)(XErrorHandler);
using ShmQueryExtension = Bool (*)(Display*);
using ShmCreateImage = XImage* (*)(Display*, Visual*, unsigned, int, char*, XShmSegmentInfo*, unsigned,
                                   unsigned);
using ShmAttachDetach = Bool (*)(Display*, XShmSegmentInfo*);
using ShmGetImage = Bool (*)(Display*, Drawable, XImage*, int, int, unsigned long);

template <typename F> F symbolOf(void* library, const char* name) {
    return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

/** Set by the error handler that stands in while a segment is attached: the server refused it. */
bool attachRefused = false;

int noteAttachRefused(Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}

/** The share of a channel mask's range that `pixel` holds, as 0..255. */
uint8_t channelOf(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    const unsigned long max = mask >> shift;
    return uint8_t(((pixel & mask) >> shift) * 255 / max);
}

/** The common layout of a 24-bit screen: 32 bits a pixel, blue first in memory. */
bool isLittleEndianXrgb(const XImage& image) {
    return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && image.red_mask == 0xff0000 &&
           image.green_mask == 0xff00 && image.blue_mask == 0xff;
}

/** Such an image's rows copied as RGBA without a call per pixel (a windowed test reads the
    screen many times a second). The copy stays inside both images by their sizes: the address
    checks, a call for each of the byte accesses, took a fifth of a windowed test's time. */
__attribute__((no_sanitize("address"))) void copyXrgbRows(const XImage& image, platform::Image& out) {
    for (int row = 0; row < out.height; ++row) {
        const auto* in =
            reinterpret_cast<const uint8_t*>(image.data) + size_t(row) * size_t(image.bytes_per_line);
        uint8_t* p = out.at(0, row);
        for (int column = 0; column < out.width; ++column, in += 4, p += 4) {
            p[0] = in[2];
            p[1] = in[1];
            p[2] = in[0];
            p[3] = 255;
        }
    }
}

} // namespace

struct XServerScreen::SharedImage {
    SharedImage(Display* d, void* e, int w, int h) : display(d), extension(e), width(w), height(h) {}
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;
    ~SharedImage() {
        const auto detach = symbolOf<ShmAttachDetach>(extension, "XShmDetach");
        if (attached && detach) detach(display, &info);
        if (image) {
            // The pixels are the segment's, not the image's to free.
            image->data = nullptr;
            XDestroyImage(image);
        }
        if (info.shmaddr) shmdt(info.shmaddr);
    }

    Display* display;
    void* extension;
    int width, height;
    XShmSegmentInfo info{};
    XImage* image = nullptr;
    bool attached = false;
};

XServerScreen::XServerScreen() {
    library_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (const auto open = symbolOf<OpenDisplay>(library_, "XOpenDisplay")) display_ = open(nullptr);
    extensionLibrary_ = dlopen("libXext.so.6", RTLD_NOW | RTLD_LOCAL);
    const auto query = symbolOf<ShmQueryExtension>(extensionLibrary_, "XShmQueryExtension");
    sharingFailed_ = !display_ || !query || !query(static_cast<Display*>(display_));
}

XServerScreen::~XServerScreen() {
    shared_.reset();
    if (const auto close = symbolOf<CloseDisplay>(library_, "XCloseDisplay"); close && display_)
        close(static_cast<Display*>(display_));
    // The libraries stay loaded: the X client libraries do not support being unloaded.
}

XServerScreen::SharedImage* XServerScreen::sharedImage(int width, int height) const {
    if (shared_ && shared_->width == width && shared_->height == height) return shared_.get();
    shared_.reset();
    if (sharingFailed_) return nullptr;
    auto* display = static_cast<Display*>(display_);
    const auto create = symbolOf<ShmCreateImage>(extensionLibrary_, "XShmCreateImage");
    const auto attach = symbolOf<ShmAttachDetach>(extensionLibrary_, "XShmAttach");
    const auto sync = symbolOf<Sync>(library_, "XSync");
    const auto setErrorHandler = symbolOf<SetErrorHandler>(library_, "XSetErrorHandler");
    if (!create || !attach || !sync || !setErrorHandler) return sharingFailed_ = true, nullptr;
    const int screen = DefaultScreen(display);
    // The image keeps a pointer to the segment's record: the record stays where it is made.
    auto shared = std::make_unique<SharedImage>(display, extensionLibrary_, width, height);
    XShmSegmentInfo& info = shared->info;
    shared->image = create(display, DefaultVisual(display, screen), unsigned(DefaultDepth(display, screen)),
                           ZPixmap, nullptr, &info, unsigned(width), unsigned(height));
    if (!shared->image) return sharingFailed_ = true, nullptr;
    info.shmid = shmget(IPC_PRIVATE, size_t(shared->image->bytes_per_line) * size_t(shared->image->height),
                        IPC_CREAT | 0600);
    void* address = info.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(info.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        if (info.shmid >= 0) shmctl(info.shmid, IPC_RMID, nullptr);
        return sharingFailed_ = true, nullptr;
    }
    info.shmaddr = shared->image->data = static_cast<char*>(address);
    info.readOnly = False;
    // A server that cannot reach the segment answers with an error, not a failed call.
    attachRefused = false;
    const XErrorHandler previous = setErrorHandler(noteAttachRefused);
    shared->attached = attach(display, &info) && sync(display, False) >= 0 && !attachRefused;
    setErrorHandler(previous);
    // Removed once both sides have let go of it.
    shmctl(info.shmid, IPC_RMID, nullptr);
    if (!shared->attached) return sharingFailed_ = true, nullptr;
    shared_ = std::move(shared);
    return shared_.get();
}

std::optional<platform::Image> XServerScreen::capture(int x, int y, int width, int height) const {
    const auto getImage = symbolOf<GetImage>(library_, "XGetImage");
    auto* display = static_cast<Display*>(display_);
    if (!getImage || !display || width <= 0 || height <= 0) return std::nullopt;
    if (SharedImage* shared = sharedImage(width, height); shared && isLittleEndianXrgb(*shared->image)) {
        const auto getShared = symbolOf<ShmGetImage>(extensionLibrary_, "XShmGetImage");
        if (getShared && getShared(display, DefaultRootWindow(display), shared->image, x, y, AllPlanes)) {
            platform::Image out(width, height);
            copyXrgbRows(*shared->image, out);
            return out;
        }
    }
    XImage* image = getImage(display, DefaultRootWindow(display), x, y, unsigned(width), unsigned(height),
                             AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    platform::Image out(width, height);
    if (isLittleEndianXrgb(*image)) {
        copyXrgbRows(*image, out);
        XDestroyImage(image);
        return out;
    }
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            uint8_t* p = out.at(column, row);
            p[0] = channelOf(pixel, image->red_mask);
            p[1] = channelOf(pixel, image->green_mask);
            p[2] = channelOf(pixel, image->blue_mask);
            p[3] = 255;
        }
    XDestroyImage(image);
    return out;
}

} // namespace tonaro::testing
