/*
 * Collects quads, rectangles and lines during a frame and draws them in few GL calls, grouped by
 * the state they need. addQuad() and addVertices() transform vertices on the CPU and hand them to
 * place(), which picks a pending batch that keeps overlapping draws in order; flush() removes
 * hidden pixels, uploads the vertices and draws batch by batch. Two records of GL state run side
 * by side: the logical one that callers set, and gl_, what GL was last given. Code that draws by
 * itself must call prepareDirectDraw() first, which flushes and brings GL to the logical state.
 */
#include "Pixwell/Rendering/PWRenderBatch.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Pixwell/Texturing/PWVBO.h"

namespace tonaro {

namespace {

// One active batch per thread: the static state setters reach it through active(), and on a thread
// with none they go straight to GL.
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
constexpr size_t kMaxOccluders = 128, kMaxCullees = 128; // of one flush
constexpr size_t kReadbackTexelsPerFrame = size_t(1) << 20; // pictures read back in one frame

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
    readBack_ = 0;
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
    // Kept so that applyTexels(false) can put back the environment that GL_REPLACE displaces.
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &frameEnvironment_[0]);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB, &frameEnvironment_[1]);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, &frameEnvironment_[2]);
    glGetIntegerv(GL_SHADE_MODEL, &frameShadeModel_);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    multisampled_ = samples > 1;
    // Logical and actual state start out equal; they part when a setter is called while batching,
    // and syncLogicalState() joins them again.
    gl_ = {texture_, blend_, src_, dst_, 0};
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    columns_ = std::max(1, int(std::ceil(float(viewport[2]) / kBatchCellSize)));
    rows_ = std::max(1, int(std::ceil(float(viewport[3]) / kBatchCellSize)));
    // The array only grows. A 320 x 480 viewport takes 20 x 30 = 600 cells; a smaller one later
    // uses the front of the same array with its own columns_ as the row stride, so entries of the
    // old layout must be cleared before use.
    if (cells_.size() < size_t(columns_ * rows_)) cells_.resize(size_t(columns_ * rows_));
    largeDraws_.reserve(kMaxLargeDraws);
    clearCells();
    activeRenderBatch = this;
}

void PWRenderBatch::endFrame() {
    flush();
    // After the flush, because flushing leaves GL in the state of the last batch drawn. The counts
    // are copied afterwards, so they include these changes.
    syncLogicalState();
    lastFrame_ = frame_;
    if (activeRenderBatch == this) activeRenderBatch = nullptr;
}

// GL state

