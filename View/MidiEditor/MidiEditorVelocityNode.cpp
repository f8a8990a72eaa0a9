/*
 * Turns a region's notes into velocity bars and answers which notes lie under a touch. A frame
 * change leads to updateFrame, which copies colours and shifted positions into two vertex stores,
 * one for bodies and one for outlines, filled in step under a common index. drawTexture then
 * replays them through a picture cache whose key holds the rebuild count, so a rebuild makes the
 * earlier picture stale. The node's lock covers rebuilding, drawing and the release of memory.
 */
#include "View/MidiEditor/MidiEditorVelocityNode.h"

#include <GLES/gl.h>

#include <algorithm>
#include <mutex>
#include <typeinfo>

#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/MidiEditor/EditorVertices.h"

namespace tonaro {

namespace {

constexpr float kFullVelocity = 127.0f;

} // namespace

MidiEditorVelocityNode::MidiEditorVelocityNode(PWTextureManager* textureManager)
    : MidiEditorRegionSpanNode(textureManager),
      picture_(textureManager ? &textureManager->renderThread() : nullptr),
      bars_(kRectVertices, PWVBO::kRectangles, false, true),
      barBorders_(kOutlineVertices, PWVBO::kLines, false, true),
      noteColoring_(&MidiNoteColoring::sharedInstance()) {
    setAlignment(kLowerLeftAlignment);
    // Without a texture manager the buffers are never initialised; updateFrame and drawTexture
    // return early in that case, and the destructor has nothing to release.
    if (!textureManager) return;
    bars_.init(*textureManager);
    barBorders_.init(*textureManager);
}

MidiEditorVelocityNode::~MidiEditorVelocityNode() {
    if (PWTextureManager* manager = textureManager()) {
        bars_.release(*manager);
        barBorders_.release(*manager);
    }
}

float MidiEditorVelocityNode::getVelocityFromY(float y) const {
    const float height = float(size().height);
    return height > 0 ? y * kFullVelocity / height : 0;
}

std::vector<std::shared_ptr<MidiNote>> MidiEditorVelocityNode::getNotesAtX(float x, float pxThreshold) const {
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown) return {};
    const Span span = spanOf(shown.get());
    // Half the threshold lies on either side of x. With 1600 ticks from 0 over 800 pixels, x 100
    // and threshold 20 search ticks 180 to 220. Left of tick 0 the result is held at 0.
    const uint32_t from = tickToUnsigned(span.tickFromX(x - pxThreshold / 2));
    const uint32_t to = tickToUnsigned(span.tickFromX(x + pxThreshold / 2));
    return shown->getNotesStartingBetweenTick(from, to);
}

std::vector<std::shared_ptr<MidiNote>> MidiEditorVelocityNode::getNotesAtPoint(platform::CGPoint point,
                                                                               platform::CGSize threshold) const {
    std::vector<std::shared_ptr<MidiNote>> notes = getNotesAtX(float(point.x), float(threshold.width));
    const double height = size().height;
    // There is no lower limit, so a touch anywhere down the bar counts. At height 127, velocity 64
    // and threshold 10, the note stays for y below 74.
    std::erase_if(notes, [&](const std::shared_ptr<MidiNote>& note) {
        return !(point.y < threshold.height + height * note->velocity() / kFullVelocity);
    });
    return notes;
}

void MidiEditorVelocityNode::updateFrame() {
    PWNode::updateFrame();
    std::lock_guard guard(nodeLock());
    // Counted before the early return, so the drawing key changes with every frame update, even
    // one that builds nothing.
    ++builds_;
    const std::shared_ptr<MidiRegion> shown = region();
    PWTextureManager* manager = textureManager();
    if (!shown || !manager) return;
    const Span span = spanOf(shown.get());
    const Clip clipping = clip();
    const NotePalette palette = noteColoring().palette();
    uint32_t built = 0;
    {
        // Held for both passes, because they walk the region's own note vector by reference.
        platform::SemaphoreGuard notesGuard(shown->notesLock());
        const std::vector<std::shared_ptr<MidiNote>>& notes = shown->notes();
        if (!notes.empty() && span.convertible()) {
            // The cap keeps count times kOutlineVertices within 32 bits.
            const auto count = uint32_t(std::min<size_t>(notes.size(), UINT32_MAX / kOutlineVertices));
            bars_.reserve(*manager, count);
            barBorders_.reserve(*manager, count);
            // Both passes append to the same count, which is what places selected bars after the
            // others. If the first pass runs out of room, the second is skipped.
            if (buildBars(notes, false, span, clipping, palette, built))
                buildBars(notes, true, span, clipping, palette, built);
        }
    }
    // Set even when no bar was built, so a region without notes clears the bars of the previous
    // build.
    bars_.setFigures(built);
    barBorders_.setFigures(built);
    bars_.upload(*manager);
    barBorders_.upload(*manager);
}

