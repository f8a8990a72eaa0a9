#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Pixwell/Texturing/PWTextureTemplate.h"
#include "Pixwell/Touch/PWGeometry.h"

namespace platform {
class Bundle;
struct Image;
} // namespace platform

namespace tonaro {

class PWAtlas;

/** A texture that nodes draw: from a file, an image, an empty size or an atlas entry. It
    knows its texture coordinates and writes and draws its four vertices (bottom-left,
    bottom-right, top-left, top-right; x, y, u, v each) for a rectangle. */
class PWTexture : public PWTextureTemplate {
public:
    /** Four vertices of x, y, u, v. */
    using Quad = std::array<float, 16>;

    explicit PWTexture(PWThread* thread = nullptr);
    /** A texture of `filepath`, neither checked nor loaded (icons that carry a path). */
    explicit PWTexture(std::string filepath, PWThread* thread = nullptr);
    ~PWTexture() override;

    // Creation

    /** Format 1 of exactly `size`, uploaded without pixels. */
    static std::shared_ptr<PWTexture> initEmptyWithSize(CGSize size, PWThread* thread = nullptr);
    /** nullptr when no file exists at `path`. */
    static std::shared_ptr<PWTexture> initWithFilepath(const std::string& path, PWThread* thread = nullptr);
    /** Searches the bundle, then the Library folder, for name.pwt, .png or .jpg; nullptr
        when none exists. */
    static std::shared_ptr<PWTexture> initWithFilename(const std::string& name, PWThread* thread = nullptr);
    /** The path initWithFilename() takes, searching `bundle` as the main bundle; empty
        when none. */
    static std::string findFileNamed(const std::string& name, const platform::Bundle& bundle);
    /** A texture showing one entry of `atlas`; nullptr for no atlas or an index out of range. */
    static std::shared_ptr<PWTexture> initWithAtlas(std::shared_ptr<PWAtlas> atlas, uint16_t index);

    std::string description() const override;

    // Properties

    /** GL_REPEAT stays, anything else becomes GL_CLAMP_TO_EDGE. */
    void setWrapping(int32_t wrapping) override;
    /** When a file exists at `path`: unloads, drops the atlas and takes the path. */
    void setFilepath(const std::string& path);
    const std::shared_ptr<PWAtlas>& atlas() const { return atlas_; }
    bool rotated() const { return rotated_; }
    bool trimmed() const { return trimmed_; }
    const CGSize& trimSize() const { return trimSize_; }
    const CGPoint& trimOffset() const { return trimOffset_; }
    bool autoBinding() const { return autoBinding_; }
    void setAutoBinding(bool autoBinding) { autoBinding_ = autoBinding; }
    uint32_t indexBuffer() const { return indexBuffer_; }
    uint32_t indexCount() const { return indexCount_; }
    uint32_t vertexBuffer() const { return vertexBuffer_; }
    uint32_t glFrameBuffer() const { return glFrameBuffer_; }
    const std::array<float, 8>& defaultTexCoords() const { return defaultTexCoords_; }
    /** (u, v) of the image's top-left in texture space: the smallest coordinates. */
    CGPoint getDefaultTexCoordBottomLeft() const;
    /** (u, v) of the image's bottom-right in texture space: the largest coordinates. */
    CGPoint getDefaultTexCoordTopRight() const;

    // Loading

    /** Loads; the bytes added to GL (an atlas entry: its atlas's, when it loaded it). */
    uint32_t load();
    /** An atlas entry: nothing, 0. */
    uint32_t unload() override;
    /** An atlas entry binds its atlas. */
    void bind() override;
    void loadImage();
    /** Converts and uploads `image`; `pseudoFilePath` becomes the path. */
    void loadFromUIImage(const platform::Image& image, const std::string& pseudoFilePath);
    void calculateDefaultTextureCoords();
    /** A frame buffer with this texture as its colour attachment. */
    void createFrameBuffer();

    // Geometry

    /** The vertices over `rect`, trimmed entries placed within it. */
    Quad quadForRect(const CGRect& rect) const;
    /** The vertices over `rect` showing the part `clipping` (fractions of the content,
        origin bottom-left). */
    Quad quadForRect(const CGRect& rect, const CGRect& clipping) const;
    /** Records quadForRect() as the content of the buffer *vbo names (read when the GL task
        runs); the GL buffer is written when the quad is drawn on its own. */
    void fillVBO(const uint32_t* vbo, const CGRect& rect, bool isStatic);
    void fillVBO(const uint32_t* vbo, const CGRect& rect, bool isStatic, const CGRect& clipping);
    void setIBO(uint32_t indexBuffer, uint32_t count);
    void setVBO(uint32_t vertexBuffer) { vertexBuffer_ = vertexBuffer; }
    /** Render thread. Draws the quad; the caller sets translation, colour and blending. In a
        frame the quad joins the frame's batch when its buffer was filled by fillVBO(). */
    void draw();

protected:
    const char* className() const override { return "PWTexture"; }

private:
    struct Edges {
        float left, bottom, right, top;
    };
    /** Where the image lies over `rect`; the clipped fill does not scale the trim offset. */
    Edges edgesForRect(const CGRect& rect, bool scaleTrimOffset) const;
    void upload(const uint32_t* vbo, const Quad& quad, bool isStatic);
    void setAtlasEntry(std::shared_ptr<PWAtlas> atlas, uint16_t index);

    std::shared_ptr<PWAtlas> atlas_;
    bool rotated_ = false;
    bool trimmed_ = false;
    CGSize trimSize_;
    CGPoint trimOffset_;
    bool autoBinding_ = true;
    uint32_t indexBuffer_ = 0;
    uint32_t indexCount_ = 0;
    uint32_t vertexBuffer_ = 0;
    std::array<float, 8> defaultTexCoords_{0, 1, 1, 1, 0, 0, 1, 0};
    uint32_t glFrameBuffer_ = 0;
};

} // namespace tonaro
