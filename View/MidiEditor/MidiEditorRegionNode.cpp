/*
 * Turns a region's notes into vertex buffers, draws them over key stripes and a crosshair, and
 * tells touch handling which note or handle lies under a point. updateFrame() takes one Span, Rows
 * and Clip, hands them to the stripe, crosshair and note builders so that these agree on geometry,
 * and uploads the note buffers last. drawTexture() forms a key from the rebuild counter, frame,
 * clipping, colours and textures and gives it to the picture cache, with drawPicture() as the
 * painter. Both run under nodeLock(). Hit tests use the region and current settings, not the
 * buffers, so they can be ahead of the screen.
 */
#include "View/MidiEditor/MidiEditorRegionNode.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <typeinfo>

#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/MidiEditor/EditorVertices.h"

namespace tonaro {

namespace {

// The crosshair buffer is filled without a room check and never grown here, so this must stay at
// least two rectangles' worth of vertices.
constexpr uint32_t kRegionNodeInitialVertices = 64;
constexpr int kKeysPerOctave = 12;
constexpr uint8_t kHighestKey = 127;
/** Line thickness of the E and B lines as a fraction of a row. */
constexpr float kKeyLineFraction = 0.1f;
/** The handle is this much lower than the note. */
constexpr float kHandleInset = 2.0f;
/** The handle's grab zone reaches this many handle widths into the note... */
constexpr float kHandleGripInside = 1.4f;
/** ...and, when nothing follows directly, this many beyond its end. */
constexpr float kHandleGripBeyond = 0.6f;

// Takes the key's place in its octave, 0 to 11 counted from C: C sharp, D sharp, F sharp, G sharp
// and A sharp.
bool isBlackKeyOfRow(int note) {
    return note == 1 || note == 3 || note == 6 || note == 8 || note == 10;
}

} // namespace

// Without a texture manager no buffer is created; the destructor, updateFrame() and drawTexture()
// then return early as well.
MidiEditorRegionNode::MidiEditorRegionNode(PWTextureManager* textureManager)
    : MidiEditorRegionSpanNode(textureManager),
      picture_(textureManager ? &textureManager->renderThread() : nullptr),
      noteFills_(kRectVertices, PWVBO::kRectangles, true, true),
      noteBorders_(kOutlineVertices, PWVBO::kLines, false, true),
      noteColoring_(&MidiNoteColoring::sharedInstance()) {
    setAlignment(kLowerLeftAlignment);
    if (!textureManager) return;
    noteFills_.init(*textureManager);
    noteBorders_.init(*textureManager);
    textureManager->initVBO(&noteHandleVBO_, kRegionNodeInitialVertices, PWVBO::kRectangles, true, false, false);
    textureManager->initVBO(&noteMarkVBO_, kRegionNodeInitialVertices, PWVBO::kRectangles, false, true, false);
    textureManager->initVBO(&blackStripeVBO_, kRegionNodeInitialVertices, PWVBO::kRectangles, false, false, false);
    textureManager->initVBO(&octaveStripeVBO_, kRegionNodeInitialVertices, PWVBO::kRectangles, false, false, false);
    textureManager->initVBO(&crosshairVBO_, kRegionNodeInitialVertices, PWVBO::kRectangles, false, false, false);
}

MidiEditorRegionNode::~MidiEditorRegionNode() {
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    noteFills_.release(*manager);
    noteBorders_.release(*manager);
    for (PWVBO* vbo : {&noteHandleVBO_, &noteMarkVBO_, &blackStripeVBO_, &octaveStripeVBO_, &crosshairVBO_})
        manager->releaseVBO(vbo);
}

// Settings

void MidiEditorRegionNode::setKeyStart(float key) {
    // exchange() stores the value and yields the old one in a single atomic step, so setting the
    // same key again costs no rebuild.
    if (keyStart_.exchange(key) != key) setFrameChanged(true);
}

void MidiEditorRegionNode::setKeyRange(float keys) {
    if (keyRange_.exchange(keys) != keys) setFrameChanged(true);
}

std::shared_ptr<PWTexture> MidiEditorRegionNode::noteTexture() const {
    // The returned reference keeps the texture alive for the caller even if another thread sets a
    // new one right after the lock is released.
    std::lock_guard guard(nodeLock());
    return noteTexture_;
}

void MidiEditorRegionNode::setNoteTexture(std::shared_ptr<PWTexture> texture) {
    std::lock_guard guard(nodeLock());
    noteTexture_ = std::move(texture);
}

std::shared_ptr<PWTexture> MidiEditorRegionNode::lengthHandleTexture() const {
    std::lock_guard guard(nodeLock());
    return lengthHandleTexture_;
}

void MidiEditorRegionNode::setLengthHandleTexture(std::shared_ptr<PWTexture> texture) {
    std::lock_guard guard(nodeLock());
    lengthHandleTexture_ = std::move(texture);
}

PWColor MidiEditorRegionNode::bgColor() const {
    std::lock_guard guard(nodeLock());
    return bgColor_;
}

// Needs no rebuild: the colour is not in the buffers but is part of addDrawingKey(), so the next
// draw no longer matches the cached picture.
void MidiEditorRegionNode::setBgColor(const PWColor& color) {
    std::lock_guard guard(nodeLock());
    bgColor_ = color;
}

PWColor MidiEditorRegionNode::octaveStripeColor() const {
    std::lock_guard guard(nodeLock());
    return octaveStripeColor_;
}

void MidiEditorRegionNode::setOctaveStripeColor(const PWColor& color) {
    std::lock_guard guard(nodeLock());
    octaveStripeColor_ = color;
}

PWColor MidiEditorRegionNode::blackStripeColor() const {
    std::lock_guard guard(nodeLock());
    return blackStripeColor_;
}

void MidiEditorRegionNode::setBlackStripeColor(const PWColor& color) {
    std::lock_guard guard(nodeLock());
    blackStripeColor_ = color;
}

PWColor MidiEditorRegionNode::crosshairColor() const {
    std::lock_guard guard(nodeLock());
    return crosshairColor_;
}

void MidiEditorRegionNode::setCrosshairColor(const PWColor& color) {
    std::lock_guard guard(nodeLock());
    crosshairColor_ = color;
}

// Crosshair

void MidiEditorRegionNode::setDrawCrosshair(bool on) {
    // Marked without comparing, because key and tick changes made while the crosshair was hidden
    // did not mark the frame; showing it has to pick them up.
    drawCrosshair_.store(on);
    setFrameChanged(true);
}

void MidiEditorRegionNode::setCrosshairKey(uint8_t key) {
    // The key is stored even while the crosshair is hidden; drawCrosshair() decides only about the
    // rebuild.
    if (crosshairKey_.exchange(key) != key && drawCrosshair()) setFrameChanged(true);
}

void MidiEditorRegionNode::setCrosshairStartTick(float tick) {
    if (crosshairStartTick_.exchange(tick) != tick && drawCrosshair()) setFrameChanged(true);
}

void MidiEditorRegionNode::setCrosshairEndTick(float tick) {
    if (crosshairEndTick_.exchange(tick) != tick && drawCrosshair()) setFrameChanged(true);
}

// Conversions and hit tests

MidiEditorRegionNode::Rows MidiEditorRegionNode::rowsFor(float height) const {
    // A height or key range that is not positive leaves the row height 0, which makes valid()
    // false and the builders skip their work. For example, 24 keys in a height of 240 give rows of
    // 10, and a factor of 0.8 gives notes of 8.
    Rows rows{keyStart(), keyRange(), 0, 0};
    if (rows.keyRange > 0 && height > 0) rows.rowHeight = height / rows.keyRange;
    rows.noteHeight = rows.rowHeight * noteHeightFactor();
    return rows;
}

float MidiEditorRegionNode::getXFromTick(float tick) const {
    const std::shared_ptr<MidiRegion> shown = region();
    return spanOf(shown.get()).xFromTick(tick);
}

float MidiEditorRegionNode::getKeyFromY(float y) const {
    const float height = float(size().height);
    // keyStart lies at y = 0 and keys rise with y. With height 240, start 48 and range 24, y = 100
    // gives 48 + 24 * 100 / 240 = 58; the fraction of a result tells the place within the row.
    return height > 0 ? keyStart() + keyRange() * y / height : keyStart();
}

float MidiEditorRegionNode::getYFromKey(float key) const {
    const float range = keyRange();
    // Inverse of getKeyFromY(): with the same numbers key 58 gives 240 * 10 / 24 = 100, the lower
    // edge of its row.
    return range > 0 ? float(size().height) * (key - keyStart()) / range : 0;
}

std::shared_ptr<MidiNote> MidiEditorRegionNode::getNoteAtPos(platform::CGPoint point) const {
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown) return nullptr;
    const float keyPosition = std::trunc(getKeyFromY(float(point.y)));
    // Checked before the cast to uint8_t, which could not hold values outside the range. Written
    // as a negated condition so that NaN is turned away too.
    if (!(keyPosition >= 0 && keyPosition <= kHighestKey)) return nullptr;
    const float tick = spanOf(shown.get()).tickFromX(float(point.x));
    const MidiRegion::NoteList found = shown->getNotesAt(tick, uint8_t(keyPosition));
    if (found.size() <= 1) return found.empty() ? nullptr : found.front();

