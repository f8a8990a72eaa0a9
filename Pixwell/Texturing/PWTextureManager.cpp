/*
 * Keeps a registry of textures by name, with a running count of the bytes they take in GL, and
 * manages the vertex buffers of lines and rectangles. Textures are looked up, created, set up,
 * loaded and then registered; the map is guarded by texturesLock_, while loading and unloading
 * happen outside it. A PWVBO goes through initVBO(), is grown as needed, gets its texture
 * coordinates from fillVBO(), is uploaded by finalizeVBO() and drawn by drawVBO(). Such buffers
 * share one index buffer for lines and one for rectangles, which grow to fit the largest
 * allocation.
 */
#include "Pixwell/Texturing/PWTextureManager.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Pixwell/Rendering/PWRenderBatch.h"
#include "Pixwell/Rendering/PWQuadStore.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWAtlas.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "platform/GLExtensions.h"
#include "platform/Image.h"

namespace tonaro {

namespace {

// Memory grows and shrinks in steps of this many vertices, not bytes.
constexpr uint32_t kGrowStep = 64;
constexpr uint32_t kDefaultRequest = 64;
constexpr uint32_t kMinAllocation = 2;
// Two triangles over four vertices, as resizeRectIndexBuffer() writes them.
constexpr uint32_t kIndicesPerRect = 6;
// Bytes per vertex of each part, which must agree with the types in setPointers(): two floats, two
// floats and four unsigned bytes.
constexpr uint8_t kPositionBytes = 8;
constexpr uint8_t kTexCoordBytes = 8;
constexpr uint8_t kColorBytes = 4;
// Stored as bytes because PWTexture::draw() reads its indices as GL_UNSIGNED_BYTE.
constexpr GLubyte kImageIndices[] = {0, 1, 2, 3};

} // namespace

PWTextureManager::PWTextureManager(PWThread& thread) : thread_(thread), textureFiltering_(GL_LINEAR) {
    // The buffer names are used right after this block, so the constructor depends on runBlock()
    // having finished it.
    thread_.runBlock([this] {
        GLuint buffers[4] = {0, 0, 0, 0};
        glGenBuffers(4, buffers);
        imageIndexBuffer_ = buffers[0];
        lineIndexBuffer_ = buffers[1];
        rectIndexBuffer_ = buffers[2];
        tmpVBO_ = buffers[3];
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, imageIndexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof kImageIndices, kImageIndices, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    });
    // Not entered in textures_, so a lookup by name does not find it.
    blankTexture_ = std::make_shared<PWTexture>(&thread_);
    blankTexture_->setIBO(imageIndexBuffer_, imageIndexCount_);
}

PWTextureManager::~PWTextureManager() {
    // A local copy of the names goes into the block, as the manager's members are gone by the time
    // it runs.
    const GLuint buffers[4] = {lineIndexBuffer_, rectIndexBuffer_, imageIndexBuffer_, tmpVBO_};
    thread_.runBlockAfterRendering([=] { glDeleteBuffers(4, buffers); });
    std::lock_guard<std::recursive_mutex> guard(texturesLock_);
    textures_.clear();
}

// Registry

std::string PWTextureManager::keyForName(const std::string& name) const {
    // With a postfix of "-big", "ship" is registered and searched for as "ship-big"; with the
    // postfix ignored it stays "ship".
    return ignorePostfix_ ? name : name + postfix_;
}

std::shared_ptr<PWTexture> PWTextureManager::addTextureNamed(const std::string& name) {
    return addTextureNamed(name, true);
}

std::shared_ptr<PWTexture> PWTextureManager::addLowQualityTextureNamed(const std::string& name) {
    return addTextureNamed(name, false);
}

void PWTextureManager::addTexturesNamed(std::span<const char* const> names) {
    for (const char* name : names) {
        // A null entry ends the list: of {"a", null, "b"}, just "a" is added.
        if (!name) return;
        addTextureNamed(name);
    }
}

std::shared_ptr<PWTexture> PWTextureManager::addTextureNamed(const std::string& name, bool highQuality) {
    if (name.empty()) return nullptr;
    // A texture already registered is returned as it is, so `highQuality` has no effect on it.
    if (auto existing = getTextureNamed(name)) return existing;
    const std::string key = keyForName(name);
    std::shared_ptr<PWTexture> texture = PWTexture::initWithFilename(key, &thread_);
    if (!texture) return nullptr;
    texture->setHighQuality(highQuality);
    // Filtering and wrapping are set before the first load, so that they are in place when the
    // pixels are uploaded.
    initTexture(texture.get());
    // Loaded before the lock is taken, which keeps GL work out of it.
    if (autoLoadNewTextures()) loadTexture(texture.get());
    std::lock_guard<std::recursive_mutex> guard(texturesLock_);
    textures_[key] = texture;
    return texture;
}

std::shared_ptr<PWTexture> PWTextureManager::addTextureFromUIImage(const platform::Image* image,
                                                                   const std::string& name, bool replace) {
    if (!image || name.empty()) return nullptr;
    // The name serves as the key unchanged, without the postfix that addTextureNamed() would
    // append.
    std::shared_ptr<PWTexture> texture = getTextureNamedWithPrefix(name);
    if (texture && !replace) return texture;
    // GL work after the lock, which a drawing's texture lookup takes under the GL lock.
    unloadTexture(texture.get());
    // A replaced texture stays the same object, so holders of the pointer see the new image. It is
    // also in the map already, which is why just a new one is registered below.
    const bool isNew = !texture;
    if (isNew) {
        texture = std::make_shared<PWTexture>(&thread_);
        texture->setHighQuality(true);
        initTexture(texture.get());
    }
    texture->loadFromUIImage(*image, name);
    // Counted here because loadFromUIImage() does not pass through loadTexture(); unloadTexture()
    // has already taken off the bytes of a replaced image.
    textureMemoryByteCount_ += int32_t(texture->getByteSize());
    if (isNew) {
        std::lock_guard<std::recursive_mutex> guard(texturesLock_);
        textures_[name] = texture;
    }
    return texture;
}

std::shared_ptr<PWTexture> PWTextureManager::addTextureFromFile(const std::string& path) {
    if (path.empty()) return nullptr;
    // The key is the file name without folder and extension, and no postfix is added:
    // "/a/b/ship.png" becomes "ship".
    const std::string key = std::filesystem::path(path).stem().string();
    if (std::shared_ptr<PWTexture> texture = getTextureNamedWithPrefix(key)) {
        // Loaded again after the lock, which a drawing's texture lookup takes under the GL lock.
        unloadTexture(texture.get());
        loadTexture(texture.get());
        return texture;
    }
    std::shared_ptr<PWTexture> texture = PWTexture::initWithFilepath(path, &thread_);
    if (!texture) return nullptr;
    initTexture(texture.get());
    if (autoLoadNewTextures()) loadTexture(texture.get());
    std::lock_guard<std::recursive_mutex> guard(texturesLock_);
    textures_[key] = texture;
    return texture;
}

void PWTextureManager::addTexturesFromAtlas(const std::shared_ptr<PWAtlas>& atlas) {
    if (!atlas) return;
    for (uint16_t i = 0; i < atlas->numTextures(); ++i) {
        std::shared_ptr<PWTexture> texture = PWTexture::initWithAtlas(atlas, i);
        if (!texture) return;
        // Filtering and wrapping were set from the atlas when the entry was made, so initTexture()
        // is not called.
        texture->setIBO(imageIndexBuffer_, imageIndexCount_);
        std::lock_guard<std::recursive_mutex> guard(texturesLock_);
        // An existing texture of the same name stays registered and the atlas entry is dropped.
        textures_.try_emplace(texture->filepath(), texture);
    }
    // One load of the atlas serves all its entries, so it comes after the loop and not within it.
    if (autoLoadNewTextures()) loadAtlas(atlas.get());
}

std::shared_ptr<PWTexture> PWTextureManager::getTextureNamed(const std::string& name) const {
    return getTextureNamedWithPrefix(keyForName(name));
}

// Hands out a shared pointer, so the texture stays alive for the caller even when another thread
// removes it from the map.
std::shared_ptr<PWTexture> PWTextureManager::getTextureNamedWithPrefix(const std::string& key) const {
    std::lock_guard<std::recursive_mutex> guard(texturesLock_);
    auto found = textures_.find(key);
    return found == textures_.end() ? nullptr : found->second;
}

void PWTextureManager::removeTextureNamed(const std::string& name) {
    std::shared_ptr<PWTexture> texture = getTextureNamed(name);
    if (!texture) return;
    // Holders of the pointer keep a valid object after the removal, but one that has been
    // unloaded. Unloading is GL work and comes before the lock.
    unloadTexture(texture.get());
    std::lock_guard<std::recursive_mutex> guard(texturesLock_);
    textures_.erase(keyForName(name));
}

void PWTextureManager::removeTexture(const std::shared_ptr<PWTexture>& texture) {
    if (!texture) return;
    unloadTexture(texture.get());
    std::lock_guard<std::recursive_mutex> guard(texturesLock_);
    // Compares the object and not the name, so a texture registered under several keys loses them
    // all.
    std::erase_if(textures_, [&](const auto& entry) { return entry.second == texture; });
}

uint16_t PWTextureManager::getNumTextures() const {
    std::lock_guard<std::recursive_mutex> guard(texturesLock_);
    return uint16_t(textures_.size());
}

// Switching off belongs to the calling thread, whose id is stored; the empty id stands for nobody.
// If a second thread switches off, its id replaces the first one.
void PWTextureManager::setAutoLoadNewTextures(bool autoLoad) {
    const std::thread::id self = std::this_thread::get_id();
    if (!autoLoad) {
        manualLoadingThread_.store(self);
        return;
    }
    std::thread::id switchedOff = self;
    // Takes effect just when this same thread had switched loading off, so one thread cannot end
    // another's manual loading. The exchange overwrites its first argument on failure, hence the
    // separate variable.
    manualLoadingThread_.compare_exchange_strong(switchedOff, std::thread::id());
}

void PWTextureManager::loadTexture(PWTexture* texture) {
    // Returning early for a loaded texture keeps its bytes from being added twice; unloadTexture()
    // has the matching check, so additions and subtractions pair up.
    if (!texture || texture->loaded()) return;
    textureMemoryByteCount_ += int32_t(texture->load());
}

void PWTextureManager::unloadTexture(PWTexture* texture) {
    if (!texture || !texture->loaded()) return;
    textureMemoryByteCount_ -= int32_t(texture->unload());
}

void PWTextureManager::loadTextureNamed(const std::string& name) {
    // The temporary shared pointer lives until the end of the statement and keeps the texture
    // alive during the load. An unknown name gives null, which loadTexture() ignores.
    loadTexture(getTextureNamed(name).get());
}

void PWTextureManager::unloadTextureNamed(const std::string& name) {
    unloadTexture(getTextureNamed(name).get());
}

void PWTextureManager::loadAtlas(PWAtlas* atlas) {
    if (!atlas || atlas->loaded()) return;
    textureMemoryByteCount_ += int32_t(atlas->load());
}

void PWTextureManager::unloadAtlas(PWAtlas* atlas) {
    if (!atlas || !atlas->loaded()) return;
    textureMemoryByteCount_ -= int32_t(atlas->unload());
}

void PWTextureManager::initTexture(PWTexture* texture) const {
    if (!texture) return;
    texture->setFiltering(textureFiltering_);
    texture->setWrapping(GL_CLAMP_TO_EDGE);
    texture->setIBO(imageIndexBuffer_, imageIndexCount_);
}

// Vertex buffers

uint32_t PWTextureManager::limitForPrimitive(int32_t primitive) {
    // A type other than rectangles falls under the limit for lines.
    return primitive == PWVBO::kRectangles ? kMaxRectVertices : kMaxLineVertices;
}

// Sets up an interleaved vertex layout, zeroed memory for it and index buffers large enough to
// draw it. `vbo->data` must be null or memory from an earlier call, since it is freed here.
void PWTextureManager::initVBO(PWVBO* vbo, uint32_t allocate, int32_t primitive, bool texCoords, bool color,
                               bool isStatic) {
    if (!vbo) return;
    vbo->glDesignation = thread_.quadStore().newBufferName(thread_);
    vbo->primitiveType = primitive;
    vbo->isStatic = isStatic;
    vbo->hasTexData = texCoords;
    vbo->hasColorData = color;
    vbo->requireTexUpdate = texCoords;
    const uint32_t limit = limitForPrimitive(primitive);
    // A request for 0 vertices still gets 2, and one above the limit is cut down to it.
    vbo->allocated = allocate == 0 ? kMinAllocation : std::min(allocate, limit);
    vbo->dataStructOffsetP = 0;
    vbo->dataStructOffsetT = texCoords ? kPositionBytes : 0;
    // Colour follows whatever parts are present: at byte 16 of a 20-byte vertex with texture
    // coordinates, or at byte 8 of a 12-byte vertex without them.
    vbo->dataStructOffsetC = color ? (texCoords ? kPositionBytes + kTexCoordBytes : kPositionBytes) : 0;
    vbo->dataStructSize =
        uint8_t(kPositionBytes + (texCoords ? kTexCoordBytes : 0) + (color ? kColorBytes : 0));
    std::free(vbo->data);
    vbo->data = static_cast<uint8_t*>(std::calloc(vbo->allocated, vbo->dataStructSize));
    resizeIndexBufferForVBO(vbo);
}

// False also means that the memory was large enough already, so it is not in itself a sign of
// failure.
bool PWTextureManager::allocVBO(PWVBO* vbo, uint32_t count) {
    if (!growVBOMemory(vbo, count)) return false;
    resizeIndexBufferForVBO(vbo);
    return true;
}

bool PWTextureManager::growVBOMemory(PWVBO* vbo, uint32_t count) {
    if (!vbo) return false;
    const uint32_t limit = limitForPrimitive(vbo->primitiveType);
    uint32_t request = count == 0 ? kDefaultRequest : count;
    request = std::min(request, limit);
    // The count is capped even when the memory does not grow.
    vbo->count = std::min(vbo->count, limit);
    if (request <= vbo->allocated) return false;
    // Rounds to the next step strictly above the request, which leaves room to spare: 63 gives 64,
    // while 64 and 100 both give 128. The limit wins over the rounding.
    const uint32_t grown = std::min((request + kGrowStep) / kGrowStep * kGrowStep, limit);
    // The result goes into a local first: when realloc fails, the old block stays valid and the
    // record is left with its former size.
    auto* data = static_cast<uint8_t*>(std::realloc(vbo->data, size_t(grown) * vbo->dataStructSize));
    if (!data) return false;
    // realloc leaves the added part undefined, so it is zeroed to match the calloc in initVBO().
    // Growing from 64 to 128 vertices of 20 bytes clears 1280 bytes from byte 1280 on.
    std::memset(data + size_t(vbo->allocated) * vbo->dataStructSize, 0,
                size_t(grown - vbo->allocated) * vbo->dataStructSize);
    vbo->data = data;
    vbo->allocated = grown;
    // The added vertices have no texture coordinates until fillVBO() runs again.
    if (vbo->hasTexData) vbo->requireTexUpdate = true;
    return true;
}

void PWTextureManager::freeUnusedMemFromVBO(PWVBO* vbo) {
    if (!vbo) return;
    // Rounds the count up to a full step and keeps at least one: 0 and 64 give 64, 65 gives 128.
    // The shared index buffers are not shrunk, as other records may need them.
    const uint32_t target = std::max(kGrowStep, (vbo->count + kGrowStep - 1) / kGrowStep * kGrowStep);
    if (target >= vbo->allocated) return;
    auto* data = static_cast<uint8_t*>(std::realloc(vbo->data, size_t(target) * vbo->dataStructSize));
    if (!data) return;
    vbo->data = data;
    vbo->allocated = target;
}

void PWTextureManager::releaseVBO(PWVBO* vbo, PWThread& thread) {
    if (!vbo) return;
    if (vbo->glDesignation != 0) {
        // The name is captured by value and deleted after rendering, so the caller may dispose of
        // the record at once. The record itself is not freed here.
        const GLuint name = vbo->glDesignation;
        thread.runBlockAfterRendering([name] { glDeleteBuffers(1, &name); });
        vbo->glDesignation = 0;
    }
    std::free(vbo->data);
    // Clearing the pointer lets the record be released again or passed to initVBO() without a
    // second free.
    vbo->data = nullptr;
}

void PWTextureManager::fillVBO(PWVBO* vbo, const PWTexture* texture) {
    if (!vbo) return;
    // Cleared even when there is no texture, so the request for an update does not stay pending.
    vbo->requireTexUpdate = false;
    if (!texture || !vbo->hasTexData || !vbo->data) return;
    const CGPoint bl = texture->getDefaultTexCoordBottomLeft(), tr = texture->getDefaultTexCoordTopRight();
    // In the vertex order that the rectangle indices expect: bottom-left, bottom-right, top-left,
    // top-right. `bl` has the smaller v, at the top of the image, so the bottom vertices take
    // their v from `tr`.
    const float corners[4][2] = {{float(bl.x), float(tr.y)},
                                 {float(tr.x), float(tr.y)},
                                 {float(bl.x), float(bl.y)},
                                 {float(tr.x), float(bl.y)}};
    // Covers the allocated vertices and not just those counted, so rectangles added later already
    // have coordinates. A remainder of fewer than 4 is left alone: with 66 allocated, the last 2
    // are not written.
    for (uint32_t base = 0; base + 4 <= vbo->allocated; base += 4)
        for (uint32_t k = 0; k < 4; ++k)
            std::memcpy(vbo->data + size_t(base + k) * vbo->dataStructSize + vbo->dataStructOffsetT,
                        corners[k], sizeof corners[k]);
}

// A result of 0 tells the drawing methods to do nothing, which covers null, empty, unnamed and
// over-limit records as well as unknown primitive types.
uint32_t PWTextureManager::indexCountForVBO(const PWVBO* vbo) {
    if (!vbo || vbo->count == 0 || vbo->glDesignation == 0 ||
        vbo->count > limitForPrimitive(vbo->primitiveType))
        return 0;
    // Four vertices need six indices, so 8 vertices give 12. The count should be a multiple of 4
    // to describe whole rectangles.
    if (vbo->primitiveType == PWVBO::kRectangles) return vbo->count * 3 / 2;
    if (vbo->primitiveType == PWVBO::kLines) return vbo->count;
    return 0;
}

void PWTextureManager::finalizeVBO(PWVBO* vbo) {
    if (!vbo || vbo->count == 0 || vbo->glDesignation == 0 ||
        vbo->count > limitForPrimitive(vbo->primitiveType))
        return;
    thread_.runBlock([vbo] {
        glBindBuffer(GL_ARRAY_BUFFER, vbo->glDesignation);
        // Uploads the counted vertices and not the spare allocation. Changes to vbo->data after
        // this reach the GL buffer with the next call.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vbo->count) * vbo->dataStructSize, vbo->data,
                     vbo->isStatic ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
    });
}

void PWTextureManager::setPointers(const PWVBO* vbo) {
    const auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    // Has to come first: the pointers below are byte offsets into whichever buffer is bound.
    glBindBuffer(GL_ARRAY_BUFFER, vbo->glDesignation);
    glVertexPointer(2, GL_FLOAT, vbo->dataStructSize, offset(vbo->dataStructOffsetP));
    if (vbo->hasTexData) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, vbo->dataStructSize, offset(vbo->dataStructOffsetT));
    } else {
        // Client state outlasts a draw, so absent parts are switched off explicitly; otherwise GL
        // would go on reading the arrays of an earlier draw.
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (vbo->hasColorData) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, vbo->dataStructSize, offset(vbo->dataStructOffsetC));
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
    }
}

