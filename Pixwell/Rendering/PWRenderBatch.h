#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Pixwell/Rendering/PWRenderBatchCover.h"

namespace tonaro {

struct PWVBO;

/** Collects the textured quads and lines of one frame and draws those that share a
    texture and blending from one vertex buffer in one call, colours and transforms in the
    vertex data. A draw may move ahead of earlier draws of other batches only where it
    covers none of their pixels, so the picture is the one drawing each quad in turn gives.
    A quad of one opaque colour draws without blending where blending would keep nothing of
    what lies below. Quads that a later quad drawn without blending covers whole are left out,
    and large quads of one colour, and pictures' quads, leave out the pixels such a quad
    covers: the pixels stay the same and are filled once. Quads that lay a linearly filtered
    texture's texels one per pixel, texel centres on pixel centres, sample it nearest: the
    same texels for less work.
    The GL state it owns (texture binding, blending) is kept logically during a frame and
    set on GL only when a draw needs it and it differs.

    Code that draws on GL itself during a frame calls prepareDirectDraw() first; children of
    a group that are neither nodes nor groups get that call from the group. Render thread. */
class PWRenderBatch final {
public:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    /** What one frame issued on GL. */
    struct FrameStats {
        uint32_t drawCalls = 0;
        uint32_t stateChanges = 0; // texture bindings, blending on/off, blend factors, texture environment
        uint32_t batchedDraws = 0; // quads and vertex buffers that went into batches
        uint32_t flushes = 0;      // runs of pending batches drawn
        uint32_t uploads = 0;      // of those, the runs whose vertices went to GL
        uint32_t cutQuads = 0;     // quads drawn without the pixels later opaque quads cover
        uint32_t hiddenQuads = 0;  // quads left out whole: later opaque quads set all their pixels
        uint32_t handovers = 0;    // flushes of many vertices handed to the rasteriser mid-frame
        uint32_t nearestDraws = 0; // draw calls that sampled linear textures nearest, texels one per pixel
    };
    /** Quads a frame queues before it draws them and lets the rasteriser start on them. */
    static constexpr size_t kHandoverQuads = 1500;

    PWRenderBatch();
    ~PWRenderBatch();
    PWRenderBatch(const PWRenderBatch&) = delete;
    PWRenderBatch& operator=(const PWRenderBatch&) = delete;

    /** The batch of the frame being drawn on the calling thread; nullptr outside a frame. */
    static PWRenderBatch* active();

    // Frame

    /** Off: every draw goes to GL at once, as it comes (for comparisons); YES at first. */
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    /** Pending quads past which the batch draws them and hands them to the rasteriser, whose
        threads then fill those pixels while the frame goes on; 0: only when a draw or the
        frame's end needs it. */
    void setHandoverQuads(size_t quads) { handoverQuads_ = quads; }
    /** GL context current. Takes the GL state as it is and becomes active(). */
    void beginFrame();
    /** Draws what is pending, leaves the logical state on GL, ends active(). */
    void endFrame();
    const FrameStats& lastFrameStats() const { return lastFrame_; }
    /** Whether a picture may read `texels` back in this frame: the first always, the rest
        while the frame reads back less than a screen, so a whole view's spread over frames. */
    bool takeReadback(size_t texels);

    // GL state; outside a frame these go to GL at once

    static void bindTexture(uint32_t name);
    static void setBlending(bool enabled);
    static void setBlendFunc(uint32_t src, uint32_t dst);
    /** An upload bound `name` on GL itself. */
    static void noteTextureBoundOnGl(uint32_t name);
    /** The logical blending is the premultiplied "over" (GL_ONE, GL_ONE_MINUS_SRC_ALPHA). */
    bool blendsPremultiplied() const;

    // Textures

    /** GL lock held. Texture `name` holds `width` x `height` texels, filtered linearly both ways. */
    void noteLinearTexture(uint32_t name, int width, int height);
    /** GL lock held. Texture `name` is deleted. */
    void forgetTexture(uint32_t name);

    // Drawing

