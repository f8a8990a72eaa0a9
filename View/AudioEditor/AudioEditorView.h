#pragma once

#include <memory>

#include "View/Controllers/ViewTemplate.h"

namespace tonaro {

class AudioRegion;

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

    void didReceiveMemoryWarning() {}

private:
    std::shared_ptr<AudioRegion> region_;
    bool rulerShowsBars_ = true;
};

} // namespace tonaro