// Expects a record that indexCountForVBO() has accepted, which both callers check. The index type
// matches the GLushort data written by the resize methods.
void PWTextureManager::drawElements(const PWVBO* vbo) const {
    const uint32_t indices = indexCountForVBO(vbo);
    if (vbo->primitiveType == PWVBO::kRectangles) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, rectIndexBuffer_);
        glDrawElements(GL_TRIANGLES, GLsizei(indices), GL_UNSIGNED_SHORT, nullptr);
    } else {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, lineIndexBuffer_);
        glDrawElements(GL_LINES, GLsizei(indices), GL_UNSIGNED_SHORT, nullptr);
    }
}

void PWTextureManager::drawVBO(const PWVBO* vbo) const {
    if (indexCountForVBO(vbo) == 0) return;
    PWRenderBatch* batch = PWRenderBatch::active();
    // The batch may decline the vertices, in which case they are drawn directly below.
    if (batch && batch->addVertices(*vbo)) return;
    PWRenderBatch::beginDirectDraw();
    setPointers(vbo);
    drawElements(vbo);
}

// Draws into the texture's frame buffer, which createFrameBuffer() must have made, and replaces
// its former content. Without the extension nothing is drawn.
void PWTextureManager::drawVBO(const PWVBO* vbo, PWTexture* texture, const PWColor& color) {
    if (!texture || indexCountForVBO(vbo) == 0) return;
    thread_.runBlock([&] {
        const platform::GLExtensions& gl = platform::GLExtensions::get();
        if (!gl.glBindFramebufferOES) return;
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
        PWTextureTemplate::unbind();
        PWRenderBatch::beginDirectDraw(); // the frame's pending draws go to its own framebuffer first
        gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, texture->glFrameBuffer());
        glDisable(GL_BLEND);
        glColor4f(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glPushMatrix();
        // Turns the picture upside down, as v counts from the top of the image: a vertex is first
        // mirrored, then moved, so with a height of 64, y = 10 lands at 54.
        glTranslatef(0, GLfloat(texture->contentSize().height), 0);
        glScalef(1, -1, 1);
        setPointers(vbo);
        // Alpha is fixed at 1 whatever `color` holds. A record with colours of its own overrides
        // this value through the colour array.
        glColor4f(color.r(), color.g(), color.b(), 1);
        drawElements(vbo);
        glPopMatrix();
        glEnable(GL_BLEND);
        glColor4f(1, 1, 1, 1);
        gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, GLuint(previous));
        // The GL calls above went past the batch, so what it remembers of the state no longer
        // holds.
        PWRenderBatch::invalidateGlState();
    });
}

