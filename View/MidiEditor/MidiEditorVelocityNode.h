#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Model/ViewModels/MidiNoteColoring.h"
#include "Pixwell/Texturing/PWVBO.h"
#include "View/MidiEditor/EditorVertexPages.h"
#include "View/MidiEditor/MidiEditorRegionSpanNode.h"

namespace tonaro {

class MidiNote;

/** The velocity lane under the note area: one bar per note at the note's start, as tall as
    its velocity allows (127 = the lane's height), outlined; selected bars are drawn over the
    others. Converts touch positions into ticks and velocities and finds the bars under a
    touch. Threads as stated atop MidiEditorRegionNode.h. */
class MidiEditorVelocityNode : public MidiEditorRegionSpanNode {
public:
    explicit MidiEditorVelocityNode(PWTextureManager* textureManager);
    ~MidiEditorVelocityNode() override;

    /** Bar width in pixels. */
    float lineWidth() const { return lineWidth_.load(); }
    void setLineWidth(float width) { lineWidth_.store(width); }
    /** The shared colouring unless set; not owned. */
    MidiNoteColoring& noteColoring() const { return *noteColoring_.load(); }
    void setNoteColoring(MidiNoteColoring& coloring) { noteColoring_.store(&coloring); }

    // Conversions and hit tests (touch queue or main thread)

    /** y x 127 / height, not limited; 0 without a height. */
    float getVelocityFromY(float y) const;
    /** The notes starting within x ± threshold / 2 pixels. */
    std::vector<std::shared_ptr<MidiNote>> getNotesAtX(float x, float pxThreshold) const;
    /** Of those at the point's x (threshold's width), the ones whose bar top plus the
        threshold's height lies above the point; in the region's order. */
    std::vector<std::shared_ptr<MidiNote>> getNotesAtPoint(platform::CGPoint point, platform::CGSize threshold) const;

    // Render thread

    /** Rebuilds the bars: unselected ones first, then the selected ones. */
    void updateFrame() override;
    /** From the picture cache while nothing changes. */
    void drawTexture() override;
    /** The node's key and what its picture draws, for a group that keeps the panel's picture. */
    bool addPictureKey(PWPictureCache::Key& key) const override;
    /** Shrinks the buffers to their use and lets the cached picture go. */
    void didReceiveMemoryWarning();
    const PWPictureCache& picture() const { return picture_; }

    /** The first buffers of the bars and their outlines; more bars go on to further pages. */
    const PWVBO& velocityVBO() const { return bars_.page(0); }
    const PWVBO& borderVBO() const { return barBorders_.page(0); }
    const EditorVertexPages& bars() const { return bars_; }
    const EditorVertexPages& barBorders() const { return barBorders_; }

private:
    /** A bar kept until its pixel column is complete. */
    struct Bar {
        float x1, x2, top;
        NoteRgba fill;
        uint32_t start; // tick
    };
    /** One pass over the notes of one selection state; false once a buffer is full. */
    bool buildBars(const std::vector<std::shared_ptr<MidiNote>>& notes, bool selected, const Span& span,
                   const Clip& clip, const NotePalette& palette, uint32_t& built);
    /** The bars of one pixel column: all of them when they start together (a chord), else the
        tallest, the last of equals, standing for bars less than a pixel apart; false when full. */
    bool putColumn(uint32_t& built, float shift, const NoteRgba& border);
    bool putBar(uint32_t& built, float shift, const Bar& bar, const NoteRgba& border);

    /** The bars' rebuild and place; caller holds nodeLock(). */
    void addDrawingKey(PWPictureCache::Key& key) const;

    PWPictureCache picture_; // guarded by nodeLock()
    uint64_t builds_ = 0;        // rebuilds; guarded by nodeLock()
    EditorVertexPages bars_;
    EditorVertexPages barBorders_;
    std::vector<Bar> column_; // render thread; kept between rebuilds
    std::atomic<float> lineWidth_{2.0f};
    std::atomic<MidiNoteColoring*> noteColoring_;
};

} // namespace tonaro