bool MidiEditorVelocityNode::buildBars(const std::vector<std::shared_ptr<MidiNote>>& notes, bool selected,
                                       const Span& span, const Clip& clipping, const NotePalette& palette,
                                       uint32_t& built) {
    const bool offRegion = drawOffRegionNotes();
    const float width = lineWidth(), regionEnd = span.start + span.length, s = clipping.shift;
    const NoteRgba border = palette.borderColorFor(selected);
    const PixelColumns columns = pixelColumns();
    int column = 0;
    column_.clear();
    for (const std::shared_ptr<MidiNote>& note : notes) {
        if (note->selected() != selected) continue;
        const float start = float(note->pos());
        if (!offRegion && start < span.start) continue;
        // Leaving the loop here, and at the right clip edge below, relies on the notes being
        // sorted by start tick.
        if (!offRegion && start > regionEnd) break;
        float x1 = span.xFromTick(start) - width / 2;
        if (clipping.enabled && x1 > clipping.right) break;
        if (!offRegion) x1 = std::clamp(x1, 0.0f, span.width);
        float x2 = x1 + width;
        if (clipping.enabled && x2 < clipping.left) continue;
        // Keeps a bar at least one pixel wide and otherwise inside the node. With width 2 in a 400
        // pixel span, a note at the region's start covers 0 to 2 and one at its end 399 to 400.
        if (!offRegion) x2 = x2 < x1 + 1 ? x1 + 1 : std::min(x2, span.width);
        const int c = columns.of(s + x1);
        // A new column flushes the collected one first; the last column has no successor and is
        // flushed by the return statement.
        if (c != column && !column_.empty() && !putColumn(built, s, border)) return false;
        column = c;
        const float top = span.height * float(note->velocity()) / kFullVelocity;
        column_.push_back({x1, x2, top, palette.fillColor(selected, note->velocity(), note->key()), note->pos()});
    }
    return column_.empty() || putColumn(built, s, border);
}

bool MidiEditorVelocityNode::putColumn(uint32_t& built, float shift, const NoteRgba& border) {
    // Starts are compared as whole ticks, not pixels: two notes at tick 960 are both drawn, while
    // 960 and 961 in one column leave a single bar.
    const bool chord = std::all_of(column_.begin(), column_.end(),
                                   [&](const Bar& bar) { return bar.start == column_.front().start; });
    bool room = true;
    if (chord) {
        for (const Bar& bar : column_)
            if (!(room = putBar(built, shift, bar, border))) break;
    } else {
        const Bar* tallest = &column_.front();
        for (const Bar& bar : column_)
            if (bar.top >= tallest->top) tallest = &bar;
        room = putBar(built, shift, *tallest, border);
    }
    column_.clear();
    return room;
}

bool MidiEditorVelocityNode::putBar(uint32_t& built, float shift, const Bar& bar, const NoteRgba& border) {
    uint32_t body = 0, outline = 0;
    // Both places are fetched before anything is written, so a body never ends up without its
    // outline and built counts complete pairs.
    PWVBO* bodies = bars_.figure(built, body);
    PWVBO* outlines = barBorders_.figure(built, outline);
    if (!bodies || !outlines) return false;
    putRect(*bodies, body, shift + bar.x1, 0, shift + bar.x2, bar.top);
    putColor(*bodies, body, kRectVertices, bar.fill);
    putOutline(*outlines, outline, shift + bar.x1, 0, shift + bar.x2, bar.top);
    putColor(*outlines, outline, kOutlineVertices, border);
    ++built;
    return true;
}

void MidiEditorVelocityNode::drawTexture() {
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    const platform::CGRect& f = storedFrame();
    // The clip edges are in the parent's coordinates, as the frame is, so they are compared
    // without the shift.
    if (clippingEnabled() &&
        (f.origin.x > clippingRightX() || f.origin.x + f.size.width < clippingLeftX()))
        return;
    std::lock_guard guard(nodeLock());
    // Adds back the shift that was built into the vertices; the same amounts are subtracted at the
    // end, leaving the matrix as it was up to rounding.
    const GLfloat fx = GLfloat(f.origin.x) + GLfloat(clipTranslation()), fy = GLfloat(f.origin.y);
    glTranslatef(fx, fy, 0);
    PWPictureCache::Key key;
    addDrawingKey(key);
    const auto bounds = [this] {
        PWPictureCache::Bounds covered;
        bars_.include(covered);
        barBorders_.include(covered);
        return covered;
    };
    picture_.draw(key, bounds, [&] {
        PWTexture::unbind();
        bars_.draw(*manager);
        barBorders_.draw(*manager);
        // Client state outlasts this call, so a colour array left on would affect whatever is
        // drawn next.
        glDisableClientState(GL_COLOR_ARRAY);
    });
    glTranslatef(-fx, -fy, 0);
}

bool MidiEditorVelocityNode::addPictureKey(PWPictureCache::Key& key) const {
    PWNode::addPictureKey(key);
    std::lock_guard guard(nodeLock());
    addDrawingKey(key);
    // True for exactly this class. A derived class may draw things the key does not cover, so it
    // gets false unless it overrides this.
    return typeid(*this) == typeid(MidiEditorVelocityNode);
}

void MidiEditorVelocityNode::addDrawingKey(PWPictureCache::Key& key) const {
    const platform::CGRect& f = storedFrame();
    const GLfloat fx = GLfloat(f.origin.x) + GLfloat(clipTranslation()), fy = GLfloat(f.origin.y);
    // Whatever changes the picture without a rebuild, such as scrolling or a moved clip edge, has
    // to be added here, or the old picture would be reused.
    key.add(uint64_t(builds_)).add(double(fx)).add(double(fy)).add(uint64_t(clippingEnabled()));
    key.add(double(clippingLeftX())).add(double(clippingRightX()));
}

void MidiEditorVelocityNode::didReceiveMemoryWarning() {
    std::lock_guard guard(nodeLock());
    picture_.release();
    bars_.freeUnusedMemory();
    barBorders_.freeUnusedMemory();
}

} // namespace tonaro
