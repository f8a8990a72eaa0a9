#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Rendering/PWPictureParts.h"
#include "Pixwell/Texturing/PWVBO.h"

namespace platform {
struct CGRect;
}

namespace tonaro {

class PWTexture;
class PWThread;

/** The picture of a node (or of a group's children) kept in a texture while nothing it
    depends on changes, so that a frame at rest draws one quad instead of thousands of
    notes, lines and outlines. The owner names what its picture depends on in a Key; while the key changes from frame to
    frame the node draws directly. Once a key holds for a second frame the content is drawn
    once into a texture laid on the screen's pixel grid (same transform, same rasterisation)
    and from then on that texture is drawn with premultiplied blending, which over a
    transparent start gives the pixels the direct drawing gives (translucent layers stacked
    on each other round by at most one step of 255). Under a rotation, a scale or
    another blending the node always draws directly. The texture is drawn in parts: its
    fully transparent texels are left out and its opaque rectangles drawn without blending,
    which gives the same pixels at a fraction of the fill; the texels are read back for that
    once the picture has held for a few frames. Render thread. */
class PWPictureCache final {
public:
    /** What a picture depends on: numbers compared bit for bit. Beyond kMaxFields the
        values are folded into the last field by a 64-bit mix, so none is ignored. */
    class Key {
    public:
        static constexpr size_t kMaxFields = 64;
        Key& add(double value);
        Key& add(uint64_t value);
        Key& add(const void* pointer) { return add(uint64_t(reinterpret_cast<uintptr_t>(pointer))); }
        Key& add(const PWColor& color);
        /** The texture and whether it is loaded. */
        Key& addTexture(const PWTexture* texture);
        bool operator==(const Key& other) const;

    private:
        std::array<uint64_t, kMaxFields> fields_{};
        size_t count_ = 0;
        uint64_t folded_ = 0;
    };

    /** Node coordinates (the node's translation applied) that the drawing covers. */
    struct Bounds {
        float left = 0, bottom = 0, right = 0, top = 0;
        bool empty() const { return !(right > left && top > bottom); }
        void include(float x, float y);
        /** `rect` grown by `grow` on every side. */
        void include(const platform::CGRect& rect, double grow = 0);
        /** Every vertex in use of `vbo`. */
        void include(const PWVBO& vbo);
    };

    /** Without a thread (a node without a texture manager) it always draws directly. */
    explicit PWPictureCache(PWThread* thread);
    /** The texture and its frame buffer go after the frame in progress. */
    ~PWPictureCache();
    PWPictureCache(const PWPictureCache&) = delete;
    PWPictureCache& operator=(const PWPictureCache&) = delete;

    /** Render thread, in a frame. Draws the content through `drawContent` or from the
        texture, as described above; `bounds` (made only when the texture is drawn) covers
        every vertex the content draws. */
    template <typename Content, typename Extent>
    void draw(const Key& key, Extent&& bounds, Content&& drawContent) {
        switch (prepare(key)) {
        case Step::kDirect:
            drawContent();
            return;
        case Step::kCapture:
            if (!beginCapture(bounds())) {
                drawContent();
                return;
            }
            drawContent();
            endCapture();
            [[fallthrough]];
        case Step::kCached:
            drawCached();
        }
    }
    /** The next frame draws directly and captures again. */
    void invalidate() {
        valid_ = false;
        keyed_ = false;
        drewCached_ = false;
    }
    /** Invalidates and lets the texture go after the frame in progress (memory warnings). */
    void release();
    /** The last frame drew from the texture (tests and benchmarks). */
    bool drewCached() const { return drewCached_; }

private:
    enum class Step { kDirect, kCapture, kCached };
    /** Screen pixels of the texture. */
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Step prepare(const Key& key);
    /** Binds the texture's frame buffer with the viewport shifted onto it; false when it
        cannot (the content is then drawn directly). */
    bool beginCapture(const Bounds& bounds);
    void endCapture();
    void drawCached();
    /** Draws one part of the texture, as a quad of the batch or directly. */
    void drawPart(const PWPictureParts::Part& part);
    /** Reads the texels back from the texture's frame buffer and finds the parts. */
    void findParts();
    bool ensureTexture(int width, int height);

    PWThread* thread_;
    Key key_;
    bool keyed_ = false;
    bool valid_ = false;
    bool drewCached_ = false;
    float translation_[2] = {0, 0};
    int viewport_[4] = {0, 0, 0, 0};
    PixelRect rect_;
    PWPictureParts parts_;
    bool partsKnown_ = false; // parts_ found from the texels of the last capture
    int framesCached_ = 0;    // drawn from the texture since the last capture
    uint32_t texture_ = 0, frameBuffer_ = 0;
    int textureWidth_ = 0, textureHeight_ = 0;
    // What a capture changes and restores.
    int previousFrameBuffer_ = 0;
    float clearColor_[4] = {0, 0, 0, 0};
    bool scissor_ = false;
    int scissorBox_[4] = {0, 0, 0, 0};
    bool frameClipWasAside_ = false; // the frame pass's state before the capture
};

} // namespace tonaro
