#pragma once

#include <memory>

#include "View/Controllers/ViewTemplate.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class SamplerKeyboardView;

/** The sampler editor. Minimal form: a hidden group with the sampler keyboard that takes
    sample drops, opened and closed on "toggleSamplerEditor" or toggle(); the audio editor
    and the key-range editing come with the editor. */
class SamplerEditorView : public ViewTemplate {
public:
    static constexpr uint16_t kDepth = 12;

    SamplerEditorView();
    explicit SamplerEditorView(Pixwell& pixwell);
    ~SamplerEditorView() override;

    SamplerKeyboardView& samplerKeyboardView() const { return *samplerKeyboardView_; }

    /** Opens when closed, closes when open. */
    void toggle() { setVisible(!visible()); }

private:
    std::unique_ptr<SamplerKeyboardView> samplerKeyboardView_;
    platform::ObserverToken toggleObserver_;
};

} // namespace tonaro