void PWTextureManager::drawTexture(PWTexture* texture, const platform::CGRect& rect) {
    if (!texture) return;
    texture->fillVBO(&tmpVBO_, rect, false);
    // The texture keeps this shared buffer after the call, so one with a buffer of its own needs
    // setVBO() again. The next drawTexture() overwrites the content.
    texture->setVBO(tmpVBO_);
    texture->draw();
}

void PWTextureManager::drawBlankTextureWithDynamicVBOinRect(const platform::CGRect& rect) {
    drawTexture(blankTexture_.get(), rect);
}

void PWTextureManager::resizeIndexBufferForVBO(const PWVBO* vbo) {
    if (!vbo) return;
    const bool rects = vbo->primitiveType == PWVBO::kRectangles;
    if (!rects && vbo->primitiveType != PWVBO::kLines) return;
    // Based on the allocation and not the count, so the count may rise within the allocated memory
    // without another check. 64 vertices need 96 indices as rectangles and 64 as lines.
    const uint32_t needed = rects ? vbo->allocated * 3 / 2 : vbo->allocated;
    const auto tooSmall = [&] { return (rects ? rectIndexBufferCount_ : lineIndexBufferCount_).load() < needed; };
    if (!tooSmall()) return;
    // Checked again under the GL lock, with the growth: records of two threads may grow at once.
    thread_.runBlock([&] {
        if (!tooSmall()) return;
        if (rects)
            resizeRectIndexBuffer(needed);
        else
            resizeLineIndexBuffer(needed);
    });
}