void PWRenderBatch::bindTexture(uint32_t name) {
    PWRenderBatch* batch = active();
    // While batching, only the wanted texture is noted: currentKey() copies it into the next
    // draw's key, and GL hears of it in drawPending(). A bind that no draw follows costs no GL
    // call.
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

bool PWRenderBatch::takeReadback(size_t texels) {
    // The first picture of a frame passes whatever its size, so one larger than the budget is not
    // put off forever. After 600,000 texels, 400,000 more fit into the 1,048,576, but a further
    // 100,000 are refused and leave the count as it was.
    if (readBack_ > 0 && readBack_ + texels > kReadbackTexelsPerFrame) return false;
    readBack_ += texels;
    return true;
}

void PWRenderBatch::noteTextureBoundOnGl(uint32_t name) {
    // For a texture bound by a direct GL call: both records must follow, or applyTexture() would
    // skip a bind that is needed.
    if (PWRenderBatch* batch = active()) batch->texture_ = batch->gl_.texture = name;
}

void PWRenderBatch::noteLinearTexture(uint32_t name, int width, int height) {
    // Texel coordinates of power-of-two textures are exact in floats, as the one-per-pixel test needs.
    const auto powerOfTwo = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    if (name == 0 || !powerOfTwo(width) || !powerOfTwo(height)) return;
    linearTextures_[name] = {float(width), float(height)};
}

void PWRenderBatch::forgetTexture(uint32_t name) {
    // GL may hand a deleted name out again, and the old size would then be applied to another
    // texture.
    linearTextures_.erase(name);
}

bool PWRenderBatch::blendsPremultiplied() const {
    return blend_ && src_ == GL_ONE && dst_ == GL_ONE_MINUS_SRC_ALPHA;
}

// Drawing

PWRenderBatch::Key PWRenderBatch::currentKey(bool lines) const {
    // Built from the logical state, not from gl_, which may lag behind it. The line width belongs
    // to the key because it holds for a whole draw call.
    Key key;
    key.texture = texture_;
    key.blend = blend_;
    key.src = blend_ ? src_ : 0; // unused without blending: such draws share batches
    key.dst = blend_ ? dst_ : 0;
    key.lines = lines;
    if (lines) glGetFloatv(GL_LINE_WIDTH, &key.lineWidth);
    return key;
}

// An opaque colour without texels gives the same pixels unblended. The changed key lets such quads
// share a batch with unblended ones and lets noteCover() use them to hide what lies below.
// Textured draws stay as they are, since their texels may have alpha below 1.
void PWRenderBatch::dropNeedlessBlending(Key& key, float alpha) {
    if (!key.blend || key.lines || key.texture != 0 || alpha != 1 ||
        !PWRenderBatchCover::replacesAtFullAlpha(key.src, key.dst))
        return;
    key.blend = false;
    key.src = key.dst = 0;
}

// Returns false with nothing recorded when the quad can't be batched; the draw is then still to be
// done. On true, the quad's position under the current matrix and its colour are fixed, and later
// changes to either don't reach it.
bool PWRenderBatch::addQuad(const float* quad, Texels texels) {
    if (!batching()) return false;
    GLfloat m[16], c[4] = {1, 1, 1, 1};
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    if (!batchMatrixIsFlat(m)) return false;
    const bool asTheyAre = texels == Texels::kAsTheyAre;
    // Texels drawn as they are use GL_REPLACE, so the current colour isn't read and the vertices
    // carry white.
    if (!asTheyAre) glGetFloatv(GL_CURRENT_COLOR, c);
    Vertex vertices[4];
    // Starts inside out, so that the first vertex sets all four sides.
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
    Key key = currentKey(false);
    key.texelsAsTheyAre = asTheyAre;
    if (!asTheyAre) {
        dropNeedlessBlending(key, c[3]);
        key.texelsOnePerPixel = laysTexelsOnePerPixel(key.texture, vertices, 4);
    }
    place(key, vertices, 4, bounds);
    return true;
}

bool PWRenderBatch::addVertices(const PWVBO& vbo) {
    if (!batching() || vbo.hasColorData || !vbo.data || vbo.count == 0 || vbo.count > kMaxBatchedVboVertices)
        return false;
    const bool lines = vbo.primitiveType == PWVBO::kLines;
    // Lines come in pairs and rectangles in fours. A leftover vertex would shift the grouping of
    // every later draw in the same batch.
    if (lines ? vbo.count % 2 != 0 : (vbo.primitiveType != PWVBO::kRectangles || vbo.count % 4 != 0))
        return false;
    GLfloat m[16], c[4], t[4] = {0, 0, 0, 1};
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    if (!batchMatrixIsFlat(m)) return false;
    glGetFloatv(GL_CURRENT_COLOR, c);
    if (!vbo.hasTexData) glGetFloatv(GL_CURRENT_TEXTURE_COORDS, t);
    Key key = currentKey(lines);
    dropNeedlessBlending(key, c[3]);
    // Lines cover pixels beside their end points: their bounds grow by half the width and a pixel.
    const float pad = lines ? key.lineWidth / 2 + 1 : 0;
    Vertex vertices[kMaxBatchedVboVertices];
    Bounds bounds{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (uint32_t i = 0; i < vbo.count; ++i) {
        const uint8_t* at = vbo.data + size_t(i) * vbo.dataStructSize;
        // Without texture coordinates of its own, each vertex takes the current ones, as GL would
        // for a disabled array.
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
    if (!lines && vbo.hasTexData) key.texelsOnePerPixel = laysTexelsOnePerPixel(key.texture, vertices, vbo.count);
    place(key, vertices, vbo.count, bounds);
    return true;
}

// Tells whether nearest and linear filtering would read the same texels, given the grid that
// samplesNearestAlike() checks at the flush. On a 64 texel wide texture, a quad from x 100 to 132
// with u from 0 to 0.5 spans 32 texels over 32 pixels and passes; with u up to 1 it spans 64 and
// fails.
bool PWRenderBatch::laysTexelsOnePerPixel(uint32_t texture, const Vertex* vertices, size_t count) const {
    if (texture == 0) return false;
    const auto grid = linearTextures_.find(texture);
    if (grid == linearTextures_.end()) return false;
    const float w = grid->second.width, h = grid->second.height;
    const auto whole = [](float f) { return std::floor(f) == f; };
    // A texel coordinate that moves by one texel a pixel, one way for the whole quad.
    const auto follows = [](float texels, float pixels, int& way) {
        // A step that stays at one x must stay at one u, and likewise for y and v, which rules out
        // turned or sheared texels. A mirrored quad passes with way at -1, as long as all its
        // corners agree.
        if (pixels == 0) return texels == 0;
        const int now = texels == pixels ? 1 : texels == -pixels ? -1 : 0;
        if (now == 0 || (way != 0 && way != now)) return false;
        way = now;
        return true;
    };
    for (size_t q = 0; q + 4 <= count; q += 4) {
        const Vertex* v = vertices + q;
        int wayX = 0, wayY = 0;
        for (int k = 0; k < 4; ++k)
            if (!whole(v[k].x) || !whole(v[k].y) || !whole(v[k].u * w) || !whole(v[k].v * h)) return false;
        for (int k = 1; k < 4; ++k)
            if (!follows(v[k].u * w - v[0].u * w, v[k].x - v[0].x, wayX) ||
                !follows(v[k].v * h - v[0].v * h, v[k].y - v[0].y, wayY))
                return false;
    }
    return count >= 4;
}

// Appends a draw to a pending batch. It may join an earlier batch of its key only if nothing it
// overlaps lies in a later one. With batches A, B, C and a draw of B's key: if it overlaps nothing
// in C it goes into B; if it overlaps something in C it opens a fourth batch, since in B it would
// end up underneath.
void PWRenderBatch::place(const Key& key, const Vertex* vertices, size_t count, Bounds bounds) {
    ++frame_.batchedDraws;
    // Once enough vertices are pending, they are drawn and glFlush() sends the commands on, so
    // that GL can work while the rest of the frame is built. A handoverQuads_ of 0 turns this off.
    if (handoverQuads_ != 0 && pendingVertices_ >= handoverQuads_ * 4) {
        flush();
        glFlush();
        ++frame_.handovers;
    }
    pendingVertices_ += count;
    size_t target = used_;
    if (onlyLastBatchHas(key, count)) {
        target = used_ - 1; // where the search below ends too, whatever the vertices overlap
    } else {
        const int latest = latestOverlap(bounds);
        // Starting at the overlapped batch itself is right: within a batch, vertices are drawn in
        // the order they were added.
        for (size_t i = size_t(std::max(latest, 0)); i < used_; ++i)
            if (batches_[i].key == key && batches_[i].vertices.size() + count <= kMaxBatchVertices) {
                target = i;
                break;
            }
    }
    if (target == used_) {
        // The flush sets used_ to 0, so the new batch becomes the first one; target must be taken
        // after it.
        if (used_ == kMaxPendingBatches) flush();
        target = used_++;
        // Batches beyond used_ stay allocated between flushes, so their vertex storage is reused.
        if (batches_.size() < used_) batches_.emplace_back();
        batches_[target].key = key;
        batches_[target].vertices.clear();
    }
    auto& out = batches_[target].vertices;
    // Taken before the insert, while the size is still the index of the first new vertex.
    const QuadPlace at{uint16_t(target), uint32_t(out.size())};
    out.insert(out.end(), vertices, vertices + count);
    // No draw can move ahead of the first batch: overlaps with it never matter.
    if (target > 0) record(bounds, uint16_t(target));
    noteCover(key, vertices, count, at);
    // addOpaqueArea() refers to this quad, the last of the draw just placed. For lines the place
    // means nothing, and the flag below keeps it from being used.
    lastQuad_ = {at.batch, uint32_t(at.vertex + count - 4)};
    lastQuadPending_ = !key.lines && count >= 4;
}

// A shortcut past the overlap search: when the last batch has room and is the only one with this
// key, the search could end nowhere else.
bool PWRenderBatch::onlyLastBatchHas(const Key& key, size_t count) const {
    if (used_ == 0 || !(batches_[used_ - 1].key == key) || batches_[used_ - 1].vertices.size() + count > kMaxBatchVertices)
        return false;
    for (size_t i = 0; i + 1 < used_; ++i)
        if (batches_[i].key == key) return false;
    return true;
}

// Remembers quads that can hide others (occluders) and quads that can be cut into pieces
// (cullees). A quad missing from either list is merely drawn in full, so every early exit here
// costs speed, not correctness.
void PWRenderBatch::noteCover(const Key& key, const Vertex* vertices, size_t count, QuadPlace at) {
    if (key.lines) return;
    for (size_t q = 0; q + 4 <= count; q += 4) {
        const Vertex* v = vertices + q;
        // A rectangle whose triangles (0, 1, 2) and (2, 1, 3) meet on the diagonal 1-2.
        if (v[0].x == v[3].x || v[0].y == v[3].y) continue;
        // Vertices 0 and 3 are opposite corners. Either vertex 1 lies beside vertex 0 (across) or
        // above or below it (down); any other shape doesn't fill its bounds.
        const bool across = v[1].x == v[3].x && v[1].y == v[0].y && v[2].x == v[0].x && v[2].y == v[3].y;
        const bool down = v[1].x == v[0].x && v[1].y == v[3].y && v[2].x == v[3].x && v[2].y == v[0].y;
        if (!across && !down) continue;
        const Bounds b{std::min(v[0].x, v[3].x), std::min(v[0].y, v[3].y), std::max(v[0].x, v[3].x),
                       std::max(v[0].y, v[3].y)};
        if (!PWRenderBatchCover::coversEnough(b)) continue;
        const QuadPlace place{at.batch, uint32_t(at.vertex + q)};
        // Before the limit on cullees, so that a full list of those doesn't stop a quad from
        // hiding others.
        if (!key.blend) addOccluder(place, b);
        if (cullees_.size() == kMaxCullees) continue;
        // One colour: texture 0 draws no texels (Pixwell loads images only into named textures),
        // so its coordinates do not matter.
        const size_t from = key.texture == 0 ? offsetof(Vertex, r) : offsetof(Vertex, u);
        const auto attributes = [from](const Vertex& vertex) { return reinterpret_cast<const char*>(&vertex) + from; };
        const size_t bytes = sizeof(Vertex) - from;
        // With the same bytes at all four corners, any piece of the quad can copy one corner.
        // Comparing from `from` to the end of Vertex leaves out x and y, so this relies on the
        // order of its fields.
        const bool uniform = std::memcmp(attributes(v[0]), attributes(v[1]), bytes) == 0 &&
                             std::memcmp(attributes(v[0]), attributes(v[2]), bytes) == 0 &&
                             std::memcmp(attributes(v[0]), attributes(v[3]), bytes) == 0;
        // A picture's quad from bottom-left on, u along x and v along y.
        const bool picture = key.texelsAsTheyAre && across && v[0].x == b.x0 && v[0].y == b.y0 &&
                             v[1].v == v[0].v && v[2].u == v[0].u && v[3].u == v[1].u && v[3].v == v[2].v;
        if (uniform || picture) cullees_.push_back({place, b, uniform});
    }
}

// Adds an area that hides whatever is drawn before the quad at `at`. occluded_ grows to the box
// around all occluders, so hiddenWhole() can turn most quads away with one test.
void PWRenderBatch::addOccluder(QuadPlace at, const Bounds& b) {
    if (occluders_.size() == kMaxOccluders || !PWRenderBatchCover::coversEnough(b)) return;
    const Bounds p = PWRenderBatchCover::pixelsInside(b);
    // Nothing is left after trimming to pixels; written so that NaN fails too.
    if (!(p.x1 > p.x0 && p.y1 > p.y0)) return;
    occluded_ = occluders_.empty() ? p
                                   : Bounds{std::min(occluded_.x0, p.x0), std::min(occluded_.y0, p.y0),
                                            std::max(occluded_.x1, p.x1), std::max(occluded_.y1, p.y1)};
    occluders_.push_back({at, p});
}

void PWRenderBatch::addOpaqueArea(float x0, float y0, float x1, float y1) {
    // After a flush the last quad is no longer pending, and its place would name some other quad.
    if (!batching() || !lastQuadPending_) return;
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Only under a translation do the corners stay corners.
    if (!batchMatrixIsFlat(m) || m[0] != 1 || m[1] != 0 || m[4] != 0 || m[5] != 1) return;
    // The area is given in the coordinates of the current model-view matrix, so it must still be
    // the one the quad was added under. Recorded at the quad's own place, it hides earlier draws
    // but not the quad itself.
    addOccluder(lastQuad_, {x0 + m[12], y0 + m[13], x1 + m[12], y1 + m[13]});
}

bool PWRenderBatch::samplesNearestAlike() const {
    if (multisampled_ || !onPixelGrid()) return false;
    GLfloat t[16];
    glGetFloatv(GL_TEXTURE_MATRIX, t);
    // Steps of 5 are the diagonal: the texture matrix must be the identity, since
    // laysTexelsOnePerPixel() looked at untransformed coordinates.
    for (int i = 0; i < 16; ++i)
        if (t[i] != (i % 5 == 0 ? 1.0f : 0.0f)) return false;
    return true;
}

bool PWRenderBatch::onPixelGrid() {
    // Any of these tests could discard a pixel of an upper quad, and what lies under it would then
    // have to be drawn.
    if (glIsEnabled(GL_ALPHA_TEST) || glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_STENCIL_TEST)) return false;
    GLfloat p[16];
    GLint viewport[4];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // These entries would turn, shear or project x and y, or mix in z. Entries 10 and 14 are left
    // out because they only affect depth.
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11})
        if (p[i] != 0) return false;
    if (p[15] != 1) return false;
    // Window x = viewport x + (p0 x + p12 + 1) w / 2: one pixel a unit, shifted by whole pixels.
    const auto wholeShift = [](float scale, float shift, int size) {
        // For a width of 320, a scale of 2 / 320 and a shift of -1 give one pixel a unit and an
        // offset of 0. A shift of -0.99 gives 1.6 pixels and fails. A mirrored axis fails as well,
        // its scale being negative.
        const float offset = (shift + 1) * float(size) / 2;
        return std::fabs(scale * float(size) / 2 - 1) < 1e-6f && std::fabs(offset - std::round(offset)) < 1e-3f;
    };
    return wholeShift(p[0], p[12], viewport[2]) && wholeShift(p[5], p[13], viewport[3]);
}

