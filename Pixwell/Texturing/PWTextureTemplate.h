#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace platform {
class BitmapContext;
struct Image;
} // namespace platform

namespace tonaro {

class PWThread;

/** The base of textures and atlases: file, GL name, sizes, pixel format, filtering and
    wrapping; loading and unloading; image conversion into GL pixel formats; and the reader
    of the packed texture file ("pwt": three-byte chunk ids, uint32 lengths, little-endian). */
class PWTextureTemplate {
public:
    /** Pixel formats: GL format and type of each upload. */
    enum PixelFormat : uint8_t {
        kPixelFormatUnknown = 0,
        kPixelFormatRGBA8888 = 1,
        kPixelFormatRGBA4444 = 2,
        kPixelFormatRGBA5551 = 3,
        kPixelFormatRGB565 = 4,
        kPixelFormatRGB888 = 5,
        kPixelFormatL8 = 6,
        kPixelFormatA8 = 7,
        kPixelFormatLA88 = 8,
    };
    static constexpr uint8_t kMaxPixelFormat = kPixelFormatLA88;
    /** Largest texture side. */
    static constexpr uint32_t kMaxTextureSide = 4096;

    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    using File = std::unique_ptr<std::FILE, FileCloser>;

    /** GL work goes to `thread` (the shared render thread when null). */
    explicit PWTextureTemplate(PWThread* thread = nullptr);
    /** Unloads first. */
    virtual ~PWTextureTemplate();
    PWTextureTemplate(const PWTextureTemplate&) = delete;
    PWTextureTemplate& operator=(const PWTextureTemplate&) = delete;

    /** "<class | Name = file | gl# = n | size = content -> texture>". */
    virtual std::string description() const;

    // Accessors

    const std::string& filepath() const { return filepath_; }
    bool isPwt() const { return isPwt_; }
    uint32_t glDesignation() const { return glDesignation_; }
    bool loaded() const { return loaded_; }
    const platform::CGSize& size() const { return size_; }
    void setSize(platform::CGSize size) { size_ = size; }
    const platform::CGSize& contentSize() const { return contentSize_; }
    void setContentSize(platform::CGSize size) { contentSize_ = size; }
    bool highQuality() const { return highQuality_; }
    void setHighQuality(bool highQuality) { highQuality_ = highQuality; }
    int32_t filtering() const { return filtering_; }
    /** GL_NEAREST stays, anything else becomes GL_LINEAR. */
    void setFiltering(int32_t filtering);
    int32_t wrapping() const { return wrapping_; }
    virtual void setWrapping(int32_t wrapping) { wrapping_ = wrapping; }
    uint8_t pixelFormat() const { return pixelFormat_; }
    void setPixelFormat(uint8_t format) { pixelFormat_ = format; }
    PWThread& renderThread() const { return *thread_; }

    // Sizes

    /** size width × height × bytes per pixel; 0 for format 0. */
    uint32_t getByteSize() const;
    static uint32_t bytesPerPixel(uint8_t pixelFormat);
    /** The smallest power of two not below `value`; 0 gives 0; above 2^31 gives 2^31. */
    static uint32_t makePowerOfTwo(uint32_t value);
    /** Pixel size from a PNG file's header; 0 × 0 when it cannot tell. */
    static platform::CGSize getPngSize(const std::string& path);

    // GL

    /** Draws the bound texture once outside the visible area, so GL prepares it. */
    void preheat();
    /** Uploads `data` (null: storage without pixels) in the pixel format at `size`. */
    void loadData(const void* data);
    /** Removes the texture from GL after the current frame; the byte size it had. */
    virtual uint32_t unload();
    virtual void bind();
    /** Binds no texture. */
    static void unbind();

    // Image conversion

    /** Reads `filepath` as an image and converts it; false without pixel data. */
    bool convertImageToRaw(std::vector<uint8_t>& out);
    /** Steps 4 to 7 of the conversion on a decoded image: sizes, halving, drawing. */
    bool convertImage(const platform::Image& image, std::vector<uint8_t>& out);
    /** A bitmap context for the pixel format at `size`; nullptr for format 0. */
    std::unique_ptr<platform::BitmapContext> createCGContext() const;
    /** Converts context pixels into the pixel format. */
    void applyPixelFormatToData(std::vector<uint8_t>& data) const;
    /** Chooses the pixel format for `image`. */
    void readPixelFormat(const platform::Image& image);

    // Packed texture file

    /** Opens the "pwt" file beside `filepath` when it starts with "PWT"; null otherwise. */
    File openPwtFile() const;
    /** Little-endian integers of the packed file; false at its end. */
    static bool readPwtUInt32(std::FILE* file, uint32_t& value);
    static bool readPwtUInt16(std::FILE* file, uint16_t& value);
    /** The next three bytes; empty at the end of the file. */
    static std::string readPwtChunkId(std::FILE* file);
    /** Bytes between the position and the end of the file. */
    static uint64_t pwtBytesLeft(std::FILE* file);
    /** Positions the file behind the id of the first chunk `id`; false when there is none. */
    static bool forwardPwt(std::FILE* file, const char* id);
    /** Reads the header into pixelFormat, size and contentSize; false outside its limits. */
    bool readPwtHeader(std::FILE* file);
    /** The "PIX" payload; nullopt when missing, shorter than the header's pixels, or longer
        than the file. */
    std::optional<std::vector<uint8_t>> readPwtPixels(std::FILE* file) const;

protected:
    virtual const char* className() const { return "PWTextureTemplate"; }
    /** The "<class | Name = … | size = …" part that the subclasses extend. */
    std::string descriptionPrefix() const;

    PWThread* thread_;
    std::string filepath_;
    bool isPwt_ = false;
    platform::CGSize size_;
    platform::CGSize contentSize_;
    uint32_t glDesignation_ = 0;
    std::atomic<bool> loaded_{false}; // read by the drawing; loads and unloads may come from any thread
    bool highQuality_ = true;
    int32_t filtering_;
    int32_t wrapping_;
    uint8_t pixelFormat_ = kPixelFormatUnknown;
};

/** Whether `path` ends in ".ext" (case sensitive). */
bool pathHasExtension(const std::string& path, const char* ext);
/** `path` with its extension replaced (or added). */
std::string pathWithExtension(const std::string& path, const char* ext);

} // namespace tonaro