    MidiRegion::NoteList selected;
    std::copy_if(found.begin(), found.end(), std::back_inserter(selected),
                 [](const std::shared_ptr<MidiNote>& n) { return n->selected(); });
    // A single selected note wins even over a shorter unselected one: of a selected note of 960
    // ticks and an unselected one of 240, the selected one is returned.
    if (selected.size() == 1) return selected.front();
    const MidiRegion::NoteList& candidates = selected.size() >= 2 ? selected : found;
    // Starting from the last entry with a strict comparison means that the last entry wins a tie
    // it takes part in; otherwise the first of the equally short notes does.
    std::shared_ptr<MidiNote> shortest = candidates.back();
    for (const std::shared_ptr<MidiNote>& candidate : candidates)
        if (candidate->length() < shortest->length()) shortest = candidate;
    return shortest;
}

// For a note height of 10 the handle is 8 high, or 6 with a cap of 6; a texture of 20 by 30 then
// makes it 20 * 6 / 30 = 4 wide. Without a texture the width is 0.
platform::CGSize MidiEditorRegionNode::handleSizeFor(const Rows& rows) const {
    float handleHeight = rows.noteHeight - kHandleInset;
    const float cap = lengthHandleMaxHeight();
    if (cap > 0 && handleHeight > cap) handleHeight = cap;
    float handleWidth = 0;
    if (const std::shared_ptr<PWTexture> texture = lengthHandleTexture()) {
        const platform::CGSize content = texture->contentSize();
        if (content.height > 0) handleWidth = float(content.width) * handleHeight / float(content.height);
    }
    return {handleWidth, handleHeight};
}

