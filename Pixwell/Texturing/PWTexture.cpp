/*
 * Turns a file, a platform image, an empty size or one region of an atlas into a GL texture and
 * draws it as a strip of four vertices. Loading establishes the sizes, from which the texture
 * coordinates follow, and the geometry methods join those coordinates with a rectangle into a
 * quad. fillVBO() records the quad in the thread's quad store; draw() looks it up there and either
 * hands it to the active batch or uploads and draws it directly. An atlas entry shares the GL
 * texture of its atlas, so loading, binding and clipping branch on atlas_.
 */
#include "Pixwell/Texturing/PWTexture.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cmath>
#include <filesystem>

#include "Pixwell/Rendering/PWQuadStore.h"
#include "Pixwell/Rendering/PWRenderBatch.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Texturing/PWAtlas.h"
#include "platform/Bundle.h"
#include "platform/GLExtensions.h"
#include "platform/Image.h"
#include "platform/Paths.h"

namespace tonaro {

namespace {

// Searched in this order; a packed file is ready for upload, so it comes first.
constexpr const char* kImageExtensions[] = {"pwt", "png", "jpg"};
constexpr uint32_t kQuadVertices = 4; // a strip of 0, 1, 2, 3
constexpr GLsizei kVertexStride = 4 * sizeof(float);

// The error_code overload keeps this from throwing: a path that cannot be examined counts as no
// file.
bool fileExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

float roundToEven(float value) {
    return std::nearbyint(value);
}

} // namespace

PWTexture::PWTexture(PWThread* thread) : PWTextureTemplate(thread) {}

PWTexture::PWTexture(std::string filepath, PWThread* thread) : PWTextureTemplate(thread) {
    // Read before the move below, which leaves `filepath` without a dependable value.
    isPwt_ = pathHasExtension(filepath, "pwt");
    filepath_ = std::move(filepath);
}

PWTexture::~PWTexture() {
    if (glFrameBuffer_ != 0) {
        // Copied into the block by value, because this object is gone by the time rendering has
        // ended.
        const GLuint frameBuffer = glFrameBuffer_;
        thread_->runBlockAfterRendering([frameBuffer] {
            if (auto deleteFramebuffers = platform::GLExtensions::get().glDeleteFramebuffersOES)
                deleteFramebuffers(1, &frameBuffer);
        });
    }
    if (atlas_) glDesignation_ = 0; // the atlas owns the GL texture
}

// Creation

std::shared_ptr<PWTexture> PWTexture::initEmptyWithSize(CGSize size, PWThread* thread) {
    auto texture = std::make_shared<PWTexture>(thread);
    texture->pixelFormat_ = kPixelFormatRGBA8888;
    texture->size_ = size;
    // Content and texture size are equal, so the initial coordinates from 0 to 1 already cover the
    // image.
    texture->contentSize_ = size;
    texture->loadData(nullptr);
    return texture;
}

std::shared_ptr<PWTexture> PWTexture::initWithFilepath(const std::string& path, PWThread* thread) {
    if (path.empty() || !fileExists(path)) return nullptr;
    return std::make_shared<PWTexture>(path, thread);
}

std::string PWTexture::findFileNamed(const std::string& name, const platform::Bundle& bundle) {
    if (name.empty()) return {};
    // The bundle's images win over any other folder; folders that others can write into
    // (Documents, which the file server fills, the working folder, temp) are not searched.
    for (const char* ext : kImageExtensions)
        if (auto path = bundle.resourcePath(name, ext)) return path->string();
    for (const char* ext : kImageExtensions) {
        // The extension is appended, not substituted: "a.b" is looked up as "a.b.pwt", then
        // "a.b.png", then "a.b.jpg".
        const std::filesystem::path path = platform::libraryFolder() / (name + "." + ext);
        if (fileExists(path)) return path.string();
    }
    return {};
}

std::shared_ptr<PWTexture> PWTexture::initWithFilename(const std::string& name, PWThread* thread) {
    const std::string path = findFileNamed(name, platform::Bundle::main());
    if (path.empty()) return nullptr;
    return std::make_shared<PWTexture>(path, thread);
}

std::shared_ptr<PWTexture> PWTexture::initWithAtlas(std::shared_ptr<PWAtlas> atlas, uint16_t index) {
    if (!atlas || index >= atlas->numTextures()) return nullptr;
    auto texture = std::make_shared<PWTexture>(&atlas->renderThread());
    texture->setAtlasEntry(std::move(atlas), index);
    return texture;
}

// Takes over the atlas's properties as they are at this moment and works out the four texture
// coordinates of the entry's region.
void PWTexture::setAtlasEntry(std::shared_ptr<PWAtlas> atlas, uint16_t index) {
    isPwt_ = atlas->isPwt();
    highQuality_ = atlas->highQuality();
    filtering_ = atlas->filtering();
    pixelFormat_ = atlas->pixelFormat();
    glDesignation_ = atlas->glDesignation();
    // Set whether or not the atlas itself is loaded; load() asks the atlas and not this flag.
    loaded_ = true;
    autoBinding_ = true;
    wrapping_ = GL_CLAMP_TO_EDGE;
    indexBuffer_ = vertexBuffer_ = 0;
    filepath_ = atlas->getNameOfTexture(index);
    size_ = contentSize_ = atlas->getSizeOfTexture(index);
    rotated_ = atlas->isTextureRotated(index);
    trimOffset_ = atlas->getTrimOffsetOfTexture(index);
    trimSize_ = atlas->getTrimSizeOfTexture(index);
    // A trim size with a zero side means no trimming, as does one equal to the full size. With a
    // size of 100x80, a trim size of 60x80 counts as trimmed.
    trimmed_ = trimSize_.width != 0 && trimSize_.height != 0 && trimSize_ != size_;

    const CGPoint pos = atlas->getPosOfTexture(index);
    const CGSize region = trimmed_ ? trimSize_ : size_;
    const double aw = atlas->size().width, ah = atlas->size().height;
    const auto x0 = float(pos.x / aw), y0 = float(pos.y / ah);
    // v grows down the image, so the bottom vertices take the larger y1. A 64x32 region at (0, 0)
    // of a 256x256 atlas gives x1 = 0.25 and y1 = 0.125.
    if (!rotated_) {
        const auto x1 = float((pos.x + region.width) / aw), y1 = float((pos.y + region.height) / ah);
        defaultTexCoords_ = {x0, y1, x1, y1, x0, y0, x1, y0};
    } else {
        // A rotated region lies on its side, so width and height change places: 64x32 takes up
        // 32x64 in the atlas. Going left to right across the quad then moves along v, and going
        // from bottom to top moves along u.
        const auto x1 = float((pos.x + region.height) / aw), y1 = float((pos.y + region.width) / ah);
        defaultTexCoords_ = {x0, y0, x0, y1, x1, y0, x1, y1};
    }
    // Moved last, since everything above still reads through `atlas`.
    atlas_ = std::move(atlas);
}

std::string PWTexture::description() const {
    char coordinates[96];
    std::snprintf(coordinates, sizeof coordinates, " | Coordinates = (%.1f, %.1f)>",
                  double(defaultTexCoords_[2]), double(defaultTexCoords_[3]));
    return descriptionPrefix() + coordinates;
}

// Properties

void PWTexture::setWrapping(int32_t wrapping) {
    wrapping_ = wrapping == GL_REPEAT ? GL_REPEAT : GL_CLAMP_TO_EDGE;
}

void PWTexture::setFilepath(const std::string& path) {
    if (path.empty() || !fileExists(path)) return;
    // Done while atlas_ is still set, so that an entry leaves the GL texture shared with its
    // siblings alone.
    if (loaded_) unload();
    if (atlas_) {
        glDesignation_ = 0;
        atlas_.reset();
    }
    // Nothing is loaded here; the new file is read by the next load().
    filepath_ = path;
    isPwt_ = pathHasExtension(path, "pwt");
    pixelFormat_ = kPixelFormatUnknown;
    glDesignation_ = 0;
}

CGPoint PWTexture::getDefaultTexCoordBottomLeft() const {
    // These belong to the third vertex, the quad's top-left. For a texture loaded from a file they
    // are (0, 0), because v starts at the top of the image.
    return {defaultTexCoords_[4], defaultTexCoords_[5]};
}

CGPoint PWTexture::getDefaultTexCoordTopRight() const {
    return {defaultTexCoords_[2], defaultTexCoords_[3]};
}

// Loading

uint32_t PWTexture::load() {
    // An atlas that is already loaded yields 0, so a caller summing the results over several
    // entries counts its bytes once.
    if (atlas_) return atlas_->loaded() ? 0 : atlas_->load();
    if (filepath_.empty()) return 0;
    loadImage();
    return getByteSize();
}

uint32_t PWTexture::unload() {
    // Other entries may still be drawing from the same GL texture, so it is released through the
    // atlas and not from here.
    if (atlas_) return 0;
    return PWTextureTemplate::unload();
}

void PWTexture::bind() {
    if (atlas_)
        atlas_->bind();
    else
        PWTextureTemplate::bind();
}

// Each failing step returns before the upload, which leaves the texture coordinates as they were.
// The header has to be read before the pixels, from the same open file.
void PWTexture::loadImage() {
    std::vector<uint8_t> pixels;
    if (isPwt_) {
        File file = openPwtFile();
        if (!file || !readPwtHeader(file.get())) return;
        std::optional<std::vector<uint8_t>> data = readPwtPixels(file.get());
        if (!data) return;
        pixels = std::move(*data);
    } else if (!convertImageToRaw(pixels)) {
        return;
    }
    loadData(pixels.data());
    // Comes after reading and uploading, because it divides the content size by the texture size.
    calculateDefaultTextureCoords();
}

void PWTexture::loadFromUIImage(const platform::Image& image, const std::string& pseudoFilePath) {
    // Drawn on the caller's thread: the platform's bitmap drawing needs no main thread.
    std::vector<uint8_t> pixels;
    readPixelFormat(image);
    // A failed conversion returns before the path and the coordinates change.
    if (!convertImage(image, pixels)) return;
    loadData(pixels.data());
    filepath_ = pseudoFilePath;
    isPwt_ = false;
    calculateDefaultTextureCoords();
}

// Limits the coordinates to the part of the texture that holds the image: content of 100x50 in a
// 128x64 texture gives 0.78125 both ways. Neither side of size_ may be zero here, as both are
// divisors.
void PWTexture::calculateDefaultTextureCoords() {
    const float cx = float(contentSize_.width / size_.width), cy = float(contentSize_.height / size_.height);
    defaultTexCoords_ = {0, cy, cx, cy, 0, 0, cx, 0};
}

// Attaches the GL name held at this moment, so the texture has to be uploaded first. Without the
// frame buffer extension glFrameBuffer_ stays 0.
void PWTexture::createFrameBuffer() {
    thread_->runBlock([this] {
        const platform::GLExtensions& gl = platform::GLExtensions::get();
        if (!gl.glGenFramebuffersOES) return;
        GLint previous = 0;
        // Remembered and bound again at the end; otherwise later drawing would land in this
        // texture.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
        GLuint frameBuffer = 0;
        gl.glGenFramebuffersOES(1, &frameBuffer);
        glFrameBuffer_ = frameBuffer;
        gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, frameBuffer);
        if (gl.glFramebufferTexture2DOES)
            gl.glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D,
                                         glDesignation_, 0);
        gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, GLuint(previous));
    });
}

