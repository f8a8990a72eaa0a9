#pragma once

#include <memory>

#include "View/Controllers/ViewTemplate.h"

namespace tonaro {

class AudioRegion;
class AudioUndoManager;

/** The audio editor. Minimal form: the region it shows; no waveform editing yet. */
class AudioEditorView : public ViewTemplate {
public:
    AudioEditorView();
    explicit AudioEditorView(Pixwell& pixwell) : ViewTemplate(pixwell) {}

    const std::shared_ptr<AudioRegion>& region() const { return region_; }
    void setRegion(std::shared_ptr<AudioRegion> region) { region_ = std::move(region); }

    /** The ruler counts bars (true) or time. */
    bool rulerShowsBars() const { return rulerShowsBars_; }
    void setRulerShowsBars(bool bars) { rulerShowsBars_ = bars; }

    /** The undo history of the edited audio file. */
    virtual AudioUndoManager& undoManager() const;
    /** Splits the region at the selection; its own undo and redo. */
    virtual void splitBtnTouched() {}
    virtual void undo() {}
    virtual void redo() {}

    void didReceiveMemoryWarning() {}

private:
    std::shared_ptr<AudioRegion> region_;
    bool rulerShowsBars_ = true;
};

} // namespace tonaro