// Finds every cut first and applies them afterwards, because the places in the cuts and occluders
// count vertices of the batches as they were filled.
void PWRenderBatch::cutHiddenPixels() {
    if (occluders_.empty() || !onPixelGrid()) return;
    cuts_.clear();
    cutVertices_.clear();
    leaveOutHiddenQuads();
    cutCullees();
    // applyCuts() copies what lies between one cut and the next, so the cuts must come in order of
    // batch and vertex.
    std::sort(cuts_.begin(), cuts_.end(), [](const Cut& a, const Cut& b) { return a.at < b.at; });
    for (size_t i = 0; i < cuts_.size();)
        i = applyCuts(i);
}

// Only a quad drawn later can hide one, hence at < o.at. The box around all occluders is tested
// first: with occluders at x 0 to 10 and 50 to 60, a quad at 55 to 70 sticks out of it and is
// done, while one at 20 to 30 needs the search, which finds nothing.
bool PWRenderBatch::hiddenWhole(QuadPlace at, const Bounds& bounds) const {
    if (!PWRenderBatchCover::holds(occluded_, bounds)) return false;
    return std::any_of(occluders_.begin(), occluders_.end(), [&](const Occluder& o) {
        return at < o.at && PWRenderBatchCover::holds(o.pixels, bounds);
    });
}