    /** How a quad's texels give its colour. */
    enum class Texels {
        kModulated, // by the current colour, as every direct draw does
        kAsTheyAre, // a picture: RGBA texels laid one per pixel, nearest, shown unchanged
    };
    /** Queues a quad (x, y, u, v from bottom-left, bottom-right, top-left, top-right) in the
        bound texture, the current colour and model-view matrix; false when it must be drawn
        directly. */
    bool addQuad(const float* quad, Texels texels = Texels::kModulated);
    /** After a quad was queued: the part of it, in the quad's coordinates, whose pixels it
        sets to opaque texels, so that earlier draws may leave those pixels out. */
    void addOpaqueArea(float x0, float y0, float x1, float y1);
    /** Queues the vertices of a rectangle or line buffer without colours; false when it
        must be drawn directly. */
    bool addVertices(const PWVBO& vbo);
    /** Before drawing on GL directly: draws what is pending and puts the logical state on GL. */
    static void prepareDirectDraw();
    /** prepareDirectDraw() for a draw call of Pixwell's own, which the frame counts. */
    static void beginDirectDraw();
    /** After foreign code ran: what GL holds is not known any more. */
    static void invalidateGlState();

private:
    struct Key {
        uint32_t texture = 0;
        uint32_t src = 0, dst = 0;
        float lineWidth = 1;
        bool blend = true;
        bool lines = false;
        bool texelsAsTheyAre = false;
        bool texelsOnePerPixel = false; // of a linearly filtered texture, centres on pixel centres
        bool operator==(const Key&) const = default;
    };
    using Bounds = PWRenderBatchCover::Rect;
    struct Pending {
        Key key;
        std::vector<Vertex> vertices;
    };
    /** The vertex buffer of one flush: the n-th flush of every frame writes the n-th buffer,
        so no flush overwrites vertices that earlier draws of its frame still read (the driver
        would wait for them), and each buffer of a frame at rest repeats its last upload. */
    struct StreamBuffer {
        uint32_t name = 0;
        size_t capacity = 0;
        std::vector<Vertex> uploaded; // what the buffer holds
    };
    struct CellEntry {
        Bounds bounds;
        uint16_t batch;
    };
    /** Where a quad lies in the pending batches: drawn after every quad at a lower place. */
    struct QuadPlace {
        uint16_t batch;
        uint32_t vertex;
        bool operator<(const QuadPlace& other) const {
            return batch != other.batch ? batch < other.batch : vertex < other.vertex;
        }
    };
    /** A quad drawn without blending: the whole pixels it sets, [x0, x1) x [y0, y1). */
    struct Occluder {
        QuadPlace at;
        Bounds pixels; // whole numbers
    };
    /** A quad whose pixels may be left out where a later occluder sets them. */
    struct Cullee {
        QuadPlace at;
        Bounds bounds;
        bool uniform; // every vertex alike but its position; else a picture's quad
    };
    /** The pieces of a cullee that stay, at `first` in cutVertices_. */
    struct Cut {
        QuadPlace at;
        size_t first, count;
    };
    /** The size in texels of a linearly filtered texture. */
    struct TexelGrid {
        float width, height;
    };
    /** What GL holds; kUnknown where foreign code may have changed it. */
    struct GlState {
        static constexpr uint32_t kUnknown = 0xffffffff;
        uint32_t texture = kUnknown;
        uint32_t blend = kUnknown; // 0 or 1
        uint32_t src = kUnknown, dst = kUnknown;
        uint32_t texelsAsTheyAre = kUnknown; // 0: the frame's texture environment, 1: replace
    };

