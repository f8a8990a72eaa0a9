#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Texturing/PWVBO.h"
#include "platform/Geometry.h"

namespace platform {
struct Image;
}

namespace tonaro {

class PWAtlas;
class PWTexture;
class PWThread;

/** The scene graph's registry of textures by name and its service for vertex buffers:
    the shared line, rectangle and single-quad index buffers, a scratch buffer for drawing
    a texture into a rectangle, and a blank texture for untextured rectangles. The
    registry may be used from any thread; GL work goes through the render thread. */
class PWTextureManager {
public:
    /** Most vertices of a rectangle buffer: 43690 × 3/2 indices fit 16 bits. */
    static constexpr uint32_t kMaxRectVertices = 43690;
    static constexpr uint32_t kMaxLineVertices = 65535;
    static constexpr uint32_t kMaxIndices = 65535;

    explicit PWTextureManager(PWThread& thread);
    virtual ~PWTextureManager();
    PWTextureManager(const PWTextureManager&) = delete;
    PWTextureManager& operator=(const PWTextureManager&) = delete;

    // Registry

    std::shared_ptr<PWTexture> addTextureNamed(const std::string& name);
    std::shared_ptr<PWTexture> addLowQualityTextureNamed(const std::string& name);
    /** Adds each name up to the first null. */
    void addTexturesNamed(std::span<const char* const> names);
    /** Finds the file for the name plus postfix, registers and (when autoLoadNewTextures)
        loads it; an already registered name answers its texture. */
    std::shared_ptr<PWTexture> addTextureNamed(const std::string& name, bool highQuality);
    /** Under `name` exactly; an existing one is returned, or reloaded from `image` when
        `replace`. */
    std::shared_ptr<PWTexture> addTextureFromUIImage(const platform::Image* image, const std::string& name,
                                                     bool replace);
    /** Under the file's name without extension; an existing one is reloaded. */
    std::shared_ptr<PWTexture> addTextureFromFile(const std::string& path);
    /** One texture per entry, under the entry's name (the first of a name wins). */
    void addTexturesFromAtlas(const std::shared_ptr<PWAtlas>& atlas);
    /** Lookup of the name plus postfix. */
    std::shared_ptr<PWTexture> getTextureNamed(const std::string& name) const;
    /** Lookup of the key as given. */
    std::shared_ptr<PWTexture> getTextureNamedWithPrefix(const std::string& key) const;
    void removeTextureNamed(const std::string& name);
    /** Removes every key under which `texture` is registered. */
    void removeTexture(const std::shared_ptr<PWTexture>& texture);
    uint16_t getNumTextures() const;
    void loadTexture(PWTexture* texture);
    void unloadTexture(PWTexture* texture);
    void loadTextureNamed(const std::string& name);
    void unloadTextureNamed(const std::string& name);
    void loadAtlas(PWAtlas* atlas);
    void unloadAtlas(PWAtlas* atlas);
    /** The manager's filtering, clamp-to-edge and the single-quad index buffer. */
    void initTexture(PWTexture* texture) const;

    // Vertex buffers (a record belongs to one owner; no lock)

    void initVBO(PWVBO* vbo, uint32_t allocate, int32_t primitive, bool texCoords, bool color, bool isStatic);
    /** Grows the memory to hold `count` vertices, and the shared index buffer with it (under
        the GL lock); true when it grew. */
    bool allocVBO(PWVBO* vbo, uint32_t count);
    /** The memory only, no GL work: the index buffer is grown (resizeIndexBufferForVBO())
        before the record is drawn. */
    static bool growVBOMemory(PWVBO* vbo, uint32_t count);
    /** Shrinks the memory to `count` rounded up to 64 (at least 64). */
    static void freeUnusedMemFromVBO(PWVBO* vbo);
    /** Frees the GL buffer (after the frame) and the memory. */
    static void releaseVBO(PWVBO* vbo, PWThread& thread);
    void releaseVBO(PWVBO* vbo) const { releaseVBO(vbo, thread_); }
    /** Writes the texture's coordinates into every complete rectangle. */
    static void fillVBO(PWVBO* vbo, const PWTexture* texture);
    /** Uploads `count` vertices. */
    void finalizeVBO(PWVBO* vbo);
    /** Render thread. Draws the record; the caller binds the texture and sets the colour. In
        a frame a small record without colours joins the frame's batch, copied from `data`
        (which holds what finalizeVBO() uploaded). */
    void drawVBO(const PWVBO* vbo) const;
    /** Clears the texture's frame buffer and draws the record into it in `color`, flipped
        into texture row order. */
    void drawVBO(const PWVBO* vbo, PWTexture* texture, const PWColor& color);
    /** Render thread. */
    void drawTexture(PWTexture* texture, const platform::CGRect& rect);
    /** Render thread. */
    void drawBlankTextureWithDynamicVBOinRect(const platform::CGRect& rect);
    /** Any thread. Grows the shared index buffer of the record's kind to the record's capacity. */
    void resizeIndexBufferForVBO(const PWVBO* vbo);
    /** Any thread; the count and the buffer change together under the GL lock. */
    void resizeLineIndexBuffer(uint32_t count);
    void resizeRectIndexBuffer(uint32_t count);
    /** Indices drawn for a record: count × 3/2 for rectangles, count for lines, 0 for
        a record that is not drawn. */
    static uint32_t indexCountForVBO(const PWVBO* vbo);