// Looks at every pending quad, also those noteCover() didn't keep. Bounds are enough here: if they
// are hidden, so is a quad of any shape within them.
void PWRenderBatch::leaveOutHiddenQuads() {
    for (size_t i = 0; i < used_; ++i) {
        if (batches_[i].key.lines) continue;
        const std::vector<Vertex>& vertices = batches_[i].vertices;
        for (size_t q = 0; q + 4 <= vertices.size(); q += 4) {
            const Vertex* v = &vertices[q];
            const Bounds b{std::min({v[0].x, v[1].x, v[2].x, v[3].x}), std::min({v[0].y, v[1].y, v[2].y, v[3].y}),
                           std::max({v[0].x, v[1].x, v[2].x, v[3].x}), std::max({v[0].y, v[1].y, v[2].y, v[3].y})};
            const QuadPlace at{uint16_t(i), uint32_t(q)};
            // A count of 0 replaces the quad with nothing.
            if (hiddenWhole(at, b)) cuts_.push_back({at, cutVertices_.size(), 0});
        }
    }
}

void PWRenderBatch::cutCullees() {
    for (const Cullee& cullee : cullees_) {
        const Bounds& b = cullee.bounds;
        // A second cut for the same quad would make applyCuts() copy from behind the place it has
        // already passed.
        if (hiddenWhole(cullee.at, b)) continue; // left out already
        covering_.clear();
        // Only occluders drawn later that overlap the quad matter. Several may hide parts of it
        // between them though none hides it whole.
        for (const Occluder& o : occluders_)
            if (cullee.at < o.at && o.pixels.x0 < b.x1 && b.x0 < o.pixels.x1 && o.pixels.y0 < b.y1 && b.y0 < o.pixels.y1)
                covering_.push_back(o.pixels);
        if (covering_.empty()) continue;
        const size_t first = cutVertices_.size();
        if (cut(cullee, covering_)) cuts_.push_back({cullee.at, first, cutVertices_.size() - first});
    }
}

