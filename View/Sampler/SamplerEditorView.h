#pragma once

#include <memory>

#include "View/Controllers/ViewTemplate.h"

namespace tonaro {

class SamplerKeyboardView;

/** The sampler editor. Minimal form: a hidden group with the sampler keyboard that takes
    sample drops; the audio editor and the key-range editing come with the editor. */
class SamplerEditorView : public ViewTemplate {
public:
    static constexpr uint16_t kDepth = 12;

    SamplerEditorView();
    explicit SamplerEditorView(Pixwell& pixwell);
    ~SamplerEditorView() override;

    SamplerKeyboardView& samplerKeyboardView() const { return *samplerKeyboardView_; }

private:
    std::unique_ptr<SamplerKeyboardView> samplerKeyboardView_;
};

} // namespace tonaro