platform::CGSize MidiEditorRegionNode::getHandleSize() const {
    return handleSizeFor(rowsFor(float(size().height)));
}

// Tests x only; whether the point is in the note's row is left to the caller. With a handle 20
// wide and a note from x = 100 to 200, the zone runs from 200 - 28 = 172 to 212, or to 200 when
// another note follows. Without a handle texture the width is 0, the zone is empty and the answer
// is false.
bool MidiEditorRegionNode::isPoint(platform::CGPoint point, const MidiNote& note) const {
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown) return false;
    const Span span = spanOf(shown.get());
    const float handleWidth = float(getHandleSize().width);
    const float x1 = span.xFromTick(float(note.pos())), x2 = span.xFromTick(float(note.pos() + note.length()));
    // The drawing of handles in buildNotes() uses the same limit, so a handle that is not shown
    // cannot be grabbed. Change both together.
    if (2 * handleWidth > x2 - x1) return false;
    const float left = std::max(x1, x2 - kHandleGripInside * handleWidth);
    // Looks one tick past the end on the same key: a note at 0 with length 480 is followed if
    // another note covers tick 481. The note itself is ruled out by address.
    const MidiRegion::NoteList following = shown->getNotesAt(float(note.pos() + note.length() + 1), note.key());
    const bool followed = std::any_of(following.begin(), following.end(),
                                      [&](const std::shared_ptr<MidiNote>& n) { return n.get() != &note; });
    const float right = followed ? x2 : x2 + kHandleGripBeyond * handleWidth;
    const float x = float(point.x);
    // The right edge is excluded, so where two notes meet, the shared x belongs to the following
    // one.
    return left <= x && x < right;
}