// Appends four vertices to cutVertices_ for each visible piece of the cullee. On false nothing was
// appended and the quad stays whole.
bool PWRenderBatch::cut(const Cullee& cullee, const std::vector<Bounds>& covering) {
    pieces_.clear();
    if (!cover_.cut(cullee.bounds, covering, pieces_)) return false;
    const Bounds& q = cullee.bounds;
    const Vertex* corners = &batches_[cullee.at.batch].vertices[cullee.at.vertex];
    for (const Bounds& piece : pieces_)
        for (int k = 0; k < 4; ++k) {
            // The copied corner brings the colour. Bit 0 of k picks right over left and bit 1 y1
            // over y0, which gives the vertex order 0, 1, 2, 3 that the index buffer expects.
            Vertex v = corners[0];
            v.x = k & 1 ? piece.x1 : piece.x0;
            v.y = k & 2 ? piece.y1 : piece.y0;
            if (!cullee.uniform) {
                // A picture's texels lie one per pixel: u follows x and v follows y.
                v.u = corners[0].u + (v.x - q.x0) / (q.x1 - q.x0) * (corners[1].u - corners[0].u);
                v.v = corners[0].v + (v.y - q.y0) / (q.y1 - q.y0) * (corners[2].v - corners[0].v);
            }
            cutVertices_.push_back(v);
        }
    return true;
}

