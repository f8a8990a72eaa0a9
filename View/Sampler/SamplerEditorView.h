#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "View/Controllers/ViewTemplate.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class Sampler;
class SamplerKeyboardView;

/** The sampler editor. Minimal form: a hidden panel along the bottom of the screen holding the
    sampler keyboard, opened and closed on "toggleSamplerEditor" or toggle(), posting
    "samplerViewOpened" and "samplerViewClosed"; opening edits the selected MIDI track's sampler
    instrument. While the media browser is open the panel sits on top of it. Touches go to the
    keyboard, shifted into the panel's coordinates. The sample editor above the keyboard comes
    with the full panel. */
class SamplerEditorView : public ViewTemplate {
public:
    static constexpr uint16_t kDepth = 12;
    /** Share of the screen height the keyboard takes. */
    static constexpr double kKeyboardHeightShare = 0.4323;

    SamplerEditorView();
    explicit SamplerEditorView(Pixwell& pixwell);
    SamplerEditorView(Pixwell& pixwell, Sampler& sampler);
    ~SamplerEditorView() override;

    SamplerKeyboardView& samplerKeyboardView() const { return *samplerKeyboardView_; }

    /** Opens when closed, closes when open; opening takes the selected track's sampler
        instrument and selects its first sample. */
    void toggle();
    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

private:
    void forward(const PWTouch& touch, void (ViewTemplate::*step)(const PWTouch&));
    /** On the screen's bottom, or right above the open media browser. */
    void place();

    Sampler& sampler_;
    std::unique_ptr<SamplerKeyboardView> samplerKeyboardView_;
    std::atomic<bool> trovaryOpen_{false};
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