// Rebuild

void MidiEditorRegionNode::updateFrame() {
    PWNode::updateFrame();
    // Held for the whole rebuild. handleSizeFor() calls lengthHandleTexture(), which takes this
    // lock again on the same thread, so the lock has to be a recursive one.
    std::lock_guard guard(nodeLock());
    // Counted before the early return, so the picture key changes with each rebuild, even one that
    // builds nothing.
    ++builds_;
    const std::shared_ptr<MidiRegion> shown = region();
    if (!shown || !textureManager()) return;
    const Span span = spanOf(shown.get());
    const Rows rows = rowsFor(span.height);
    const Clip clipping = clip();
    buildKeyStripes(span, rows, clipping);
    buildCrosshair(span, rows, clipping);
    buildNotes(*shown, span, rows, clipping);
    uploadNotes();
}

void MidiEditorRegionNode::buildKeyStripes(const Span& span, const Rows& rows, const Clip& clipping) {
    PWTextureManager& manager = *textureManager();
    uint32_t black = 0, octave = 0;
    if (rows.valid()) {
        // Rounded up, so the line is at least one unit thick however low the rows are: rows of 24
        // give ceil(2.4) = 3.
        const float d = rows.rowHeight, thickness = std::ceil(kKeyLineFraction * d);
        const float left = std::min(clipping.left, clipping.shift), right = clipping.right;
        // Floor and ceiling take in rows that are cut by the lower or upper edge: start 47.5 and
        // range 24 give keys 47 to 72.
        const int first = int(std::floor(rows.keyStart)), last = int(std::ceil(rows.keyStart + rows.keyRange));
        for (int k = first; k <= last; ++k) {
            // The remainder of a negative number is negative in C++, so 12 is added before the
            // second one: key -1 becomes 11.
            const int note = ((k % kKeysPerOctave) + kKeysPerOctave) % kKeysPerOctave;
            // Between E and F and between B and C there is no black key, so a line marks the
            // border of the two white rows.
            const bool blackKey = isBlackKeyOfRow(note), line = note == 4 || note == 11;
            if (!blackKey && !line) continue;
            float lower, upper;
            if (blackKey) {
                lower = (float(k) - rows.keyStart) * d;
                upper = std::min(lower + d, span.height);
            } else {
                // Centred on the row's upper edge. With start 48 and rows of 10, key 52 is an E:
                // its line runs from 50 - 0.5 = 49.5 to 50.5.
                lower = (float(k) + 1 - rows.keyStart) * d - thickness / 2;
                upper = lower + thickness;
            }
            if (lower > span.height) break;
            if (upper < 0) continue;
            // B lines have a buffer to themselves because they are drawn in the octave colour; E
            // lines share the black keys' buffer and colour.
            PWVBO& vbo = note == 11 ? octaveStripeVBO_ : blackStripeVBO_;
            uint32_t& used = note == 11 ? octave : black;
            if (!roomFor(vbo, used, kRectVertices)) manager.allocVBO(&vbo, used + kRectVertices);
            // Checked again in case the buffer did not grow; the stripes built so far are kept.
            if (!roomFor(vbo, used, kRectVertices)) break;
            putRect(vbo, used, left, lower, right, upper);
            used += kRectVertices;
        }
    }
    // Set even when the rows are not valid, so stripes of an earlier rebuild do not stay on
    // screen.
    blackStripeVBO_.count = black;
    octaveStripeVBO_.count = octave;
    manager.finalizeVBO(&blackStripeVBO_);
    manager.finalizeVBO(&octaveStripeVBO_);
}

