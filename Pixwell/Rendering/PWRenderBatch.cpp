#include "Pixwell/Rendering/PWRenderBatch.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Pixwell/Texturing/PWVBO.h"

namespace tonaro {

namespace {

thread_local PWRenderBatch* activeRenderBatch = nullptr;

constexpr float kBatchCellSize = 16;              // pixels per side of an overlap-grid cell
constexpr size_t kMaxPendingBatches = 64;         // more distinct batches draw what is pending
constexpr size_t kMaxStreamBuffers = 64;          // further flushes of a frame share the last buffer
constexpr size_t kMaxBatchVertices = 65532;       // whole quads addressable by 16-bit indices
constexpr uint32_t kMaxBatchedVboVertices = 1024; // larger buffers draw faster on their own
constexpr size_t kBatchIndicesPerQuad = 6;
/** Draws covering more cells than this are kept in one list, checked one by one, rather than
    recorded in each cell they cover. */
constexpr int kLargeDrawCells = 32;
constexpr size_t kMaxLargeDraws = 32; // further large draws go into the cells

/** x' = m x for a model-view matrix that keeps z at 0 and does no projection. */
bool batchMatrixIsFlat(const GLfloat* m) {
    return m[2] == 0 && m[6] == 0 && m[14] == 0 && m[3] == 0 && m[7] == 0 && m[15] == 1;
}

bool batchBoundsOverlap(const float* a, const float* b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

} // namespace

PWRenderBatch::PWRenderBatch() : src_(GL_ONE), dst_(GL_ONE_MINUS_SRC_ALPHA) {}

PWRenderBatch::~PWRenderBatch() {
    if (activeRenderBatch == this) activeRenderBatch = nullptr;
}

PWRenderBatch* PWRenderBatch::active() {
    return activeRenderBatch;
}

// Frame

void PWRenderBatch::beginFrame() {
    frame_ = {};
    used_ = 0;
    nextStream_ = 0;
    GLint value = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    texture_ = uint32_t(value);
    blend_ = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC, &value);
    src_ = uint32_t(value);
    glGetIntegerv(GL_BLEND_DST, &value);
    dst_ = uint32_t(value);
    gl_ = {texture_, blend_, src_, dst_};
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    columns_ = std::max(1, int(std::ceil(float(viewport[2]) / kBatchCellSize)));
    rows_ = std::max(1, int(std::ceil(float(viewport[3]) / kBatchCellSize)));
    if (cells_.size() < size_t(columns_ * rows_)) cells_.resize(size_t(columns_ * rows_));
    largeDraws_.reserve(kMaxLargeDraws);
    clearCells();
    activeRenderBatch = this;
}

void PWRenderBatch::endFrame() {
    flush();
    syncLogicalState();
    lastFrame_ = frame_;
    if (activeRenderBatch == this) activeRenderBatch = nullptr;
}

// GL state

void PWRenderBatch::bindTexture(uint32_t name) {
    PWRenderBatch* batch = active();
    if (batch && batch->batching()) {
        batch->texture_ = name;
        return;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    if (batch) {
        batch->texture_ = batch->gl_.texture = name;
        ++batch->frame_.stateChanges;
    }
}

void PWRenderBatch::setBlending(bool enabled) {
    PWRenderBatch* batch = active();
    if (batch && batch->batching()) {
        batch->blend_ = enabled;
        return;
    }
    if (enabled)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    if (batch) {
        batch->blend_ = enabled;
        batch->gl_.blend = enabled;
        ++batch->frame_.stateChanges;
    }
}

void PWRenderBatch::setBlendFunc(uint32_t src, uint32_t dst) {
    PWRenderBatch* batch = active();
    if (batch && batch->batching()) {
        batch->src_ = src;
        batch->dst_ = dst;
        return;
    }
    glBlendFunc(src, dst);
    if (batch) {
        batch->src_ = batch->gl_.src = src;
        batch->dst_ = batch->gl_.dst = dst;
        ++batch->frame_.stateChanges;
    }
}

void PWRenderBatch::noteTextureBoundOnGl(uint32_t name) {
    if (PWRenderBatch* batch = active()) batch->texture_ = batch->gl_.texture = name;
}

bool PWRenderBatch::blendsPremultiplied() const {
    return blend_ && src_ == GL_ONE && dst_ == GL_ONE_MINUS_SRC_ALPHA;
}

// Drawing

PWRenderBatch::Key PWRenderBatch::currentKey(bool lines) const {
    Key key;
    key.texture = texture_;
    key.blend = blend_;
    key.src = src_;
    key.dst = dst_;
    key.lines = lines;
    if (lines) glGetFloatv(GL_LINE_WIDTH, &key.lineWidth);
    return key;
}

bool PWRenderBatch::addQuad(const float* quad) {
    if (!batching()) return false;
    GLfloat m[16], c[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    if (!batchMatrixIsFlat(m)) return false;
    glGetFloatv(GL_CURRENT_COLOR, c);
    Vertex vertices[4];
    Bounds bounds{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (int k = 0; k < 4; ++k) {
        const float* in = quad + 4 * k;
        Vertex& v = vertices[k];
        v = {m[0] * in[0] + m[4] * in[1] + m[12],
             m[1] * in[0] + m[5] * in[1] + m[13],
             in[2],
             in[3],
             c[0],
             c[1],
             c[2],
             c[3]};
        bounds = {std::min(bounds.x0, v.x), std::min(bounds.y0, v.y), std::max(bounds.x1, v.x),
                  std::max(bounds.y1, v.y)};
    }
    place(currentKey(false), vertices, 4, bounds);
    return true;
}

bool PWRenderBatch::addVertices(const PWVBO& vbo) {
    if (!batching() || vbo.hasColorData || !vbo.data || vbo.count == 0 || vbo.count > kMaxBatchedVboVertices)
        return false;
    const bool lines = vbo.primitiveType == PWVBO::kLines;
    if (lines ? vbo.count % 2 != 0 : (vbo.primitiveType != PWVBO::kRectangles || vbo.count % 4 != 0))
        return false;
    GLfloat m[16], c[4], t[4] = {0, 0, 0, 1};
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    if (!batchMatrixIsFlat(m)) return false;
    glGetFloatv(GL_CURRENT_COLOR, c);
    if (!vbo.hasTexData) glGetFloatv(GL_CURRENT_TEXTURE_COORDS, t);
    const Key key = currentKey(lines);
    // Lines cover pixels beside their end points: their bounds grow by half the width and a pixel.
    const float pad = lines ? key.lineWidth / 2 + 1 : 0;
    Vertex vertices[kMaxBatchedVboVertices];
    Bounds bounds{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (uint32_t i = 0; i < vbo.count; ++i) {
        const uint8_t* at = vbo.data + size_t(i) * vbo.dataStructSize;
        float p[2], uv[2] = {t[0], t[1]};
        std::copy_n(reinterpret_cast<const float*>(at + vbo.dataStructOffsetP), 2, p);
        if (vbo.hasTexData) std::copy_n(reinterpret_cast<const float*>(at + vbo.dataStructOffsetT), 2, uv);
        Vertex& v = vertices[i];
        v = {m[0] * p[0] + m[4] * p[1] + m[12],
             m[1] * p[0] + m[5] * p[1] + m[13],
             uv[0],
             uv[1],
             c[0],
             c[1],
             c[2],
             c[3]};
        bounds = {std::min(bounds.x0, v.x - pad), std::min(bounds.y0, v.y - pad),
                  std::max(bounds.x1, v.x + pad), std::max(bounds.y1, v.y + pad)};
    }
    place(key, vertices, vbo.count, bounds);
    return true;
}

void PWRenderBatch::place(const Key& key, const Vertex* vertices, size_t count, Bounds bounds) {
    ++frame_.batchedDraws;
    const int latest = latestOverlap(bounds);
    size_t target = used_;
    for (size_t i = size_t(std::max(latest, 0)); i < used_; ++i)
        if (batches_[i].key == key && batches_[i].vertices.size() + count <= kMaxBatchVertices) {
            target = i;
            break;
        }
    if (target == used_) {
        if (used_ == kMaxPendingBatches) flush();
        target = used_++;
        if (batches_.size() < used_) batches_.emplace_back();
        batches_[target].key = key;
        batches_[target].vertices.clear();
    }
    auto& out = batches_[target].vertices;
    out.insert(out.end(), vertices, vertices + count);
    record(bounds, uint16_t(target));
}

void PWRenderBatch::cellRange(const Bounds& b, int& c0, int& r0, int& c1, int& r1) const {
    const auto cell = [](float v, int limit) {
        if (!(v > 0)) return 0; // also NaN
        return std::min(limit - 1, int(v / kBatchCellSize));
    };
    c0 = cell(b.x0, columns_);
    c1 = cell(b.x1, columns_);
    r0 = cell(b.y0, rows_);
    r1 = cell(b.y1, rows_);
}

bool PWRenderBatch::latestOverlapIn(const std::vector<CellEntry>& entries, const Bounds& bounds,
                                    int& latest) const {
    const int last = int(used_) - 1;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->batch <= latest || !batchBoundsOverlap(&it->bounds.x0, &bounds.x0)) continue;
        latest = it->batch;
        if (latest == last) return true;
    }
    return false;
}

int PWRenderBatch::latestOverlap(const Bounds& bounds) const {
    int latest = -1;
    if (latestOverlapIn(largeDraws_, bounds, latest)) return latest;
    int c0, r0, c1, r1;
    cellRange(bounds, c0, r0, c1, r1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (latestOverlapIn(cells_[size_t(r * columns_ + c)], bounds, latest)) return latest;
    return latest;
}

void PWRenderBatch::record(const Bounds& bounds, uint16_t batch) {
    int c0, r0, c1, r1;
    cellRange(bounds, c0, r0, c1, r1);
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > kLargeDrawCells && largeDraws_.size() < kMaxLargeDraws) {
        largeDraws_.push_back({bounds, batch});
        return;
    }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            auto& cell = cells_[size_t(r * columns_ + c)];
            if (cell.empty()) touchedCells_.push_back(uint32_t(r * columns_ + c));
            cell.push_back({bounds, batch});
        }
}

void PWRenderBatch::flush() {
    if (used_ == 0) return;
    size_t total = 0;
    for (size_t i = 0; i < used_; ++i)
        total += batches_[i].vertices.size();
    StreamBuffer& stream = nextStream(total);
    GLfloat color[4], lineWidth = 1;
    glGetFloatv(GL_CURRENT_COLOR, color);
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    glPushMatrix();
    glLoadIdentity();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // One upload of every batch's vertices, in order; the pointers move only when a batch
    // lies beyond what 16-bit indices reach from them, or off a quad's start.
    staging_.clear();
    for (size_t i = 0; i < used_; ++i)
        staging_.insert(staging_.end(), batches_[i].vertices.begin(), batches_[i].vertices.end());
    // A frame at rest repeats the last upload; writing a buffer that an earlier frame drew from
    // makes the driver finish that frame's work first.
    if (staging_.size() != stream.uploaded.size() ||
        std::memcmp(staging_.data(), stream.uploaded.data(), total * sizeof(Vertex)) != 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(total * sizeof(Vertex)), staging_.data());
        stream.uploaded.swap(staging_);
        ++frame_.uploads;
    }
    ++frame_.flushes;
    size_t first = 0, base = 0;
    bool pointed = false;
    for (size_t i = 0; i < used_; ++i) {
        const size_t count = batches_[i].vertices.size();
        const bool quads = !batches_[i].key.lines;
        if (!pointed || first + count - base > kMaxBatchVertices || (quads && (first - base) % 4 != 0)) {
            setPointers(first);
            base = first;
            pointed = true;
        }
        drawPending(batches_[i], first - base);
        first += count;
        batches_[i].vertices.clear();
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glLineWidth(lineWidth);
    glPopMatrix();
    glColor4f(color[0], color[1], color[2], color[3]); // an array of colours leaves the current one undefined
    used_ = 0;
    clearCells();
}

void PWRenderBatch::clearCells() {
    for (uint32_t index : touchedCells_)
        cells_[index].clear();
    touchedCells_.clear();
    largeDraws_.clear();
}

void PWRenderBatch::setPointers(size_t firstVertex) {
    const auto offset = [firstVertex](size_t field) {
        return reinterpret_cast<const void*>(firstVertex * sizeof(Vertex) + field);
    };
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), offset(offsetof(Vertex, x)));
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), offset(offsetof(Vertex, u)));
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), offset(offsetof(Vertex, r)));
}

