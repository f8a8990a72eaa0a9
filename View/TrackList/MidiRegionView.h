#pragma once

#include <atomic>
#include <cstdint>

#include "Pixwell/Texturing/PWVBO.h"
#include "View/TrackList/RegionViewTemplate.h"

namespace tonaro {

/** A region view that draws the MIDI region's notes as small rectangles over the key range of
    the whole track, widened to at least an octave. Threads as every region view's
    (RegionViewTemplate). */
class MidiRegionView final : public RegionViewTemplate {
public:
    static constexpr uint8_t kMinKeySpan = 12;

    explicit MidiRegionView(PWTextureManager* textureManager, const HandleTextures* handles = nullptr);
    ~MidiRegionView() override;

    bool drawOffRegionNotes() const { return drawOffRegionNotes_; }
    void setDrawOffRegionNotes(bool v) { drawOffRegionNotes_ = v; }
    uint8_t minNoteHeight() const { return minNoteHeight_; }
    void setMinNoteHeight(uint8_t v) { minNoteHeight_ = v; }
    uint8_t maxNoteHeight() const { return maxNoteHeight_; }
    void setMaxNoteHeight(uint8_t v) { maxNoteHeight_ = v; }
    /** Empty margin above and below the notes, a fraction of the view height. */
    float verticalBorder() const { return verticalBorder_; }
    void setVerticalBorder(float v) { verticalBorder_ = v; }
    const PWVBO& noteVBO() const { return noteVBO_; }
    /** Lowest and highest key of the last layout. */
    uint8_t keyLow() const { return keyLow_; }
    uint8_t keyHigh() const { return keyHigh_; }

    void didReceiveMemoryWarning() override;
    /** Tests of the lock order check: the notes are uploaded under their lock, against the order. */
    static void uploadNotesUnderTheirLockForTesting(bool underLock) { notesUploadedUnderLock_.store(underLock); }

protected:
    /** Main thread. The template's layout, then the note rectangles. */
    void layout() override;
    /** Notes beyond the region are cut at the clip edges wherever the view lies. */
    bool layoutFollowsEveryMove() const override { return drawOffRegionNotes_; }
    /** Render thread. The template's lines, then the note rectangles. */
    void uploadVertices() override;
    void drawContent() override;
    bool addContentKey(PWPictureCache::Key& key) const override;

private:
    void updateKeyRange();
    void layoutNotes();

    std::atomic<bool> drawOffRegionNotes_{false}; // read by the render thread's updateFrame()
    uint8_t minNoteHeight_ = 1;
    uint8_t maxNoteHeight_ = 1;
    float verticalBorder_ = 0;
    uint8_t keyLow_ = 0;   // guarded by the drawing lock, as the notes
    uint8_t keyHigh_ = 127; // guarded by the drawing lock
    PWVBO noteVBO_;         // written under the drawing lock, uploaded by the drawing
    static inline std::atomic<bool> notesUploadedUnderLock_{false};
};

} // namespace tonaro