void MidiEditorRegionNode::buildCrosshair(const Span& span, const Rows& rows, const Clip& clipping) {
    // Cleared first, so each early return below leaves no crosshair to draw.
    crosshairVBO_.count = 0;
    if (!drawCrosshair() || !span.convertible() || !rows.valid()) return;
    const float xs = span.xFromTick(crosshairStartTick()), xe = span.xFromTick(crosshairEndTick());
    // The middle of the key's row, as buildNotes() places notes, so the crosshair lines up with
    // the note. Key 60 with start 48 and rows of 10 has its centre at 125; a note height of 8
    // gives 121 to 129.
    const float centre = (float(crosshairKey()) + 0.5f - rows.keyStart) * rows.rowHeight;
    const float lower = centre - rows.noteHeight / 2, upper = lower + rows.noteHeight;
    if (clipping.enabled && !(xs < clipping.right && xe > clipping.left && lower < span.height && upper > 0)) return;
    const float s = clipping.shift;
    // Two arms instead of a full cross: one in the note's row from the left edge to its start, one
    // over its time span from its top to the upper edge. The note's own area stays uncovered.
    putRect(crosshairVBO_, 0, s + clipping.left, lower, s + xs, upper);
    putRect(crosshairVBO_, kRectVertices, s + xs, upper, s + xe, span.height);
    crosshairVBO_.count = 2 * kRectVertices;
    textureManager()->finalizeVBO(&crosshairVBO_);
}

void MidiEditorRegionNode::buildNotes(MidiRegion& region, const Span& span, const Rows& rows,
                                      const Clip& clipping) {
    PWTextureManager& manager = *textureManager();
    const NotePalette palette = noteColoring().palette();
    const bool offRegion = drawOffRegionNotes();
    const platform::CGSize handle = handleSizeFor(rows);
    const float hw = float(handle.width), hh = float(handle.height), s = clipping.shift;
    const float regionEnd = span.start + span.length;
    const PixelColumns columns = pixelColumns();
    uint32_t built = 0, handles = 0, marks = 0;
    // A rebuild that ran out of room can leave notes here. Clearing keeps the vector's memory for
    // the next column.
    narrowColumn_.clear();

    // notes() hands out a reference to the region's own list, so the lock is held until the loop
    // is over and the counts are set.
    platform::SemaphoreGuard notesGuard(region.notesLock());
    const MidiRegion::NoteList& notes = region.notes();
    if (!notes.empty() && span.convertible() && rows.valid()) {
        // Capped so that count * kOutlineVertices cannot overflow 32 bits.
        const auto count = uint32_t(std::min<size_t>(notes.size(), UINT32_MAX / kOutlineVertices));
        noteFills_.reserve(manager, count);
        noteBorders_.reserve(manager, count);
        // Room for the worst case, every note being selected.
        manager.allocVBO(&noteHandleVBO_, count * kRectVertices);
        int column = 0;
        bool room = true;
        for (const std::shared_ptr<MidiNote>& note : notes) {
            const float start = float(note->pos());
            if (!offRegion && start < span.start) continue;
            // Leaving the loop here and at the right clipping edge relies on the list being sorted
            // by start. A note that ends left of the clipping is merely skipped, since later ones
            // may still be visible.
            if (!offRegion && start >= regionEnd) break;
            float x1 = span.xFromTick(start);
            if (clipping.enabled && x1 > clipping.right) break;
            float x2 = span.xFromTick(start + float(note->length()));
            if (clipping.enabled && x2 < clipping.left) continue;
            if (!offRegion) {
                x1 = std::clamp(x1, 0.0f, span.width);
                // Keeps short notes visible by giving them a width of 1. In a region 100 wide, a
                // note from 10 to 10.3 becomes 10 to 11 and one from 90 to 120 ends at 100; one
                // starting at 99.6 reaches 100.6, past the region's edge.
                x2 = x2 < x1 + 1 ? x1 + 1 : std::min(x2, span.width);
            }
            const float lower = (float(note->key()) + 0.5f - rows.keyStart) * rows.rowHeight - rows.noteHeight / 2;
            // Skips instead of leaving the loop, because the order by start says nothing about the
            // keys that follow.
            if (lower > span.height) continue;
            const float upper = std::min(lower + rows.noteHeight, span.height);
            if (upper < 0) continue;

            // Notes of a pixel or less are many to a column when zoomed out: merged there.
            const NoteRgba fill = palette.fillColor(note->selected(), note->velocity(), note->key());
            if (!offRegion && x2 - x1 <= 1) {
                const int c = columns.of(s + x1);
                // Starts never decrease, so a narrow note in another column means the collected
                // column is complete. With columns 12, 12, 13 the third note first writes out the
                // two before it. The initial value of column does not matter, as nothing is
                // collected yet.
                if (c != column && !narrowColumn_.empty()) room = putNarrowColumn(built, marks, s, columns, palette);
                if (!room) break;
                column = c;
                narrowColumn_.push_back({x1, x2, lower, upper, fill, note->selected()});
                continue;
            }
            room = putNote(built, s + x1, lower, s + x2, upper, fill, palette.borderColorFor(note->selected()));
            if (!room) break;
            // A handle that finds no room is left out, while the note itself stays.
            if (note->selected() && x2 - x1 >= 2 * hw && roomFor(noteHandleVBO_, handles, kRectVertices)) {
                const float bottom = lower + (rows.noteHeight - hh) / 2;
                putRect(noteHandleVBO_, handles, s + x2 - hw, bottom, s + x2, bottom + hh);
                handles += kRectVertices;
            }
        }
        // The last column has no later note to trigger it, so it is written out here.
        if (room && !narrowColumn_.empty()) putNarrowColumn(built, marks, s, columns, palette);
    }
    noteFills_.setFigures(built);
    noteBorders_.setFigures(built);
    noteHandleVBO_.count = handles;
    noteMarkVBO_.count = marks;
}