void PWRenderBatch::drawPending(const Pending& batch, size_t fromPointers) {
    const Key& key = batch.key;
    const size_t count = batch.vertices.size();
    applyTexture(key.texture);
    applyBlending(key.blend);
    if (key.blend) applyBlendFunc(key.src, key.dst);
    ++frame_.drawCalls;
    if (key.lines) {
        glLineWidth(key.lineWidth);
        glDrawArrays(GL_LINES, GLint(fromPointers), GLsizei(count));
    } else {
        // The quad indices from the batch's first quad on name its vertices.
        const auto indices = reinterpret_cast<const void*>(fromPointers / 4 * kBatchIndicesPerQuad * sizeof(GLushort));
        glDrawElements(GL_TRIANGLES, GLsizei(count / 4 * kBatchIndicesPerQuad), GL_UNSIGNED_SHORT, indices);
    }
}

PWRenderBatch::StreamBuffer& PWRenderBatch::nextStream(size_t vertices) {
    if (indexBuffer_ == 0) {
        // Each quad as the two triangles its strip of four makes: (0, 1, 2) and (2, 1, 3).
        std::vector<GLushort> indices;
        indices.reserve(kMaxBatchVertices / 4 * kBatchIndicesPerQuad);
        for (size_t b = 0; b + 4 <= kMaxBatchVertices; b += 4)
            for (size_t k : {0, 1, 2, 2, 1, 3})
                indices.push_back(GLushort(b + k));
        glGenBuffers(1, &indexBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                     GL_STATIC_DRAW);
    }
    if (nextStream_ == streams_.size() && streams_.size() < kMaxStreamBuffers) {
        StreamBuffer& added = streams_.emplace_back();
        glGenBuffers(1, &added.name);
    }
    StreamBuffer& stream = streams_[std::min(nextStream_, streams_.size() - 1)];
    ++nextStream_;
    glBindBuffer(GL_ARRAY_BUFFER, stream.name);
    if (vertices > stream.capacity) {
        stream.capacity = std::max(vertices, 2 * stream.capacity);
        stream.uploaded.clear();
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stream.capacity * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
    }
    return stream;
}