// Geometry

PWTexture::Edges PWTexture::edgesForRect(const CGRect& rect, bool scaleTrimOffset) const {
    if (!trimmed_)
        return {float(rect.origin.x), float(rect.origin.y), float(rect.origin.x + rect.size.width),
                float(rect.origin.y + rect.size.height)};
    // The trimmed image sits at its offset from the centred position, scaled with the rectangle.
    const float tx = float(rect.size.width / size_.width), ty = float(rect.size.height / size_.height);
    // Take a 100x100 entry trimmed to 60x40 with offset (5, 0), over a 200x200 rectangle at the
    // origin. Scaled, left is (5 + 20) * 2 = 50 and right is 50 + 120 = 170. Unscaled, left is 25
    // and right is 25 + 200 * 60 / 100 = 145.
    const float ox = scaleTrimOffset ? tx : 1, oy = scaleTrimOffset ? ty : 1;
    Edges e;
    // Just the offset is rounded to whole units; a fractional rectangle origin stays fractional,
    // and so does the scaled width.
    e.left =
        float(rect.origin.x) + roundToEven(float(trimOffset_.x + (size_.width - trimSize_.width) / 2) * ox);
    e.bottom =
        float(rect.origin.y) + roundToEven(float(trimOffset_.y + (size_.height - trimSize_.height) / 2) * oy);
    e.right = e.left + (scaleTrimOffset ? float(trimSize_.width) * tx
                                        : float(rect.size.width * trimSize_.width / size_.width));
    e.top = e.bottom + (scaleTrimOffset ? float(trimSize_.height) * ty
                                        : float(rect.size.height * trimSize_.height / size_.height));
    return e;
}