bool MidiEditorRegionNode::putNote(uint32_t& built, float x1, float lower, float x2, float upper,
                                   const NoteRgba& fill, const NoteRgba& border) {
    uint32_t body = 0, outline = 0;
    PWVBO* bodies = noteFills_.figure(built, body);
    PWVBO* outlines = noteBorders_.figure(built, outline);
    // Both places are fetched before anything is written, so bodies and outlines stay in step
    // under one index and a failed call leaves built unchanged.
    if (!bodies || !outlines) return false;
    putRect(*bodies, body, x1, lower, x2, upper);
    putColor(*bodies, body, kRectVertices, fill);
    putOutline(*outlines, outline, x1, lower, x2, upper);
    putColor(*outlines, outline, kOutlineVertices, border);
    ++built;
    return true;
}

bool MidiEditorRegionNode::putNarrowColumn(uint32_t& built, uint32_t& marks, float shift,
                                           const PixelColumns& columns, const NotePalette& palette) {
    // The order by lower edge lets the loop below find runs in one pass, and selected notes come
    // last so that they are drawn over unselected ones in the same buffer.
    std::sort(narrowColumn_.begin(), narrowColumn_.end(), [](const NarrowNote& a, const NarrowNote& b) {
        return a.selected != b.selected ? b.selected : a.lower < b.lower;
    });
    const double originY = storedFrame().origin.y;
    // Rounds down to a whole pixel row in the parent's coordinates, then goes back to the node's:
    // with an origin of 10.5, y = 20.2 gives floor(30.7) - 10.5 = 19.5.
    const auto row = [originY](float y) { return float(std::floor(originY + double(y)) - originY); };
    const float height = float(size().height);
    PWTextureManager& manager = *textureManager();
    for (size_t i = 0; i < narrowColumn_.size();) {
        const NarrowNote& first = narrowColumn_[i];
        float upper = first.upper;
        size_t end = i + 1;
        // upper is the highest edge of the run so far. Notes at 0 to 8, 8.5 to 16.5 and 20 to 28
        // make one run of the first two, with a gap of 0.5, and leave the third alone, with a gap
        // of 3.5.
        while (end < narrowColumn_.size() && narrowColumn_[end].selected == first.selected &&
               narrowColumn_[end].lower - upper < 1)
            upper = std::max(upper, narrowColumn_[end++].upper);
        const NoteRgba& border = palette.borderColorFor(first.selected);
        if (end - i == 1) {
            if (!putNote(built, shift + first.x1, first.lower, shift + first.x2, first.upper, first.fill, border))
                return false;
        } else {
            // The outlines' pixels: the note's column and the next, the rows of its lower and upper edges and between.
            if (!roomFor(noteMarkVBO_, marks, kRectVertices))
                manager.allocVBO(&noteMarkVBO_, std::max(marks + kRectVertices, 2 * noteMarkVBO_.allocated));
            if (!roomFor(noteMarkVBO_, marks, kRectVertices)) return false;
            const float left = float(columns.of(shift + first.x1) - columns.origin);
            // The added 1 takes in the row that holds the upper edge: with origin 0, edges 3.2 and
            // 16.7 give a mark from 3 to 17, cut at the node's height.
            putRect(noteMarkVBO_, marks, left, row(first.lower), left + 2, std::min(row(upper) + 1, height));
            putColor(noteMarkVBO_, marks, kRectVertices, border);
            marks += kRectVertices;
        }
        i = end;
    }
    narrowColumn_.clear();
    return true;
}