    // Accessors

    /** Any thread: whether the textures this thread adds load at once. Switched off, it holds
        for the switching thread only (a panel built on the main thread loads its pictures
        while shown): the textures other threads add meanwhile still load at once. */
    bool autoLoadNewTextures() const { return manualLoadingThread_.load() != std::this_thread::get_id(); }
    void setAutoLoadNewTextures(bool autoLoad);
    int32_t textureMemoryByteCount() const { return textureMemoryByteCount_; }
    /** For textures a node makes and frees itself (rendered text). */
    void addTextureMemoryByteCount(int32_t bytes) { textureMemoryByteCount_ += bytes; }
    int32_t textureFiltering() const { return textureFiltering_; }
    void setTextureFiltering(int32_t filtering) { textureFiltering_ = filtering; }
    const std::string& postfix() const { return postfix_; }
    void setPostfix(std::string postfix) { postfix_ = std::move(postfix); }
    bool ignorePostfix() const { return ignorePostfix_; }
    void setIgnorePostfix(bool ignore) { ignorePostfix_ = ignore; }
    /** The drawable's rectangle in pixels, origin bottom-left. */
    const platform::CGRect& screenRect() const { return screenRect_; }
    void setScreenRect(const platform::CGRect& rect) { screenRect_ = rect; }
    const std::shared_ptr<PWTexture>& blankTexture() const { return blankTexture_; }
    uint32_t lineIndexBuffer() const { return lineIndexBuffer_; }
    uint32_t lineIndexBufferCount() const { return lineIndexBufferCount_; }
    uint32_t rectIndexBuffer() const { return rectIndexBuffer_; }
    uint32_t rectIndexBufferCount() const { return rectIndexBufferCount_; }
    uint32_t imageIndexBuffer() const { return imageIndexBuffer_; }
    PWThread& renderThread() const { return thread_; }

private:
    std::string keyForName(const std::string& name) const;
    static uint32_t limitForPrimitive(int32_t primitive);
    /** Render context. Pointers of the record's layout, as drawVBO() and the texture
        drawing set them. */
    static void setPointers(const PWVBO* vbo);
    /** Render context. The draw call of a bound record. */
    void drawElements(const PWVBO* vbo) const;

    PWThread& thread_;
    mutable std::recursive_mutex texturesLock_;
    std::map<std::string, std::shared_ptr<PWTexture>> textures_; // guarded by texturesLock_
    std::atomic<int32_t> textureMemoryByteCount_{0}; // textures load on global queues too
    std::shared_ptr<PWTexture> blankTexture_;
    platform::CGRect screenRect_;
    int32_t textureFiltering_;
    std::atomic<std::thread::id> manualLoadingThread_{}; // none: every thread's textures load at once
    std::string postfix_;
    bool ignorePostfix_ = false;
    uint32_t lineIndexBuffer_ = 0;
    std::atomic<uint32_t> lineIndexBufferCount_{0}; // changed under the GL lock with its buffer
    uint32_t rectIndexBuffer_ = 0;
    std::atomic<uint32_t> rectIndexBufferCount_{0}; // changed under the GL lock with its buffer
    uint32_t imageIndexBuffer_ = 0;
    uint8_t imageIndexCount_ = 4;
    uint32_t tmpVBO_ = 0; // render thread
};

} // namespace tonaro
