#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tonaro {

struct PWVBO;

/** Collects the textured quads and lines of one frame and draws those that share a
    texture and blending from one vertex buffer in one call, colours and transforms in the
    vertex data. A draw may move ahead of earlier draws of other batches only where it
    covers none of their pixels, so the picture is the one drawing each quad in turn gives.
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
        uint32_t stateChanges = 0; // texture bindings, blending on/off, blend factors
        uint32_t batchedDraws = 0; // quads and vertex buffers that went into batches
        uint32_t flushes = 0;      // runs of pending batches drawn
        uint32_t uploads = 0;      // of those, the runs whose vertices went to GL
    };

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
    /** GL context current. Takes the GL state as it is and becomes active(). */
    void beginFrame();
    /** Draws what is pending, leaves the logical state on GL, ends active(). */
    void endFrame();
    const FrameStats& lastFrameStats() const { return lastFrame_; }

    // GL state; outside a frame these go to GL at once

    static void bindTexture(uint32_t name);
    static void setBlending(bool enabled);
    static void setBlendFunc(uint32_t src, uint32_t dst);
    /** An upload bound `name` on GL itself. */
    static void noteTextureBoundOnGl(uint32_t name);
    /** The logical blending is the premultiplied "over" (GL_ONE, GL_ONE_MINUS_SRC_ALPHA). */
    bool blendsPremultiplied() const;

    // Drawing

    /** Queues a quad (x, y, u, v from bottom-left, bottom-right, top-left, top-right) in the
        bound texture, the current colour and model-view matrix; false when it must be drawn
        directly. */
    bool addQuad(const float* quad);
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
        bool operator==(const Key&) const = default;
    };
    struct Bounds {
        float x0, y0, x1, y1;
    };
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
    /** What GL holds; kUnknown where foreign code may have changed it. */
    struct GlState {
        static constexpr uint32_t kUnknown = 0xffffffff;
        uint32_t texture = kUnknown;
        uint32_t blend = kUnknown; // 0 or 1
        uint32_t src = kUnknown, dst = kUnknown;
    };

    bool batching() const { return enabled_; }
    Key currentKey(bool lines) const;
    /** Places the vertices in the earliest batch of their key that no overlapped draw follows. */
    void place(const Key& key, const Vertex* vertices, size_t count, Bounds bounds);
    int latestOverlap(const Bounds& bounds) const;
    /** Raises `latest` to the latest batch of `entries` that `bounds` overlaps; true when that is
        the last batch, which nothing can exceed. */
    bool latestOverlapIn(const std::vector<CellEntry>& entries, const Bounds& bounds, int& latest) const;
    void record(const Bounds& bounds, uint16_t batch);
    void cellRange(const Bounds& bounds, int& c0, int& r0, int& c1, int& r1) const;
    void flush();
    void clearCells();
    /** Points the arrays at the vertex buffer from `firstVertex` on. */
    void setPointers(size_t firstVertex);
    /** `fromPointers`: the batch's first vertex counted from where the arrays point. */
    void drawPending(const Pending& batch, size_t fromPointers);
    /** The next flush's vertex buffer, bound, holding at least `vertices`. */
    StreamBuffer& nextStream(size_t vertices);
    void applyTexture(uint32_t texture);
    void applyBlending(bool blend);
    void applyBlendFunc(uint32_t src, uint32_t dst);
    void syncLogicalState();

    bool enabled_ = true;
    // Logical state: what GL would hold had every draw gone to GL at once.
    uint32_t texture_ = 0;
    bool blend_ = true;
    uint32_t src_ = 0, dst_ = 0;
    GlState gl_;

    std::vector<Pending> batches_;
    std::vector<Vertex> staging_; // the pending vertices in one run for the upload
    std::vector<StreamBuffer> streams_;
    size_t nextStream_ = 0; // the frame's flushes so far
    size_t used_ = 0;
    std::vector<std::vector<CellEntry>> cells_;
    std::vector<uint32_t> touchedCells_; // cells holding entries
    std::vector<CellEntry> largeDraws_;  // draws over many cells, in the order they came
    int columns_ = 0, rows_ = 0;
    uint32_t indexBuffer_ = 0;
    FrameStats frame_, lastFrame_;
};

} // namespace tonaro