// Rebuilds one batch with its cuts and returns the index of the first cut of the next batch. With
// 12 vertices and the quad at vertex 4 cut into two pieces, it copies 0 to 3, then the 8 new
// vertices, then 8 to 11, which makes 16.
size_t PWRenderBatch::applyCuts(size_t first) {
    const uint16_t batch = cuts_[first].at.batch;
    const std::vector<Vertex>& vertices = batches_[batch].vertices;
    rebuilt_.clear();
    size_t next = 0, i = first;
    for (; i < cuts_.size() && cuts_[i].at.batch == batch; ++i) {
        const Cut& cut = cuts_[i];
        rebuilt_.insert(rebuilt_.end(), vertices.begin() + ptrdiff_t(next), vertices.begin() + ptrdiff_t(cut.at.vertex));
        rebuilt_.insert(rebuilt_.end(), cutVertices_.begin() + ptrdiff_t(cut.first),
                        cutVertices_.begin() + ptrdiff_t(cut.first + cut.count));
        next = cut.at.vertex + 4;
    }
    rebuilt_.insert(rebuilt_.end(), vertices.begin() + ptrdiff_t(next), vertices.end());
    // Pieces can push a batch beyond what 16-bit indices reach. It then keeps its old vertices,
    // which draws hidden pixels but gives the same picture.
    if (rebuilt_.size() <= kMaxBatchVertices) {
        batches_[batch].vertices.swap(rebuilt_);
        for (size_t k = first; k < i; ++k)
            ++(cuts_[k].count == 0 ? frame_.hiddenQuads : frame_.cutQuads);
    }
    return i;
}

// The cells a draw touches, both ends included: x from 10 to 40 gives columns 0 to 2. Bounds
// beyond the grid are clamped to its edge cells, so draws out there still meet each other and no
// overlap is missed.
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
    // Newest entries first, as they tend to lie in later batches. The order isn't strict, because
    // a draw may join an earlier batch, so the search goes on until it meets the last batch, which
    // nothing can exceed.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->batch <= latest || !batchBoundsOverlap(&it->bounds.x0, &bounds.x0)) continue;
        latest = it->batch;
        if (latest == last) return true;
    }
    return false;
}