// Reads the texture members directly, so it must be called with nodeLock() held, as updateFrame()
// does.
void MidiEditorRegionNode::uploadNotes() {
    PWTextureManager& manager = *textureManager();
    noteFills_.fillTexture(noteTexture_.get());
    noteFills_.upload(manager);
    noteBorders_.upload(manager);
    manager.finalizeVBO(&noteMarkVBO_);
    if (noteHandleVBO_.requireTexUpdate && lengthHandleTexture_)
        PWTextureManager::fillVBO(&noteHandleVBO_, lengthHandleTexture_.get());
    manager.finalizeVBO(&noteHandleVBO_);
}

// Drawing

void MidiEditorRegionNode::drawTexture() {
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    std::lock_guard guard(nodeLock());
    PWColor& parent = parentGlColor();
    parent.setCurrentGlColor();
    const platform::CGRect& f = storedFrame();
    const GLfloat fx = GLfloat(f.origin.x), fy = GLfloat(f.origin.y);
    const GLfloat shift = GLfloat(clipTranslation());
    const Look look = currentLook();
    // The buffers hold node coordinates, so the matrix is moved to the node's origin and moved
    // back by the opposite amounts at the end; a return in between would shift whatever is drawn
    // next.
    glTranslatef(fx + shift, fy, 0);
    PWPictureCache::Key key;
    key.add(parent);
    addDrawingKey(key, look);
    picture_.draw(key, [&] { return pictureBounds(look); }, [&] { drawPicture(*manager, look); });
    glTranslatef(-fx - shift, -fy, 0);
}

bool MidiEditorRegionNode::addPictureKey(PWPictureCache::Key& key) const {
    PWNode::addPictureKey(key);
    std::lock_guard guard(nodeLock());
    addDrawingKey(key, currentLook());
    // A subclass may draw things this key does not describe, so the answer is true for exactly
    // this class.
    return typeid(*this) == typeid(MidiEditorRegionNode);
}

MidiEditorRegionNode::Look MidiEditorRegionNode::currentLook() const {
    const platform::CGRect& f = storedFrame();
    Look look{float(f.size.width), float(f.size.height), drawCrosshair()};
    // With a clip translation the background covers just the visible part. A frame from -200 to
    // 800 and clipping from 100 to 500 give min(700, 400) = 400.
    if (clipTranslation() != 0)
        look.backgroundWidth = float(
            std::min(f.origin.x + f.size.width - clippingLeftX(), double(clippingRightX() - clippingLeftX())));
    return look;
}

