#pragma once
// Threads of the editors' drawing nodes (note area, velocity lane, keyboard, event lanes):
// - Scalars that the main thread writes and the render thread reads are atomics; a value
//   changed during a rebuild shows at the next one.
// - Retained regions (and sounds) are swapped under the node's lock; a rebuild or a hit test
//   takes a reference under that lock, so the region it reads stays alive to its end.
// - Retained colours and textures are guarded by the same lock.
// - Rebuilds run on the render thread only when the frame is marked changed, in the pre-render
//   pass under the GL lock, and copy model data under the model's own locks (a region's notes
//   or events lock, the automation store's locks), taken after the GL lock and the node's lock
//   (PWThread::openGlLock()): the buffers grown meanwhile wait for nothing. Hit tests use the
//   region's locked queries.
// - Edits of notes and events go through the region's locked operations; delayed steps that
//   change touch state fire on the touch queue and run on the main thread.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Model/ViewModels/MidiNoteColoring.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Texturing/PWVBO.h"
#include "Pixwell/Rendering/PWPictureCache.h"
#include "View/MidiEditor/EditorVertexPages.h"
#include "View/MidiEditor/MidiEditorRegionSpanNode.h"

namespace tonaro {

class MidiNote;
class PWTexture;

/** The MIDI editor's note area: background, key stripes (a band per black key, a thin line
    above every E and B), an optional crosshair over one note's row and span, and the notes of
    one region with outlines and, on selected notes, a length handle. Its width spans the
    region; `keyRange` keys from `keyStart` fill its height. Also the geometry questions of the
    editor's touch handling. Threads as stated above. */
class MidiEditorRegionNode : public MidiEditorRegionSpanNode {
public:
    explicit MidiEditorRegionNode(PWTextureManager* textureManager);
    ~MidiEditorRegionNode() override;

    // Settings

    float keyStart() const { return keyStart_.load(); }
    /** Marks the frame changed when different. */
    void setKeyStart(float key);
    float keyRange() const { return keyRange_.load(); }
    void setKeyRange(float keys);
    float noteHeightFactor() const { return noteHeightFactor_.load(); }
    /** Note height as a fraction of a key row. */
    void setNoteHeightFactor(float factor) { noteHeightFactor_.store(factor); }
    float lengthHandleMaxHeight() const { return lengthHandleMaxHeight_.load(); }
    /** 0 or less: no cap. */
    void setLengthHandleMaxHeight(float height) { lengthHandleMaxHeight_.store(height); }
    std::shared_ptr<PWTexture> noteTexture() const;
    void setNoteTexture(std::shared_ptr<PWTexture> texture);
    std::shared_ptr<PWTexture> lengthHandleTexture() const;
    /** None: no handles are drawn. */
    void setLengthHandleTexture(std::shared_ptr<PWTexture> texture);
    PWColor bgColor() const;
    void setBgColor(const PWColor& color);
    PWColor octaveStripeColor() const;
    void setOctaveStripeColor(const PWColor& color);
    PWColor blackStripeColor() const;
    void setBlackStripeColor(const PWColor& color);
    PWColor crosshairColor() const;
    void setCrosshairColor(const PWColor& color);
    /** The shared colouring unless set; not owned. */
    MidiNoteColoring& noteColoring() const { return *noteColoring_.load(); }
    void setNoteColoring(MidiNoteColoring& coloring) { noteColoring_.store(&coloring); }

    // Crosshair

    bool drawCrosshair() const { return drawCrosshair_.load(); }
    /** Always marks the frame changed. */
    void setDrawCrosshair(bool on);
    uint8_t crosshairKey() const { return crosshairKey_.load(); }
    /** The setters mark the frame changed only while the crosshair is shown. */
    void setCrosshairKey(uint8_t key);
    float crosshairStartTick() const { return crosshairStartTick_.load(); }
    void setCrosshairStartTick(float tick);
    float crosshairEndTick() const { return crosshairEndTick_.load(); }
    void setCrosshairEndTick(float tick);

    // Conversions and hit tests (touch queue or main thread)

    /** Width x (tick - region start) / region length; 0 without a region length. */
    float getXFromTick(float tick) const;
    float getKeyFromY(float y) const;
    float getYFromKey(float key) const;
    /** The note under a point in node coordinates: of overlapping notes the one selected
        note, else the shortest (of the selected ones when several are). */
    std::shared_ptr<MidiNote> getNoteAtPos(platform::CGPoint point) const;
    /** Handle height (note height - 2, capped) and the width the handle texture's aspect
        gives it. */
    platform::CGSize getHandleSize() const;
    /** Horizontally within the note's handle, or within the grip beyond its end when no note
        on its key starts right after it; never for a note narrower than two handles. */
    bool isPoint(platform::CGPoint point, const MidiNote& note) const;

    // Render thread