PWTexture::Quad PWTexture::quadForRect(const CGRect& rect) const {
    const Edges e = edgesForRect(rect, true);
    const auto& t = defaultTexCoords_;
    return {e.left, e.bottom, t[0], t[1], e.right, e.bottom, t[2], t[3],
            e.left, e.top,    t[4], t[5], e.right, e.top,    t[6], t[7]};
}

PWTexture::Quad PWTexture::quadForRect(const CGRect& rect, const CGRect& clipping) const {
    const Edges e = edgesForRect(rect, false);
    const double qx = clipping.origin.x, qy = clipping.origin.y, qw = clipping.size.width,
                 qh = clipping.size.height;
    float uLeft, uRight, vBottom, vTop;
    if (!atlas_) {
        // The second vertex holds the far corner of the content, so the fractions cover the image
        // and not the padding around it. `clipping` counts from the bottom while v runs down,
        // hence 1 - qy: with v = 1, y = 0.25 and height 0.5 the quad runs from 0.75 at its bottom
        // to 0.25 at its top.
        const double u = defaultTexCoords_[2], v = defaultTexCoords_[3];
        uLeft = float(qx * u);
        uRight = float((qx + qw) * u);
        vBottom = float((1 - qy) * v);
        vTop = float((1 - qy - qh) * v);
    } else {
        // For an atlas entry filepath_ holds its name in the atlas, which leads back to its
        // region.
        const CGPoint pos = atlas_->getPosOfTexture(atlas_->getIndexOfTextureNamed(filepath_));
        CGSize region = trimmed_ ? trimSize_ : contentSize_;
        if (rotated_) region = {region.height, region.width};
        const double aw = atlas_->size().width, ah = atlas_->size().height;
        uLeft = float((pos.x + qx * region.width) / aw);
        uRight = float((pos.x + (qx + qw) * region.width) / aw);
        vBottom = float((pos.y + (1 - qy) * region.height) / ah);
        vTop = float((pos.y + (1 - qy - qh) * region.height) / ah);
    }
    return {e.left, e.bottom, uLeft, vBottom, e.right, e.bottom, uRight, vBottom,
            e.left, e.top,    uLeft, vTop,    e.right, e.top,    uRight, vTop};
}

