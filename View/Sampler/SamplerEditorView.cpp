#include "View/Sampler/SamplerEditorView.h"

#include "Pixwell/Rendering/Pixwell.h"

namespace tonaro {

SamplerEditorView::SamplerEditorView() : SamplerEditorView(Pixwell::sharedInstance()) {}

SamplerEditorView::SamplerEditorView(Pixwell& pixwell) : ViewTemplate(pixwell) {
    toggleObserver_ = platform::NotificationCenter::defaultCenter().observe(
        "toggleSamplerEditor", nullptr, [this](const platform::Notification&) { toggle(); });
}

} // namespace tonaro