void PWTextureManager::resizeLineIndexBuffer(uint32_t count) {
    const uint32_t lines = std::min(count, kMaxIndices);
    std::vector<GLushort> indices(lines);
    // Plain counting, 0, 1, 2, 3 and so on, so that vertices 0 and 1 make the first line and 2 and
    // 3 the second.
    for (uint32_t i = 0; i < lines; ++i)
        indices[i] = GLushort(i);
    // The count changes with the buffer: no drawing or other growth sees one without the other.
    thread_.runBlock([&] {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, lineIndexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                     GL_STATIC_DRAW);
        lineIndexBufferCount_.store(lines);
    });
}

void PWTextureManager::resizeRectIndexBuffer(uint32_t count) {
    const uint32_t capped = std::min(count, kMaxIndices);
    const uint32_t rects = capped / kIndicesPerRect;
    std::vector<GLushort> indices(size_t(rects) * kIndicesPerRect);
    for (uint32_t k = 0; k < rects; ++k) {
        const auto b = GLushort(4 * k);
        // Two triangles that share the diagonal from b + 1 to b + 2. The second rectangle, with b
        // = 4, gets 4, 5, 6, 6, 5, 7.
        const GLushort pattern[kIndicesPerRect] = {
            b, GLushort(b + 1), GLushort(b + 2), GLushort(b + 2), GLushort(b + 1), GLushort(b + 3)};
        std::memcpy(&indices[size_t(k) * kIndicesPerRect], pattern, sizeof pattern);
    }
    thread_.runBlock([&] {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, rectIndexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                     GL_STATIC_DRAW);
        // The requested count is stored, not the number of indices written, so an allocation that
        // is no multiple of 4 does not trigger a new growth at each check. For 66 vertices it
        // records 99, while 96 indices for 16 whole rectangles exist.
        rectIndexBufferCount_.store(capped);
    });
}

} // namespace tonaro