// The highest batch holding something that overlaps `bounds`, or -1. Draws in the first batch
// aren't recorded, so an overlap with those gives -1 too.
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
    // A draw over the whole screen would otherwise be copied into hundreds of cells. When the list
    // is full it goes into the cells after all; latestOverlap() searches both.
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > kLargeDrawCells && largeDraws_.size() < kMaxLargeDraws) {
        largeDraws_.push_back({bounds, batch});
        return;
    }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            auto& cell = cells_[size_t(r * columns_ + c)];
            // Noted as the cell gets its first entry, so clearCells() visits each used cell once
            // and skips the rest of the grid.
            if (cell.empty()) touchedCells_.push_back(uint32_t(r * columns_ + c));
            cell.push_back({bounds, batch});
        }
}

void PWRenderBatch::flush() {
    if (used_ == 0) return;
    // Must come before the vertices are counted, as cutting changes how many there are.
    cutHiddenPixels();
    size_t total = 0;
    bool onePerPixel = false;
    for (size_t i = 0; i < used_; ++i) {
        total += batches_[i].vertices.size();
        onePerPixel = onePerPixel || batches_[i].key.texelsOnePerPixel;
    }
    // Asked once for the whole flush, and only if some batch could gain from it, because it reads
    // several values back from GL.
    nearestAllowed_ = onePerPixel && samplesNearestAlike();
    StreamBuffer& stream = nextStream(total);
    GLfloat color[4], lineWidth = 1;
    glGetFloatv(GL_CURRENT_COLOR, color);
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    // The vertices were transformed when they were added; the current matrix would move them a
    // second time.
    glPushMatrix();
    glLoadIdentity();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // Each batched quad or line has one colour at every vertex: shaded flat it has the same
    // pixels, and the rasteriser need not interpolate its colour.
    glShadeModel(GL_FLAT);
    // One upload of every batch's vertices, in order; the pointers move only when a batch
    // lies beyond what 16-bit indices reach from them, or off a quad's start.
    staging_.clear();
    for (size_t i = 0; i < used_; ++i)
        staging_.insert(staging_.end(), batches_[i].vertices.begin(), batches_[i].vertices.end());
    // A frame at rest repeats the last upload; writing a buffer that an earlier frame drew from
    // makes the driver finish that frame's work first.
    if (total > 0 && (staging_.size() != stream.uploaded.size() ||
                      std::memcmp(staging_.data(), stream.uploaded.data(), total * sizeof(Vertex)) != 0)) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(total * sizeof(Vertex)), staging_.data());
        // `uploaded` mirrors what the GL buffer holds, for the comparison next time. Swapping
        // avoids a copy and gives staging_ the old storage.
        stream.uploaded.swap(staging_);
        ++frame_.uploads;
    }
    ++frame_.flushes;
    size_t first = 0, base = 0;
    bool pointed = false;
    for (size_t i = 0; i < used_; ++i) {
        const size_t count = batches_[i].vertices.size();
        if (count == 0) continue; // every quad hidden
        const bool quads = !batches_[i].key.lines;
        // Batches of 60,000 and 8,000 vertices would reach 68,000 from one base, so the pointers
        // move to 60,000 for the second. After a batch of 2 line vertices, quads need a new base
        // too, as their indices start at multiples of 4.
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
    glShadeModel(GLenum(frameShadeModel_));
    glLineWidth(lineWidth);
    glPopMatrix();
    glColor4f(color[0], color[1], color[2], color[3]); // an array of colours leaves the current one undefined
    // The overlap grid, occluders, cullees and last quad all name places in the batches just
    // drawn, so they are dropped together with them.
    used_ = 0;
    pendingVertices_ = 0;
    clearCells();
    occluders_.clear();
    cullees_.clear();
    lastQuadPending_ = false;
}

void PWRenderBatch::clearCells() {
    for (uint32_t index : touchedCells_)
        cells_[index].clear();
    touchedCells_.clear();
    largeDraws_.clear();
}

