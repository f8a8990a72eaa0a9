#pragma once

#include <memory>

#include "View/Controllers/ViewTemplate.h"

namespace tonaro {

class MidiRegion;
class SongRulerNode;

/** The MIDI editor. Minimal form: the state the arrange view and the bars read and set; no piano roll yet. */
class MidiEditorView : public ViewTemplate {
public:
    MidiEditorView();
    explicit MidiEditorView(Pixwell& pixwell) : ViewTemplate(pixwell) {}

    const std::shared_ptr<MidiRegion>& region() const { return region_; }
    void setRegion(std::shared_ptr<MidiRegion> region, bool /*autozoom*/) { region_ = std::move(region); }

    bool drawMode() const { return drawMode_; }
    /** A change posts "midiEditorModeChanged". */
    void setDrawMode(bool on);
    bool paramMode() const { return false; }
    /** Event kind edited in parameter mode; 5 is a controller, numbered parameterCC(). */
    int32_t parameter() const { return 0; }
    uint8_t parameterCC() const { return 0; }
    /** Deletes the selected notes of the region. */
    virtual void eraseSelectionAnimated(bool animated);
    /** Around an undo or redo, which replaces the region objects. */
    virtual void rememberRegion() {}
    virtual void recallRegion() {}
    bool followPlayhead() const { return followPlayhead_; }
    void setFollowPlayhead(bool on) { followPlayhead_ = on; }

    /** The piano roll's ruler; nullptr until it exists. */
    SongRulerNode* ruler() const { return nullptr; }
    void didReceiveMemoryWarning() {}

private:
    std::shared_ptr<MidiRegion> region_;
    bool drawMode_ = false;
    bool followPlayhead_ = true;
};

} // namespace tonaro
