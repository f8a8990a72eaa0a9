#pragma once

#include "View/Controllers/ViewTemplate.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

/** The sampler's editor. Minimal form: opens and closes on "toggleSamplerEditor" or
    toggle(); no sample editing yet. */
class SamplerEditorView : public ViewTemplate {
public:
    SamplerEditorView();
    explicit SamplerEditorView(Pixwell& pixwell);

    /** Opens when closed, closes when open. */
    void toggle() { setVisible(!visible()); }

private:
    platform::ObserverToken toggleObserver_;
};

} // namespace tonaro