    /** Rebuilds stripes, crosshair, notes and handles. */
    void updateFrame() override;
    /** From the picture cache while nothing changes. */
    void drawTexture() override;
    /** The node's key and what its picture draws, for a group that keeps the panel's picture. */
    bool addPictureKey(PWPictureCache::Key& key) const override;
    /** Shrinks every buffer but the crosshair's to its use and lets the cached picture go. */
    void didReceiveMemoryWarning();
    const PWPictureCache& picture() const { return picture_; }

    /** The first buffers of the bodies and outlines; more notes go on to further pages. */
    const PWVBO& noteFillVBO() const { return noteFills_.page(0); }
    const PWVBO& noteBorderVBO() const { return noteBorders_.page(0); }
    const EditorVertexPages& noteFills() const { return noteFills_; }
    const EditorVertexPages& noteBorders() const { return noteBorders_; }
    const PWVBO& noteHandleVBO() const { return noteHandleVBO_; }
    /** Merged runs of notes narrower than a pixel, in their border colour. */
    const PWVBO& noteMarkVBO() const { return noteMarkVBO_; }
    const PWVBO& blackStripeVBO() const { return blackStripeVBO_; }
    const PWVBO& octaveStripeVBO() const { return octaveStripeVBO_; }
    const PWVBO& crosshairVBO() const { return crosshairVBO_; }

private:
    /** Row height d and note height nh of a rebuild or a query. */
    struct Rows {
        float keyStart, keyRange, rowHeight, noteHeight;
        bool valid() const { return rowHeight > 0 && std::isfinite(rowHeight); }
    };
    Rows rowsFor(float height) const;
    platform::CGSize handleSizeFor(const Rows& rows) const;
    void buildKeyStripes(const Span& span, const Rows& rows, const Clip& clip);
    void buildCrosshair(const Span& span, const Rows& rows, const Clip& clip);
    /** A note at the 1-pixel minimum, kept until its pixel column is complete. */
    struct NarrowNote {
        float x1, x2, lower, upper;
        NoteRgba fill;
        bool selected;
    };
    void buildNotes(MidiRegion& region, const Span& span, const Rows& rows, const Clip& clip);
    /** Body and outline of a note, shift included; false when the buffers are full. */
    bool putNote(uint32_t& built, float x1, float lower, float x2, float upper, const NoteRgba& fill,
                 const NoteRgba& border);
    /** The narrow notes of one pixel column: runs of rows with less than a pixel between them
        (of one selection state, the unselected first) become one mark each, covering the two
        pixel columns and the rows their outlines cover; a note alone is drawn as it is. False
        when full. */
    bool putNarrowColumn(uint32_t& built, uint32_t& marks, float shift, const PixelColumns& columns,
                         const NotePalette& palette);
    void uploadNotes();
    /** What a frame draws beyond the buffers, read once per frame. */
    struct Look {
        float backgroundWidth, height;
        bool crosshair;
    };
    /** Caller holds nodeLock(). */
    Look currentLook() const;
    /** What the picture shows but the inherited colour; caller holds nodeLock(). */
    void addDrawingKey(PWPictureCache::Key& key, const Look& look) const;
    PWPictureCache::Bounds pictureBounds(const Look& look) const;
    /** Background, stripes, crosshair, notes and handles, in the node's translation. */
    void drawPicture(PWTextureManager& manager, const Look& look);

    PWPictureCache picture_; // guarded by nodeLock()
    uint64_t builds_ = 0;        // rebuilds; guarded by nodeLock()
    EditorVertexPages noteFills_;
    EditorVertexPages noteBorders_;
    PWVBO noteHandleVBO_;
    PWVBO noteMarkVBO_;
    PWVBO blackStripeVBO_;
    PWVBO octaveStripeVBO_;
    PWVBO crosshairVBO_;
    std::vector<NarrowNote> narrowColumn_; // render thread; kept between rebuilds

    std::shared_ptr<PWTexture> noteTexture_;         // guarded by nodeLock()
    std::shared_ptr<PWTexture> lengthHandleTexture_; // guarded by nodeLock()
    PWColor bgColor_;                                // guarded by nodeLock()
    PWColor octaveStripeColor_ = PWColor::black();   // guarded by nodeLock()
    PWColor blackStripeColor_ = PWColor::black();    // guarded by nodeLock()
    PWColor crosshairColor_ = PWColor::black();      // guarded by nodeLock()
    std::atomic<MidiNoteColoring*> noteColoring_;

    std::atomic<float> noteHeightFactor_{1.0f};
    std::atomic<float> lengthHandleMaxHeight_{0};
    std::atomic<float> keyStart_{0};
    std::atomic<float> keyRange_{12.0f};
    std::atomic<bool> drawCrosshair_{false};
    std::atomic<uint8_t> crosshairKey_{0};
    std::atomic<float> crosshairStartTick_{0};
    std::atomic<float> crosshairEndTick_{0};
};

} // namespace tonaro