void MidiEditorRegionNode::addDrawingKey(PWPictureCache::Key& key, const Look& look) const {
    const platform::CGRect& f = storedFrame();
    // The rebuild counter stands for the contents of the buffers, which saves comparing vertices.
    // Anything new that drawPicture() depends on must be added to this key, or an outdated picture
    // stays on screen.
    key.add(uint64_t(builds_)).add(f.origin.x).add(f.origin.y).add(double(clipTranslation()));
    key.add(double(clippingLeftX())).add(double(clippingRightX()));
    key.add(double(look.backgroundWidth)).add(double(look.height)).add(uint64_t(look.crosshair));
    key.add(bgColor_).add(blackStripeColor_).add(octaveStripeColor_).add(crosshairColor_);
    // The GL name is added to the pointer, so a texture object that gets a new GL texture also
    // changes the key.
    for (const PWTexture* texture : {noteTexture_.get(), lengthHandleTexture_.get()})
        key.add(texture).add(uint64_t(texture ? texture->glDesignation() : 0));
}

PWPictureCache::Bounds MidiEditorRegionNode::pictureBounds(const Look& look) const {
    PWPictureCache::Bounds bounds;
    bounds.include(0, 0);
    bounds.include(look.backgroundWidth, look.height);
    // The buffers count as well as the background, since notes can reach beyond it.
    for (const PWVBO* vbo : {&blackStripeVBO_, &octaveStripeVBO_, &noteMarkVBO_, &noteHandleVBO_})
        bounds.include(*vbo);
    if (look.crosshair) bounds.include(crosshairVBO_);
    noteFills_.include(bounds);
    noteBorders_.include(bounds);
    return bounds;
}

// Later steps cover earlier ones, from the background up to the handles.
void MidiEditorRegionNode::drawPicture(PWTextureManager& manager, const Look& look) {
    PWColor& parent = parentGlColor();
    PWTexture::unbind();
    bgColor_.glColorMultipliedWithColor(&parent);
    manager.drawBlankTextureWithDynamicVBOinRect({{0, 0}, {look.backgroundWidth, look.height}});
    PWTexture::unbind();
    blackStripeColor_.glColorMultipliedWithColor(&parent);
    manager.drawVBO(&blackStripeVBO_);
    octaveStripeColor_.glColorMultipliedWithColor(&parent);
    manager.drawVBO(&octaveStripeVBO_);
    if (look.crosshair) {
        crosshairColor_.glColorMultipliedWithColor(&parent);
        manager.drawVBO(&crosshairVBO_);
    }

    // Replaces the stripe or crosshair colour set last, which would otherwise carry over to the
    // notes and handles.
    parent.glColor();
    if (noteTexture_) noteTexture_->bind();
    noteFills_.draw(manager);
    PWTexture::unbind();
    noteBorders_.draw(manager);
    manager.drawVBO(&noteMarkVBO_);
    // No colours are written for the handles; with the array still enabled, GL would take theirs
    // from an earlier buffer's data.
    glDisableClientState(GL_COLOR_ARRAY);
    if (lengthHandleTexture_) {
        lengthHandleTexture_->bind();
        manager.drawVBO(&noteHandleVBO_);
    }
}

void MidiEditorRegionNode::didReceiveMemoryWarning() {
    std::lock_guard guard(nodeLock());
    picture_.release();
    noteFills_.freeUnusedMemory();
    noteBorders_.freeUnusedMemory();
    // The crosshair buffer is left out because buildCrosshair() writes into it without growing it;
    // shrunk while hidden, it would have no room. The others are grown again by the builders.
    for (PWVBO* vbo : {&noteHandleVBO_, &noteMarkVBO_, &blackStripeVBO_, &octaveStripeVBO_})
        PWTextureManager::freeUnusedMemFromVBO(vbo);
}

} // namespace tonaro
