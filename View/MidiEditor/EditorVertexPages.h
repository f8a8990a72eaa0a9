#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Pixwell/Texturing/PWVBO.h"
#include "Pixwell/Rendering/PWPictureCache.h"

namespace tonaro {

class PWTexture;
class PWTextureManager;

/** Figures of a fixed number of vertices (note bodies, outlines, bars) in as many vertex
    buffers as 16-bit indices need: a buffer holds at most the texture manager's limit for its
    primitive, so a region of many notes takes several. Render thread, under the GL lock and its
    node's lock. */
class EditorVertexPages {
public:
    EditorVertexPages(uint32_t figureVertices, int32_t primitive, bool texCoords, bool color);
    ~EditorVertexPages();
    EditorVertexPages(const EditorVertexPages&) = delete;
    EditorVertexPages& operator=(const EditorVertexPages&) = delete;

    /** Sets up the first buffer (64 vertices). */
    void init(PWTextureManager& manager);
    void release(PWTextureManager& manager);

    /** Grows the buffers to hold `figures`; the memory kept is never shrunk here. */
    void reserve(PWTextureManager& manager, uint32_t figures);
    /** The buffer and first vertex of figure `index`; nullptr beyond what was reserved. */
    PWVBO* figure(uint32_t index, uint32_t& first);
    /** The figures in use from the first on; the buffers' counts follow. */
    void setFigures(uint32_t figures);
    uint32_t figures() const { return figures_; }

    /** Texture coordinates of the buffers that need them. */
    void fillTexture(const PWTexture* texture);
    void upload(PWTextureManager& manager);
    /** Each buffer in use, in order; the caller binds the texture and sets the colour. */
    void draw(const PWTextureManager& manager) const;
    /** Every vertex in use into `bounds`. */
    void include(PWPictureCache::Bounds& bounds) const;
    void freeUnusedMemory();

    size_t pageCount() const { return pages_.size(); }
    /** A page; an empty record beyond the pages (page 0 exists once initialised). */
    const PWVBO& page(size_t index) const;
    uint32_t figuresPerPage() const { return perPage_; }

private:
    uint32_t figureVertices_;
    int32_t primitive_;
    bool texCoords_, color_;
    uint32_t perPage_;
    uint32_t figures_ = 0;
    std::vector<std::unique_ptr<PWVBO>> pages_;
};

} // namespace tonaro
