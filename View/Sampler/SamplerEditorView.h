#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "View/Common/ViewLife.h"
#include "View/Controllers/ViewTemplate.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class Instrument;
class PWNode;
class Sampler;
class SamplerAudioEditorView;
class SamplerKeyboardView;

/** The sampler editor: the full-width panel that edits the selected MIDI track's sampler
    instrument, the sample editor above the sampler keyboard. It slides up from the bottom,
    switches to the track's instrument and loads its waveforms when it opens (a progress popup
    while a large instrument loads, and, while a background save of it runs, opening goes on
    when that save ends), tells about factory instruments, rises above the open media browser,
    and forwards touches to its two children shifted into its coordinates. Threads: the main
    thread's (ViewTemplate); an opening waits for a running save on a global queue, then goes on
    (finishOpening) on the main thread. */
class SamplerEditorView : public ViewTemplate {
public:
    static constexpr uint16_t kDepth = 12;
    /** Share of the screen height the keyboard takes. */
    static constexpr double kKeyboardHeightShare = 0.4323;
    /** Instruments with more sample data load behind a progress popup. */
    static constexpr uint32_t kLoadingPopupBytes = 15728640;

    SamplerEditorView();
    explicit SamplerEditorView(Pixwell& pixwell);
    SamplerEditorView(Pixwell& pixwell, Sampler& sampler);
    ~SamplerEditorView() override;

    SamplerKeyboardView& samplerKeyboardView() const { return *samplerKeyboardView_; }
    SamplerAudioEditorView& samplerAudioEditorView() const { return *samplerAudioEditorView_; }
    PWNode* btnClose() const { return btnClose_; }

    void setVisible(bool visible) override;
    void setFrame(const platform::CGRect& frame) override;
    /** Opens when closed, closes when open; opening takes the selected track's sampler
        instrument and shows its first sample. */
    void toggle();
    void close();
    void trovaryOpened();
    void trovaryClosed();
    /** The sample editor shows the keyboard's selected sample unless an edit runs. */
    void sampleChanged();
    /** Tests: an opening that waits for a background save has not finished yet. */
    bool opening() const { return opening_.load(); }

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

private:
    void open();
    void finishOpening();
    void showFirstSample();
    bool forward(const PWTouch& touch, platform::CGPoint at, void (ViewTemplate::*step)(const PWTouch&));
    void moveTo(double y, float exponent);
    double raisedY() const;

    Sampler& sampler_;
    std::shared_ptr<Instrument> lastInstr_;
    PWNode* bg_ = nullptr;
    PWNode* btnClose_ = nullptr;
    PWNode* shadow_ = nullptr;
    std::unique_ptr<SamplerKeyboardView> samplerKeyboardView_;
    std::unique_ptr<SamplerAudioEditorView> samplerAudioEditorView_;
    std::atomic<bool> opening_{false};
    std::atomic<bool> trovaryOpen_{false};
    using Life = ViewLife<SamplerEditorView>;
    std::shared_ptr<Life> life_;
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
