#include "Pixwell/Texturing/PWTextureTemplate.h"

#include <GLES/gl.h>

#include <cstring>
#include <filesystem>

#include "Pixwell/Rendering/PWRenderBatch.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Touch/PWGeometry.h"
#include "platform/BitmapContext.h"
#include "platform/Image.h"

namespace tonaro {

namespace {

constexpr uint32_t kLargestPowerOfTwo = 0x80000000u;
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr const char* kPwtHeaderId = "PWT";
constexpr const char* kPwtPixelsId = "PIX";
constexpr uint32_t kPwtHeaderMinLength = 11;
constexpr uint8_t kPwtMaxKind = 2;
constexpr size_t kChunkIdLength = 3;

long fileLength(std::FILE* file) {
    const long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end;
}

uint32_t readBigEndian32(const uint8_t* b) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

platform::BitmapContext::Layout layoutForFormat(uint8_t format) {
    using Layout = platform::BitmapContext::Layout;
    switch (format) {
    case PWTextureTemplate::kPixelFormatRGBA5551:
        return Layout::RGB555;
    case PWTextureTemplate::kPixelFormatRGB565:
    case PWTextureTemplate::kPixelFormatRGB888:
        return Layout::RGBX8888;
    case PWTextureTemplate::kPixelFormatL8:
        return Layout::G8;
    case PWTextureTemplate::kPixelFormatA8:
        return Layout::A8;
    default:
        return Layout::RGBA8888;
    }
}

struct GlFormat {
    GLenum format;
    GLenum type;
};

GlFormat glFormatFor(uint8_t format) {
    switch (format) {
    case PWTextureTemplate::kPixelFormatRGBA4444:
        return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case PWTextureTemplate::kPixelFormatRGBA5551:
        return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
    case PWTextureTemplate::kPixelFormatRGB565:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case PWTextureTemplate::kPixelFormatRGB888:
        return {GL_RGB, GL_UNSIGNED_BYTE};
    case PWTextureTemplate::kPixelFormatL8:
        return {GL_LUMINANCE, GL_UNSIGNED_BYTE};
    case PWTextureTemplate::kPixelFormatA8:
        return {GL_ALPHA, GL_UNSIGNED_BYTE};
    case PWTextureTemplate::kPixelFormatLA88:
        return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
    default:
        return {GL_RGBA, GL_UNSIGNED_BYTE};
    }
}

} // namespace

bool pathHasExtension(const std::string& path, const char* ext) {
    const size_t n = std::strlen(ext);
    return path.size() > n && path[path.size() - n - 1] == '.' && path.compare(path.size() - n, n, ext) == 0;
}

std::string pathWithExtension(const std::string& path, const char* ext) {
    return std::filesystem::path(path).replace_extension(ext).string();
}

PWTextureTemplate::PWTextureTemplate(PWThread* thread)
    : thread_(thread ? thread : &PWThread::sharedInstance()), filtering_(GL_LINEAR),
      wrapping_(GL_CLAMP_TO_EDGE) {}

PWTextureTemplate::~PWTextureTemplate() {
    PWTextureTemplate::unload();
}

std::string PWTextureTemplate::descriptionPrefix() const {
    const std::string name =
        filepath_.empty() ? std::string() : std::filesystem::path(filepath_).filename().string();
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "<%s | Name = %s | gl# = %i | size = %.1fx%.1f -> %.1fx%.1f",
                  className(), name.c_str(), int(glDesignation_), contentSize_.width, contentSize_.height,
                  size_.width, size_.height);
    return buffer;
}

std::string PWTextureTemplate::description() const {
    return descriptionPrefix() + ">";
}

void PWTextureTemplate::setFiltering(int32_t filtering) {
    filtering_ = filtering == GL_NEAREST ? GL_NEAREST : GL_LINEAR;
}