// The pointers are byte offsets into the buffer bound to GL_ARRAY_BUFFER, which nextStream() must
// have bound before.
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
    // Without blending the key holds 0 for both factors; passing those on would be a needless
    // change.
    if (key.blend) applyBlendFunc(key.src, key.dst);
    applyTexels(key.texelsAsTheyAre);
    const bool nearest = key.texelsOnePerPixel && nearestAllowed_;
    if (nearest) {
        applyFiltering(GL_NEAREST);
        ++frame_.nearestDraws;
    }
    ++frame_.drawCalls;
    if (key.lines) {
        glLineWidth(key.lineWidth);
        glDrawArrays(GL_LINES, GLint(fromPointers), GLsizei(count));
    } else {
        // The quad indices from the batch's first quad on name its vertices.
        const auto indices = reinterpret_cast<const void*>(fromPointers / 4 * kBatchIndicesPerQuad * sizeof(GLushort));
        glDrawElements(GL_TRIANGLES, GLsizei(count / 4 * kBatchIndicesPerQuad), GL_UNSIGNED_SHORT, indices);
    }
    // The filter belongs to the texture, not to the draw, so it is put back while that texture is
    // still bound.
    if (nearest) applyFiltering(GL_LINEAR);
}

PWRenderBatch::StreamBuffer& PWRenderBatch::nextStream(size_t vertices) {
    if (indexBuffer_ == 0) {
        // Each quad as the two triangles its strip of four makes: (0, 1, 2) and (2, 1, 3).
        std::vector<GLushort> indices;
        // 65,532 vertices are 16,383 quads, or 98,298 indices; the highest is 65,531. Every batch
        // shares this one list.
        indices.reserve(kMaxBatchVertices / 4 * kBatchIndicesPerQuad);
        for (size_t b = 0; b + 4 <= kMaxBatchVertices; b += 4)
            for (size_t k : {0, 1, 2, 2, 1, 3})
                indices.push_back(GLushort(b + k));
        glGenBuffers(1, &indexBuffer_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(),
                     GL_STATIC_DRAW);
    }
    // Each flush of a frame takes the next buffer, and beginFrame() starts over at the first, so
    // flushes at the same point of two frames meet the same buffer and can find their vertices
    // already there.
    if (nextStream_ == streams_.size() && streams_.size() < kMaxStreamBuffers) {
        StreamBuffer& added = streams_.emplace_back();
        glGenBuffers(1, &added.name);
    }
    StreamBuffer& stream = streams_[std::min(nextStream_, streams_.size() - 1)];
    ++nextStream_;
    glBindBuffer(GL_ARRAY_BUFFER, stream.name);
    if (vertices > stream.capacity) {
        // At least doubled, so slow growth doesn't reallocate each time: from 100, a need for 150
        // gives 200.
        stream.capacity = std::max(vertices, 2 * stream.capacity);
        // glBufferData() without data leaves the contents undefined. A kept mirror could match the
        // new vertices and suppress the upload they need.
        stream.uploaded.clear();
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(stream.capacity * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
    }
    return stream;
}

// This and the next three methods compare with gl_ and call GL only on a difference, so gl_ must
// follow any change made elsewhere.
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

void PWRenderBatch::applyTexels(bool asTheyAre) {
    if (gl_.texelsAsTheyAre == uint32_t(asTheyAre)) return;
    if (asTheyAre) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    } else {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, frameEnvironment_[0]);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, frameEnvironment_[1]);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, frameEnvironment_[2]);
    }
    gl_.texelsAsTheyAre = asTheyAre;
    ++frame_.stateChanges;
}

void PWRenderBatch::applyFiltering(int filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    ++frame_.stateChanges;
}

void PWRenderBatch::syncLogicalState() {
    // Sets the blend factors even with blending off, so that they hold when a caller enables it
    // later.
    applyTexels(false);
    applyTexture(texture_);
    applyBlending(blend_);
    applyBlendFunc(src_, dst_);
}

void PWRenderBatch::prepareDirectDraw() {
    PWRenderBatch* batch = active();
    if (!batch || !batch->batching()) return;
    // First what is pending, so that it ends up under the direct draw; then the logical state,
    // which the flush has disturbed.
    batch->flush();
    batch->syncLogicalState();
}

void PWRenderBatch::beginDirectDraw() {
    prepareDirectDraw();
    if (PWRenderBatch* batch = active()) ++batch->frame_.drawCalls;
}

void PWRenderBatch::invalidateGlState() {
    // For code that changed GL behind the batch: resets what gl_ recorded but leaves the logical
    // state, which later draws still take their keys from.
    if (PWRenderBatch* batch = active()) batch->gl_ = {};
}

} // namespace tonaro
