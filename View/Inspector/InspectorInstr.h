#pragma once

#include <memory>
#include <vector>

#include "View/Inspector/InspectorSectionTemplate.h"
#include "View/Popup/RefusableGesture.h"

namespace tonaro {

class Instrument;
class MidiTrack;
class PWSlider;
class PWTexture;
class Synthelle;

/** The instrument section of a MIDI track: the instrument's name in the header, its icon (a tap
    opens the instrument rack, or an inter-app instrument's app), previous and next buttons, and
    attack and release sliders: the track's own envelope times for sample instruments, the
    synth's attack and release parameters for the synth, nothing for inter-app and hosted
    instruments. Threads: the main thread's, as every view's (ViewTemplate). */
class InspectorInstr final : public InspectorSectionTemplate {
public:
    /** The synth's parameters of attack and release (normalised, shown × 3). */
    static constexpr int kSynthAttackParam = 96;
    static constexpr int kSynthReleaseParam = 99;
    static constexpr float kSynthSliderFactor = 3.0f;
    static constexpr float kMaxAttack = 3.0f;
    static constexpr float kMinRelease = 0.01f;
    static constexpr float kMaxRelease = 3.0f, kMaxSamplerRelease = 10.0f;
    static constexpr uint16_t kBtnNormal = 0, kBtnPressed = 1, kBtnDisabled = 2;

    explicit InspectorInstr(PWNodeGroup* parent = nullptr, uint16_t z = 1);
    InspectorInstr(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    ~InspectorInstr() override;

    void setFrame(const platform::CGRect& frame) override;
    /** The title and marker from the instrument. */
    void updateHeader();
    /** The header always; the content only while open and visible. */
    void update() override;

    void iconTouched();
    void prevBtnTouched();
    void nextBtnTouched();
    /** A point in the section's coordinates moves the slider and writes its value; false when
        nothing was written (refused and told while the song is rebuilt, from then on until
        the touch ends). */
    bool attackSliderTouchedAt(platform::CGPoint point);
    bool releaseSliderTouchedAt(platform::CGPoint point);

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    PWNode* iconBg() const { return iconBg_; }
    PWNode* icon() const { return icon_; }
    PWNode* btnPrev() const { return btnPrev_; }
    PWNode* btnNext() const { return btnNext_; }
    PWLabel* attackValue() const { return attackValue_; }
    PWLabel* releaseValue() const { return releaseValue_; }
    PWSlider* attackSlider() const { return attackSlider_; }
    PWSlider* releaseSlider() const { return releaseSlider_; }

private:
    /** The track when it is a MIDI track. */
    std::shared_ptr<MidiTrack> midiTrack() const;
    /** The instrument's synth when it is exactly the built-in synth. */
    static Synthelle* builtInSynth(const Instrument* instr);
    PWSlider* makeSlider(float minValue, float maxValue, uint8_t scaleType);
    PWLabel* makeLabel(uint8_t alignment, int32_t textAlignment);
    std::shared_ptr<PWTexture> iconTexture(const MidiTrack& track, const Instrument* instr);
    void updateIcon(const std::shared_ptr<PWTexture>& texture);
    bool sliderTouchedAt(PWSlider& slider, platform::CGPoint point, bool attack);
    /** Points relative to the content group. */
    bool sliderHolds(PWSlider& slider, platform::CGPoint contentPoint) const;
    platform::CGPoint toContent(platform::CGPoint local) const;

    PWNode* iconBg_ = nullptr;
    PWNode* icon_ = nullptr;
    PWNode* btnPrev_ = nullptr;
    PWNode* btnNext_ = nullptr;
    PWLabel* attackTitle_ = nullptr;
    PWLabel* attackValue_ = nullptr;
    PWSlider* attackSlider_ = nullptr;
    PWLabel* releaseTitle_ = nullptr;
    PWLabel* releaseValue_ = nullptr;
    PWSlider* releaseSlider_ = nullptr;
    std::shared_ptr<PWTexture> noneIcon_;
    RefusableGesture sliderTouch_; // the touch thread
    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