uint32_t PWTextureTemplate::bytesPerPixel(uint8_t pixelFormat) {
    switch (pixelFormat) {
    case kPixelFormatRGBA8888:
        return 4;
    case kPixelFormatRGB888:
        return 3;
    case kPixelFormatRGBA4444:
    case kPixelFormatRGBA5551:
    case kPixelFormatRGB565:
    case kPixelFormatLA88:
        return 2;
    case kPixelFormatL8:
    case kPixelFormatA8:
        return 1;
    default:
        return 0;
    }
}

uint32_t PWTextureTemplate::getByteSize() const {
    return uint32_t(size_.width) * uint32_t(size_.height) * bytesPerPixel(pixelFormat_);
}

uint32_t PWTextureTemplate::makePowerOfTwo(uint32_t value) {
    if (value == 0) return 0;
    if (value > kLargestPowerOfTwo) return kLargestPowerOfTwo;
    uint32_t power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

platform::CGSize PWTextureTemplate::getPngSize(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return {};
    uint8_t signature[8];
    if (std::fread(signature, 1, 8, file.get()) != 8 || std::memcmp(signature, kPngSignature, 8) != 0)
        return {};
    uint8_t header[8];
    while (std::fread(header, 1, 8, file.get()) == 8) {
        const uint32_t length = readBigEndian32(header);
        if (std::memcmp(header + 4, "IHDR", 4) == 0) {
            uint8_t dims[8];
            if (std::fread(dims, 1, 8, file.get()) != 8) return {};
            return {double(readBigEndian32(dims)), double(readBigEndian32(dims + 4))};
        }
        if (std::fseek(file.get(), long(length) + 4, SEEK_CUR) != 0) return {};
    }
    return {};
}

// GL

void PWTextureTemplate::preheat() {
    static const GLfloat kVertices[] = {-2, -2, -1, -2, -2, -1, -1, -1};
    static const GLfloat kTexCoords[] = {0, 1, 1, 1, 0, 0, 1, 0};
    thread_->runBlock([] {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glVertexPointer(2, GL_FLOAT, 0, kVertices);
        glTexCoordPointer(2, GL_FLOAT, 0, kTexCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    });
}

void PWTextureTemplate::loadData(const void* data) {
    thread_->runBlock([this, data] {
        if (loaded_) unload();
        GLuint name = 0;
        glGenTextures(1, &name);
        glDesignation_ = name;
        glBindTexture(GL_TEXTURE_2D, name);
        PWRenderBatch::noteTextureBoundOnGl(name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filtering_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filtering_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapping_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapping_);
        if (pixelFormat_ >= kPixelFormatRGBA8888 && pixelFormat_ <= kMaxPixelFormat) {
            const GlFormat gl = glFormatFor(pixelFormat_);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GLint(gl.format), GLsizei(size_.width), GLsizei(size_.height), 0,
                         gl.format, gl.type, data);
            if (filtering_ == GL_LINEAR) thread_->renderBatch().noteLinearTexture(name, int(size_.width), int(size_.height));
        }
        loaded_ = true; // with the texture, under the GL lock the drawing holds
    });
}

uint32_t PWTextureTemplate::unload() {
    loaded_ = false;
    if (glDesignation_ == 0) return 0;
    const GLuint name = glDesignation_;
    thread_->runBlockAfterRendering([name, thread = thread_] {
        thread->renderBatch().forgetTexture(name);
        glDeleteTextures(1, &name);
    });
    glDesignation_ = 0;
    return getByteSize();
}

void PWTextureTemplate::bind() {
    PWRenderBatch::bindTexture(glDesignation_);
}

void PWTextureTemplate::unbind() {
    PWRenderBatch::bindTexture(0);
}

// Image conversion

bool PWTextureTemplate::convertImageToRaw(std::vector<uint8_t>& out) {
    std::string path = filepath_;
    if (!pathHasExtension(path, "png") && !pathHasExtension(path, "jpg"))
        path = pathWithExtension(path, "png");
    // Decoded and drawn on the caller's thread: the platform's image decoding and bitmap
    // drawing need no main thread, and the render thread must never wait for it.
    const std::optional<platform::Image> image = platform::Image::readFile(path);
    if (!image) return false;
    if (pixelFormat_ == kPixelFormatUnknown) readPixelFormat(*image);
    return convertImage(*image, out);
}

bool PWTextureTemplate::convertImage(const platform::Image& image, std::vector<uint8_t>& out) {
    contentSize_ = {double(image.width), double(image.height)};
    size_ = {double(makePowerOfTwo(uint32_t(image.width))), double(makePowerOfTwo(uint32_t(image.height)))};
    double drawScale = 1;
    while (size_.width > kMaxTextureSide || size_.height > kMaxTextureSide) {
        size_.width /= 2;
        size_.height /= 2;
        contentSize_.width /= 2;
        contentSize_.height /= 2;
        drawScale /= 2;
    }
    std::unique_ptr<platform::BitmapContext> context = createCGContext();
    if (!context) return false;
    context->clear();
    context->translate(0, size_.height - contentSize_.height);
    if (drawScale != 1) context->scale(drawScale, drawScale);
    context->drawImage(image, platform::CGRectMake(0, 0, image.width, image.height));
    out = context->pixels();
    applyPixelFormatToData(out);
    return !out.empty();
}

std::unique_ptr<platform::BitmapContext> PWTextureTemplate::createCGContext() const {
    if (pixelFormat_ == kPixelFormatUnknown || pixelFormat_ > kMaxPixelFormat) return nullptr;
    auto context = std::make_unique<platform::BitmapContext>(int(size_.width), int(size_.height),
                                                             layoutForFormat(pixelFormat_));
    if (!context->valid()) return nullptr;
    return context;
}

void PWTextureTemplate::applyPixelFormatToData(std::vector<uint8_t>& data) const {
    const size_t pixels = size_t(size_.width) * size_t(size_.height);
    switch (pixelFormat_) {
    case kPixelFormatRGBA4444:
    case kPixelFormatRGB565: {
        if (data.size() < pixels * 4) return;
        std::vector<uint8_t> out(pixels * 2);
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t* p = &data[i * 4];
            const uint16_t v =
                pixelFormat_ == kPixelFormatRGBA4444
                    ? uint16_t((p[0] >> 4) << 12 | (p[1] >> 4) << 8 | (p[2] >> 4) << 4 | (p[3] >> 4))
                    : uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
            out[i * 2] = uint8_t(v);
            out[i * 2 + 1] = uint8_t(v >> 8);
        }
        data = std::move(out);
        break;
    }
    case kPixelFormatRGBA5551:
        for (size_t i = 0; i + 1 < data.size() && i / 2 < pixels; i += 2) {
            const uint16_t v = uint16_t(data[i] | data[i + 1] << 8);
            const uint16_t converted = uint16_t(2 * v + 1);
            data[i] = uint8_t(converted);
            data[i + 1] = uint8_t(converted >> 8);
        }
        break;
    case kPixelFormatRGB888:
    case kPixelFormatLA88: {
        if (data.size() < pixels * 4) return;
        const bool rgb = pixelFormat_ == kPixelFormatRGB888;
        std::vector<uint8_t> out(pixels * (rgb ? 3 : 2));
        uint8_t* o = out.data();
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t* p = &data[i * 4];
            *o++ = p[0];
            if (rgb)
                *o++ = p[1], *o++ = p[2];
            else
                *o++ = p[3];
        }
        data = std::move(out);
        break;
    }
    default:
        break;
    }
}