    bool batching() const { return enabled_; }
    Key currentKey(bool lines) const;
    /** Drops the blending of a quad that would keep nothing of the destination: one colour
        (texture 0 draws no texels) at full alpha. */
    static void dropNeedlessBlending(Key& key, float alpha);
    /** Places the vertices in the earliest batch of their key that no overlapped draw follows. */
    void place(const Key& key, const Vertex* vertices, size_t count, Bounds bounds);
    /** Whether the last pending batch is the only one of `key`, with room for `count` more
        vertices: the place the search by overlaps would find. */
    bool onlyLastBatchHas(const Key& key, size_t count) const;
    int latestOverlap(const Bounds& bounds) const;
    /** Raises `latest` to the latest batch of `entries` that `bounds` overlaps; true when that is
        the last batch, which nothing can exceed. */
    bool latestOverlapIn(const std::vector<CellEntry>& entries, const Bounds& bounds, int& latest) const;
    void record(const Bounds& bounds, uint16_t batch);
    void cellRange(const Bounds& bounds, int& c0, int& r0, int& c1, int& r1) const;
    void flush();
    void clearCells();
    /** Notes the quads of `count` vertices just placed at `at` that may hide or be hidden. */
    void noteCover(const Key& key, const Vertex* vertices, size_t count, QuadPlace at);
    /** Notes an occluder over the whole pixels inside `bounds`. */
    void addOccluder(QuadPlace at, const Bounds& bounds);
    /** Whether one vertex unit is one pixel, offset by whole pixels, for the draws pending. */
    static bool onPixelGrid();
    /** Whether each quad of `count` vertices lays the texels of a noted linear `texture` one per
        pixel, texel centres on pixel centres, at whole-pixel corners. */
    bool laysTexelsOnePerPixel(uint32_t texture, const Vertex* vertices, size_t count) const;
    /** Whether the pending draws of texels one per pixel may sample nearest: on the pixel grid,
        no texture matrix, one sample a pixel. */
    bool samplesNearestAlike() const;
    /** Leaves out the quads that later occluders hide whole and replaces every other cullee
        by its pieces that no later occluder covers. */
    void cutHiddenPixels();
    /** Whether one occluder placed after `at` holds every pixel within `bounds`. */
    bool hiddenWhole(QuadPlace at, const Bounds& bounds) const;
    /** Notes an empty cut for every quad of the pending batches that an occluder hides whole. */
    void leaveOutHiddenQuads();
    /** Notes the pieces of each cullee that stays in part. */
    void cutCullees();
    /** The pieces of `cullee` outside `covering`, appended to cutVertices_; false when
        there would be too many. */
    bool cut(const Cullee& cullee, const std::vector<Bounds>& covering);
    /** Rebuilds one batch's vertices with the cuts from `first` on that fall in it; returns
        the first cut past it. */
    size_t applyCuts(size_t first);
    /** Points the arrays at the vertex buffer from `firstVertex` on. */
    void setPointers(size_t firstVertex);
    /** `fromPointers`: the batch's first vertex counted from where the arrays point. */
    void drawPending(const Pending& batch, size_t fromPointers);
    /** The next flush's vertex buffer, bound, holding at least `vertices`. */
    StreamBuffer& nextStream(size_t vertices);
    void applyTexture(uint32_t texture);
    void applyBlending(bool blend);
    void applyBlendFunc(uint32_t src, uint32_t dst);
    /** The texture environment: texels as they are, or the frame's modulation by the colour. */
    void applyTexels(bool asTheyAre);
    /** The bound texture's filtering, both ways. */
    void applyFiltering(int filter);
    void syncLogicalState();

    bool enabled_ = true;
    size_t handoverQuads_ = kHandoverQuads;
    size_t readBack_ = 0; // texels pictures read back in this frame
    // Logical state: what GL would hold had every draw gone to GL at once.
    uint32_t texture_ = 0;
    bool blend_ = true;
    uint32_t src_ = 0, dst_ = 0;
    GlState gl_;
    int frameEnvironment_[3] = {}; // the texture environment's mode and combiners at the frame's start
    int frameShadeModel_ = 0;
    bool multisampled_ = false; // the frame's framebuffer
    bool nearestAllowed_ = false; // in the flush being drawn

    std::unordered_map<uint32_t, TexelGrid> linearTextures_; // by GL name
    std::vector<Pending> batches_;
    std::vector<Vertex> staging_; // the pending vertices in one run for the upload
    std::vector<StreamBuffer> streams_;
    size_t nextStream_ = 0; // the frame's flushes so far
    size_t used_ = 0;
    size_t pendingVertices_ = 0; // in the pending batches
    std::vector<std::vector<CellEntry>> cells_;
    std::vector<uint32_t> touchedCells_; // cells holding entries
    std::vector<CellEntry> largeDraws_;  // draws over many cells, in the order they came
    std::vector<Occluder> occluders_;    // of the pending batches
    QuadPlace lastQuad_{0, 0};
    bool lastQuadPending_ = false;
    std::vector<Cullee> cullees_;
    std::vector<Cut> cuts_;
    Bounds occluded_{};                  // the bounds of every occluder pending
    std::vector<Vertex> cutVertices_, rebuilt_;
    std::vector<Bounds> covering_, pieces_;
    PWRenderBatchCover cover_;
    int columns_ = 0, rows_ = 0;
    uint32_t indexBuffer_ = 0;
    FrameStats frame_, lastFrame_;
};

} // namespace tonaro