void PWTexture::upload(const uint32_t* vbo, const Quad& quad, bool isStatic) {
    // The GL buffer is written when the quad is drawn on its own; batches draw the copy.
    struct Fill {
        PWQuadStore& store;
        const uint32_t* vbo;
        const Quad& quad;
        bool isStatic;
    } fill{thread_->quadStore(), vbo, quad, isStatic};
    // The block refers to locals of this call, so it depends on runBlock() having run it before
    // returning.
    thread_->runBlock([&fill] { fill.store.store(*fill.vbo, fill.quad, fill.isStatic); });
}

void PWTexture::fillVBO(const uint32_t* vbo, const CGRect& rect, bool isStatic) {
    if (vbo) upload(vbo, quadForRect(rect), isStatic);
}

void PWTexture::fillVBO(const uint32_t* vbo, const CGRect& rect, bool isStatic, const CGRect& clipping) {
    if (vbo) upload(vbo, quadForRect(rect, clipping), isStatic);
}

void PWTexture::setIBO(uint32_t indexBuffer, uint32_t count) {
    indexBuffer_ = indexBuffer;
    indexCount_ = count;
}

void PWTexture::draw() {
    // Both names have to be set through setIBO() and setVBO() first; with either missing, nothing
    // is drawn.
    if (indexBuffer_ == 0 || vertexBuffer_ == 0) return;
    // Binding comes before the batch is offered the quad, so that the quad goes with this texture.
    if (autoBinding_) bind();
    PWQuadStore& store = thread_->quadStore();
    PWQuadStore::Entry* copy = store.find(vertexBuffer_);
    PWRenderBatch* batch = PWRenderBatch::active();
    // Joining the batch takes a recorded copy and exactly four indices, as the copy holds four
    // vertices. If addQuad() declines, the quad is drawn directly below.
    if (batch && copy && indexCount_ == kQuadVertices && batch->addQuad(copy->quad.data())) return;
    PWRenderBatch::beginDirectDraw();
    // A buffer without a recorded copy is drawn with whatever GL already holds for it.
    if (copy) store.upload(vertexBuffer_, *copy);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // The vertices carry no colours, so an array left enabled by an earlier draw would be read
    // from the wrong data.
    glDisableClientState(GL_COLOR_ARRAY);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // With a buffer bound to GL_ARRAY_BUFFER, the pointers are byte offsets into it, so the
    // binding has to come first. Position starts at byte 0 and texture coordinates at byte 8 of
    // each 16-byte vertex.
    glVertexPointer(2, GL_FLOAT, kVertexStride, nullptr);
    glTexCoordPointer(2, GL_FLOAT, kVertexStride, reinterpret_cast<const void*>(2 * sizeof(float)));
    // The index buffer given to setIBO() must hold single bytes, unlike the 16-bit ones used for
    // PWVBO drawing.
    glDrawElements(GL_TRIANGLE_STRIP, GLsizei(indexCount_), GL_UNSIGNED_BYTE, nullptr);
}

} // namespace tonaro