void PWTextureTemplate::readPixelFormat(const platform::Image& image) {
    if (!image.hasColourSpace)
        pixelFormat_ = kPixelFormatA8;
    else if (image.isGrey)
        pixelFormat_ = image.hasAlpha ? kPixelFormatLA88 : kPixelFormatL8;
    else if (!image.hasAlpha && image.bitsPerPixel == 16)
        pixelFormat_ = kPixelFormatRGBA5551;
    else if (image.hasAlpha)
        pixelFormat_ = highQuality_ ? kPixelFormatRGBA8888 : kPixelFormatRGBA4444;
    else
        pixelFormat_ = highQuality_ ? kPixelFormatRGB888 : kPixelFormatRGB565;
}

// Packed texture file

PWTextureTemplate::File PWTextureTemplate::openPwtFile() const {
    if (filepath_.empty()) return nullptr;
    File file(std::fopen(pathWithExtension(filepath_, "pwt").c_str(), "rb"));
    if (!file) return nullptr;
    if (readPwtChunkId(file.get()) != kPwtHeaderId) return nullptr;
    std::rewind(file.get());
    return file;
}

bool PWTextureTemplate::readPwtUInt32(std::FILE* file, uint32_t& value) {
    uint8_t b[4];
    if (std::fread(b, 1, 4, file) != 4) return false;
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool PWTextureTemplate::readPwtUInt16(std::FILE* file, uint16_t& value) {
    uint8_t b[2];
    if (std::fread(b, 1, 2, file) != 2) return false;
    value = uint16_t(b[0] | b[1] << 8);
    return true;
}

std::string PWTextureTemplate::readPwtChunkId(std::FILE* file) {
    char id[kChunkIdLength];
    if (std::fread(id, 1, kChunkIdLength, file) != kChunkIdLength) return {};
    return std::string(id, kChunkIdLength);
}

uint64_t PWTextureTemplate::pwtBytesLeft(std::FILE* file) {
    const long here = std::ftell(file);
    const long end = fileLength(file);
    return here < 0 || end < here ? 0 : uint64_t(end - here);
}

bool PWTextureTemplate::forwardPwt(std::FILE* file, const char* id) {
    if (!file || !id) return false;
    std::rewind(file);
    const long end = fileLength(file);
    for (;;) {
        const std::string chunk = readPwtChunkId(file);
        if (chunk.empty() || std::ferror(file)) return false;
        if (chunk == id) return true;
        uint32_t length = 0;
        if (!readPwtUInt32(file, length)) return false;
        const long payloadStart = std::ftell(file);
        if (payloadStart < 0 || long(length) >= end - payloadStart) return false;
        if (std::fseek(file, long(length), SEEK_CUR) != 0) return false;
    }
}

bool PWTextureTemplate::readPwtHeader(std::FILE* file) {
    if (!file) return false;
    std::rewind(file);
    if (readPwtChunkId(file) != kPwtHeaderId) return false;
    uint32_t length = 0;
    uint8_t kind[3];
    if (!readPwtUInt32(file, length) || length < kPwtHeaderMinLength) return false;
    if (std::fread(kind, 1, 3, file) != 3) return false;
    if (kind[0] > kPwtMaxKind || kind[1] != 0 || kind[2] > kMaxPixelFormat) return false;
    uint16_t sides[4];
    for (uint16_t& side : sides)
        if (!readPwtUInt16(file, side)) return false;
    pixelFormat_ = kind[2];
    size_ = {double(sides[0]), double(sides[1])};
    contentSize_ = {double(sides[2]), double(sides[3])};
    for (uint16_t side : sides)
        if (side > kMaxTextureSide) return false;
    return true;
}

std::optional<std::vector<uint8_t>> PWTextureTemplate::readPwtPixels(std::FILE* file) const {
    if (!forwardPwt(file, kPwtPixelsId)) return std::nullopt;
    uint32_t length = 0;
    if (!readPwtUInt32(file, length) || length == 0 || length < getByteSize()) return std::nullopt;
    // The length comes from the file: never allocate more than the file can hold.
    if (uint64_t(length) > pwtBytesLeft(file)) return std::nullopt;
    std::vector<uint8_t> pixels(length);
    if (std::fread(pixels.data(), 1, length, file) != length) return std::nullopt;
    return pixels;
}

} // namespace tonaro