void PWRenderBatch::applyTexture(uint32_t texture) {
    if (gl_.texture == texture) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    gl_.texture = texture;
    ++frame_.stateChanges;
}

void PWRenderBatch::applyBlending(bool blend) {
    if (gl_.blend == uint32_t(blend)) return;
    if (blend)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    gl_.blend = blend;
    ++frame_.stateChanges;
}

void PWRenderBatch::applyBlendFunc(uint32_t src, uint32_t dst) {
    if (gl_.src == src && gl_.dst == dst) return;
    glBlendFunc(src, dst);
    gl_.src = src;
    gl_.dst = dst;
    ++frame_.stateChanges;
}

void PWRenderBatch::syncLogicalState() {
    applyTexture(texture_);
    applyBlending(blend_);
    applyBlendFunc(src_, dst_);
}

void PWRenderBatch::prepareDirectDraw() {
    PWRenderBatch* batch = active();
    if (!batch || !batch->batching()) return;
    batch->flush();
    batch->syncLogicalState();
}

void PWRenderBatch::beginDirectDraw() {
    prepareDirectDraw();
    if (PWRenderBatch* batch = active()) ++batch->frame_.drawCalls;
}

void PWRenderBatch::invalidateGlState() {
    if (PWRenderBatch* batch = active()) batch->gl_ = {};
}

} // namespace tonaro
