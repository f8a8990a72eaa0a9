#include "View/Sampler/SamplerEditorView.h"

#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "View/Sampler/SamplerKeyboardView.h"

namespace tonaro {

SamplerEditorView::SamplerEditorView() : SamplerEditorView(Pixwell::sharedInstance()) {}

SamplerEditorView::SamplerEditorView(Pixwell& pixwell) : ViewTemplate(pixwell) {
    createRootGroupAtZ(kDepth);
    rootGroup()->setVisible(false);
    samplerKeyboardView_ = std::make_unique<SamplerKeyboardView>(*rootGroup());
    toggleObserver_ = platform::NotificationCenter::defaultCenter().observe(
        "toggleSamplerEditor", nullptr, [this](const platform::Notification&) { toggle(); });
}

SamplerEditorView::~SamplerEditorView() = default;

} // namespace tonaro
