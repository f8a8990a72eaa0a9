/*
 * Turns graphic stream records into draw calls on the current encoder. The outermost stream sets
 * up a projection in pixels with y pointing down; frames then move the model-view matrix and clips
 * push scissors, and the end of each frame undoes both. Draws copy their vertices and uniforms
 * into pooled buffers, which are reused from the start with the next outermost stream. Begin and
 * end records must nest, and a frame's entry must already be on the frame stack when its record is
 * handled.
 */
#include "hostrel/graphics/ZCGraphicStreamEngineMetal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "hostrel/graphics/ZCStResContainerGraphicStreamMetal.h"
#include "quarvilib/scan/ZCFeatureFlagsScanner.h"

namespace qrQuarviV12_6_0_140::qrGS {

namespace {

bool MessageFlagEnabled() {
    ZCFeatureFlagsScanner flags;
    return flags.IsFeatureFlagEnabled("DisplayEngineMessage", false);
}

// The comparisons are strict, so rectangles that only share an edge, such as 0 to 10 and 10 to 20,
// do not overlap.
bool Overlaps(const ZURect<short>& a, const ZURect<short>& b) {
    return a.left < b.right && a.top < b.bottom && a.right > b.left && a.bottom > b.top;
}

// Only meaningful for overlapping rectangles: 0 to 10 and 20 to 30 would give left 20 and right
// 10. Callers test for overlap first.
ZURect<short> Intersection(const ZURect<short>& a, const ZURect<short>& b) {
    ZURect<short> r;
    r.top = std::max(a.top, b.top);
    r.left = std::max(a.left, b.left);
    r.bottom = std::min(a.bottom, b.bottom);
    r.right = std::min(a.right, b.right);
    return r;
}

// Entry i of both arrays describes the same corner, in the order top left, bottom left, top right,
// bottom right, which a triangle strip needs.
struct TexturedQuad {
    float4 positions[4];
    float2 coordinates[4];
};

/** The corners of D ∩ V and their texture coordinates; all zero when they do not overlap. */
void CutQuad(const ZURect<short>& D, const ZURect<short>& V, float4 (&p)[4], float2 (&t)[4]) {
    // Four equal points make triangles without area, so nothing is drawn while the vertex count
    // stays the same for the caller.
    if (!(V.top < D.bottom && V.left < D.right && D.left < V.right && D.top < V.bottom)) {
        std::fill(std::begin(p), std::end(p), float4{});
        std::fill(std::begin(t), std::end(t), float2{});
        return;
    }
    const ZURect<short> I = Intersection(D, V);
    // Coordinates are fractions of the whole destination, so a cut shows part of the image instead
    // of squeezing it. v runs upwards: with D from top 0 to bottom 40, a cut at y = 10 gets v =
    // 0.75.
    auto u = [&](float x) { return (x - D.left) / float(D.right - D.left); };
    auto v = [&](float y) { return (D.bottom - y) / float(D.bottom - D.top); };
    const float xs[4] = {float(I.left), float(I.left), float(I.right), float(I.right)};
    const float ys[4] = {float(I.top), float(I.bottom), float(I.top), float(I.bottom)};
    for (int i = 0; i < 4; ++i) {
        p[i] = {xs[i], ys[i], 0, 1};
        t[i] = {u(xs[i]), v(ys[i])};
    }
}

} // namespace

ZCGraphicStreamEngineMetal::ZCGraphicStreamEngineMetal(QuarviMetalRenderer* renderer)
    : ZCGraphicStreamEngineMetal(renderer, MessageFlagEnabled()) {}

ZCGraphicStreamEngineMetal::ZCGraphicStreamEngineMetal(QuarviMetalRenderer* renderer, bool displayEngineMessage)
    : renderer(renderer) {
    if (!displayEngineMessage) return;
    messageDrawer = std::make_unique<ZCTextDraw_Metal>(renderer ? renderer->metalTextureLoader : nullptr);
    // The text is set once here; EndStream only fetches its texture.
    PluginViewManager::ZCFontDescription font("Arial", 20);
    font.fColor = {255, 0, 0, 200};
    messageDrawer->SetFontDescription(font);
    messageDrawer->SetTextAndRender("METAL ENGINE");
}

ZCGraphicStreamEngineMetal::~ZCGraphicStreamEngineMetal() {
    for (auto& [length, bucket] : bufferPool)
        for (auto& buffer : bucket.buffers) buffer->setPurgeableEmpty();
    bufferPool.clear();
    messageDrawer.reset();
}

std::size_t ZCGraphicStreamEngineMetal::GetPooledBufferCount() const {
    std::size_t count = 0;
    // Buffers stay in their bucket when handed out, so those in use are counted too.
    for (const auto& [length, bucket] : bufferPool) count += bucket.buffers.size();
    return count;
}

// Buckets hold buffers of one exact length, and `next` separates those already handed out from the
// free ones. With two buffers and next = 2, a third request creates one and moves next to 3. The
// pool keeps ownership. Null means no device or a failed creation, and leaves `next` as it was.
gpu::Buffer* ZCGraphicStreamEngineMetal::GetNextAvailableBufferWithLength(std::size_t length) {
    MetalBuffersBucket& bucket = bufferPool[length];
    if (bucket.next >= bucket.buffers.size()) {
        if (!renderer || !renderer->systemDevice) return nullptr;
        auto buffer = renderer->systemDevice->newBuffer(length);
        if (!buffer) return nullptr;
        bucket.buffers.push_back(std::move(buffer));
    }
    return bucket.buffers[bucket.next++].get();
}

// Copies the data into a buffer that no other draw of this stream gets. The GPU reads contents
// when the commands run, not when they are recorded, so sharing a buffer would change earlier
// draws.
gpu::Buffer* ZCGraphicStreamEngineMetal::Upload(const void* data, std::size_t bytes) {
    gpu::Buffer* buffer = GetNextAvailableBufferWithLength(bytes);
    if (buffer && bytes) std::memcpy(buffer->contents(), data, bytes);
    return buffer;
}

// Works on a copy and fills in the matrices as they stand now, so frame transforms must be applied
// before the draw binds its uniforms.
void ZCGraphicStreamEngineMetal::BindUniforms(MetalDrawUniforms uniforms) {
    uniforms.projection = projection;
    uniforms.modelView = modelView;
    if (auto* encoder = Encoder()) encoder->setVertexBuffer(Upload(&uniforms, sizeof uniforms), 0, 2);
}

void ZCGraphicStreamEngineMetal::SetStencilUse() {
    if (auto* encoder = Encoder()) encoder->setDepthStencilState(renderer->stencilUseState.get());
}

// Prepares the encoder for drawing a clip shape into the stencil. The reference value 1 stays set
// until EndFrame returns it to 0 for a frame marked as clipped.
void ZCGraphicStreamEngineMetal::SetStencilWrite() {
    auto* encoder = Encoder();
    if (!encoder) return;
    encoder->setRenderPipelineState(renderer->stencilPipelineState.get());
    encoder->setDepthStencilState(renderer->stencilDrawState.get());
    encoder->setStencilReferenceValue(1);
}

// Caps only the width and height and keeps the top left corner. Staying inside the drawable comes
// from the intersection in ClipRect. Without a view the rectangle is returned unchanged.
ZURect<short> ZCGraphicStreamEngineMetal::LimitToDrawable(ZURect<short> rect) const {
    if (!renderer || !renderer->metalView) return rect;
    const int width = renderer->metalView->drawableWidth(), height = renderer->metalView->drawableHeight();
    if (width < rect.right - rect.left) rect.right = short(rect.left + width);
    if (height < rect.bottom - rect.top) rect.bottom = short(rect.top + height);
    return rect;
}

void ZCGraphicStreamEngineMetal::SetEncoderScissor(const ZURect<short>& rect) {
    if (auto* encoder = Encoder()) encoder->setScissorRect({rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top});
}

int ZCGraphicStreamEngineMetal::BeginStream(const SGSStream& record) {
    if (IsOutermost()) {
        const float W = renderer && renderer->metalView ? float(renderer->metalView->drawableWidth()) : 0;
        const float H = renderer && renderer->metalView ? float(renderer->metalView->drawableHeight()) : 0;
        // The negative height and the shift by -H together put y = 0 at the top. With H = 600, y =
        // 0 becomes -600 and then 2 * -600 / -600 - 1 = 1, while y = 600 becomes -1.
        projection = OrthogonalMatrix({W, -H}, -1, 1);
        modelView = TranslationMatrix({0, -H, 0});
        // Makes all pooled buffers available again; a nested stream must not do this, as draws
        // already recorded still refer to them.
        for (auto& [length, bucket] : bufferPool) bucket.next = 0;
        scissorStack.clear();
        scissorDepthAtFrame.clear();
        ZURect<short> drawable;
        drawable.bottom = short(H);
        drawable.right = short(W);
        // The whole drawable lies at the bottom of the stack, so each clip is cut to it.
        // BeginFrame records the depth after this push, so EndFrame leaves the entry for EndStream
        // to remove.
        scissorStack.push_back(drawable);
    }
    // A stream also acts as a frame with its own rectangle; a nested one inherits the matrices and
    // scissors in force.
    SGSFrame frame{record.header, record.owner, record.rect};
    return BeginFrame(frame);
}

int ZCGraphicStreamEngineMetal::BeginFrame(const SGSFrame& record) {
    GetFrameStack().back().rotation_angle = 0;
    // Taken before the frame can clip, so EndFrame knows how many scissors belong to the frames
    // around it.
    scissorDepthAtFrame.push_back(scissorStack.size());
    // Rounded to whole pixels, so that content does not land between them: x = 3 at scale 1.5
    // gives 4.5 and moves by 5.
    ApplyModelView(TranslationMatrix({float(std::round(m_Scale * record.rect.x)), float(std::round(m_Scale * record.rect.y)), 0}));
    return 0;
}

int ZCGraphicStreamEngineMetal::RotateFrame(const SGSFrameRotate& record) {
    auto& item = GetFrameStack().back();
    item.rotation_x = double(float(m_Scale * double(float(record.xOffset))));
    item.rotation_y = double(float(m_Scale * double(float(record.yOffset))));
    // Stored with its sign turned, and EndFrame's negative factor turns it again: 30 degrees is
    // applied as -30 here and undone with +30 there.
    item.rotation_angle = -record.angleDegrees;
    ApplyModelView(RotationMatrix({0, 0, 1}, float(-record.angleDegrees * std::numbers::pi / 180)) *
                   TranslationMatrix({float(item.rotation_x), float(item.rotation_y), 0}));
    return 0;
}

// Takes back the frame's effects in reverse: rotation first, the frame's own offset last. Rotation
// and translation do not commute, so another order would leave the enclosing frame displaced.
int ZCGraphicStreamEngineMetal::EndFrame(const SGSCommandHeader&) {
    auto& item = GetFrameStack().back();
    if (item.rotation_angle != 0)
        ApplyModelView(TranslationMatrix({float(-item.rotation_x), float(-item.rotation_y), 0}) *
                       RotationMatrix({0, 0, 1}, float(item.rotation_angle * (-std::numbers::pi / 180))));
    if (item.vertices_clip_set) {
        item.vertices_clip_set = false;
        if (auto* encoder = Encoder()) encoder->setStencilReferenceValue(0);
    }
    // Every scissor this frame pushed goes, however many clip records it held.
    const std::size_t depth = scissorDepthAtFrame.empty() ? 0 : scissorDepthAtFrame.back();
    if (!scissorDepthAtFrame.empty()) scissorDepthAtFrame.pop_back();
    if (item.rect_clip_set || scissorStack.size() > depth) {
        while (scissorStack.size() > depth) scissorStack.pop_back();
        item.rect_clip_set = false;
        // The encoder keeps its last scissor until given another, so the enclosing one is set
        // again. With depth 2 recorded and four entries on the stack, two go and the second
        // applies.
        if (!scissorStack.empty()) SetEncoderScissor(LimitToDrawable(scissorStack.back()));
    }
    if (item.rects_clip_set) {
        item.rects_clip_set = false;
        if (auto* encoder = Encoder()) encoder->setStencilReferenceValue(0);
    }
    // Repeats the rounding of BeginFrame exactly; undoing the unrounded offset would leave a
    // fraction of a pixel behind in each frame.
    ApplyModelView(TranslationMatrix({float(-std::round(m_Scale * item.frame.rect.x)),
                                      float(-std::round(m_Scale * item.frame.rect.y)), 0}));
    return 0;
}

int ZCGraphicStreamEngineMetal::EndStream(const SGSCommandHeader& record) {
    const bool outermost = IsOutermost();
    // Kept past the end of the stream so that GetImageSize can still look up images.
    if (outermost) lastContainer = GetFrameStack().back().res_container;
    // Drawn before EndFrame, while the stream's offset still applies, and after all other content,
    // so it lies on top.
    if (messageDrawer && outermost && Encoder()) {
        ZURect<short> box, out;
        box.bottom = 100;
        box.right = 200;
        gpu::Texture* texture = messageDrawer->GetTextureAndRect(box, int(Tag::kHCenter), int(Tag::kVCenter), out);
        Encoder()->setFragmentSamplerState(renderer->nearestTextureSamplerState.get(), 0);
        DrawMetalTexture(texture, out, out, 255);
    }
    const int result = EndFrame(record);
    // The drawable's entry goes only after EndFrame, which may need it to restore the encoder's
    // scissor.
    if (result == 0 && outermost && !scissorStack.empty()) scissorStack.pop_back();
    return result;
}

// Scissors are in drawable pixels and do not pass through the model-view matrix, so the origin is
// added here. Edges are scaled rather than sizes, which lets neighbours meet: at scale 1.5, x = 3
// with w = 3 gives 4 to 9, and a clip from x = 6 starts at 9.
int ZCGraphicStreamEngineMetal::ClipRect(const SGSClipRect& record) {
    auto& item = GetFrameStack().back();
    ZURect<short> rect;
    rect.top = short(std::trunc(m_Scale * (item.origin_y + record.rect.y)));
    rect.left = short(std::trunc(m_Scale * (item.origin_x + record.rect.x)));
    rect.bottom = short(std::trunc(m_Scale * (item.origin_y + record.rect.y + record.rect.h)));
    rect.right = short(std::trunc(m_Scale * (item.origin_x + record.rect.x + record.rect.w)));
    // An inner clip can only narrow the outer one; without overlap it becomes empty and hides what
    // follows in the frame.
    if (!scissorStack.empty()) rect = Overlaps(rect, scissorStack.back()) ? Intersection(rect, scissorStack.back()) : ZURect<short>{};
    rect = LimitToDrawable(rect);
    SetEncoderScissor(rect);
    // Pushed even without an encoder, so the stack depth stays in step with the records.
    scissorStack.push_back(rect);
    item.rect_clip_set = true;
    return 0;
}

// Draws the part of `dest` inside `visible`, both in pixels relative to the current frame. The
// caller must have chosen the sampler. Alpha runs from 0 to 255 and is passed on as a fraction, so
// 51 becomes 0.2.
void ZCGraphicStreamEngineMetal::DrawMetalTexture(gpu::Texture* texture, ZURect<short> dest, ZURect<short> visible,
                                                  int alpha) {
    auto* encoder = Encoder();
    if (!encoder) return;
    TexturedQuad quad;
    CutQuad(dest, visible, quad.positions, quad.coordinates);
    MetalDrawUniforms uniforms;
    uniforms.alpha = float(alpha) / 255;
    BindUniforms(uniforms);
    encoder->setVertexBuffer(Upload(quad.positions, sizeof quad.positions), 0, 0);
    encoder->setVertexBuffer(Upload(quad.coordinates, sizeof quad.coordinates), 0, 1);
    encoder->setFragmentTexture(texture, 0);
    SetStencilUse();
    encoder->setRenderPipelineState(renderer->texturePipelineState.get());
    // Four corners as a strip give the quad's two triangles.
    encoder->drawPrimitives(gpu::Primitive::TriangleStrip, 0, 4, 1);
}

void ZCGraphicStreamEngineMetal::DrawMetalTextureMultipleClips(gpu::Texture* texture, ZURect<short> dest,
                                                               const std::vector<ZURect<short>>& clips, int alpha) {
    auto* encoder = Encoder();
    // Without clips nothing is visible, so there is nothing to draw.
    if (!encoder || clips.empty()) return;
    const std::size_t n = clips.size();
    // Each clip takes six vertices of four position floats and two coordinate floats. Three clips
    // need 72 and 36 floats, or the 96 * 3 = 288 and 48 * 3 = 144 bytes uploaded below.
    float4* positions = reinterpret_cast<float4*>(GetNextAvailableFloatArrayWithLength(24 * n));
    float2* coordinates = reinterpret_cast<float2*>(GetNextAvailableFloatArrayWithLength(12 * n));
    // Separate clips cannot share one strip, so each quad is spelled out as the triangles 0-1-2
    // and 2-1-3. One draw call then covers them all.
    static constexpr int kCorners[6] = {0, 1, 2, 2, 1, 3};
    for (std::size_t k = 0; k < n; ++k) {
        float4 p[4];
        float2 t[4];
        CutQuad(dest, clips[k], p, t);
        for (int i = 0; i < 6; ++i) {
            positions[6 * k + i] = p[kCorners[i]];
            coordinates[6 * k + i] = t[kCorners[i]];
        }
    }
    MetalDrawUniforms uniforms;
    uniforms.alpha = float(alpha) / 255;
    BindUniforms(uniforms);
    encoder->setVertexBuffer(Upload(positions, 96 * n), 0, 0);
    encoder->setVertexBuffer(Upload(coordinates, 48 * n), 0, 1);
    encoder->setFragmentTexture(texture, 0);
    SetStencilUse();
    encoder->setRenderPipelineState(renderer->texturePipelineState.get());
    encoder->drawPrimitives(gpu::Primitive::Triangle, 0, 6 * n, 1);
}

ZURect<short> ZCGraphicStreamEngineMetal::ImageRect(const SGSRect& rect, gpu::Texture* texture, double scaling) {
    ZURect<short> r;
    r.top = short(rect.y);
    r.left = short(rect.x);
    // Only when both width and height are zero does the image get its natural size: a texture of
    // 200 by 100 with scaling 0.5 takes 100 by 50 units. The result is not yet in pixels.
    if (rect.w != 0 || rect.h != 0) {
        r.bottom = short(rect.y + rect.h);
        r.right = short(rect.x + rect.w);
    } else {
        r.bottom = short(rect.y + int(std::trunc(scaling * texture->height())));
        r.right = short(rect.x + int(std::trunc(scaling * texture->width())));
    }
    return r;
}

ZURect<short> ZCGraphicStreamEngineMetal::ToPixels(ZURect<short> rect) const {
    rect.Scale(m_Scale);
    return rect;
}

// Nearest sampling suits whole factors, others need blending: scaling 0.5 at scale 2 gives 1 and
// nearest, at scale 1.5 it gives 0.75 and linear. The encoder is not checked here, so LoadImage
// must have succeeded first.
void ZCGraphicStreamEngineMetal::SelectImageSampler(double scaling) {
    const double k = scaling * m_Scale;
    const bool whole = k == std::floor(k);
    Encoder()->setFragmentSamplerState(
        (whole ? renderer->nearestTextureSamplerState : renderer->linearTextureSamplerState).get(), 0);
}

namespace {
// Null both for no container and for one of another type, so callers need a single test.
ZCStResContainerGraphicStreamMetal* MetalContainer(ZCStResContainerGraphicStream* container) {
    return dynamic_cast<ZCStResContainerGraphicStreamMetal*>(container);
}
} // namespace

// Answers from the container of the last finished outermost stream, with the same truncation as
// ImageRect, so the size matches an image drawn at its natural size.
bool ZCGraphicStreamEngineMetal::GetImageSize(std::int32_t resID, SGSSize& size) {
    auto* container = MetalContainer(lastContainer);
    if (!container || resID == kResIDFromFileName) return false;
    gpu::Texture* texture = container->GetMTLTextureOrLoadFromPNG(short(resID));
    if (!texture) return false;
    const double scaling = container->GetMTLTextureScaling(short(resID));
    size = {int(std::trunc(scaling * texture->width())), int(std::trunc(scaling * texture->height()))};
    return true;
}

// Looks the image up in the innermost frame's container. On false the callers skip the draw but
// still report 0.
bool ZCGraphicStreamEngineMetal::LoadImage(std::int32_t resID, const SGSRect& drawRect, ImageToDraw& image) {
    auto* container = MetalContainer(GetFrameStack().back().res_container);
    if (!container || !Encoder()) return false;
    image.texture = container->GetMTLTextureOrLoadFromPNG(short(resID));
    if (!image.texture) return false;
    image.scaling = container->GetMTLTextureScaling(short(resID));
    image.dest = ImageRect(drawRect, image.texture, image.scaling);
    return true;
}

int ZCGraphicStreamEngineMetal::DrawPNG(const SGSDrawPNG& record) {
    ImageToDraw image;
    if (!LoadImage(record.ResID, record.draw_rect, image)) return 0;
    const SGSRect& clip = record.clip_rect;
    // Four zeros mean no clip. A clip with a position but no size goes through ImageRect and so
    // gets the image's natural size.
    const bool noClip = clip.x == 0 && clip.y == 0 && clip.w == 0 && clip.h == 0;
    const ZURect<short> visible = noClip ? image.dest : ImageRect(clip, image.texture, image.scaling);
    SelectImageSampler(image.scaling);
    // An alpha of -1 stands for fully opaque.
    DrawMetalTexture(image.texture, ToPixels(image.dest), ToPixels(visible), record.alpha == -1 ? 255 : record.alpha);
    return 0;
}

int ZCGraphicStreamEngineMetal::DrawPNGMultipleClips(const SGSDrawPNGMultipleClips& record) {
    ImageToDraw image;
    if (!LoadImage(record.ResID, record.draw_rect, image)) return 0;
    std::vector<ZURect<short>> clips;
    // The rectangles come from the latest data record for this purpose. If it is absent or of
    // another type, the list stays empty and no part of the image is drawn.
    if (const SGSData* data = GetLatestDataOfPurpose(Tag::kClipRectangles); data && data->type == Tag::kRect) {
        const auto* rects = static_cast<const SGSRect*>(DataElementsOf(*data));
        for (std::int32_t i = 0; rects && i < data->num_elements; ++i) {
            const SGSRect& r = rects[i];
            const bool zero = r.x == 0 && r.y == 0 && r.w == 0 && r.h == 0;
            clips.push_back(ToPixels(zero ? image.dest : ImageRect(r, image.texture, image.scaling)));
        }
    }
    SelectImageSampler(image.scaling);
    DrawMetalTextureMultipleClips(image.texture, ToPixels(image.dest), clips, record.alpha == -1 ? 255 : record.alpha);
    return 0;
}

int ZCGraphicStreamEngineMetal::DrawTheText(const SGSDrawText& record) {
    auto* container = MetalContainer(GetFrameStack().back().res_container);
    if (!container || !Encoder()) return 0;
    char text[256] = {};
    if (const SGSData* data = GetLatestDataOfPurpose(Tag::kText)) {
        const char* chars = static_cast<const char*>(DataElementsOf(*data));
        const std::size_t bytes = std::size_t(DataLengthOf(*data));
        // Stops at the end of the data, at a zero or after 255 characters, whichever comes first.
        // The data need not be terminated; the last byte of `text` stays zero and ends it.
        for (std::size_t i = 0; chars && i < bytes && i < 255 && chars[i] != 0; ++i) text[i] = chars[i];
    }
    ZCTextDraw_Metal* drawer = container->GetTextDrawer(record.owner);
    const SGSFont& font = GetFont();
    char name[32] = {};
    // At most 31 characters are copied into 32 zeroed bytes, so a long name is cut and still
    // terminated.
    std::strncpy(name, font.name, 31);
    // The size is scaled to pixels, 10 at scale 1.5 giving 15, so the rendered text needs no
    // further scaling and nearest sampling keeps it sharp.
    PluginViewManager::ZCFontDescription description(name, std::uint16_t(std::trunc(m_Scale * font.size)));
    description.fStyle = std::uint32_t(font.flags);
    description.fColor = {font.color.red, font.color.green, font.color.blue, font.color.alpha};
    const auto& frame = GetFrameStack().back().frame;
    ZURect<short> box, out;
    // The box starts at 0, 0 because the model-view matrix already carries the frame's position.
    box.bottom = short(std::trunc(m_Scale * frame.rect.h));
    box.right = short(std::trunc(m_Scale * frame.rect.w));
    drawer->SetFontDescription(description);
    drawer->SetTextAndRender(text);
    gpu::Texture* texture = drawer->GetTextureAndRect(box, int(record.h_align), int(record.v_align), out);
    Encoder()->setFragmentSamplerState(renderer->nearestTextureSamplerState.get(), 0);
    DrawMetalTexture(texture, out, out, 255);
    return 0;
}

int ZCGraphicStreamEngineMetal::DrawOldStyle(const SGSOldStyleDraw& record) {
    // The callback takes a mutable record, hence the cast; a record without a callback does
    // nothing.
    if (record.callback) record.callback(record.user_data, const_cast<SGSOldStyleDraw*>(&record));
    return 0;
}

void ZCGraphicStreamEngineMetal::BeforeExceStream() {
    // Drops the previous stream's container, so GetImageSize answers false until an outermost
    // stream has ended.
    lastContainer = nullptr;
    ZCGraphicStreamEngineBase::BeforeExceStream();
}

std::unique_ptr<ZCStResContainerGraphicStream> ZCGraphicStreamEngineMetal::NewResContainerData(const FM::ZCStPath& folder) {
    return std::make_unique<ZCStResContainerGraphicStreamMetal>(*this, folder, renderer);
}

} // namespace qrQuarviV12_6_0_140::qrGS
